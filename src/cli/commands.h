#pragma once
// Sub-commands of kavro-cli. Each returns the process exit code:
// 0 success, 1 the job failed, 2 bad arguments or an unreadable file.

#include <string>

namespace kavro {
struct AntennaDescription;
struct GroundSettings;
}  // namespace kavro

namespace kavro::cli {

// The summary of an antenna that `info` prints.
void PrintInfo(const std::string& path, const AntennaDescription& d, const GroundSettings& g,
               const std::string& comment);

int CmdInfo(int argc, char** argv);
int CmdConvert(int argc, char** argv);
int CmdCalc(int argc, char** argv);
int CmdExport(int argc, char** argv);
int CmdPattern(int argc, char** argv);

}  // namespace kavro::cli

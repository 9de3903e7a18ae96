#pragma once
// Sub-commands of kavro-cli. Each returns the process exit code:
// 0 success, 1 the job failed, 2 bad arguments or an unreadable file.

namespace kavro::cli {

int CmdInfo(int argc, char** argv);
int CmdConvert(int argc, char** argv);
int CmdCalc(int argc, char** argv);

}  // namespace kavro::cli

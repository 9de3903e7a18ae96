#pragma once
// The sub-commands of kavro-cli. Each is declared once as a `Command`: its
// operands, options, help and the function that runs it (which returns the
// exit code: 0 success, 1 the job failed, 2 bad arguments or an unreadable
// file). A new command is one declaration here and one entry in main.cpp.
// Every --json speaks the vocabulary of docs/json.md; result_output.h writes
// the members that several commands share.

#include "cli/command_line.h"

#include <string>

namespace kavro {
struct AntennaDescription;
struct GroundSettings;
}  // namespace kavro

namespace kavro::cli {

extern const Command kInfoCommand;
extern const Command kConvertCommand;
extern const Command kCalcCommand;
extern const Command kExportCommand;
extern const Command kPatternCommand;
extern const Command kOptimiseCommand;
extern const Command kRfCommand;
extern const Command kEditCommand;
extern const Command kImportNecCommand;
extern const Command kExportNecCommand;
extern const Command kSweepCommand;

// The summary of an antenna that `info` prints.
void PrintInfo(const std::string& path, const AntennaDescription& d, const GroundSettings& g,
               const std::string& comment);

}  // namespace kavro::cli

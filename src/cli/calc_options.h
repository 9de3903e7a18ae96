#pragma once
// The options every command that calculates accepts (frequency, ground,
// material, pulse limit, media, zones, radials, threads).

#include "cli/calc_run.h"
#include "cli/command_line.h"

namespace kavro::cli {

// Their declaration, shared by the commands' option lists.
const OptionGroup& CalcOptionGroup();

// Reads them from `args` into `o`; returns 0, or 2 after printing why.
int ReadCalcOptions(const CommandLine& args, CalcOptions& o);

}  // namespace kavro::cli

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

// --below-ground compute|stop: what a command does with an antenna that, over
// a ground, reaches below it (a command line cannot ask).
const Option& BelowGroundOption();
// Reads it into `rule`; returns 0, or 2 after printing why.
int ReadBelowGround(const CommandLine& args, BelowGround& rule);
// The line that says an antenna below ground was calculated anyway.
void SayBelowGroundComputed(const CommandLine& args);

}  // namespace kavro::cli

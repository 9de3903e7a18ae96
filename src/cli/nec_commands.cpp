// import-nec and export-nec: NEC-2 card decks to antenna files and back.

#include "cli/calc_options.h"
#include "cli/calc_run.h"
#include "cli/commands.h"

#include "interop/nec_file.h"
#include "model/antenna_file.h"
#include "model/platform.h"

#include <cstdio>
#include <memory>
#include <string>

namespace kavro::cli {

namespace {

int RunImportNec(const CommandLine& args);
int RunExportNec(const CommandLine& args);

}  // namespace

// The help text here promises specific exit codes, and they must match what RunImportNec returns:
// 2 for wrong operands, an unreadable file or a refused deck, and 1 only when the save fails.
const Command kImportNecCommand = {
    .name = "import-nec",
    .operands = "IN.nec OUT.kva",
    .summary = "read a NEC-2 card deck and write it as an antenna file",
    .description =
        "Reads a NEC-2 card deck (UTF-8, or Windows-1251 when it is not UTF-8) and writes\n"
        "the antenna it describes as an antenna file. Cards that cannot be represented\n"
        "exactly are approximated or skipped; each such card is named in a warning on\n"
        "stderr as \"IN.nec: Строка N: ...\". A malformed deck is refused with one line\n"
        "naming its line, and nothing is written.\n",
    .notes = "Exit code: 0 written (with or without warnings), 1 the antenna file could not\n"
             "be written, 2 bad arguments, an unreadable file or a refused deck.\n",
    .run = RunImportNec,
};

// Including CalcOptionGroup lets ReadCalcOptions accept the calculation options here,
// --below-ground among them. Only the below-ground choice and whatever ApplyCalcOptions sets on
// the run affect the export.
const Command kExportNecCommand = {
    .name = "export-nec",
    .operands = "IN.kva OUT.nec [OPTIONS]",
    .summary = "write an antenna file as a NEC-2 card deck",
    .description =
        "Segments the antenna and writes it as a NEC-2 card deck (Windows-1251, CR LF):\n"
        "one GW card per wire with its segment count, the ground, the wire material,\n"
        "the loads, the sources, the frequency and two pattern requests. What a deck\n"
        "cannot hold is said in warnings on stderr.\n",
    .options = {CalcOptionGroup()},
    .notes = "--threads is accepted and has no effect: nothing is solved.\n"
             "Exit code: 0 written (with or without warnings), 1 the segmentation or the save\n"
             "failed or the antenna lies below ground with --below-ground stop, 2 bad\n"
             "arguments or an unreadable file.\n",
    .run = RunExportNec,
};

namespace {

// "kavro-cli COMMAND: FILE: Строка N: text" on stderr.
void SayDeckMessage(const CommandLine& args, const std::string& file, const NecMessage& m) {
    std::fprintf(stderr, "kavro-cli %s: %s: %s\n", args.command().name.c_str(), file.c_str(),
                 m.text.c_str());
}

int RunImportNec(const CommandLine& args) {
    // Anything other than exactly two operands is a usage error, and nothing is read.
    if (args.operands().size() != 2) return args.UsageError("expects a deck and an antenna file");
    const std::string& in = args.operands()[0];
    const std::string& out = args.operands()[1];
    ConsolePlatform platform;
    // An empty result means the file could not be read; the command exits 2 and prints nothing
    // further itself.
    const std::optional<std::string> deck = ReadNecFile(in, platform);
    if (!deck) return 2;
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    // ReadNecDeck fills the description, the ground and the comment together. None of them is
    // saved unless the deck is accepted.
    const NecReadResult r = ReadNecDeck(*deck, *d, g, comment);
    // A refused deck prints its single refusal and returns before SaveAntennaFile, so no output
    // file is created.
    if (!r.ok) {
        SayDeckMessage(args, in, r.refusal);
        return 2;
    }
    // Warnings are printed only for an accepted deck and before the save, and they never change
    // the exit code.
    for (const NecMessage& m : r.warnings) SayDeckMessage(args, in, m);
    return SaveAntennaFile(out, *d, g, comment, platform) ? 0 : 1;
}

int RunExportNec(const CommandLine& args) {
    if (args.operands().size() != 2) return args.UsageError("expects an antenna file and a deck");
    CalcOptions options;
    options.file = args.operands()[0];
    const std::string& out = args.operands()[1];
    // ReadCalcOptions returns a non-zero exit code for a bad option, and that code is passed
    // straight back.
    if (int code = ReadCalcOptions(args, options)) return code;
    ConsolePlatform platform;
    CalcRun run;
    if (!LoadAntennaFile(options.file, *run.description, run.ground, run.comment, platform)) return 2;
    // The options are applied before the export, so the segmentation sees them, including the
    // engine whose maxPulses() caps the segment count.
    ApplyCalcOptions(options, run);
    const NecExport e =
        ExportNecDeck(*run.description, run.ground, run.comment, run.engine.maxPulses(), {}, platform);
    if (!e.ok) {
        // When the export has already shown its failure through the platform, it is not printed a
        // second time; either way the exit code is 1.
        if (!e.failureShown) args.Error("segmentation failed: " + e.failure, 1);
        return 1;
    }
    // With --below-ground stop the command returns 1 before SaveNecFile, so nothing is written.
    // Any other choice only prints a notice and carries on.
    if (e.belowGround) {
        if (options.belowGround == BelowGround::Stop)
            return args.Error("part of the antenna lies below ground (--below-ground stop)", 1);
        std::fprintf(stderr, "kavro-cli %s: part of the antenna lies below ground; written anyway\n",
                     args.command().name.c_str());
    }
    // The deck is saved before its warnings are printed, so a failed save returns 1 without
    // showing them.
    if (!SaveNecFile(out, e.written.deck, platform)) return 1;
    for (const NecMessage& m : e.written.warnings) SayDeckMessage(args, out, m);
    return 0;
}

}  // namespace

}  // namespace kavro::cli

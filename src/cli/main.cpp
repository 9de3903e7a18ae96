// kavro-cli: the headless front end over the core library.

#include "cli/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

using kavro::cli::Command;

// In the order "kavro-cli --help" lists them.
const std::vector<const Command*>& Commands() {
    static const std::vector<const Command*> commands = {
        &kavro::cli::kInfoCommand,   &kavro::cli::kConvertCommand, &kavro::cli::kCalcCommand,
        &kavro::cli::kExportCommand, &kavro::cli::kPatternCommand, &kavro::cli::kOptimiseCommand,
        &kavro::cli::kRfCommand,
        &kavro::cli::kEditCommand,
        &kavro::cli::kImportNecCommand, &kavro::cli::kExportNecCommand,
        &kavro::cli::kSweepCommand,
    };
    return commands;
}

void PrintUsage(FILE* out) {
    const std::string text = "usage: kavro-cli COMMAND [ARGS]\n"
                             "\n"
                             "commands:\n" +
                             kavro::cli::CommandList(Commands()) +
                             "\n"
                             "'kavro-cli COMMAND --help' describes one command.\n";
    std::fputs(text.c_str(), out);
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    for (const Command* command : Commands())
        // The command sees its own name as argv[0].
        if (command->name == name) return kavro::cli::RunCommand(*command, argc - 1, argv + 1);
    std::fprintf(stderr, "kavro-cli: unknown command '%s' (try --help)\n", name.c_str());
    return 2;
}

// What a command printed must reach its reader: a full disk or a closed pipe
// on standard output is a failure, not a success.
int CheckOutput(int code) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    std::fprintf(stderr, "kavro-cli: cannot write the output: %s\n", std::strerror(errno));
    return code == 0 ? 1 : code;
}

}  // namespace

int main(int argc, char** argv) {
    int code;
    try {
        code = Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Whatever the command held is gone with the stack; only the message is left to give.
        std::fputs("kavro-cli: out of memory\n", stderr);
        return 1;
    }
    return CheckOutput(code);
}

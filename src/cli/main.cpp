// kavro-cli: the headless front end over the core library.

#include "cli/commands.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace kavro::cli {
int CmdOptimise(int argc, char** argv);
}

namespace {

void PrintUsage(FILE* out) {
    std::fputs(
        "usage: kavro-cli COMMAND [ARGS]\n"
        "\n"
        "commands:\n"
        "  info FILE.kva            summary of an antenna file\n"
        "  convert IN.kva OUT.kva   read an antenna file and write it again\n"
        "  calc FILE.kva [OPTIONS]  full calculation: the log and a summary (or --json)\n"
        "  export currents|near|far FILE.kva OUT.csv [OPTIONS]\n"
        "                           write the currents, near-field or angle/gain table\n"
        "  pattern FILE.kvb         antenna and result of a pattern file\n"
        "  optimise TABLE.kvo | ANT.kva --vary VAR ... --out BEST.kva\n"
        "                           run the optimiser on a table or on an antenna\n"
        "\n"
        "'kavro-cli COMMAND --help' describes one command.\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        PrintUsage(stdout);
        return 0;
    }
    // Sub-commands see their own name as argv[0].
    int subArgc = argc - 1;
    char** subArgv = argv + 1;
    if (command == "info") return kavro::cli::CmdInfo(subArgc, subArgv);
    if (command == "convert") return kavro::cli::CmdConvert(subArgc, subArgv);
    if (command == "calc") return kavro::cli::CmdCalc(subArgc, subArgv);
    if (command == "export") return kavro::cli::CmdExport(subArgc, subArgv);
    if (command == "pattern") return kavro::cli::CmdPattern(subArgc, subArgv);
    if (command == "optimise") return kavro::cli::CmdOptimise(subArgc, subArgv);
    std::fprintf(stderr, "kavro-cli: unknown command '%s' (try --help)\n", command.c_str());
    return 2;
}

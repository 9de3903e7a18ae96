#include "cli/commands.h"

#include <cstdio>

namespace kavro::cli {

int CmdCalc(int, char**) {
    std::fprintf(stderr, "kavro-cli calc: the calculation engine is not built yet\n");
    return 2;
}

}  // namespace kavro::cli

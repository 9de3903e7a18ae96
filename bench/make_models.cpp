// Writes the generated benchmark antennas as antenna files:
//   kavro_bench_models OUT_DIR [PULSES...]
// gives OUT_DIR/line-250.kva, row-250.kva, zigzag-250.kva, ... (250, 500, 1000,
// 2000, 4000 and 8000 pulses unless other counts are given).

#include "bench_models.h"

#include "model/antenna_file.h"
#include "model/platform.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Without OUT_DIR the usage line goes to stderr and the exit code is 2; pulse counts are optional.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kavro_bench_models OUT_DIR [PULSES...]\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<int> sizes;
    // A count that is not a number reads as 0, and MakeModel raises any count below 10 to 10, so
    // "abc" writes line-10.kva.
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {250, 500, 1000, 2000, 4000, 8000};

    kavro::ConsolePlatform platform;
    for (kavro::bench::ModelKind kind :
         {kavro::bench::ModelKind::Line, kavro::bench::ModelKind::Row, kavro::bench::ModelKind::Zigzag}) {
        for (int n : sizes) {
            auto d = std::make_unique<kavro::AntennaDescription>();
            kavro::GroundSettings g;
            const std::string name = kavro::bench::MakeModel(kind, n, *d, g);
            const std::string path = dir + "/" + name + ".kva";
            // The first failed save ends the program with 1; files already written stay, and each
            // path is printed only after its own save succeeded.
            if (!kavro::SaveAntennaFile(path, *d, g, "Generated benchmark model " + name + ".", platform)) return 1;
            std::printf("%s\n", path.c_str());
        }
    }
    return 0;
}

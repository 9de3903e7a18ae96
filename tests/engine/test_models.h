#pragma once
// Models for the fill and fast-path tests: generated bench models and the
// bundled examples, held so that several engines can calculate one of them,
// and a bit-for-bit comparison of tables.

#include "../../bench/bench_models.h"

#include "model/antenna.h"
#include "model/antenna_file.h"
#include "model/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kavro::test {

struct Model {
    std::string name;
    std::shared_ptr<AntennaDescription> d = std::make_shared<AntennaDescription>();
    GroundSettings g;
};

inline Model Generated(bench::ModelKind kind, int pulses) {
    Model m;
    m.name = bench::MakeModel(kind, pulses, *m.d, m.g);
    return m;
}

// An example file; a ground kind of -1 keeps the file's own.
inline Model Example(const std::string& file, int groundKind = -1) {
    Model m;
    m.name = file;
    std::string comment;
    RecordingPlatform platform;
    EXPECT_TRUE(LoadAntennaFile(std::string(KAVRO_SOURCE_DIR) + "/examples/" + file, *m.d, m.g, comment, platform));
    if (groundKind >= 0) m.g.groundKind = groundKind;
    return m;
}

template <typename T, typename A>
bool SameBits(const std::vector<T, A>& a, const std::vector<T, A>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

}  // namespace kavro::test

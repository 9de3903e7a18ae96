// The fuzz entry of the table reader in the ordinary test run: its seed files
// and fixed variants of them pass its checks, and the entry keeps compiling
// where the fuzzing compiler is missing.

#include "fuzz/fuzz_optimiser_table.cpp"

#include "model/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(TableFuzzEntry, SeedFilesAndVariantsPassItsChecks) {
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(KAVRO_SOURCE_DIR) + "/tests/fuzz/corpus_kvo")) {
        const std::string bytes = *kavro::ReadFileBytes(entry.path().string());
        auto run = [](const std::string& b) {
            return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.data()), b.size());
        };
        EXPECT_EQ(run(bytes), 0);
        // Cut short and with bytes changed along the file.
        for (size_t n = 0; n < bytes.size(); n += 1 + bytes.size() / 50) EXPECT_EQ(run(bytes.substr(0, n)), 0);
        for (size_t at = 16; at < bytes.size(); at += 1 + bytes.size() / 200) {
            std::string changed = bytes;
            changed[at] = static_cast<char>(changed[at] ^ 0x5A);
            EXPECT_EQ(run(changed), 0);
        }
        ++files;
    }
    EXPECT_GE(files, 3);
}

}  // namespace

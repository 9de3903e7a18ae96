// Every reader of the program opens only ordinary files of the size its format
// can hold: a folder, a device, a pipe or an oversize file is refused at once
// with one clear message, and nothing read before is changed.

#include "app/help_texts.h"
#include "model/antenna_file.h"
#include "model/file_io.h"
#include "model/file_report.h"
#include "model/platform.h"
#include "model/settings_file.h"
#include "optimiser/cacal.h"
#include "optimiser/table_file.h"
#include "results/cres.h"
#include "results/pattern_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kavro {
namespace {

struct Reader {
    const char* name;
    size_t limit;
    // Reads `path`; true on success. Messages go to `platform`.
    std::function<bool(const std::string& path, RecordingPlatform& platform)> read;
};

std::vector<Reader> Readers() {
    return {
        {"antenna", kMaxTextFileBytes,
         [](const std::string& path, RecordingPlatform& p) {
             auto d = std::make_unique<AntennaDescription>();
             GroundSettings g;
             std::string comment;
             return LoadAntennaFile(path, *d, g, comment, p);
         }},
        {"pattern", kMaxPatternFileBytes,
         [](const std::string& path, RecordingPlatform& p) {
             auto d = std::make_unique<AntennaDescription>();
             GroundSettings g;
             std::string comment;
             auto r = std::make_unique<CRes>();
             return LoadPatternFile(path, *d, g, comment, *r, p);
         }},
        {"optimisation table", kMaxTableFileBytes,
         [](const std::string& path, RecordingPlatform& p) {
             auto d = std::make_unique<AntennaDescription>();
             GroundSettings g;
             std::string comment;
             auto cal = std::make_unique<CACal>();
             return LoadOptimisationTable(path, *d, g, comment, *cal, p);
         }},
        {"help text", kMaxTextFileBytes,
         [](const std::string& path, RecordingPlatform& p) { return ReadHelpText(path, p).has_value(); }},
        {"settings", kMaxTextFileBytes,
         [](const std::string& path, RecordingPlatform& p) {
             ProgramSettings s;
             GroundSettings g;
             ReadError error = ReadError::None;
             const bool ok = ReadSettings(path, s, g, &error);
             ShowReadError(path, error, p);
             return ok;
         }},
    };
}

class FileReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kavro_readers_XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

TEST_F(FileReadersTest, WhatIsNotAnOrdinaryFileOfItsSizeIsRefusedAtOnce) {
    const std::string fifo = dir_ + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string oversize = dir_ + "/big";
    const std::string atLimit = dir_ + "/limit";
    for (const Reader& reader : Readers()) {
        // Sparse files: the size is what counts, not the bytes.
        for (const auto& [path, size] : {std::pair{oversize, reader.limit + 1}, std::pair{atLimit, reader.limit}}) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
            ::close(fd);
        }
        const struct {
            std::string path;
            std::string message;
        } cases[] = {
            {dir_ + "/none", "' Этого файла нет!"},
            {dir_, "' Этот файл нельзя прочитать!"},  // a folder
            {fifo, "' Этот файл нельзя прочитать!"},  // never waited on
            {"/dev/zero", "' Этот файл нельзя прочитать!"},
            {oversize, "' Этот файл слишком большой!"},
        };
        for (const auto& c : cases) {
            RecordingPlatform p;
            EXPECT_FALSE(reader.read(c.path, p)) << reader.name << " " << c.path;
            EXPECT_EQ(p.Texts(), std::vector<std::string>{"'" + c.path + c.message}) << reader.name << " " << c.path;
        }
        // A file of the limit itself is read (what it holds is the format's business).
        RecordingPlatform p;
        reader.read(atLimit, p);
        for (const std::string& text : p.Texts())
            EXPECT_EQ(text.find("слишком большой"), std::string::npos) << reader.name << ": " << text;
    }
}

}  // namespace
}  // namespace kavro

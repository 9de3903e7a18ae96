// Saving and reading files whatever the path turns out to be: links, pipes,
// folders, shared files and files too large for any of the program's formats.

#include "model/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kavro {
namespace {

// Each test works in its own directory from mkdtemp, removed with all its contents afterwards.
// mkdtemp fills in the XXXXXX of tmpl in place, so its result is copied into dir_ before tmpl goes
// out of scope.
class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kavro_file_io_XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // lstat looks at the link itself rather than its target, so these helpers tell a link or pipe
    // apart from what it points to.
    static bool IsLink(const std::string& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    static bool IsFifo(const std::string& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    std::string dir_;
};

// Saving through a link must rewrite the file it names and leave the link a link; a link whose
// target is not there yet gets the target made once its folder exists, and two links naming each
// other give SaveError::Create.
TEST_F(FileIoTest, SaveThroughASymbolicLinkUpdatesItsTarget) {
    ASSERT_EQ(WriteFileAtomic(Path("real.kva"), "old"), SaveError::None);
    ASSERT_EQ(::symlink("real.kva", Path("link.kva").c_str()), 0);
    ASSERT_EQ(WriteFileAtomic(Path("link.kva"), "new"), SaveError::None);
    EXPECT_TRUE(IsLink(Path("link.kva")));
    EXPECT_EQ(ReadFileBytes(Path("real.kva")).value_or(""), "new");

    // A link whose target does not exist yet makes the target.
    ASSERT_EQ(::symlink("sub/made.kva", Path("ahead.kva").c_str()), 0);
    std::filesystem::create_directory(Path("sub"));
    ASSERT_EQ(WriteFileAtomic(Path("ahead.kva"), "made"), SaveError::None);
    EXPECT_TRUE(IsLink(Path("ahead.kva")));
    EXPECT_EQ(ReadFileBytes(Path("sub/made.kva")).value_or(""), "made");

    // A loop of links is refused.
    ASSERT_EQ(::symlink("loop2", Path("loop1").c_str()), 0);
    ASSERT_EQ(::symlink("loop1", Path("loop2").c_str()), 0);
    EXPECT_EQ(WriteFileAtomic(Path("loop1"), "x"), SaveError::Create);
}

// A pipe, a folder or a link to a pipe gets SaveError::Create and is left as it was.
TEST_F(FileIoTest, TargetsThatAreNotOrdinaryFilesAreRefused) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(WriteFileAtomic(Path("pipe"), "x"), SaveError::Create);
    EXPECT_TRUE(IsFifo(Path("pipe")));
    std::filesystem::create_directory(Path("folder"));
    EXPECT_EQ(WriteFileAtomic(Path("folder"), "x"), SaveError::Create);
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder")));
    // A link to a pipe is refused as the pipe is.
    ASSERT_EQ(::symlink("pipe", Path("to_pipe").c_str()), 0);
    EXPECT_EQ(WriteFileAtomic(Path("to_pipe"), "x"), SaveError::Create);
    EXPECT_TRUE(IsFifo(Path("pipe")));
    // No temporary files are left behind.
    int entries = 0;
    // Only the pipe, the folder and the link remain, so a count of 3 shows no temporary file
    // outlived a refused save.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 3);
}

// Both names must read the new, longer content while the file keeps a link count of 2 and mode
// 0640, so the save updates the shared file and leaves neither name behind on the old content.
TEST_F(FileIoTest, HardLinkedFileStaysSharedAndKeepsItsMode) {
    ASSERT_EQ(WriteFileAtomic(Path("a.kva"), "old"), SaveError::None);
    ::chmod(Path("a.kva").c_str(), 0640);
    ASSERT_EQ(::link(Path("a.kva").c_str(), Path("b.kva").c_str()), 0);
    ASSERT_EQ(WriteFileAtomic(Path("a.kva"), "new and longer"), SaveError::None);
    EXPECT_EQ(ReadFileBytes(Path("b.kva")).value_or(""), "new and longer");
    struct stat st {};
    ASSERT_EQ(::stat(Path("a.kva").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A pipe with no writer and a folder are Unreadable at once, a missing file is Missing, and ten
// bytes against a limit of 9 are TooLarge with the buffer emptied of "left over"; a limit equal to
// the size reads the file. /dev/zero is no ordinary file, so ReadFileBytes gives no value.
TEST_F(FileIoTest, ReadsOnlyOrdinaryFilesWithinTheirLimit) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder"));
    ASSERT_EQ(WriteFileAtomic(Path("ten"), "0123456789"), SaveError::None);
    std::string bytes = "left over";
    // The pipe has no writer: reading it must not wait.
    EXPECT_EQ(ReadFileLimited(Path("pipe"), 100, bytes), ReadError::Unreadable);
    EXPECT_EQ(ReadFileLimited(Path("folder"), 100, bytes), ReadError::Unreadable);
    EXPECT_EQ(ReadFileLimited(Path("none"), 100, bytes), ReadError::Missing);
    EXPECT_EQ(ReadFileLimited(Path("ten"), 9, bytes), ReadError::TooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadFileLimited(Path("ten"), 10, bytes), ReadError::None);
    EXPECT_EQ(bytes, "0123456789");
    EXPECT_FALSE(ReadFileBytes("/dev/zero").has_value());
}

}  // namespace
}  // namespace kavro

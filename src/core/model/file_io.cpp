#include "model/file_io.h"

#include "model/file_names.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kavro {

ReadError ReadFileLimited(const std::string& path, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    // O_NONBLOCK: opening a pipe for reading must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadError::Missing : ReadError::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadError::Unreadable;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return ReadError::TooLarge;
    }
    std::vector<char> chunk(1 << 16);
    for (;;) {
        ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            bytes.clear();
            return ReadError::Unreadable;
        }
        if (n == 0) break;
        bytes.append(chunk.data(), static_cast<size_t>(n));
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() > maxBytes) {
            ::close(fd);
            bytes.clear();
            return ReadError::TooLarge;
        }
    }
    ::close(fd);
    return ReadError::None;
}

std::optional<std::string> ReadFileBytes(const std::string& path, size_t maxBytes) {
    std::string bytes;
    if (ReadFileLimited(path, maxBytes, bytes) != ReadError::None) return std::nullopt;
    return bytes;
}

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The path a save really writes: a chain of symbolic links is followed to its
// end (which need not exist yet). Empty when the chain does not end.
std::string SaveTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = ::readlink(target.c_str(), buf.data(), buf.size());
        if (n < 0 || static_cast<size_t>(n) >= buf.size()) return std::string();
        std::string link(buf.data(), static_cast<size_t>(n));
        target = link.front() == '/' ? link : JoinPath(FolderOf(target), link);
    }
    return std::string();
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Rewrites a hard-linked file in place from the finished temporary copy.
bool CopyInto(const std::string& target, const std::string& bytes) {
    int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    return (::close(fd) == 0) && ok;
}

}  // namespace

SaveError WriteFileAtomic(const std::string& path, const std::string& bytes) {
    if (path.empty()) return SaveError::Create;
    const std::string target = SaveTarget(path);
    if (target.empty()) return SaveError::Create;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // Only an ordinary file is ever replaced: never a folder, a device or a pipe.
    if (exists && !S_ISREG(st.st_mode)) return SaveError::Create;

    std::string folder = FolderOf(target);
    std::string tempName = ".";
    tempName += FileNameOf(target);
    tempName += ".XXXXXX";
    std::string pattern = JoinPath(folder.empty() ? "." : folder, tempName);
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return SaveError::Create;

    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);

    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && exists && st.st_nlink > 1) {
        // A rename would leave the other names with the old bytes: the finished
        // copy is written into the shared file instead.
        ok = CopyInto(target, bytes);
        ::unlink(temp.data());
        return ok ? SaveError::None : SaveError::Write;
    }
    if (ok) ok = ::rename(temp.data(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.data());
        return SaveError::Write;
    }
    SyncFolder(folder);
    return SaveError::None;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsWritableDirectory(const std::string& path) {
    return IsDirectory(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool CanCreateFile(const std::string& path) {
    if (path.empty() || IsDirectory(path)) return false;
    const std::string folder = FolderOf(path);
    return IsWritableDirectory(folder.empty() ? "." : folder);
}

bool MakeDirectories(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return IsDirectory(folder);
}

}  // namespace kavro

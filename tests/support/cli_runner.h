#pragma once
// Runs kavro-cli as a script would and captures its exit code, stdout and stderr.
// Test programs run in parallel under ctest, so every scratch file name carries
// the process id.

#include "model/file_io.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kavro::testing_support {

struct CliRun {
    int code;
    std::string out;
    std::string err;
};

// A scratch path unique to this process and call.
inline std::string UniqueTemp(const std::string& name) {
    static std::atomic<int> counter{0};
    return ::testing::TempDir() + "/kavro_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + name;
}

// `args` follow the program name: "calc FILE --json".
inline CliRun RunCli(const std::string& args) {
    const std::string errFile = UniqueTemp("stderr.txt");
    const std::string command = std::string(KAVRO_CLI_PATH) + " " + args + " 2>" + errFile;
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while (pipe && (n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    const int status = pipe ? pclose(pipe) : -1;
    std::string err = ReadFileBytes(errFile).value_or("");
    std::remove(errFile.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err};
}

inline std::string SourcePath(const std::string& relative) { return std::string(KAVRO_SOURCE_DIR) + "/" + relative; }
inline std::string ExamplePath(const std::string& name) { return SourcePath("examples/" + name); }

}  // namespace kavro::testing_support

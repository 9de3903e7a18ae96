#pragma once
// Runs the desktop program as a user starts it, without a display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kavro::gui {

// The exit code of `kavro ARGS` on the offscreen platform.
inline int RunProgram(const std::string& args) {
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen ") + KAVRO_PROGRAM_PATH + " " + args +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A scratch path unique to this test process.
inline std::string Temp(const std::string& name) {
    return ::testing::TempDir() + "/kavro_" + std::to_string(::getpid()) + "_" + name;
}

}  // namespace kavro::gui

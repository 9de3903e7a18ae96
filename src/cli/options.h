#pragma once
// Argument handling shared by the sub-commands: only arguments starting with
// "-" are options ("--" ends them); everything else is a file.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kavro::cli {

class Args {
public:
    // `valued` lists the options that take a value ("--freq", ...).
    Args(int argc, char** argv, std::vector<std::string> valued = {}, std::vector<std::string> flags = {});

    std::vector<std::string> files;
    bool HelpAsked() const { return help_; }
    // First option that is not known, or that misses its value; empty when all is well.
    const std::string& BadOption() const { return bad_; }
    bool Has(const std::string& option) const;
    // Value of a valued option, empty when absent.
    std::string Value(const std::string& option) const;

private:
    std::vector<std::pair<std::string, std::string>> options_;
    bool help_ = false;
    std::string bad_;
};

int PrintHelp(const char* usage);
// Prints "kavro-cli COMMAND: MESSAGE" and the usage on stderr; returns 2.
int UsageError(const char* command, const std::string& message, const char* usage);

}  // namespace kavro::cli

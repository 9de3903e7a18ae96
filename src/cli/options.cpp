/*
 * Walks argv once and sorts each argument either into the files list or into name/value option
 * pairs. It notes a help request and the first bad option rather than stopping. Has and Value then
 * search those pairs in the order they were given. PrintHelp and UsageError print the usage and
 * return the exit codes 0 and 2.
 */
#include "cli/options.h"

#include <algorithm>

namespace kavro::cli {

Args::Args(int argc, char** argv, std::vector<std::string> valued, std::vector<std::string> flags) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A lone "-" and an empty argument count as files, as does everything after "--": "-" and
        // "" both land in files.
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
            files.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            help_ = true;
            continue;
        }
        // With "=" the option splits at the first one: "--freq=7.1" gives "--freq" and "7.1", and
        // "--freq=" gives an empty value.
        std::string name = a, value;
        size_t eq = a.find('=');
        if (eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
        }
        if (std::find(valued.begin(), valued.end(), name) != valued.end()) {
            if (eq == std::string::npos) {
                if (i + 1 >= argc) {
                    if (bad_.empty()) bad_ = name + " (missing value)";
                    continue;
                }
                // The next argument is taken whole, even when it starts with "-": "--x -5" gives
                // the value "-5".
                value = argv[++i];
            }
            options_.emplace_back(name, value);
        } else if (eq == std::string::npos && std::find(flags.begin(), flags.end(), name) != flags.end()) {
            options_.emplace_back(name, "");
        } else if (bad_.empty()) {
            // An unknown name, or a flag written with "=", lands here; only the first such
            // argument is kept.
            bad_ = a;
        }
    }
}

bool Args::Has(const std::string& option) const {
    for (const auto& [name, value] : options_)
        if (name == option) return true;
    return false;
}

std::string Args::Value(const std::string& option) const {
    std::string result;
    for (const auto& [name, value] : options_)
        if (name == option) result = value;  // the last one given wins
    return result;
}

int PrintHelp(const char* usage) {
    std::fputs(usage, stdout);
    return 0;
}

int UsageError(const char* command, const std::string& message, const char* usage) {
    std::fprintf(stderr, "kavro-cli %s: %s\n", command, message.c_str());
    std::fputs(usage, stderr);
    return 2;
}

}  // namespace kavro::cli

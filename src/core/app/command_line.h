#pragma once
// The desktop program's command line. Only arguments that begin with "-" are
// options ("--" ends them); every other argument, absolute paths included, is a
// file to open at start.

#include <string>
#include <vector>

namespace kavro {

struct CommandLine {
    std::vector<std::string> files;
    // --screenshot PAGE OUT.png [--calc]: render one page to a picture and exit.
    bool screenshot = false;
    std::string screenshotPage;  // geometry, view, calc or patterns
    std::string screenshotOut;
    bool calc = false;
    bool help = false;
    std::string error;  // not empty: the command line cannot be used
};

// `args` without the program name. Unknown options are ignored, as the program
// always did with options it does not know.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The page index (0..3) of a screenshot page name, -1 when unknown.
int ScreenshotPageIndex(const std::string& name);

}  // namespace kavro

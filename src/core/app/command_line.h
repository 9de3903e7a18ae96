#pragma once
// The desktop program's command line. Only arguments that begin with "-" are
// options ("--" ends them); every other argument, absolute paths included, is a
// file to open at start. An option the program does not know is refused.

#include <string>
#include <vector>

namespace kavro {

struct CommandLine {
    std::vector<std::string> files;
    // --screenshot NAME OUT.png [--calc]: render one window to a picture and exit.
    // NAME is a page ("calc") or a window, some with a part after ":" ("tools:coil").
    bool screenshot = false;
    std::string screenshotName;
    std::string screenshotOut;
    // --print-pdf OUT.pdf [--calc]: print the pattern page to a PDF file and exit.
    std::string printPdf;
    bool calc = false;
    bool help = false;
    std::string error;  // not empty: the command line cannot be used
};

// `args` without the program name; `screenshotNames` are the names --screenshot
// accepts (the part before ":" of NAME is looked up).
CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::vector<std::string>& screenshotNames);

// The page index (0..3) of a page name, -1 when the name is no page.
int ScreenshotPageIndex(const std::string& name);

}  // namespace kavro

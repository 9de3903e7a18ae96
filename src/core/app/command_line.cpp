#include "app/command_line.h"

namespace kavro {

int ScreenshotPageIndex(const std::string& name) {
    static const char* const pages[4] = {"geometry", "view", "calc", "patterns"};
    for (int i = 0; i < 4; ++i)
        if (name == pages[i]) return i;
    return -1;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!options || a.empty() || a[0] != '-') {
            c.files.push_back(a);
            continue;
        }
        if (a == "--") {
            options = false;
        } else if (a == "--screenshot") {
            if (i + 2 >= args.size()) {
                c.error = "--screenshot needs PAGE and OUT.png";
                return c;
            }
            c.screenshot = true;
            c.screenshotPage = args[i + 1];
            c.screenshotOut = args[i + 2];
            i += 2;
            if (ScreenshotPageIndex(c.screenshotPage) < 0) {
                c.error = "PAGE is one of geometry, view, calc, patterns";
                return c;
            }
        } else if (a == "--calc") {
            c.calc = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        }
    }
    return c;
}

}  // namespace kavro

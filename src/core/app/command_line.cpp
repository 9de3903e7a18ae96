/*
 * Splits the program's arguments into files to open and the options --screenshot, --print-pdf,
 * --calc and --help or -h. It stops at the first mistake with CommandLine::error set, leaving the
 * fields read so far in place.
 */
#include "app/command_line.h"

#include <algorithm>

namespace kavro {

// The index follows the order of Page, so "calc" gives 2.
int ScreenshotPageIndex(const std::string& name) {
    static const char* const pages[4] = {"geometry", "view", "calc", "patterns"};
    for (int i = 0; i < 4; ++i)
        if (name == pages[i]) return i;
    return -1;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::vector<std::string>& screenshotNames) {
    CommandLine c;
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // After "--", and for empty arguments or ones not starting with '-', the argument is a
        // file. A lone "-" ends as an unknown option.
        if (!options || a.empty() || a[0] != '-') {
            c.files.push_back(a);
            continue;
        }
        if (a == "--") {
            options = false;
        } else if (a == "--screenshot") {
            // Both NAME and OUT must follow, so i + 2 must still be a valid index.
            if (i + 2 >= args.size()) {
                c.error = "--screenshot needs NAME and OUT.png";
                return c;
            }
            c.screenshot = true;
            c.screenshotName = args[i + 1];
            c.screenshotOut = args[i + 2];
            i += 2;
            // For "tools:coil" only "tools" is looked up, and a NAME without ':' is looked up
            // whole.
            const std::string base = c.screenshotName.substr(0, c.screenshotName.find(':'));
            if (std::find(screenshotNames.begin(), screenshotNames.end(), base) == screenshotNames.end()) {
                c.error = "no window is called '" + c.screenshotName + "'";
                return c;
            }
        } else if (a == "--print-pdf") {
            if (i + 1 >= args.size()) {
                c.error = "--print-pdf needs OUT.pdf";
                return c;
            }
            c.printPdf = args[++i];
        } else if (a == "--calc") {
            c.calc = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else {
            c.error = "unknown option '" + a + "'";
            return c;
        }
    }
    // This is checked only after all arguments, so the order of the two options does not matter.
    if (c.screenshot && !c.printPdf.empty()) c.error = "--screenshot and --print-pdf do not go together";
    return c;
}

}  // namespace kavro

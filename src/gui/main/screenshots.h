#pragma once
// The windows the program draws without a display:
// `kavro --screenshot NAME OUT.png [--calc] [FILE ...]`. The main window is
// made first (files opened, "Пуск" run with --calc); then the named page or
// dialog is drawn. Each dialog adds one row to the table in screenshots.cpp.

#include <QImage>

#include <string>
#include <vector>

class QWidget;

namespace kavro {
struct CommandLine;
}

namespace kavro::gui {

class TMainWnd;

struct ScreenshotTarget {
    const char* name;   // NAME, or the part of it before ":"
    const char* usage;  // how NAME is written in the usage ("tools:PAGE")
    // Draws the window; `part` is the text after ":" in NAME (empty without
    // one). A null image means it could not, with the reason in `error`.
    QImage (*render)(TMainWnd& w, const std::string& part, std::string& error);
    // The main window opens only the first file named; the window draws the
    // others itself (ScreenshotWindowFiles).
    bool takesFiles = false;
};

// The files named after the first, for a window that takes files.
const std::vector<std::string>& ScreenshotWindowFiles();

const std::vector<ScreenshotTarget>& ScreenshotTargets();
// The names --screenshot accepts.
std::vector<std::string> ScreenshotNames();
// The usage lines of the program, with every screenshot name.
std::string ProgramUsage();

// Shows a dialog (or any top-level widget) without waiting for it, lets it lay
// itself out and returns its picture. The widget stays open.
QImage GrabWindow(QWidget& window);

// What every job without a display does first: the window is shown, the
// files named are opened and, with --calc, "Пуск" runs to its end.
void PrepareHeadless(TMainWnd& w, const CommandLine& c);

// The whole --screenshot job; returns the exit code.
int RunScreenshot(TMainWnd& w, const CommandLine& c);

}  // namespace kavro::gui

#pragma once
// `kavro --print-pdf OUT.pdf [--calc] FILE`: the pattern printout of the
// current result into an A4 PDF file, without a dialog.

namespace kavro {
struct CommandLine;
}

namespace kavro::gui {

class TMainWnd;

// Returns the exit code: 0 written, 1 no patterns or the file could not be written.
int RunPrintPdf(TMainWnd& w, const CommandLine& c);

}  // namespace kavro::gui

/*
 * Runs the command-line PDF printout without any dialog. It prepares the headless window, refuses
 * a result without patterns, and maps the outcome to exit code 0 or 1, with a message on stderr.
 */
#include "printing/print_pdf_job.h"

#include "app/command_line.h"
#include "main/main_wnd.h"
#include "main/screenshots.h"
#include "printing/pattern_printout.h"
#include "results/cres.h"
#include "results/pattern_plot.h"

#include <cstdio>
#include <string>

namespace kavro::gui {

int RunPrintPdf(TMainWnd& w, const CommandLine& c) {
    PrepareHeadless(w, c);
    const CRes& result = w.doc().result();
    // As "Печать", which is available only while the result holds patterns.
    if (result.angleStep == 0) {
        std::fprintf(stderr, "kavro: no patterns to print: open a .kvb file or calculate with --calc\n");
        return 1;
    }
    std::string error;
    if (!PrintPatternsToPdf(c.printPdf, result, kWaveBoth, error)) {
        std::fprintf(stderr, "kavro: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace kavro::gui

#include "main/screenshots.h"

#include "app/command_line.h"
#include "main/calc_page.h"
#include "main/main_wnd.h"
#include "main/run_controller.h"
#include "results/cres.h"
#include "sweep/bw_disp_dlg.h"
#include "sweep/freq_set_dlg.h"

#include <QApplication>
#include <QTabWidget>

#include <cstdio>

namespace kavro::gui {

namespace {

QImage Page(TMainWnd& w, const std::string& name) {
    w.pages()->setCurrentIndex(ScreenshotPageIndex(name));
    w.IdleUpdate();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return w.grab().toImage();
}

QImage GeometryPage(TMainWnd& w, const std::string&, std::string&) { return Page(w, "geometry"); }
QImage ViewPage(TMainWnd& w, const std::string&, std::string&) { return Page(w, "view"); }
QImage CalcPage(TMainWnd& w, const std::string&, std::string&) { return Page(w, "calc"); }
QImage PatternsPage(TMainWnd& w, const std::string&, std::string&) { return Page(w, "patterns"); }

// The graphs after "Вся сетка", on the page named after ":" (the SWR page by default).
QImage Graphs(TMainWnd& w, const std::string& part, std::string& error) {
    const char* const pages[] = {"z", "swr", "gain", "patterns", "settings"};
    int page = -1;
    for (int i = 0; i < 5; ++i)
        if (part == pages[i] || (part.empty() && i == 1)) page = i;
    if (page < 0) {
        error = "graphs:PAGE is one of z, swr, gain, patterns, settings";
        return {};
    }
    if (w.doc().result().sweep.count < 1) {
        error = "no sweep to show: open a pattern file or calculate (--calc)";
        return {};
    }
    TBwDispDlg dlg(&w, w.doc(), w.runs(), [&w] { w.ResultsChanged(); });
    dlg.show();
    dlg.MeasBtnClick();
    w.runs().Wait();
    dlg.pages()->setCurrentIndex(page);
    return GrabWindow(dlg);
}

QImage FreqTable(TMainWnd& w, const std::string&, std::string&) {
    TFreqSetDlg dlg(&w, TableOpening(w.doc().result().sweep, w.doc().matchMode), w.doc().wavelength());
    return GrabWindow(dlg);
}

}  // namespace

const std::vector<ScreenshotTarget>& ScreenshotTargets() {
    static const std::vector<ScreenshotTarget> targets = {
        {"geometry", "geometry", GeometryPage},
        {"view", "view", ViewPage},
        {"calc", "calc", CalcPage},
        {"patterns", "patterns", PatternsPage},
        {"graphs", "graphs[:z|swr|gain|patterns|settings]", Graphs},
        {"freq-table", "freq-table", FreqTable},
    };
    return targets;
}

std::vector<std::string> ScreenshotNames() {
    std::vector<std::string> names;
    for (const ScreenshotTarget& t : ScreenshotTargets()) names.push_back(t.name);
    return names;
}

std::string ProgramUsage() {
    std::string names;
    for (const ScreenshotTarget& t : ScreenshotTargets()) names += std::string(names.empty() ? "" : "|") + t.usage;
    return "usage: kavro [FILE.kva|FILE.kvb|FILE.kvo ...]\n"
           "       kavro --screenshot NAME OUT.png [--calc] [FILE ...]\n"
           "       kavro --print-pdf OUT.pdf [--calc] [FILE]\n"
           "NAME: " + names + "\n";
}

QImage GrabWindow(QWidget& window) {
    window.show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return window.grab().toImage();
}

int RunScreenshot(TMainWnd& w, const CommandLine& c) {
    w.resize(1024, 768);
    w.show();
    QApplication::processEvents();
    w.OpenStartFiles();
    if (c.calc) {
        w.calcPage()->CalTrgBtnClick();
        w.WaitForRun();
    }
    const std::string base = c.screenshotName.substr(0, c.screenshotName.find(':'));
    const size_t colon = c.screenshotName.find(':');
    const std::string part = colon == std::string::npos ? std::string() : c.screenshotName.substr(colon + 1);
    for (const ScreenshotTarget& t : ScreenshotTargets()) {
        if (base != t.name) continue;
        std::string error;
        const QImage image = t.render(w, part, error);
        if (image.isNull()) {
            std::fprintf(stderr, "kavro: %s\n", error.empty() ? "nothing to draw" : error.c_str());
            return 2;
        }
        if (!image.save(QString::fromStdString(c.screenshotOut), "PNG")) {
            std::fprintf(stderr, "kavro: cannot write %s\n", c.screenshotOut.c_str());
            return 1;
        }
        return 0;
    }
    return 2;
}

}  // namespace kavro::gui

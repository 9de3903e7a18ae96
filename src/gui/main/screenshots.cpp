/*
 * Runs the --screenshot job and holds the table of what it can draw. RunScreenshot splits NAME at
 * its first colon into a target name and a part, finds the target and prepares the main window.
 * For a target that takes files, it first gives the window only the first file and keeps the rest
 * in windowFiles. The target's render function either switches a page of the main window or builds
 * a dialog on the stack and grabs it with GrabWindow. The PNG is then written, and the exit code
 * is 0, 1 when the file cannot be written, or 2 for an unknown name or an empty image.
 */
#include "main/screenshots.h"

#include "app/command_line.h"
#include "calculators/calculator_pages.h"
#include "calculators/tools_dlg.h"
#include "editing/edit_screenshots.h"
#include "editing/grp_wire_dlg.h"
#include "editing/wire_cad_dlg.h"
#include "main/calc_page.h"
#include "main/main_wnd.h"
#include "optimiser/optimiser_commands.h"
#include "main/run_controller.h"
#include "results/compare_dlg.h"
#include "results/cres.h"
#include "sweep/bw_disp_dlg.h"
#include "sweep/freq_set_dlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>

namespace kavro::gui {

namespace {

QImage Page(TMainWnd& w, const std::string& name) {
    w.pages()->setCurrentIndex(ScreenshotPageIndex(name));
    w.IdleUpdate();
    // IdleUpdate and five rounds of events let the page lay itself out and repaint before the
    // grab.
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
    // Every name is compared, and an empty part selects index 1; "gain" gives 2, "" gives the SWR
    // page.
    for (int i = 0; i < 5; ++i)
        if (part == pages[i] || (part.empty() && i == 1)) page = i;
    if (page < 0) {
        error = "graphs:PAGE is one of z, swr, gain, patterns, settings";
        return {};
    }
    // Without a sweep in the result there is nothing to graph.
    if (w.doc().result().sweep.count < 1) {
        error = "no sweep to show: open a pattern file or calculate (--calc)";
        return {};
    }
    // The callback refreshes the main window whenever the dialog changes the results.
    TBwDispDlg dlg(&w, w.doc(), w.runs(), [&w] { w.ResultsChanged(); });
    dlg.show();
    dlg.MeasBtnClick();
    // Wait lets events through until no run is active, so a run started by the button ends before
    // the page is chosen and grabbed.
    w.runs().Wait();
    dlg.pages()->setCurrentIndex(page);
    return GrabWindow(dlg);
}

QImage FreqTable(TMainWnd& w, const std::string&, std::string&) {
    TFreqSetDlg dlg(&w, TableOpening(w.doc().result().sweep, w.doc().matchMode), w.doc().wavelength());
    return GrabWindow(dlg);
}

// The graphical wire editor on the wire of the table's current row; a part
// "3d", "xy", "xz" or "yz" chooses the page.
QImage WireEditor(TMainWnd& w, const std::string& part, std::string& error) {
    static const char* const pages[4] = {"3d", "xy", "xz", "yz"};
    // −1 means no part (the editor's default page) and 4 means not yet matched; "xz" becomes 2,
    // while "zz" stays 4 and is refused.
    int page = part.empty() ? -1 : 4;
    for (int k = 0; k < 4 && page == 4; ++k)
        if (part == pages[k]) page = k;
    if (page == 4) {
        error = "wire-editor:" + part + ": the page is 3d, xy, xz or yz";
        return {};
    }
    TWireCadDlg dlg(&w, w.doc(), 0);
    dlg.resize(1000, 700);
    // The first grab lays the dialog out; with a page named, the page is switched, SBView clicked
    // and the dialog grabbed again.
    QImage image = GrabWindow(dlg);
    if (page >= 0) {
        dlg.Page->setCurrentIndex(page);
        dlg.SBView->click();
        image = GrabWindow(dlg);
    }
    return image;
}

// The element editor; the part "view" shows its wireframe page.
QImage ElementEditor(TMainWnd& w, const std::string& part, std::string& error) {
    if (!part.empty() && part != "view") {
        error = "element-editor:" + part + ": the only page named is view";
        return {};
    }
    TGrpWireDlg dlg(&w, w.doc(), {});
    dlg.resize(900, 640);
    dlg.editor().Open(w.doc().description());
    QImage image = GrabWindow(dlg);
    if (part == "view") {
        // Page 1 is the wireframe page, and FitView frames the element before the grab.
        dlg.Page->setCurrentIndex(1);
        dlg.FitView();
        image = GrabWindow(dlg);
    }
    return image;
}

// RunScreenshot fills this before the target draws; it stays empty for targets without files.
std::vector<std::string> windowFiles;

// "Сравнить" with the current result and the pattern files named.
QImage CompareWindow(TMainWnd& w, const std::string&, std::string&) {
    TResCmpDlg dlg(w.doc(), &w);
    for (const std::string& file : ScreenshotWindowFiles()) {
        // Each load receives one named file instead of asking; the reference stays valid because
        // windowFiles is not changed while drawing.
        dlg.chooseFile = [&file](const FileRequest&) { return std::optional<std::string>(file); };
        dlg.LoadBtnClick();
    }
    return GrabWindow(dlg);
}

// One page of "Сервис и установки", opened as K21 opens it.
QImage ToolsDialogPage(TMainWnd& w, const std::string& part, std::string& error) {
    const std::optional<CalculatorPage> page = ToolsPageNamed(part);
    if (!page) {
        error = "tools:PAGE takes one of";
        // The error lists every page name the tools dialog accepts.
        for (const std::string& name : ToolsPageNames()) error += " " + name;
        return QImage();
    }
    MainDocument& d = w.doc();
    TOptDlgBox dlg(&w, w.ToolsOpening(), d.settings(), d.ground, d.wavelength(), d.settings().fontSize);
    dlg.ShowPage(*page);
    QImage image = GrabWindow(dlg);
    dlg.close();
    return image;
}

}  // namespace

const std::vector<std::string>& ScreenshotWindowFiles() { return windowFiles; }

const std::vector<ScreenshotTarget>& ScreenshotTargets() {
    // Built once; this order is the order of ScreenshotNames and of the usage, and only "compare"
    // takes files.
    static const std::vector<ScreenshotTarget> targets = {
        {"geometry", "geometry", GeometryPage},
        {"view", "view", ViewPage},
        {"calc", "calc", CalcPage},
        {"patterns", "patterns", PatternsPage},
        {"compare", "compare", CompareWindow, true},
        {"tools", "tools:PAGE", ToolsDialogPage},
        {"edit", "edit:scale|rotate|move|replace|wire|combined|pieces|stack", EditDialogScreenshot},
        {"wire-editor", "wire-editor", WireEditor},
        {"element-editor", "element-editor", ElementEditor},
        {"optimiser", "optimiser", RenderOptimiserSetup},
        {"optimiser-steps", "optimiser-steps", RenderOptimiserSteps},
        {"optimiser-goal", "optimiser-goal", RenderOptimiserGoal},
        {"optimiser-bands", "optimiser-bands", RenderOptimiserBands},
        {"optimiser-axes", "optimiser-axes", RenderOptimiserAxes},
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
    // Usage forms are joined with "|", with no separator before the first.
    for (const ScreenshotTarget& t : ScreenshotTargets()) names += std::string(names.empty() ? "" : "|") + t.usage;
    return "usage: kavro [FILE.kva|FILE.kvb|FILE.kvo|FILE.nec ...]\n"
           "       kavro --screenshot NAME OUT.png [--calc] [FILE ...]\n"
           "       kavro --print-pdf OUT.pdf [--calc] [FILE]\n"
           "NAME: " + names + "\n"
           "compare: the first FILE is the current result, the other FILE.kvb are compared with it\n";
}

QImage GrabWindow(QWidget& window) {
    window.show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return window.grab().toImage();
}

void PrepareHeadless(TMainWnd& w, const CommandLine& c) {
    w.resize(1024, 768);
    w.show();
    QApplication::processEvents();
    w.OpenStartFiles();
    // With --calc the calculation is started and waited for, so the targets see its result.
    if (c.calc) {
        w.calcPage()->CalTrgBtnClick();
        w.WaitForRun();
    }
}

int RunScreenshot(TMainWnd& w, const CommandLine& c) {
    // Without a colon, substr up to npos keeps the whole name as the base.
    const std::string base = c.screenshotName.substr(0, c.screenshotName.find(':'));
    const size_t colon = c.screenshotName.find(':');
    const std::string part = colon == std::string::npos ? std::string() : c.screenshotName.substr(colon + 1);
    for (const ScreenshotTarget& t : ScreenshotTargets()) {
        if (base != t.name) continue;
        // With one file or none, the start files are left as they were.
        if (t.takesFiles && c.files.size() > 1) {
            w.SetStartFiles({c.files.front()});
            windowFiles.assign(c.files.begin() + 1, c.files.end());
        }
        PrepareHeadless(w, c);
        std::string error;
        const QImage image = t.render(w, part, error);
        if (image.isNull()) {
            // A renderer that gives no reason still reports "nothing to draw".
            std::fprintf(stderr, "kavro: %s\n", error.empty() ? "nothing to draw" : error.c_str());
            return 2;
        }
        if (!image.save(QString::fromStdString(c.screenshotOut), "PNG")) {
            std::fprintf(stderr, "kavro: cannot write %s\n", c.screenshotOut.c_str());
            return 1;
        }
        return 0;
    }
    // An unknown name exits with 2 and no message.
    return 2;
}

}  // namespace kavro::gui

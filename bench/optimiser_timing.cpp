// Times the optimiser on the Yagi example in one run, twice over the same
// table: in the desktop program's window (offscreen: the setup dialog's
// "Старт", the run on the worker while the window takes every trial) and from
// kavro-cli optimise. Prints the time of one trial and the trials per second
// of both.
//   kavro_optimiser_timing [ANTENNA.kva]

#include "app/document.h"
#include "main/main_wnd.h"
#include "main/run_controller.h"
#include "model/platform.h"
#include "optimiser/acal_dlg.h"
#include "optimiser/cacal.h"
#include "optimiser/optimiser_commands.h"
#include "optimiser/table_file.h"
#include "optimiser/variable_table.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    int trials = 0;
    double seconds = 0;  // of the search, as its log line says
    double wall = 0;     // from the command to the best point shown (the process, for the CLI)
    double median = 0;   // the median gap between two trials (window only)
};

void Print(const char* where, const Timing& t) {
    std::printf("%-9s %4d trials, search %6.3f s: %6.2f ms a trial, %6.1f trials/s; wall %6.3f s", where, t.trials,
                t.seconds, 1000 * t.seconds / std::max(t.trials, 1), t.trials / std::max(t.seconds, 1e-9), t.wall);
    if (t.median > 0) std::printf("; median gap %.2f ms", 1000 * t.median);
    std::printf("\n");
}

// Reflector and director lengths and spacings, towards gain and F/B.
void YagiTable(kavro::CACal& cal) {
    using namespace kavro;
    DeleteAllRows(cal);
    for (auto [element, param] :
         {std::pair{0, kParamWidth}, {2, kParamWidth}, {0, kParamInterval}, {2, kParamInterval}}) {
        const int row = AppendRow(cal);
        cal.rows[row].kind = kVarElement;
        cal.rows[row].index = element;
        cal.rows[row].param = param;
        ApplyRowDefaults(cal, row);
    }
    cal.SetWeights({50, 50, 0, 0, 0, 0, 0});
}

Timing RunWindow(kavro::gui::TMainWnd& w) {
    using namespace kavro::gui;
    OptimiserCommands& commands = w.optimiserCommands();
    std::vector<Clock::time_point> stamps;
    commands.trialObserver = [&](int) { stamps.push_back(Clock::now()); };
    // "Старт" in the setup dialog once it is shown.
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<TACalDlg*>(QApplication::activeModalWidget())) {
            timer.stop();
            dlg->findChild<QPushButton*>("OKBtn")->click();
        }
    });
    timer.start();
    const Clock::time_point start = Clock::now();
    commands.ACalBtnClick();
    w.runs().Wait();
    Timing t;
    t.wall = std::chrono::duration<double>(Clock::now() - start).count();
    t.seconds = w.doc().lastRunSeconds();
    t.trials = static_cast<int>(stamps.size());
    std::vector<double> gaps;
    for (size_t k = 1; k < stamps.size(); ++k) gaps.push_back(std::chrono::duration<double>(stamps[k] - stamps[k - 1]).count());
    if (!gaps.empty()) {
        std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
        t.median = gaps[gaps.size() / 2];
    }
    return t;
}

// A word for the shell, whatever it holds (the table lies under TMPDIR).
std::string ShellWord(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

Timing RunCli(const std::string& table) {
    const std::string command = ShellWord(KAVRO_CLI_PATH) + " optimise " + ShellWord(table) + " 2>/dev/null";
    const Clock::time_point start = Clock::now();
    FILE* p = ::popen(command.c_str(), "r");
    Timing t;
    if (!p) return t;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::sscanf(line, "trials computed: %d", &t.trials);
        double s = 0;
        if (std::sscanf(line, "%lf(s)", &s) == 1) t.seconds = s;
    }
    ::pclose(p);
    t.wall = std::chrono::duration<double>(Clock::now() - start).count();
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const std::string antenna =
        argc > 1 ? argv[1] : std::string(KAVRO_SOURCE_DIR) + "/examples/yagi3_14150.kva";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kavro_optimiser_timing";
    std::filesystem::create_directories(dir);

    kavro::RecordingPlatform platform;  // the save offer after the run is answered No
    kavro::gui::TMainWnd::Options o;
    o.programFolder = dir.string();
    kavro::gui::TMainWnd w(platform, o);
    w.resize(1024, 768);
    w.show();
    w.pages()->setCurrentIndex(3);  // the pattern page follows every trial
    kavro::MainDocument& doc = w.doc();
    if (!doc.OpenByExtension(antenna) || !doc.BeginOptimisation()) {
        std::fprintf(stderr, "cannot open %s\n", antenna.c_str());
        return 1;
    }
    YagiTable(*doc.optimiser());
    // The command line takes the same table as it stands at "Старт".
    const std::string table = (dir / "start.kvo").string();
    if (!kavro::SaveOptimisationTable(table, doc.description(), doc.ground, doc.comment, *doc.optimiser(), platform))
        return 1;

    const Timing window = RunWindow(w);
    const Timing cli = RunCli(table);
    std::printf("%s, 4 variables, gain and F/B\n", antenna.c_str());
    Print("window", window);
    Print("kavro-cli", cli);
    std::filesystem::remove_all(dir);
    return window.trials > 0 && window.trials == cli.trials ? 0 : 1;
}

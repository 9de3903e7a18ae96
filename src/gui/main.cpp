// kavro: the desktop program.

#include "app/command_line.h"
#include "main/calc_page.h"
#include "main/main_wnd.h"
#include "main/screenshots.h"
#include "main/qt_platform.h"
#include "printing/print_pdf_job.h"
#include "model/ini_file.h"
#include "model/file_io.h"
#include "model/platform.h"
#include "model/settings_file.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef KAVRO_SHARE_DIR
#define KAVRO_SHARE_DIR ""
#endif

namespace {

QIcon ProgramIcon() {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x20, 0x40, 0x80));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 60, 60, 10, 10);
    p.setPen(QPen(Qt::white, 4));
    p.drawLine(10, 22, 54, 22);  // a dipole over its feeder
    p.drawLine(32, 22, 32, 54);
    p.setPen(QPen(QColor(0xFF, 0xC0, 0x40), 3));
    p.drawArc(14, 6, 36, 32, 30 * 16, 120 * 16);
    return QIcon(pm);
}

// The project's web page, kept in the settings file ([Help] WebPage).
std::string WebPage(const std::string& settingsPath) {
    std::optional<std::string> text = kavro::ReadFileBytes(settingsPath);
    if (!text) return {};
    return kavro::IniFile::Parse(*text).Get("Help", "WebPage").value_or("");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const kavro::CommandLine cmd = kavro::ParseCommandLine(args, kavro::gui::ScreenshotNames());
    if (cmd.help || !cmd.error.empty()) {
        if (!cmd.error.empty()) std::fprintf(stderr, "kavro: %s\n", cmd.error.c_str());
        std::fputs(kavro::gui::ProgramUsage().c_str(), cmd.error.empty() ? stdout : stderr);
        return cmd.error.empty() ? 0 : 2;
    }
    const bool headless = cmd.screenshot || !cmd.printPdf.empty();
    // A picture or a PDF needs no screen: without a display the offscreen platform draws it.
    if (headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    // Qt takes the environment's locale; numbers in files and logs are always written with ".".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("KAVRO"));
    QApplication::setApplicationVersion(QStringLiteral("0.1"));
    QApplication::setWindowIcon(ProgramIcon());

    kavro::gui::TMainWnd::Options options;
    options.programFolder = QApplication::applicationDirPath().toStdString();
    options.shareFolder = KAVRO_SHARE_DIR;
    const std::string settingsPath = kavro::SettingsPath(options.programFolder);
    options.webPage = WebPage(settingsPath);
    if (QScreen* screen = QApplication::primaryScreen()) options.screenWidth = screen->size().width();

    if (headless) {
        // A picture or a PDF changes no settings and asks nothing: questions get "No".
        kavro::ConsolePlatform platform(kavro::Answer::No);
        options.settingsPath.clear();
        kavro::gui::TMainWnd w(platform, options);
        w.SetStartFiles(cmd.files);
        return cmd.screenshot ? kavro::gui::RunScreenshot(w, cmd) : kavro::gui::RunPrintPdf(w, cmd);
    }

    kavro::gui::QtPlatform platform;
    options.settingsPath = settingsPath;
    kavro::gui::TMainWnd w(platform, options);
    w.SetStartFiles(cmd.files);
    if (w.doc().settings().windowState == 2)
        w.showMaximized();
    else
        w.show();
    return app.exec();
}

// The pattern printout: the page as the program prints it into a PDF file, and
// where its two plots go on portrait and landscape pages.

#include "model/antenna.h"
#include "printing/pattern_printout.h"
#include "printing/print_dlg_box.h"
#include "printing/print_support.h"
#include "program_runner.h"
#include "results/cres.h"
#include "results/pattern_plot.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace kavro::gui {
namespace {

using namespace test;

int Ink(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}

TEST(PatternPrintout, YagiPdfIsOneA4PageWithTitleNamePatternsAndSummary) {
    const std::string yagi = std::string(KAVRO_SOURCE_DIR) + "/examples/yagi3_14150.kva";
    const std::string out = Temp("patterns.pdf");
    ASSERT_EQ(RunProgram("--print-pdf " + out + " --calc " + yagi), 0);
    const std::string pdf = ReadAll(out);
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const auto [w, h] = PdfPageSize(pdf);
    EXPECT_NEAR(w, 595, 1);  // A4 in points
    EXPECT_NEAR(h, 842, 1);

    const std::vector<std::string> texts = PdfPageTexts(out);
    const QImage page = PdfFirstPage(out, 50);
    std::remove(out.c_str());
    if (texts.empty() || page.isNull()) GTEST_SKIP() << "poppler-utils is not installed: page count and size only";
    for (const char* line : {"KAVRO", "Yagi 3 el 14.15 MHz", "(dBi) = 0dB", "F/B :", "Freq:14.150(MHz)", "SWR :",
                             "Elev:18.5dg(Real GND"})
        EXPECT_NE(texts[0].find(line), std::string::npos) << line;
    // A portrait page: the horizontal plot in the upper half, the vertical plot
    // and the summary under it, nothing at the foot of the page.
    const int W = page.width(), H = page.height();
    EXPECT_GT(Ink(page, QRect(W / 5, H * 15 / 100, W * 3 / 5, H * 30 / 100)), 500);
    EXPECT_GT(Ink(page, QRect(W / 5, H * 55 / 100, W * 3 / 5, H * 18 / 100)), 300);
    EXPECT_EQ(Ink(page, QRect(0, H * 93 / 100, W, H * 7 / 100)), 0);
}

TEST(PatternPrintout, NoPatternsNoPdf) {
    const std::string dipole = std::string(KAVRO_SOURCE_DIR) + "/examples/dipole.kva";
    const std::string out = Temp("none.pdf");
    EXPECT_EQ(RunProgram("--print-pdf " + out + " " + dipole), 1);  // not calculated
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(RunProgram("--print-pdf /nonexistent-folder/out.pdf --calc " + dipole), 1);
}

// The plots of a result whose curves are drawn minus those of the same result
// whose curves collapse to the centre: the pixels where the curves lie.
QImage CurvesOnly(QSize page) {
    auto r = std::make_unique<CRes>();
    GroundSettings g;
    r->newRow(g);
    r->angleStep = 1;
    r->gain = 10;
    auto draw = [&](float level) {
        for (auto& set : r->horiz) set.fill(level);
        for (auto& set : r->vert) set.fill(level);
        QImage img(page, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        DrawPatternPrintout(p, img.rect(), *r, kWaveBoth);
        return img;
    };
    const QImage with = draw(7), without = draw(-999);
    QImage diff(page, QImage::Format_RGB32);
    diff.fill(Qt::white);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) diff.setPixel(x, y, qRgb(0, 0, 0));
    return diff;
}

TEST(PatternPrintout, PortraitStacksThePlotsLandscapePutsThemSideBySide) {
    const QImage portrait = CurvesOnly({700, 990});
    EXPECT_GT(Ink(portrait, QRect(0, 0, 700, 495)), 200);    // horizontal plot above
    EXPECT_GT(Ink(portrait, QRect(0, 495, 700, 495)), 100);  // vertical plot below
    const QImage landscape = CurvesOnly({990, 700});
    EXPECT_GT(Ink(landscape, QRect(0, 0, 495, 700)), 200);   // horizontal plot left
    EXPECT_GT(Ink(landscape, QRect(495, 0, 495, 700)), 100); // vertical plot right
    EXPECT_EQ(Ink(landscape, QRect(0, 560, 495, 140)), 0);   // side by side: nothing under the left plot
}

}  // namespace
}  // namespace kavro::gui

namespace kavro::gui {
namespace {

// Cancels the print dialog as soon as it shows.
void CancelNextDialog(bool& shown) {
    QMetaObject::invokeMethod(
        qApp,
        [&shown] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = true;
                dlg->reject();
            }
        },
        Qt::QueuedConnection);
}

TEST(PrintDialog, CancellingPrintsNothing) {
    auto r = std::make_unique<CRes>();
    r->angleStep = 1;
    bool shown = false;
    CancelNextDialog(shown);
    EXPECT_FALSE(PrintPatterns(nullptr, *r, kWaveBoth));
    EXPECT_TRUE(shown);

    QWidget window;
    TPrintDlgBox box(&window);
    PrintTable t;
    t.SetHeader(0, "No.");
    t.SetCell(0, 0, "1");
    shown = false;
    CancelNextDialog(shown);
    EXPECT_FALSE(box.Print(t));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(window.isEnabled());
}

}  // namespace
}  // namespace kavro::gui

// The table printout into PDF files: pages, repeated headers, page numbers,
// every row once, and "Стоп" ending the job with nothing written.

#include "printing/print_dlg_box.h"
#include "printing/print_job.h"
#include "printing/print_support.h"
#include "program_runner.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace kavro::gui {
namespace {

using namespace test;

// Joins "R" and the row number, so RowName(12) is "R12"; the page search below appends a space so
// that "R1" is not found inside "R12" or "R100".
std::string RowName(int n) { return std::string(1, 'R').append(std::to_string(n)); }

// Eight headed columns of width 8 each, one row per index; column 0 holds the row's name, which is
// how the pages are searched for rows.
PrintTable Table(int rows) {
    PrintTable t;
    t.SetMargins(5, 3, 3, 3);
    const char* const headers[] = {"No.", "Длина", "Диаметр", "X", "Y", "Z", "Шаг", "Сегм."};
    for (int c = 0; c < 8; ++c) {
        t.SetHeader(c, headers[c]);
        t.SetColumnWidth(c, 8);
    }
    for (int r = 0; r < rows; ++r) {
        t.SetCell(r, 0, RowName(r + 1));
        t.SetCell(r, 1, std::to_string(10.5 + r));
        for (int c = 2; c < 8; ++c) t.SetCell(r, c, "0.004");
    }
    t.SetTitle("Таблица элементов");
    return t;
}

TEST(TablePrintout, TwoHundredRowsMakeNumberedPagesWithHeaders) {
    QWidget window;
    TPrintDlgBox box(&window);
    int pagesSaid = 0;
    std::vector<QString> status;
    // Each page start records the total page count and the status text shown at that moment, so
    // status gets one entry per printed page.
    QObject::connect(&box, &TPrintDlgBox::pageStarted, [&](int, int pages) {
        pagesSaid = pages;
        status.push_back(box.Stat->text());
    });
    const std::string path = Temp("table.pdf");
    auto job = PrintJob::Pdf(path);
    ASSERT_TRUE(box.PrintTo(*job, Table(200)));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(box.isVisible());

    const std::string pdf = ReadAll(path);
    ASSERT_GT(pagesSaid, 1);
    EXPECT_EQ(PdfPageCount(pdf), pagesSaid);
    ASSERT_EQ(static_cast<int>(status.size()), pagesSaid);
    EXPECT_EQ(status.front(), QStringLiteral(" Print page  : 1 / %1").arg(pagesSaid));

    const std::vector<std::string> texts = PdfPageTexts(path);
    // Without pdftotext only the page count is checked; the rest of the test needs the page texts.
    if (texts.empty()) GTEST_SKIP() << "pdftotext is not installed: pages counted only";
    ASSERT_EQ(static_cast<int>(texts.size()), pagesSaid);
    int rowsSeen = 0, firstPageRows = 0;
    for (int p = 0; p < pagesSaid; ++p) {
        const std::string& page = texts[p];
        for (const char* h : {"No.", "Длина", "Диаметр", "Таблица элементов"})
            EXPECT_NE(page.find(h), std::string::npos) << "page " << p + 1 << " lacks " << h;
        // Each page must show its own "page/total" number, for example "2/5".
        const std::string number = std::to_string(p + 1) + "/" + std::to_string(pagesSaid);
        EXPECT_NE(page.find(number), std::string::npos) << number;
        int rows = 0;
        for (int r = 1; r <= 200; ++r)
            if (page.find(RowName(r) + " ") != std::string::npos) ++rows;
        if (p == 0) firstPageRows = rows;
        rowsSeen += rows;
    }
    EXPECT_EQ(rowsSeen, 200);  // every row once
    // Every page but the last holds as many rows as the first, so the count is the ceiling of 200
    // over that number: at 45 rows a page, (200 + 44) / 45 gives 5.
    EXPECT_EQ(pagesSaid, (200 + firstPageRows - 1) / firstPageRows);
    std::remove(path.c_str());
}

TEST(TablePrintout, StopAfterTheFirstPageEndsTheJob) {
    QWidget window;
    TPrintDlgBox box(&window);
    int lastPage = 0;
    bool disabledWhilePrinting = false;
    // Fires once per page start; lastPage staying at 2 shows that page 3 never started after the
    // click.
    QObject::connect(&box, &TPrintDlgBox::pageStarted, [&](int page, int) {
        lastPage = page;
        // Holds the state seen at the latest page start: the parent window disabled while the box
        // is visible.
        disabledWhilePrinting = !window.isEnabled() && box.isVisible();
        if (page == 2) box.AbortBtn->click();  // the user presses "Стоп" once page 1 is out
    });
    const std::string path = Temp("stopped.pdf");
    auto job = PrintJob::Pdf(path);
    EXPECT_FALSE(box.PrintTo(*job, Table(200)));
    EXPECT_EQ(lastPage, 2);
    EXPECT_TRUE(disabledWhilePrinting);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(std::filesystem::exists(path));  // an aborted PDF is not written

    // The box prints again after a stop.
    auto again = PrintJob::Pdf(path);
    EXPECT_TRUE(box.PrintTo(*again, Table(3)));
    EXPECT_EQ(PdfPageCount(ReadAll(path)), 1);
    std::remove(path.c_str());
}

TEST(TablePrintout, NothingForAnEmptyTableOrAPageTooSmall) {
    // Both jobs below write to the same path, so the final existence check covers the empty table
    // and the squeezed one together.
    TPrintDlgBox box;
    const std::string path = Temp("empty.pdf");
    auto job = PrintJob::Pdf(path);
    EXPECT_FALSE(box.PrintTo(*job, PrintTable()));
    PrintTable squeezed = Table(5);
    squeezed.SetMargins(0, 49, 0, 49);  // a strip of 2 % of the page holds no row
    auto small = PrintJob::Pdf(path);
    EXPECT_FALSE(box.PrintTo(*small, squeezed));
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace kavro::gui

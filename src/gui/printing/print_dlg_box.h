#pragma once
// TPrintDlgBox: the table printout with its status window ("Печать": the page
// being printed and "Стоп"). The caller fills a PrintTable (printing/print_table.h
// in core) and prints it:
//
//     PrintTable t;
//     t.SetMargins(5, 3, 3, 3);
//     t.SetHeader(0, "No."); t.SetColumnWidth(0, 4); ...
//     t.SetCell(row, 0, "1"); ...
//     t.SetTitle("...");
//     TPrintDlgBox box(window());   // the window is disabled while it prints
//     box.Print(t);                 // print dialog, pages; true when completed
//
// Every page carries the date-and-title line, its number ("2/3") and the
// column headers. Printing runs on the window's thread and lets events through
// between the steps of a page, so "Стоп" works; it aborts the document.

#include "printing/print_table.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace kavro::gui {

class PrintJob;

class TPrintDlgBox : public QDialog {
    Q_OBJECT
public:
    // `window` is the window the printout starts from.
    explicit TPrintDlgBox(QWidget* window = nullptr);

    // Nothing for a table without columns or rows; else the print dialog and
    // the pages. True when the document was completed.
    bool Print(const PrintTable& table);
    // The pages into a job that has not begun yet (a PDF file, tests).
    bool PrintTo(PrintJob& job, const PrintTable& table);
    // "Стоп".
    void AbortBtnClick() { aborted_ = true; }

    QLabel* Stat = nullptr;
    QPushButton* AbortBtn = nullptr;

signals:
    // A page is about to be drawn (the status line shows it).
    void pageStarted(int page, int pages);

private:
    // Lets pending events through; true when "Стоп" was pressed.
    bool Aborted();

    QPointer<QWidget> window_;
    bool aborted_ = false;
};

}  // namespace kavro::gui

#pragma once
// TResCmpDlg ("Сравнить"): the patterns of up to ten results overlaid in one
// pair of plots on a common reference, and their result rows in one table,
// each result in its colour. Entry 1 is the main window's current result,
// further entries come from pattern files. The rules live in core
// (results/comparison.h); the window shows them. It never changes the main
// window's description or result; colour changes stay in the main window.

#include "results/comparison.h"
#include "results/pattern_box.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QPushButton;

namespace kavro {
class MainDocument;
struct FileRequest;
}

namespace kavro::gui {

class AlignedPage;
class Grid;

// The plot area: the horizontal plot in the left half, the vertical one in the right.
class TCmpPlotBox : public PatternPairBox {
    Q_OBJECT
public:
    TCmpPlotBox(const ResultComparison& comparison, QWidget* parent);

protected:
    void paintPlots(QPainter& p) override;

private:
    const ResultComparison& comparison_;
};

class TResCmpDlg : public QDialog {
    Q_OBJECT
public:
    // Opens empty and takes the document's current result as entry 1 when it is valid.
    TResCmpDlg(MainDocument& doc, QWidget* parent);
    ~TResCmpDlg() override;

    // Runs the window modally in the state of the main window (normal or maximised).
    void Show();

    void LoadBtnClick();  // "Открыть *.kvb файл"
    void DelBtnClick();   // "Очистить"
    void ColBtnClick();   // "Цвет"

    const ResultComparison& comparison() const { return comparison_; }

    // The open dialog (the window's, or a replacement in tests and scripts); the
    // colour dialog's replacement, empty: the standard one.
    std::function<std::optional<std::string>(const FileRequest&)> chooseFile;
    std::function<std::optional<uint32_t>(uint32_t current)> chooseColour;

    TCmpPlotBox* PBox = nullptr;
    QPushButton* LoadBtn = nullptr;
    QPushButton* DelBtn = nullptr;
    QPushButton* ColBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QComboBox* WaveSel = nullptr;
    Grid* Table = nullptr;  // `Grid` of the window

private:
    // Table, plots and buttons after every change.
    void Changed();
    void UpdateButtons();

    MainDocument& doc_;
    ResultComparison comparison_;
    AlignedPage* page_ = nullptr;
};

}  // namespace kavro::gui

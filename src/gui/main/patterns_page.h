#pragma once
// "Диаграммы направленности": the pattern plots of the current result, the
// polarisation choice, the elevation of the horizontal cut and printing.

#include "main/main_page.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kavro::gui {

class TPatternBox;

class TPatternsPage : public MainPage {
    Q_OBJECT
public:
    TPatternsPage(PageContext& context, QWidget* parent);

    void DescriptionShown() override;
    void Refresh() override;
    void ResultsChanged() override;

    // "Установить зенитный угол".
    void EleBtnClick();
    // "Печать": both patterns and the summary on one page.
    void PrintBtnClick();

private:
    QLabel* AntName4 = nullptr;
    TPatternBox* PBoxPtn = nullptr;
    QPushButton* PrintBtn = nullptr;
    QComboBox* WaveSel = nullptr;
    QPushButton* EleBtn = nullptr;
};

}  // namespace kavro::gui

#pragma once
// "Вычисления": the calculation frequency and the ground, the run buttons, the
// results table and the calculation log.

#include "main/main_page.h"

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kavro::gui {

class Grid;

class TCalcPage : public MainPage {
    Q_OBJECT
public:
    TCalcPage(PageContext& context, QWidget* parent);

    void ReadFields(MainFields& f) const override;
    void WriteFields(const MainFields& f) override;
    void DescriptionShown() override;
    void Refresh() override;
    void ResultsChanged() override;
    void Apply(const Availability& a) override;
    // The labels follow the name as it is typed.
    void ShowName(const QString& name);
    // DoFreq follows a new design frequency without running its change handler.
    void FollowDesignFrequency(const QString& text);

    // Commands.
    void CalTrgBtnClick();
    void GndSetBtnClick();

private:
    void BuildControls();
    void ConditionChanged();
    void ShowLog(const std::vector<std::string>& lines);

    bool loading_ = false;
    std::vector<std::string> shownLog_;  // the log lines the memo holds
    QLabel* AntName3 = nullptr;
    QComboBox* DoFreq = nullptr;
    QComboBox* CalcSel = nullptr;
    QPushButton* GndSetBtn = nullptr;
    QLabel* HeightLabel = nullptr;
    QComboBox* AntHeight = nullptr;
    QLabel* HeightUnit = nullptr;
    QComboBox* WireSel = nullptr;
    QPlainTextEdit* CalMemo = nullptr;
    Grid* Grid1 = nullptr;
    QPushButton* CalTrgBtn = nullptr;
    QPushButton* ACalBtn = nullptr;
    QPushButton* ACalResBtn = nullptr;
    QPushButton* BwBtn = nullptr;
    QPushButton* WireCadBtn = nullptr;
    QPushButton* EleEditBtn = nullptr;
};

}  // namespace kavro::gui

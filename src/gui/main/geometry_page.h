#pragma once
// "Геометрия": the name, the design frequency, the segmentation settings and
// the three description tables (wires, sources, loads) with their counters,
// check boxes, table menu and load-type menu.

#include "main/main_page.h"


class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kavro {
enum class FocusTable;
}

namespace kavro::gui {

class Grid;

class TGeometryPage : public MainPage {
    Q_OBJECT
public:
    TGeometryPage(PageContext& context, QWidget* parent);

    Grid& wireTable() const { return *Grid2; }
    // The table that has the focus.
    FocusTable FocusedTable() const;
    // Closes the cell editors of the three tables (their text is dropped).
    void CloseEditors();

    void ReadFields(MainFields& f) const override;
    void WriteFields(const MainFields& f) override;
    void DescriptionShown() override;
    void Refresh() override;
    void Apply(const Availability& a) override;

    // Commands.
    void K7Click();  // delete a row of the focused table
    void K9Click();  // insert a row

signals:
    // The name typed into AntName, for the other pages' labels.
    void nameEdited(const QString& text);
    // A new design frequency was taken; DoFreq shows the same text.
    void designFrequencyTaken(const QString& text);

private:
    void BuildTables();
    void BuildMenus();
    void Connect();
    void UpdateCounters();
    Grid* GridOf(FocusTable table) const;
    void LoadTypeMenu(int row);

    bool loading_ = false;
    int loadTypeRow_ = 0;

    QLineEdit* AntName = nullptr;
    QComboBox* Freq = nullptr;
    QCheckBox* ChkRmd = nullptr;
    QCheckBox* ChkWith = nullptr;
    QComboBox* EditDM1 = nullptr;
    QComboBox* EditDM2 = nullptr;
    QComboBox* EditSC = nullptr;
    QComboBox* EditEC = nullptr;
    Grid* Grid2 = nullptr;
    Grid* Grid3 = nullptr;
    Grid* Grid4 = nullptr;
    QLabel* WireCnt = nullptr;
    QLabel* CurCnt = nullptr;
    QLabel* LoadCnt = nullptr;
    QCheckBox* AutoVol = nullptr;
    QCheckBox* EnbLoad = nullptr;
    QPushButton* DocBtn = nullptr;
    QPushButton* StackBtn = nullptr;
    QMenu* EditPop = nullptr;    // the table menu
    QMenu* PopupLoad = nullptr;  // the load-type menu
};

}  // namespace kavro::gui

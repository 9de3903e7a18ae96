#pragma once
// The pages of the calculators dialog. A page shows one record of
// CalculatorPages and hands every typed value to the core's entry rules; it
// computes nothing itself. While the dialog writes its own fields the entry
// handlers are off, so filling a field never starts a calculation.

#include "calculators/calculator_pages.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;

namespace kavro::gui {

// What every page of one dialog shares.
struct ToolsContext {
    CalculatorPages pages;
    double wavelength = 1.0;  // "R" in typed numbers
    bool entries = false;     // the guard: entry handlers act only while set
};

class ToolsPage : public QWidget {
    Q_OBJECT
public:
    ToolsPage(ToolsContext& context, CalculatorPage page, QWidget* parent);
    CalculatorPage page() const { return page_; }
    // Writes every field but `except`, and the labels, with the entries off.
    void Write(QWidget* except = nullptr);

protected:
    // A number field: `get` is the value it shows, `enter` the page's rule for
    // a typed value (false: refused, nothing changed).
    QLineEdit* Edit(const char* name, std::function<double()> get, std::function<bool(double)> enter);
    // A "Частота" field: the band frequencies, free text read like any number.
    QComboBox* FrequencyBox(const char* name, std::function<double()> get, std::function<bool(double)> enter);
    // Runs a change of the user's while the entries are on; when it changed
    // the page, the page is written again except the control `from`.
    void Entry(QWidget* from, const std::function<bool()>& change);
    // Text typed into `from`, handed to `enter` when it is a number.
    void Typed(QWidget* from, const QString& text, const std::function<bool(double)>& enter);
    // Radio buttons in `box` with the ids 0, 1, ... (object names NAME_0, NAME_1, ...).
    static QButtonGroup* Radios(QGroupBox* box, const char* name, std::initializer_list<const char*> captions);
    // Checks the button `id` (a button already checked is left alone).
    static void Check(QButtonGroup* group, int id);
    // A label text written with CR LF, as a label breaks it (at LF).
    static QString MultiLine(const std::string& text);
    // A row of `grid`: caption, field, unit.
    static void Row(QGridLayout* grid, int row, const QString& caption, QWidget* field, const QString& unit = {});
    // Everything that is not a number field: labels, check boxes, pictures
    // (`except` is the control being typed into, which keeps its text).
    virtual void WriteOther(QWidget* /*except*/) {}

    ToolsContext& ctx_;
    CalculatorPages& p_;

private:
    struct Field {
        QWidget* widget;
        std::function<double()> get;
    };
    void Bind(QWidget* w, std::function<double()> get);
    CalculatorPage page_;
    std::vector<Field> fields_;
};

ToolsPage* NewTankPage(ToolsContext& c, QWidget* parent);
ToolsPage* NewCoilPage(ToolsContext& c, QWidget* parent);
ToolsPage* NewStubPage(ToolsContext& c, QWidget* parent);
ToolsPage* NewLMatchPage(ToolsContext& c, QWidget* parent);
ToolsPage* NewLinePage(ToolsContext& c, QWidget* parent);
ToolsPage* NewStubMatchPage(ToolsContext& c, QWidget* parent);
ToolsPage* NewSettingsPage(ToolsContext& c, QWidget* parent);

}  // namespace kavro::gui

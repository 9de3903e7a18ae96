#pragma once
// TOptDlgBox, "Сервис и установки": seven pages of radio-engineering
// calculators and the program settings. It opens with the values the main
// window hands over; only the settings page outlives it, taken over on
// "Выход с сохранением изменений".

#include "calculators/calculator_pages.h"
#include "calculators/settings_page.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTabWidget;

namespace kavro {
class MainDocument;
}

namespace kavro::gui {

class ToolsPage;
struct ToolsContext;

class TOptDlgBox : public QDialog {
    Q_OBJECT
public:
    // `wavelength`: what "R" means in a typed number. Every page is filled and
    // written; the dialog shows the LC tank first.
    TOptDlgBox(QWidget* parent, const CalculatorOpening& opening, const ProgramSettings& settings,
               const GroundSettings& ground, double wavelength, int fontSize = 0);
    ~TOptDlgBox() override;

    CalculatorPages& pages();
    QTabWidget* tabs() const { return tabs_; }
    // Turns to a page as the user would (it takes over what it shares).
    void ShowPage(CalculatorPage page);

private:
    void PageShown(int index);

    std::unique_ptr<ToolsContext> ctx_;
    QTabWidget* tabs_ = nullptr;
    std::vector<ToolsPage*> pages_;
};

// The page names of `kavro --screenshot tools:PAGE`: tank, coil, stub, lmatch,
// line1, line2, settings.
std::optional<CalculatorPage> ToolsPageNamed(const std::string& name);
const std::vector<std::string>& ToolsPageNames();

// Runs the dialog; on "Выход с сохранением изменений" the document takes its
// settings page. The result is kToolsNotSaved when the user left without saving.
SettingsStoreResult ExecuteTools(QWidget* parent, MainDocument& doc, const CalculatorOpening& opening);

}  // namespace kavro::gui

#pragma once
// The base of the main window's four pages. Each page owns its controls and
// their handlers; the window calls these hooks when the document changed and
// after every decision on availability.

#include "model/band_frequencies.h"
#include "widgets/layout.h"

#include <functional>

namespace kavro {
class MainDocument;
struct Availability;
struct MainFields;
}

namespace kavro::gui {

class CommandMap;
class RunController;

// The design size of a page: every control is placed in these coordinates and
// scaled with the page.
inline constexpr QSize kPageSize(1016, 692);

// What a page works with.
struct PageContext {
    MainDocument& doc;
    CommandMap& commands;
    RunController& runs;
    std::function<void()> idleUpdate;  // decide availability again at once
};

class MainPage : public AlignedPage {
    Q_OBJECT
public:
    MainPage(PageContext& context, QWidget* parent) : AlignedPage(kPageSize, parent), ctx_(context) {}

    // The page's part of the edit fields.
    virtual void ReadFields(MainFields&) const {}
    // Puts texts into the page's fields without running their change handlers.
    virtual void WriteFields(const MainFields&) {}
    // The description changed as a whole (name labels, comment button).
    virtual void DescriptionShown() {}
    // Repaint counters, tables and plots.
    virtual void Refresh() {}
    // The results or the log changed.
    virtual void ResultsChanged() {}
    // What is enabled, shown or checked beside the commands.
    virtual void Apply(const Availability&) {}

protected:
    MainDocument& doc() { return ctx_.doc; }
    const MainDocument& doc() const { return ctx_.doc; }
    PageContext& ctx_;
};

}  // namespace kavro::gui

#pragma once
// The CSV export commands of the File menu. Each asks for its file and
// parameters on the window's thread and returns the work that writes the
// table, which the window runs on a worker thread. (This header stays free of
// the engine's headers, which cannot meet the settings header in one file.)

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace kavro {
class MainDocument;
struct FileRequest;
}

namespace kavro::gui {

using SaveChooser = std::function<std::optional<std::string>(const FileRequest&)>;

// Each returns the export's work, or nothing when the user cancelled.
std::function<void()> PrepareCurrentsExport(MainDocument& doc, const SaveChooser& choose);
std::function<void()> PrepareNearFieldExport(QWidget* parent, MainDocument& doc, const SaveChooser& choose);
std::function<void()> PrepareFarFieldExport(QWidget* parent, MainDocument& doc, const SaveChooser& choose);

}  // namespace kavro::gui

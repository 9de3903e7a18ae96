// What the main window's controls change in the document: table cells and
// rows, the ground media, the view state, the window state and the run flags.
// The window writes nothing itself; it calls these.

#include "app/availability.h"
#include "app/document.h"
#include "app/tables.h"
#include "model/settings_file.h"

namespace kavro {

bool MainDocument::EditWireCell(int row, int col, const std::string& text, bool follow) {
    return SetWireCell(*description_, row, col, text, follow, units());
}

bool MainDocument::EditSourceCell(int row, int col, const std::string& text) {
    return SetSourceCell(*description_, row, col, text, wavelength());
}

bool MainDocument::EditLoadCell(int row, int col, const std::string& text) {
    return SetLoadCell(*description_, row, col, text, wavelength());
}

bool MainDocument::SetLoadType(int row, int type) {
    if (!SetLoadTypeAt(*description_, row, type)) return false;
    view_.Refresh();
    return true;
}

void MainDocument::DeleteTableRow(FocusTable table, int row) {
    switch (table) {
        case FocusTable::Wires: description_->DeleteWire(row); break;
        case FocusTable::Sources: description_->DeleteSource(row); break;
        case FocusTable::Loads: description_->DeleteLoad(row); break;
        case FocusTable::None: return;
    }
    view_.Refresh();
}

void MainDocument::InsertTableRow(FocusTable table, int row) {
    switch (table) {
        case FocusTable::Wires: description_->InsertWire(row); break;
        case FocusTable::Sources: description_->InsertSource(row); break;
        case FocusTable::Loads: description_->InsertLoad(row); break;
        case FocusTable::None: return;
    }
    view_.Refresh();
}

// The media table lives in the settings, not in the antenna file: the antenna
// is not modified, but the next page change segments it again.
void MainDocument::GroundMediaChanged(const GroundSettings& edited) {
    ground = edited;
    description_->geometryDirty = 1;
    ResetSweep();
}

void MainDocument::ReferenceValuesChanged(const GroundSettings& edited) {
    ground = edited;
    description_->modified = 1;
}

void MainDocument::SetAntennaView(const AntennaViewState& view) { antennaView = view; }

void MainDocument::SetWindowState(int state) { settings_->windowState = state; }

void MainDocument::BeginRun() {
    running = true;
    view_.WaitCursor(true);
}

void MainDocument::EndRun() {
    running = false;
    view_.WaitCursor(false);
}

void MainDocument::RequestStop() { stopRequest = true; }
void MainDocument::ClearStopRequest() { stopRequest = false; }

}  // namespace kavro

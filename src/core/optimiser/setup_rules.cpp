// The setup dialog's rules.

#include "optimiser/setup_rules.h"

#include "model/antenna.h"
#include "optimiser/cacal.h"
#include "optimiser/variable_table.h"

#include <cmath>

namespace kavro {

SetupSwitches OpenSetup(CACal& cal, bool logOn) {
    SetupSwitches s;
    const double w[7] = {cal.wGain, cal.wFB, cal.wJX, cal.wSWR, cal.wElev, cal.wMatch, cal.wCur};
    for (int k = 0; k < 7; ++k) s.weights[k] = static_cast<int>(std::lround(std::fmin(std::fmax(w[k], 0.0), 100.0)));
    // terDis is the inverse of goal mode 0. StoreSetup maps it back the other way, to 0 or 1.
    s.terDis = cal.goalMode == 0;
    s.pitchAbs = cal.absSteps != 0;
    s.degUnit = cal.fastRun != 0;
    s.dispRes = logOn;
    // Opening the dialog can change the optimiser. This is why `cal` is taken by non-const
    // reference even though everything else here only reads it.
    if (cal.description && cal.description->sourceCount > kBandSources) cal.bandCount = 1;
    return s;
}

void StoreSetup(CACal& cal, const SetupSwitches& s) {
    cal.absSteps = s.pitchAbs ? 1 : 0;
    cal.fastRun = s.degUnit ? 1 : 0;
    cal.goalMode = s.terDis ? 0 : 1;
    cal.logOn = s.dispRes;
    cal.SetWeights(s.weights);
}

// Every flag is worked out from scratch on each call. Start, the common step, delete-all and joint
// settings need at least one row. Delete needs a real table row. Add also needs room in the table.
// A `selectedRow` of -1, or one equal to rowCount (the "След" row), turns off all three row
// buttons.
SetupAvailability DecideSetup(const CACal& cal, bool terDis, int selectedRow) {
    SetupAvailability a;
    const bool rows = cal.rowCount > 0;
    const bool existing = selectedRow >= 0 && selectedRow < cal.rowCount;
    a.start = a.commonStep = a.deleteAll = a.jointElements = rows;
    a.deleteRow = existing;
    a.addRow = existing && cal.rowCount < kMaxVarRows;
    a.autoJoint = existing && (cal.rows[selectedRow].kind == kVarWire || cal.rows[selectedRow].kind == kVarLoad);
    const AntennaDescription* d = cal.description;
    a.bands = !terDis && d && d->sourceCount <= kBandSources;
    a.stackKind = d && (d->HC != 1 || d->VC != 1);
    return a;
}

// For example, 3 rows in a table that is not full gives 5 grid rows: the header, 3 table rows and
// "След". A full table gives rowCount + 1.
int SetupGridRows(const CACal& cal) { return cal.rowCount + (cal.rowCount < kMaxVarRows ? 2 : 1); }

// A grid row equal to rowCount is the "След" row. Editing it appends a row, and AppendRow returns
// -1 when the table is full, so the caller then gets -1.
int RowForEdit(CACal& cal, int row) {
    if (row >= 0 && row < cal.rowCount) return row;
    if (row == cal.rowCount) return AppendRow(cal);
    return -1;
}

// Column 3 (the parameter) is not typed in here, so it falls to the default case and returns
// false, as do columns 0 and 1.
bool EnterSetupCell(CACal& cal, int row, int col, const std::string& text, Platform& platform) {
    const int r = RowForEdit(cal, row);
    if (r < 0) return false;
    switch (col) {
        case 2: return SetRowObject(cal, r, text);
        case 4: return EnterLinkText(cal, r, text);
        case 5: return EnterStep(cal, r, text);
        case 6:
        case 7: return EnterLimit(cal, r, col == 7, text);
        case 8: return EnterCurrentValue(cal, r, text, platform);
        default: return false;
    }
}

}  // namespace kavro

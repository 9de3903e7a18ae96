/*
 * Maps the wire, source and load arrays of AntennaDescription to grid rows and columns. The Cell
 * functions format a stored value for display. The Set functions evaluate typed text, store it and
 * then call the description's Append method for that row, whether the row is an entry or the next
 * row. Wire lengths pass through the display-unit conversions in both directions. Load columns
 * depend on the load type: existing loads change through the description's setters, while a row
 * that is not yet a load is written directly.
 */
#include "app/tables.h"

#include "editing/wire_ops.h"
#include "model/message_format.h"
#include "model/numeric.h"

#include <cstdio>

namespace kavro {

const int kWireColumnWidths[kWireColumns] = {66, 90, 90, 90, 90, 90, 90, 90, 70};
const int kSourceColumnWidths[kSourceColumns] = {66, 79, 79, 79};
const int kLoadColumnWidths[kLoadColumns] = {64, 52, 53, 70, 69, 71, 70, 70, 70, 70, 71, 70, 70, 70,
                                             70, 70, 70, 71, 70, 71, 72, 71, 71, 74, 72, 69, 69};

namespace {

// With 3 entries and a limit of 10 there are 5 rows: header, three entries and the next row. At
// the limit the next row is left out.
int RowsFor(int count, int limit) { return count >= limit ? count + 1 : count + 2; }

std::string RowNumber(int row) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d", row);
    return buf;
}

// Column 0 of an entry row or of the "След" row.
std::string NumberCell(int row, int count, int limit) {
    if (IsEntryRow(row, count)) return RowNumber(row);
    if (row == count + 1 && count < limit) return kNextRowText;
    return "";
}

// A row that may receive typed input: an entry or the "След" row of a table with room.
bool Editable(int row, int count, int limit) { return row >= 1 && row <= count + 1 && row <= limit; }

// Columns 1..6 are X1, Y1, Z1, X2, Y2, Z2 in table order; any other column falls through to Z2.
double WireCoord(const Wire& w, int col) {
    switch (col) {
        case 1: return w.X1;
        case 2: return w.Y1;
        case 3: return w.Z1;
        case 4: return w.X2;
        case 5: return w.Y2;
        default: return w.Z2;
    }
}

double& WireCoordRef(Wire& w, int col) {
    switch (col) {
        case 1: return w.X1;
        case 2: return w.Y1;
        case 3: return w.Z1;
        case 4: return w.X2;
        case 5: return w.Y2;
        default: return w.Z2;
    }
}

}  // namespace

int WireRowCount(const AntennaDescription& d) { return RowsFor(d.wireCount, kMaxWires); }
int SourceRowCount(const AntennaDescription& d) { return RowsFor(d.sourceCount, kMaxSources); }
int LoadRowCount(const AntennaDescription& d) { return RowsFor(d.loadCount, kMaxLoads); }

// ------------------------------------------------------------------ wires

std::string WireHeader(int col, const LengthUnits& u) {
    static const char* const metres[kWireColumns] = {"No.",   "X1(m)", "Y1(m)", "Z1(m)", "X2(m)",
                                                     "Y2(m)", "Z2(m)", "R(mm)", "Seg."};
    static const char* const waves[kWireColumns] = {"No.",    "X1(wl)", "Y1(wl)", "Z1(wl)", "X2(wl)",
                                                    "Y2(wl)", "Z2(wl)", "R(wl)",  "Seg."};
    if (col < 0 || col >= kWireColumns) return "";
    return u.wavelengths ? waves[col] : metres[col];
}

std::string WireCell(const AntennaDescription& d, int row, int col, const LengthUnits& u) {
    if (col == 0) return NumberCell(row, d.wireCount, kMaxWires);
    if (!IsEntryRow(row, d.wireCount) || col < 0 || col >= kWireColumns) return "";
    const Wire& w = d.wires[row - 1];
    // Coordinates and radius are converted to display units before trimming. The last column holds
    // the segment text.
    if (col <= 6) return FormatTrimmed(ToDisplayLength(WireCoord(w, col), u));
    if (col == 7) return FormatTrimmed(ToDisplayRadius(w.R, u));
    return SegText(w.Seg);
}

bool SetWireCell(AntennaDescription& d, int row, int col, const std::string& text, bool follow,
                 const LengthUnits& u) {
    if (!Editable(row, d.wireCount, kMaxWires) || col < 1 || col >= kWireColumns) return false;
    const int index = row - 1;
    // For the next row this is the slot just past the last wire, edited in place and then passed
    // to AppendWire.
    Wire& w = d.wires[index];
    if (col <= 7) {
        EvalResult r = Evaluate(text, u.wavelength);
        if (!r.ok) return false;
        if (col == 7) {
            w.R = FromDisplayRadius(r.value, u);
        } else {
            const bool existing = index < d.wireCount;
            // The wire is copied before the edit so FollowWireChange gets both the old and the new
            // coordinates. Only existing wires are followed.
            const Wire before = w;
            WireCoordRef(w, col) = FromDisplayLength(r.value, u);
            if (existing && follow) FollowWireChange(d, before, w);
        }
    } else {
        int32_t seg = w.Seg;
        // ParseSegText reads into a copy, which is stored only when it returns true.
        if (!ParseSegText(text, u.wavelength, seg)) return false;
        w.Seg = seg;
    }
    d.AppendWire(index);
    return true;
}

// ------------------------------------------------------------------ sources

std::string SourceHeader(int col) {
    static const char* const headers[kSourceColumns] = {"No.", "PULSE", "Фаза(гр)", "Напр(V)"};
    return col >= 0 && col < kSourceColumns ? headers[col] : "";
}

std::string SourceCell(const AntennaDescription& d, int row, int col) {
    if (col == 0) return NumberCell(row, d.sourceCount, kMaxSources);
    if (!IsEntryRow(row, d.sourceCount)) return "";
    const Source& s = d.sources[row - 1];
    switch (col) {
        case 1: return s.position;
        case 2: return FormatNumber(s.phase);
        case 3: return FormatNumber(s.voltage);
        default: return "";
    }
}

bool SetSourceCell(AntennaDescription& d, int row, int col, const std::string& text, double wavelength) {
    if (!Editable(row, d.sourceCount, kMaxSources)) return false;
    const int index = row - 1;
    Source& s = d.sources[index];
    switch (col) {
        case 1:
            // An empty position is refused, and a longer one is cut to kMaxPositionChars
            // characters.
            if (text.empty()) return false;
            s.position = CutUtf8Chars(text, kMaxPositionChars);
            break;
        case 2: {
            EvalResult r = Evaluate(text, wavelength);
            if (!r.ok) return false;
            s.phase = r.value;
            break;
        }
        case 3: {
            // While the sources are identical, the voltage column takes no input.
            if (d.identicalSources) return false;
            EvalResult r = Evaluate(text, wavelength);
            if (!r.ok) return false;
            s.voltage = r.value;
            break;
        }
        // Column 0 and unknown columns are not editable.
        default: return false;
    }
    d.AppendSource(index);
    return true;
}

// ------------------------------------------------------------------ loads

int LoadHeaderType(const AntennaDescription& d, int currentRow) {
    // The header row and the next row fall back to the LC header set, and so does a stored type
    // that is out of range.
    if (!IsEntryRow(currentRow, d.loadCount)) return kLoadLC;
    int type = d.loads[currentRow - 1].type;
    return type >= kLoadLC && type <= kLoadS ? type : kLoadLC;
}

std::string LoadHeader(int type, int col) {
    static const char* const common[3] = {"No.", "PULSE", "Тип "};
    static const char* const lc[4] = {"L(uH)", "C(pF)", "Q", "f(MHz)"};
    static const char* const rx[2] = {"R(Ом)", "jX(Ом)"};
    if (col < 0 || col >= kLoadColumns) return "";
    if (col < 3) return common[col];
    switch (type) {
        case kLoadLC: return col <= 6 ? lc[col - 3] : "";
        case kLoadRX: return col <= 4 ? rx[col - 3] : "";
        // Rational loads label their pairs: column 3 is A0, 4 is B0, 5 is A1, 6 is B1, and so on
        // up to column 26, which is B11.
        case kLoadS: return FormatMessage("%c%d", col % 2 == 1 ? 'A' : 'B', (col - 3) / 2);
        default: return "";
    }
}

std::string LoadCell(const AntennaDescription& d, int row, int col) {
    if (col == 0) return NumberCell(row, d.loadCount, kMaxLoads);
    if (!IsEntryRow(row, d.loadCount) || col < 0 || col >= kLoadColumns) return "";
    const int index = row - 1;
    const Load& l = d.loads[index];
    if (col == 1) return l.position;
    // A type outside the three names shows as its number.
    if (col == 2) return l.type >= 0 && l.type <= 2 ? kLoadTypeNames[l.type] : std::to_string(l.type);
    if (l.type < kLoadLC || l.type > kLoadS) return "";
    if (col == 3) return FormatNumber(l.A[0]);
    if (col == 4) return FormatNumber(l.B[0]);
    if (col == 5) return l.type == kLoadRX ? "" : FormatNumber(l.A[1]);
    if (col == 6) {
        // Column 6 of an LC load comes from LoadResonance, not from a stored slot.
        if (l.type == kLoadLC) return FormatNumber(d.LoadResonance(index));
        return l.type == kLoadS ? FormatNumber(l.B[1]) : "";
    }
    if (l.type != kLoadS) return "";
    const int pair = (col - 3) / 2;
    // Columns from 7 onward exist only for S loads: column 9 shows A3 and column 10 shows B3.
    return FormatNumber(col % 2 == 1 ? l.A[pair] : l.B[pair]);
}

bool SetLoadCell(AntennaDescription& d, int row, int col, const std::string& text, double wavelength) {
    // Column 2 (the type) is refused here, since SetLoadTypeAt sets it.
    if (!Editable(row, d.loadCount, kMaxLoads) || col < 1 || col == 2 || col >= kLoadColumns) return false;
    const int index = row - 1;
    const bool existing = index < d.loadCount;
    Load& l = d.loads[index];
    if (col == 1) {
        if (text.empty()) return false;
        l.position = CutUtf8Chars(text, kMaxPositionChars);
        d.AppendLoad(index);
        return true;
    }
    // A row whose type is out of range takes only a position, never a value.
    if (l.type < kLoadLC || l.type > kLoadS) return false;

    EvalResult r = Evaluate(text, wavelength);
    // In a rational load a text that does not evaluate empties the slot; elsewhere it changes nothing.
    double value = r.ok ? r.value : kEmpty;
    // For example, a bad text in column 7 of an S load stores kEmpty in A2.
    if (!r.ok && l.type != kLoadS) return false;

    int slot = -1;  // 0..11 A[slot], 12..23 B[slot-12]
    if (col == 3) {
        slot = 0;
    } else if (col == 4) {
        slot = kMaxPairs;
    } else if (col == 5) {
        if (l.type == kLoadRX) return false;
        slot = 1;
    } else if (col == 6) {
        if (l.type == kLoadRX) return false;
        if (l.type == kLoadLC) {
            if (!existing || !d.SetLoadResonance(index, value)) return false;
            d.AppendLoad(index);
            return true;
        }
        slot = kMaxPairs + 1;
    } else {
        if (l.type != kLoadS) return false;
        const int pair = (col - 3) / 2;
        // Odd columns map to A and even columns to B: column 8 is B2, which is slot kMaxPairs + 2.
        slot = col % 2 == 1 ? pair : kMaxPairs + pair;
    }

    // An existing load goes through SetLoadValue. A row that is not yet a load has the value
    // written into its arrays before AppendLoad.
    if (existing) {
        d.SetLoadValue(index, slot, value);
    } else {
        (slot < kMaxPairs ? l.A[slot] : l.B[slot - kMaxPairs]) = value;
    }
    d.AppendLoad(index);
    d.CountPairs(index);
    return true;
}

bool SetLoadTypeAt(AntennaDescription& d, int row, int type) {
    if (!Editable(row, d.loadCount, kMaxLoads) || type < kLoadLC || type > kLoadS) return false;
    const int index = row - 1;
    // As in every Set function here, the row is changed before AppendLoad is called.
    d.SetLoadType(index, type);
    d.AppendLoad(index);
    return true;
}

}  // namespace kavro

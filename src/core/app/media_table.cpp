/*
 * Shows the media arrays of GroundSettings as an editable grid, held by reference so that every
 * edit goes straight into the settings. Grid rows are 1-based media numbers. The row after the
 * last medium is the new-medium row while fewer than kMaxMedia exist, and typing into it appends a
 * medium. Conductivity is shown in mS/m but stored in S/m, and boundary and height use kEmpty to
 * mean not set.
 */
#include "app/media_table.h"

#include "model/numeric.h"

#include <cstdio>

namespace kavro {

int MediaTable::RowCount() const {
    // mediaCount is first clamped to 0..kMaxMedia. With 3 media the grid has 5 rows: header, three
    // media and the new row. With kMaxMedia media there is only the header plus the media.
    int count = g_.mediaCount < 0 ? 0 : g_.mediaCount > kMaxMedia ? kMaxMedia : g_.mediaCount;
    return count >= kMaxMedia ? count + 1 : count + 2;
}

std::string MediaTable::Header(int col) const {
    switch (col) {
        case 0: return "No.";
        case 1: return "Dielec";
        case 2: return "Conduct mS/m";
        case 3: return g_.zoneType ? "R cor m" : "X cord m";
        case 4: return "Выс. m ";
        default: return "";
    }
}

double& MediaTable::Value(int index, int col) {
    switch (col) {
        case 1: return g_.permittivity[index];
        case 2: return g_.conductivity[index];
        case 3: return g_.boundary[index];
        // Column 4 and any other column fall through to surface height; the callers here pass only
        // columns 1..4.
        default: return g_.surfaceHeight[index];
    }
}

std::string MediaTable::Cell(int row, int col) const {
    const int count = g_.mediaCount;
    if (col == 0) {
        if (row >= 1 && row <= count) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%3d", row);
            return buf;
        }
        // The new-medium row shows its marker only while a medium can still be added.
        return row == count + 1 && count < kMaxMedia ? "След" : "";
    }
    if (row < 1 || row > count || col < 1 || col >= kColumns) return "";
    const int i = row - 1;
    switch (col) {
        case 1: return FormatNumber(g_.permittivity[i]);
        // The stored S/m value times 1000 gives mS/m, so 0.005 shows as 5.
        case 2: return IsEmpty(g_.conductivity[i]) ? "" : FormatNumber(g_.conductivity[i] * 1000.0);
        case 3: return FormatNumber(g_.boundary[i]);
        default: return FormatNumber(g_.surfaceHeight[i]);
    }
}

bool MediaTable::SetCell(int row, int col, const std::string& text) {
    const int count = g_.mediaCount;
    // The row may be one past the last medium, which appends a medium, but never past kMaxMedia.
    if (row < 1 || row > count + 1 || row > kMaxMedia || col < 1 || col >= kColumns) return false;
    const int i = row - 1;
    bool blank = text.find_first_not_of(" \t") == std::string::npos;
    double value = 0;
    if (blank) {
        // An empty edge or height means "not set", but only in the last rows.
        if (col < 3 || row < count) return false;
        value = kEmpty;
    } else {
        EvalResult r = Evaluate(text, wavelength_);
        if (!r.ok) return false;
        // Typed mS/m are stored as S/m, so 5 becomes 0.005.
        value = col == 2 ? r.value * 0.001 : r.value;
    }
    Value(i, col) = value;
    // When appending, the count grows to this row. The next slot's boundary and height are set to
    // kEmpty so the following new row starts unset.
    if (row == count + 1) {
        g_.mediaCount = row;
        if (row < kMaxMedia) {
            g_.boundary[row] = kEmpty;
            g_.surfaceHeight[row] = kEmpty;
        }
    }
    return true;
}

bool MediaTable::DeleteRow(int row) {
    const int count = g_.mediaCount;
    if (row < 1 || row > count) return false;
    // Later media shift up one place, and the freed last slot is reset to zeros and kEmpty.
    for (int i = row - 1; i < count - 1; ++i) {
        g_.permittivity[i] = g_.permittivity[i + 1];
        g_.conductivity[i] = g_.conductivity[i + 1];
        g_.boundary[i] = g_.boundary[i + 1];
        g_.surfaceHeight[i] = g_.surfaceHeight[i + 1];
    }
    g_.permittivity[count - 1] = 0;
    g_.conductivity[count - 1] = 0;
    g_.boundary[count - 1] = kEmpty;
    g_.surfaceHeight[count - 1] = kEmpty;
    g_.mediaCount = count - 1;
    return true;
}

bool MediaTable::InsertRow(int row) {
    const int count = g_.mediaCount;
    // Insertion is refused once count exceeds kMaxMedia - 2, so at most kMaxMedia - 1 media exist
    // after an insert. The row must name an existing medium; the blank one goes before it.
    if (row < 1 || row > count || count > kMaxMedia - 2) return false;
    // Copying runs from the end downward so no value is overwritten before it has moved. Slot
    // row-1 then gets zero values and unset edges.
    for (int i = count; i > row - 1; --i) {
        g_.permittivity[i] = g_.permittivity[i - 1];
        g_.conductivity[i] = g_.conductivity[i - 1];
        g_.boundary[i] = g_.boundary[i - 1];
        g_.surfaceHeight[i] = g_.surfaceHeight[i - 1];
    }
    g_.permittivity[row - 1] = 0;
    g_.conductivity[row - 1] = 0;
    g_.boundary[row - 1] = kEmpty;
    g_.surfaceHeight[row - 1] = kEmpty;
    g_.mediaCount = count + 1;
    return true;
}

}  // namespace kavro

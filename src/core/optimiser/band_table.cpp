// The band sources box's rules.

#include "optimiser/band_table.h"

#include "model/message_format.h"
#include "model/numeric.h"
#include "optimiser/cacal.h"

namespace kavro {

namespace {

// Source k (0-based) and its field (0 position, 1 phase, 2 voltage) of a column.
struct SourceColumn {
    int source = -1;
    int field = 0;
};
// Columns 0 and 1 (number and frequency) and any column past the grid give source -1. For example,
// column 9 gives (9 - 2) / 3 = 2 and (9 - 2) % 3 = 1, which is the phase of the third source.
SourceColumn SourceOf(int col) {
    if (col < 2 || col >= kBandColumns) return {};
    return {(col - 2) / 3, (col - 2) % 3};
}

}  // namespace

// Headers number the sources from 1. A column outside the grid gets an empty header.
std::string BandHeader(int col) {
    if (col == 0) return "No.";
    if (col == 1) return " Freq ";
    const SourceColumn s = SourceOf(col);
    if (s.source < 0) return std::string();
    static const char* const formats[3] = {"Ист.%u", "Фаза%u", "Напр%u"};
    return FormatMessage(formats[s.field], static_cast<unsigned>(s.source + 1));
}

// Counts the header, the bands and the append row, which stays only while fewer than kMaxBands
// exist. For example, 3 bands give 5 rows and 10 bands give 11.
int BandGridRows(const CACal& cal) { return cal.bandCount + (cal.bandCount < kMaxBands ? 2 : 1); }

std::string BandCell(const CACal& cal, int band, int col) {
    // The append row is tested before the range check and shows its label only in column 0.
    if (band == cal.bandCount) return col == 0 ? "След" : "";
    if (band < 0 || band > cal.bandCount || band >= kMaxBands) return "";
    const BandEntry& b = cal.bands[band];
    if (col == 0) return FormatMessage("%2d", band + 1);
    if (col == 1) return FormatNumber(b.frequency);
    const SourceColumn s = SourceOf(col);
    if (s.source < 0) return "";
    const BandSource& src = b.sources[s.source];
    if (s.field == 0) return src.position;
    // Phase and voltage stay blank beside an empty position, in the same way that EnterBandCell
    // refuses them there.
    if (src.position.empty()) return "";
    return FormatNumber(s.field == 1 ? src.phase : src.voltage);
}

bool EnterBandCell(CACal& cal, int band, int col, const std::string& text, double wavelength) {
    // band == bandCount is the append row, and band >= kMaxBands is refused, so no band can be
    // appended past the tenth.
    if (band < 0 || band > cal.bandCount || band >= kMaxBands) return false;
    if (band == cal.bandCount) {
        // A new band starts as a copy of the one before it.
        cal.bands[band] = cal.bands[band - 1 >= 0 ? band - 1 : 0];
        ++cal.bandCount;
    }
    BandEntry& b = cal.bands[band];
    if (col == 1) {
        const EvalResult f = Evaluate(text, wavelength);
        // Unchanged values are refused along with out-of-range ones, so false always means nothing
        // changed. A NaN fails the range test.
        if (!f.ok || !(f.value > 1.5 && f.value < 999999.9) || f.value == b.frequency) return false;
        b.frequency = f.value;
        return true;
    }
    const SourceColumn s = SourceOf(col);
    if (s.source < 0) return false;
    BandSource& src = b.sources[s.source];
    if (s.field == 0) {
        // The old pulse belonged to the old position, so it is cleared.
        const std::string position = CutUtf8Chars(text, kMaxPositionChars);
        if (position == src.position) return false;
        src.position = position;
        src.pulse = 0;
        return true;
    }
    if (src.position.empty()) return false;
    const EvalResult v = Evaluate(text, wavelength);
    if (!v.ok) return false;
    if (s.field == 1) {
        if (!(v.value >= 0 && v.value < 360) || v.value == src.phase) return false;
        src.phase = v.value;
    } else {
        if (!(v.value > 0) || v.value == src.voltage) return false;
        src.voltage = v.value;
    }
    return true;
}

bool DeleteBand(CACal& cal, int band) {
    // The last remaining band cannot be deleted.
    if (cal.bandCount <= 1 || band < 0 || band >= cal.bandCount) return false;
    for (int k = band; k + 1 < cal.bandCount; ++k) cal.bands[k] = cal.bands[k + 1];
    cal.bands[cal.bandCount - 1] = BandEntry();
    --cal.bandCount;
    return true;
}

}  // namespace kavro

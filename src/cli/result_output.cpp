/*
 * Renders the first row of a calculation result either as aligned "label: value" lines or as
 * members written into a JSON object the caller has already opened; the JSON form also writes the
 * stored patterns. Cells equal to kNotComputed become empty text or null, a ground kind outside 0
 * to 2 is shown as "free", and dBd is dBi minus 2.15. SummaryJson writes RowJson's members first,
 * then adds the back sector, the horizontal maxima and the vertical and horizontal arrays sampled
 * every step degrees.
 */
#include "cli/result_output.h"

#include "model/numeric.h"
#include "results/cres.h"

#include <cstdio>

namespace kavro::cli {

namespace {

// Indexed by the row's groundKind, so the order of the three names has to match it.
const char* const kGroundNames[3] = {"free", "perfect", "real"};

// The row's ground kind as an index of kGroundNames.
int GroundIndex(const ResultRow& row) { return row.groundKind >= 0 && row.groundKind <= 2 ? row.groundKind : 0; }

// A result cell as text: empty when it was not computed.
std::string Cell(float v, const char* format) {
    // The sentinel is compared exactly, so only that stored value counts as missing.
    if (v == kNotComputed) return "";
    char buf[64];
    std::snprintf(buf, sizeof buf, format, static_cast<double>(v));
    return buf;
}

}  // namespace

void PrintSummary(const CRes& r) {
    const ResultRow& row = r.row(0);
    const int kind = GroundIndex(row);
    auto line = [](const std::string& label, const std::string& value) {
        std::printf("%-26s%s\n", (label + ":").c_str(), value.c_str());
    };
    std::string ground = kGroundNames[kind];
    // Free ground (index 0) has no height to show.
    if (kind != 0) ground += ", height " + Cell(row.height, "%.2f") + " m";
    std::printf("\n");
    line("Frequency (MHz)", Cell(row.frequency, "%.4f"));
    line("Ground", ground);
    line("R (Ohm)", Cell(row.R, "%.2f"));
    line("jX (Ohm)", Cell(row.X, "%.2f"));
    line("SWR (" + FormatComplex2(row.refR, row.refX) + ")", Cell(row.swr, "%.2f"));
    line("Ga (dBi)", Cell(row.gain, "%.2f"));
    // For example, 8.15 dBi prints 6.00 dBd; a missing gain stays empty instead of being shifted.
    line("Ga (dBd)", row.gain == kNotComputed ? "" : Cell(static_cast<float>(row.gain - 2.15), "%.2f"));
    line("F/B (dB)", Cell(row.frontBack, "%.2f"));
    line("Elevation of max (deg)", Cell(row.elevation, "%.1f"));
    line("Horizontal cut (deg)", Cell(r.horizElevation, "%.1f"));
    line("Horizontal Gv max (dBi)", Cell(row.hMaxGv, "%.2f"));
    line("Horizontal Gh max (dBi)", Cell(row.hMaxGh, "%.2f"));
}

namespace {

// A result cell: null when it was not computed.
void CellJson(Json& j, float v) {
    if (v == kNotComputed)
        j.Null();
    else
        j.Number(v);
}

void CellMember(Json& j, const char* key, float v) {
    j.Key(key);
    CellJson(j, v);
}

}  // namespace

void RowJson(Json& j, const ResultRow& row) {
    CellMember(j, "frequency_mhz", row.frequency);
    j.Member("ground", kGroundNames[GroundIndex(row)]);
    CellMember(j, "height_m", row.height);
    CellMember(j, "r_ohm", row.R);
    CellMember(j, "jx_ohm", row.X);
    CellMember(j, "swr", row.swr);
    CellMember(j, "reference_r_ohm", row.refR);
    CellMember(j, "reference_x_ohm", row.refX);
    CellMember(j, "ga_dbi", row.gain);
    CellMember(j, "ga_dbd", row.gain == kNotComputed ? kNotComputed : static_cast<float>(row.gain - 2.15));
    CellMember(j, "fb_db", row.frontBack);
    CellMember(j, "elevation_deg", row.elevation);
}

void SummaryJson(Json& j, const CRes& r) {
    const ResultRow& row = r.row(0);
    const int s = r.step();
    RowJson(j, row);
    j.Key("back_sector_deg");
    j.BeginArray();
    // The field packs two 16-bit numbers, low half first: 0x00B4005A writes [90, 180].
    j.Int(static_cast<uint32_t>(row.backSector) & 0xFFFF);
    j.Int((static_cast<uint32_t>(row.backSector) >> 16) & 0xFFFF);
    j.EndArray();
    CellMember(j, "horizontal_elevation_deg", r.horizElevation);
    CellMember(j, "horizontal_gv_max_dbi", row.hMaxGv);
    CellMember(j, "horizontal_gh_max_dbi", row.hMaxGh);
    CellMember(j, "horizontal_gt_max_dbi", r.hMaxGt);
    j.Member("horizontal_max_azimuth_deg", r.horizontalMaxAzimuth());
    j.Member("step_deg", s);
    // Vertical entry i: i * step degrees from the back horizon over the zenith
    // to the front horizon (azimuth 0); horizontal entry i: azimuth i * step.
    const char* names[3] = {"gv_dbi", "gh_dbi", "gt_dbi"};
    j.Key("vertical");
    j.BeginObject();
    for (int k = 0; k < 3; ++k) {
        j.Key(names[k]);
        j.BeginArray();
        // Vertical takes 180/step+1 entries and horizontal takes 360/step, both by integer
        // division: step 5 gives 37 and 72 entries. The step must be above 0.
        for (int i = 0; i <= 180 / s; ++i) CellJson(j, r.vert[k][i]);
        j.EndArray();
    }
    j.EndObject();
    j.Key("horizontal");
    j.BeginObject();
    for (int k = 0; k < 3; ++k) {
        j.Key(names[k]);
        j.BeginArray();
        for (int i = 0; i < 360 / s; ++i) CellJson(j, r.horiz[k][i]);
        j.EndArray();
    }
    j.EndObject();
}

void LogJson(Json& j, const std::vector<std::string>& lines) {
    j.Key("log");
    j.BeginArray();
    for (const std::string& line : lines) j.String(line);
    j.EndArray();
}

}  // namespace kavro::cli

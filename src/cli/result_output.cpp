#include "cli/result_output.h"

#include "model/numeric.h"
#include "results/cres.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kavro::cli {

namespace {

const char* const kGroundNames[3] = {"free", "perfect", "real"};

// A result cell as text: empty when it was not computed.
std::string Cell(float v, const char* format) {
    if (v == kNotComputed) return "";
    char buf[64];
    std::snprintf(buf, sizeof buf, format, static_cast<double>(v));
    return buf;
}

}  // namespace

void PrintSummary(const CRes& r) {
    const ResultRow& row = r.row(0);
    const int kind = row.groundKind >= 0 && row.groundKind <= 2 ? row.groundKind : 0;
    auto line = [](const std::string& label, const std::string& value) {
        std::printf("%-26s%s\n", (label + ":").c_str(), value.c_str());
    };
    std::string ground = kGroundNames[kind];
    if (kind != 0) ground += ", height " + Cell(row.height, "%.2f") + " m";
    std::printf("\n");
    line("Frequency (MHz)", Cell(row.frequency, "%.4f"));
    line("Ground", ground);
    line("R (Ohm)", Cell(row.R, "%.2f"));
    line("jX (Ohm)", Cell(row.X, "%.2f"));
    line("SWR (" + FormatComplex2(row.refR, row.refX) + ")", Cell(row.swr, "%.2f"));
    line("Ga (dBi)", Cell(row.gain, "%.2f"));
    line("Ga (dBd)", row.gain == kNotComputed ? "" : Cell(static_cast<float>(row.gain - 2.15), "%.2f"));
    line("F/B (dB)", Cell(row.frontBack, "%.2f"));
    line("Elevation of max (deg)", Cell(row.elevation, "%.1f"));
    line("Horizontal cut (deg)", Cell(r.horizElevation, "%.1f"));
    line("Horizontal Gv max (dBi)", Cell(row.hMaxGv, "%.2f"));
    line("Horizontal Gh max (dBi)", Cell(row.hMaxGh, "%.2f"));
}

void Json::Separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_ += ",";
        first_.back() = false;
    }
}

void Json::Begin(char bracket) {
    Separate();
    out_ += bracket;
    first_.push_back(true);
}

void Json::End(char bracket) {
    out_ += bracket;
    first_.pop_back();
}

void Json::Key(const std::string& key) {
    Separate();
    Quote(key);
    out_ += ":";
    afterKey_ = true;
}

void Json::String(const std::string& text) {
    Separate();
    Quote(text);
}

void Json::Quote(const std::string& text) {
    out_ += '"';
    for (unsigned char c : text) {
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out_ += buf;
                } else {
                    out_ += static_cast<char>(c);
                }
        }
    }
    out_ += '"';
}

void Json::Number(double v) {
    Separate();
    if (!std::isfinite(v)) {
        out_ += "null";
        return;
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, ec == std::errc() ? end : buf);
}

void Json::Number(float v) {
    Separate();
    if (!std::isfinite(v) || v == kNotComputed) {
        out_ += "null";
        return;
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, ec == std::errc() ? end : buf);
}

void Json::Int(long long v) {
    Separate();
    out_ += std::to_string(v);
}

void Json::Bool(bool v) {
    Separate();
    out_ += v ? "true" : "false";
}

void Json::Null() {
    Separate();
    out_ += "null";
}

void SummaryJson(Json& j, const CRes& r) {
    const ResultRow& row = r.row(0);
    const int kind = row.groundKind >= 0 && row.groundKind <= 2 ? row.groundKind : 0;
    const int s = r.step();
    j.Key("antenna_name");
    j.String(r.antennaName);
    j.Key("frequency_mhz");
    j.Number(row.frequency);
    j.Key("ground");
    j.String(kGroundNames[kind]);
    j.Key("height_m");
    j.Number(row.height);
    j.Key("r_ohm");
    j.Number(row.R);
    j.Key("jx_ohm");
    j.Number(row.X);
    j.Key("swr");
    j.Number(row.swr);
    j.Key("reference_r_ohm");
    j.Number(row.refR);
    j.Key("reference_x_ohm");
    j.Number(row.refX);
    j.Key("ga_dbi");
    j.Number(row.gain);
    j.Key("ga_dbd");
    if (row.gain == kNotComputed)
        j.Null();
    else
        j.Number(static_cast<float>(row.gain - 2.15));
    j.Key("fb_db");
    j.Number(row.frontBack);
    j.Key("elevation_deg");
    j.Number(row.elevation);
    j.Key("back_sector_deg");
    j.Begin('[');
    j.Int(static_cast<uint32_t>(row.backSector) & 0xFFFF);
    j.Int((static_cast<uint32_t>(row.backSector) >> 16) & 0xFFFF);
    j.End(']');
    j.Key("horizontal_elevation_deg");
    j.Number(r.horizElevation);
    j.Key("horizontal_gv_max_dbi");
    j.Number(row.hMaxGv);
    j.Key("horizontal_gh_max_dbi");
    j.Number(row.hMaxGh);
    j.Key("horizontal_gt_max_dbi");
    j.Number(r.hMaxGt);
    j.Key("horizontal_max_azimuth_deg");
    j.Int(r.horizontalMaxAzimuth());
    j.Key("step_deg");
    j.Int(s);
    // Vertical entry i: i * step degrees from the back horizon over the zenith
    // to the front horizon (azimuth 0); horizontal entry i: azimuth i * step.
    const char* names[3] = {"gv_dbi", "gh_dbi", "gt_dbi"};
    j.Key("vertical");
    j.Begin('{');
    for (int k = 0; k < 3; ++k) {
        j.Key(names[k]);
        j.Begin('[');
        for (int i = 0; i <= 180 / s; ++i) j.Number(r.vert[k][i]);
        j.End(']');
    }
    j.End('}');
    j.Key("horizontal");
    j.Begin('{');
    for (int k = 0; k < 3; ++k) {
        j.Key(names[k]);
        j.Begin('[');
        for (int i = 0; i < 360 / s; ++i) j.Number(r.horiz[k][i]);
        j.End(']');
    }
    j.End('}');
}

void LogJson(Json& j, const std::vector<std::string>& lines) {
    j.Key("log");
    j.Begin('[');
    for (const std::string& line : lines) j.String(line);
    j.End(']');
}

}  // namespace kavro::cli

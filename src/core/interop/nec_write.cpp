// Writing a segmented description as a NEC-2 card deck: comment cards, one GW
// per wire (or per section of a combined wire) with the segments laid on it,
// the ground, the wire material and the loads, the sources, the frequency and
// the two pattern requests.

#include "interop/nec_deck.h"
#include "interop/nec_loads.h"
#include "interop/nec_places.h"

#include "engine/engine.h"
#include "engine/loads.h"
#include "model/combined.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "model/vec3_ops.h"

#include <charconv>
#include <cmath>

namespace kavro {

namespace {

// Elevation of the horizontal pattern over a ground when the caller has none.
constexpr double kGroundElevation = 20;

// The shortest text that reads back as the same double.
std::string Number(double x) {
    if (x == 0) return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// A card line built field by field (appending, which also keeps GCC 12's false
// -Wrestrict warnings about string concatenation quiet).
class Card {
public:
    explicit Card(const char* name) : text_(name) {}
    Card& operator<<(int v) {
        text_ += ' ';
        text_ += std::to_string(v);
        return *this;
    }
    Card& operator<<(double v) {
        text_ += ' ';
        text_ += Number(v);
        return *this;
    }
    // Comment cards: the text after one blank.
    Card& Text(const std::string& text) {
        text_ += ' ';
        text_ += text;
        return *this;
    }
    // Text glued to the previous field.
    Card& Append(const std::string& text) {
        text_ += text;
        return *this;
    }
    const std::string& str() const { return text_; }

private:
    std::string text_;
};

class DeckWriter {
public:
    DeckWriter(const AntennaDescription& d, const GroundSettings& g, const EngineState& s) : d_(d), g_(g), s_(s) {}
    NecWriteResult Write(const std::string& comment, const NecWriteOptions& options);

private:
    // Lines go into two parts: the comment cards first, the rest after them.
    struct Part {
        std::vector<std::string> lines;
    };
    void Line(Part& part, const Card& card) { part.lines.push_back(card.str()); }
    // A warning about the line just written to `part` (0: about no line).
    void Warn(const Part* part, const std::string& text) {
        warnings_.push_back({part ? static_cast<int>(part->lines.size()) : 0, text});
        warningPart_.push_back(part);
    }
    void Runs();
    bool SegmentOf(int pulse, const std::string& what, int& tag, int& segment);
    void Ground();
    void Material();
    void Loads();
    void Sources();

    const AntennaDescription& d_;
    const GroundSettings& g_;
    const EngineState& s_;
    Part head_, body_;
    std::vector<NecMessage> warnings_;
    std::vector<const Part*> warningPart_;
    std::vector<NecRun> runs_;
    std::vector<int> runTag_;       // tag of each run: its description wire's number
    std::vector<int> runTagBase_;   // segments of earlier runs with the same tag
};

// One run per wire, or per section of a combined wire.
void DeckWriter::Runs() {
    std::vector<std::pair<int, int>> ranges;
    std::vector<double> radius;
    int w = 1;
    for (int i = 0; i < d_.wireCount && i < kMaxWires; ++i) {
        const Wire& wire = d_.wires[i];
        if (wire.R == 0) {
            Warn(nullptr, FormatMessage("провод %d изолирован (R = 0): в колоду не записан", i + 1));
            continue;
        }
        const int first = w;
        while (w <= s_.NW && s_.wires[w].sourceWire == i) ++w;
        const int last = w - 1;
        if (last < first) continue;
        std::vector<WirePiece> pieces;
        if (const CombinedWire* entry = wire.R < 0 ? FindCombined(d_, wire.R) : nullptr)
            pieces = SplitCombined(End1(wire), End2(wire), wire.Seg, *entry, s_.lambda, d_.DM2);
        if (pieces.size() <= 1) {
            ranges.push_back({first, last});
            radius.push_back(s_.wires[first].radius);
            runTag_.push_back(i + 1);
            continue;
        }
        // Each section ends where the last working wire laid on it ends.
        int from = first;
        for (size_t p = 0; p < pieces.size() && from <= last; ++p) {
            std::array<double, 3> end = pieces[p].end2;
            end[2] += s_.height;
            int to = from;
            while (to < last && s_.wires[to].end2 != end) ++to;
            if (p + 1 == pieces.size()) to = last;
            ranges.push_back({from, to});
            radius.push_back(s_.wires[from].radius);
            runTag_.push_back(i + 1);
            from = to + 1;
        }
    }
    runs_ = NecRunsOf(s_, ranges);
    runTagBase_.assign(runs_.size(), 0);
    for (size_t r = 1; r < runs_.size(); ++r)
        if (runTag_[r] == runTag_[r - 1]) runTagBase_[r] = runTagBase_[r - 1] + runs_[r - 1].segments;
    for (size_t r = 0; r < runs_.size(); ++r) {
        const auto& a = s_.wires[runs_[r].firstWork].end1;
        const auto& b = s_.wires[runs_[r].lastWork].end2;
        Line(body_, Card("GW") << runTag_[r] << runs_[r].segments << a[0] << a[1] << a[2] << b[0] << b[1] << b[2]
                               << radius[r]);
    }
}

// The tag and the segment (counted over the tag) that a deck reader puts back
// on `pulse`; where none does, the nearest segment, with a warning.
bool DeckWriter::SegmentOf(int pulse, const std::string& what, int& tag, int& segment) {
    const NecPlace place = PlaceOfPulse(runs_, s_, pulse);
    if (place.run < 0) return false;
    const NecRun& run = runs_[place.run];
    int k = SegmentForBreak(run, place.brk);
    if (k == 0) {
        k = std::clamp(place.brk + 1, 1, run.segments);
        // The warning belongs to the card about to be written.
        warnings_.push_back({static_cast<int>(body_.lines.size()) + 1,
                             FormatMessage("%s: точка %d не выражается номером сегмента, записан ближайший сегмент %d "
                                           "провода %d",
                                           what.c_str(), pulse, runTagBase_[place.run] + k, runTag_[place.run])});
        warningPart_.push_back(&body_);
    }
    tag = runTag_[place.run];
    segment = runTagBase_[place.run] + k;
    return true;
}

void DeckWriter::Ground() {
    Line(body_, Card("GE") << (g_.groundKind == 0 ? 0 : 1));
    if (g_.groundKind == 0) {
        Line(body_, Card("GN") << -1);
    } else if (g_.groundKind == 1) {
        Line(body_, Card("GN") << 1);
    } else {
        const int media = std::clamp(g_.mediaCount, 1, kMaxMedia);
        const bool radials = g_.zoneType != 0 && g_.radialCount > 0;
        Card line("GN");
        line << 0 << (radials ? g_.radialCount : 0) << 0 << 0 << g_.permittivity[0] << g_.conductivity[0];
        if (radials) {
            // The screen lies in the first zone.
            const double reach = media > 1 && !IsEmpty(g_.boundary[0]) && g_.boundary[0] < 1e6 ? g_.boundary[0] : 1e6;
            line << reach << g_.radialRadius;
        }
        Line(body_, line);
        // A screen's second zone of the same ground is part of the screen.
        bool sameBeyond = radials && media == 2 && g_.permittivity[1] == g_.permittivity[0] &&
                          g_.conductivity[1] == g_.conductivity[0];
        if (media > 1 && !sameBeyond)
            Warn(&body_, FormatMessage("реальная земля: записана только первая из %d сред", media));
        if (!IsEmpty(g_.surfaceHeight[0]) && g_.surfaceHeight[0] != 0)
            Warn(&body_, "реальная земля: высота поверхности среды не записывается");
    }
}

// The wire material as the conductivity of the wires (LD 5 over every segment).
void DeckWriter::Material() {
    if (g_.material < 1 || g_.material > 6 || s_.NW < 1) return;
    const WorkWire& w = s_.wires[1];
    const double D = Length(w.end1, w.end2);
    bool equivalent = false;
    const double sigma = DeckConductivity(g_.material, D, w.radius, s_.frequency, equivalent);
    if (!(sigma > 0)) return;
    Line(body_, Card("LD") << 5 << 0 << 0 << 0 << sigma);
    const char* name = kMaterialNames[g_.material];
    if (equivalent)
        Warn(&body_, FormatMessage("материал \"%s\": записана проводимость %s См/м немагнитного провода с теми же "
                                   "потерями",
                                   name, FormatNumber(sigma).c_str()));
    else if (g_.material % 2 == 0)
        Warn(&body_, FormatMessage("материал \"%s\": труба записана как сплошной провод", name));
}

void DeckWriter::Loads() {
    if (d_.loadCount > 0 && !d_.loadsEnabled) {
        Warn(nullptr, "нагрузки выключены: в колоду не записаны");
        return;
    }
    const double f = s_.frequency;
    for (int i = 0; i < d_.loadCount && i < kMaxLoads; ++i) {
        const Load& load = d_.loads[i];
        const std::string what = FormatMessage("нагрузка %d (%s)", i + 1, load.position.c_str());
        int tag = 0, segment = 0;
        if (load.pulse == 0 || !SegmentOf(load.pulse, what, tag, segment)) {
            Warn(nullptr, what + ": не стоит ни на одной точке, не записана");
            continue;
        }
        auto card = [&](int type) { return Card("LD") << type << tag << segment << segment; };
        auto value = [](double v) { return IsEmpty(v) ? 0.0 : v; };
        RlcNetwork n;
        if (NetworkOfLoad(load, n)) {
            Line(body_, card(n.parallel ? 1 : 0) << n.R << n.L << n.C);
            continue;
        }
        switch (load.type) {
            case kLoadLC: {
                const double L = value(load.A[0]), C = value(load.B[0]), Q = value(load.A[1]);
                const LoadImpedance z = LcLoadImpedance(L, C, Q, f);
                if (!z.ok) {
                    Warn(nullptr, what + ": L = C = 0, не записана");
                } else if (L == 0 || C == 0) {
                    // The coil's or capacitor's loss is a resistance in series at this frequency.
                    Line(body_, card(0) << z.R << L / 1e6 << C / 1e12);
                    Warn(&body_, FormatMessage("%s: потери по добротности записаны сопротивлением %s Ом на частоте "
                                               "%s МГц",
                                               what.c_str(), FormatTrimmed(z.R).c_str(), FormatTrimmed(f).c_str()));
                } else {
                    Line(body_, card(4) << z.R << z.X);
                    Warn(&body_, FormatMessage("%s: контур с добротностью записан сопротивлением %s на частоте %s "
                                               "МГц",
                                               what.c_str(), FormatComplex2(z.R, z.X).c_str(),
                                               FormatTrimmed(f).c_str()));
                }
                break;
            }
            case kLoadRX:
                Line(body_, card(4) << value(load.A[0]) << value(load.B[0]));
                break;
            case kLoadS: {
                Card note("CM");
                note.Text(what + ": S, A =");
                for (int k = 0; k < load.pairCount && k < kMaxPairs; ++k) note << value(load.A[k]);
                note.Append("; B =");
                for (int k = 0; k < load.pairCount && k < kMaxPairs; ++k) note << value(load.B[k]);
                Line(head_, note);
                Warn(&head_, what + ": у S-нагрузки нет RLC-формы, она записана только строкой CM");
                break;
            }
            default:
                Warn(nullptr, FormatMessage("%s: тип %d не записан", what.c_str(), load.type));
                break;
        }
    }
}

void DeckWriter::Sources() {
    for (int i = 0; i < d_.sourceCount && i < kMaxSources; ++i) {
        const Source& src = d_.sources[i];
        const std::string what = FormatMessage("источник %d (%s)", i + 1, src.position.c_str());
        int tag = 0, segment = 0;
        if (!SegmentOf(src.pulse, what, tag, segment)) {
            Warn(nullptr, what + ": не стоит ни на одной точке, не записан");
            continue;
        }
        const double rad = src.phase * (4 * std::atan(1.0) / 180);
        Line(body_, Card("EX") << 0 << tag << segment << 0 << src.voltage * std::cos(rad)
                               << src.voltage * std::sin(rad));
    }
}

NecWriteResult DeckWriter::Write(const std::string& comment, const NecWriteOptions& options) {
    NecWriteResult result;
    if (!s_.segmented) return result;

    Line(head_, Card("CM").Text(d_.name));
    size_t pos = 0;
    while (pos < comment.size()) {
        size_t eol = comment.find('\n', pos);
        if (eol == std::string::npos) eol = comment.size();
        std::string line = comment.substr(pos, eol - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Line(head_, Card("CM").Text(line));
        pos = eol + 1;
    }

    Runs();
    Ground();
    Material();
    Loads();
    Sources();
    Line(body_, Card("FR") << 0 << 1 << 0 << 0 << s_.frequency << 0.0);
    // The vertical pattern from the back horizon over the zenith to the front
    // horizon, and the horizontal pattern at the elevation of the maximum.
    double elevation = options.horizontalElevation;
    if (IsEmpty(elevation)) {
        elevation = g_.groundKind == 0 ? 0 : kGroundElevation;
        if (g_.groundKind != 0)
            Warn(nullptr, FormatMessage("горизонтальная диаграмма запрошена на угле места %s гр: рассчитанного "
                                        "угла нет",
                                        FormatTrimmed(elevation).c_str()));
    }
    Line(body_, Card("RP") << 0 << 181 << 1 << 0 << -90.0 << 0.0 << 1.0 << 0.0);
    Line(body_, Card("RP") << 0 << 1 << 360 << 0 << 90 - elevation << 0.0 << 0.0 << 1.0);
    Line(body_, Card("EN"));

    // The comment cards end before the geometry.
    Line(head_, Card("CE"));
    for (const Part* part : {&head_, &body_})
        for (const std::string& l : part->lines) {
            result.deck += l;
            result.deck += "\r\n";
        }
    for (size_t i = 0; i < warnings_.size(); ++i) {
        NecMessage m = warnings_[i];
        if (warningPart_[i] == &body_ && m.line > 0) m.line += static_cast<int>(head_.lines.size());
        // Worded like the reader's: the line first.
        if (m.line > 0) m.text = FormatMessage("Строка %d: %s", m.line, m.text.c_str());
        result.warnings.push_back(m);
    }
    result.ok = true;
    return result;
}

}  // namespace

NecWriteResult WriteNecDeck(const AntennaDescription& copy, const GroundSettings& g, const std::string& comment,
                            const EngineState& segmentation, const NecWriteOptions& options) {
    DeckWriter writer(copy, g, segmentation);
    return writer.Write(comment, options);
}

}  // namespace kavro

// Reading a NEC-2 card deck: the cards are parsed and checked line by line into
// a scratch geometry, then turned into a description, a ground and a comment;
// sources and loads are placed on the pulses of a scratch segmentation. Only a
// deck that passes every check replaces the caller's records.

#include "interop/nec_deck.h"
#include "interop/nec_loads.h"
#include "interop/nec_places.h"

#include "engine/engine.h"
#include "engine/loads.h"
#include "model/vec3_ops.h"
#include "model/context.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "model/platform.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace kavro {

namespace {

// Segments a deck may hold in all: the engine's pulse ceiling.
constexpr int kMaxDeckSegments = kMaxPulseLimit;
// Ends closer than this share of the shorter segment are one junction.
constexpr double kJoinShare = 1e-3;
// Frequency of a deck without an FR card (a wavelength of 1 m).
constexpr double kDefaultMHz = 299.8;

// Segments first..last-1 of a tapered wire as one piece: their length and
// their length-weighted mean radius.
struct MeanSection {
    // The total length of the covered segments, and their radius weighted by each segment's
    // length.
    double length = 0, radius = 0;
};
// Sums len and len*rad over segments first..last-1 and divides one by the other; for example,
// lengths 1 and 3 with radii 2 and 4 give length 4 and radius (2 + 12) / 4 = 3.5.
MeanSection MeanOf(const std::vector<double>& len, const std::vector<double>& rad, int first, int last) {
    double length = 0, area = 0;
    for (int k = first; k < last; ++k) {
        length += len[k];
        area += len[k] * rad[k];
    }
    return {length, area / length};
}

// ---------------------------------------------------------------- cards

struct Card {
    // Line number of the card in the deck, counting blank lines; every refusal and warning about
    // the card cites it.
    int line = 0;
    std::string name;          // two letters, upper case
    std::vector<double> f;     // the numeric fields, padded with zeros
    std::string text;          // CM and CE: the text after the name
    // Truncates the field toward zero; callers first pass the field through Integral, so the value
    // is already whole and fits an int.
    int I(int i) const { return static_cast<int>(f[i]); }
};

// Overflow gets its own state so that its message differs from the one for text that is not a
// number.
enum class FieldState { Ok, NotNumber, NotFinite };

// Parses one numeric field. It takes at most one sign itself and hands the rest to
// std::from_chars, which must consume the whole token. "1e-400" underflows and reads as 0, "1e400"
// is NotFinite, "--1" and "1.5x" are NotNumber.
FieldState ParseField(std::string_view token, double& value) {
    size_t i = 0;
    bool negative = false;
    // The sign is taken here because std::from_chars rejects a leading '+'.
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    const char* first = token.data() + i;
    const char* last = token.data() + token.size();
    // One sign only: from_chars would take a second minus ("--1" read as 1).
    if (first == last || *first == '+' || *first == '-') return FieldState::NotNumber;
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // Trailing characters make the whole field invalid, so "2m" is refused rather than read as 2.
    if (ptr != last) return FieldState::NotNumber;
    // An out-of-range result counts as underflow only when the token has a negative exponent; any
    // other out-of-range value is treated as too large.
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large is infinite.
        if (token.find("e-") == std::string_view::npos && token.find("E-") == std::string_view::npos)
            return FieldState::NotFinite;
        v = 0;
    } else if (ec != std::errc()) {
        return FieldState::NotNumber;
    }
    // std::from_chars also accepts spelled-out "inf" and "nan"; this check sends them to
    // NotFinite.
    if (!std::isfinite(v)) return FieldState::NotFinite;
    value = negative ? -v : v;
    return FieldState::Ok;
}

// A run of separators splits like a single one, so "1,,2" gives two fields, not an empty field
// between them.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// The cards this reader knows: read, skipped with a warning, or (RP, XQ) given
// by every calculation anyway.
bool IsKnownCard(std::string_view name) {
    // Any card name outside this list makes ParseLine refuse the whole deck.
    static constexpr const char* kCards[] = {"CM", "CE", "GW", "GC", "GS", "GM", "GX", "GE", "GN", "EX", "LD", "FR",
                                             "RP", "XQ", "NE", "NH", "PT", "PQ", "KH", "NX", "TL", "NT", "EN"};
    for (const char* c : kCards)
        if (name == c) return true;
    return false;
}

// ---------------------------------------------------------------- geometry

struct Taper {
    // Defaults describe equal segments (ratio 1) with radii not yet given; Tapered fills in every
    // value from the GC card.
    double rdel = 1, rad1 = 0, rad2 = 0;
    int line = 0;  // the GC card
};

// One straight deck wire in deck coordinates. GS, GM and GX change it in place or append copies,
// and its index later doubles as its description wire index.
struct DeckWire {
    int tag = 0;
    int ns = 0;
    Vec3 a{}, b{};
    double radius = 0;
    int taper = -1;  // index into the tapers (GC), -1 for a uniform wire
    int line = 0;    // the card that made it

    double Length() const { return kavro::Length(a, b); }
};

// A rotation about X, then Y, then Z (degrees), then a translation.
struct Motion {
    // The rotation matrix, row-major; operator() applies it and then adds t.
    double m[3][3];
    Vec3 t;

    // Builds Rz * Ry * Rx, so a point turns about X first, then Y, then Z, and is translated last.
    Motion(double rx, double ry, double rz, const Vec3& shift) : t(shift) {
        double cx, sx, cy, sy, cz, sz;
        SinCos(rx, sx, cx);
        SinCos(ry, sy, cy);
        SinCos(rz, sz, cz);
        // Rz * Ry * Rx
        const double r[3][3] = {{cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
                                {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
                                {-sy, cy * sx, cy * cx}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = r[i][j];
    }
    Vec3 operator()(const Vec3& p) const {
        Vec3 q;
        for (int i = 0; i < 3; ++i) q[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + t[i];
        return q;
    }
    // Quarter turns come out exact, so rotated copies still meet exactly.
    static void SinCos(double deg, double& s, double& c) {
        const double turns = deg / 90;
        if (turns == std::floor(turns) && std::abs(turns) < 1e9) {
            static constexpr double kSin[4] = {0, 1, 0, -1}, kCos[4] = {1, 0, -1, 0};
            const int q = static_cast<int>(std::fmod(std::fmod(turns, 4) + 4, 4));
            s = kSin[q];
            c = kCos[q];
            return;
        }
        const double rad = deg * (4 * std::atan(1.0) / 180);
        s = std::sin(rad);
        c = std::cos(rad);
    }
};

// Segment lengths and radii of a tapered wire (GC): each segment RDEL times
// the one before, radii in geometric steps from RAD1 to RAD2.
void TaperSegments(const Taper& t, int ns, double D, std::vector<double>& len, std::vector<double>& rad) {
    len.assign(ns, 0);
    rad.assign(ns, 0);
    double first = t.rdel == 1 ? D / ns : D * (1 - t.rdel) / (1 - std::pow(t.rdel, ns));
    for (int i = 0; i < ns; ++i) {
        len[i] = first * std::pow(t.rdel, i);
        rad[i] = ns == 1 ? t.rad1 : t.rad1 * std::pow(t.rad2 / t.rad1, static_cast<double>(i) / (ns - 1));
    }
}

// ---------------------------------------------------------------- reader

class DeckReader {
public:
    // Parses and checks every card up to EN or NX into the members below. Build may run only after
    // this returns true.
    bool Read(std::string_view deck);
    // Turns what Read gathered into the caller's description, ground and comment. It writes the
    // three outputs only after every check has passed.
    bool Build(AntennaDescription& d, GroundSettings& g, std::string& comment);

    // Carries the refusal and the warnings back to ReadNecDeck.
    NecReadResult result;

private:
    // Records the refusal, overwriting any earlier one, and returns false so that callers can
    // write "return Refuse(...)".
    bool Refuse(int line, const std::string& text) {
        result.refusal = {line, FormatMessage("Строка %d: %s", line, text.c_str())};
        return false;
    }
    void Warn(int line, const std::string& text) {
        result.warnings.push_back({line, line > 0 ? FormatMessage("Строка %d: %s", line, text.c_str()) : text});
    }
    bool ParseLine(int line, std::string_view text, Card& card);
    bool Integral(const Card& c, std::initializer_list<int> fields);
    bool Geometry(const Card& c);
    bool WireCard(const Card& c);
    bool Tapered(const Card& c);
    bool Move(const Card& c);
    bool Reflect(const Card& c);
    bool AddWires(const Card& c, size_t count);
    bool Finite(const Card& c);
    int SegmentTotal() const;

    // Sources and loads after the geometry.
    struct Target {
        size_t wire = 0;
        int segment = 0;  // 1-based on the wire
    };
    bool Segments(const Card& c, int tag, int from, int to, std::vector<Target>& out);
    double SegmentLength(const Target& t) const;
    void JoinEnds(bool groundContact);
    // Counts the segments without a pulse, those that share a pulse with an
    // earlier one, and the places that only a pulse number can name.
    void Place(const std::vector<Target>& targets, std::vector<std::string>& positions, int& unplaced,
               int& shared, int& plain);

    // Deck wires in card order. Absolute segment numbers, tag searches and GM's "from this tag on"
    // all depend on this order.
    std::vector<DeckWire> wires_;
    // Indexed by DeckWire::taper. GM and GX copies keep the index, so copies of one tapered wire
    // share a taper.
    std::vector<Taper> tapers_;
    std::vector<std::string> comments_;
    // Only the first GN and FR are kept; a second one is warned and dropped, while a second GE is
    // refused.
    std::optional<Card> ge_, gn_, fr_;
    // Sources and loads wait here until Build, because they refer to segments that only the
    // finished geometry defines.
    std::vector<Card> ex_, ld_;
    // Set by a GW of radius 0. While it is set, Read refuses every card except GC.
    bool awaitGc_ = false;
    // The last non-blank line, cited by refusals that have no card of their own.
    int lastLine_ = 0;

    // Scratch segmentation for placing sources and loads.
    std::unique_ptr<AntennaDescription> scratch_;
    Engine engine_;
    // Indexed by deck wire, which is the same as the description wire; Build fills it from the
    // scratch segmentation.
    std::vector<NecRun> runs_;
};

// The first two characters, upper-cased, name the card. CM and CE keep the rest as text; every
// other card splits the rest into numeric fields and refuses on the first field that is bad.
bool DeckReader::ParseLine(int line, std::string_view text, Card& card) {
    card.line = line;
    for (size_t i = 0; i < 2 && i < text.size(); ++i)
        card.name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
    std::string_view rest = text.size() > 2 ? text.substr(2) : std::string_view();
    if (!IsKnownCard(card.name)) {
        // Named by its first word, which may be longer than a card name.
        const size_t word = std::min(text.find_first_of(" \t,"), text.size());
        return Refuse(line, FormatMessage("неизвестная карта %s", CutUtf8Chars(std::string(text.substr(0, word)), 16).c_str()));
    }
    if (card.name == "CM" || card.name == "CE") {
        // Only one blank after the card name is dropped, so any further indentation of a comment
        // line is kept.
        if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
        card.text = std::string(rest);
        return true;
    }
    size_t i = 0;
    int field = 0;
    while (i < rest.size()) {
        while (i < rest.size() && IsSeparator(rest[i])) ++i;
        if (i >= rest.size()) break;
        size_t j = i;
        while (j < rest.size() && !IsSeparator(rest[j])) ++j;
        std::string_view token = rest.substr(i, j - i);
        const std::string shown = CutUtf8Chars(std::string(token), 32);
        ++field;
        double v = 0;
        switch (ParseField(token, v)) {
            case FieldState::NotNumber:
                return Refuse(line, FormatMessage("поле %d карты %s не число: %s", field, card.name.c_str(),
                                                  shown.c_str()));
            case FieldState::NotFinite:
                return Refuse(line, FormatMessage("поле %d карты %s не конечное число: %s", field,
                                                  card.name.c_str(), shown.c_str()));
            case FieldState::Ok:
                break;
        }
        card.f.push_back(v);
        i = j;
    }
    // Missing trailing fields read as zero, so a card may omit them. Fields beyond the twelfth are
    // kept but never read.
    if (card.f.size() < 12) card.f.resize(12, 0.0);
    return true;
}

// Integer fields hold whole numbers within the int range.
bool DeckReader::Integral(const Card& c, std::initializer_list<int> fields) {
    for (int i : fields) {
        const double v = c.f[i];
        if (v != std::floor(v) || std::abs(v) > 2147483647.0)
            return Refuse(c.line, FormatMessage("поле %d карты %s должно быть целым числом", i + 1, c.name.c_str()));
    }
    return true;
}

// Splits the deck on '\n' and counts every line, blank ones included, so that messages match the
// deck's line numbers. Carriage returns and Ctrl-Z (0x1A) characters are removed wherever they
// appear. Reading stops at EN or NX, and later lines are never parsed.
bool DeckReader::Read(std::string_view deck) {
    bool ended = false;
    int line = 0;
    size_t pos = 0;
    while (!ended && pos < deck.size()) {
        size_t eol = deck.find('\n', pos);
        if (eol == std::string_view::npos) eol = deck.size();
        std::string raw(deck.substr(pos, eol - pos));
        pos = eol + 1;
        ++line;
        std::erase_if(raw, [](char c) { return c == '\r' || c == '\x1A'; });
        size_t start = 0;
        while (start < raw.size() && (raw[start] == ' ' || raw[start] == '\t')) ++start;
        if (start == raw.size()) continue;
        lastLine_ = line;
        Card c;
        if (!ParseLine(line, std::string_view(raw).substr(start), c)) return false;
        // Even a comment card between a radius-0 GW and its GC is refused. The message cites the
        // GW line.
        if (awaitGc_ && c.name != "GC")
            return Refuse(wires_.back().line, "за проводом GW с радиусом 0 должна идти карта GC");
        const std::string& n = c.name;
        if (n == "CM" || n == "CE") {
            comments_.push_back(c.text);
        } else if (n == "GW" || n == "GC" || n == "GS" || n == "GM" || n == "GX") {
            if (ge_) return Refuse(line, FormatMessage("карта геометрии %s после карты GE", n.c_str()));
            // Finite runs after every geometry card, because GS, GM and GX can push existing
            // coordinates out of range as well as new ones.
            if (!Geometry(c) || !Finite(c)) return false;
        } else if (n == "GE") {
            if (ge_) return Refuse(line, "вторая карта GE");
            if (!Integral(c, {0})) return false;
            ge_ = c;
        } else if (n == "GN") {
            if (!Integral(c, {0, 1})) return false;
            if (gn_)
                Warn(line, "карта GN пропущена: земля уже задана");
            else
                gn_ = c;
        } else if (n == "EX") {
            if (!Integral(c, {0, 1, 2})) return false;
            // Only EX type 0 is kept; every other type is dropped with a warning and does not stop
            // the read.
            if (c.I(0) != 0)
                Warn(line, FormatMessage("карта EX типа %d пропущена: читается только источник напряжения (тип 0)",
                                         c.I(0)));
            else
                ex_.push_back(c);
        } else if (n == "LD") {
            if (!Integral(c, {0, 1, 2, 3})) return false;
            // Load types 0 to 5 pass, and any other type refuses the deck. Whether a type is
            // supported is decided in Build.
            if (c.I(0) < 0 || c.I(0) > 5) return Refuse(line, FormatMessage("неизвестный тип нагрузки %d", c.I(0)));
            ld_.push_back(c);
        } else if (n == "FR") {
            if (!Integral(c, {0, 1})) return false;
            // The frequency must be positive even on a duplicate FR card that is then dropped.
            if (!(c.f[4] > 0)) return Refuse(line, "частота FR должна быть больше 0");
            if (fr_)
                Warn(line, "карта FR пропущена: частота уже задана");
            else
                fr_ = c;
        } else if (n == "RP" || n == "XQ") {
            // Patterns and the solution are what every calculation here gives.
        } else if (n == "NE" || n == "NH") {
            Warn(line, FormatMessage("карта %s пропущена: ближнее поле выводится таблицей ближнего поля", n.c_str()));
        } else if (n == "PT" || n == "PQ" || n == "KH") {
            Warn(line, FormatMessage("карта %s пропущена: здесь она ничего не меняет", n.c_str()));
        } else if (n == "TL" || n == "NT") {
            Warn(line, FormatMessage("карта %s пропущена: линии и четырехполюсники не поддерживаются", n.c_str()));
        } else if (n == "NX") {
            Warn(line, "карта NX: следующая структура колоды не читается");
            ended = true;
        } else {
            // IsKnownCard has let through only known names, and EN is the one not handled above.
            ended = true;  // EN
        }
    }
    // Catches a deck that ends right after a GW of radius 0.
    if (awaitGc_) return Refuse(wires_.back().line, "за проводом GW с радиусом 0 должна идти карта GC");
    if (wires_.empty()) return Refuse(ge_ ? ge_->line : std::max(lastLine_, 1), "в колоде нет проводов (карт GW)");
    return true;
}

// Coordinates so large that a length no longer fits in a number.
bool DeckReader::Finite(const Card& c) {
    for (const DeckWire& w : wires_)
        if (!std::isfinite(w.Length()) || !std::isfinite(w.radius))
            return Refuse(c.line, "координаты или радиус провода вне диапазона чисел");
    return true;
}

// The sum is taken in long long and capped at 2^30 before the cast, so callers can add one more
// count in long long without overflow.
int DeckReader::SegmentTotal() const {
    long long total = 0;
    for (const DeckWire& w : wires_) total += w.ns;
    return static_cast<int>(std::min<long long>(total, 1LL << 30));
}

// Checks the table limits before `count` more wires are made.
bool DeckReader::AddWires(const Card& c, size_t count) {
    if (wires_.size() + count > static_cast<size_t>(kMaxWires))
        return Refuse(c.line, FormatMessage("больше %d проводов", kMaxWires));
    return true;
}

// GS multiplies every coordinate and radius so far, taper radii included, but not RDEL, which is a
// ratio. GX is the only card left for Reflect.
bool DeckReader::Geometry(const Card& c) {
    const std::string& n = c.name;
    if (n == "GW") return WireCard(c);
    if (n == "GC") return Tapered(c);
    if (n == "GS") {
        const double scale = c.f[2];
        if (!(scale > 0)) return Refuse(c.line, "множитель GS должен быть больше 0");
        for (DeckWire& w : wires_) {
            for (int i = 0; i < 3; ++i) {
                w.a[i] *= scale;
                w.b[i] *= scale;
            }
            w.radius *= scale;
        }
        for (Taper& t : tapers_) {
            t.rad1 *= scale;
            t.rad2 *= scale;
        }
        return true;
    }
    if (n == "GM") return Move(c);
    return Reflect(c);
}

// GW fields are tag, segment count, both end points and radius. Integral has already limited tag
// and count to the int range.
bool DeckReader::WireCard(const Card& c) {
    if (!Integral(c, {0, 1})) return false;
    if (!AddWires(c, 1)) return false;
    DeckWire w;
    w.tag = c.I(0);
    w.ns = c.I(1);
    w.a = {c.f[2], c.f[3], c.f[4]};
    w.b = {c.f[5], c.f[6], c.f[7]};
    w.radius = c.f[8];
    w.line = c.line;
    if (w.ns <= 0) return Refuse(c.line, "число сегментов провода должно быть больше 0");
    // Exact equality: ends that differ only by rounding still make a wire.
    if (w.a == w.b) return Refuse(c.line, "провод нулевой длины");
    if (w.radius < 0) return Refuse(c.line, "радиус провода меньше 0");
    if (SegmentTotal() + static_cast<long long>(w.ns) > kMaxDeckSegments)
        return Refuse(c.line, FormatMessage("больше %d сегментов", kMaxDeckSegments));
    // A zero radius marks the wire as tapered, and the next card must be its GC.
    awaitGc_ = w.radius == 0;
    wires_.push_back(w);
    return true;
}

// Applies GC to the wire just read. RDEL, RAD1 and RAD2 are fields 3 to 5. The wire's radius
// becomes RAD1, so it no longer has radius 0.
bool DeckReader::Tapered(const Card& c) {
    if (!awaitGc_) return Refuse(c.line, "карта GC не следует за проводом GW с радиусом 0");
    awaitGc_ = false;
    Taper t;
    t.rdel = c.f[2];
    t.rad1 = c.f[3];
    t.rad2 = c.f[4];
    t.line = c.line;
    if (!(t.rdel > 0) || !(t.rad1 > 0) || !(t.rad2 > 0))
        return Refuse(c.line, "в карте GC RDEL, RAD1 и RAD2 должны быть больше 0");
    DeckWire& w = wires_.back();
    // The first segment: a long wire with a steep ratio must not lose it to underflow.
    std::vector<double> len, rad;
    TaperSegments(t, w.ns, w.Length(), len, rad);
    // A large RDEL can make pow overflow, so that the first length turns to 0 or not a number;
    // every length must be finite and positive.
    for (double l : len)
        if (!(l > 0) || !std::isfinite(l)) return Refuse(c.line, "в карте GC слишком большое отношение RDEL");
    w.taper = static_cast<int>(tapers_.size());
    w.radius = t.rad1;
    tapers_.push_back(t);
    return true;
}

// GM fields: tag step, copy count, rotations about X, Y and Z, translation, and the first tag to
// move. That tag selects the wires from the first wire carrying it to the end; tag 0 selects all
// wires. With no copies, the selected wires move in place. With k copies, the copies are appended.
bool DeckReader::Move(const Card& c) {
    if (!Integral(c, {0, 1, 8})) return false;
    const int increment = c.I(0), copies = c.I(1), from = c.I(8);
    if (copies < 0) return Refuse(c.line, "число копий GM меньше 0");
    size_t first = 0;
    if (from != 0) {
        while (first < wires_.size() && wires_[first].tag != from) ++first;
        if (first == wires_.size()) return Refuse(c.line, FormatMessage("нет провода с тегом %d", from));
    }
    const size_t selected = wires_.size() - first;
    const Motion motion(c.f[2], c.f[3], c.f[4], {c.f[5], c.f[6], c.f[7]});
    // Untagged wires (tag 0) stay untagged; other tags are clamped to the int range.
    auto retag = [](int tag, long long by) {
        return tag == 0 ? 0 : static_cast<int>(std::clamp<long long>(tag + by, INT32_MIN, INT32_MAX));
    };
    if (copies == 0) {
        for (size_t i = first; i < wires_.size(); ++i) {
            DeckWire& w = wires_[i];
            w.a = motion(w.a);
            w.b = motion(w.b);
            w.tag = retag(w.tag, increment);
        }
        return true;
    }
    // Computed in unsigned long long so that a large copy count cannot wrap past the limit.
    if (static_cast<unsigned long long>(copies) * selected + wires_.size() > static_cast<unsigned long long>(kMaxWires))
        return Refuse(c.line, FormatMessage("больше %d проводов после копирования", kMaxWires));
    long long segments = 0;
    for (size_t i = first; i < wires_.size(); ++i) segments += wires_[i].ns;
    if (SegmentTotal() + segments * copies > kMaxDeckSegments)
        return Refuse(c.line, FormatMessage("больше %d сегментов после копирования", kMaxDeckSegments));
    const size_t end = wires_.size();
    for (int k = 1; k <= copies; ++k)
        for (size_t i = 0; i < selected; ++i) {
            // Each copy one step further than the one before.
            DeckWire w = k == 1 ? wires_[first + i] : wires_[end + (k - 2) * selected + i];
            w.a = motion(w.a);
            w.b = motion(w.b);
            w.tag = retag(wires_[first + i].tag, static_cast<long long>(increment) * k);
            // Copies cite the GM card, so that messages about them point at the card that made
            // them.
            w.line = c.line;
            wires_.push_back(w);
        }
    return true;
}

// GX: field 2 holds one digit per plane, with hundreds for X, tens for Y and units for Z; any
// nonzero digit reflects across that plane. For one wire with tag 1, step 1 and planes 110, the Y
// pass gives tags 1 and 2 and the X pass gives 1, 2, 3 and 4.
bool DeckReader::Reflect(const Card& c) {
    if (!Integral(c, {0, 1})) return false;
    const int increment = c.I(0), planes = c.I(1);
    if (planes < 0 || planes > 999) return Refuse(c.line, "поле 2 карты GX должно быть от 0 до 999");
    // The Z plane first, then Y, then X; each reflection doubles what is there,
    // and the tag step doubles with it so that no two copies share a tag.
    long long step = increment;
    for (int axis = 2; axis >= 0; --axis) {
        const int digit = axis == 2 ? planes % 10 : axis == 1 ? (planes / 10) % 10 : planes / 100;
        if (digit == 0) continue;
        if (wires_.size() * 2 > static_cast<size_t>(kMaxWires))
            return Refuse(c.line, FormatMessage("больше %d проводов после отражения", kMaxWires));
        if (SegmentTotal() * 2LL > kMaxDeckSegments)
            return Refuse(c.line, FormatMessage("больше %d сегментов после отражения", kMaxDeckSegments));
        const size_t count = wires_.size();
        // count is fixed before the loop, so each pass reflects only the wires that existed before
        // it, including copies from earlier passes.
        for (size_t i = 0; i < count; ++i) {
            DeckWire w = wires_[i];
            w.a[axis] = -w.a[axis];
            w.b[axis] = -w.b[axis];
            w.tag = w.tag == 0 ? 0 : static_cast<int>(std::clamp<long long>(w.tag + step, INT32_MIN, INT32_MAX));
            w.line = c.line;
            wires_.push_back(w);
        }
        step *= 2;
    }
    return true;
}

// ---------------------------------------------------------------- building

// Segments `from`..`to` of the wires with `tag` (tag 0: absolute segment
// numbers); `from` 0 means every segment, `to` 0 the segment `from` alone.
bool DeckReader::Segments(const Card& c, int tag, int from, int to, std::vector<Target>& out) {
    out.clear();
    std::vector<size_t> chosen;
    for (size_t i = 0; i < wires_.size(); ++i)
        if (tag == 0 || wires_[i].tag == tag) chosen.push_back(i);
    if (chosen.empty()) return Refuse(c.line, FormatMessage("нет провода с тегом %d", tag));
    long long total = 0;
    for (size_t i : chosen) total += wires_[i].ns;
    if (from == 0 && to == 0) {
        from = 1;
        to = static_cast<int>(total);
    } else if (to == 0) {
        to = from;
    }
    // The out-of-range value is named in the message: `from` when it is below 1 or past the end,
    // otherwise `to`.
    if (from < 1 || from > total || to > total) {
        const int bad = from < 1 || from > total ? from : to;
        return tag == 0 ? Refuse(c.line, FormatMessage("нет сегмента %d", bad))
                        : Refuse(c.line, FormatMessage("у тега %d нет сегмента %d", tag, bad));
    }
    if (from > to) return Refuse(c.line, FormatMessage("первый сегмент %d больше последнего %d", from, to));
    long long base = 0;
    for (size_t i : chosen) {
        const int ns = wires_[i].ns;
        for (int k = 1; k <= ns; ++k)
            if (base + k >= from && base + k <= to) out.push_back({i, k});
        base += ns;
        // Wires after the one that holds `to` cannot contribute.
        if (base >= to) break;
    }
    return true;
}

// For a uniform wire this is D / ns. For a tapered wire the taper is computed again and segment
// t.segment is taken, counting from 1.
double DeckReader::SegmentLength(const Target& t) const {
    const DeckWire& w = wires_[t.wire];
    if (w.taper < 0) return w.Length() / w.ns;
    std::vector<double> len, rad;
    TaperSegments(tapers_[w.taper], w.ns, w.Length(), len, rad);
    return len[t.segment - 1];
}

// Ends that nearly meet are one junction, as the deck means them; here wires
// join only where their ends are exactly equal. Over a ground with contact, an
// end that nearly touches z = 0 touches it.
void DeckReader::JoinEnds(bool groundContact) {
    auto shortest = [&](const DeckWire& w) {
        if (w.taper < 0) return w.Length() / w.ns;
        std::vector<double> len, rad;
        TaperSegments(tapers_[w.taper], w.ns, w.Length(), len, rad);
        return *std::min_element(len.begin(), len.end());
    };
    std::vector<double> seg(wires_.size());
    for (size_t i = 0; i < wires_.size(); ++i) seg[i] = shortest(wires_[i]);
    int moved = 0;
    double largest = 0;
    for (size_t i = 0; i < wires_.size(); ++i) {
        for (Vec3* end : {&wires_[i].a, &wires_[i].b}) {
            // Snapping to the ground comes first, so an end moved to z = 0 can then still join an
            // earlier end.
            if (groundContact && (*end)[2] != 0 && std::abs((*end)[2]) <= kJoinShare * seg[i]) {
                largest = std::max(largest, std::abs((*end)[2]));
                (*end)[2] = 0;
                ++moved;
            }
            bool joined = false;
            for (size_t j = 0; j < i && !joined; ++j)
                for (const Vec3* other : {&wires_[j].a, &wires_[j].b}) {
                    const double d = Length(*end, *other);
                    if (d == 0) {
                        joined = true;
                        break;
                    }
                    if (d <= kJoinShare * std::min(seg[i], seg[j])) {
                        largest = std::max(largest, d);
                        *end = *other;
                        ++moved;
                        joined = true;
                        break;
                    }
                }
        }
    }
    // The warning is given only when some end moved more than 1e-9 m; its count then includes
    // every moved end, the tiny moves too.
    if (moved > 0 && largest > 1e-9)
        Warn(0, FormatMessage("%d концов проводов сдвинуто не больше чем на %s м, чтобы соединиться", moved,
                              FormatNumber(largest).c_str()));
}

// Puts each target segment on its pulse; `positions` gets one text per placed
// segment (empty for a segment without a pulse).
void DeckReader::Place(const std::vector<Target>& targets, std::vector<std::string>& positions, int& unplaced,
                       int& shared, int& plain) {
    positions.clear();
    unplaced = shared = plain = 0;
    std::vector<int> used;
    for (const Target& t : targets) {
        const NecRun& run = runs_[t.wire];
        const int b = BreakForSegment(run, t.segment);
        if (b < 0) {
            positions.emplace_back();
            ++unplaced;
            continue;
        }
        const int pulse = run.pulseAt[b];
        if (std::find(used.begin(), used.end(), pulse) != used.end()) ++shared;
        used.push_back(pulse);
        positions.push_back(PositionTextOf(*scratch_, engine_.state(), pulse));
        if (positions.back()[0] != 'w') ++plain;
    }
}

// Steps run in a fixed order: ground, joining of ends (which depends on ground contact),
// frequency, wires, scratch segmentation, then sources and loads placed on its pulses, and finally
// name and comment.
bool DeckReader::Build(AntennaDescription& dOut, GroundSettings& gOut, std::string& commentOut) {
    auto d = std::make_unique<AntennaDescription>();
    // Starts from the caller's ground, so any setting not written below keeps its value.
    GroundSettings g = gOut;

    // Ground.
    const int geFlag = ge_ ? ge_->I(0) : 0;
    if (!ge_) Warn(0, "нет карты GE: конец геометрии принят после последнего провода");
    g.groundKind = 0;
    g.height = 0;
    g.material = 0;
    g.ResetReference();
    if (gn_) {
        const Card& c = *gn_;
        const int iperf = c.I(0), radials = c.I(1);
        // GN type -1 passes this check but matches neither branch below, so the ground stays
        // empty.
        if (iperf < -1 || iperf > 2) return Refuse(c.line, FormatMessage("неизвестный вид земли %d", iperf));
        if (radials < 0) return Refuse(c.line, "число радиалов меньше 0");
        if (iperf == 1) {
            g.groundKind = 1;
            if (radials > 0) Warn(c.line, "радиалы над идеальной землей пропущены");
        } else if (iperf == 0 || iperf == 2) {
            g.groundKind = 2;
            if (iperf == 2) Warn(c.line, "земля Зоммерфельда рассчитывается по коэффициентам отражения");
            const double eps = c.f[4], sigma = c.f[5];
            g.mediaCount = 1;
            g.zoneType = 0;
            for (int i = 0; i < kMaxMedia; ++i) {
                g.permittivity[i] = i == 0 ? eps : 5.0;
                g.conductivity[i] = i == 0 ? sigma : 0.001;
                g.boundary[i] = kEmpty;
                g.surfaceHeight[i] = kEmpty;
            }
            // Radials take length from field 7 and wire radius from field 8; the radial count and
            // radius are copied into the ground.
            if (radials > 0) {
                const double length = c.f[6], radius = c.f[7];
                if (!(length > 0) || !(radius > 0))
                    return Refuse(c.line, "у радиалов длина и радиус провода должны быть больше 0");
                g.zoneType = 1;
                g.radialCount = radials;
                g.radialRadius = radius;
                // A screen of 1e6 m or longer keeps a single medium. A shorter one ends at its
                // length, and the same soil continues beyond it as a second medium.
                if (length < 1e6) {
                    // The screen covers the first zone: a second zone of the same ground beyond it.
                    g.mediaCount = 2;
                    g.permittivity[1] = eps;
                    g.conductivity[1] = sigma;
                    g.boundary[0] = length;
                }
            } else if (c.f[6] != 0 || c.f[7] != 0 || c.f[8] != 0 || c.f[9] != 0) {
                Warn(c.line, "вторая среда земли пропущена: читается одна среда");
            }
        }
    } else if (geFlag != 0) {
        g.groundKind = 1;
        Warn(ge_->line, "карта GE задает землю, а карты GN нет: земля идеальная");
    }
    // Ends are snapped to z = 0 only over a ground whose GE field is 1.
    JoinEnds(g.groundKind != 0 && geFlag == 1);
    // Here the engine ties wire ends at exactly z = 0 to the ground whatever GE says, so a deck
    // that did not ask for contact is warned.
    if (g.groundKind != 0 && geFlag != 1) {
        bool touches = false;
        for (const DeckWire& w : wires_) touches = touches || w.a[2] == 0 || w.b[2] == 0;
        if (touches)
            Warn(ge_ ? ge_->line : 0, "концы проводов на уровне z = 0 здесь всегда соединяются с землей");
    }

    // Frequency.
    double mhz = kDefaultMHz;
    if (fr_) {
        const Card& c = *fr_;
        mhz = c.f[4];
        const int points = c.I(1);
        if (points > 1) {
            const double last = c.I(0) == 1 ? mhz * std::pow(c.f[5], points - 1) : mhz + (points - 1) * c.f[5];
            Warn(c.line, FormatMessage("расчет ведется на частоте %s МГц; диапазон колоды %s - %s МГц (%d точек) "
                                       "задайте в качании частоты",
                                       FormatTrimmed(mhz).c_str(), FormatTrimmed(mhz).c_str(),
                                       FormatTrimmed(last).c_str(), points));
        }
    } else {
        Warn(0, FormatMessage("нет карты FR: частота %s МГц", FormatTrimmed(mhz).c_str()));
    }
    d->SetFrequency(mhz);
    d->calcFrequency = mhz;

    // Wires; tapered wires become combined wires.
    std::map<int, int> entryOfTaper;  // taper -> combined entry, -1: written as a plain wire
    d->wireCount = static_cast<int>(wires_.size());
    // Description wire i is deck wire i. Segments and runs_ rely on this index match.
    for (size_t i = 0; i < wires_.size(); ++i) {
        const DeckWire& w = wires_[i];
        Wire& out = d->wires[i];
        out.X1 = w.a[0], out.Y1 = w.a[1], out.Z1 = w.a[2];
        out.X2 = w.b[0], out.Y2 = w.b[1], out.Z2 = w.b[2];
        out.R = w.radius;
        out.Seg = w.ns;
        if (w.taper < 0) continue;
        const Taper& t = tapers_[w.taper];
        std::vector<double> len, rad;
        TaperSegments(t, w.ns, w.Length(), len, rad);
        // Sections share one segment count: the most sections (up to 10) that
        // divide the segments evenly.
        int sections = 1;
        for (int s = std::min(w.ns, 10); s >= 1; --s)
            if (w.ns % s == 0) {
                sections = s;
                break;
            }
        const int per = w.ns / sections;
        auto it = entryOfTaper.find(w.taper);
        if (it == entryOfTaper.end()) {
            int entry = -1;
            // A combined entry is made only when there are at least two sections and a free slot;
            // otherwise the wire keeps its ns equal segments.
            if (sections > 1 && d->combinedCount < kMaxCombined) {
                entry = d->combinedCount++;
                CombinedWire& cw = d->combined[entry];
                // Entries get codes -0.001, -0.002 and so on; the wire's R holds this code below,
                // and the warning shows it times 1000.
                cw.code = -0.001 * (entry + 1);
                cw.taper = 1;  // sections laid from end 1, the segment count of the wire in each
                for (int s = 0; s < sections; ++s) {
                    const MeanSection m = MeanOf(len, rad, s * per, (s + 1) * per);
                    // The last section takes whatever length remains of the wire instead of its
                    // computed sum.
                    cw.length[s] = s == sections - 1 ? kRestOfWire : m.length;
                    cw.radius[s] = m.radius;
                }
                if (per == 1)
                    Warn(t.line, FormatMessage("провод с переменными сегментами записан как комбинированный провод "
                                               "R = %s (%d секций)",
                                               FormatTrimmed(cw.code * 1000).c_str(), sections));
                else
                    Warn(t.line, FormatMessage("провод с переменными сегментами записан как комбинированный провод "
                                               "R = %s: %d секций по %d равных сегментов",
                                               FormatTrimmed(cw.code * 1000).c_str(), sections, per));
            }
            // A taper with no combined entry is remembered as -1, so later copies also become
            // plain wires without a second warning.
            it = entryOfTaper.emplace(w.taper, entry).first;
            if (entry < 0 && w.ns > 1)
                Warn(t.line, FormatMessage("провод с переменными сегментами записан как провод из %d равных "
                                           "сегментов со средним радиусом %s мм",
                                           w.ns, FormatTrimmed(MeanOf(len, rad, 0, w.ns).radius * 1000).c_str()));
        }
        // A combined wire's Seg holds the segment count of each section.
        if (it->second >= 0) {
            out.R = d->combined[it->second].code;
            out.Seg = per;
        } else {
            // A plain wire keeps ns segments and takes the mean radius of the whole taper.
            out.R = MeanOf(len, rad, 0, w.ns).radius;
        }
    }

    // A scratch segmentation tells which pulse lies where.
    scratch_ = std::make_unique<AntennaDescription>(*d);
    scratch_->sourceCount = 1;
    scratch_->sources[0].position.assign(1, '1');
    scratch_->loadCount = 0;
    // Sized at the pulse ceiling, the same bound that capped the deck's segment total.
    engine_.allocateEngine(kMaxPulseLimit);
    CalcLog log;
    if (!engine_.segment(*scratch_, g, log).ok())
        return Refuse(ge_ ? ge_->line : lastLine_,
                      FormatMessage("антенну нельзя разбить на сегменты: %s", engine_.failure().c_str()));
    {
        std::vector<int> wireOf;
        // WholeWireRanges groups working wires by description wire, and wireOf names that wire for
        // each run. Reindexing by deck wire lets Place use Target::wire directly. A wire with no
        // working wires keeps an empty run, so its segments come out unplaced.
        std::vector<NecRun> runs = NecRunsOf(engine_.state(), WholeWireRanges(engine_.state(), &wireOf));
        runs_.assign(wires_.size(), NecRun{});
        for (size_t r = 0; r < runs.size(); ++r) runs_[wireOf[r]] = runs[r];
    }

    // Sources.
    for (const Card& c : ex_) {
        const int segment = c.I(2);
        // Segment 0 would mean "every segment" to Segments, so it is refused here.
        if (segment < 1) return Refuse(c.line, FormatMessage("нет сегмента %d", segment));
        std::vector<Target> targets;
        if (!Segments(c, c.I(1), segment, segment, targets)) return false;
        std::vector<std::string> positions;
        int unplaced = 0, shared = 0, plain = 0;
        Place(targets, positions, unplaced, shared, plain);
        if (plain > 0) Warn(c.line, "место источника записано номером импульса: оно не следует за проводом");
        // A source on a segment with no pulse is dropped with a warning; the deck is still read.
        if (unplaced > 0) {
            Warn(c.line, "источник пропущен: у этого сегмента нет точки для источника");
            continue;
        }
        if (d->sourceCount >= kMaxSources) return Refuse(c.line, FormatMessage("больше %d источников", kMaxSources));
        Source& s = d->sources[d->sourceCount++];
        s.position = positions[0];
        // The voltage is the magnitude of field 5 + j field 6, so 3 + j4 gives 5 V; PhaseDeg gives
        // its angle.
        s.voltage = std::hypot(c.f[4], c.f[5]);
        s.phase = PhaseDeg(c.f[4], c.f[5]);
        Warn(c.line, FormatMessage("источник с сегмента %d стоит в ближайшей точке %s, на полсегмента от центра "
                                   "сегмента",
                                   targets[0].segment, s.position.c_str()));
    }
    d->identicalSources = 0;

    // Loads and the wire material.
    bool materialSet = false;
    // LD fields: type, tag, first and last segment, then up to three values in fields 5 to 7.
    for (const Card& c : ld_) {
        const int type = c.I(0);
        std::vector<Target> targets;
        if (!Segments(c, c.I(1), c.I(2), c.I(3), targets)) return false;
        // LD 5 sets one material for all wires, chosen by nearest loss on the first target's wire
        // at the calculation frequency. Only the first valid LD 5 counts.
        if (type == 5) {
            const double sigma = c.f[4];
            if (!(sigma > 0)) {
                Warn(c.line, "карта пропущена: проводимость провода должна быть больше 0");
                continue;
            }
            if (materialSet) {
                Warn(c.line, "карта пропущена: материал проводов уже задан");
                continue;
            }
            const DeckWire& w = wires_[targets[0].wire];
            g.material = NearestMaterial(sigma, w.Length(), w.radius, mhz);
            materialSet = true;
            // Targets covering fewer than all segments are noted in the warning, since the
            // material still applies to every wire.
            const bool part = static_cast<int>(targets.size()) < SegmentTotal();
            Warn(c.line, FormatMessage("проводимость %s См/м: у всех проводов материал \"%s\" с ближайшими потерями%s",
                                       FormatNumber(sigma).c_str(), kMaterialNames[g.material],
                                       part ? " (в колоде только часть сегментов)" : ""));
            continue;
        }
        // All three values zero means no element: a series network then shorts, so it is dropped,
        // and a parallel one opens, so it is kept as a break.
        const bool empty = type <= 3 && c.f[4] == 0 && c.f[5] == 0 && c.f[6] == 0;
        const bool parallel = type == 1 || type == 3;
        if (empty && !parallel) {
            Warn(c.line, "карта пропущена: в последовательной нагрузке нет ни одного элемента");
            continue;
        }
        if (empty) Warn(c.line, "в параллельной нагрузке нет ни одного элемента: она записана как разрыв");
        std::vector<std::string> positions;
        int unplaced = 0, shared = 0, plain = 0;
        Place(targets, positions, unplaced, shared, plain);
        if (plain > 0)
            Warn(c.line, FormatMessage("%d мест нагрузок записано номерами импульсов: они не следуют за проводом", plain));
        for (size_t i = 0; i < targets.size(); ++i) {
            if (positions[i].empty()) continue;
            Load load;
            // Type 4 already gives R + jX, which go straight into the first pair.
            if (type == 4) {
                load.type = kLoadRX;
                load.A[0] = c.f[4];
                load.B[0] = c.f[5];
            } else {
                RlcNetwork n;
                n.parallel = parallel;
                n.R = c.f[4];
                n.L = c.f[5];
                n.C = c.f[6];
                // Types 2 and 3 give values per metre, and each element's impedance is multiplied
                // by the segment length. On a 0.1 m segment, 10 ohm/m becomes 1 ohm and L is
                // scaled the same way, while C is divided by the length because its impedance goes
                // as 1/C.
                if (type == 2 || type == 3) {
                    // Per metre: every element's impedance times the segment length.
                    const double len = SegmentLength(targets[i]);
                    n.R *= len;
                    n.L *= len;
                    n.C /= len;
                }
                // Any result other than an exact load (an empty parallel network gives Open) is
                // written as a plain resistance of kOpenCircuitOhms.
                if (LoadFromNetwork(n, load) != NetworkLoad::Exact) {
                    load = Load{};
                    load.type = kLoadRX;
                    load.A[0] = kOpenCircuitOhms;
                    load.B[0] = 0;
                }
            }
            // Scaling by segment length and the network's polynomial coefficients can overflow, so
            // every pair is checked.
            for (int k = 0; k < kMaxPairs; ++k)
                if (!std::isfinite(load.A[k]) || !std::isfinite(load.B[k]))
                    return Refuse(c.line, "значения нагрузки вне диапазона чисел");
            if (d->loadCount >= kMaxLoads) return Refuse(c.line, FormatMessage("больше %d нагрузок", kMaxLoads));
            load.position = positions[i];
            d->loads[d->loadCount++] = load;
        }
        // Unplaced segments are dropped, with one count per card rather than one warning per
        // segment.
        if (unplaced > 0)
            Warn(c.line, FormatMessage("пропущено %d сегментов, у которых нет точки для нагрузки", unplaced));
        if (unplaced < static_cast<int>(targets.size()))
            Warn(c.line, shared > 0 ? FormatMessage("нагрузки стоят в ближайших точках между сегментами, на "
                                                    "полсегмента от центров; %d из них в одной точке с соседней",
                                                    shared)
                                    : std::string("нагрузки стоят в ближайших точках между сегментами, на полсегмента "
                                                  "от центров"));
    }
    // Loads are switched on even when the deck has none.
    d->loadsEnabled = 1;

    // Name and comment: the first comment line names the antenna.
    if (!comments_.empty()) d->name = CutUtf8Chars(comments_[0], kMaxNameChars);
    size_t lines = comments_.size();
    while (lines > 1 && comments_[lines - 1].empty()) --lines;  // an empty CE carries nothing
    std::string comment;
    // Every later comment line, including empty ones before the last non-empty line, ends with
    // CRLF.
    for (size_t i = 1; i < lines; ++i) comment += comments_[i] + "\r\n";

    // This is the only place that writes the outputs, so a refusal anywhere above leaves the
    // caller's records as they were.
    dOut = *d;
    gOut = g;
    commentOut = comment;
    return true;
}

}  // namespace

// Build runs only when Read succeeds. On failure the warnings are cleared, so the result carries
// the refusal alone.
NecReadResult ReadNecDeck(std::string_view deck, AntennaDescription& d, GroundSettings& g, std::string& comment) {
    auto reader = std::make_unique<DeckReader>();
    reader->result.ok = reader->Read(deck) && reader->Build(d, g, comment);
    if (!reader->result.ok) reader->result.warnings.clear();
    return std::move(reader->result);
}

}  // namespace kavro

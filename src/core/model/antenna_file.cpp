/*
 * Converts an antenna description and its ground settings to and from a line-based text with
 * section headers, and loads and saves such files. DescriptionToText writes the name, the
 * frequency and then the sections in a fixed order, which ReadBody reads back in the same order.
 * On reading, lines beginning with "*" are headers and are skipped. LineReader splits the text,
 * Fields splits and evaluates each data line with the current wavelength standing for "R", and
 * Notes collects a warning wherever something could not be read as written. LoadAntennaFile checks
 * the encoding and reads into scratch records before AdoptDescription takes them.
 */
#include "model/antenna_file.h"

#include "model/file_report.h"
#include "model/combined.h"
#include "model/context.h"
#include "model/cp1251.h"
#include "model/file_io.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "model/read_ranges.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kavro {

namespace {

// The reader skips any line beginning with "*", so these headers matter to AntennaTextOf and to
// the eye. The two optional sections after the ground line are found by their "$$$" and "###"
// starts.
const char* const kWiresHeader = "* Провода *";
const char* const kSourcesHeader = "*** Источ. ***";
const char* const kLoadsHeader = "*** Нагрузка ***";
const char* const kSegmentationHeader = "*** Автосегм ***";
const char* const kGroundHeader = "*G/H/M/R/AzEl/X*";
const char* const kCombinedHeader = "$$$ Установки комб. пров. $$$ ";
const char* const kCommentHeader = "### Коммент. ###";
const char* const kEol = "\r\n";

// ------------------------------------------------------------------ writing

std::string OneLine(const std::string& s) {
    // A line break inside a value would split one record over two lines and shift every later
    // line, so both kinds become blanks.
    std::string out = s;
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

class Writer {
public:
    // Lines end in CR LF; LineReader drops the CR again.
    void Line(const std::string& s) { text_ += s + kEol; }
    std::string& text() { return text_; }

private:
    std::string text_;
};

std::string N(double x) { return FormatNumber(x); }

// A position starting with "*" would make its line read as a header; a leading
// blank keeps the line a data line and is skipped again by the reader.
std::string PositionField(const std::string& position) {
    std::string p = OneLine(position);
    return !p.empty() && p[0] == '*' ? " " + p : p;
}
std::string I(long long x) { return std::to_string(x); }

}  // namespace

std::string DescriptionToText(const AntennaDescription& d, const GroundSettings& g, const std::string& comment) {
    Writer w;
    // A name starting with "*" would read back as a header line; it is written without the stars.
    std::string name = OneLine(d.name);
    // Every leading star goes: "**Yagi" is written as "Yagi", and a name of stars only becomes
    // empty. The reader takes the first data line as the name, so the name line must not begin
    // with "*".
    name.erase(0, name.find_first_not_of('*') == std::string::npos ? name.size() : name.find_first_not_of('*'));
    w.Line(name);
    // Skipped by the reader like any header; it only separates name and frequency.
    w.Line("*");
    w.Line(FormatTrimmed(d.frequency));
    w.Line(kWiresHeader);
    // Stack values go on the count line only when stacked; the reader takes a non-empty second
    // field as the sign of a stack.
    if (d.HC > 1 || d.VC > 1)
        w.Line(I(d.wireCount) + ",\t" + I(d.HC) + ",\t" + I(d.VC) + ",\t" + N(d.HW) + ",\t" + N(d.VW) + ",\t" + I(d.VT));
    else
        w.Line(I(d.wireCount));
    for (int i = 0; i < d.wireCount; ++i) {
        const Wire& x = d.wires[i];
        std::string line;
        for (double v : {x.X1, x.Y1, x.Z1, x.X2, x.Y2, x.Z2, x.R}) line += N(v) + ",\t";
        // A packed pair adds a ninth field ("600,60"), which the reader packs again from fields 8
        // and 9.
        line += IsPackedSeg(x.Seg) ? I(SegPairN(x.Seg)) + "," + I(SegPairM(x.Seg)) : I(x.Seg);
        w.Line(line);
    }
    w.Line(kSourcesHeader);
    w.Line(I(d.sourceCount) + ",\t" + I(d.identicalSources));
    for (int i = 0; i < d.sourceCount; ++i) {
        const Source& s = d.sources[i];
        w.Line(PositionField(s.position) + ",\t" + N(s.phase) + ",\t" + N(s.voltage));
    }
    w.Line(kLoadsHeader);
    w.Line(I(d.loadCount) + ",\t" + I(d.loadsEnabled));
    for (int i = 0; i < d.loadCount; ++i) {
        const Load& l = d.loads[i];
        std::string line = PositionField(l.position) + ",\t" + I(l.type) + ",\t";
        // Each type writes only the slots it uses: L, C, Q; R, X; or pairCount pairs. A type
        // outside 0..2 gets no values, and its line ends after the type field.
        if (l.type == kLoadLC) {
            line += N(l.A[0]) + ",\t" + N(l.B[0]) + ",\t" + N(l.A[1]);
        } else if (l.type == kLoadRX) {
            line += N(l.A[0]) + ",\t" + N(l.B[0]);
        } else if (l.type == kLoadS) {
            int pairs = std::clamp(l.pairCount, 0, kMaxPairs);
            for (int p = 0; p < pairs; ++p) {
                if (p > 0) line += ",\t";
                line += N(l.A[p]) + ",\t" + N(l.B[p]);
            }
        }
        w.Line(line);
    }
    w.Line(kSegmentationHeader);
    w.Line(I(d.DM1) + ",\t" + I(d.DM2) + ",\t" + FormatTrimmed(d.SC) + ",\t" + I(d.EC));
    w.Line(kGroundHeader);
    // The field order here is the order in which ReadBody reads them: kind, height, material, R,
    // azimuth, elevation, X.
    w.Line(I(static_cast<unsigned>(g.groundKind)) + ",\t" + N(g.height) + ",\t" + I(static_cast<unsigned>(g.material)) +
           ",\t" + N(g.refR) + ",\t" + I(g.backAzimuth) + ",\t" + I(g.backElevation) + ",\t" + FormatFixed(g.refX, 0));
    if (d.combinedCount > 0) {
        w.Line(kCombinedHeader);
        int count = std::min(d.combinedCount, kMaxCombined);
        w.Line(I(count));
        for (int e = 0; e < count; ++e) {
            const CombinedWire& c = d.combined[e];
            std::string line = N(c.code) + ",\t" + I(static_cast<unsigned>(c.taper)) + ",\t";
            // A zero length ends the list, matching the reader, which stops at the first empty
            // length field.
            for (int i = 0; i < 10 && c.length[i] != 0; ++i) {
                if (i > 0) line += ",\t";
                line += N(c.length[i]) + ",\t" + N(c.radius[i]);
            }
            w.Line(line);
        }
    }
    if (!comment.empty()) {
        w.Line(kCommentHeader);
        // The comment is appended as it is, line breaks included. The reader gives back every line
        // after the "###" header verbatim, even lines starting with "*".
        w.text() += comment;
    }
    return w.text();
}

// ------------------------------------------------------------------ reading

namespace {

class LineReader {
public:
    // Splits at LF only, and drops CR and 0x1A bytes wherever they appear. A final LF adds no
    // empty last line, because the loop stops when start reaches the end.
    explicit LineReader(std::string_view text) {
        size_t start = 0;
        while (start < text.size()) {
            size_t lf = text.find('\n', start);
            size_t end = lf == std::string_view::npos ? text.size() : lf;
            std::string line;
            line.reserve(end - start);
            for (size_t i = start; i < end; ++i)
                if (text[i] != '\r' && text[i] != '\x1A') line.push_back(text[i]);
            lines_.push_back(std::move(line));
            if (lf == std::string_view::npos) break;
            start = lf + 1;
        }
    }

    // The next line that does not begin with "*".
    std::optional<std::string> NextData() {
        while (next_ < lines_.size()) {
            const std::string& line = lines_[next_++];
            // An empty line counts as data, so a blank line where a count is expected reads as an
            // empty field.
            if (line.empty() || line[0] != '*') return line;
        }
        return std::nullopt;
    }
    // Every remaining line, whatever it begins with.
    std::optional<std::string> NextRaw() {
        if (next_ < lines_.size()) return lines_[next_++];
        return std::nullopt;
    }
    // The number (from 1) of the line read last; after the end, the last line's.
    int LineNumber() const { return static_cast<int>(next_); }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

// What the reader could not take as written. The rules stay lenient (a field
// that does not evaluate reads as 0, a text that ends early leaves the rest
// empty), but each such place is noted with its line number.
class Notes {
public:
    // With a null vector every note does nothing, so a caller wanting no warnings passes nullptr.
    explicit Notes(std::vector<std::string>* out) : out_(out) {}
    void Add(std::string text) {
        if (out_) out_->push_back(std::move(text));
    }
    void NotANumber(int line, const std::string& field) {
        if (out_) Add(FormatMessage("строка %d: \"%s\" - не число, прочитано как 0", line, Shown(field).c_str()));
    }
    // The section `what` ended with the text after `read` of `expected` lines.
    void CutShort(int line, const char* what, int read, int expected) {
        if (out_)
            Add(FormatMessage("строка %d: текст кончился, раздел \"%s\" неполный (строк %d из %d)", line, what, read,
                              expected));
    }
    void Missing(int line, const char* what) {
        if (out_) Add(FormatMessage("строка %d: текст кончился, нет раздела \"%s\"", line, what));
    }
    void Dropped(int line, const char* what, int count, int limit) {
        if (out_)
            Add(FormatMessage("строка %d: в разделе \"%s\" строк %d, больше предела %d: лишние строки пропущены", line,
                              what, count, limit));
    }

private:
    static std::string Shown(const std::string& field) {
        // A quoted field longer than 40 characters is cut and marked with "..." so that one bad
        // field cannot flood the message.
        constexpr size_t kShownChars = 40;
        return Utf8Length(field) > kShownChars ? CutUtf8Chars(field, kShownChars) + "..." : field;
    }
    std::vector<std::string>* out_;
};

// Section names as the warnings give them.
const char* const kWiresSection = "Провода";
const char* const kSourcesSection = "Источ.";
const char* const kLoadsSection = "Нагрузка";
const char* const kSegmentationSection = "Автосегм";
const char* const kGroundSection = "G/H/M/R/AzEl/X";
const char* const kCombinedSection = "Установки комб. пров.";

// Fields of a data line split at ",", blanks and TABs at the start skipped;
// a missing field is empty text (which evaluates to 0). A field that is there
// but does not evaluate is noted.
class Fields {
public:
    Fields(const std::string& line, double wavelength, Notes& notes, int lineNumber)
        : wavelength_(wavelength), notes_(notes), line_(lineNumber) {
        // Fields are split at every comma, and only leading blanks and TABs are removed. Example:
        // "1, 2,,3" gives "1", "2", "" and "3".
        size_t start = 0;
        for (;;) {
            size_t comma = line.find(',', start);
            std::string field = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            size_t first = field.find_first_not_of(" \t");
            fields_.push_back(first == std::string::npos ? std::string() : field.substr(first));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    const std::string& Text(size_t i) const {  // 1-based
        static const std::string empty;
        // An index past the last field reads as the shared empty text, so absent trailing fields
        // need no check.
        return i >= 1 && i <= fields_.size() ? fields_[i - 1] : empty;
    }
    bool Empty(size_t i) const { return Text(i).empty(); }
    double Num(size_t i) const { return Eval(i).value; }
    EvalResult Eval(size_t i) const { return Noted(i, Evaluate(Text(i), wavelength_)); }
    int Count(size_t i) const { return Noted(i, ReadInt(Text(i), wavelength_)).value; }
    int Signed(size_t i) const { return Noted(i, ReadSignedInt(Text(i), wavelength_)).value; }
    int LineNumber() const { return line_; }

private:
    template <typename Result>
    Result Noted(size_t i, Result r) const {
        // Every numeric accessor goes through here, so a bad field read twice is noted twice.
        if (!r.ok) notes_.NotANumber(line_, Text(i));
        return r;
    }

    std::vector<std::string> fields_;
    double wavelength_;
    Notes& notes_;
    int line_;
};

// Reads the data lines of a table of `count` rows (`limit` at most; the rows
// beyond it are skipped over, so they are not taken for the next section);
// false when the text ended first.
template <typename ReadRow>
bool ReadRows(LineReader& in, Notes& notes, int countLine, int count, int limit, const char* section,
              ReadRow&& readRow) {
    if (count > limit) notes.Dropped(countLine, section, count, limit);
    for (int i = 0; i < count; ++i) {
        // Rows past the limit are still read and thrown away so that they are not taken for the
        // next section's lines. Example: a count of 520 wires stores 512 rows and skips 8.
        auto line = in.NextData();
        if (!line) {
            // Rows already read stay, because each row callback raises its table's count itself.
            notes.CutShort(in.LineNumber(), section, i, count);
            return false;
        }
        if (i < limit) readRow(i, *line, in.LineNumber());
    }
    return true;
}

// Cut to 8 characters, counted in UTF-8 characters rather than bytes.
std::string Position(const std::string& field) { return CutUtf8Chars(field, kMaxPositionChars); }

void ReadLoadValues(const Fields& f, Load& l) {
    // Every slot is emptied first so that no value of the load's earlier contents remains.
    l.A.fill(kEmpty);
    l.B.fill(kEmpty);
    l.pairCount = 0;
    if (l.type == kLoadLC) {
        l.A[0] = f.Num(3);
        l.B[0] = f.Num(4);
        l.A[1] = f.Num(5);
    } else if (l.type == kLoadRX) {
        l.A[0] = f.Num(3);
        l.B[0] = f.Num(4);
    } else if (l.type == kLoadS) {
        int p = 0;
        // Pairs run up to the first empty A field, at most 12; field 3 + 2p is A and 4 + 2p is B.
        // A type outside 0..2 keeps every slot empty.
        while (p < kMaxPairs && !f.Empty(3 + 2 * p)) {
            l.A[p] = f.Num(3 + 2 * p);
            l.B[p] = f.Num(4 + 2 * p);
            ++p;
        }
        l.pairCount = p;
    }
}

void ReadCombined(LineReader& in, AntennaDescription& d, double wavelength, Notes& notes) {
    auto countLine = in.NextData();
    if (!countLine) {
        notes.Missing(in.LineNumber(), kCombinedSection);
        return;
    }
    const int countAt = in.LineNumber();
    const int count = Fields(*countLine, wavelength, notes, countAt).Count(1);
    // Starts at zero so that, if the rows run out, the count covers exactly the entries stored;
    // each row raises it to e + 1.
    d.combinedCount = 0;
    ReadRows(in, notes, countAt, count, kMaxCombined, kCombinedSection,
             [&](int e, const std::string& line, int lineNumber) {
                 Fields f(line, wavelength, notes, lineNumber);
                 CombinedWire c;
                 c.code = f.Num(1);
                 c.taper = f.Count(2);
                 // Sections missing from the line keep radius 0.007 and length 0, and a zero
                 // length ends the list on writing.
                 c.radius.fill(0.007);
                 for (int i = 0; i < 10 && !f.Empty(3 + 2 * i); ++i) {
                     c.length[i] = f.Num(3 + 2 * i);
                     c.radius[i] = f.Num(4 + 2 * i);
                 }
                 d.combined[e] = c;
                 d.combinedCount = e + 1;
             });
    NormaliseCombined(d);
}

void ReadRest(LineReader& in, AntennaDescription& d, std::string& comment, double wavelength, Notes& notes) {
    while (auto line = in.NextData()) {
        // After the ground line only "$$$" and "###" lines matter; other data lines are passed
        // over. A second "$$$" starts the combined table again from entry 0.
        if (line->rfind("$$$", 0) == 0) {
            ReadCombined(in, d, wavelength, notes);
        } else if (line->rfind("###", 0) == 0) {
            while (auto raw = in.NextRaw()) comment += *raw + kEol;
            return;
        }
    }
}

// Reads the sections in order; returns false when the text ended before the
// segmentation line.
bool ReadBody(LineReader& in, AntennaDescription& d, GroundSettings& g, std::string& comment, double& wavelength,
              Notes& notes) {
    // Counts start at zero so that sections the text does not reach stay empty.
    d.wireCount = d.sourceCount = d.loadCount = d.combinedCount = 0;
    // A text that ends before a section's line: noted, and the reading ends.
    auto next = [&](const char* section) {
        std::optional<std::string> line = in.NextData();
        if (!line) notes.Missing(in.LineNumber(), section);
        return line;
    };
    // A text with no data line at all is a failed read.
    auto name = in.NextData();
    if (!name) return false;
    d.name = CutUtf8Chars(*name, kMaxNameChars);

    auto freqLine = next("Частота");
    if (!freqLine) return false;
    // Evaluated with the caller's wavelength, because this antenna's own wavelength is not known
    // yet.
    const EvalResult frequency = Evaluate(*freqLine, wavelength);
    if (!frequency.ok) notes.NotANumber(in.LineNumber(), *freqLine);
    d.frequency = frequency.value;
    // "R" in the rest of the text is the wavelength of the antenna's own frequency.
    wavelength = DesignWavelength(d.frequency, wavelength);

    auto countLine = next(kWiresSection);
    if (!countLine) return false;
    {
        Fields f(*countLine, wavelength, notes, in.LineNumber());
        const int wires = f.Count(1);
        // Without a second field the antenna is unstacked, whatever the record held before.
        if (!f.Empty(2)) {
            d.HC = f.Count(2);
            d.VC = f.Count(3);
            d.HW = f.Num(4);
            d.VW = f.Num(5);
            d.VT = f.Count(6);
            FallBackStackCounts(d);
        } else {
            d.VT = 0;
            d.HC = d.VC = 1;
        }
        // As in SetFrequency, unstacked spacings follow the wavelength of the frequency just read.
        if (d.HC == 1 && d.VC == 1 && d.frequency != 0) d.HW = d.VW = WavelengthOf(d.frequency);
        d.wireCount = 0;
        const bool complete =
            ReadRows(in, notes, f.LineNumber(), wires, kMaxWires, kWiresSection,
                     [&](int i, const std::string& line, int lineNumber) {
                         Fields w(line, wavelength, notes, lineNumber);
                         Wire& x = d.wires[i];
                         x = Wire();
                         x.X1 = w.Num(1);
                         x.Y1 = w.Num(2);
                         x.Z1 = w.Num(3);
                         x.X2 = w.Num(4);
                         x.Y2 = w.Num(5);
                         x.Z2 = w.Num(6);
                         // A radius that does not read leaves the wire out of the
                         // calculation (R = 0): that is said with the wire's number.
                         const EvalResult r = w.Eval(7);
                         x.R = r.value;
                         if (!r.ok)
                             notes.Add(FormatMessage("строка %d: провод %d с радиусом 0 не участвует в расчете",
                                                     lineNumber, i + 1));
                         x.Seg = w.Signed(8);
                         // A non-zero ninth field makes a pair: signs are dropped and both halves
                         // are capped at 0x7FFF, so "600,60" becomes PackSeg(600, 60). Unlike
                         // ParseSegText, N need not exceed M here. A zero second number keeps the
                         // first as a plain rule.
                         if (!w.Empty(9)) {
                             int m = w.Signed(9);
                             if (m != 0) {
                                 long long n = std::llabs(static_cast<long long>(x.Seg));
                                 long long am = std::llabs(static_cast<long long>(m));
                                 x.Seg = PackSeg(static_cast<int>(std::min(n, 0x7FFFLL)),
                                                 static_cast<int>(std::min(am, 0x7FFFLL)));
                             }
                         }
                         d.wireCount = i + 1;
                     });
        if (!complete) return false;
    }

    auto sourceHeader = next(kSourcesSection);
    if (!sourceHeader) return false;
    {
        Fields f(*sourceHeader, wavelength, notes, in.LineNumber());
        const int count = f.Count(1);
        d.identicalSources = AsFlag(f.Count(2));
        d.sourceCount = 0;
        const bool complete = ReadRows(in, notes, f.LineNumber(), count, kMaxSources, kSourcesSection,
                                       [&](int i, const std::string& line, int lineNumber) {
                                           Fields s(line, wavelength, notes, lineNumber);
                                           Source& src = d.sources[i];
                                           src = Source();
                                           src.position = Position(s.Text(1));
                                           src.phase = s.Num(2);
                                           src.voltage = s.Num(3);
                                           d.sourceCount = i + 1;
                                       });
        if (!complete) return false;
    }

    auto loadHeader = next(kLoadsSection);
    if (!loadHeader) return false;
    {
        Fields f(*loadHeader, wavelength, notes, in.LineNumber());
        const int count = f.Count(1);
        d.loadsEnabled = AsFlag(f.Count(2));
        d.loadCount = 0;
        const bool complete = ReadRows(in, notes, f.LineNumber(), count, kMaxLoads, kLoadsSection,
                                       [&](int i, const std::string& line, int lineNumber) {
                                           Fields l(line, wavelength, notes, lineNumber);
                                           Load& load = d.loads[i];
                                           load = Load();
                                           load.position = Position(l.Text(1));
                                           load.type = l.Count(2);
                                           ReadLoadValues(l, load);
                                           d.loadCount = i + 1;
                                       });
        if (!complete) return false;
    }

    auto segLine = next(kSegmentationSection);
    if (!segLine) return false;
    {
        Fields f(*segLine, wavelength, notes, in.LineNumber());
        d.DM1 = f.Count(1);
        d.DM2 = f.Count(2);
        d.SC = f.Num(3);
        d.EC = f.Count(4);
    }

    auto groundLine = next(kGroundSection);
    // A text that ends after the segmentation line still counts as complete; the ground settings
    // keep the values passed in.
    if (!groundLine) return true;
    {
        Fields f(*groundLine, wavelength, notes, in.LineNumber());
        g.groundKind = f.Count(1);
        g.height = f.Num(2);
        // Each optional field depends on the one before it. Without a material field the material
        // is 0 and the reference and sector stay. An R that does not evaluate stops the reading of
        // azimuth, elevation and X.
        if (!f.Empty(3)) {
            g.material = f.Count(3);
            if (!f.Empty(4)) {
                EvalResult r = f.Eval(4);
                g.refR = r.value;
                if (r.ok) {
                    // Held to the field's width here; the sector limits come with the other ranges.
                    g.backAzimuth = static_cast<uint16_t>(std::min(f.Count(5), 0xFFFF));
                    g.backElevation = static_cast<uint16_t>(std::min(f.Count(6), 0xFFFF));
                    if (!f.Empty(7)) g.refX = f.Num(7);
                }
            }
        } else {
            g.material = 0;
        }
    }

    ReadRest(in, d, comment, wavelength, notes);
    return true;
}

// Entries beyond the counts are cleared so that rows of an earlier antenna never come back.
void ClearBeyondCounts(AntennaDescription& d) {
    for (int i = d.wireCount; i < kMaxWires; ++i) d.wires[i] = Wire();
    for (int i = d.sourceCount; i < kMaxSources; ++i) d.sources[i] = Source();
    for (int i = d.loadCount; i < kMaxLoads; ++i) d.loads[i] = Load();
    for (int i = d.combinedCount; i < kMaxCombined; ++i) d.combined[i] = CombinedWire();
}

}  // namespace

std::string TextToDescription(std::string_view text, AntennaDescription& d, GroundSettings& g, double& wavelength,
                              std::vector<std::string>* warnings) {
    std::string comment;
    LineReader in(text);
    Notes notes(warnings);
    // Every false return comes before the segmentation line is read, so its four values return to
    // their start values. The tables read so far are kept.
    if (!ReadBody(in, d, g, comment, wavelength, notes)) {
        d.DM1 = 400;
        d.DM2 = 40;
        d.EC = 1;
        d.SC = 2.0;
    }
    // Runs after either outcome, so a partial text leaves nothing of the previous antenna beyond
    // its counts, and FallBackOutOfRange sees the final record.
    ClearBeyondCounts(d);
    FallBackOutOfRange(d, g);
    // The record now matches its text, so it is unmodified, but its geometry still has to be
    // segmented again.
    d.modified = 0;
    d.geometryDirty = 1;
    return comment;
}

// ------------------------------------------------------------------ files

std::optional<std::string> AntennaTextOf(std::string_view bytes, std::vector<std::string>* warnings) {
    // Text has no NUL byte: UTF-16, binary files and pattern files all do.
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    std::string text;
    const bool bom = bytes.starts_with(kUtf8Bom);
    const bool nonAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    // High bytes that form valid UTF-8 mean a UTF-8 file; anything else goes through the
    // Windows-1251 conversion. A BOM is stripped only here; its bytes are non-ASCII, so a valid
    // UTF-8 file with a BOM always takes this branch.
    if (nonAscii && IsValidUtf8(bytes)) {
        // Saved by an editor in UTF-8; the next save writes Windows-1251 again.
        text = bytes.substr(bom ? kUtf8Bom.size() : 0);
        if (warnings) warnings->push_back("файл в кодировке UTF-8: прочитан как UTF-8, будет сохранен в Windows-1251");
    } else {
        text = Cp1251ToUtf8(bytes);
    }
    // At least one of the section lines must be there (blanks after it do not matter).
    const LineReader reader(text);
    for (const std::string& line : reader.Lines()) {
        // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the view
        // is empty.
        const std::string_view l(line.data(), line.find_last_not_of(" \t") + 1);
        // The combined and comment headers are not looked for; a text holding none of these five
        // is rejected.
        for (const char* header : {kWiresHeader, kSourcesHeader, kLoadsHeader, kSegmentationHeader, kGroundHeader})
            if (l == header) return text;
    }
    return std::nullopt;
}

bool LoadAntennaFile(const std::string& path, AntennaDescription& d, GroundSettings& g, std::string& comment,
                     Platform& platform, std::vector<std::string>* warnings) {
    std::optional<std::string> bytes = ReadFileReporting(path, platform);
    if (!bytes) return false;
    std::vector<std::string> found;
    // Encoding notes go into the same list as the reading notes, so both reach the user together.
    const std::optional<std::string> text = AntennaTextOf(*bytes, &found);
    if (!text) {
        platform.ShowError("'%s'Этот файл неправильного формата", path.c_str());
        return false;
    }
    // Read into scratch records first so nothing changes unless the read completes.
    auto scratch = std::make_unique<AntennaDescription>();
    // The copy keeps the current media table and other ground values, while the reference values
    // start from their defaults. A file without them therefore does not inherit the previous
    // antenna's.
    GroundSettings ground = g;
    ground.ResetReference();
    // "R" in the frequency line itself means the wavelength of a fresh description.
    double wavelength = WavelengthOf(scratch->frequency);
    std::string read = TextToDescription(*text, *scratch, ground, wavelength, &found);
    AdoptDescription(*scratch, ground, std::move(read), d, g, comment);
    // A caller that passes a vector gets the notes; otherwise they are shown at once.
    if (warnings)
        *warnings = std::move(found);
    else
        ShowReadWarnings(path, found, platform);
    return true;
}

void ShowReadWarnings(const std::string& path, const std::vector<std::string>& warnings, Platform& platform) {
    if (warnings.empty()) return;
    std::string text;
    // Each warning goes on its own line after the heading.
    for (const std::string& w : warnings) text += "\n" + w;
    platform.ShowInfo("'%s' прочитан с замечаниями:%s", path.c_str(), text.c_str());
}

bool SaveAntennaFile(const std::string& path, AntennaDescription& d, const GroundSettings& g,
                     const std::string& comment, Platform& platform) {
    bool lossy = false;
    // lossy reports characters Windows-1251 cannot hold and is passed on to SaveFileReporting.
    std::string bytes = Utf8ToCp1251(DescriptionToText(d, g, comment), &lossy);
    if (!SaveFileReporting(path, bytes, lossy, platform)) return false;
    // Only modified is cleared; geometryDirty is left as it is, since saving does not change the
    // geometry.
    d.modified = 0;
    return true;
}

bool ConfirmDiscard(AntennaDescription& d, Platform& platform, const std::function<bool()>& save) {
    // True means the caller may go on. An unmodified description, or one with no wires, is dropped
    // without asking.
    if (!d.modified || d.wireCount < 1) return true;
    switch (platform.AskYesNoCancelText("Kavro", "Файл изменен. Сохранить изменения?")) {
        // Yes goes on only if the save succeeded; with no save function it does not go on.
        case Answer::Yes: return save ? save() : false;
        // Clearing the flag discards the changes, so a later check does not ask again.
        case Answer::No: d.modified = 0; return true;
        case Answer::Cancel: return false;
    }
    // Reached only for an answer outside the three.
    return false;
}

}  // namespace kavro

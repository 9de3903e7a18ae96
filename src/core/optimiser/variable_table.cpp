// The variable-table logic of the optimisation setup.

#include "optimiser/variable_table.h"

#include "model/antenna.h"
#include "model/context.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "model/vec3_ops.h"
#include "optimiser/cacal.h"

#include <algorithm>
#include <optional>
#include <charconv>
#include <cmath>
#include <vector>

namespace kavro {

namespace {

// KindLabel indexes this table by kind, so entry k is the grid label for kind k. KindMenuCaption
// does the same with kKindCaptions.
const char* const kKindLabels[kVarKinds] = {"Провод", "Элем.", "Нагрузка", "Высота",
                                             "  F   ", "Пр-пк", "Источ.",   "Инт.стек"};
const char* const kKindCaptions[kVarKinds] = {"Провод (декартовы координаты)",
                                               "Элемент",
                                               "Нагрузка",
                                               "Высота над землей",
                                               "Частота",
                                               "Провод (полярные координаты)",
                                               "Источник",
                                               "Интервал в стеке"};
// These are indexed by wire parameter: Y1, Z1, Y2, Z2, R, X1, X2, the same order WireCoordinate
// switches on.
const char* const kWireLabels[7] = {" Y1 ", " Z1 ", " Y2 ", " Z2 ", "R ", " X1 ", " X2 "};
// Entry 3 is replaced for regular shapes by ParamLabel. Entries 6..8 are the "all" forms of Y, Z
// and X.
const char* const kElementLabels[9] = {"Инт.", " Y  ", " Z  ", "  X ", "R ", " No ", " Y (все)", " Z (все)", " X (все)"};
const char* const kPolarLabels[9] = {"Дл.(нач)", "Дл.(кон)", "Дл.(сер)", "Аз.(нач)", "Аз.(кон)",
                                     "Аз.(сер)", "Зен(нач)", "Зен(кон)", "Зен(сер)"};
const char* const kStackLabels[3] = {"Инт.", "Гор прос", "Вер прос"};
// Column 5 is replaced by GridHeader when absolute steps are on.
const char* const kHeaders[9] = {"No.", "Тип ", " No ", "Что ", "Кооп", "Шаг (%)", "Min", "Max", "Сейчас"};

// AutoJointChange rounds both sides of each coordinate or load comparison with this, so values
// that differ beyond that rounding still count as equal.
double Round5(double x) { return RoundToStep(x, 1e5); }

bool ValidRow(const CACal& cal, int row) { return row >= 0 && row < cal.rowCount; }

// A whole number, optionally signed and surrounded by blanks.
bool ParseWhole(const std::string& text, long long& n) {
    // Only spaces are trimmed. A leading '+' is dropped because from_chars does not accept it, and
    // the rest must parse completely. For example, " 12 " gives 12 and "+3" gives 3. "3a", an
    // empty text and a number too large for long long all give false.
    size_t b = text.find_first_not_of(' ');
    size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos) return false;
    std::string s = text.substr(b, e - b + 1);
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// The element model defines width and height (and a perimeter) for the regular
// closed shapes only.
bool HasWidthAndHeight(const CACal& cal, int element) {
    // This also bounds-checks `element`, so callers may pass any index.
    return element >= 0 && element < cal.elements.count && cal.elements.groups[element].irregular == 0;
}

// Appends a row with its fields; -1 when the table is full.
int AddRow(CACal& cal, int kind, int index, int param, int32_t link, double step, double maxValue, double minValue) {
    // The kind, index and param are set before the value is read, because GetValue(row) reads the
    // value this row addresses. It is read only after rowCount has grown, so the row counts as
    // part of the table. The result is -1 when the table is full, and callers stop adding then.
    if (cal.rowCount >= kMaxVarRows) return -1;
    const int row = cal.rowCount++;
    VarRow& r = cal.rows[row];
    r = VarRow();
    r.kind = kind;
    r.index = index;
    r.param = param;
    r.link = link;
    r.stepOrConst = step;
    r.maxValue = maxValue;
    r.minValue = minValue;
    r.value = cal.GetValue(row);
    return row;
}

// This is used to skip objects that already have a row for the same parameter, so automatic
// additions create no duplicates.
bool HasRow(const CACal& cal, int kind, int index, int param) {
    for (int k = 0; k < cal.rowCount; ++k)
        if (cal.rows[k].kind == kind && cal.rows[k].index == index && cal.rows[k].param == param) return true;
    return false;
}

// Limit links follow the rows they name when rows move.
void MoveLimitLink(uint16_t& l, int row, int shift) {
    // Inserting (shift +1) moves links at or after `row` one row down. Deleting (shift -1) turns a
    // link to the deleted row into a plain value by clearing it to 0, and moves later links up.
    // For example, deleting 0-based row 2 turns a link to row 4 into row 3 and clears a link to
    // row 2.
    if (!(l & kLimitLinked)) return;
    const int m = l & kLimitRowMask;
    if (shift < 0 && m == row) {
        l = 0;
        return;
    }
    if ((shift > 0 && m >= row) || (shift < 0 && m > row)) l = static_cast<uint16_t>(kLimitLinked | (m + shift));
}

// Any other parameter yields 0.
double WireCoordinate(const Wire& w, int param) {
    switch (param) {
        case kWireY1: return w.Y1;
        case kWireZ1: return w.Z1;
        case kWireY2: return w.Y2;
        case kWireZ2: return w.Z2;
        case kWireR: return w.R;
        case kWireX1: return w.X1;
        case kWireX2: return w.X2;
        default: return 0;
    }
}

// R is not on either end. Callers exclude it before asking which end a parameter moves.
bool OnEnd1(int param) { return param == kWireY1 || param == kWireZ1 || param == kWireX1; }

Vec3 EndOf(const Wire& w, bool first) { return first ? End1(w) : End2(w); }

}  // namespace

const char* KindLabel(int kind) { return kind >= 0 && kind < kVarKinds ? kKindLabels[kind] : ""; }
const char* KindMenuCaption(int kind) { return kind >= 0 && kind < kVarKinds ? kKindCaptions[kind] : ""; }

// Wire and polar rows both address the antenna's wires. Height, frequency and stack rows have
// exactly one object. Loads and sources count 0 without a description.
int ObjectCount(const CACal& cal, int kind) {
    switch (kind) {
        case kVarWire:
        case kVarPolar: return cal.elements.wireCount;
        case kVarElement: return cal.elements.count;
        case kVarLoad: return cal.description ? cal.description->loadCount : 0;
        case kVarSource: return cal.description ? cal.description->sourceCount : 0;
        default: return 1;
    }
}

std::string GridHeader(int col, bool absSteps) {
    if (col == 5) return absSteps ? "Шаг " : "Шаг (%)";
    return col >= 0 && col < 9 ? kHeaders[col] : "";
}

// Element X labels change when the element has width and height. Load labels depend on the load's
// type: L and C, R and jX, or "Error" for any other type.
std::string ParamLabel(const CACal& cal, const VarRow& r) {
    const int p = r.param;
    switch (r.kind) {
        case kVarWire: return p >= 0 && p < 7 ? kWireLabels[p] : "";
        case kVarElement:
            if ((p == kParamXDimension || p == kParamXDimensionAll) && HasWidthAndHeight(cal, r.index))
                return p == kParamXDimension ? " X  " : " X (все)";
            return p >= 0 && p < 9 ? kElementLabels[p] : "";
        case kVarLoad: {
            if (!cal.description || r.index < 0 || r.index >= cal.description->loadCount) return "";
            switch (cal.description->loads[r.index].type) {
                case kLoadLC: return p == 0 ? "L" : "C";
                case kLoadRX: return p == 0 ? "R" : "jX";
                default: return "Error";
            }
        }
        case kVarPolar: return p >= 0 && p < 9 ? kPolarLabels[p] : "";
        case kVarSource: return p == 0 ? "Фаза" : "Напр";
        case kVarStack: return p >= 0 && p < 3 ? kStackLabels[p] : "";
        default: return "";
    }
}

// Independent rows show "0". A link below -1 is a negated row -(m + 2), shown as link + 1: a link
// of -5 shows "-4", meaning row 4 negated. The operator forms show as "3+0.5", "-3+0.5", "3*2" or
// "3/2". EnterLinkText accepts all of these back.
std::string LinkText(const VarRow& r) {
    if (r.Independent()) return "0";
    if (r.link < -1) return FormatMessage("%d", r.link + 1);
    const int m = LinkMaster(r.link) + 1;
    const double c = r.stepOrConst;
    const std::string magnitude = FormatNumber(std::fabs(c));
    if (r.link & kLinkAdd) return FormatMessage("%d%c%s", m, c < 0 ? '-' : '+', magnitude.c_str());
    if (r.link & kLinkSubFrom) return FormatMessage("-%d%c%s", m, c < 0 ? '-' : '+', magnitude.c_str());
    if (r.link & kLinkMul) return FormatMessage("%d*%s", m, FormatNumber(c).c_str());
    if (r.link & kLinkDiv) return FormatMessage("%d/%s", m, FormatNumber(c).c_str());
    return FormatMessage("%d", m);
}

std::string GridCell(const CACal& cal, int row, int col) {
    // The extra row after the table shows only its "След" caption.
    if (row == cal.rowCount) return col == 0 ? "След" : "";
    if (!ValidRow(cal, row)) return "";
    const VarRow& r = cal.rows[row];
    switch (col) {
        case 0: return FormatMessage("%2d", row + 1);
        case 1: return KindLabel(r.kind);
        case 2:
            if (r.kind == kVarHeight || r.kind == kVarFreq || r.kind == kVarStack) return "";
            // Object numbers are shown 1-based. Kinds that have a single object show none.
            return FormatMessage("%u", static_cast<unsigned>(r.index) + 1);
        case 3: return ParamLabel(cal, r);
        case 4: return LinkText(r);
        // A linked row's stepOrConst holds its link constant, so no step is shown for it.
        case 5: return r.Independent() ? FormatNumber(r.stepOrConst) : "";
        case 6:
        case 7: {
            // Linked rows take their value from their master, so they have no limits to show. A
            // linked limit shows as "#n", 1-based.
            if (r.Linked()) return "";
            const uint16_t l = col == 6 ? r.minLink : r.maxLink;
            if (l & kLimitLinked) return FormatMessage("#%u", static_cast<unsigned>(l & kLimitRowMask) + 1);
            return FormatNumber(col == 6 ? r.minValue : r.maxValue);
        }
        case 8: {
            // When a row's own value differs from what its link formula gives from the master
            // (compared to 6 decimals), both are shown. For example, "1.5/1.6" shows the own
            // value, then the formula's value.
            const double v = cal.GetValue(row);
            std::string text = FormatNumber(v);
            const int m = LinkMaster(r.link);
            if (m >= 0 && m < kMaxVarRows) {
                const double linked = LinkedValue(r.link, r.stepOrConst, cal.GetValue(m));
                if (RoundTo6(linked) != RoundTo6(v)) {
                    text += '/';
                    text += FormatNumber(linked);
                }
            }
            return text;
        }
        default: return "";
    }
}

// This clamps the object index and the parameter into their ranges for the kind, then refreshes
// the value and resets the limits and step. Because it overwrites stepOrConst, it is applied only
// to rows that are independent or have just become so.
void ApplyRowDefaults(CACal& cal, int row) {
    if (!ValidRow(cal, row)) return;
    VarRow& r = cal.rows[row];
    const int count = ObjectCount(cal, r.kind);
    if (r.kind == kVarHeight || r.kind == kVarFreq || r.kind == kVarStack)
        r.index = 0;
    else
        r.index = std::max(0, std::min(r.index, count - 1));
    switch (r.kind) {
        case kVarWire: if (r.param < 0 || r.param > 6) r.param = 0; break;
        case kVarElement: if (r.param < 0 || r.param > 8) r.param = 0; break;
        case kVarLoad: if (r.param < 0 || r.param > 1) r.param = 0; break;
        case kVarHeight:
        case kVarFreq: r.param = 0; break;
        case kVarPolar: if (r.param < 0 || r.param > 8) r.param = 0; break;
        // A source parameter is clamped to 0..1 rather than reset to 0.
        case kVarSource: r.param = r.param > 1 ? 1 : std::max(r.param, 0); break;
        case kVarStack: if (r.param < 0 || r.param > 2) r.param = 0; break;
        default: break;
    }
    const double v = cal.GetValue(row);
    r.value = v;
    // With absolute steps, the step is a fraction of the current value. Otherwise it is the fixed
    // percentage shown under "Шаг (%)".
    const bool abs = cal.absSteps != 0;
    // A fraction of the current value, rounded to a plain step.
    auto part = [&](double fraction) { return StepOf(std::fabs(v) * fraction); };
    bool zeroStepBecomesTenth = false;
    switch (r.kind) {
        case kVarWire:
            r.maxValue = r.param == kWireR ? 0.5 : 2000;
            r.minValue = r.param == kWireR ? 0 : -2000;
            r.stepOrConst = abs ? part(0.005) : 0.5;
            zeroStepBecomesTenth = true;
            break;
        case kVarElement:
            r.maxValue = r.param == kParamRadius ? 0.5 : 2000;
            r.minValue = 0;
            r.stepOrConst = abs ? part(0.005) : 0.5;
            // A position row keeps even a zero step. Every other element parameter gets the 0.1
            // floor below.
            zeroStepBecomesTenth = r.param != kParamPosition;
            break;
        case kVarLoad:
            r.maxValue = 10000;
            r.minValue = 0;
            r.stepOrConst = abs ? part(0.005) : 0.5;
            zeroStepBecomesTenth = true;
            break;
        case kVarHeight:
            r.maxValue = 200;
            r.minValue = 0;
            r.stepOrConst = abs ? 1 : 10;
            break;
        case kVarFreq:
            r.maxValue = 1300;
            r.minValue = 1.5;
            r.stepOrConst = abs ? part(0.01) : 1;
            zeroStepBecomesTenth = true;
            break;
        case kVarPolar: {
            const bool angle = r.param >= 3;
            r.maxValue = angle ? 360 : 2000;
            r.minValue = angle ? -360 : 0;
            r.stepOrConst = abs ? part(0.005) : 1;
            zeroStepBecomesTenth = true;
            break;
        }
        case kVarSource:
            r.maxValue = r.param == 1 ? 1 : 360.1;
            r.minValue = r.param == 1 ? 0 : -360.1;
            r.stepOrConst = r.param == 1 ? 0.01 : 1;
            break;
        case kVarStack:
            r.maxValue = 2000;
            r.minValue = 0;
            r.stepOrConst = abs ? 0.01 : 1;
            break;
        default: break;
    }
    // Only kinds flagged above get the 0.1 floor. The height, source and stack steps are constants
    // that are never zero.
    if (zeroStepBecomesTenth && r.stepOrConst == 0) r.stepOrConst = 0.1;
}

// Only the link is set to independent. The kind, object and defaults are set by later calls such
// as SetRowKind or ApplyPicked*.
int AppendRow(CACal& cal) {
    if (cal.rowCount >= kMaxVarRows) return -1;
    const int row = cal.rowCount++;
    cal.rows[row] = VarRow();
    cal.rows[row].link = kIndependent;
    return row;
}

// Changing the kind resets the index, parameter, limits and step to that kind's defaults.
bool SetRowKind(CACal& cal, int row, int kind) {
    if (!ValidRow(cal, row) || kind < 0 || kind >= kVarKinds) return false;
    cal.rows[row].kind = kind;
    ApplyRowDefaults(cal, row);
    return true;
}

bool SetRowParam(CACal& cal, int row, int param) {
    if (!ValidRow(cal, row)) return false;
    cal.rows[row].param = param;
    ApplyRowDefaults(cal, row);
    return true;
}

// Only kinds with several objects accept a number. The number is typed 1-based and bounded by
// ObjectCount, so "2" selects index 1, and a kind with 0 objects refuses every number.
bool SetRowObject(CACal& cal, int row, const std::string& text) {
    if (!ValidRow(cal, row)) return false;
    VarRow& r = cal.rows[row];
    if (r.kind != kVarWire && r.kind != kVarPolar && r.kind != kVarElement && r.kind != kVarLoad &&
        r.kind != kVarSource)
        return false;
    long long n = 0;
    if (!ParseWhole(text, n) || n < 1 || n > ObjectCount(cal, r.kind)) return false;
    r.index = static_cast<int32_t>(n - 1);
    ApplyRowDefaults(cal, row);
    return true;
}

namespace {
// "R" in a typed value is the wavelength of the antenna's design frequency,
// as everywhere in the window.
double TypedWavelength(const CACal& cal) {
    // This is the length that "R" in typed values stands for. Without a description it is 1.0.
    return cal.description ? DesignWavelength(cal.description->frequency, 1.0) : 1.0;
}
}  // namespace

// The operator search starts at index 1, so a leading '-' stays part of the master number: "-3*2"
// splits into "-3", '*' and "2". A trailing operator with nothing after it, as in "3+", leaves op
// at 0, so the text acts as the plain link "3". The master number is bounded by ±kMaxVarRows, and
// 0 unlinks.
bool EnterLinkText(CACal& cal, int row, const std::string& text) {
    if (!ValidRow(cal, row)) return false;
    VarRow& r = cal.rows[row];
    char op = 0;
    std::string masterPart = text, operand;
    const size_t pos = text.size() > 1 ? text.find_first_of("*+-/", 1) : std::string::npos;
    if (pos != std::string::npos) {
        masterPart = text.substr(0, pos);
        if (pos + 1 < text.size()) {
            op = text[pos];
            operand = text.substr(pos + 1);
        }
    }
    long long n = 0;
    if (!ParseWhole(masterPart, n)) return false;
    if (n > kMaxVarRows || n < -kMaxVarRows) return false;
    if (n == 0) {
        r.link = kIndependent;
        ApplyRowDefaults(cal, row);
        return true;
    }
    if (op == 0) {
        // Without an operator, n - 1 covers both signs. For example, 3 gives master 2, and -3
        // gives -4, the negated form -(2 + 2) that LinkText shows as "-3".
        r.link = static_cast<int32_t>(n - 1);
        return true;
    }
    const EvalResult e = Evaluate(operand, TypedWavelength(cal));
    // An operand that does not evaluate counts as 0. A '*' or '/' link then becomes 1 and is
    // stored plain. A '+' or '-' link stays 0 and is also stored plain.
    double c = e.ok ? e.value : 0;
    // An operand starting with '=' derives the constant so that the row keeps its current value.
    // For example, with a current value of 6 and a master of 2, "3*=" gives c = 3, "3+=" gives c =
    // 4, and "-3+=" gives c = 8.
    const bool keepCurrent = !operand.empty() && operand[0] == '=';
    const double current = cal.GetValue(row);
    int32_t flag = 0;
    if (op == '*' || op == '/') {
        // For '*' and '/', a negative master number moves its sign into the constant: "-3*2" is
        // stored as master 3 with constant -2.
        if (n < 0) {
            c = -c;
            n = -n;
        }
        flag = op == '*' ? kLinkMul : kLinkDiv;
        const double master = cal.GetValue(static_cast<int>(n - 1));
        if (keepCurrent) {
            if (op == '*' && master != 0) c = current / master;
            if (op == '/' && current != 0) c = master / current;
        }
        if (c == 0) c = 1;
    } else {
        // '-' is kept as an addition of a negated constant: "3-0.5" is stored as kLinkAdd with
        // -0.5. A negative master switches to kLinkSubFrom.
        if (op == '-') c = -c;
        flag = kLinkAdd;
        if (n < 0) {
            n = -n;
            flag = kLinkSubFrom;
        }
        const double master = cal.GetValue(static_cast<int>(n - 1));
        if (keepCurrent) c = flag == kLinkAdd ? current - master : current + master;
    }
    const int m = static_cast<int>(n - 1);
    r.link = m | flag;
    r.stepOrConst = c;
    // Simple forms are stored as such: "3+0" is row 3 itself, "-3+0" its
    // negation, "3*-1" its negation.
    if ((flag == kLinkAdd || flag == kLinkSubFrom) && c == 0) r.link = flag == kLinkAdd ? m : -(m + 2);
    if ((flag == kLinkMul || flag == kLinkDiv) && c == 1) r.link = m;
    if ((flag == kLinkMul || flag == kLinkDiv) && c == -1) r.link = -(m + 2);
    return true;
}

// Only independent rows take a step, because a linked row's stepOrConst is its link constant.
bool EnterStep(CACal& cal, int row, const std::string& text) {
    if (!ValidRow(cal, row) || cal.rows[row].Linked()) return false;
    const EvalResult e = Evaluate(text, TypedWavelength(cal));
    if (!e.ok) return false;
    cal.rows[row].stepOrConst = e.value;
    return true;
}

// "#n" links the limit to row n (1-based), and "#0" clears the link. A typed value sets the limit
// and always clears any link. Linked rows are refused.
bool EnterLimit(CACal& cal, int row, bool upper, const std::string& text) {
    if (!ValidRow(cal, row) || cal.rows[row].Linked()) return false;
    VarRow& r = cal.rows[row];
    uint16_t& link = upper ? r.maxLink : r.minLink;
    if (!text.empty() && text[0] == '#') {
        long long n = 0;
        if (!ParseWhole(text.substr(1), n) || n < 0 || n > kMaxVarRows) return false;
        link = n == 0 ? 0 : static_cast<uint16_t>(kLimitLinked | (n - 1));
        return true;
    }
    const EvalResult e = Evaluate(text, TypedWavelength(cal));
    if (!e.ok) return false;
    (upper ? r.maxValue : r.minValue) = e.value;
    link = 0;
    return true;
}

// Nothing changes unless the text evaluates and the user answers Yes. Only geometry kinds (wire,
// element, polar) are written back through the element model.
bool EnterCurrentValue(CACal& cal, int row, const std::string& text, Platform& platform) {
    if (!ValidRow(cal, row) || cal.rows[row].Linked()) return false;
    const EvalResult e = Evaluate(text, TypedWavelength(cal));
    if (!e.ok) return false;
    if (!platform.AskYesNo("Изменить зн. \"Сейчас\"?")) return false;
    cal.SetValue(row, e.value);
    const int kind = cal.rows[row].kind;
    if (kind == kVarWire || kind == kVarElement || kind == kVarPolar) cal.elements.WriteBack();
    return true;
}

// Masters and limit links at or after `row` are renumbered before the rows shift, so links follow
// the rows they name. After the shift, slot `row` still holds its old row, which also now sits at
// row + 1.
bool InsertRow(CACal& cal, int row) {
    if (!ValidRow(cal, row) || cal.rowCount >= kMaxVarRows) return false;
    for (int k = 0; k < cal.rowCount; ++k) {
        VarRow& r = cal.rows[k];
        const int m = LinkMaster(r.link);
        if (m >= row) r.link = WithMaster(r.link, m + 1);
        MoveLimitLink(r.minLink, row, 1);
        MoveLimitLink(r.maxLink, row, 1);
    }
    for (int k = cal.rowCount; k > row; --k) cal.rows[k] = cal.rows[k - 1];
    ++cal.rowCount;
    return true;
}

// A row linked to the deleted row becomes independent. It is marked under its index after the
// shift, so its defaults are applied once the table is compacted and the index is right. Other
// masters past `row` move up by one.
bool DeleteRow(CACal& cal, int row) {
    if (!ValidRow(cal, row)) return false;
    std::vector<bool> freed(kMaxVarRows, false);
    for (int k = 0; k < cal.rowCount; ++k) {
        if (k == row) continue;
        VarRow& r = cal.rows[k];
        const int m = LinkMaster(r.link);
        if (m == row) {
            r.link = kIndependent;
            freed[k > row ? k - 1 : k] = true;
        } else if (m > row) {
            r.link = WithMaster(r.link, m - 1);
        }
        MoveLimitLink(r.minLink, row, -1);
        MoveLimitLink(r.maxLink, row, -1);
    }
    for (int k = row; k + 1 < cal.rowCount; ++k) cal.rows[k] = cal.rows[k + 1];
    // The slot left free at the old end is cleared, so unused rows stay blank.
    cal.rows[cal.rowCount - 1] = VarRow();
    --cal.rowCount;
    for (int k = 0; k < cal.rowCount; ++k)
        if (freed[k]) ApplyRowDefaults(cal, k);
    return true;
}

void DeleteAllRows(CACal& cal) {
    cal.rowCount = 0;
    cal.rows = {};
}

// The selected row supplies the preset. Without a valid selection, the last row does. An empty
// table gives an empty text.
std::string CommonStepPreset(const CACal& cal, int selectedRow) {
    if (cal.rowCount == 0) return std::string();
    const int row = ValidRow(cal, selectedRow) ? selectedRow : cal.rowCount - 1;
    return FormatNumber(cal.rows[row].stepOrConst);
}

// Linked rows keep their link constants. An empty table or text that does not evaluate changes
// nothing and returns false.
bool SetCommonStep(CACal& cal, const std::string& text) {
    const EvalResult e = Evaluate(text, TypedWavelength(cal));
    if (!e.ok || cal.rowCount == 0) return false;
    for (int k = 0; k < cal.rowCount; ++k)
        if (cal.rows[k].Independent()) cal.rows[k].stepOrConst = e.value;
    return true;
}

// For each independent element row, any later independent element row with the same parameter
// group and the same value (to 6 decimals) is linked to it. A row linked in this way is skipped as
// a master later on, so three equal rows all link to the first rather than in a chain.
void JointElementSettings(CACal& cal) {
    // Width and height count as one parameter here.
    auto group = [](int param) { return param == kParamHeight ? kParamWidth : param; };
    for (int i = 0; i < cal.rowCount; ++i) {
        const VarRow& a = cal.rows[i];
        if (a.kind != kVarElement || a.Linked()) continue;
        const double v = RoundTo6(cal.GetValue(i));
        for (int k = i + 1; k < cal.rowCount; ++k) {
            VarRow& b = cal.rows[k];
            if (b.kind != kVarElement || b.Linked() || group(b.param) != group(a.param)) continue;
            if (RoundTo6(cal.GetValue(k)) == v) b.link = i;
        }
    }
}

// This returns the number of rows added, which is 0 for any row that is not a wire or load row and
// when no description is attached. With absolute steps, each new row's step is 1% of its value,
// and a zero step becomes 0.001.
int AutoJointChange(CACal& cal, int row) {
    if (!ValidRow(cal, row) || !cal.Attached()) return 0;
    const AntennaDescription& d = *cal.description;
    const VarRow sel = cal.rows[row];
    const int before = cal.rowCount;
    auto stepOf = [&](double v) {
        double s = cal.absSteps ? StepOf(std::fabs(v) * 0.01) : 1.0;
        return s == 0 ? 0.001 : s;
    };

    if (sel.kind == kVarWire) {
        if (sel.index < 0 || sel.index >= d.wireCount || sel.param < 0 || sel.param > 6) return 0;
        // For X1 and X2, the reference value is read from the description's wire rather than from
        // the row.
        double g = sel.param == kWireX1 || sel.param == kWireX2 ? WireCoordinate(d.wires[sel.index], sel.param)
                                                                : cal.GetValue(row);
        g = Round5(g);
        std::vector<int> params;
        // X1 and X2 are compared with each other, R only with R, and the Y and Z coordinates with
        // each other, so a Y value can match a Z of another wire.
        if (sel.param == kWireX1 || sel.param == kWireX2)
            params = {kWireX1, kWireX2};
        else if (sel.param == kWireR)
            params = {kWireR};
        else
            params = {kWireY1, kWireZ1, kWireY2, kWireZ2};
        // An end that an existing wire row already moves is left to that row.
        auto endTaken = [&](const Vec3& p) {
            for (int k = 0; k < cal.rowCount; ++k) {
                const VarRow& r = cal.rows[k];
                if (r.kind != kVarWire || r.param == kWireR || r.param < 0 || r.param > 6) continue;
                if (r.index < 0 || r.index >= d.wireCount) continue;
                // An end counts as taken when it is exactly the end point an existing wire row
                // moves, or the same point on another wire.
                if (EndOf(d.wires[r.index], OnEnd1(r.param)) == p) return true;
            }
            return false;
        };
        for (int w = 0; w < d.wireCount && w < kMaxWires; ++w) {
            for (int p : params) {
                if (w == sel.index && p == sel.param) continue;
                const double v = Round5(WireCoordinate(d.wires[w], p));
                // A coordinate equal to the reference is linked plain. One equal to its negation
                // is linked in the negated form -(row + 2): with g = 1.5, a Y2 of -1.5 follows the
                // row mirrored. Radii are never matched negated.
                const bool plain = v == g;
                const bool negated = !plain && v == -g && p != kWireR;
                if (!plain && !negated) continue;
                if (p == kWireR ? w == sel.index : endTaken(EndOf(d.wires[w], OnEnd1(p)))) continue;
                if (HasRow(cal, kVarWire, w, p)) continue;
                const int32_t link = plain ? row : -(row + 2);
                // When the table fills up, the count added so far is returned.
                if (AddRow(cal, kVarWire, w, p, link, stepOf(v), 2000, p == kWireR ? 0 : -2000) < 0)
                    return cal.rowCount - before;
            }
        }
    } else if (sel.kind == kVarLoad) {
        // Only loads of the same type are compared, on the same A or B value. An empty value
        // counts as 0, so such loads can match a reference value of 0.
        if (sel.index < 0 || sel.index >= d.loadCount || sel.param < 0 || sel.param > 1) return 0;
        const double g = Round5(cal.GetValue(row));
        const int type = d.loads[sel.index].type;
        for (int l = 0; l < d.loadCount && l < kMaxLoads; ++l) {
            if (l == sel.index || d.loads[l].type != type) continue;
            double v = sel.param == 0 ? d.loads[l].A[0] : d.loads[l].B[0];
            if (IsEmpty(v)) v = 0;
            if (Round5(v) != g || HasRow(cal, kVarLoad, l, sel.param)) continue;
            if (AddRow(cal, kVarLoad, l, sel.param, row, stepOf(v), 2000, 0) < 0) break;
        }
    }
    return cal.rowCount - before;
}

// Choice 1 or 2 picks one of the other two axes. For example, axis 0 with choice 2 gives 2, and
// axis 2 with choice 1 gives 0. Anything out of range gives -1.
int PartnerAxis(int a, int choice) {
    static const int others[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    if (a < 0 || a > 2 || choice < 1 || choice > 2) return -1;
    return others[a][choice - 1];
}

std::array<std::string, 3> AxisPartnerItems(int a, const std::array<bool, 3>& vary) {
    static const char* const names[3] = {"размером Y", "размером Z", "размером X"};
    // Item 0 always stays "OFF". Items 1 and 2 name the partner axis only when that axis is
    // varied.
    std::array<std::string, 3> items{"OFF", "OFF", "OFF"};
    for (int choice = 1; choice <= 2; ++choice) {
        const int b = PartnerAxis(a, choice);
        if (b >= 0 && vary[b]) items[choice] = names[b];
    }
    return items;
}

namespace {

// The order "Все элементы" takes the elements in: the reference group (the
// reference element and those after it at interval 0) from its end, the
// elements before it backwards, then those after it. `last` is the group's end.
std::vector<int> AllElementsOrder(const CWGroupList& el, int& last) {
    // The element count must be positive, as both callers ensure. For example, with n = 6, ref = 2
    // and an interval of 0 only at element 3, last is 3 and the order is 3, 2, 1, 0, 4, 5.
    const int n = el.count;
    const int ref = std::clamp(el.refIndex, 0, n - 1);
    last = ref;
    while (last + 1 < n && el.intervals[last + 1] == 0) ++last;
    std::vector<int> order;
    for (int e = last; e >= ref; --e) order.push_back(e);
    for (int e = ref - 1; e >= 0; --e) order.push_back(e);
    for (int e = last + 1; e < n; ++e) order.push_back(e);
    return order;
}

std::array<double, 3> Dimensions(const CWGroupList& el, int e) { return {el.Width(e), el.Height(e), el.XDimension(e)}; }

// The axes offered for an element of two or more dimensions: those it has.
std::optional<AxisChoice> PresetOf(const std::array<double, 3>& dims) {
    // Fewer than two non-zero dimensions gives no choice to offer.
    if (std::count_if(dims.begin(), dims.end(), [](double x) { return x != 0; }) < 2) return std::nullopt;
    AxisChoice preset;
    for (int a = 0; a < 3; ++a) preset.vary[a] = dims[a] != 0;
    return preset;
}

}  // namespace

// The first regular element, in the order AllElements uses, that has two or more dimensions gives
// the preset, so the dialog offers the same axes AllElements would ask about first.
std::optional<AxisChoice> AllElementsAxisPreset(const CACal& cal) {
    if (cal.elements.count <= 0) return std::nullopt;
    int last = 0;
    for (int e : AllElementsOrder(cal.elements, last))
        if (HasWidthAndHeight(cal, e))
            if (std::optional<AxisChoice> preset = PresetOf(Dimensions(cal.elements, e))) return preset;
    return std::nullopt;
}

bool AllElements(CACal& cal, Platform& platform, const AllElementsSettings& settings, const AxisChooser& chooseAxes) {
    // Confirmation is asked only when there are rows to lose. Answering No keeps the table
    // unchanged.
    if (cal.rowCount > 0 && !platform.AskYesNo(" Оптимизировать только все элементы?  ")) return false;
    DeleteAllRows(cal);
    const CWGroupList& el = cal.elements;
    const int n = el.count;
    if (n <= 0) return true;
    const int ref = std::clamp(el.refIndex, 0, n - 1);
    int last = 0;
    const std::vector<int> order = AllElementsOrder(el, last);
    // When the reference group runs to the last element, no group member gets a position row.
    const bool groupAtEnd = last == n - 1;

    const bool abs = cal.absSteps != 0;
    auto step = [&](double v, double fraction, double percent) { return abs ? StepOf(std::fabs(v) * fraction) : percent; };
    AxisChoice choice;
    bool asked = false;
    const double lastPosition = el.Position(n - 1);

    for (int e : order) {
        if (cal.rowCount >= kMaxVarRows) break;
        if (HasWidthAndHeight(cal, e)) {
            const std::array<double, 3> dims = Dimensions(el, e);
            // The axis chooser is asked once, at the first element with a preset. Regular elements
            // before that one use the default-constructed choice.
            if (const std::optional<AxisChoice> preset = PresetOf(dims); !asked && preset) {
                choice = chooseAxes ? chooseAxes(*preset) : *preset;
                asked = true;
            }
            std::array<int, 3> rowOf = {-1, -1, -1};
            for (int a = 0; a < 3; ++a) {
                if (dims[a] == 0 || !choice.vary[a]) continue;
                // The parameter is the width parameter (or its "all" form) plus the axis, so axes
                // 0, 1 and 2 give width, height and X, in the order Dimensions returns.
                const int param = (settings.proportional ? kParamWidthAll : kParamWidth) + a;
                rowOf[a] = AddRow(cal, kVarElement, e, param, kIndependent, step(dims[a], 0.002, 0.2), 2000, 0);
            }
            for (int a = 0; a < 3; ++a) {
                const int p = choice.partner[a];
                if (rowOf[a] < 0 || p < 1 || p > 2) continue;
                const int b = PartnerAxis(a, p);
                if (rowOf[b] < 0) continue;
                VarRow& r = cal.rows[rowOf[a]];
                // Equal dimensions give a plain link. Otherwise the row multiplies its partner by
                // their ratio: a width of 0.4 partnered with a height of 0.2 is linked as height ×
                // 2.
                if (RoundTo6(dims[a]) == RoundTo6(dims[b])) {
                    r.link = rowOf[b];
                } else {
                    r.link = rowOf[b] | kLinkMul;
                    r.stepOrConst = dims[a] / dims[b];
                }
            }
        } else {
            const double x = el.XDimension(e);
            if (x != 0)
                AddRow(cal, kVarElement, e, settings.proportional ? kParamXDimensionAll : kParamXDimension,
                       kIndependent, step(x, 0.002, 0.2), 2000, 0);
        }

        const bool inGroup = e >= ref && e <= last;
        if (settings.showIntervals) {
            const double interval = el.Interval(e);
            // Members of the reference group and elements at interval 0 get no interval row.
            if (!inGroup && interval != 0)
                AddRow(cal, kVarElement, e, kParamInterval, kIndependent, step(interval, 0.01, 1), 2000, 0);
        } else {
            const double position = el.Position(e);
            bool wanted;
            // Group members get a position row only when the group does not end the list and their
            // position is not 0. Elements after the group get one unless they are the last element
            // or share its position. Earlier elements get one when their position is not 0.
            if (inGroup)
                wanted = position != 0 && !groupAtEnd;
            else if (e > last)
                wanted = e != n - 1 && position != lastPosition;
            else
                wanted = position != 0;
            if (wanted) AddRow(cal, kVarElement, e, kParamPosition, kIndependent, step(position, 0.002, 0.2), 2000, 0);
        }
    }

    // Equal dimensions of elements at the same place move together.
    for (int i = 0; i < cal.rowCount; ++i) {
        // This final pass links rows of the same element parameter whose elements share a position
        // and whose values are equal. Interval and radius rows are never masters here.
        const VarRow& a = cal.rows[i];
        if (a.kind != kVarElement || a.Linked() || a.param == kParamInterval || a.param == kParamRadius) continue;
        const double position = RoundTo6(el.Position(a.index));
        const double v = RoundTo6(cal.GetValue(i));
        for (int k = i + 1; k < cal.rowCount; ++k) {
            VarRow& b = cal.rows[k];
            if (b.kind != kVarElement || b.param != a.param) continue;
            if (RoundTo6(el.Position(b.index)) == position && RoundTo6(cal.GetValue(k)) == v) b.link = i;
        }
    }
    return true;
}

bool IsElementVariable(const CACal& cal, int element, int param) {
    // Only the first kMaxVarRows rows are ever checked, even if rowCount is larger.
    for (int i = 0; i < cal.rowCount && i < kMaxVarRows; ++i)
        if (cal.rows[i].kind == kVarElement && cal.rows[i].index == element && cal.rows[i].param == param) return true;
    return false;
}

void ApplyPickedWire(CACal& cal, int row, int wire) {
    // Picking on the "След" row appends a row first. If the table is full, AppendRow's -1 fails
    // ValidRow and nothing changes.
    if (row == cal.rowCount) row = AppendRow(cal);
    if (!ValidRow(cal, row)) return;
    VarRow& r = cal.rows[row];
    // A polar row keeps its kind and parameter. Any other row becomes a wire row on parameter 0.
    if (r.kind != kVarWire && r.kind != kVarPolar) {
        r.kind = kVarWire;
        r.param = 0;
    }
    r.index = wire;
    ApplyRowDefaults(cal, row);
}

void ApplyPickedElement(CACal& cal, int row, int element, int param) {
    // Kind, object and parameter are all replaced. ApplyRowDefaults then checks the parameter's
    // range and resets the limits and step.
    if (row == cal.rowCount) row = AppendRow(cal);
    if (!ValidRow(cal, row)) return;
    VarRow& r = cal.rows[row];
    r.kind = kVarElement;
    r.index = element;
    r.param = param;
    ApplyRowDefaults(cal, row);
}

}  // namespace kavro

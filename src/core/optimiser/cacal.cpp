// The optimiser object: its tables, the parameters the rows name, links,
// limits and the start checks.

#include "optimiser/cacal.h"

#include "model/antenna.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "model/vec3_ops.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavro {

namespace {

// Multiplying degrees by this factor gives radians; dividing radians by it gives degrees.
constexpr double kDeg = std::numbers::pi / 180.0;

}  // namespace

// For example, link -5 is the negated copy of row 3, and link 0x10002 adds to master row 2.
int LinkMaster(int32_t link) {
    if (link == kIndependent) return -1;
    if (link < -1) return -(link + 2);
    return link & kLinkMasterMask;
}

// A negated copy stores its new master as -(master + 2). Other links keep their operation bits and
// replace the low 16 bits, so a master above 0xFFFF is cut to its low bits.
int32_t WithMaster(int32_t link, int master) {
    if (link == kIndependent) return link;
    if (link < -1) return -(master + 2);
    return (link & ~kLinkMasterMask) | (master & kLinkMasterMask);
}

// The tests run in bit order, so when several operation bits are set the first one wins. With no
// bit set, the row copies its master. For example, kLinkSubFrom with constant 10 and master 3
// gives 7.
double LinkedValue(int32_t link, double constant, double master) {
    if (link < -1) return -master;
    if (link & kLinkAdd) return master + constant;
    if (link & kLinkSubFrom) return constant - master;
    if (link & kLinkMul) return master * constant;
    // A constant of 0 never comes from link entry (it becomes 1 there).
    if (link & kLinkDiv) return constant != 0 ? master / constant : master;
    return master;
}

// Resets the tables, goals, bands, history and run counters. The attached description, ground,
// element model and log setting are left as they are.
void CACal::Create(double systemRefR) {
    rows = {};
    rowCount = 0;
    goalMode = 1;
    wGain = 50, wFB = 50, wJX = 50, wSWR = 0, wElev = 0, wMatch = 0, wCur = 0;
    gainLimit = 100;
    fbLimit = 25;
    jxLimit = 0;
    swrLimit = 1.0;
    matchMode = 0;
    matchR = systemRefR;
    matchX = 0;
    curMinimise = 0;
    curPoint = "w1c";
    curValue = -1;
    absSteps = 1;
    fastRun = 1;
    bandCount = 1;
    firstBandPriority = 1;
    bands = {};
    bandScore = {};
    score = 1.0;
    // Uses the lowest double, so the first computed score beats it.
    lastScore = bestScore = std::numeric_limits<double>::lowest();
    bestValues = {};
    bandResults = {};
    goalReserved = {};
    history = {};
    histPos = histCount = 0;
    bestResult = CRes();
    haveBest_ = false;
    logHeader.clear();
    logLine.clear();
    trialsComputed = pointsReused = 0;
}

// Attach rebuilds the element model from d. Retarget only swaps the pointers, so its model must
// still describe the new copy.
void CACal::Attach(AntennaDescription& d, GroundSettings& g) {
    description = &d;
    ground = &g;
    elements.Build(d);
}

void CACal::Retarget(AntennaDescription& d, GroundSettings& g) {
    description = &d;
    ground = &g;
    elements.antenna = &d;
}

double CACal::RefR() const { return ground ? ground->refR : 50.0; }

// ---------------------------------------------------------------- values

double CACal::PolarValue(int wire, int param) const {
    // param / 3 selects the quantity: 0..2 the length, 3..5 the azimuth from +x (atan2,
    // -180..180), 6..8 the zenith angle from +z. The zenith is 0 for a zero-length wire. For
    // example, (0,0,0)-(0,1,1) gives L ≈ 1.414, az 90 and zen 45. The clamp keeps rounding from
    // pushing acos outside ±1.
    const Wire& w = elements.wires[wire];
    const double dx = w.X2 - w.X1, dy = w.Y2 - w.Y1, dz = w.Z2 - w.Z1;
    const double L = std::sqrt(dx * dx + dy * dy + dz * dz);
    switch (param / 3) {
        case 0: return L;
        case 1: return std::atan2(dy, dx) / kDeg;
        default: return L > 0 ? std::acos(std::clamp(dz / L, -1.0, 1.0)) / kDeg : 0.0;
    }
}

// Indices or params out of range give 0 rather than failing. X ends are read with the element's
// position added and written back with it subtracted, so a row sees the same X both ways.
double CACal::GetValue(int row) const {
    if (row < 0 || row >= kMaxVarRows || !Attached()) return 0;
    const VarRow& v = rows[row];
    const AntennaDescription& d = *description;
    const int i = v.index;
    switch (v.kind) {
        case kVarWire: {
            if (i < 0 || i >= elements.wireCount) return 0;
            const Wire& w = elements.wires[i];
            const int e = elements.ElementOfWire(i);
            const double position = e >= 0 ? elements.Position(e) : 0.0;
            switch (v.param) {
                case kWireY1: return w.Y1;
                case kWireZ1: return w.Z1;
                case kWireY2: return w.Y2;
                case kWireZ2: return w.Z2;
                case kWireR: return w.R;
                case kWireX1: return w.X1 + position;
                case kWireX2: return w.X2 + position;
                default: return 0;
            }
        }
        case kVarElement:
            if (i < 0 || i >= elements.count || v.param < 0 || v.param > 8) return 0;
            return elements.GetParam(i, v.param);
        case kVarLoad: {
            if (i < 0 || i >= d.loadCount || i >= kMaxLoads || v.param < 0 || v.param > 1) return 0;
            // An empty slot holds no value that could be varied.
            const double x = v.param == 0 ? d.loads[i].A[0] : d.loads[i].B[0];
            return IsEmpty(x) ? 0.0 : x;
        }
        // Attached() above guarantees ground is set.
        case kVarHeight: return ground->height;
        case kVarFreq: return d.calcFrequency;
        case kVarPolar:
            if (i < 0 || i >= elements.wireCount || v.param < 0 || v.param > 8) return 0;
            return PolarValue(i, v.param);
        case kVarSource:
            if (i < 0 || i >= d.sourceCount || i >= kMaxSources) return 0;
            return v.param == 0 ? d.sources[i].phase : d.sources[i].voltage;
        case kVarStack:
            // Param 2 reads the vertical spacing; every other param reads the horizontal one.
            return v.param == 2 ? d.VW : d.HW;
        default: return 0;
    }
}

// Other wires of the element whose ends lay exactly where an end of `wire` lay
// follow that end to its new place.
void CACal::MoveWireEnds(int wire, const Vec3& old1, const Vec3& old2) {
    // Only wires of the same element group follow, and only on exactly equal coordinates. A wire
    // outside any element moves alone.
    const int e = elements.ElementOfWire(wire);
    if (e < 0) return;
    const Vec3 new1 = End1(elements.wires[wire]), new2 = End2(elements.wires[wire]);
    for (const CWGroupItem& it : elements.groups[e].items) {
        if (it.wire == wire) continue;
        Wire& o = elements.wires[it.wire];
        // Matches are taken against the old places before anything moves.
        const Vec3 a = End1(o), b = End2(o);
        // An end that did not move is skipped, so a neighbour touching only an unchanged end stays
        // put.
        if (old1 != new1) {
            if (a == old1) SetEnd1(o, new1);
            if (b == old1) SetEnd2(o, new1);
        }
        if (old2 != new2) {
            if (a == old2) SetEnd1(o, new2);
            if (b == old2) SetEnd2(o, new2);
        }
    }
}

void CACal::SetWireValue(int wire, int param, double v) {
    Wire& w = elements.wires[wire];
    const Vec3 old1 = End1(w), old2 = End2(w);
    const int e = elements.ElementOfWire(wire);
    const double position = e >= 0 ? elements.Position(e) : 0.0;
    switch (param) {
        case kWireY1: w.Y1 = v; break;
        case kWireZ1: w.Z1 = v; break;
        case kWireY2: w.Y2 = v; break;
        case kWireZ2: w.Z2 = v; break;
        // A radius changes no end, so MoveWireEnds is skipped.
        case kWireR: w.R = v; return;
        case kWireX1: w.X1 = v - position; break;
        case kWireX2: w.X2 = v - position; break;
        default: return;
    }
    MoveWireEnds(wire, old1, old2);
}

void CACal::SetPolarValue(int wire, int param, double v) {
    Wire& w = elements.wires[wire];
    const Vec3 old1 = End1(w), old2 = End2(w);
    // The current length and both angles are read, the one that param / 3 selects is replaced, and
    // the direction is rebuilt from them. For example, L 2, az 0 and zen 90 give d ≈ (2, 0, 0).
    double L = PolarValue(wire, 0), az = PolarValue(wire, 3), zen = PolarValue(wire, 6);
    switch (param / 3) {
        case 0: L = v; break;
        case 1: az = v; break;
        default: zen = v; break;
    }
    const Vec3 d{L * std::sin(zen * kDeg) * std::cos(az * kDeg), L * std::sin(zen * kDeg) * std::sin(az * kDeg),
                  L * std::cos(zen * kDeg)};
    Vec3 a = old1, b = old2;
    // param % 3 picks the point that stays. For example, with the middle held, old ends (0,0,0)
    // and (2,0,0), and a new length of 4 along x, the middle is at 1 and the ends become (-1,0,0)
    // and (3,0,0).
    switch (param % 3) {
        case 0:  // start held
            for (int k = 0; k < 3; ++k) b[k] = a[k] + d[k];
            break;
        case 1:  // end held
            for (int k = 0; k < 3; ++k) a[k] = b[k] - d[k];
            break;
        default: {  // middle held
            for (int k = 0; k < 3; ++k) {
                const double mid = (old1[k] + old2[k]) / 2;
                a[k] = mid - d[k] / 2;
                b[k] = mid + d[k] / 2;
            }
        }
    }
    SetEnd1(w, a);
    SetEnd2(w, b);
    MoveWireEnds(wire, old1, old2);
}

// The row keeps v even when nothing is attached or the index is out of range. Linked rows and
// limits read these stored values.
void CACal::SetValue(int row, double v) {
    if (row < 0 || row >= kMaxVarRows) return;
    VarRow& r = rows[row];
    r.value = v;
    if (!Attached()) return;
    AntennaDescription& d = *description;
    const int i = r.index;
    switch (r.kind) {
        case kVarWire:
            if (i >= 0 && i < elements.wireCount) SetWireValue(i, r.param, v);
            break;
        case kVarElement:
            if (i >= 0 && i < elements.count) elements.SetParam(i, r.param, v);
            break;
        case kVarLoad:
            // Keeps L x C of an LC load, so its resonance stays where it was.
            if (i >= 0 && i < d.loadCount && (r.param == 0 || r.param == 1))
                d.SetLoadValue(i, r.param == 0 ? 0 : kMaxPairs, v);
            break;
        case kVarHeight: ground->height = v; break;
        case kVarFreq:
            d.calcFrequency = v;
            // Band 1 follows, so a later ApplyBand(0) keeps the new frequency.
            bands[0].frequency = v;
            break;
        case kVarPolar:
            if (i >= 0 && i < elements.wireCount && r.param >= 0 && r.param <= 8) SetPolarValue(i, r.param, v);
            break;
        case kVarSource:
            if (i >= 0 && i < d.sourceCount && i < kMaxSources) {
                if (r.param == 0)
                    d.sources[i].phase = v;
                else
                    d.sources[i].voltage = v;
            }
            break;
        case kVarStack:
            // Param 0 sets both spacings, 1 only the horizontal, 2 only the vertical.
            if (r.param == 0 || r.param == 1) d.HW = v;
            if (r.param == 0 || r.param == 2) d.VW = v;
            break;
        default: break;
    }
}

// Uses the master's stored value, not the antenna's, so the master must be set first. A master
// outside the table leaves the row's own value.
double CACal::LinkedValueOf(int row) const {
    const VarRow& r = rows[row];
    const int m = LinkMaster(r.link);
    if (m < 0 || m >= kMaxVarRows) return r.value;
    return LinkedValue(r.link, r.stepOrConst, rows[m].value);
}

void CACal::ApplyWithLinks(int row) {
    // Only independent rows within rowCount are accepted. Only rows whose master is this row are
    // rewritten, and after Prepare that covers every linked row.
    if (row < 0 || row >= rowCount || !rows[row].Independent()) return;
    SetValue(row, rows[row].value);
    for (int k = 0; k < rowCount; ++k)
        if (k != row && LinkMaster(rows[k].link) == row) SetValue(k, LinkedValueOf(k));
}

// A linked limit clamps v to that row's value. A fixed limit is already hit at equality and moves
// v one workStep inside; for example, max 10, step 0.5 and v 10 give 9.5. The minimum is checked
// only when the maximum was not hit.
bool CACal::CheckLimits(int row, double& v) const {
    const VarRow& r = rows[row];
    auto limitRow = [&](uint16_t bits) { return static_cast<int>(bits & kLimitRowMask); };
    if ((r.maxLink & kLimitLinked) && limitRow(r.maxLink) < kMaxVarRows) {
        const double limit = rows[limitRow(r.maxLink)].value;
        if (v > limit) {
            v = limit;
            return true;
        }
    } else if (!(r.maxLink & kLimitLinked) && v >= r.maxValue) {
        v = r.maxValue - r.workStep;
        return true;
    }
    if ((r.minLink & kLimitLinked) && limitRow(r.minLink) < kMaxVarRows) {
        const double limit = rows[limitRow(r.minLink)].value;
        if (v < limit) {
            v = limit;
            return true;
        }
    } else if (!(r.minLink & kLimitLinked) && v <= r.minValue) {
        v = r.minValue + r.workStep;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- start checks

bool CACal::Validate(Platform& platform) {
    if (!Attached()) return false;
    const AntennaDescription& d = *description;
    // Limits taken from other rows need their current values too.
    for (int i = 0; i < rowCount; ++i) rows[i].value = GetValue(i);
    for (int i = 0; i < rowCount; ++i) {
        VarRow& r = rows[i];
        r.value = GetValue(i);
        const int n = i + 1;
        bool inRange = true;
        switch (r.kind) {
            case kVarWire:
                // Params 0..6 are the WireParam values.
                inRange = r.index >= 0 && r.index < elements.wireCount && r.param >= 0 && r.param <= 6;
                break;
            case kVarElement:
                inRange = r.index >= 0 && r.index < elements.count && r.param >= 0 && r.param <= 8;
                // A zero element dimension other than the position is refused.
                if (inRange && r.value == 0 && r.param != kParamPosition) {
                    platform.ShowError("Стр.(%d): Параметр не может быть изменён!", n);
                    return false;
                }
                break;
            case kVarLoad:
                inRange = r.index >= 0 && r.index < d.loadCount && r.param >= 0 && r.param <= 1;
                // A load of type kLoadS only gets the message; the check goes on.
                if (inRange && d.loads[r.index].type == kLoadS)
                    platform.ShowError("Стр.(%d): Не могу изменить эту нагрузку", n);
                break;
            case kVarHeight:
                // Height cannot vary when groundKind is 0.
                if (ground->groundKind == 0) {
                    platform.ShowError("Стр.(%d): Нельзя варьировать высоту в свободном пространстве.", n);
                    return false;
                }
                break;
            case kVarFreq:
            case kVarPolar:
            case kVarSource:
            case kVarStack:
                break;
            default:
                inRange = false;
                break;
        }
        if (!inRange) {
            platform.ShowError("Стр.(%d): не могу найти вариацию ", n);
            return false;
        }
        // Rows naming the same kind, index and param are duplicates, reported at the first row of
        // the pair reached.
        for (int k = 0; k < rowCount; ++k)
            if (k != i && rows[k].kind == r.kind && rows[k].index == r.index && rows[k].param == r.param) {
                platform.ShowError("Стр.(%d): Стр.(%d)Одинаковые строки", n, k + 1);
                return false;
            }
        if (r.Linked()) {
            const int m = LinkMaster(r.link);
            if (m >= 0 && m < rowCount) {
                // The comparison is made at six digits, so rounding noise does not raise the
                // question. "Yes" rewrites the row and the antenna with the linked value.
                const double linked = LinkedValue(r.link, r.stepOrConst, GetValue(m));
                if (RoundTo6(linked) != RoundTo6(r.value)) {
                    if (!platform.AskYesNo("Стр.(%d): другая нач. величина в коопер стр(%d)\r\n\r\n"
                                           "Установить правильную величину кооперации?          ",
                                           n, m + 1))
                        return false;
                    SetValue(i, linked);
                }
            }
        } else {
            // An independent row starting at or beyond a limit is moved inside before the search.
            double v = r.value;
            if (CheckLimits(i, v)) SetValue(i, v);
        }
    }
    return true;
}

bool CACal::Prepare(Platform& platform) {
    if (!Attached()) return false;
    // Every link is pointed straight at the independent row at the end of its
    // chain; the operations of the rows in between are not combined.
    for (int i = 0; i < rowCount; ++i) {
        VarRow& r = rows[i];
        if (r.Independent()) continue;
        int m = LinkMaster(r.link);
        bool found = false;
        // The walk stops after rowCount steps, so a cycle of links ends as not found instead of
        // looping.
        for (int steps = 0; steps < rowCount; ++steps) {
            if (m < 0 || m >= rowCount) break;
            if (rows[m].Independent()) {
                found = true;
                break;
            }
            m = LinkMaster(rows[m].link);
        }
        if (!found) {
            platform.ShowError("Стр.(%d): не найдена кооперирумая величина ", i + 1);
            return false;
        }
        r.link = WithMaster(r.link, m);
    }
    for (int i = 0; i < rowCount; ++i) {
        VarRow& r = rows[i];
        if (r.Linked()) continue;
        r.value = GetValue(i);
        // Zero element dimensions below the position, and zero loads, are refused.
        if (r.value == 0 && ((r.kind == kVarElement && r.param < kParamPosition) || r.kind == kVarLoad)) {
            platform.ShowError("Стр.(%d): Параметр не существует!  ", i + 1);
            return false;
        }
        bestValues[i] = -r.value;
        // Absolute steps take stepOrConst as it is; otherwise the step is that percentage of the
        // start value, so value 2.0 with 5 gives 0.1. fabs keeps the step positive for negative
        // values.
        r.workStep = absSteps ? r.stepOrConst : r.value * r.stepOrConst * 0.01;
        r.workStep = std::fabs(r.workStep);
        r.baseStep = r.workStep;
    }
    score = 1.0;
    bestScore = lastScore = std::numeric_limits<double>::lowest();
    curValue = -1;
    histPos = histCount = 0;
    haveBest_ = false;
    // Plain scanning uses only one band.
    if (goalMode == 0) bandCount = 1;
    return true;
}

void CACal::SetWeights(const std::array<int, 7>& p) {
    // Seven zero positions become seven weights of 1, so the score still weighs every goal.
    const bool none = std::all_of(p.begin(), p.end(), [](int x) { return x == 0; });
    double* w[7] = {&wGain, &wFB, &wJX, &wSWR, &wElev, &wMatch, &wCur};
    for (int k = 0; k < 7; ++k) *w[k] = none ? 1.0 : p[k];
}

std::string CACal::GoalSummary() const {
    const double w[7] = {wGain, wFB, wJX, wSWR, wElev, wMatch, wCur};
    double sum = 0;
    for (double x : w) sum += x;
    // Each share is the weight divided by the weight sum. For example, the start weights 50, 50
    // and 50 show about 33.3% each.
    if (sum == 0 || goalMode == 0) return "No target set....(simple sweep)     ";
    static const char* const names[7] = {" Gain:", " F/B:", " jX:", " SWR:", " Elv:", " M:", " C:"};
    std::string s = "Optim. ";
    for (int k = 0; k < 7; ++k)
        if (w[k] != 0) s += names[k] + FormatTrimmed(w[k] * 100 / sum) + "%";
    return s;
}

std::optional<StepRecord> CACal::HistoryRecord(int k) const {
    if (k < 1 || k > histCount || k > kHistorySize) return std::nullopt;
    // histPos is the slot after the newest record; the double modulo keeps the slot non-negative.
    // For example, histPos 0 with k 1 gives slot 127.
    const int slot = ((histPos - k) % kHistorySize + kHistorySize) % kHistorySize;
    return history[slot];
}

// ---------------------------------------------------------------- bands

void CACal::ApplyBand(int j) {
    if (!description || j < 0 || j >= kMaxBands) return;
    AntennaDescription& d = *description;
    // A description with more sources than a band holds is left alone, so no source beyond the
    // fourth is dropped.
    if (d.sourceCount > kBandSources) return;
    const BandEntry& b = bands[j];
    // An empty band record (never filled) would wipe the source list.
    if (!(b.frequency > 0) || b.sources[0].position.empty()) return;
    d.calcFrequency = b.frequency;
    int n = 0;
    // Copying stops at the first empty position. The sources after it are reset, and the count
    // shrinks to the sources copied.
    for (; n < kBandSources && !b.sources[n].position.empty(); ++n) {
        Source& s = d.sources[n];
        s.position = b.sources[n].position;
        s.pulse = b.sources[n].pulse;
        s.voltage = b.sources[n].voltage;
        s.phase = b.sources[n].phase;
    }
    for (int k = n; k < d.sourceCount; ++k) d.sources[k] = Source();
    d.sourceCount = n;
}

void CACal::SetBandsFromDescription() {
    if (!description) return;
    const AntennaDescription& d = *description;
    // A table with more than one band is never overwritten, and a description without sources
    // changes nothing.
    if (d.sourceCount <= 0 || bandCount > 1) return;
    bands = {};
    bandCount = 1;
    // A calculation frequency of 0 falls back to the design frequency.
    bands[0].frequency = d.calcFrequency != 0 ? d.calcFrequency : d.frequency;
    for (int k = 0; k < kBandSources && k < d.sourceCount; ++k) {
        BandSource& s = bands[0].sources[k];
        s.position = d.sources[k].position;
        s.pulse = d.sources[k].pulse;
        s.voltage = d.sources[k].voltage;
        s.phase = d.sources[k].phase;
    }
}

}  // namespace kavro

/*
 * Turns an antenna description into a list of elements, edits them and writes them back. Build
 * joins wires that meet end to end into elements. Analyse measures each one and names its shape by
 * walking its wires. Each element's wires are shifted so it is centred at X = 0, with its place
 * kept in centreX. The elements are sorted by that place, and the gaps to the element nearest X =
 * 0 (the reference) become the intervals. Build must run first, since it sets the antenna that
 * WriteBack and Wavelength use. Every edit changes the shared wires, slot flags, groups, intervals
 * and refIndex. WriteBack then adds each element's placed X back and copies the wires into the
 * description.
 */
#include "editing/element_model.h"

#include "model/context.h"
#include "model/numeric.h"
#include "model/vec3_ops.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kavro {

namespace {

// Bounding box that starts empty and grows point by point.
struct Extent {
    // Each bound starts at the opposite extreme, so the first Grow sets both min and max to that
    // point; empty stays true until then.
    double minX = DBL_MAX, maxX = -DBL_MAX;
    double minY = DBL_MAX, maxY = -DBL_MAX;
    double minZ = DBL_MAX, maxZ = -DBL_MAX;
    bool empty = true;

    void Grow(const Vec3& p) {
        minX = std::min(minX, p[0]);
        maxX = std::max(maxX, p[0]);
        minY = std::min(minY, p[1]);
        maxY = std::max(maxY, p[1]);
        minZ = std::min(minZ, p[2]);
        maxZ = std::max(maxZ, p[2]);
        empty = false;
    }
};

// A point where a closed loop changes direction, with the direction classes of the loop wire that
// ends there.
struct Corner {
    Vec3 p{};
    double slopeYX = 0, slopeZY = 0;
};

// Direction class of a wire in one plane: 0 along the first axis, 1.0 along the
// second, otherwise the slope to one decimal.
double SlopeClass(double along, double across) {
    // Zero across is tested first, so a zero-length wire is class 0. Example: along 2, across 1
    // gives 0.5; along 0, across 3 gives 1.0. Tests are exact, so a tiny nonzero offset still
    // makes a slope class.
    if (across == 0) return 0;
    if (along == 0) return 1.0;
    return RoundToStep(across / along, 10);
}

// Apex of a triangle given one coordinate of its three corners: the corner that is
// not on the base, and the base coordinate.
std::pair<double, double> ApexAndBase(double c0, double c1, double c2) {
    // Example: Z values 1, -0.5, -0.5 give apex 1 over base -0.5; Z values -0.5, -0.5, 1 give the
    // same through the first test. If no two values are equal, c0 is taken as the apex and c1 as
    // the base.
    if (c0 == c1) return {c2, c0};
    if (c0 == c2) return {c1, c0};
    return {c0, c1};
}

struct TemplateWire {
    double x1, y1, z1, x2, y2, z2;
};

// The wires of a shape template; empty for a code that has none.
std::vector<TemplateWire> TemplateOf(int shape, double zc) {
    // Templates are unit-sized and centred on the origin: vertical shapes lie in the plane X = 0,
    // horizontal ones in Z = zc. Each wire's second end is the next wire's first end, so the walk
    // in Classify closes. The triangle and octagon corners lie at distance 1 from the centre.
    const double q = 0.8660254037844386;
    switch (shape) {
    case kShapeVLine:
        return {{0, 0, -1, 0, 0, 1}};
    case kShapeHLine:
        return {{0, -1, 0, 0, 1, 0}};
    case kShapeVSquare:
        return {{0, -1, -1, 0, 1, -1}, {0, 1, -1, 0, 1, 1}, {0, 1, 1, 0, -1, 1}, {0, -1, 1, 0, -1, -1}};
    case kShapeVRhombus:
        return {{0, 1, 0, 0, 0, -1}, {0, 0, -1, 0, -1, 0}, {0, -1, 0, 0, 0, 1}, {0, 0, 1, 0, 1, 0}};
    case kShapeVTriangleUp:
        return {{0, q, -0.5, 0, -q, -0.5}, {0, -q, -0.5, 0, 0, 1}, {0, 0, 1, 0, q, -0.5}};
    case kShapeVTriangleDown:
        return {{0, q, 0.5, 0, -q, 0.5}, {0, -q, 0.5, 0, 0, -1}, {0, 0, -1, 0, q, 0.5}};
    case kShapeVOctagon: {
        const double s = 0.3826834323650898, t = 0.9238795325112867;
        const double yz[8][2] = {{s, -t}, {-s, -t}, {-t, -s}, {-t, s}, {-s, t}, {s, t}, {t, s}, {t, -s}};
        std::vector<TemplateWire> w;
        for (int k = 0; k < 8; ++k) {
            const double* a = yz[k];
            const double* b = yz[(k + 1) % 8];
            w.push_back({0, a[0], a[1], 0, b[0], b[1]});
        }
        return w;
    }
    case kShapeHSquare:
        return {{-1, -1, zc, 1, -1, zc}, {1, -1, zc, 1, 1, zc}, {1, 1, zc, -1, 1, zc}, {-1, 1, zc, -1, -1, zc}};
    case kShapeHRhombus:
        return {{0, -1, zc, -1, 0, zc}, {-1, 0, zc, 0, 1, zc}, {0, 1, zc, 1, 0, zc}, {1, 0, zc, 0, -1, zc}};
    case kShapeHTriangleApexPlusX:
        return {{0.5, q, zc, 0.5, -q, zc}, {0.5, -q, zc, -1, 0, zc}, {-1, 0, zc, 0.5, q, zc}};
    case kShapeHTriangleApexMinusX:
        return {{-0.5, q, zc, -0.5, -q, zc}, {-0.5, -q, zc, 1, 0, zc}, {1, 0, zc, -0.5, q, zc}};
    case kShapeDoubleSquare:
        return {{0, -2, 1, 0, 0, 1},   {0, 0, 1, 0, 2, 1},     {0, 2, 1, 0, 2, -1}, {0, 2, -1, 0, 0, -1},
                {0, 0, -1, 0, -2, -1}, {0, -2, -1, 0, -2, 1}, {0, 0, 1, 0, 0, -1}};
    case kShapeDoubleTriangle:
        // The two inner corners sit at Z = 0.01 and -0.01 and are joined by a short wire, rather
        // than meeting in one point.
        return {{0, -2, 1, 0, 0, 0.01},    {0, 0, 0.01, 0, 2, 1},    {0, 2, 1, 0, 2, -1},
                {0, 2, -1, 0, 0, -0.01},   {0, 0, -0.01, 0, -2, -1}, {0, -2, -1, 0, -2, 1},
                {0, 0, 0.01, 0, 0, -0.01}};
    default:
        return {};
    }
}

// Radius of wires in a new element, and the radius reported for an element that has no wires.
const double kDefaultRadius = 0.005;

// Fills the direction figures of every item, walks the element looking for a
// closed loop and sets irregular and shape. Returns the extent the element keeps:
// the corner points of a loop, otherwise `all` (the extent of every wire end).
Extent Classify(const std::array<Wire, kMaxWires>& wires, CWGroup& g, const Extent& all) {
    // walkOrder 0 marks a wire the walk below has not visited yet; the walk sets it to the wire's
    // 1-based place in the walk.
    for (CWGroupItem& it : g.items) {
        const Wire& w = wires[it.wire];
        it.dx = w.X2 - w.X1;
        it.dy = w.Y2 - w.Y1;
        it.dz = w.Z2 - w.Z1;
        it.length = std::sqrt(it.dx * it.dx + it.dy * it.dy + it.dz * it.dz);
        it.slopeYX = SlopeClass(it.dx, it.dy);
        it.slopeZY = SlopeClass(it.dy, it.dz);
        it.walkOrder = 0;
    }
    // An element with no wires gets the default open shape and keeps the extent Analyse gave it.
    if (g.items.empty()) {
        g.irregular = 1;
        g.shape = kShapeOpenHorizontal;
        return all;
    }

    // Closed walk from the first wire. At every point the first unvisited wire that
    // starts there is taken, failing that the first one that ends there; a dead end
    // fails the walk, no other branch is tried.
    std::vector<int> path{0};
    g.items[0].walkOrder = 1;
    // The loop counts as closed only when it comes back to the first end of the first wire.
    const Vec3 start = End1(wires[g.items[0].wire]);
    Vec3 here = End2(wires[g.items[0].wire]);
    bool closed = false;
    for (;;) {
        int next = -1;
        Vec3 far{};
        for (size_t j = 0; j < g.items.size() && next < 0; ++j)
            if (g.items[j].walkOrder == 0 && End1(wires[g.items[j].wire]) == here) {
                next = static_cast<int>(j);
                far = End2(wires[g.items[j].wire]);
            }
        for (size_t j = 0; j < g.items.size() && next < 0; ++j)
            if (g.items[j].walkOrder == 0 && End2(wires[g.items[j].wire]) == here) {
                next = static_cast<int>(j);
                far = End1(wires[g.items[j].wire]);
            }
        if (next < 0) break;
        // A wire joins the walk at most once, since only wires with walkOrder 0 are chosen.
        g.items[next].walkOrder = static_cast<int32_t>(path.size()) + 1;
        path.push_back(next);
        if (far == start) {
            closed = true;
            break;
        }
        here = far;
    }

    if (!closed) {
        // An open walk keeps 1 on the first wire and sets -1 on the other wires it visited; wires
        // it never reached stay 0.
        for (size_t k = 1; k < path.size(); ++k) g.items[path[k]].walkOrder = -1;
        g.irregular = 1;
        // Example: a Y extent of 4 and a Z extent of 0.5 give 0.25 * 4 = 1 > 0.5, so the element
        // counts as open horizontal. Any Z extent with no X or Y extent is a vertical line.
        if (all.maxZ != all.minZ) {
            if (all.minX == all.maxX && all.minY == all.maxY)
                g.shape = kShapeVLine;
            else
                g.shape = 0.25 * (all.maxY - all.minY) > all.maxZ - all.minZ ? kShapeOpenHorizontal : kShapeOpenVertical;
        } else {
            // With no Z extent, a single X value means a line along Y; anything else is open
            // horizontal.
            g.shape = all.minX == all.maxX ? kShapeHLine : kShapeOpenHorizontal;
        }
        return all;
    }

    // Corners: where the direction class changes from one wire of the loop to the next.
    g.irregular = 0;
    // rise adds |dz| of every loop wire; it is exactly 0 only for a loop that lies flat in Z.
    const size_t m = path.size();
    double rise = 0;  // sum of |dz| around the loop: 0 for a flat loop
    std::vector<Corner> corners;
    Extent box;
    for (size_t k = 0; k < m; ++k) {
        const CWGroupItem& a = g.items[path[k]];
        const CWGroupItem& b = g.items[path[(k + 1) % m]];
        rise += std::fabs(a.dz);
        // No corner is recorded where two wires in a row share both direction classes, so a side
        // split into several wires still counts as one side.
        if (a.slopeYX == b.slopeYX && a.slopeZY == b.slopeZY) continue;
        const Wire& wa = wires[a.wire];
        const Wire& wb = wires[b.wire];
        Vec3 p = End1(wa);
        // The corner is whichever end of wire a also touches wire b.
        if (!(p == End1(wb) || p == End2(wb))) p = End2(wa);
        corners.push_back({p, a.slopeYX, a.slopeZY});
        box.Grow(p);
    }
    const size_t c = corners.size();
    // Three corners make a triangle. Apex and base are judged on Z for an upright loop and on X
    // for a flat one.
    if (c == 3) {
        if (rise != 0) {
            auto [apex, base] = ApexAndBase(corners[0].p[2], corners[1].p[2], corners[2].p[2]);
            g.shape = apex > base ? kShapeVTriangleUp : kShapeVTriangleDown;
        } else {
            auto [apex, base] = ApexAndBase(corners[0].p[0], corners[1].p[0], corners[2].p[0]);
            g.shape = apex > base ? kShapeHTriangleApexPlusX : kShapeHTriangleApexMinusX;
        }
    } else if (c == 4) {
        // Example: an upright square side along Y has classes YX 1.0 and ZY 0, so it is a square.
        // A rhombus side with dy = -1 and dz = -1 has YX 1.0 and ZY 1.0, so it is a rhombus. A
        // flat square's first side runs along X or Y.
        if (rise != 0)
            g.shape = corners[0].slopeYX != 0 && corners[0].slopeZY != 0 ? kShapeVRhombus : kShapeVSquare;
        else
            g.shape = corners[0].slopeYX == 0 || corners[0].slopeYX == 1.0 ? kShapeHSquare : kShapeHRhombus;
    } else if (c >= 5) {
        g.irregular = 1;
        if (rise == 0) {
            g.shape = kShapeHOtherLoop;
        } else if (c == 8) {
            g.shape = kShapeVOctagon;
            g.irregular = 0;
        } else {
            g.shape = kShapeVOtherLoop;
        }
    } else {
        // Zero, one or two corners land here.
        g.irregular = 1;
        g.shape = kShapeClosedFew;
    }
    // A loop that doubles back on itself has no corners at all; it keeps the
    // extent of its wires instead of an empty one.
    return box.empty ? all : box;
}

}  // namespace

// Short labels indexed by shape code. Out-of-range codes, and the last two codes, give an empty
// string.
const char* ShapeShortName(int shape) {
    static const char* const names[kShapeCount] = {
        "неиз", "В лин.", "В кв.\u00A0", "В ромб", "В треу", "В треу", "В 8-уг", "В 2треуг", "Г лин.",
        "Г кв.\u00A0", "Г ромб", "Гор тр", "Гор тр", "Г 2треуг", "Г слож", "В слож", "", ""};
    if (shape < 0 || shape >= kShapeCount) return "";
    return names[shape];
}

// ---------------------------------------------------------------- building

bool CWGroupList::Build(AntennaDescription& d) {
    *this = CWGroupList();
    // A negative count gives no wires; a count above kMaxWires is cut to it.
    const int n = std::clamp(d.wireCount, 0, kMaxWires);
    for (int k = 0; k < n; ++k) {
        wires[k] = d.wires[k];
        inUse[k] = true;
    }
    wireCount = n;

    // Elements are the groups of wires joined end to end, with exact equality.
    int elements = 0;
    // A stack of points still to search: every free wire with an end on a popped point joins the
    // element, and its other end is pushed. Wires that touch only away from their ends are not
    // joined.
    std::vector<Vec3> pending;
    for (int k = 0; k < n; ++k) {
        if (groupOf[k] != kNoElement) continue;
        // Once the count reaches kNoElement, which also marks a wire with no element, the list is
        // reset and the build fails.
        if (elements == kNoElement) {
            // groupOf cannot tell a 256th element apart: refuse rather than merge.
            *this = CWGroupList();
            return false;
        }
        const auto e = static_cast<uint8_t>(elements);
        groupOf[k] = e;
        pending = {End2(wires[k]), End1(wires[k])};
        while (!pending.empty()) {
            const Vec3 p = pending.back();
            pending.pop_back();
            for (int s = 0; s < n; ++s) {
                if (groupOf[s] != kNoElement) continue;
                if (End1(wires[s]) == p) {
                    groupOf[s] = e;
                    pending.push_back(End2(wires[s]));
                } else if (End2(wires[s]) == p) {
                    groupOf[s] = e;
                    pending.push_back(End1(wires[s]));
                }
            }
        }
        ++elements;
    }
    count = elements;
    // Items go in slot order, so the walk in Classify starts at the element's lowest-numbered
    // wire.
    for (int e = 0; e < count; ++e) {
        CWGroup& g = groups[e];
        for (int k = 0; k < n; ++k)
            if (groupOf[k] == e) g.items.push_back(CWGroupItem{k});
        Analyse(g);
    }
    // Sorting needs centreX, which Analyse sets, so it runs after every element has been analysed.
    SortAndReference();
    // Kept for WriteBack and Wavelength, so d must outlive the list or a later Build.
    antenna = &d;
    return true;
}

void CWGroupList::Analyse(CWGroup& g) {
    // Both flags compare each wire to the element's first wire; one differing wire clears the
    // flag.
    g.sameRadius = g.sameSeg = 1;
    g.count = static_cast<int32_t>(g.items.size());
    Extent all;
    for (const CWGroupItem& it : g.items) {
        const Wire& w = wires[it.wire];
        const Wire& w0 = wires[g.items[0].wire];
        all.Grow(End1(w));
        all.Grow(End2(w));
        if (w.R != w0.R) g.sameRadius = 0;
        if (w.Seg != w0.Seg) g.sameSeg = 0;
    }
    // An element without wires gets a one-point extent at the origin, not the DBL_MAX start
    // values.
    if (all.empty) all.Grow(Vec3{});

    const Extent ext = Classify(wires, g, all);
    g.minX = ext.minX;
    g.maxX = ext.maxX;
    g.minY = ext.minY;
    g.maxY = ext.maxY;
    g.minZ = ext.minZ;
    g.maxZ = ext.maxZ;
    // For a closed loop the centre comes from its corners, not from every wire end.
    g.centreX = (g.minX + g.maxX) / 2;
    g.centreY = (g.minY + g.maxY) / 2;
    g.centreZ = (g.minZ + g.maxZ) / 2;
    // Only X is shifted: the element is stored centred on X = 0, and centreX remembers where it
    // sat. Y and Z keep their values from the description.
    for (const CWGroupItem& it : g.items) {
        wires[it.wire].X1 -= g.centreX;
        wires[it.wire].X2 -= g.centreX;
    }
    g.minX -= g.centreX;
    g.maxX -= g.centreX;
}

void CWGroupList::SortAndReference() {
    // Shell sort by centreX with halving gaps; equal keys may change order.
    for (int gap = count / 2; gap > 0; gap /= 2)
        for (int i = gap; i < count; ++i)
            for (int j = i - gap; j >= 0 && groups[j].centreX > groups[j + gap].centreX; j -= gap)
                std::swap(groups[j], groups[j + gap]);

    // Ties keep the earlier element, since only a strictly smaller |centreX| replaces it.
    refIndex = 0;
    for (int i = 1; i < count; ++i)
        if (std::fabs(groups[i].centreX) < std::fabs(groups[refIndex].centreX)) refIndex = i;

    // Before the reference an interval is the gap to the next element; after it, the gap to the
    // previous one. The reference's own interval is 0. Example: centres -2, 0.5, 3 make element 1
    // the reference, with intervals 2.5, 0, 2.5.
    intervals.fill(0);
    for (int i = 0; i < count; ++i) {
        if (i < refIndex)
            intervals[i] = groups[i + 1].centreX - groups[i].centreX;
        else if (i > refIndex)
            intervals[i] = groups[i].centreX - groups[i - 1].centreX;
    }
}

// ---------------------------------------------------------------- writing back

double CWGroupList::PlacedX(int i) const {
    // With the example above: PlacedX(0) = 0.5 - (2.5 + 0) = -2 and PlacedX(2) = 0.5 + 2.5 = 3.
    // Only the reference's centreX is read; the other elements are placed by the chain.
    const double b = groups[refIndex].centreX;
    double s = 0;
    if (i <= refIndex) {
        for (int k = i; k <= refIndex; ++k) s += intervals[k];
        return b - s;
    }
    for (int k = refIndex + 1; k <= i; ++k) s += intervals[k];
    return b + s;
}

bool CWGroupList::WriteBack() const {
    if (antenna == nullptr) return false;
    AntennaDescription& d = *antenna;
    // If any slot was released, the wires are written packed from slot 0 in the order below;
    // otherwise each wire goes back to its own slot.
    bool renumber = false;
    for (int k = 0; k < wireCount; ++k)
        if (!inUse[k]) renumber = true;

    // The reference element first, then outwards: towards the first element, then
    // towards the last one.
    std::vector<int> order;
    for (int i = refIndex; i >= 0 && count > 0; --i) order.push_back(i);
    for (int i = refIndex + 1; i < count; ++i) order.push_back(i);

    int written = 0;
    for (int i : order) {
        const double x = PlacedX(i);
        for (const CWGroupItem& it : groups[i].items) {
            if (!inUse[it.wire]) continue;
            Wire w = wires[it.wire];
            w.X1 += x;
            w.X2 += x;
            // Without renumbering, written only counts wires and wireCount is kept as the count.
            d.wires[renumber ? written : it.wire] = w;
            ++written;
        }
    }
    d.wireCount = renumber ? written : wireCount;
    // Rows past the count stay empty, so a shorter table leaves no stale wires.
    for (int k = d.wireCount; k < kMaxWires; ++k) d.wires[k] = Wire();
    d.MarkChanged();
    return true;
}

// ---------------------------------------------------------------- dimensions

double CWGroupList::WidthOf(const CWGroup& g) const {
    // Falls back to the X extent only for a regular element. A line along Z, for example, has
    // width 0.
    if (g.maxY - g.minY != 0) return g.maxY - g.minY;
    return g.irregular ? 0 : g.maxX - g.minX;
}

double CWGroupList::HeightOf(const CWGroup& g) const {
    if (g.maxZ - g.minZ != 0) return g.maxZ - g.minZ;
    return g.irregular ? 0 : g.maxX - g.minX;
}

// A length around the element's outline. For a square it is 2h + 2w. For a rhombus, whose
// diagonals are w and h, it is four sides of sqrt((w/2)^2 + (h/2)^2). For a triangle it is the
// base w plus two slanted sides.
double CWGroupList::XDimensionOf(const CWGroup& g) const {
    const double w = WidthOf(g), h = HeightOf(g);
    switch (g.shape) {
    case kShapeVSquare:
    case kShapeHSquare:
        return 2 * h + 2 * w;
    case kShapeVRhombus:
    case kShapeHRhombus:
        return 2 * std::sqrt(h * h + w * w);
    case kShapeVTriangleUp:
    case kShapeVTriangleDown:
    case kShapeHTriangleApexPlusX:
    case kShapeHTriangleApexMinusX:
        return w + 2 * std::sqrt(h * h + w * w / 4);
    case kShapeVOctagon:
        // With h = w = b this is 8 * 0.41421356 * b. SetXDimensionOf takes b = 2.41421356 * L / 8,
        // and the product of the two factors is about 1, so the pair round-trips.
        return 4 * 0.41421356237309503 * h + 4 * 0.41421356237309503 * w;
    default:
        return g.maxX - g.minX;
    }
}

double CWGroupList::Width(int i) const { return Valid(i) ? WidthOf(groups[i]) : 0; }
double CWGroupList::Height(int i) const { return Valid(i) ? HeightOf(groups[i]) : 0; }
double CWGroupList::XDimension(int i) const { return Valid(i) ? XDimensionOf(groups[i]) : 0; }

double CWGroupList::Radius(int i) const {
    if (!Valid(i)) return 0;
    // The first wire stands for the element; a mixed element is shown by its first wire's radius.
    if (groups[i].items.empty()) return kDefaultRadius;
    return wires[groups[i].items[0].wire].R;
}

int32_t CWGroupList::Segments(int i) const {
    if (!Valid(i) || groups[i].items.empty()) return 0;
    return wires[groups[i].items[0].wire].Seg;
}

// Measured from the first element: Position(0) is always 0. With intervals 2.5, 0, 2.5 the
// positions are 0, 2.5 and 5.
double CWGroupList::Position(int i) const {
    if (!Valid(i)) return 0;
    double p = 0;
    for (int k = 0; k < std::min(i, refIndex); ++k) p += intervals[k];
    if (i > refIndex)
        for (int k = refIndex + 1; k <= i; ++k) p += intervals[k];
    return p;
}

double CWGroupList::Interval(int i) const { return Valid(i) ? intervals[i] : 0; }

double CWGroupList::AbsolutePosition(int i) const { return Valid(i) ? PlacedX(i) : 0; }

// ---------------------------------------------------------------- resizing

// Width (alongZ false) or height (alongZ true) of an element. Without an extent
// in that direction the X extent is set instead.
bool CWGroupList::SetAcross(CWGroup& g, bool alongZ, double value, bool proportional) {
    // Member pointers pick Y or Z, so one body serves both width and height.
    double Wire::*c1 = alongZ ? &Wire::Z1 : &Wire::Y1;
    double Wire::*c2 = alongZ ? &Wire::Z2 : &Wire::Y2;
    double& gMin = alongZ ? g.minZ : g.minY;
    double& gMax = alongZ ? g.maxZ : g.maxY;
    double& centre = alongZ ? g.centreZ : g.centreY;
    const double lo0 = gMin, hi0 = gMax;
    // Without an extent in this direction, the X extent is set instead.
    if (lo0 == hi0) return SetXExtent(g, value, proportional);

    // New extremes: an element that touches or crosses the zero line keeps it in place.
    double lo, hi;
    bool centred = false;
    // Examples: extent 0..2 set to 3 becomes 0..3; -2..0 set to 3 becomes -3..0; -1..3 set to 8
    // becomes -2..6, so zero stays at the same fraction; 1..3 set to 4 becomes 0..4 about centre
    // 2.
    if (lo0 == 0) {
        lo = 0;
        hi = value;
    } else if (hi0 == 0) {
        lo = -value;
        hi = 0;
    } else if (lo0 < 0 && 0 < hi0) {
        lo = lo0 * value / (hi0 - lo0);
        hi = hi0 * value / (hi0 - lo0);
    } else {
        lo = centre - value / 2;
        hi = centre + value / 2;
        centred = true;
    }

    for (const CWGroupItem& it : g.items) {
        Wire& w = wires[it.wire];
        for (double Wire::*c : {c1, c2}) {
            double& v = w.*c;
            if (proportional) {
                // Extremes map exactly, so ends that sat on the extent still do.
                if (v == lo0)
                    v = lo;
                else if (v == hi0)
                    v = hi;
                else
                    v = lo + (v - lo0) * (hi - lo) / (hi0 - lo0);
            } else if (v > hi0) {
                // Edge mode: ends outside the old extent move with the nearer extreme, ends on an
                // extreme go to the new one, and ends strictly inside stay put.
                v += hi - hi0;
            } else if (v < lo0) {
                v += lo - lo0;
            } else if (v == lo0) {
                v = lo;
            } else if (v == hi0) {
                v = hi;
            }
        }
    }
    gMin = lo;
    gMax = hi;
    // In the centred case the centre does not change; the other cases move it to the middle of the
    // new extent.
    if (!centred) centre = (lo + hi) / 2;
    return true;
}

bool CWGroupList::SetXExtent(CWGroup& g, double value, bool proportional) {
    const double lo0 = g.minX, hi0 = g.maxX;
    // Analyse has centred the element on X = 0, so the new extent is ±value/2. An element with no
    // X extent cannot be resized and gives false.
    if (lo0 == hi0) return false;
    const double lo = -value / 2, hi = value / 2;
    for (const CWGroupItem& it : g.items) {
        Wire& w = wires[it.wire];
        for (double* v : {&w.X1, &w.X2}) {
            if (proportional) {
                if (*v == lo0)
                    *v = lo;
                else if (*v == hi0)
                    *v = hi;
                else
                    *v *= value / (hi0 - lo0);
            } else if (*v > hi0) {
                *v += hi - hi0;
            } else if (*v < lo0) {
                *v += lo - lo0;
            } else if (*v == lo0) {
                *v = lo;
            } else if (*v == hi0) {
                *v = hi;
            }
        }
    }
    g.minX = lo;
    g.maxX = hi;
    return true;
}

// Width and height are read before any change, and their ratio is kept. Square example: L = 4 with
// ratio 1 gives W = 4 / 4 = 1 and H = 2 - 1 = 1, and 2 * 1 + 2 * 1 = 4. Rhombus: W = L / sqrt(8)
// gives 2 * sqrt(2W^2) = L.
bool CWGroupList::SetXDimensionOf(CWGroup& g, double L, bool proportional) {
    const double w = WidthOf(g), h = HeightOf(g);
    double W, H;
    switch (g.shape) {
    case kShapeVSquare:
    case kShapeHSquare:
    case kShapeVRhombus:
    case kShapeHRhombus:
    case kShapeVTriangleUp:
    case kShapeVTriangleDown:
    case kShapeHTriangleApexPlusX:
    case kShapeHTriangleApexMinusX: {
        // The ratio h/w is kept; without a width there is none to keep (and no
        // number to divide by).
        if (w == 0) return false;
        const double ratio = h / w;
        if (g.shape == kShapeVSquare || g.shape == kShapeHSquare) {
            W = L / (2 * (ratio + 1));
            H = L / 2 - W;
        } else if (g.shape == kShapeVRhombus || g.shape == kShapeHRhombus) {
            W = L / std::sqrt(4 * (ratio * ratio + 1));
            H = ratio * W;
        } else {
            // Solves L = W + 2 * sqrt(H^2 + W^2/4) with H = ratio * W, the inverse of the triangle
            // case in XDimensionOf.
            W = L / (2 * std::sqrt(ratio * ratio + 0.25) + 1);
            H = ratio * W;
        }
        break;
    }
    case kShapeVOctagon: {
        // A regular octagon: flats of side a, across the flats b. The edge-mode
        // resize moves only the outer flats; the corner points between them still
        // sit where they were and are put back at a/2 either side of the centre
        // lines. Which side a point is on is judged against the centre it had
        // before the resize, since an octagon that starts at Z = 0 grows upwards
        // and its centre moves with it.
        const double a = L / 8, b = a * 2.4142135623730951, c = a / 2;
        const double oldY = g.centreY, oldZ = g.centreZ;
        // Both calls are edge-mode and their results are ignored, so the octagon branch always
        // returns true.
        SetAcross(g, false, b, false);
        SetAcross(g, true, b, false);
        for (const CWGroupItem& it : g.items) {
            Wire& wr = wires[it.wire];
            for (auto [y, z] : {std::pair{&wr.Y1, &wr.Z1}, std::pair{&wr.Y2, &wr.Z2}}) {
                if (*z == g.maxZ || *z == g.minZ) *y = *y > oldY ? g.centreY + c : g.centreY - c;
                if (*y == g.maxY || *y == g.minY) *z = *z > oldZ ? g.centreZ + c : g.centreZ - c;
            }
        }
        return true;
    }
    default:
        return SetXExtent(g, L, proportional);
    }
    // The ratio is applied here, and the proportional flag is passed on to both sizes.
    SetAcross(g, false, W, proportional);
    SetAcross(g, true, H, proportional);
    return true;
}

bool CWGroupList::SetWidth(int i, double value, bool proportional) {
    return Valid(i) && SetAcross(groups[i], false, value, proportional);
}

bool CWGroupList::SetHeight(int i, double value, bool proportional) {
    return Valid(i) && SetAcross(groups[i], true, value, proportional);
}

bool CWGroupList::SetXDimension(int i, double value, bool proportional) {
    return Valid(i) && SetXDimensionOf(groups[i], value, proportional);
}

bool CWGroupList::SetRadius(int i, double r) {
    // Refused when the element's wires had mixed radii; the same holds for segments below.
    if (!Valid(i) || !groups[i].sameRadius) return false;
    for (const CWGroupItem& it : groups[i].items) wires[it.wire].R = r;
    return true;
}

bool CWGroupList::SetSegments(int i, int32_t seg) {
    if (!Valid(i) || !groups[i].sameSeg) return false;
    for (const CWGroupItem& it : groups[i].items) wires[it.wire].Seg = seg;
    return true;
}

// ---------------------------------------------------------------- place along the boom

bool CWGroupList::SetInterval(int i, double d) {
    // The reference element anchors the chain; its interval stays 0.
    if (!Valid(i) || i == refIndex) return false;
    intervals[i] = d;
    return true;
}

bool CWGroupList::SetPosition(int i, double p) {
    if (!Valid(i)) return false;
    // Only the gaps touching element i change, so other elements keep their places in the chain.
    // Example: intervals 2.5, 0, 2.5 with the reference at 1; SetPosition(2, 6) gives d = 6 - 5 =
    // 1 and intervals[2] = 3.5. For the reference itself the gaps on both sides change instead.
    const double d = p - Position(i);
    if (i < refIndex) {
        if (i > 0) intervals[i - 1] += d;
        intervals[i] -= d;
    } else if (i > refIndex) {
        intervals[i] += d;
        if (i + 1 < count) intervals[i + 1] -= d;
    } else {
        if (i > 0) intervals[i - 1] += d;
        if (i + 1 < count) intervals[i + 1] -= d;
    }
    return true;
}

// ---------------------------------------------------------------- elements

double CWGroupList::Wavelength() const {
    // Without an antenna or a positive frequency, 23.0 stands in.
    if (antenna != nullptr && antenna->frequency > 0) return WavelengthOf(antenna->frequency);
    return 23.0;
}

// Interval of a new element appended at i: that of the element before, else the
// one before that, else a sixth of a wavelength.
double CWGroupList::NewInterval(int i) const {
    // Example: intervals 0.4, 0 before i = 2 give 0.4 through the second test.
    if (i >= 1 && intervals[i - 1] != 0) return intervals[i - 1];
    if (i >= 2 && intervals[i - 2] != 0) return intervals[i - 2];
    return Wavelength() / 6;
}

int CWGroupList::FreeSlots() const {
    // Free slots are those past wireCount plus every released slot below it.
    int n = kMaxWires - wireCount;
    for (int k = 0; k < wireCount; ++k)
        if (!inUse[k]) ++n;
    return n;
}

// Reuses the lowest released slot before growing wireCount. Callers check FreeSlots before taking
// slots.
int CWGroupList::TakeSlot() {
    for (int k = 0; k < wireCount; ++k)
        if (!inUse[k]) {
            inUse[k] = true;
            return k;
        }
    inUse[wireCount] = true;
    return wireCount++;
}

void CWGroupList::Release(CWGroup& g) {
    // Only the flags are cleared; the wire data stays in the slot until it is taken again.
    for (const CWGroupItem& it : g.items) inUse[it.wire] = false;
    g = CWGroup();
}

void CWGroupList::CopyInto(CWGroup& dst, const CWGroup& src) {
    dst = CWGroup();
    for (const CWGroupItem& it : src.items) {
        const int slot = TakeSlot();
        wires[slot] = wires[it.wire];
        dst.items.push_back(CWGroupItem{slot});
    }
    Analyse(dst);
}

bool CWGroupList::ChangeShape(int i, int shape) {
    // i == count asks for a new element after the last one. Asking for the shape the element
    // already has gives false without changes.
    if (i < 0 || i > count) return false;
    if (i < count && groups[i].shape == shape) return false;
    if (i == count && count >= kMaxElements) return false;
    const bool fresh = i == count;
    const double lambda = Wavelength();

    // A new element starts from a wavelength-sized outline with the default radius at Z = 0.
    double P = lambda, W = lambda / 2, H = lambda / 2, Zc = 0, r = kDefaultRadius;
    if (!fresh) {
        const CWGroup& g = groups[i];
        P = XDimensionOf(g);
        W = WidthOf(g);
        H = HeightOf(g);
        Zc = g.centreZ;
        r = g.items.empty() ? kDefaultRadius : wires[g.items[0].wire].R;
    }
    const std::vector<TemplateWire> shapeWires = TemplateOf(shape, Zc);
    if (shapeWires.empty()) return false;
    const int freed = fresh ? 0 : groups[i].count;
    // The old element's wires are freed before the template takes slots, so they count towards the
    // room needed.
    if (FreeSlots() + freed < static_cast<int>(shapeWires.size())) return false;

    // The rebuilt element keeps its place along the boom.
    const double centreX = fresh ? 0 : groups[i].centreX;
    CWGroup& g = groups[i];
    Release(g);
    for (const TemplateWire& t : shapeWires) {
        const int slot = TakeSlot();
        Wire w;
        w.X1 = t.x1;
        w.Y1 = t.y1;
        w.Z1 = t.z1;
        w.X2 = t.x2;
        w.Y2 = t.y2;
        w.Z2 = t.z2;
        w.R = r;
        // Lines get 0 segments and every other shape gets -1.
        w.Seg = shape == kShapeVLine || shape == kShapeHLine ? 0 : -1;
        wires[slot] = w;
        g.items.push_back(CWGroupItem{slot});
    }
    Analyse(g);
    g.centreX = centreX;

    // Size: the old perimeter, else twice the old width or height, else a wavelength.
    auto pick = [&](double fromP, double fromW, double fromH, double fromLambda) {
        if (P != 0) return fromP * P;
        if (W != 0) return fromW * W;
        if (H != 0) return fromH * H;
        return fromLambda * lambda;
    };
    switch (shape) {
    case kShapeVLine:
        SetAcross(g, true, pick(0.5, 1, 1, 0.5), false);
        break;
    case kShapeHLine:
        SetAcross(g, false, pick(0.5, 1, 1, 0.5), false);
        break;
    case kShapeDoubleSquare:
        SetXDimensionOf(g, pick(1.5, 3, 3, 1.5), false);
        break;
    case kShapeDoubleTriangle: {
        const double L = pick(0.71, 1.42, 1.42, 1.42);
        SetAcross(g, false, L, false);
        SetAcross(g, true, L / 2, false);
        break;
    }
    default:
        SetXDimensionOf(g, pick(1, 2, 2, 1), false);
        break;
    }

    if (fresh) {
        // A new first element becomes the reference with interval 0. A shape change keeps the
        // element's interval and the reference.
        intervals[i] = i == 0 ? 0 : NewInterval(i);
        if (i == 0) refIndex = 0;
        ++count;
    }
    return true;
}

bool CWGroupList::AppendElement(int shape) {
    // An empty list builds its first element from the shape; otherwise the shape argument is
    // unused and the last element is copied.
    if (count == 0) return ChangeShape(0, shape);
    if (count >= kMaxElements) return false;
    const int i = count;
    if (FreeSlots() < groups[i - 1].count) return false;
    CopyInto(groups[i], groups[i - 1]);
    intervals[i] = NewInterval(i);
    ++count;
    return true;
}

bool CWGroupList::InsertElement(int i) {
    if (i < 0) return false;
    if (i >= count) return AppendElement(kShapeHLine);
    if (count >= kMaxElements || FreeSlots() < groups[i].count) return false;
    // Shifts elements i.. up one slot together with their intervals. The copy then takes slot i
    // from what is now i + 1, the original element.
    for (int k = count; k > i; --k) {
        groups[k] = std::move(groups[k - 1]);
        intervals[k] = intervals[k - 1];
    }
    CopyInto(groups[i], groups[i + 1]);
    if (intervals[i + 1] != 0)
        intervals[i] = intervals[i + 1];
    else if (i > 0 && intervals[i - 1] != 0)
        intervals[i] = intervals[i - 1];
    else
        intervals[i] = Wavelength() / 6;
    ++count;
    // Inserting at or before the reference pushes it up one place.
    if (i <= refIndex) ++refIndex;
    return true;
}

bool CWGroupList::DeleteElement(int i) {
    if (!Valid(i)) return false;
    // Removing the reference would lose the chain's anchor, so every remaining place is worked out
    // before anything moves.
    if (i == refIndex && count > 1) {
        // The remaining elements keep their places. The gap across the deleted
        // element is the sum of its two gaps, and the element nearest X = 0 becomes
        // the reference, as a new build of the written-back antenna would choose.
        std::vector<double> place, gap;  // gap[j]: between remaining elements j and j + 1
        std::vector<int> keep;
        for (int k = 0; k < count; ++k)
            if (k != i) keep.push_back(k);
        for (size_t j = 0; j < keep.size(); ++j) {
            place.push_back(PlacedX(keep[j]));
            if (j + 1 == keep.size()) continue;
            double d = 0;
            // Before the reference the gap from k to k + 1 is intervals[k]; from the reference on,
            // it is intervals[k + 1].
            for (int k = keep[j]; k < keep[j + 1]; ++k) d += k < refIndex ? intervals[k] : intervals[k + 1];
            gap.push_back(d);
        }
        Release(groups[i]);
        for (int k = i; k + 1 < count; ++k) groups[k] = std::move(groups[k + 1]);
        --count;
        groups[count] = CWGroup();
        int ref = 0;
        for (int k = 1; k < count; ++k)
            if (std::fabs(place[k]) < std::fabs(place[ref])) ref = k;
        intervals.fill(0);
        for (int k = 0; k < count; ++k) {
            if (k < ref) intervals[k] = gap[k];
            else if (k > ref) intervals[k] = gap[k - 1];
        }
        refIndex = ref;
        // PlacedX reads only the reference's centreX, so the new reference must carry its computed
        // place.
        groups[ref].centreX = place[ref];
        return true;
    }
    Release(groups[i]);
    // Other deletions drop the element's interval with it and shift the rest down; the reference
    // index follows when it sat above i.
    for (int k = i; k + 1 < count; ++k) {
        groups[k] = std::move(groups[k + 1]);
        intervals[k] = intervals[k + 1];
    }
    --count;
    groups[count] = CWGroup();
    intervals[count] = 0;
    if (i < refIndex) --refIndex;
    if (count == 0) refIndex = 0;
    return true;
}

// Compares wire ends in item order on the X-centred copies, so the same outline at a different
// place along the boom counts as the same. The same wires in another order do not.
bool CWGroupList::SameElement(const CWGroup& a, const CWGroup& b) const {
    if (a.count != b.count) return false;
    for (int k = 0; k < a.count; ++k) {
        const Wire& u = wires[a.items[k].wire];
        const Wire& v = wires[b.items[k].wire];
        if (!(End1(u) == End1(v) && End2(u) == End2(v))) return false;
    }
    return true;
}

// Only elements with zero gaps between them, which would sit at one place, are compared, searching
// outwards from the reference. The pair is returned as 1-based row numbers.
std::optional<std::pair<int, int>> CWGroupList::FindDuplicates() const {
    for (int a = refIndex; a >= 1; --a)
        for (int n = a - 1; n >= 0 && intervals[n] == 0; --n)
            if (SameElement(groups[a], groups[n])) return std::pair{a + 1, n + 1};
    for (int i = refIndex; i <= count - 2; ++i)
        for (int j = i + 1; j < count && intervals[j] == 0; ++j)
            if (SameElement(groups[i], groups[j])) return std::pair{i + 1, j + 1};
    return std::nullopt;
}

int CWGroupList::ElementOfWire(int slot) const {
    for (int e = 0; e < count; ++e)
        for (const CWGroupItem& it : groups[e].items)
            if (it.wire == slot) return e;
    return -1;
}

// The All kinds resize proportionally; the others use edge mode. GetParam below reads both kinds
// of each pair the same way.
bool CWGroupList::SetParam(int i, int kind, double value) {
    switch (kind) {
    case kParamInterval: return SetInterval(i, value);
    case kParamWidth: return SetWidth(i, value, false);
    case kParamHeight: return SetHeight(i, value, false);
    case kParamXDimension: return SetXDimension(i, value, false);
    case kParamRadius: return SetRadius(i, value);
    case kParamPosition: return SetPosition(i, value);
    case kParamWidthAll: return SetWidth(i, value, true);
    case kParamHeightAll: return SetHeight(i, value, true);
    case kParamXDimensionAll: return SetXDimension(i, value, true);
    default: return false;
    }
}

double CWGroupList::GetParam(int i, int kind) const {
    switch (kind) {
    case kParamInterval: return Interval(i);
    case kParamWidth:
    case kParamWidthAll: return Width(i);
    case kParamHeight:
    case kParamHeightAll: return Height(i);
    case kParamXDimension:
    case kParamXDimensionAll: return XDimension(i);
    case kParamRadius: return Radius(i);
    case kParamPosition: return Position(i);
    default: return 0;
    }
}

}  // namespace kavro

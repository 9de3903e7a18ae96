#pragma once
// The element model: the flat wire table seen as beam elements placed one behind
// the other along the X axis (the boom). An element is a group of wires joined end
// to end; it can be resized, moved along the boom, reshaped, copied or removed as a
// whole, and the result is written back into the wire table on request.
//
// The list keeps its own copy of the wires. Inside the list the X coordinates of a
// wire are relative to its element's centre; where the element sits along the boom
// is held separately as a chain of distances anchored at the reference element.

#include "model/antenna.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kavro {

inline constexpr int kMaxElements = 256;
// groupOf marks a wire slot that belongs to no element yet; it also caps a build
// at 255 elements.
inline constexpr uint8_t kNoElement = 255;

// Shape codes. 16 and 17 are only templates for a shape change; an analysis never
// yields them. "V" shapes lie in a plane across the boom, "H" shapes lie flat.
enum ElementShape : int32_t {
    kShapeClosedFew = 0,       // closed loop with fewer than 3 corners
    kShapeVLine = 1,           // straight vertical line
    kShapeVSquare = 2,         // square or rectangle across the boom
    kShapeVRhombus = 3,
    kShapeVTriangleUp = 4,     // apex up
    kShapeVTriangleDown = 5,   // apex down
    kShapeVOctagon = 6,
    kShapeVOtherLoop = 7,      // other closed vertical loop
    kShapeHLine = 8,           // straight line along Y
    kShapeHSquare = 9,
    kShapeHRhombus = 10,
    kShapeHTriangleApexPlusX = 11,
    kShapeHTriangleApexMinusX = 12,
    kShapeHOtherLoop = 13,
    kShapeOpenHorizontal = 14,  // open shape, mostly horizontal
    kShapeOpenVertical = 15,    // open shape, mostly vertical
    kShapeDoubleSquare = 16,    // template only
    kShapeDoubleTriangle = 17,  // template only
};
inline constexpr int kShapeCount = 18;

// Short shape name as the element table shows it; "" for codes without one.
const char* ShapeShortName(int shape);

// The element dimension that an optimiser row or the editor's picking mode names.
enum ElementParam : int32_t {
    kParamInterval = 0,
    kParamWidth = 1,         // only the ends move
    kParamHeight = 2,        // only the ends move
    kParamXDimension = 3,    // only the ends move
    kParamRadius = 4,
    kParamPosition = 5,      // distance from the first element
    kParamWidthAll = 6,      // all coordinates in proportion
    kParamHeightAll = 7,
    kParamXDimensionAll = 8,
};

// One wire of an element, with the direction figures the shape analysis uses.
struct CWGroupItem {
    int32_t wire = 0;  // slot in the list's `wires`
    double length = 0;
    double dx = 0, dy = 0, dz = 0;  // second end minus first end
    double slopeYX = 0;  // direction class in XY: 0 when dy = 0, 1.0 when dx = 0, else dy/dx to 0.1
    double slopeZY = 0;  // direction class in YZ: 0 when dz = 0, 1.0 when dy = 0, else dz/dy to 0.1
    int32_t walkOrder = 0;  // 0 not visited, n >= 1 place in the closed walk, -1 dead end
};

// One element.
struct CWGroup {
    double minY = 0, maxY = 0;
    double minZ = 0, maxZ = 0;
    double minX = 0, maxX = 0;  // relative to centreX after analysis
    int32_t irregular = 0;      // 1: open or irregular shape, no perimeter formula
    int32_t shape = 0;          // ElementShape
    int32_t count = 0;          // number of wires, always items.size()
    int32_t sameRadius = 1;
    int32_t sameSeg = 1;
    std::vector<CWGroupItem> items;  // in the order the wires were added
    double centreX = 0, centreY = 0, centreZ = 0;  // centreX absolute
};

struct CWGroupList {
    std::array<uint8_t, kMaxWires> groupOf{};  // element of each slot while building
    int32_t count = 0;                         // number of elements
    std::array<CWGroup, kMaxElements> groups{};
    int32_t refIndex = 0;
    // Distance of each element to its neighbour towards the reference element;
    // 0 for the reference element itself.
    std::array<double, kMaxElements> intervals{};
    AntennaDescription* antenna = nullptr;  // built from and written back to
    std::array<Wire, kMaxWires> wires{};    // X relative to the element centre
    std::array<bool, kMaxWires> inUse{};
    int32_t wireCount = 0;                  // wire slots used

    CWGroupList() { groupOf.fill(kNoElement); }

    // Rebuilds the whole list from `d`. False, with an empty list that writes
    // nothing back, when the wires form more than 255 separate elements.
    bool Build(AntennaDescription& d);
    // Writes the elements into the description the list was built from and marks
    // it changed. Sources and loads are left as they are. False when the list was
    // never built.
    bool WriteBack() const;

    // Element dimensions (element i is 0-based; 0 for an index outside the list).
    double Width(int i) const;
    double Height(int i) const;
    double XDimension(int i) const;  // perimeter of a regular shape, else length along X
    double Radius(int i) const;      // R of the first wire; meaningful when sameRadius
    int32_t Segments(int i) const;   // Seg of the first wire; meaningful when sameSeg
    double Position(int i) const;    // distance from the first element
    double Interval(int i) const;
    // X of the element's centre where WriteBack puts it.
    double AbsolutePosition(int i) const;

    // Setters. Each returns whether it changed anything; a dimension the element
    // lacks (no X extent, mixed radii or segmentation, the reference element's
    // interval) is left alone.
    bool SetWidth(int i, double value, bool proportional);
    bool SetHeight(int i, double value, bool proportional);
    bool SetXDimension(int i, double value, bool proportional);
    bool SetRadius(int i, double r);
    bool SetSegments(int i, int32_t seg);
    bool SetInterval(int i, double d);
    bool SetPosition(int i, double p);

    // Rebuilds element i in another shape of about the same size; i = count appends
    // a new element. False when the shape has no template or the tables are full.
    bool ChangeShape(int i, int shape);
    // Appends a copy of the last element (an element of `shape` in an empty list).
    bool AppendElement(int shape);
    // Inserts a copy of element i before it; i >= count appends a line along Y.
    bool InsertElement(int i);
    bool DeleteElement(int i);

    // The first pair of identical elements at the same place, as 1-based numbers
    // with the one nearer the reference element first.
    std::optional<std::pair<int, int>> FindDuplicates() const;
    // The first element that holds wire slot `slot`, or -1.
    int ElementOfWire(int slot) const;

    bool SetParam(int i, int kind, double value);
    double GetParam(int i, int kind) const;

private:
    bool Valid(int i) const { return i >= 0 && i < count; }
    double Wavelength() const;
    double NewInterval(int i) const;
    double PlacedX(int i) const;
    int FreeSlots() const;
    int TakeSlot();
    void Release(CWGroup& g);
    void CopyInto(CWGroup& dst, const CWGroup& src);
    void Analyse(CWGroup& g);
    void SortAndReference();
    bool SameElement(const CWGroup& a, const CWGroup& b) const;

    double WidthOf(const CWGroup& g) const;
    double HeightOf(const CWGroup& g) const;
    double XDimensionOf(const CWGroup& g) const;
    bool SetAcross(CWGroup& g, bool alongZ, double value, bool proportional);
    bool SetXExtent(CWGroup& g, double value, bool proportional);
    bool SetXDimensionOf(CWGroup& g, double value, bool proportional);
};

}  // namespace kavro

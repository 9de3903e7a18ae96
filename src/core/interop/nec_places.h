#pragma once
// Where a deck's segments meet this engine's pulses.
//
// A deck wire of NS equal segments samples its current at the segment centres;
// the engine lays the same NS segments and puts its pulses on the break points
// between them (and on wire ends that touch another wire or the ground). Each
// pulse reaches half a segment to either side, so every segment is covered half
// by the pulse at its first end and half by the pulse at its second end: both
// lie exactly half a segment from the segment's centre. A source or load on a
// segment goes to the one of the two that faces the wire's connected end — the
// first end unless only the second end is connected. Then a ground-fed wire is
// fed at its ground point whichever way it was drawn, a segment next to a
// junction means the junction, and on a wire with one connected end every
// segment has a pulse of its own. Where the preferred end carries no pulse
// (a free wire end) the other one is used.

#include <string>
#include <utility>
#include <vector>

namespace kavro {

struct AntennaDescription;
struct EngineState;

// One straight run of working wires that a deck holds as one wire: a whole
// description wire, or one section of a combined wire.
struct NecRun {
    int firstWork = 0, lastWork = 0;  // working wires, inclusive
    int segments = 0;
    std::vector<int> pulseAt;          // pulse on each break 0..segments, 0 for none
};

// The runs of a segmentation, one per range of working wires (inclusive,
// consecutive, from 1). Every break gets its own pulse; an end break also gets
// the junction pulse that a later wire numbered there.
std::vector<NecRun> NecRunsOf(const EngineState& s, const std::vector<std::pair<int, int>>& ranges);
// One range per description wire that has working wires, in wire order; `wire`
// receives the description wire (from 0) of each range.
std::vector<std::pair<int, int>> WholeWireRanges(const EngineState& s, std::vector<int>* wire = nullptr);

// The break whose pulse takes a source or load on segment k (1..segments) of
// the run; -1 when neither end of the segment carries a pulse.
int BreakForSegment(const NecRun& run, int k);
// The segment that BreakForSegment maps onto break b, or 0 when there is none.
int SegmentForBreak(const NecRun& run, int b);

// The run and break of a pulse (pulses lie on the run of their working wire).
struct NecPlace {
    int run = -1;
    int brk = -1;
};
NecPlace PlaceOfPulse(const std::vector<NecRun>& runs, const EngineState& s, int pulse);

// A position text that names `pulse` relative to its wire ("w3c", "w2b4",
// "w1e1"): the shortest form within the 8 characters of a position that
// resolves to the pulse; the pulse number itself when none does.
std::string PositionTextOf(const AntennaDescription& copy, const EngineState& s, int pulse);

}  // namespace kavro

#include "interop/nec_places.h"

#include "engine/engine_state.h"
#include "model/antenna.h"

#include <cstdlib>

namespace kavro {

namespace {

// True when the working wire's first pulse sits on its first end (the end
// touches an earlier wire or the ground); the segmentation leaves the wire's
// own number in C1 of a free end.
bool FirstEndCarriesPulse(const EngineState& s, int w) {
    const int j = s.wires[w].firstPulse;
    return j > 0 && s.C1[j] != w;
}

}  // namespace

std::vector<std::pair<int, int>> WholeWireRanges(const EngineState& s, std::vector<int>* wire) {
    std::vector<std::pair<int, int>> ranges;
    if (wire) wire->clear();
    for (int w = 1; w <= s.NW; ++w) {
        const int source = s.wires[w].sourceWire;
        if (w > 1 && !ranges.empty() && s.wires[w - 1].sourceWire == source) {
            ranges.back().second = w;
            continue;
        }
        ranges.push_back({w, w});
        if (wire) wire->push_back(source);
    }
    return ranges;
}

std::vector<NecRun> NecRunsOf(const EngineState& s, const std::vector<std::pair<int, int>>& ranges) {
    std::vector<NecRun> runs(ranges.size());
    std::vector<int> runOf(s.NW + 1, -1), offset(s.NW + 1, 0);
    for (size_t r = 0; r < ranges.size(); ++r) {
        NecRun& run = runs[r];
        run.firstWork = ranges[r].first;
        run.lastWork = ranges[r].second;
        for (int w = run.firstWork; w <= run.lastWork; ++w) {
            runOf[w] = static_cast<int>(r);
            offset[w] = run.segments;
            run.segments += s.wires[w].segments;
        }
        run.pulseAt.assign(run.segments + 1, 0);
    }
    // Own pulses: consecutive breaks from the first one.
    for (int w = 1; w <= s.NW; ++w) {
        const WorkWire& ww = s.wires[w];
        if (runOf[w] < 0 || ww.firstPulse == 0) continue;
        NecRun& run = runs[runOf[w]];
        const int first = offset[w] + (FirstEndCarriesPulse(s, w) ? 0 : 1);
        for (int j = ww.firstPulse; j <= ww.lastPulse; ++j) {
            const int b = first + (j - ww.firstPulse);
            if (b >= 0 && b <= run.segments && run.pulseAt[b] == 0) run.pulseAt[b] = j;
        }
    }
    // Junction pulses that a later wire owns, on the ends of the earlier wire.
    auto markEnd = [&](int v, int end, int pulse) {
        if (v < 1 || v > s.NW || runOf[v] < 0) return;
        NecRun& run = runs[runOf[v]];
        if (end == 1 && v == run.firstWork && run.pulseAt[0] == 0) run.pulseAt[0] = pulse;
        if (end == 2 && v == run.lastWork && run.pulseAt[run.segments] == 0) run.pulseAt[run.segments] = pulse;
    };
    for (int w = 1; w <= s.NW; ++w) {
        const WorkWire& ww = s.wires[w];
        if (ww.firstPulse == 0) continue;
        // C1 of the first pulse: -v means end 1 on end 1 of v, +v end 1 on end 2 of v.
        const int c1 = s.C1[ww.firstPulse];
        if (c1 != w && std::abs(c1) != w) markEnd(std::abs(c1), c1 < 0 ? 1 : 2, ww.firstPulse);
        // C2 of the last pulse: -v means end 2 on end 2 of v, +v end 2 on end 1 of v.
        const int c2 = s.C2[ww.lastPulse];
        if (c2 != w && std::abs(c2) != w) markEnd(std::abs(c2), c2 < 0 ? 2 : 1, ww.lastPulse);
    }
    return runs;
}

int BreakForSegment(const NecRun& run, int k) {
    if (k < 1 || k > run.segments) return -1;
    const bool towardsEnd2 = run.pulseAt[run.segments] != 0 && run.pulseAt[0] == 0;
    const int preferred = towardsEnd2 ? k : k - 1;
    const int other = towardsEnd2 ? k - 1 : k;
    if (run.pulseAt[preferred] != 0) return preferred;
    if (run.pulseAt[other] != 0) return other;
    return -1;
}

int SegmentForBreak(const NecRun& run, int b) {
    for (int k : {b + 1, b})
        if (BreakForSegment(run, k) == b) return k;
    return 0;
}

NecPlace PlaceOfPulse(const std::vector<NecRun>& runs, const EngineState& s, int pulse) {
    NecPlace place;
    if (pulse < 1 || pulse > s.N) return place;
    const int w = s.W[pulse];
    for (size_t r = 0; r < runs.size(); ++r) {
        const NecRun& run = runs[r];
        if (w < run.firstWork || w > run.lastWork) continue;
        for (int b = 0; b <= run.segments; ++b)
            if (run.pulseAt[b] == pulse) {
                place.run = static_cast<int>(r);
                place.brk = b;
                return place;
            }
    }
    return place;
}

std::string PositionTextOf(const AntennaDescription& copy, const EngineState& s, int pulse) {
    const std::string plain = std::to_string(pulse);
    if (pulse < 1 || pulse > s.N) return plain;
    const int n = s.wires[s.W[pulse]].sourceWire;  // description wire, from 0
    const Wire& wire = copy.wires[n];
    const int f = wire.firstPulse, c = wire.pulseCount;
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about "x" + std::string chains.
    auto form = [&](char letter, long long k) {
        std::string t(1, 'w');
        t += std::to_string(n + 1);
        t += letter;
        if (k != 0) t += std::to_string(k);
        return t;
    };
    const std::string forms[] = {form('b', pulse - f), form('c', pulse - f - c / 2),
                                 form('e', static_cast<long long>(f) + c - pulse)};
    const std::string* best = nullptr;
    for (const std::string& t : forms) {
        if (static_cast<int>(t.size()) > kMaxPositionChars || ResolvePosition(copy, t) != pulse) continue;
        if (!best || t.size() < best->size()) best = &t;
    }
    return best ? *best : plain;
}

}  // namespace kavro

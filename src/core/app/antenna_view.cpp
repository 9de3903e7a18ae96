/*
 * Builds the geometry the antenna picture is drawn from, and finds, removes or places the source
 * on a wire. The geometry combines the engine's last segmentation with joints computed from the
 * description's combined wires. Sources are matched by their position text "W<number>" followed by
 * a place letter. PlaceSourceOnWire goes through RemoveSourceFromWire, which uses SourceOnWire, so
 * any source found on the wire is dropped before the new one is appended.
 */
#include "app/antenna_view.h"

#include "engine/engine.h"
#include "model/combined.h"
#include "model/vec3_ops.h"

#include <algorithm>
#include <cctype>

namespace kavro {

ViewGeometry ViewGeometryOf(const Engine& engine, const AntennaDescription& copy) {
    ViewGeometry g;
    const EngineState& s = engine.state();
    if (s.segmented) {
        g.valid = true;
        // The engine arrays start at 1, so counts are clamped to size minus one. For example,
        // pointCount 10 with an X of size 8 gives 7 points and a g.points of size 8.
        const int points = std::min<int>(s.pointCount, static_cast<int>(s.X.size()) - 1);
        g.points.resize(std::max(0, points) + 1);
        for (int p = 1; p <= points; ++p) g.points[p] = engine.breakPoint(p);
        const int pulses = std::max(0, std::min<int>(s.N, static_cast<int>(s.W.size()) - 1));
        // Copies entries 0 through pulses, which is pulses + 1 values.
        if (!s.W.empty()) g.pulseWire.assign(s.W.begin(), s.W.begin() + pulses + 1);
        for (int w = 1; w <= s.NW && w < static_cast<int>(s.wires.size()); ++w) {
            const WorkWire& ww = s.wires[w];
            // A work wire whose firstPulse is 0 gets no span.
            if (ww.firstPulse > 0) g.spans.push_back({ww.sourceWire, ww.firstPulse, ww.firstCentre, ww.lastCentre});
        }
    }
    // Joints lie where the sections of a combined wire meet; their places do not
    // depend on the segmentation.
    const double lambda = copy.workWavelength > 0 ? copy.workWavelength : 1.0;
    for (int i = 0; i < std::clamp(copy.wireCount, 0, kMaxWires); ++i) {
        const Wire& w = copy.wires[i];
        const CombinedWire* entry = w.R < 0 ? FindCombined(copy, w.R) : nullptr;
        if (!entry) continue;
        const std::vector<WirePiece> pieces = SplitCombined(End1(w), End2(w), w.Seg, *entry, lambda, copy.DM2);
        // Each piece except the last contributes its end2, so 3 pieces give 2 joints.
        for (size_t j = 0; j + 1 < pieces.size(); ++j) g.joints.push_back(pieces[j].end2);
    }
    return g;
}

WireSource SourceOnWire(const AntennaDescription& d, int wire) {
    for (int i = 0; i < std::clamp(d.sourceCount, 0, kMaxSources); ++i) {
        const std::string& p = d.sources[i].position;
        if (p.empty() || (p[0] != 'W' && p[0] != 'w')) continue;
        size_t k = 1;
        long long n = 0;
        bool digits = false;
        while (k < p.size() && std::isdigit(static_cast<unsigned char>(p[k]))) {
            // Clamping keeps a long run of digits from overflowing n.
            n = std::min(n * 10 + (p[k] - '0'), 1000000LL);
            digits = true;
            ++k;
        }
        // The whole digit run is compared, so "W12" does not match wire 1, and a bare "W" is
        // skipped.
        if (!digits || n != wire) continue;
        WireSource found{i, 'C'};
        for (; k < p.size(); ++k) {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(p[k])));
            if (c == 'B' || c == 'C' || c == 'E') {
                found.letter = c;
                break;
            }
        }
        return found;
    }
    return {};
}

bool RemoveSourceFromWire(AntennaDescription& d, int wire) {
    const WireSource s = SourceOnWire(d, wire);
    if (s.index < 0) return false;
    d.DeleteSource(s.index + 1);  // also applies the identical-sources rule
    return true;
}

bool PlaceSourceOnWire(AntennaDescription& d, int wire, char letter) {
    if (wire < 1 || wire > d.wireCount) return false;
    RemoveSourceFromWire(d, wire);
    // The wire's own source is removed before this check, so with a full table a wire that already
    // has a source can still take the new one.
    if (d.sourceCount >= kMaxSources) return false;
    const char place = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    Source& s = d.sources[d.sourceCount];
    s = Source();
    std::string position = std::to_string(wire);
    position.insert(position.begin(), 'w');
    // For example, wire 3 with letter 'C' gives "w3c". SourceOnWire accepts either case.
    position.push_back(place);
    s.position = std::move(position);
    s.phase = 0;
    s.voltage = 1.0;
    d.AppendSource(d.sourceCount);
    return true;
}

}  // namespace kavro

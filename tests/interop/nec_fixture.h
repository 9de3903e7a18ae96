#pragma once
// Decks written in the tests, read into a description and segmented, and
// antennas calculated through the engine.

#include "engine/engine.h"
#include "engine/loads.h"
#include "interop/nec_deck.h"
#include "model/antenna.h"
#include "model/context.h"
#include "model/platform.h"
#include "results/cres.h"

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <memory>
#include <string>
#include <utility>

namespace kavro::test {

// A description with its ground, segmented by its own engine.
struct Antenna {
    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    CalcLog log;
    RecordingPlatform platform;
    Engine engine;
    CRes result;

    Antenna() { engine.allocateEngine(kMaxPulseLimit); }

    bool Segment() { return engine.segment(*d, g, log).ok(); }
    // The full run: impedance of the first source and the gain into the newest row.
    bool Calculate() {
        if (!Segment()) return false;
        result.newRow(g);
        return engine.runFull(log, result);
    }
    std::complex<double> Z() const { return {result.row(0).R, result.row(0).X}; }
    double Gain() const { return result.row(0).gain; }
    const EngineState& S() const { return engine.state(); }

    // Pulse of a position after Segment().
    int Pulse(const std::string& position) const { return ResolvePosition(*d, position); }
    // Where a pulse lies, in the frame of the engine (height included).
    std::array<double, 3> PulsePoint(int pulse) const {
        return engine.enginePoint(2 * S().W[pulse] + pulse - 1);
    }
    std::string LogText() const {
        std::string t;
        for (const auto& l : log.lines) t += l + "\n";
        return t;
    }
};

// Impedance of a load at f MHz, as the engine evaluates it.
inline std::complex<double> LoadZ(const Load& l, double f) {
    auto v = [](double x) { return IsEmpty(x) ? 0.0 : x; };
    if (l.type == kLoadLC) {
        LoadImpedance z = LcLoadImpedance(v(l.A[0]), v(l.B[0]), v(l.A[1]), f);
        return {z.R, z.X};
    }
    if (l.type == kLoadRX) return {v(l.A[0]), v(l.B[0])};
    std::array<double, 12> a{}, b{};
    for (int i = 0; i < l.pairCount; ++i) a[i] = v(l.A[i]), b[i] = v(l.B[i]);
    LoadImpedance z = RationalLoadImpedance(a, b, l.pairCount, f);
    return {z.R, z.X};
}

// Segments laid on description wire i.
inline int SegmentsOf(const Antenna& a, int i) {
    int n = 0;
    for (int w = 1; w <= a.S().NW; ++w)
        if (a.S().wires[w].sourceWire == i) n += a.S().wires[w].segments;
    return n;
}

// The wire (from 1) and the pulse counted from the wire's first pulse.
inline std::pair<int, int> WirePlace(const Antenna& a, const std::string& position) {
    const int p = a.Pulse(position);
    const int wire = a.S().wires[a.S().W[p]].sourceWire;
    return {wire + 1, p - a.d->wires[wire].firstPulse};
}

// What a deck carries of a segmented antenna `orig`, compared with the segmented
// antenna `back` read from it: name, comment, wires, segment counts, sources,
// loads, ground, material and frequency.
inline void ExpectSameThroughDeck(const Antenna& orig, const Antenna& back) {
    EXPECT_EQ(back.d->name, orig.d->name);
    EXPECT_EQ(back.comment, orig.comment);
    // Wires: the deck's coordinates are absolute, so the antenna height is in z.
    const double h = orig.g.groundKind != 0 ? orig.g.height : 0;
    ASSERT_EQ(back.d->wireCount, orig.d->wireCount);
    for (int i = 0; i < orig.d->wireCount; ++i) {
        const Wire &o = orig.d->wires[i], &b = back.d->wires[i];
        const double expect[] = {o.X1, o.Y1, o.Z1 + h, o.X2, o.Y2, o.Z2 + h};
        const double got[] = {b.X1, b.Y1, b.Z1, b.X2, b.Y2, b.Z2};
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], expect[k], 1e-9) << "wire " << i + 1;
        EXPECT_EQ(b.R, o.R);
        EXPECT_EQ(b.Seg, SegmentsOf(orig, i)) << "wire " << i + 1;
        EXPECT_EQ(SegmentsOf(back, i), SegmentsOf(orig, i));
    }
    // Sources and loads on the same pulse of the same wire, with the same values.
    ASSERT_EQ(back.d->sourceCount, orig.d->sourceCount);
    for (int s = 0; s < orig.d->sourceCount; ++s) {
        EXPECT_EQ(WirePlace(back, back.d->sources[s].position), WirePlace(orig, orig.d->sources[s].position));
        EXPECT_NEAR(back.d->sources[s].voltage, orig.d->sources[s].voltage, 1e-12);
        EXPECT_NEAR(back.d->sources[s].phase, orig.d->sources[s].phase, 1e-9);
    }
    const double f = orig.S().frequency;
    ASSERT_EQ(back.d->loadCount, orig.d->loadCount);
    for (int l = 0; l < orig.d->loadCount; ++l) {
        EXPECT_EQ(WirePlace(back, back.d->loads[l].position), WirePlace(orig, orig.d->loads[l].position));
        const std::complex<double> zo = LoadZ(orig.d->loads[l], f), zb = LoadZ(back.d->loads[l], f);
        EXPECT_NEAR(std::abs(zb - zo), 0, 1e-9 * std::abs(zo));
    }
    // Ground, material and frequency.
    EXPECT_EQ(back.g.groundKind, orig.g.groundKind);
    EXPECT_EQ(back.g.material, orig.g.material);
    if (orig.g.groundKind == 2) {
        EXPECT_EQ(back.g.permittivity[0], orig.g.permittivity[0]);
        EXPECT_EQ(back.g.conductivity[0], orig.g.conductivity[0]);
    }
    EXPECT_EQ(back.d->frequency, f);
}

// Reads a deck written with LF line ends.
inline NecReadResult Import(const std::string& deck, Antenna& a) { return ReadNecDeck(deck, *a.d, a.g, a.comment); }

inline std::string Warnings(const NecReadResult& r) {
    std::string t;
    for (const auto& w : r.warnings) t += w.text + "\n";
    return t;
}

// True when some warning is about `line`.
inline bool WarnsAbout(const NecReadResult& r, int line) {
    for (const auto& w : r.warnings)
        if (w.line == line) return true;
    return false;
}

}  // namespace kavro::test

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

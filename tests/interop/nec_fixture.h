#pragma once
// Decks written in the tests, read into a description and segmented, and
// antennas calculated through the engine.

#include "engine/engine.h"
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

    bool Segment() { return engine.segment(*d, g, log, platform); }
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

/*
 * Builds small antennas for the engine tests and runs them through the engine. Wire, Src and the
 * load helpers fill the description's fixed arrays at their current counts. PerfectGround sets the
 * ground, and Segment segments the antenna and shows the information boxes on the recording
 * platform. Run adds a result row and solves the currents; Zin, S and WW then read the engine's
 * state.
 */
#pragma once
// Small antennas for the engine tests: a description, ground settings, a log,
// a recording platform, an engine and its probe.

#include "engine/engine.h"
#include "engine_probe.h"
#include "model/antenna.h"
#include "model/context.h"
#include "model/platform.h"
#include "results/cres.h"

#include <complex>
#include <memory>
#include <string>

namespace kavro::test {

struct EngineFixture {
    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    CalcLog log;
    RecordingPlatform platform;
    Engine engine;
    // Declared after engine, so the engine is already constructed when the probe takes its
    // reference; moving this member above engine would bind the probe to an object not yet built.
    EngineProbe probe{engine};
    CRes result;

    // 299.8 MHz: a wavelength of exactly 1 m.
    explicit EngineFixture(double mhz = 299.8) {
        d->frequency = mhz;
        // The log is switched on here so that tests can look for engine lines with LogHas and
        // LogText.
        log.on = true;
    }

    int Wire(double x1, double y1, double z1, double x2, double y2, double z2, double r, int seg) {
        // The slot at the current count is reset to defaults before the ends, radius and segment
        // count are set; the returned value is the count after the increment, a 1-based wire
        // number (the first call returns 1), which callers put into positions such as "w1c".
        kavro::Wire& w = d->wires[d->wireCount];
        w = kavro::Wire{};
        w.X1 = x1, w.Y1 = y1, w.Z1 = z1, w.X2 = x2, w.Y2 = y2, w.Z2 = z2, w.R = r, w.Seg = seg;
        return ++d->wireCount;
    }
    void Src(const std::string& position, double volts = 1, double phase = 0) {
        Source& s = d->sources[d->sourceCount++];
        s.position = position;
        s.voltage = volts;
        s.phase = phase;
    }
    // The source index counts from 0; the swap moves the new position string into place.
    void SetPosition(int source, std::string position) { d->sources[source].position.swap(position); }
    Load& AddLoad(const std::string& position, int type) {
        Load& l = d->loads[d->loadCount++];
        l = Load{};
        l.type = type;
        l.position = position;
        return l;
    }
    void LoadRX(const std::string& position, double R, double X) {
        // An RX load keeps its resistance in A[0] and its reactance in B[0].
        Load& l = AddLoad(position, kLoadRX);
        l.A[0] = R;
        l.B[0] = X;
    }
    void PerfectGround(double height = 0) {
        // Ground kind 1 is the perfect ground of the far-field cases; height is the value the
        // below-ground rule compares against.
        g.groundKind = 1;
        g.height = height;
    }

    // Segments, showing the information boxes on the recording platform.
    bool Segment() {
        const SegmentOutcome outcome = engine.segment(*d, g, log);
        // The boxes are shown before the result is returned, so a test can read platform.shown
        // even when segmentation fails.
        ShowSegmentBoxes(outcome, platform);
        return outcome.ok();
    }
    bool Run() {
        if (!Segment()) return false;
        // The row is opened only after a successful segmentation, so a failed one adds no row to
        // the result.
        result.newRow(g);
        return engine.computeCurrents(log, result);
    }
    const EngineState& S() const { return engine.state(); }
    const WorkWire& WW(int w) const { return engine.state().wires[w]; }

    // Input impedance of source `s` (from 0) after a solve.
    std::complex<double> Zin(int s = 0) const {
        const SourceEntry& src = S().sources[s];
        // The impedance is the source voltage divided by the current at the source's pulse.
        std::complex<double> V(src.Vr, src.Vi), I(S().curRe[src.pulse], S().curIm[src.pulse]);
        return V / I;
    }
    bool LogHas(const std::string& line) const {
        for (const auto& l : log.lines)
            if (l == line) return true;
        return false;
    }
    std::string LogText() const {
        std::string t;
        for (const auto& l : log.lines) t += l + "\n";
        return t;
    }
};

}  // namespace kavro::test

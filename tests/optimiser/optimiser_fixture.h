#pragma once
// A small antenna with an attached optimiser, and a host that scripts the
// result of every trial from the antenna as it stands, so the search path can
// be followed without the engine.

#include "model/antenna.h"
#include "model/platform.h"
#include "optimiser/cacal.h"
#include "optimiser/variable_table.h"
#include "results/cres.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kavro::test {

// What a scripted trial sees: the antenna and the trial number (from 1).
using ScriptedResult = std::function<ResultRow(const AntennaDescription&, const GroundSettings&, int trial)>;

struct ScriptedHost : OptimiserHost {
    AntennaDescription* d = nullptr;
    GroundSettings* g = nullptr;
    ScriptedResult script;
    // Values recorded at every trial (what `probe` returns).
    std::function<std::vector<double>()> probe;
    std::vector<std::vector<double>> trials;
    std::vector<std::string> log;
    int stopAfter = -1;  // a stop request once this many trials ran
    int failAt = -1;     // this trial (from 1) cannot run
    int pulse = 0;       // what PulseOf answers
    float current = 0;   // the current at that pulse
    CRes res;

    bool Trial(bool) override {
        trials.push_back(probe ? probe() : std::vector<double>{});
        const int n = static_cast<int>(trials.size());
        if (n == failAt) return false;
        res.rows[res.ringPos] = script(*d, *g, n);
        res.valid = 1;
        res.angleStep = 2;
        res.antennaName = std::to_string(n);
        if (pulse > 0) res.current[pulse - 1] = current;
        return true;
    }
    const CRes& Result() const override { return res; }
    int PulseOf(const std::string&) const override { return pulse; }
    bool StopRequested() override { return stopAfter >= 0 && static_cast<int>(trials.size()) >= stopAfter; }
    void Log(const std::string& line) override { log.push_back(line); }
    void ClearLog() override { log.clear(); }
};

inline ResultRow GainRow(double gain) {
    ResultRow r;
    r.gain = static_cast<float>(gain);
    return r;
}

struct OptimiserFixture {
    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::unique_ptr<CACal> cal = std::make_unique<CACal>();
    RecordingPlatform platform;
    ScriptedHost host;

    OptimiserFixture() {
        d->frequency = d->calcFrequency = 14.0;
        g.groundKind = 1;
        g.height = 10;
        Wire(0, -5, 0, 0, 5, 0);
        Source("w1c");
        host.d = d.get();
        host.g = &g;
        // Score = gain alone.
        cal->SetWeights({1, 0, 0, 0, 0, 0, 0});
    }

    int Wire(double x1, double y1, double z1, double x2, double y2, double z2, double r = 0.001) {
        kavro::Wire& w = d->wires[d->wireCount];
        w = kavro::Wire{};
        w.X1 = x1, w.Y1 = y1, w.Z1 = z1, w.X2 = x2, w.Y2 = y2, w.Z2 = z2, w.R = r, w.Seg = -1;
        return ++d->wireCount;
    }
    void Source(const std::string& position, double volts = 1, double phase = 0) {
        kavro::Source& s = d->sources[d->sourceCount++];
        s.position = position;
        s.voltage = volts;
        s.phase = phase;
    }
    void Attach() { cal->Attach(*d, g); }

    // An independent row with the row defaults, then the given step and limits.
    int Row(int kind, int index, int param, double step, double minValue, double maxValue) {
        const int row = AppendRow(*cal);
        VarRow& r = cal->rows[row];
        r.kind = kind;
        r.index = index;
        r.param = param;
        ApplyRowDefaults(*cal, row);
        r.stepOrConst = step;
        r.minValue = minValue;
        r.maxValue = maxValue;
        return row;
    }

    // As the optimisation command: band 1 from the antenna, then the start checks.
    bool Start() {
        cal->SetBandsFromDescription();
        return cal->Validate(platform) && cal->Prepare(platform);
    }
};

}  // namespace kavro::test

// Matrix, loads, factorisation and solution: loads on the input pulse, the
// grounded monopole against its free-space dipole, the pivot rule, the solve
// against a direct complex elimination, determinism, memory and the guards.

#include "engine_fixture.h"

#include "engine/dense_lu.h"
#include "engine/loads.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kavro::test {
namespace {

using cd = std::complex<double>;

// Half-wave dipole at 14.05 MHz along y, radius 1 mm, fed in the middle.
void Dipole(EngineFixture& f, double length, int segments = 20) {
    // Twenty segments with both ends free give 19 pulses, so "w1c" lands on pulse 10, the middle
    // one. The later tests rely on these counts (N of 19, source pulse 10).
    f.Wire(0, -length / 2, 10, 0, length / 2, 10, 0.001, segments);
    f.Src("w1c");
}

// Quarter-wave vertical on a perfect ground, fed at its foot.
void Monopole(EngineFixture& f, double length, int segments) {
    // The foot is at z = 0 on the ground plane, so the grounded end counts as connected and pulse
    // 1 sits on the ground point; "w1b" names that pulse.
    f.PerfectGround(0);
    f.Wire(0, 0, 0, 0, 0, length, 0.001, segments);
    f.Src("w1b");
}

// A series load on the feed pulse must show up in the input impedance exactly as given. Each
// antenna is solved bare once as the reference, then once per load, and the difference must match
// the load within 0.005 ohm.
TEST(Solution, LoadOnTheSourcePulseAddsItsImpedance) {
    const struct {
        const char* name;
        void (*build)(EngineFixture&);
        const char* position;
    } antennas[] = {
        {"dipole", [](EngineFixture& f) { Dipole(f, 10.2); }, "w1c"},
        {"grounded monopole", [](EngineFixture& f) { Monopole(f, 5.1, 10); }, "w1b"},
    };
    // Inductive, strongly capacitive, and zero; the zero load must leave Zin unchanged.
    const cd loads[] = {{25, 40}, {100, -300}, {0, 0}};
    for (const auto& a : antennas) {
        EngineFixture bare(14.05);
        a.build(bare);
        ASSERT_TRUE(bare.Run()) << bare.LogText();
        for (cd z : loads) {
            EngineFixture f(14.05);
            a.build(f);
            f.LoadRX(a.position, z.real(), z.imag());
            ASSERT_TRUE(f.Run()) << f.LogText();
            // For example, a load of 25+j40 must make Zin minus the bare Zin equal to 25+j40.
            cd added = f.Zin() - bare.Zin();
            EXPECT_NEAR(added.real(), z.real(), 0.005) << a.name << " " << z;
            EXPECT_NEAR(added.imag(), z.imag(), 0.005) << a.name << " " << z;
        }
    }
}

// Each case adds a load that cannot be evaluated, or turns loads off. The run must still succeed
// and log the named skip. Zin must then equal the bare value exactly, so a skipped load touches
// nothing in the matrix.
TEST(Solution, LoadsAreSkippedWhenTheyCannotBeEvaluatedOrDisabled) {
    EngineFixture bare(14.05);
    Dipole(bare, 10.2);
    ASSERT_TRUE(bare.Run());
    const struct {
        const char* name;
        void (*add)(EngineFixture&);
        const char* line;  // nullptr: no log line
    } cases[] = {
        {"LC without L and C", [](EngineFixture& f) { Load& l = f.AddLoad("w1c", kLoadLC); l.A[0] = 0, l.B[0] = 0, l.A[1] = 0; },
         "LOAD SKIPPED: L = C = 0. (No.1)"},
        {"S without coefficients", [](EngineFixture& f) { f.AddLoad("w1c", kLoadS); }, "LOAD SKIPPED: NO COEFFICIENTS. (No.1)"},
        {"S with zero denominator",
         [](EngineFixture& f) {
             // A numerator of 50 over a denominator coefficient of 0 with one pair: Z = 50/0 is
             // refused rather than computed.
             Load& l = f.AddLoad("w1c", kLoadS);
             l.A[0] = 50, l.B[0] = 0, l.pairCount = 1;
         },
         "LOAD SKIPPED: ZERO DENOMINATOR. (No.1)"},
        {"unknown type", [](EngineFixture& f) { f.AddLoad("w1c", 7); }, "LOAD SKIPPED: UNKNOWN TYPE. (No.1)"},
        {"not on a pulse", [](EngineFixture& f) { f.LoadRX("w9c", 30, 0); }, "LOAD SKIPPED: NOT ON A PULSE. (No.1)"},
        {"loads disabled", [](EngineFixture& f) { f.LoadRX("w1c", 30, 0), f.d->loadsEnabled = 0; }, nullptr},
    };
    for (const auto& c : cases) {
        EngineFixture f(14.05);
        Dipole(f, 10.2);
        c.add(f);
        ASSERT_TRUE(f.Run()) << c.name << "\n" << f.LogText();
        if (c.line) {
            EXPECT_TRUE(f.LogHas(c.line)) << c.name << "\n" << f.LogText();
        }
        EXPECT_EQ(f.Zin(), bare.Zin()) << c.name;
    }
}

// Frequency is in MHz with w = 2*pi*f. The expected values show L is taken in microhenries and C
// in picofarads: X_L = w*2 for 2 uH, and X_C = -1/(w*100e-6) for 100 pF. Q gives R = X_L/Q.
TEST(Solution, LoadImpedances) {
    const double f = 14.05, w = 2 * std::acos(-1.0) * f;
    // L alone, C alone, L with Q.
    LoadImpedance l = LcLoadImpedance(2, 0, 0, f);
    EXPECT_DOUBLE_EQ(l.X, w * 2);
    EXPECT_EQ(l.R, 0);
    LoadImpedance c = LcLoadImpedance(0, 100, 0, f);
    EXPECT_DOUBLE_EQ(c.X, -1 / (w * 100e-6));
    LoadImpedance q = LcLoadImpedance(2, 0, 100, f);
    EXPECT_DOUBLE_EQ(q.R, w * 2 / 100);
    // An ideal tank at resonance is a large finite open circuit.
    const double C = 1 / (w * w * 2 * 1e-6);
    LoadImpedance tank = LcLoadImpedance(2, C, 0, f);
    // The tank may be clamped to kOpenCircuitOhms. If it is, the reactance is the negated clamp;
    // in every case both parts must stay finite.
    if (tank.R == kOpenCircuitOhms) {
        EXPECT_EQ(tank.X, -kOpenCircuitOhms);
    }
    EXPECT_TRUE(std::isfinite(tank.R) && std::isfinite(tank.X));
    // With L and C both zero there is nothing to evaluate, whatever Q is.
    EXPECT_FALSE(LcLoadImpedance(0, 0, 50, f).ok);
    // Rational: Z(s) = (R + sL) / 1 is a series R L.
    std::array<double, 12> a{}, b{};
    // Numerator a and denominator b are polynomials in s, and the third argument is the pair
    // count. a[1] = 2e-6 yields X = w*2, so s is j times w*1e6 rad/s.
    a[0] = 10, a[1] = 2e-6, b[0] = 1;
    LoadImpedance rl = RationalLoadImpedance(a, b, 2, f);
    EXPECT_DOUBLE_EQ(rl.R, 10);
    EXPECT_NEAR(rl.X, w * 2, 1e-9);
    // Z(s) = 1 / (s C): a capacitor of 100 pF.
    a = {}, b = {};
    a[0] = 1, b[1] = 100e-12;
    LoadImpedance cap = RationalLoadImpedance(a, b, 2, f);
    EXPECT_NEAR(cap.X, -1 / (w * 1e6 * 100e-12), 1e-9);
    EXPECT_NEAR(cap.R, 0, 1e-12);
    // A pair count of 0 is refused.
    EXPECT_FALSE(RationalLoadImpedance(a, b, 0, f).ok);
}

// A tank resonant at the design frequency, on the pulse next to the feed, must not drive the
// solution to infinity or NaN.
TEST(Solution, ResonantTankOnTheFeedStaysFinite) {
    EngineFixture f(14.05);
    Dipole(f, 10.2);
    const double w = 2 * std::acos(-1.0) * 14.05;
    Load& l = f.AddLoad("w1c+1", kLoadLC);
    l.A[0] = 2, l.B[0] = 1 / (w * w * 2 * 1e-6), l.A[1] = 0;
    ASSERT_TRUE(f.Run()) << f.LogText();
    EXPECT_TRUE(std::isfinite(f.Zin().real()) && std::isfinite(f.Zin().imag()));
}

// Image theory: a 5.1 m monopole with n segments over perfect ground must give half the Zin of a
// 10.2 m free dipole with 2n segments. The segment length is the same, so the two discretisations
// match. Two densities are checked, within 0.01 ohm.
TEST(Solution, GroundedMonopoleIsHalfItsDipole) {
    // Same segment length: the dipole is the monopole plus its image.
    for (int segments : {6, 10}) {
        EngineFixture mono(14.05);
        Monopole(mono, 5.1, segments);
        ASSERT_TRUE(mono.Run()) << mono.LogText();
        EngineFixture dip(14.05);
        dip.Wire(0, 0, -5.1, 0, 0, 5.1, 0.001, 2 * segments);
        dip.Src("w1c");
        ASSERT_TRUE(dip.Run()) << dip.LogText();
        cd half = dip.Zin() / 2.0;
        EXPECT_NEAR(mono.Zin().real(), half.real(), 0.01) << segments;
        EXPECT_NEAR(mono.Zin().imag(), half.imag(), 0.01) << segments;
    }
}

// The ground pulse links to its own image, so C1 is the negation of C2. solve called right after
// Segment does the fill and factorisation itself.
TEST(Solution, GroundedSourceIsDrivenWithDoubleWeight) {
    EngineFixture f(14.05);
    Monopole(f, 5.1, 10);
    ASSERT_TRUE(f.Segment());
    EXPECT_EQ(f.S().C1[1], -f.S().C2[1]);
    ASSERT_TRUE(f.engine.solve(f.log, nullptr));
    // Impedance about 36 ohm for a thin quarter-wave vertical.
    EXPECT_GT(f.Zin().real(), 30);
    EXPECT_LT(f.Zin().real(), 45);
}

// The first column holds 1, j and -1, whose squared magnitudes tie at 1, and the tie must go to
// the last row, recorded as 3.
TEST(Solution, PivotTakesTheLaterRowOnTies) {
    // Column 1 holds equal magnitudes (|1|^2 = |j|^2 = |-1|^2).
    std::vector<float> re = {1, 2, 3, 0, 5, 6, -1, 8, 10};
    std::vector<float> im = {0, 0, 0, 1, 0, 0, 0, 0, 0};
    int pivots[3] = {0, 0, 0};
    ASSERT_EQ(FactorMatrix(re.data(), im.data(), 3, pivots), 0);
    EXPECT_EQ(pivots[1], 3);
    // A strictly larger earlier entry still wins.
    std::vector<float> re2 = {3, 1, 1, 1, 2, 0, 2, 0, 1};
    std::vector<float> im2(9, 0);
    ASSERT_EQ(FactorMatrix(re2.data(), im2.data(), 3, pivots), 0);
    EXPECT_EQ(pivots[1], 1);
}

TEST(Solution, FactorisedSolveAgreesWithDirectComplexSolve) {
    // A fixed-seed linear congruential generator keeps the matrices reproducible. The top 24 bits
    // of the seed are scaled to [-1, 1).
    uint32_t seed = 12345;
    auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) / 16777216.0 * 2 - 1);
    };
    for (int n : {1, 2, 5, 12}) {
        std::vector<float> re(n * n), im(n * n);
        for (int i = 0; i < n * n; ++i) re[i] = rnd(), im[i] = rnd();
        std::vector<cd> A(n * n), b(n);
        for (int i = 0; i < n * n; ++i) A[i] = cd(re[i], im[i]);
        // The right-hand side goes into 1-based xr/xi with slot 0 unused. SolveFactored overwrites
        // these arrays with the solution in place.
        std::vector<double> xr(n + 1), xi(n + 1);
        for (int i = 0; i < n; ++i) {
            b[i] = cd(rnd(), rnd());
            xr[i + 1] = b[i].real(), xi[i + 1] = b[i].imag();
        }
        // Direct Gauss-Jordan in double complex.
        std::vector<cd> M = A, y = b;
        // Full Gauss-Jordan elimination with partial pivoting in double precision. Afterwards M is
        // diagonal, so each unknown is y[i] / M[i][i].
        for (int k = 0; k < n; ++k) {
            int p = k;
            for (int i = k + 1; i < n; ++i)
                if (std::abs(M[i * n + k]) > std::abs(M[p * n + k])) p = i;
            for (int j = 0; j < n; ++j) std::swap(M[k * n + j], M[p * n + j]);
            std::swap(y[k], y[p]);
            for (int i = 0; i < n; ++i) {
                if (i == k) continue;
                cd m = M[i * n + k] / M[k * n + k];
                for (int j = k; j < n; ++j) M[i * n + j] -= m * M[k * n + j];
                y[i] -= m * y[k];
            }
        }
        std::vector<int> pivots(n + 1);
        ASSERT_EQ(FactorMatrix(re.data(), im.data(), n, pivots.data()), 0);
        SolveFactored(re.data(), im.data(), n, pivots.data(), xr.data(), xi.data());
        for (int i = 0; i < n; ++i) {
            cd direct = y[i] / M[i * n + i];
            // The tolerance is relative because FactorMatrix works in float.
            EXPECT_NEAR(xr[i + 1], direct.real(), 1e-4 * (1 + std::abs(direct))) << n << " " << i;
            EXPECT_NEAR(xi[i + 1], direct.imag(), 1e-4 * (1 + std::abs(direct))) << n << " " << i;
        }
    }
}

TEST(Solution, ZeroPivotIsReported) {
    std::vector<float> re = {1, 2, 2, 4}, im(4, 0);
    int pivots[2];
    // A nonzero return names the column whose pivot vanished. For the rank-1 matrix [[1,2],[2,4]]
    // that is column 2; for the all-zero matrix it is column 1.
    EXPECT_EQ(FactorMatrix(re.data(), im.data(), 2, pivots), 2);
    std::vector<float> zero(4, 0), zeroIm(4, 0);
    EXPECT_EQ(FactorMatrix(zero.data(), zeroIm.data(), 2, pivots), 1);
}

// Two independent fixtures build the same tapered dipole, second wire and ground. Comparing bytes
// with memcmp also catches differences such as -0.0 against 0.0, which EXPECT_EQ would accept.
TEST(Solution, SameInputGivesBitIdenticalCurrents) {
    auto run = [](std::vector<double>& re, std::vector<double>& im) {
        EngineFixture f(14.05);
        f.Wire(0, -5, 10, 0, 5, 10, 0.001, -1);
        f.Wire(2, -5.2, 10, 2, 5.2, 10, 0.001, 0);
        f.Src("w1c");
        f.PerfectGround(0);
        ASSERT_TRUE(f.Run());
        re = f.S().curRe;
        im = f.S().curIm;
    };
    std::vector<double> r1, i1, r2, i2;
    run(r1, i1);
    run(r2, i2);
    ASSERT_EQ(r1.size(), r2.size());
    for (size_t j = 0; j < r1.size(); ++j) {
        EXPECT_EQ(std::memcmp(&r1[j], &r2[j], sizeof(double)), 0) << j;
        EXPECT_EQ(std::memcmp(&i1[j], &i2[j], sizeof(double)), 0) << j;
    }
}

// allocateEngine returns the limit it takes: 0 becomes 1 and 100000 is capped at 8192. The matrix
// is sized by the pulses actually used (two float planes of 19 x 19 plus slack), not by the limit.
// Reallocating frees the matrix and drops the segmentation.
TEST(Solution, MemoryFollowsThePulsesInUse) {
    EngineFixture f(14.05);
    f.engine.allocateEngine(8192);
    EXPECT_EQ(f.engine.maxPulses(), 8192);
    Dipole(f, 10.2);
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(f.S().N, 19);
    EXPECT_LE(f.engine.matrixBytes(), 2u * 19 * 19 * sizeof(float) + 4096);
    EXPECT_EQ(f.engine.allocateEngine(0), 1);
    EXPECT_EQ(f.engine.allocateEngine(100000), 8192);
    EXPECT_EQ(f.engine.matrixBytes(), 0u);
    EXPECT_FALSE(f.engine.solve(f.log, nullptr));  // a new limit needs a new segmentation
}

// 300 segments give 299 pulses; after Seg drops to 20, the rerun must release the larger matrix.
TEST(Solution, MatrixShrinksAfterALargerProblem) {
    EngineFixture f(14.05);
    f.Wire(0, -5, 10, 0, 5, 10, 0.001, 300);
    f.Src("w1c");
    ASSERT_TRUE(f.Run());
    EXPECT_GE(f.engine.matrixBytes(), 2u * 299 * 299 * sizeof(float));
    f.d->wires[0].Seg = 20;
    ASSERT_TRUE(f.Run());
    EXPECT_LE(f.engine.matrixBytes(), 2u * 19 * 19 * sizeof(float) + 4096);
}

// A second solve after Run goes straight to the report header without "FILL MATRIX...", so it
// reuses the stored factors.
TEST(Solution, SolveReusesTheFactorisation) {
    EngineFixture f(14.05);
    Dipole(f, 10.2);
    ASSERT_TRUE(f.Run());
    f.log.ClearLog();
    ASSERT_TRUE(f.engine.solve(f.log, &f.result));
    EXPECT_FALSE(f.LogHas("FILL MATRIX..."));
    EXPECT_EQ(f.log.lines.front(), "PULSE VOLTAGE[V]    CURRENT[mA]      IMPEDANCE(Om)  SWR");
}

// A zero source voltage gives zero current at pulse 10. The row is created before the run, so its
// R can be checked to stay kNotComputed, and the engine must not report itself solved.
TEST(Solution, ZeroSourceCurrentEndsTheRun) {
    EngineFixture f(14.05);
    Dipole(f, 10.2);
    f.d->sources[0].voltage = 0;
    f.result.newRow(f.g);
    ASSERT_TRUE(f.Segment());
    EXPECT_FALSE(f.engine.computeCurrents(f.log, f.result));
    EXPECT_EQ(f.log.lines.back(), "ZERO CURRENT AT SOURCE (PULSE 10)...");
    EXPECT_EQ(f.result.newest().R, kNotComputed);
    EXPECT_FALSE(f.engine.solved());
}

TEST(Solution, SourceReportLinesAndResultRow) {
    EngineFixture f(14.05);
    Dipole(f, 10.2);
    // The second source has voltage 1 at 90 degrees, reported as 0.00+j1.00. Both report lines
    // must show the same current, from the one excitation that counts.
    f.Src("w1c", 1, 90);  // a later source on the same pulse replaces the first
    f.d->sources[0].position = "w1c";
    ASSERT_TRUE(f.Run()) << f.LogText();
    const std::vector<std::string>& L = f.log.lines;
    ASSERT_GE(L.size(), 7u);
    EXPECT_EQ(L[0], "WAVE LENGTH = 21.338078[m]");
    EXPECT_EQ(L[1], "TOTAL PULSE = 19");
    EXPECT_EQ(L[2], "FILL MATRIX...");
    EXPECT_EQ(L[3], "FACTOR MATRIX...");
    EXPECT_EQ(L[4], "PULSE VOLTAGE[V]    CURRENT[mA]      IMPEDANCE(Om)  SWR");
    EXPECT_EQ(L[5].substr(0, 20), "w1c   1.00+j0.00    ");
    EXPECT_EQ(L[6].substr(0, 20), "w1c   0.00+j1.00    ");
    EXPECT_EQ(L.back(), "CURRENT DATA...");
    // Both lines report the current of the one excitation that counts.
    EXPECT_EQ(L[5].substr(20, 17), L[6].substr(20, 17));
    const ResultRow& row = f.result.newest();
    EXPECT_EQ(row.frequency, 14.05f);
    EXPECT_NEAR(row.R, f.Zin(0).real(), 1e-3);
    EXPECT_GT(row.swr, 1.0f);
}

TEST(Solution, CurrentPolar) {
    const struct {
        double re, im, magnitude, phase;
    } cases[] = {
        {-1, 0, 1, 180}, {-1, -0.0, 1, 180}, {0, 1, 1, 90}, {0, -2, 2, -90}, {0, 0, 0, 0}, {3, 4, 5, 53.13010235415598},
    };
    for (const auto& c : cases) {
        CurrentPolarValue v = currentPolar(c.re, c.im);
        EXPECT_DOUBLE_EQ(v.magnitude, c.magnitude) << c.re << " " << c.im;
        EXPECT_DOUBLE_EQ(v.phase, c.phase) << c.re << " " << c.im;
    }
}

// result.current holds slots 0..18 for pulses 1..19, and slot 19 stays kNotComputed. curRe/curIm
// are 1-based, so pulse 10 in curRe[10] matches slot 9, the largest value.
TEST(Solution, CurrentTableOfADipole) {
    EngineFixture f(14.05);
    Dipole(f, 10.2);
    ASSERT_TRUE(f.Run());
    const CRes& r = f.result;
    // 19 pulse slots, symmetric about the centre, largest in the middle, all signed alike.
    EXPECT_EQ(r.lastCurrentSlot, 18);
    EXPECT_EQ(r.current[19], kNotComputed);
    for (int j = 0; j < 19; ++j) {
        EXPECT_NE(r.current[j], kNotComputed) << j;
        EXPECT_NEAR(r.current[j], r.current[18 - j], 1e-6 + 1e-4 * std::fabs(r.current[j])) << j;
        EXPECT_LE(std::fabs(r.current[j]), std::fabs(r.current[9]) + 1e-9);
    }
    const double I = std::abs(cd(f.S().curRe[10], f.S().curIm[10]));
    EXPECT_NEAR(std::fabs(r.current[9]), I, 1e-6);
}

// Two 10-segment arms give 9 interior pulses each plus one junction pulse, 19 in all. The junction
// is pulse 10, named "w2b". Every slot must be filled, and slot 9 must equal the feed current.
TEST(Solution, CurrentsAtAJunctionAreStoredOnce) {
    // An inverted V: two wires meeting at the top, fed at the junction pulse.
    EngineFixture f(14.05);
    f.Wire(0, -4, 8, 0, 0, 10, 0.001, 10);
    f.Wire(0, 0, 10, 0, 4, 8, 0.001, 10);
    f.Src("w2b");
    ASSERT_TRUE(f.Run()) << f.LogText();
    const int N = f.S().N;
    EXPECT_EQ(N, 19);
    EXPECT_EQ(f.d->sources[0].pulse, 10);
    for (int j = 0; j < N; ++j) EXPECT_NE(f.result.current[j], kNotComputed) << j;
    EXPECT_NEAR(std::fabs(f.result.current[9]), std::abs(cd(f.S().curRe[10], f.S().curIm[10])), 1e-6);
}

}  // namespace
}  // namespace kavro::test

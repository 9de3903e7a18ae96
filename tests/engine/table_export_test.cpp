// Near field and the CSV tables of currents, near field and angle/gain.

#include "engine_fixture.h"

#include "engine/table_export.h"
#include "model/file_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kavro::test {
namespace {

// Radius in metres shared by the thin wires in these tests; the thick-wire test passes its own
// 0.005 instead.
constexpr double kRadius = 0.0005;

// A half-wave dipole along y at the origin, lambda = 1 m, solved.
void SolvedDipole(EngineFixture& f) {
    f.Wire(0, -0.25, 0, 0, 0.25, 0, kRadius, 20);
    f.Src("w1c");
    // ASSERT_TRUE in a void helper leaves only this function, so the calling test records the
    // failure but carries on with whatever state the fixture reached.
    ASSERT_TRUE(f.Run()) << f.LogText();
}

// Splits text into lines that each end in CR LF, without the terminator: "a\r\nb\r\n" gives {"a",
// "b"}, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        // A tail with no CR LF fails the test here and is then dropped by the break below.
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        // Skips both bytes of the CR LF pair.
        start = end + 2;
    }
    return lines;
}

// One parsed near-field line: the point, the component letter, and the real, imaginary, magnitude
// and phase columns in file order.
struct NearRow {
    double x, y, z;
    char c;
    double re, im, mag, phase;
};

// Each line is matched against the expected format and then parsed anyway. A mismatched line still
// gives a row, zeroed where sscanf stops, so row counts stay comparable.
std::vector<NearRow> ParseNear(const std::string& rows) {
    // Coordinates and phase are fixed with six decimals. The three current values are in
    // scientific notation with one leading digit and a two-digit exponent, and the component is X,
    // Y or Z.
    static const std::regex row(R"(-?\d+\.\d{6},-?\d+\.\d{6},-?\d+\.\d{6},[XYZ],(-?\d\.\d{6}e[+-]\d\d,){3}-?\d+\.\d{6})");
    std::vector<NearRow> out;
    for (const std::string& line : Lines(rows)) {
        EXPECT_TRUE(std::regex_match(line, row)) << line;
        NearRow r{};
        std::sscanf(line.c_str(), "%lf,%lf,%lf,%c,%lf,%lf,%lf,%lf", &r.x, &r.y, &r.z, &r.c, &r.re, &r.im, &r.mag,
                    &r.phase);
        out.push_back(r);
    }
    return out;
}

// Returns the text nearField produced, and prints the engine's failure text if the call reports
// failure.
std::string NearRows(EngineFixture& f, const NearTableSettings& s) {
    std::string rows;
    EXPECT_TRUE(f.engine.nearField(f.log, s, rows)) << f.engine.failure();
    return rows;
}

TEST(NearField, FarFromTheDipoleItMatchesTheRadiatedPower) {
    EngineFixture f;
    SolvedDipole(f);
    const double G = std::pow(10.0, (2.15) / 10);  // the dipole's broadside gain, about 1.64
    const double P = 50, r = 10;
    // Far-field RMS field for power P at distance r; with P = 50, G ≈ 1.641 and r = 10 it gives
    // sqrt(2461.5) / 10 ≈ 4.96 V/m.
    const double expectedE = std::sqrt(30 * P * G) / r;  // RMS V/m
    NearTableSettings s;
    s.power = P;
    // A single point ten wavelengths out on the broadside axis x. Counts of one give one point,
    // which yields three rows, X, Y and Z.
    s.start = {r, 0, 0};
    s.count = {1, 1, 1};
    std::vector<NearRow> e = ParseNear(NearRows(f, s));
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].c, 'X');
    EXPECT_EQ(e[1].c, 'Y');
    EXPECT_EQ(e[2].c, 'Z');
    EXPECT_NEAR(e[1].mag, expectedE, 0.03 * expectedE);  // parallel to the wire
    EXPECT_LT(e[0].mag, 0.02 * expectedE);
    EXPECT_LT(e[2].mag, 0.02 * expectedE);

    // Kind 1 switches the table to the magnetic field, with the same row layout.
    s.kind = 1;
    std::vector<NearRow> h = ParseNear(NearRows(f, s));
    ASSERT_EQ(h.size(), 3u);
    // 376.7 ohms is the free-space wave impedance, so H ≈ 4.96 / 376.7 ≈ 0.0132 A/m. E along y and
    // travel along x put H on z.
    EXPECT_NEAR(h[2].mag, expectedE / 376.7, 0.03 * expectedE / 376.7);  // H along z
    EXPECT_LT(h[0].mag, 0.02 * h[2].mag);
    EXPECT_LT(h[1].mag, 0.02 * h[2].mag);
}

TEST(NearField, MonopoleOverPerfectGroundAtTheHorizon) {
    // The foot pulse holds its own image: its field must be that of the whole
    // half-wave current, about sqrt(30 P G) / r with G the monopole's gain.
    EngineFixture f;
    // Height 0 puts the foot of the vertical quarter-wave wire on the ground.
    f.PerfectGround(0);
    f.Wire(0, 0, 0, 0, 0, 0.25, kRadius, 10);
    f.Src("w1b");
    ASSERT_TRUE(f.Segment());
    f.result.newRow(f.g);
    // The expected field uses the gain this run reports, not a textbook monopole value.
    ASSERT_TRUE(f.engine.runFull(f.log, f.result));
    const double G = std::pow(10.0, f.result.newest().gain / 10);
    // No power is set in the settings below, so this expectation uses 50 W as the default input
    // power.
    const double expectedE = std::sqrt(30 * 50 * G) / 10;
    NearTableSettings s;
    s.start = {10, 0, 0};
    s.count = {1, 1, 1};
    std::vector<NearRow> e = ParseNear(NearRows(f, s));
    ASSERT_EQ(e.size(), 3u);
    EXPECT_NEAR(e[2].mag, expectedE, 0.02 * expectedE);
    EXPECT_EQ(e[0].mag, 0);  // the image cancels the horizontal field on the ground
    s.kind = 1;
    std::vector<NearRow> h = ParseNear(NearRows(f, s));
    // With E along z and travel along x, H lies along y.
    EXPECT_NEAR(h[1].mag, expectedE / 376.7, 0.02 * expectedE / 376.7);
}

TEST(NearField, GridOrderCountsAndPowerScaling) {
    EngineFixture f;
    SolvedDipole(f);
    NearTableSettings s;
    // With count 0 and step 0 each collapsing an axis to one value, the grid is 2 points, giving 6
    // rows.
    s.start = {0.5, -1, 0.2};
    s.step = {0.5, 1, 0};  // a zero step makes one z
    s.count = {2, 0, 7};   // a zero count makes one y
    std::vector<NearRow> rows = ParseNear(NearRows(f, s));
    ASSERT_EQ(rows.size(), 2u * 1 * 1 * 3);
    // Each point yields three rows, so rows[3] is the second point, at x = 0.5 + 0.5.
    EXPECT_EQ(rows[0].x, 0.5);
    EXPECT_EQ(rows[3].x, 1.0);  // x innermost
    for (const NearRow& r : rows) {
        EXPECT_EQ(r.y, -1);
        EXPECT_EQ(r.z, 0.2);
        // The 1e-12 floor keeps the check meaningful when a component is zero.
        EXPECT_NEAR(r.mag, std::hypot(r.re, r.im), 1e-6 * r.mag + 1e-12);
    }
    // Twice the power: every value times sqrt 2, the phases kept.
    s.power = 100;
    std::vector<NearRow> doubled = ParseNear(NearRows(f, s));
    ASSERT_EQ(doubled.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(doubled[i].mag, rows[i].mag * std::sqrt(2.0), 1e-5 * rows[i].mag) << i;
        EXPECT_NEAR(doubled[i].phase, rows[i].phase, 1e-5) << i;
    }
    // A 3 x 2 x 2 grid: z outermost, then y, then x.
    s.count = {3, 2, 2};
    s.step = {1, 1, 1};
    rows = ParseNear(NearRows(f, s));
    ASSERT_EQ(rows.size(), 3u * 2 * 2 * 3);
    // Row 9 is point 3: after the 3 x values comes the next y, -1 + 1 = 0.
    EXPECT_EQ(rows[3 * 3].y, 0);
    // Row 18 is point 6, the first of the second z layer (3 x by 2 y per layer), so z = 0.2 + 1.
    EXPECT_EQ(rows[3 * 6].z, 1.2);
}

TEST(NearField, APointOnAThickWireIsLargeButFinite) {
    EngineFixture f;
    f.Wire(0, -0.25, 0, 0, 0.25, 0, 0.005, 20);  // above the small-radius threshold
    f.Src("w1c");
    ASSERT_TRUE(f.Run());
    NearTableSettings s;
    // This point lies on the wire's own axis, inside its 5 mm radius, for both the electric and
    // magnetic kinds.
    s.start = {0, 0.1, 0};
    s.count = {1, 1, 1};
    for (int kind : {0, 1}) {
        s.kind = kind;
        std::vector<NearRow> rows = ParseNear(NearRows(f, s));
        ASSERT_EQ(rows.size(), 3u);
        for (const NearRow& r : rows) EXPECT_TRUE(std::isfinite(r.mag));
    }
}

TEST(NearField, APointOnAQuadraturePointOfAThinWireEndsWithALogLine) {
    EngineFixture f;
    // A 4-segment wire along x with a very small radius, so the field point can sit on a
    // quadrature point.
    f.Wire(-0.25, 0, 0, 0.25, 0, 0, 0.00001, 4);
    f.Src("w1c");
    ASSERT_TRUE(f.Run());
    // The first 8-point abscissa on the plus half of pulse 1 (points 2 to 2.5).
    const auto a = f.engine.enginePoint(2), b = f.engine.enginePoint(3);
    const double mid = (a[0] + b[0]) / 2;
    // 0.480144928 is half of the 8-point Gauss-Legendre node 0.960289856, so t is that node mapped
    // from [-1, 1] onto [0, 1].
    const double t = 0.5 + 0.480144928;
    NearTableSettings s;
    s.start = {a[0] + t * (mid - a[0]), 0, 0};
    s.count = {1, 1, 1};
    std::string rows;
    // The call fails, and the log's last line starts with the coincidence message while rows stays
    // empty.
    EXPECT_FALSE(f.engine.nearField(f.log, s, rows));
    EXPECT_EQ(f.log.lines.back().rfind("NEAR FIELD POINT COINCIDES WITH A SOURCE POINT (X=", 0), 0u) << f.LogText();
    EXPECT_TRUE(rows.empty());
    // The engine is left usable: the next point computes.
    s.start = {0, 0.3, 0};
    EXPECT_TRUE(f.engine.nearField(f.log, s, rows)) << f.engine.failure();
}

TEST(FarTable, RowsAndTheZenithStepZero) {
    EngineFixture f;
    SolvedDipole(f);
    // Five columns, zenith, azimuth and three gains, each with three decimals.
    static const std::regex row(R"(-?\d+\.\d{3},-?\d+\.\d{3},-?\d+\.\d{3},-?\d+\.\d{3},-?\d+\.\d{3})");
    const struct {
        double zs, zd;
        int zn;
        double as, ad;
        int an;
        size_t rows;
    } cases[] = {
        {0, 10, 10, 0, 10, 36, 360},
        {45, 0, 10, 0, 30, 12, 12},  // zenith step 0: one zenith per azimuth
        {90, 5, 3, 20, 0, 50, 3},    // azimuth step 0: one azimuth
        {90, 5, 0, 0, 10, 0, 1},     // counts 0: one direction
    };
    // Row counts are zenith count times azimuth count, with a zero step or count giving one value.
    // For example, 10 × 36 = 360 and 1 × 12 = 12.
    for (const auto& c : cases) {
        FarTableSettings t;
        t.zenithStart = c.zs, t.zenithStep = c.zd, t.zenithCount = c.zn;
        t.azimuthStart = c.as, t.azimuthStep = c.ad, t.azimuthCount = c.an;
        std::string rows;
        ASSERT_TRUE(f.engine.farFieldTable(f.log, t, rows));
        std::vector<std::string> lines = Lines(rows);
        ASSERT_EQ(lines.size(), c.rows) << c.zs;
        for (const std::string& l : lines) EXPECT_TRUE(std::regex_match(l, row)) << l;
        // Azimuth outer, zenith inner.
        double z0, a0, z1, a1;
        std::sscanf(lines[0].c_str(), "%lf,%lf", &z0, &a0);
        EXPECT_EQ(z0, c.zs);
        EXPECT_EQ(a0, c.as);
        if (lines.size() > 1) {
            std::sscanf(lines[1].c_str(), "%lf,%lf", &z1, &a1);
            // When zenith varies, the second row is the next zenith at the same azimuth. Otherwise
            // it is the next azimuth.
            if (c.zd != 0 && c.zn > 1) {
                EXPECT_EQ(a1, c.as);
                EXPECT_EQ(z1, c.zs + c.zd);
            } else {
                EXPECT_EQ(z1, c.zs);
                EXPECT_EQ(a1, c.as + c.ad);
            }
        }
    }
    // A row is the direction's gains in "%.3lf".
    FarTableSettings one;
    one.zenithStart = 90, one.zenithCount = 1, one.azimuthStart = 45, one.azimuthCount = 1;
    std::string rows;
    ASSERT_TRUE(f.engine.farFieldTable(f.log, one, rows));
    FieldGains g;
    // The same direction through the plain sweep. The table row must agree with its gains to three
    // decimals, after the literal -999.000 column.
    f.engine.farField(f.log, FarSweep{90, 0, 1, 45, 0, 1}, [&g](double, double, const FieldGains& x) { g = x; });
    char expected[128];
    std::snprintf(expected, sizeof expected, "90.000,45.000,-999.000,%.3f,%.3f\r\n", g.Gh, g.Gt);
    EXPECT_EQ(rows, expected);
}

TEST(TableExports, ReuseTheSolutionAndLeaveTheResult) {
    EngineFixture f;
    SolvedDipole(f);
    ASSERT_TRUE(f.engine.runFull(f.log, f.result));
    // Snapshots of the result so the exports can be shown to leave it untouched.
    const auto current = f.result.current;
    const auto horiz = f.result.horiz;
    const ResultRow row = f.result.newest();
    f.log.ClearLog();
    std::string rows;
    std::vector<CurrentRecord> records;
    ASSERT_TRUE(f.engine.farFieldTable(f.log, FarTableSettings{}, rows));
    ASSERT_TRUE(f.engine.nearField(f.log, NearTableSettings{}, rows));
    ASSERT_TRUE(f.engine.currentsOnly(f.log, records));
    // No fill line means the exports reused the existing solution.
    EXPECT_FALSE(f.LogHas("FILL MATRIX...")) << f.LogText();
    EXPECT_EQ(f.result.current, current);
    EXPECT_EQ(f.result.horiz, horiz);
    // The newest row is compared byte for byte, so any change to any of its fields fails.
    EXPECT_EQ(std::memcmp(&f.result.newest(), &row, sizeof row), 0);
    // After a new segmentation the export solves again.
    f.log.ClearLog();
    // Re-segmenting makes the next export fill and solve again.
    ASSERT_TRUE(f.Segment());
    ASSERT_TRUE(f.engine.farFieldTable(f.log, FarTableSettings{}, rows));
    EXPECT_TRUE(f.LogHas("FILL MATRIX..."));
}

TEST(CurrentsTable, EachPulseOnceWithItsWireAndPosition) {
    // Wire 1 free at both ends, wires 2 and 3 joined end to end (the junction
    // pulse is numbered on wire 3, whose first pulse is the junction).
    EngineFixture f;
    // A height of 2 lifts every pulse, so each record's z must be at least 2.
    f.PerfectGround(2.0);
    f.Wire(0, -0.25, 0, 0, 0.25, 0, kRadius, 6);
    f.Wire(1, 0, 0, 1, 0, 0.3, kRadius, 4);
    f.Wire(1, 0, 0.3, 1, 0, 0.6, kRadius, 4);
    f.Src("w1c");
    ASSERT_TRUE(f.Run());
    std::vector<CurrentRecord> records;
    ASSERT_TRUE(f.engine.currentsOnly(f.log, records));
    // Every pulse appears once: records[j-1] is checked against index j of the engine's one-based
    // arrays.
    ASSERT_EQ(static_cast<int>(records.size()), f.engine.pulseTotal());
    const EngineState& s = f.S();
    for (int j = 1; j <= s.N; ++j) {
        const CurrentRecord& r = records[j - 1];
        ASSERT_EQ(r.used, 1) << j;
        // The table's wire numbers are one-based.
        EXPECT_EQ(r.wire, s.wires[s.W[j]].sourceWire + 1) << j;
        const auto p = f.engine.enginePoint(2 * s.W[j] + j - 1);
        EXPECT_FLOAT_EQ(r.z, static_cast<float>(p[2])) << j;  // the antenna height included
        EXPECT_GE(r.z, 2.0f);
        const CurrentPolarValue v = currentPolar(s.curRe[j], s.curIm[j]);
        if (j != s.N1[3]) {  // the junction pulse carries the wire-end current
            EXPECT_FLOAT_EQ(r.re, static_cast<float>(s.curRe[j])) << j;
            EXPECT_FLOAT_EQ(r.magnitude, static_cast<float>(v.magnitude)) << j;
            EXPECT_FLOAT_EQ(r.phase, static_cast<float>(v.phase)) << j;
        }
    }
    EXPECT_EQ(records[0].wire, 1);
    EXPECT_EQ(records.back().wire, 3);
    // Wire 1 lists only its 5 pulses; wire 2 its 3; wire 3 the junction once and 3 more.
    EXPECT_EQ(s.N, 5 + 3 + 4);
}

// The default middle record writes no line, and the pulse column is the record's position plus
// one.
TEST(CurrentsTable, TextHeaderAndRows) {
    std::vector<CurrentRecord> records(3);
    // Phase of 0.001 - 0.0025i: atan2(-2.5, 1) ≈ -68.1986 degrees, with magnitude sqrt(7.25e-6) ≈
    // 0.0026926.
    records[0] = {1, 2, 0.5f, -1.25f, 10.0f, 0.001f, -0.0025f, 0.0026925824f, -68.198593f};
    records[2] = {1, 3, 0, 0, 0, -1, 0, 1, 180};
    EXPECT_EQ(CurrentsTableText(records),
              "WIRE,PULSE,X(m),Y(m),Z(m),REAL(A),IMAGINARY(A),MAGNITUDE(A),PHASE(DEG)\r\n"
              "2,1,0.500000,-1.250000,10.000000,1.000000e-03,-2.500000e-03,2.692582e-03,-68.198593\r\n"
              "3,3,0.000000,0.000000,0.000000,-1.000000e+00,0.000000e+00,1.000000e+00,180.000000\r\n");
}

TEST(TableExports, FilesHeadersAndRefusals) {
    EngineFixture f;
    SolvedDipole(f);
    const std::string dir = testing::TempDir();
    const std::string path = dir + "/kavro_table_export.csv";
    const size_t logLines = f.log.lines.size();
    // The exports are checked against an active log to show that they still write nothing to it.
    f.log.on = true;

    ASSERT_TRUE(ExportCurrentsTable(f.engine, path, f.platform));
    std::vector<CurrentRecord> records;
    ASSERT_TRUE(f.engine.currentsOnly(f.log, records));
    EXPECT_EQ(*ReadFileBytes(path), CurrentsTableText(records));
    // Drops the lines currentsOnly may have added, so the count check further down sees only the
    // exports.
    f.log.lines.resize(logLines);

    NearTableSettings n;
    n.fileName = path;
    n.kind = 1;
    n.count = {1, 1, 1};
    ASSERT_TRUE(ExportNearFieldTable(f.engine, n, f.platform));
    // Kind 1 gives the magnetic header in AT/m, and the default start puts the first row at x = 0.
    EXPECT_EQ(ReadFileBytes(path)->rfind(
                  "X(m),Y(m),Z(m),VECTOR,REAL(AT/m),IMAGINARY(AT/m),MAGNITUDE(AT/m),PHASE(DEG)\r\n0.000000,", 0),
              0u);
    n.kind = 0;
    ASSERT_TRUE(ExportNearFieldTable(f.engine, n, f.platform));
    EXPECT_EQ(ReadFileBytes(path)->rfind(
                  "X(m),Y(m),Z(m),VECTOR,REAL(V/m),IMAGINARY(V/m),MAGNITUDE(V/m),PHASE(DEG)\r\n", 0),
              0u);
    FarTableSettings t;
    t.fileName = path;
    ASSERT_TRUE(ExportFarFieldTable(f.engine, t, f.platform));
    const std::string far = *ReadFileBytes(path);
    EXPECT_EQ(far.rfind("ZENITH(DEG),AZIMUTH(DEG),VERT(dBi),HORI(dBi),TOTAL(dBi)\r\n0.000,0.000,", 0), 0u);
    // The default far table has the header and 360 rows.
    EXPECT_EQ(Lines(far).size(), 1u + 360);
    // With the log on, the exports still write nothing to it.
    EXPECT_EQ(f.log.lines.size(), logLines);
    EXPECT_TRUE(f.platform.shown.empty());
    std::remove(path.c_str());

    // A file that cannot be created: the error box, and nothing is computed.
    EngineFixture g;
    g.Wire(0, -0.25, 0, 0, 0.25, 0, kRadius, 20);
    g.Src("w1c");
    ASSERT_TRUE(g.Segment());
    // The folder does not exist, so each export must refuse before computing anything, as the
    // unsolved engine then shows.
    const std::string bad = dir + "/no_such_folder/table.csv";
    t.fileName = bad;
    n.fileName = bad;
    EXPECT_FALSE(ExportCurrentsTable(g.engine, bad, g.platform));
    EXPECT_FALSE(ExportNearFieldTable(g.engine, n, g.platform));
    EXPECT_FALSE(ExportFarFieldTable(g.engine, t, g.platform));
    ASSERT_EQ(g.platform.shown.size(), 3u);
    for (const auto& box : g.platform.shown) {
        EXPECT_EQ(box.kind, "error");
        EXPECT_EQ(box.text, "'" + bad + "' Не могу создать!");
    }
    EXPECT_FALSE(g.engine.solved());

    // A grid beyond ten million points: the error box, and nothing is computed.
    g.platform.shown.clear();
    t.fileName = n.fileName = dir + "/kavro_big_table.csv";
    // The far grid is 100000 × 100000 = 1e10 directions, and the near grid is 1000 × 1000 × 11 =
    // 11,000,000 points. The limit counts points, not the three rows per point.
    t.zenithCount = t.azimuthCount = 100000;
    t.zenithStep = t.azimuthStep = 1;
    n.count = {1000, 1000, 11};
    EXPECT_FALSE(ExportFarFieldTable(g.engine, t, g.platform));
    EXPECT_FALSE(ExportNearFieldTable(g.engine, n, g.platform));
    EXPECT_EQ(g.platform.Texts(), (std::vector<std::string>{"Слишком много точек (10000000000), не больше 10000000",
                                                            "Слишком много точек (11000000), не больше 10000000"}));
    EXPECT_FALSE(g.engine.solved());
    EXPECT_FALSE(FileExists(t.fileName));
}

TEST(TableExports, AFailedComputationWritesNoFile) {
    EngineFixture f;
    f.Wire(0, -0.25, 0, 0, 0.25, 0, kRadius, 20);
    f.Src("w1c");
    // A negative resistance at the source makes the input power negative, so the solve succeeds
    // but no field can follow.
    f.LoadRX("w1c", -5000, 0);  // negative input power
    ASSERT_TRUE(f.Segment());
    const std::string path = testing::TempDir() + "/kavro_failed_export.csv";
    // Removes any leftover file so that FileExists reflects only this export.
    std::remove(path.c_str());
    FarTableSettings t;
    t.fileName = path;
    EXPECT_FALSE(ExportFarFieldTable(f.engine, t, f.platform));
    EXPECT_FALSE(FileExists(path));
    ASSERT_EQ(f.platform.shown.size(), 1u);
    EXPECT_EQ(f.platform.shown[0].text, "NEGATIVE INPUT POWER: NO FIELD CAN BE COMPUTED....");
}

}  // namespace
}  // namespace kavro::test

#pragma once
// The moment-method engine: segmentation of the working copy into pulses,
// the kernel integrals, the impedance matrix with its factorisation, the
// excitation, the currents and the source report, the far field over free
// space, perfect or real ground, the near field, and the calculation runs.
//
// An Engine owns its state; several engines may live side by side (sweeps,
// tests). Every run receives the log and the result it writes to.

#include "engine/engine_state.h"
#include "engine/segment_outcome.h"
#include "engine/worker_pool.h"
#include "model/vec3.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kavro {

// The log line of a run ended by a stop request.
inline constexpr const char* kStoppedLine = "CALCULATION STOPPED....";

struct AntennaDescription;
struct GroundSettings;
struct CalcLog;
class CRes;

// The value of one kernel integral, psi = re + j im.
struct Psi {
    double re = 0;
    double im = 0;
};

// Which branch produced the last kernel integral.
enum class PsiPath {
    SelfTerm,        // the self-term shortcut of psiVector or psiScalar
    ThinWireExact,   // close on a touching thin wire: closed form, no quadrature
    ThickWireExact,  // close on a touching thick wire: quadrature with the elliptic kernel
    Quadrature,      // reduced (thick) or thin-wire kernel by quadrature
};

// What one kernel integral observed (for tests, and for the fill's fault check).
struct PsiProbe {
    int points = 0;                    // kernel evaluations (0 for a shortcut)
    PsiPath path = PsiPath::Quadrature;
    bool fault = false;                // a source point coincided with the observation point
};

struct CurrentPolarValue {
    double magnitude = 0;
    double phase = 0;  // degrees, in (-180, 180]
};

// Magnitude and phase of a current.
CurrentPolarValue currentPolar(double re, double im);

// Gains of one far-field direction in dBi (-999: no radiation).
struct FieldGains {
    double Gv = -999, Gh = -999, Gt = -999;
};

// One record of the currents table export (slot = pulse - 1).
struct CurrentRecord {
    int32_t used = 0;
    int32_t wire = 0;  // description wire of the working wire, from 1
    float x = 0, y = 0, z = 0;  // engine frame: the antenna height is included
    float re = 0, im = 0, magnitude = 0, phase = 0;
};

// The near-field table: field kind, transmitter power and the grid.
struct NearTableSettings {
    std::string fileName;
    int kind = 0;        // 0 electric (V/m), 1 magnetic (A/m)
    double power = 50;   // W
    Vec3 start{0, 0, 0};  // first grid point (m)
    Vec3 step{3, 3, 3};   // grid step along x, y, z (m)
    std::array<int, 3> count{5, 5, 5};  // points along x, y, z; 0, or a step of 0, makes 1
};

// The angle/gain table: zenith (inner) and azimuth (outer) sweeps in degrees.
struct FarTableSettings {
    std::string fileName;
    double zenithStart = 0, zenithStep = 10;
    int zenithCount = 10;
    double azimuthStart = 0, azimuthStep = 10;
    int azimuthCount = 36;
};

// Points along one axis of a table grid: a count of 0 or less, or a step of 0, makes one.
inline int GridAxisPoints(int count, double step) { return count <= 0 || step == 0 ? 1 : count; }

// What one source does in the last solution.
struct SourceResult {
    std::string position;
    int pulse = 0;
    double voltageRe = 0, voltageIm = 0;  // V
    double currentRe = 0, currentIm = 0;  // A
    double R = 0, X = 0;                  // input impedance, ohm (0 when the current is 0)
    double swr = 0;                       // against the reference impedance
};

// Receives each direction of a far-field sweep.
using FarFieldSink = std::function<void(double theta, double phi, const FieldGains& gains)>;

// Wall-clock seconds of each phase of the calculations since the last
// segmentation began (kavro-cli calc --timings, the benchmarks).
struct PhaseTimes {
    double segmentation = 0;
    double fill = 0;  // with the loads
    double factorisation = 0;
    double solve = 0;     // the substitutions with the sources
    double currents = 0;  // the current distribution
    double farField = 0;  // every far-field sweep
};

// A piece of a description wire before its segment code is resolved.
struct WirePiece {
    Vec3 end1{};
    Vec3 end2{};
    double radius = 0;
    int code = 0;
};

// Splits a wire of the description by a combined-wire entry (pieces from end 1 to
// end 2, with their segment codes resolved for the automatic rules).
struct CombinedWire;
std::vector<WirePiece> SplitCombined(const Vec3& end1, const Vec3& end2, int seg, const CombinedWire& entry,
                                     double lambda, int DM2);

class EngineProbe;
struct FillKernels;

class Engine {
public:
    Engine();

    // Sets the pulse limit (clamped to 1..8192) and releases the tables of
    // earlier runs, so that the next run segments anew; returns the effective
    // limit. Nothing is allocated here: the tables grow with the pulses of a
    // run, and the limit only refuses a segmentation that would pass it.
    int allocateEngine(int maxPulses);
    int maxPulses() const { return s_.maxPulses; }

    // Segments the working copy (wavelength, working wires, junctions, pulses,
    // positions, loads and sources). A failure is logged, or handed back as
    // information boxes for the caller to show.
    SegmentOutcome segment(AntennaDescription& d, const GroundSettings& g, CalcLog& log);

    // Copies the real-ground media into the engine (part of the segmentation).
    void copyMediaToEngine(const GroundSettings& g);

    // Fills and factors the matrix when nothing is solved yet, solves for the
    // sources and writes the source report. The first source's frequency, R, X
    // and SWR go into the newest row of `result` unless it is null (table export).
    bool solve(CalcLog& log, CRes* result);
    // solve, then the current distribution into the result's current table.
    bool computeCurrents(CalcLog& log, CRes& result);
    // The steps of a solution one by one (the benchmarks time them apart):
    // the fill with the loads, the factorisation, and the substitutions with
    // the sources, after which the engine counts as solved.
    bool fill(CalcLog& log);
    bool factor(CalcLog& log);
    bool substitute(CalcLog& log);

    // --- engine settings ---
    // Threads for the matrix fill, the factorisation and the far field; 0 (the
    // start value) takes every core of the machine. The results are the same
    // for any count.
    void setThreads(int threads);
    int threads() const;
    // The literal fill and factorisation, element by element on one thread:
    // the yardstick the fast paths are measured and checked against.
    void setReference(bool on) { reference_ = on; }
    // A run checks `flag` between matrix rows, factorisation panels and
    // far-field directions and ends with kStoppedLine once it is set; null:
    // never stopped. The flag belongs to the caller (the window's stop
    // request, Ctrl-C) and must outlive the runs.
    void setStopFlag(const std::atomic<bool>* flag) { stop_ = flag; }
    bool stopRequested() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }
    bool reference() const { return reference_; }

    // --- calculation runs (each returns false after a failure logged in upper case) ---
    // computeCurrents, the standard 1-degree pattern run and its summary.
    bool runFull(CalcLog& log, CRes& result, bool fixFreeAngle = true);
    // The same with 2-degree patterns and without the far-field log lines.
    bool runFast(CalcLog& log, CRes& result, bool fixFreeAngle = true);
    // solve, then the current pass into `table` (one record per pulse); the
    // result is not touched.
    bool currentsOnly(CalcLog& log, std::vector<CurrentRecord>& table);
    // The angle/gain rows of the sweep (CR LF lines); the result's patterns stay.
    bool farFieldTable(CalcLog& log, const FarTableSettings& settings, std::string& rows);
    // A horizontal pattern at `elevation` degrees with the step of the last
    // standard run, then its summary without the elevation.
    bool horizontalAt(CalcLog& log, CRes& result, double elevation);

    // --- fields ---
    // Standard pattern runs (1 and 2 degrees) into the result: vertical pattern,
    // refined maximum, horizontal pattern (the summary follows in the runs).
    bool fullPatternRun(CalcLog& log, CRes& result, bool fixFreeAngle);
    bool fastPatternRun(CalcLog& log, CRes& result, bool fixFreeAngle);
    // Solves when nothing is solved, then evaluates every direction of `sweep`
    // (azimuth outer, zenith inner) and hands it to `sink`.
    bool farField(CalcLog& log, const FarSweep& sweep, const FarFieldSink& sink);
    // Solves when nothing is solved, then writes the near-field grid as table
    // rows (CR LF lines).
    bool nearField(CalcLog& log, const NearTableSettings& settings, std::string& rows);

    // Geometry of the last segmentation for the antenna view.
    int pulseTotal() const { return s_.N; }
    int pointTotal() const { return s_.pointCount; }
    // Break point p (1 .. 2 NW + N) in the description's own frame (height taken off).
    Vec3 breakPoint(int p) const;
    // Break point p as the engine uses it (height included).
    Vec3 enginePoint(int p) const;

    // Every source of the last solution, as the source report gives them; empty
    // while nothing is solved.
    std::vector<SourceResult> sourceResults() const;

    const EngineState& state() const { return s_; }
    bool solved() const { return s_.solved; }
    // Text of the last failure (also written to the log while it is on).
    const std::string& failure() const { return failure_; }
    // Bytes held by the matrix tables.
    size_t matrixBytes() const;
    const PhaseTimes& phaseTimes() const { return times_; }

private:
    // Tests look at the kernel integrals and switch the fast fill's
    // trigonometry through it (tests/engine/engine_probe.h).
    friend class EngineProbe;

    // Ends a step with an upper-case log line; always returns false.
    bool fail(CalcLog& log, const std::string& text);

    // --- segmentation (segmentation.cpp); log_ and outcome_ point at the
    // caller's log and the outcome being built meanwhile ---
    // Ends the segmentation with a log line, or with an information box;
    // always return false.
    bool failLine(const std::string& text);
    bool failInfo(const std::string& text);
    void resetGeometry();
    bool setRunConstants(AntennaDescription& d, const GroundSettings& g);
    bool checkSegmentationSettings(const AntennaDescription& d);
    bool expandWires(AntennaDescription& d);
    bool expandPiece(const WirePiece& piece, int sourceWire, const AntennaDescription& d);
    bool addWorkWire(const Vec3& a, const Vec3& b, double radius, long long segments, int sourceWire);
    bool layUniform(const WirePiece& piece, double density, int sourceWire);
    bool taperSum(double dense, double normal, double EC, double SC, double& sum, int& steps);
    bool layTaperBoth(const WirePiece& piece, double dense, double normal, int sourceWire,
                      const AntennaDescription& d);
    bool layTaperOne(const WirePiece& piece, bool atEnd1, double dense, double normal, int sourceWire,
                     const AntennaDescription& d);
    void applyHeight();
    bool numberPulses();
    void findEndConnections(int w, int& e1, int& e2);
    void layBreakPoints(int w, int b0, int e1, int e2);
    bool finishPulses(AntennaDescription& d);
    void resolvePositions(AntennaDescription& d);
    bool buildSources(AntennaDescription& d);

    // --- loads and wire losses (loads.cpp) ---
    // The load table of the segmentation: user loads, then one loss load per wire.
    bool buildLoads(AntennaDescription& d, const GroundSettings& g);
    // Loads and wire losses on the diagonal of the filled matrix.
    void addLoads(CalcLog& log);

    // --- kernel integrals (kernel.cpp) ---
    // Kernel integrals between the observation pulse I and the source pulse J
    // set by setPulses. Points are real break-point indices (x.5 is a midpoint).
    void setPulses(int I, int J) { obsPulse_ = I; srcPulse_ = J; }
    Psi psiVector(double P1, double P2, double P3, int P4, int K);
    Psi psiScalar(double P1, double P2, double P3, int P4, int K);
    Psi psiAt(const Vec3& R1, double P2, double P3, int P4, int K, int F5);
    Psi psiCore(const Vec3& R1, double P2, double P3, int P4, int K, int F5);
    // Kernel integral from R1 over [P2, P3] between pulses on wires obsWire and
    // srcWire; touches nothing but `probe`, so threads may share it.
    Psi psiEval(const Vec3& R1, double P2, double P3, int P4, int K, int F5, int obsWire, int srcWire,
                PsiProbe& probe) const;
    // The same with the fast sine and cosine (within a few units of the last
    // place of a double) and the fill's lane kernels, for the fast fill.
    Psi psiEvalFast(const Vec3& R1, double P2, double P3, int P4, int K, int F5, int obsWire, int srcWire,
                    PsiProbe& probe, const FillKernels& lanes) const;

    // --- the matrix ---
    // Sizes the matrix and the pivots to the pulses of the segmentation, with
    // `extraBytes` of fill tables allocated by `alsoAllocate` in the same
    // attempt, after checking the whole request against the memory the system
    // has available (engine.cpp). `clear` zeroes the matrix; the fast fill
    // writes every element and needs no clearing.
    bool allocateMatrix(CalcLog& log, bool clear, size_t extraBytes = 0,
                        const std::function<void()>& alsoAllocate = {});
    // No infinity or NaN may enter the factorisation: the fills note the first
    // element (row by row) that they store as non-finite.
    void noteNonFinite(int I, int J);
    // The literal fill, element by element (matrix_fill_literal.cpp).
    bool fillMatrix(CalcLog& log);
    void fillElement(int I, int J, int K, double T5, double T6, double T7, int& F8);
    // The fast fill (matrix_fill_fast.cpp): the literal fill's elements and
    // copies, row blocks in parallel, the kernel integrals of neighbouring
    // elements side by side.
    struct FastFill;
    bool fillMatrixFast(CalcLog& log);
    // Fill, loads and factorisation in a row (engine.cpp).
    bool fillAndFactor(CalcLog& log);

    // --- threads (engine.cpp) ---
    // The engine's threads, started on first use.
    WorkerPool& pool();
    // body(task, worker) for every task, on the pool when `parallel`, else here.
    void forEachTask(bool parallel, int count, const std::function<void(int, int)>& body);

    // --- excitation and currents (excitation.cpp) ---
    void buildRightHandSide();
    bool sourceReport(CalcLog& log, CRes* result);
    // Into the result's current table, or into the export table when it is given.
    void currentPass(CRes* result, std::vector<CurrentRecord>* table);
    double endCurrent(int w, int end, int c, int endPulse, bool& junction, double& im) const;

    // --- fields (far_field.cpp, near_field.cpp, runs.cpp) ---
    bool patternRun(CalcLog& log, CRes& result, int step, bool fixFreeAngle);
    // Checks the input power and the media and computes the media impedances.
    bool prepareFarField(CalcLog& log);
    // Gains of one direction (after prepareFarField).
    FieldGains gainsAt(double theta, double phi) const;
    bool solveForField(CalcLog& log);
    // Vector potential of pulse J (image K) at R: real and imaginary parts.
    void pulsePotential(const Vec3& R, int J, int K, double aRe[3], double aIm[3]);

    float& re(int I, int J) { return s_.matRe[static_cast<size_t>(I - 1) * s_.N + (J - 1)]; }
    float& im(int I, int J) { return s_.matIm[static_cast<size_t>(I - 1) * s_.N + (J - 1)]; }

    EngineState s_;
    std::string failure_;
    PhaseTimes times_;
    const std::atomic<bool>* stop_ = nullptr;
    int threadSetting_ = 0;  // 0: every core
    bool reference_ = false;
    // The fast fill with the library's sine and cosine instead of SinCos: then
    // it reproduces the literal fill bit for bit (for tests of its copies).
    bool libraryTrig_ = false;
    // The fast fill's kernel set; null: the widest the processor runs (tests
    // run every set).
    const FillKernels* fillKernels_ = nullptr;
    // Bytes the system can still give the matrix; null: what /proc and the
    // memory cgroup report (tests inject a limit).
    std::function<uint64_t()> availableMemory_;
    // Row-major index of the first non-finite element stored by the fill, or
    // SIZE_MAX.
    size_t firstNonFinite_ = SIZE_MAX;
    std::unique_ptr<WorkerPool> pool_;
    int obsPulse_ = 0, srcPulse_ = 0;  // the pulses of setPulses
    // What the last kernel integral of psiVector, psiScalar or psiAt observed.
    int lastKernelPoints_ = 0;
    PsiPath lastPsiPath_ = PsiPath::Quadrature;
    bool kernelFault_ = false;  // a kernel source point coincided with the observation point
    CalcLog* log_ = nullptr;
    SegmentOutcome* outcome_ = nullptr;
};

}  // namespace kavro

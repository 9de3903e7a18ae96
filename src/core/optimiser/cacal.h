#pragma once
// The optimiser: a coordinate search over chosen numeric parameters of the
// antenna (wire coordinates, element dimensions, loads, height, frequency,
// source phases and voltages, stack spacing) towards a weighted score built
// from the calculation result, over up to 10 frequency bands. It can also run
// as a plain scanner that steps every parameter over its range.
//
// The search takes its calculations through `OptimiserHost`: the program runs
// the engine there, tests script the results, so the search path can be pinned
// without an engine.

#include "editing/element_model.h"
#include "model/vec3.h"
#include "results/cres.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace kavro {

struct AntennaDescription;
struct GroundSettings;
class Platform;
class ByteReader;

inline constexpr int kMaxVarRows = 128;
inline constexpr int kMaxBands = 10;
inline constexpr int kBandSources = 4;
inline constexpr int kHistorySize = 128;

// Kinds of variable.
enum VarKind : int32_t {
    kVarWire = 0,     // a coordinate or the radius of a wire (element-model copy)
    kVarElement = 1,  // a dimension of an element
    kVarLoad = 2,     // first or second value of a load
    kVarHeight = 3,   // antenna height over ground
    kVarFreq = 4,     // calculation frequency
    kVarPolar = 5,    // length, azimuth or zenith angle of a wire
    kVarSource = 6,   // phase or voltage of a source
    kVarStack = 7,    // stack spacing
};
inline constexpr int kVarKinds = 8;

// Parameters of a wire row (kind 0).
enum WireParam : int32_t { kWireY1 = 0, kWireZ1 = 1, kWireY2 = 2, kWireZ2 = 3, kWireR = 4, kWireX1 = 5, kWireX2 = 6 };

// Bits of VarRow::link when it is 0 or more: the master row in the low 16 bits
// and the operation above them (the first set bit in this order wins).
inline constexpr int32_t kLinkMasterMask = 0xFFFF;
inline constexpr int32_t kLinkAdd = 0x10000;      // master + constant
inline constexpr int32_t kLinkSubFrom = 0x20000;  // constant - master
inline constexpr int32_t kLinkMul = 0x40000;      // master * constant
inline constexpr int32_t kLinkDiv = 0x80000;      // master / constant
inline constexpr int32_t kLinkOps = kLinkAdd | kLinkSubFrom | kLinkMul | kLinkDiv;
inline constexpr int32_t kIndependent = -1;
// Bit 15 of minLink / maxLink: the limit is the current value of the row in bits 0..14.
inline constexpr uint16_t kLimitLinked = 0x8000;
inline constexpr uint16_t kLimitRowMask = 0x7FFF;

// One variable. The field order and widths are also the table file's layout.
struct VarRow {
    int32_t kind = 0;
    // -1 independent; >= 0 linked to the master in the low 16 bits with an
    // operation above; < -1 the negated copy of row -(link + 2).
    int32_t link = 0;
    int32_t index = 0;  // 0-based wire, element, load or source
    int32_t param = 0;
    uint16_t minLink = 0;
    uint16_t maxLink = 0;
    std::array<uint8_t, 8> reserved{};  // kept as read, never used
    double stepOrConst = 0;  // independent: the user step; linked: the constant
    double maxValue = 0;
    double minValue = 0;
    double baseStep = 0;  // absolute step fixed at preparation
    double workStep = 0;  // current step of the search
    double value = 0;     // current value of the parameter

    bool Independent() const { return link == kIndependent; }
    bool Linked() const { return link != kIndependent; }
};

// 0-based master row of a link, or -1 for an independent row.
int LinkMaster(int32_t link);
// The same link pointing at another master, keeping its operation or negation.
int32_t WithMaster(int32_t link, int master);
// The linked value from the master's value, by the link's operation.
double LinkedValue(int32_t link, double constant, double master);

// One source of a band, laid out as a description source record.
struct BandSource {
    std::string position;  // empty: the band's source list ends here
    int32_t pulse = 0;
    double voltage = 0;
    double phase = 0;
};

struct BandEntry {
    double frequency = 0;
    std::array<BandSource, kBandSources> sources{};
};

// One computed point of the search.
struct StepRecord {
    std::array<double, kMaxVarRows> values{};
    double score = 0;
    std::array<float, 6> results{};  // gain, F/B, R, jX, SWR, elevation
    std::array<int16_t, 180> horiz{};  // gain dB x 256 every 2 degrees of azimuth
    std::array<int16_t, 91> vert{};    // gain dB x 256 every 2 degrees of elevation
};
inline constexpr size_t kStepRecordBytes = 1600;
inline constexpr size_t kVarRowBytes = 76;
inline constexpr size_t kGoalBlockBytes = 2608;

// What the search needs from the program for each computed point.
class OptimiserHost {
public:
    virtual ~OptimiserHost() = default;
    // Calculates the description as it stands (fast: 2-degree patterns). False
    // when the trial cannot run (refused description, below-ground answer, a
    // calculation that ended with an error).
    virtual bool Trial(bool fast) = 0;
    // The result the latest trial wrote.
    virtual const CRes& Result() const = 0;
    // The pulse a position text names in the latest trial's geometry; 0 for none.
    virtual int PulseOf(const std::string& position) const = 0;
    // Read after every trial and between the bands of a trial.
    virtual bool StopRequested() { return false; }
    // Optimiser log lines, sent only while the log display is on.
    virtual void Log(const std::string& /*line*/) {}
    virtual void ClearLog() {}
};

class CACal {
public:
    CACal() { Create(); }

    // Start values: goals, empty table and history, one band. matchR takes the
    // system reference resistance.
    void Create(double systemRefR = 50.0);

    // Stores the description and ground it works on and rebuilds the element
    // model from the description.
    void Attach(AntennaDescription& d, GroundSettings& g);
    bool Attached() const { return description != nullptr && ground != nullptr; }
    // Points the optimiser, with its element model as it stands, at another
    // copy of the same antenna: a run on a worker thread works on copies of the
    // window's antenna and hands the best point back.
    void Retarget(AntennaDescription& d, GroundSettings& g);

    // The parameter a row names, read from or written to the antenna.
    // SetValue stores v in the row first.
    double GetValue(int row) const;
    void SetValue(int row, double v);
    // An independent row: writes its value, then every row linked to it.
    void ApplyWithLinks(int row);
    // Limit test of a candidate: true when a limit was hit (v then moved).
    bool CheckLimits(int row, double& v) const;
    // The value a linked row takes from its master's current value.
    double LinkedValueOf(int row) const;

    // Start checks of the "Старт" button, in this order; messages go to `platform`.
    bool Validate(Platform& platform);
    bool Prepare(Platform& platform);

    // Track-bar positions in the order Gain, F/B, jX, SWR, Elevation, Matching,
    // Current; all seven 0 make all seven 1.
    void SetWeights(const std::array<int, 7>& positions);

    // The whole search, then the best point restored: 1 when the search ended
    // by itself, 0 when it was stopped, a trial failed, or the table is empty.
    int Run(OptimiserHost& host);

    // The reference resistance Z0 of the matching goal: the ground settings'
    // reference R, 50 ohm before the optimiser is attached.
    double RefR() const;

    // "Optim.  Gain:50% ..." or the scanning text.
    std::string GoalSummary() const;
    // The k-th most recent step record (k = 1 the latest), if there is one.
    std::optional<StepRecord> HistoryRecord(int k) const;

    // Band j (0-based) into the description: frequency and sources, only when
    // the description has at most 4 sources.
    void ApplyBand(int j);
    // Band 1 from the description when it has sources and at most one band is
    // set: frequency (calculation, else design) and its first sources.
    void SetBandsFromDescription();

    // The optimiser block of the table file.
    void Save(std::string& out) const;
    // Reads the block into this object; false (this object then unusable) for a
    // block cut short or holding counts or values outside their tables.
    bool Load(ByteReader& in);

    // ------------------------------------------------------------ data
    std::array<VarRow, kMaxVarRows> rows{};
    int32_t rowCount = 0;

    int32_t goalMode = 1;  // 1 towards the goal, 0 plain scanning
    double wGain = 50, wFB = 50, wJX = 50, wSWR = 0, wElev = 0, wMatch = 0, wCur = 0;
    double gainLimit = 100;
    double fbLimit = 25;
    double jxLimit = 0;
    double swrLimit = 1.0;
    int32_t matchMode = 0;  // 0 capacitive, 1 inductive, 2 the chosen Z
    double matchR = 50, matchX = 0;  // 1e-99: not given
    int32_t curMinimise = 0;
    std::string curPoint = "w1c";
    double curValue = -1;  // amperes; negative while none was read
    int32_t absSteps = 1;
    int32_t fastRun = 1;

    int32_t bandCount = 1;
    int32_t firstBandPriority = 1;
    std::array<BandEntry, kMaxBands> bands{};
    std::array<double, kMaxBands> bandScore{};

    double score = 1.0;
    double lastScore = std::numeric_limits<double>::lowest();
    double bestScore = std::numeric_limits<double>::lowest();
    std::array<double, kMaxVarRows> bestValues{};
    std::array<double, 6> bandResults{};  // gain, F/B, R, jX, SWR, elevation of band 1
    std::array<uint8_t, 8> goalReserved{};

    std::array<StepRecord, kHistorySize> history{};
    int32_t histPos = 0;
    int32_t histCount = 0;

    CRes bestResult;
    CWGroupList elements;

    AntennaDescription* description = nullptr;
    GroundSettings* ground = nullptr;

    // The log display setting ("Показывать журнал") and the latest log lines.
    bool logOn = false;
    std::string logHeader;
    std::string logLine;

    // Counters of the latest run.
    int trialsComputed = 0;  // points calculated
    int pointsReused = 0;    // points taken from the best point or the history

private:
    enum class Eval { Done, Failed, Stopped };
    Eval Evaluate(OptimiserHost& host, int row, double& total);
    bool Remembered(double& total) const;
    void Record(const CRes& result, double total);
    void WriteLog(OptimiserHost& host, int row, const ResultRow& r, int band, bool star);
    void Restore();

    void SetWireValue(int wire, int param, double v);
    void SetPolarValue(int wire, int param, double v);
    double PolarValue(int wire, int param) const;
    void MoveWireEnds(int wire, const Vec3& old1, const Vec3& old2);

    bool haveBest_ = false;      // a computed point set bestScore in this run
    bool passImproved_ = false;  // a computed point of the pass beat bestScore
    int line_ = 1;               // log line number
};

}  // namespace kavro

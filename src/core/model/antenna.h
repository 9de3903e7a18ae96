#pragma once
// The antenna description: wires, sources, loads, combined wires, segmentation
// and stacking settings, plus the ground and reference settings that travel
// with every antenna.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kavro {

struct CalcLog;

inline constexpr int kMaxWires = 512;
inline constexpr int kMaxSources = 64;
inline constexpr int kMaxLoads = 100;
inline constexpr int kMaxCombined = 10;
inline constexpr int kMaxPairs = 12;
inline constexpr int kMaxPositionChars = 8;
inline constexpr int kMaxNameChars = 129;
inline constexpr int kMaxMedia = 15;
// Pulse limit of the engine (the PMAX setting): its default and its ceiling, the
// size of the result's current table.
inline constexpr int kDefaultPulseLimit = 1280;
inline constexpr int kMaxPulseLimit = 8192;

// The double that marks an empty number (empty load slot, unset value).
inline constexpr double kEmpty = 1e-99;
inline bool IsEmpty(double v) { return v == kEmpty; }

struct Wire {
    double X1 = 0, Y1 = 0, Z1 = 0;
    double X2 = 0, Y2 = 0, Z2 = 0;
    double R = 0;       // radius in metres; 0 = insulated (left out), < 0 = combined-wire code
    int32_t Seg = 0;    // segmentation rule (see IsPackedSeg and friends)
    int32_t firstPulse = 0;  // derived by the segmentation
    int32_t pulseCount = 0;  // derived by the segmentation
};

struct Source {
    std::string position;  // position text, at most 8 characters
    int32_t pulse = 0;     // derived: resolved pulse number
    double voltage = 0;    // V
    double phase = 0;      // degrees
};

enum LoadType : int32_t { kLoadLC = 0, kLoadRX = 1, kLoadS = 2 };

struct Load {
    int32_t type = kLoadLC;  // 0 "LC", 1 "R+jX", 2 "S"; other values only from hand-edited files
    std::string position;
    int32_t pulse = 0;       // derived
    int32_t pairCount = 0;   // type 2: coefficient pairs in use
    std::array<double, kMaxPairs> A{};
    std::array<double, kMaxPairs> B{};

    Load() { A.fill(kEmpty); B.fill(kEmpty); }
    // Type 0: L (uH), C (pF), Q.
    double& L() { return A[0]; }
    double& C() { return B[0]; }
    double& Q() { return A[1]; }
};

inline constexpr double kRestOfWire = 99999.9;  // last combined section: the rest of the wire

struct CombinedWire {
    double code = 0;  // negative radius value by which wires refer to this entry
    std::array<double, 10> length{};
    std::array<double, 10> radius{};
    int32_t taper = 0;  // 0 "<>", 1 "->", 2 "<> *", 3 "-> *"
};

struct GroundSettings {
    int32_t groundKind = 0;  // 0 free space, 1 perfect, 2 real
    double height = 20.0;
    int32_t material = 0;    // 0..6
    double refR = 50.0, refX = 0.0;
    uint16_t backAzimuth = 120, backElevation = 60;

    // Real-ground media table.
    int32_t mediaCount = 1;
    int32_t zoneType = 0;  // 0 stepped (x boundaries), non-zero radial zones with radials
    int32_t radialCount = 100;
    double radialRadius = 5.0;
    std::array<double, kMaxMedia> permittivity;
    std::array<double, kMaxMedia> conductivity;  // S/m
    std::array<double, kMaxMedia> boundary;      // m, kEmpty = not set
    std::array<double, kMaxMedia> surfaceHeight; // m, kEmpty = not set

    GroundSettings() {
        permittivity.fill(5.0);
        conductivity.fill(0.001);
        boundary.fill(kEmpty);
        surfaceHeight.fill(kEmpty);
    }
    // Back sector packed as stored in binary blocks: azimuth low half, elevation high half.
    int32_t PackedBack() const { return static_cast<int32_t>(backAzimuth | (uint32_t(backElevation) << 16)); }
    void SetPackedBack(int32_t packed);
    // Resets the per-antenna reference values: 50 + j0, back sector 120 / 60.
    void ResetReference();
};

// Material names as shown in the material choice.
extern const char* const kMaterialNames[7];
extern const char* const kGroundKindNames[3];
extern const char* const kLoadTypeNames[3];
extern const char* const kTaperNames[4];

// --- Packed Seg pairs: N in place of DM1 and M in place of DM2 for one wire ---
inline bool IsPackedSeg(int32_t seg) { return seg < -10000; }
int32_t PackSeg(int n, int m);  // n, m in 1..32767
inline int SegPairN(int32_t seg) { return static_cast<int>(static_cast<uint32_t>(seg) & 0x7FFF); }
inline int SegPairM(int32_t seg) { return static_cast<int>((static_cast<uint32_t>(seg) >> 16) & 0x7FFF); }
// Text of a Seg value as the wire table shows it: "-1", "600,60".
std::string SegText(int32_t seg);
// Reads a Seg typed into the wire table. "N,M" becomes a pair only when both are
// non-zero and N > M; otherwise the first number alone is taken ("R" is `wavelength`).
// False when it does not parse.
bool ParseSegText(const std::string& text, double wavelength, int32_t& seg);

struct AntennaDescription {
    int32_t modified = 0;
    int32_t geometryDirty = 0;
    std::string name;  // at most 129 characters
    double frequency = 14.05;
    int32_t wireCount = 0;
    std::array<Wire, kMaxWires> wires{};
    double calcFrequency = 0;
    int32_t sourceCount = 0;
    int32_t identicalSources = 1;
    std::array<Source, kMaxSources> sources{};
    int32_t loadsEnabled = 1;
    int32_t loadCount = 0;
    std::array<Load, kMaxLoads> loads{};
    int32_t combinedCount = 0;
    std::array<CombinedWire, kMaxCombined> combined{};
    double lowestZ = 0;         // derived
    double workWavelength = 0;  // derived
    int32_t DM1 = 400;
    int32_t DM2 = 40;
    int32_t EC = 1;
    double SC = 2.0;
    int32_t VT = 0;
    int32_t HC = 1;
    int32_t VC = 1;
    double HW = 299.8 / 14.05;
    double VW = 299.8 / 14.05;

    // Clears the record to its start values (all load slots empty).
    void Reset();

    // Called after a value was stored in row `index` (0-based) of a table.
    void AppendWire(int index);
    void AppendSource(int index);
    void AppendLoad(int index);
    // Insert an empty entry before 1-based `row`.
    void InsertWire(int row);
    void InsertSource(int row);
    void InsertLoad(int row);
    // Remove 1-based `row`.
    void DeleteWire(int row);
    void DeleteSource(int row);
    void DeleteLoad(int row);

    // `index` is 0-based; an index equal to the count first makes a new load.
    void SetLoadType(int index, int type);
    // Slot 0..11 is A[slot], 12..23 is B[slot-12]. Applies the coupled L and C rule.
    void SetLoadValue(int index, int slot, double value);
    // Typing a resonant frequency (MHz) into an LC load. False when nothing changed.
    bool SetLoadResonance(int index, double mhz);
    // Resonant frequency in MHz of an LC load, kEmpty when L or C is zero or empty.
    double LoadResonance(int index) const;
    void CountPairs(int index);

    // The identical-sources rule: each voltage becomes 1 / sourceCount.
    void ApplyIdenticalSources();
    // Sets the design frequency; while unstacked the stack spacings follow its wavelength.
    void SetFrequency(double mhz);

    void MarkChanged() { modified = 1; geometryDirty = 1; }
};

// Reset at program start, New, and before a file or an edited text is read:
// the description and the per-antenna reference settings. The caller's
// wavelength follows the fresh design frequency (DesignWavelength).
void ResetDescription(AntennaDescription& d, GroundSettings& g);

// Pulse number of a position text against a segmented description; 0 when it names nothing.
int ResolvePosition(const AntennaDescription& copy, const std::string& text);

// Position text shifted by d wires ("w3c" + 4 = "w7c"); a plain number is shifted by d.
std::string ShiftPosition(const std::string& position, int d);
// True when a position is a plain pulse number (not a wire reference).
bool IsPulsePosition(const std::string& position);

// The segmentation run on a prepared working copy: fills the derived fields; false on failure.
using Segmenter = std::function<bool(AntennaDescription& copy)>;

// The description the engine, the view and the optimiser read: the description
// itself while unstacked, otherwise its stacked expansion.
class WorkingCopy {
public:
    // The working copy currently in use (the description itself when not stacked).
    AntennaDescription* get() { return current_; }
    const AntennaDescription* get() const { return current_; }
    bool IsSeparate() const { return own_ != nullptr; }
    // Forget a separate copy and read the description itself.
    void UseDescription(AntennaDescription& d) { own_.reset(); current_ = &d; }

    // Builds the working copy from `d` (expanding the stack) and runs `segment`
    // on it; failures are logged to `log`.
    bool Prepare(AntennaDescription& d, const Segmenter& segment, CalcLog* log);

private:
    std::unique_ptr<AntennaDescription> own_;
    AntennaDescription* current_ = nullptr;
};

// Fills `out` with the stacked expansion of `d`. False (with a log line) when the
// stack passes the table limits or refers to plain pulse numbers.
bool ExpandStack(const AntennaDescription& d, AntennaDescription& out, CalcLog* log);

}  // namespace kavro

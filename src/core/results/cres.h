#pragma once
// One calculation result: the ring of the 128 latest result rows, the latest
// patterns with their summary, the signed current distribution along the wires
// and the frequency-sweep table, with its binary block for the pattern file.

#include "results/sweep_table.h"

#include <array>
#include <cstdint>
#include <string>

namespace kavro {

struct GroundSettings;
class ByteReader;

// Marks a float result cell that was not computed.
inline constexpr float kNotComputed = 1.2345e-37f;
inline constexpr int kResultRows = 128;
inline constexpr int kCurrentSlots = 8192;
// The frequency-sweep table travels inside the result block as it is.
inline constexpr int kSweepTableBytes = 9172;
// Bytes of the result block after its leading `valid` cell.
inline constexpr int kResultBlockBytes = 48656;
// Gain that stands for "no radiation".
inline constexpr float kNoRadiation = -999.0f;

// Pattern store modes.
enum StoreMode : int32_t { kStoreHorizontal = 0, kStoreVertical = 1, kStoreMaxSearch = 2 };

// One row of the results table: 15 four-byte cells.
struct ResultRow {
    int32_t groundKind = 0;        // cell 0
    float height = 0;              // cell 1
    float frequency = 0;           // cell 2
    float R = 0;                   // cell 3: first source
    float X = 0;                   // cell 4
    float swr = 0;                 // cell 5
    float gain = 0;                // cell 6: Ga, dBi
    float frontBack = 0;           // cell 7: F/B, dB
    float elevation = 0;           // cell 8: elevation of the maximum
    int32_t backSector = 0;        // cell 9: backAzimuth | backElevation << 16
    float refR = 0;                // cell 10
    float refX = 0;                // cell 11
    float hMaxGh = 0;              // cell 12
    float hMaxGv = 0;              // cell 13
    int32_t unused = 0;            // cell 14
};
static_assert(sizeof(ResultRow) == 60, "a result row is 15 four-byte cells");

class CRes {
public:
    CRes();

    // --- result rows ---
    // The row written `age` calculations ago (0 = newest).
    ResultRow& row(int age);
    const ResultRow& row(int age) const;
    ResultRow& newest() { return row(0); }
    // Starts a new row: not-computed markers, back sector and reference impedance.
    void newRow(const GroundSettings& g);

    // --- patterns ---
    // Takes the gains of one direction in the current store mode.
    void store(double Gv, double Gh, double Gt);
    // Coarse maximum of the vertical total gain: sets vMaxIndex and vMaxGt and
    // returns the entry's angle from the back horizon (degrees).
    int coarseVerticalMax();
    // Elevation at which the horizontal pattern is taken (also kept in horizElevation).
    double elevationForHorizontal(int groundKind, bool fixFreeAngle);
    // Horizontal maxima, Ga, F/B and the elevation of the maximum into the newest row.
    void summarise();
    // The same without the elevation (after a horizontal pattern at a chosen elevation).
    void summariseHorizontal();
    // Azimuth (degrees) of the largest horizontal total gain.
    int horizontalMaxAzimuth() const;
    // Pattern step of the last run, 1 or 2 degrees (1 before any run).
    int step() const { return angleStep == 2 ? 2 : 1; }

    // --- copies ---
    // The whole result as a single row; nothing happens when `other` is not valid.
    void copyFrom(const CRes& other);
    // The newest row and the patterns of `other` over this object's newest ones.
    void copyLatest(const CRes& other);

    // --- binary block ---
    // Appends the block: `valid`, and when it is non-zero the result laid out after it.
    void write(std::string& out) const;
    // Reads a block into this object (normally a fresh one). False when the block
    // is cut short or holds values no result can have; the object is then
    // not to be used.
    bool read(ByteReader& in);

    // --- current distribution ---
    // Empties slots 0 .. maxPulses-1 and clears signs and maxima.
    void resetCurrents(int maxPulses);
    // A wire-end current, kept in the slot of the wire's first pulse only when that
    // slot is still empty; `firstPulse` 0 means the wire has no pulse.
    void storeEndCurrent(int firstPulse, double re, double im, double magnitude);
    void storeCurrent(int pulse, double re, double im, double magnitude);
    // Gives every stored magnitude the sign of the dominant component.
    void signCurrents();

    std::string antennaName;
    int32_t ringPos = 0;
    int32_t ringCount = 0;
    std::array<ResultRow, kResultRows> rows{};
    int32_t valid = 0;
    int32_t angleStep = 0;
    int32_t storeCount = 0;
    int32_t storeMode = 0;
    int32_t vMaxIndex = 0;
    int32_t hMaxIndex = 0;
    std::array<std::array<float, 181>, 3> vert{};   // Gv, Gh, Gt
    std::array<std::array<float, 360>, 3> horiz{};  // Gv, Gh, Gt
    float hMaxGt = 0, vMaxGt = 0, gain = 0, refinedMaxGt = 0;
    float hMaxGv = 0, hMaxGh = 0;
    float maxElevation = 0, horizElevation = 0;

    std::array<float, kCurrentSlots> current{};
    int32_t lastCurrentSlot = 0;
    std::array<uint8_t, kCurrentSlots> currentSigns{};
    double maxAbsRe = 0, maxAbsIm = 0;

    // The frequency-sweep table (results/sweep_table.h), stored byte for byte.
    SweepTable sweep;

private:
    void storeSlot(int slot, double re, double im, double magnitude);
    void summariseHorizontalMaxima();
    float frontBack() const;
    void copyPatterns(const CRes& other);
};

}  // namespace kavro

#pragma once
// The results comparison: up to ten results side by side, the main window's
// current one ("Этот") and results loaded from pattern files, each in its own
// colour of the main window's colour table, overlaid on one common reference
// and listed in one table. Loading here never touches the main window's
// description, ground settings or result: the entries are copies.

#include "results/pattern_plot.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavro {

class CRes;
class Platform;
struct GroundSettings;

inline constexpr int kMaxCompared = 10;
// 0x00BBGGRR colours of the entries, kept by the main window.
using CompareColours = std::array<uint32_t, kMaxCompared>;
// Black, maroon, green, olive, navy, purple, teal, red, lime, blue.
inline constexpr CompareColours kDefaultCompareColours = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000,
                                                           0x800080, 0x808000, 0x0000FF, 0x00FF00, 0xFF0000};

inline constexpr int kCompareColumns = 14;
extern const int kCompareColumnWidths[kCompareColumns];

// The polarisation choice of the comparison: "Верт.", "Гориз.", "Сумма", "Верт+Гор".
inline constexpr int kCompareBoth = 3;

// One curve of the overlaid plots: a pattern set of one entry in its colour.
struct ComparedCurve {
    int entry = 0;          // 0-based
    int polarisation = 2;   // 0 Gv, 1 Gh, 2 Gt
    int step = 1;           // the entry's own angle step
    uint32_t colour = 0;
};

class ResultComparison {
public:
    explicit ResultComparison(CompareColours& colours);
    ~ResultComparison();

    // The window opens empty and takes the current result as entry 1 ("Этот")
    // when that result is valid.
    void Start(const CRes& current);

    enum class LoadOutcome { Added, AlreadyLoaded, Full, CannotOpen, WrongFormat };
    // Adds the result of a version 116 pattern file. A path loaded already is
    // ignored; a file that cannot be read shows "'%s' Не могу найти   ", one that
    // is not a whole version 116 pattern file "'%s'Этот файл неправильного формата";
    // in every case but Added nothing changes.
    LoadOutcome Load(const std::string& path, Platform& platform);
    // "Очистить": every entry leaves, the current one too.
    void Clear();

    int count() const { return static_cast<int>(entries_.size()); }
    const CRes& entry(int i) const { return *entries_[i]; }
    const std::string& name(int i) const { return names_[i]; }
    uint32_t colour(int i) const { return colours_[i]; }
    // "Цвет": the colour of the entry in table row `row` (1-based); false when the row holds none.
    bool SetColour(int row, uint32_t colour);

    // The common reference of the plots: the largest horizontal and vertical Gt
    // over the entries that hold patterns, and the larger of the two.
    float maxH = 0, maxV = 0, scaleMax = 0;
    // "%s(dBi) = 0dB" with the common reference.
    std::string ScaleLabel() const;
    // What the plots draw for a polarisation choice, entry after entry.
    std::vector<ComparedCurve> Curves(int waveChoice) const;

    // Buttons.
    bool canLoad() const { return count() < kMaxCompared; }
    bool canClear() const { return count() > 0; }
    bool canColour(int row) const { return row >= 1 && row <= count(); }

    // The table: the header row and one row per entry, at least one.
    int TableRowCount() const { return 1 + (count() > 0 ? count() : 1); }
    static std::string Header(int col);
    // Row `row` (1-based) shows entry `row`; `current` is the main window's
    // reference impedance, against which each SWR is shown.
    std::string Cell(int row, int col, const GroundSettings& current) const;

private:
    void Rescale();

    CompareColours& colours_;
    std::vector<std::unique_ptr<CRes>> entries_;
    std::vector<std::string> names_;
};

}  // namespace kavro

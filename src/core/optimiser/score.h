#pragma once
// The optimiser's score of one band's result: the weighted goal terms (gain,
// F/B, reactance, SWR, elevation, matching, the current at a point), or the
// flat score of plain scanning.

#include <optional>

namespace kavro {

class CACal;
struct ResultRow;

// Stands in for a score that cannot be computed: worse than any real point,
// yet finite, so it compares, sums over bands and writes to the table file.
inline constexpr double kScoreUnusable = -1e30;

// The score of `row` towards the goals, weights and limits of `goals`; in
// scanning mode the point's score so far less 0.1. `current` is the current
// magnitude (A) at the current point when it resolves to a pulse. Reads
// `goals` only: the search records the current itself.
double ScoreOf(const CACal& goals, const ResultRow& row, std::optional<double> current);

}  // namespace kavro

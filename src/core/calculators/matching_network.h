#pragma once
// The two-element L matching network (one shunt and one series reactance) that
// matches an antenna R + jX to a resistance R0, the lumped element of a
// reactance, and the reference reactance for a hairpin match. The design steps
// are separate functions so that a network designed at one frequency can be
// scaled to another.

#include <optional>
#include <string>

namespace kavro {

// Which of the two solutions: "Конденсатор параллельно" (0) or "Конденсатор последовательно" (1).
enum class LNetworkKind { ShuntCapacitor = 0, SeriesCapacitor = 1 };
// Where the shunt element sits: across the antenna (R > R0), or across the
// feeder with the series element at the antenna (R <= R0).
enum class LNetworkTopology { ShuntAtAntenna, SeriesAtAntenna };

struct LNetwork {
    LNetworkTopology topology = LNetworkTopology::SeriesAtAntenna;
    double xp = 0;  // shunt reactance, ohm
    double xs = 0;  // series reactance, ohm
};

// The shunt reactance across the antenna when R > R0: the root of
// D = 4·R0²·X² - 4·R0·(R0 - R)·(R² + X²) chosen by `kind`; nullopt when D < 0;
// 0 when R = R0.
std::optional<double> LShuntAcrossAntenna(double r, double x, double r0, LNetworkKind kind);
// The series reactance that follows a shunt reactance xp across R + jX.
double LSeriesAfterShunt(double r, double x, double xp);
// The series reactance at the antenna when R <= R0: ±sqrt(R·R0 - R²) - X.
double LSeriesAtAntenna(double r, double x, double r0, LNetworkKind kind);
// The shunt reactance across the feeder after a series reactance xs:
// -(R² + m²)/m with m = X + xs, or the most negative double when m = 0.
double LShuntAfterSeries(double r, double x, double xs);

// The whole design; nullopt when none exists (R or R0 zero, or D < 0). With X = 0
// and R = R0 both reactances are 0: no network is needed.
std::optional<LNetwork> DesignLNetwork(double r, double x, double r0, LNetworkKind kind);

// The lumped element of a reactance at angular frequency omega (rad/s): 'L' in uH
// for x >= 0, 'C' in pF for x < 0; the most negative double is a "C" of 0.
struct LumpedElement {
    char type = 'L';
    double value = 0;  // uH or pF
};
LumpedElement ElementOfReactance(double x, double omega);

// Hairpin match: the antenna reactance that a shunt inductor transforms to the
// feed cable's resistance zc: -R0·sqrt(zc/R0 - 1) for zc > R0, 0 for zc = R0,
// nullopt (the field is emptied and the reactance stays) for a smaller zc.
std::optional<double> HairpinReactance(double r0, double zc);
// The cable resistance the question proposes: 2·R0 when R0 is 50 or more, else "50".
std::string HairpinCablePreset(double r0);

}  // namespace kavro

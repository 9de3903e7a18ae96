// The score: each goal term from the result row, weighted and summed.

#include "optimiser/score.h"

#include "model/numeric.h"
#include "optimiser/cacal.h"

#include <cmath>

namespace kavro {

double ScoreOf(const CACal& g, const ResultRow& row, std::optional<double> current) {
    // Scanning mode ignores the row.
    if (g.goalMode == 0) return g.score - 0.1;
    const double Ga = row.gain, FB = row.frontBack, R = row.R, X = row.X, SWR = row.swr, El = row.elevation;
    const double Z0 = g.RefR();
    double total = 0;

    double G = Ga;
    // Above a positive limit, gain counts only logarithmically: with a limit of 10 and a gain of
    // 12 it counts as 10 + ln 1.2, about 10.18.
    if (g.gainLimit > 0 && Ga > g.gainLimit) G = g.gainLimit + std::log(Ga / g.gainLimit);
    total += g.wGain * G;

    double F = FB;
    if (g.fbLimit > 0 && FB > g.fbLimit) F = g.fbLimit + std::log(FB / g.fbLimit);
    total += 0.1 * g.wFB * F;

    const double x = std::fabs(X);
    // Below jxLimit the penalty stays close to the limit; at the limit it matches |X|. With a
    // limit of 20, |X| 10 gives 19.5.
    const double P = x < g.jxLimit ? g.wJX * (g.jxLimit - 0.05 * (g.jxLimit - x)) : g.wJX * x;
    total += -0.02 * P;

    // The same shape is used for SWR: both branches give swrLimit-1 at the limit.
    const double S =
        SWR < g.swrLimit ? g.wSWR * ((g.swrLimit - 1) - 0.05 * (g.swrLimit - SWR)) : g.wSWR * (SWR - 1);
    total += -S;

    total += -g.wElev * El;

    if (g.wMatch != 0) {
        double m;
        if (g.matchMode == 2) {
            // A component that is not given adds a fixed 1. The R error weighs twice as much as X
            // inside the root.
            const double a = IsEmpty(g.matchR) ? 1.0 : R - g.matchR;
            const double b = IsEmpty(g.matchX) ? 1.0 : X - g.matchX;
            m = -std::sqrt(4 * a * a + b * b);
        } else if (R <= Z0) {
            // This is the distance of X from ±k. An R of 0 makes it non-finite, which the final
            // check turns into kScoreUnusable.
            const double k = R * std::sqrt(Z0 / R - 1);
            m = -std::fabs(g.matchMode == 0 ? k - X : k + X);
        } else {
            const double D = 4 * Z0 * Z0 * X * X - 4 * (Z0 - R) * Z0 * (R * R + X * X);
            // A negative discriminant falls back to -R-100.
            if (D >= 0) {
                const double t = (-2 * Z0 * X + std::sqrt(D)) / (2 * (Z0 - R));
                const double y = -(t * R * R + (X + t) * X * t) / ((X + t) * (X + t) + R * R);
                m = -std::fabs(y) - 100;
            } else {
                m = -R - 100;
            }
        }
        total += 0.02 * g.wMatch * m;
    }

    if (g.wCur != 0 && current) {
        const double term = 100 * g.wCur * *current;
        total += g.curMinimise ? -term : term;
    }
    // A non-finite total, such as from a log of a negative ratio, becomes kScoreUnusable.
    return std::isfinite(total) ? total : kScoreUnusable;
}

}  // namespace kavro

/*
 * Writes a sweep as a one-port Touchstone file. TouchstoneText turns each point's R and X into S11
 * on the reference r0 by way of S11, first passing them through the L network matched at one point
 * when a usable match point is given. It then formats the comment, option and data lines.
 * TodayText makes the date string that callers pass in.
 */
#include "sweep/touchstone.h"

#include "engine/row_format.h"
#include "model/numeric.h"
#include "sweep/matching.h"

#include <complex>
#include <ctime>

namespace kavro {

Reflection S11(double R, double X, double r0) {
    const std::complex<double> z(R, X);
    // Γ = (Z − r0)/(Z + r0). For example, R = 100 and X = 0 on r0 = 50 give 50/150 ≈ 0.333 + j0,
    // and R = r0 with X = 0 gives 0.
    const std::complex<double> g = (z - r0) / (z + r0);
    return {g.real(), g.imag()};
}

std::string TouchstoneText(const std::vector<ExtraPoint>& points, const std::optional<ExtraPoint>& matchPoint,
                           double r0, const std::string& antennaName, const std::string& date) {
    std::string name = antennaName;
    // Line breaks in the name become spaces, so the name stays inside the single '!' comment line
    // and cannot start a line that would be read as data.
    for (char& c : name)
        if (c == '\r' || c == '\n') c = ' ';
    // Without a usable match point the raw impedances are written and the matching comment line is
    // left out, so the header and the data agree.
    const bool matched = matchPoint && MatchPointUsable(*matchPoint, r0);
    std::string text = "! KAVRO antenna: " + name + ", date: " + date + ", reference: " + FormatTrimmed(r0) +
                       " Ohm\r\n";
    if (matched)
        text += "! S11 through the L network matched at " + FormatTrimmed(matchPoint->frequency) + " MHz\r\n";
    text += "# MHz S RI R " + FormatTrimmed(r0) + "\r\n";
    for (const ExtraPoint& p : points) {
        // With a network, each point's impedance is the one seen through the network designed at
        // matchPoint, evaluated at that point's own frequency.
        const Impedance z = matched ? MatchedZ(*matchPoint, r0, p.R, p.X, p.frequency) : Impedance{p.R, p.X};
        const Reflection s = S11(z.R, z.X, r0);
        // Frequency is written with 6 decimals and S11 parts with 9.
        AppendFixed(text, p.frequency, 6);
        text += ' ';
        AppendFixed(text, s.re, 9);
        text += ' ';
        AppendFixed(text, s.im, 9);
        text += "\r\n";
    }
    return text;
}

std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // buf's 16 bytes hold the ten characters of YYYY-MM-DD plus the terminating null.
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

}  // namespace kavro

/*
 * Builds the calculators dialog's state from the antenna, its results and the settings, and moves
 * shared values between its pages. CalculatorOpeningFor gathers R, X, L, C and frequency, and
 * OpenCalculators gives each page the values it can use. ShowCalculatorPage copies the shared
 * values into the page being shown and recomputes it. The last two functions convert between field
 * text and numbers.
 */
#include "calculators/calculator_pages.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "calculators/entry_rules.h"
#include "model/numeric.h"
#include "results/cres.h"

namespace kavro {

using namespace calc_detail;

namespace {

// R and X of a results-table row (1 = the latest), when that row was computed.
bool RowImpedance(const CRes& result, int row, CalculatorOpening& o) {
    // A row counts only if it lies within both ringCount and kResultRows. Either part marked
    // kNotComputed rejects the row.
    if (row < 1 || row > std::min<int>(result.ringCount, kResultRows)) return false;
    const ResultRow& r = result.row(row - 1);
    if (r.R == kNotComputed || r.X == kNotComputed) return false;
    o.r = r.R;
    o.x = r.X;
    return true;
}

double ZeroIfEmpty(double v) { return IsNumber(v) ? v : 0; }

}  // namespace

CalculatorOpening CalculatorOpeningFor(const AntennaDescription& d, const CRes& result, int resultsRow,
                                       const Load* focusedLoad) {
    CalculatorOpening o;
    o.frequency = d.calcFrequency != 0 ? d.calcFrequency : d.frequency;
    // resultsRow 0 never passes the range check, so it falls straight to row 1. When row 1 fails
    // as well, R and X become 50 and 0.
    if (!RowImpedance(result, resultsRow, o) && !RowImpedance(result, 1, o)) {
        o.r = 50;
        o.x = 0;
    }
    // A focused load overrides the results. An LC load gives L from A[0] and C from B[0] and
    // clears X; an R+jX load gives R from A[0] and X from B[0]. Unset slots become 0.
    if (focusedLoad && focusedLoad->type == kLoadLC) {
        o.c = ZeroIfEmpty(focusedLoad->B[0]);
        o.l = ZeroIfEmpty(focusedLoad->A[0]);
        o.x = 0;
    } else if (focusedLoad && focusedLoad->type == kLoadRX) {
        o.r = ZeroIfEmpty(focusedLoad->A[0]);
        o.x = ZeroIfEmpty(focusedLoad->B[0]);
    }
    return o;
}

CalculatorPages OpenCalculators(const CalculatorOpening& opening, const ProgramSettings& settings,
                                const GroundSettings& ground, double wavelength) {
    CalculatorPages p;
    p.tank = OpenTank(opening.frequency, opening.x, opening.l, opening.c);
    p.coil = OpenCoil(opening.l);
    p.stub = OpenStub(p.tank);

    const bool hasR = HasValue(opening.r), hasX = HasValue(opening.x);
    const bool hasF = IsNumber(opening.frequency) && opening.frequency > 0;
    if (hasF) p.lmatch.frequency = opening.frequency;
    // The L network keeps the R it already had unless the opening R is a positive number.
    if (IsNumber(opening.r) && opening.r > 0) p.lmatch.ra = opening.r;
    if (IsNumber(opening.x)) p.lmatch.xa = opening.x;
    p.lmatch.rf = ground.refR;

    // The first line page takes R and X together when either one is present, putting 0 for the
    // other. The second pair takes each value only when it is present.
    if (hasR || hasX) {
        p.line.rl = IsNumber(opening.r) ? opening.r : 0;
        p.line.xl = IsNumber(opening.x) ? opening.x : 0;
    }
    if (hasR) p.line.rl2 = opening.r;
    if (hasX) p.line.xl2 = opening.x;

    if (hasR && opening.r > 0) p.stubMatch.r = opening.r;
    if (hasX) p.stubMatch.x = opening.x;
    if (hasF) p.stubMatch.frequency = opening.frequency;

    p.settings = FillSettingsPage(settings, ground, wavelength);
    return p;
}

void ShowCalculatorPage(CalculatorPages& p, CalculatorPage page) {
    // The reference resistance is read from the settings page on every call, so changes made there
    // reach the L network and the line pages.
    const double refR = SettingsPageReferenceR(p.settings);
    switch (page) {
    case CalculatorPage::Tank:
        EnterTank(p.tank, TankField::L, p.coil.l);
        EnterTank(p.tank, TankField::Frequency, p.lmatch.frequency);
        break;
    case CalculatorPage::Coil:
        EnterCoil(p.coil, CoilField::L, p.tank.l);
        break;
    case CalculatorPage::Stub:
        EnterStub(p.stub, StubField::Frequency, p.tank.frequency);
        break;
    case CalculatorPage::LMatch:
        // The tank's L and frequency pass to the coil and the L network only when those pages
        // accept them.
        if (CoilAccepts(CoilField::L, p.tank.l)) p.coil.l = p.tank.l;  // without recomputing the coil
        if (LMatchAccepts(LMatchField::Frequency, p.tank.frequency)) p.lmatch.frequency = p.tank.frequency;
        p.lmatch.rf = refR;
        DesignLMatch(p.lmatch);
        break;
    case CalculatorPage::Line1:
        ShowLinePage(p.line, refR);
        break;
    case CalculatorPage::Line2:
        ShowStubMatchPage(p.stubMatch, refR);
        break;
    case CalculatorPage::Settings:
        // The settings page takes nothing from the other pages.
        break;
    }
}

std::string CalculatorFieldText(double v) {
    if (IsEmpty(v)) return std::string();
    // Finite magnitudes of 1e10 and above use scientific form with six decimals, so 2.5e10 shows
    // as 2.500000e+10. If that conversion fails, FormatNumber is used instead.
    if (std::isfinite(v) && std::fabs(v) >= 1e10) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6);
        if (ec == std::errc()) return std::string(buf, end);
    }
    return FormatNumber(v);
}

std::optional<double> CalculatorEntryValue(std::string_view text, double wavelength) {
    const EvalResult r = Evaluate(text, wavelength);
    // Results that are infinite or NaN are refused, the same as text that does not evaluate.
    if (!r.ok || !std::isfinite(r.value)) return std::nullopt;
    return r.value;
}

}  // namespace kavro

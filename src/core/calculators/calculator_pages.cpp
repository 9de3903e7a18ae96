#include "calculators/calculator_pages.h"

#include "calculators/entry_rules.h"

namespace kavro {

using namespace calc_detail;

CalculatorPages OpenCalculators(const CalculatorOpening& opening, const ProgramSettings& settings,
                                const GroundSettings& ground, double wavelength) {
    CalculatorPages p;
    p.tank = OpenTank(opening.frequency, opening.x, opening.l, opening.c);
    p.coil = OpenCoil(opening.l);
    p.stub = OpenStub(p.tank);

    const bool hasR = HasValue(opening.r), hasX = HasValue(opening.x);
    const bool hasF = IsNumber(opening.frequency) && opening.frequency > 0;
    if (hasF) p.lmatch.frequency = opening.frequency;
    if (IsNumber(opening.r) && opening.r > 0) p.lmatch.ra = opening.r;
    if (IsNumber(opening.x)) p.lmatch.xa = opening.x;
    p.lmatch.rf = ground.refR;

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
        break;
    }
}

}  // namespace kavro

// Calculation runs: the full and the fast run (currents, standard pattern run,
// summary), the horizontal pattern at a chosen elevation, and the rows of the
// angle/gain table. Every run reuses a solution the engine already holds.

#include "engine/engine.h"
#include "engine/row_format.h"

#include "model/context.h"
#include "model/message_format.h"
#include "results/cres.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

// "%.3lf,%.3lf,%.3lf,%.3lf,%.3lf" with a CR LF line end.
void AppendFarRow(std::string& rows, double theta, double phi, const FieldGains& g) {
    const double values[5] = {theta, phi, g.Gv, g.Gh, g.Gt};
    for (int i = 0; i < 5; ++i) {
        if (i) rows += ',';
        AppendFixed(rows, values[i], 3);
    }
    rows += "\r\n";
}

}  // namespace

bool Engine::patternRun(CalcLog& log, CRes& result, int s, bool fixFreeAngle) {
    auto toResult = [&result](double, double, const FieldGains& g) { result.store(g.Gv, g.Gh, g.Gt); };
    result.angleStep = s;

    // Vertical pattern in the plane of azimuth 0: the front quarter from the
    // zenith down, then the back quarter from the back horizon up.
    result.storeMode = kStoreVertical;
    result.storeCount = 90 / s;
    if (!farField(log, FarSweep{0, static_cast<double>(s), 91, 0, 0, 1}, toResult)) return false;
    result.storeMode = kStoreVertical;
    result.storeCount = 0;
    if (!farField(log, FarSweep{270, static_cast<double>(s), 90, 0, 0, 1}, toResult)) return false;

    // Coarse maximum, then a 0.1-degree search two degrees around it.
    const int a = result.coarseVerticalMax();
    double thetaS = (a < 90 ? 90 - a : a - 90) + 1;
    thetaS = std::min(thetaS, 90.0);
    const int entry = result.vMaxIndex;
    result.maxElevation = static_cast<float>(entry >= 90 / s ? (180 / s - entry) * s : entry * s);
    result.refinedMaxGt = result.vMaxGt;
    result.storeMode = kStoreMaxSearch;
    result.storeCount = static_cast<int32_t>((90 - thetaS) * 10);
    if (!farField(log, FarSweep{thetaS, -0.1, 21, 0, 0, 1}, toResult)) return false;

    // Horizontal pattern at the elevation of the maximum.
    const double e = result.elevationForHorizontal(s_.groundKind, fixFreeAngle);
    result.storeMode = kStoreHorizontal;
    result.storeCount = 0;
    return farField(log, FarSweep{std::fabs(90 - e), 0, 1, 0, static_cast<double>(s), 360}, toResult);
}

bool Engine::fullPatternRun(CalcLog& log, CRes& result, bool fixFreeAngle) {
    log.AppendLog("FAR FIELD...");
    if (!patternRun(log, result, 1, fixFreeAngle)) return false;
    log.AppendLog("No Fatal Error(s)");
    return true;
}

bool Engine::fastPatternRun(CalcLog& log, CRes& result, bool fixFreeAngle) {
    return patternRun(log, result, 2, fixFreeAngle);
}

bool Engine::runFull(CalcLog& log, CRes& result, bool fixFreeAngle) {
    if (!computeCurrents(log, result)) return false;
    if (!fullPatternRun(log, result, fixFreeAngle)) return false;
    result.summarise();
    return true;
}

bool Engine::runFast(CalcLog& log, CRes& result, bool fixFreeAngle) {
    if (!computeCurrents(log, result)) return false;
    if (!fastPatternRun(log, result, fixFreeAngle)) return false;
    result.summarise();
    return true;
}

bool Engine::horizontalAt(CalcLog& log, CRes& result, double elevation) {
    const int s = result.step();
    auto toResult = [&result](double, double, const FieldGains& g) { result.store(g.Gv, g.Gh, g.Gt); };
    result.angleStep = s;
    result.storeMode = kStoreHorizontal;
    result.storeCount = 0;
    if (!farField(log, FarSweep{std::fabs(90 - elevation), 0, 1, 0, static_cast<double>(s), 360}, toResult))
        return false;
    // The pattern now lies at this elevation; the plots label it from here.
    result.horizElevation = static_cast<float>(elevation);
    result.summariseHorizontal();
    return true;
}

bool Engine::farFieldTable(CalcLog& log, const FarTableSettings& t, std::string& rows) {
    FarSweep sweep;
    sweep.theta0 = t.zenithStart;
    sweep.dTheta = t.zenithStep;
    sweep.nTheta = GridAxisPoints(t.zenithCount, t.zenithStep);
    sweep.phi0 = t.azimuthStart;
    sweep.dPhi = t.azimuthStep;
    sweep.nPhi = GridAxisPoints(t.azimuthCount, t.azimuthStep);
    return farField(log, sweep, [&rows](double theta, double phi, const FieldGains& g) {
        AppendFarRow(rows, theta, phi, g);
    });
}

}  // namespace kavro

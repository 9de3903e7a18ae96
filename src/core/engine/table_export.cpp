// CSV exports of the currents, the near field and the angle/gain table.

#include "engine/table_export.h"

#include "engine/row_format.h"

#include "model/context.h"
#include "model/cp1251.h"
#include "model/file_io.h"
#include "model/file_names.h"
#include "model/message_format.h"
#include "model/platform.h"

namespace kavro {

namespace {

// Converts the UTF-8 text to Windows-1251 before the atomic write. A failed write shows the same
// message as Refuse, so the user sees one wording whether the path was refused early or the write
// failed.
bool Write(const std::string& path, const std::string& text, Platform& platform) {
    if (WriteFileAtomic(path, Utf8ToCp1251(text)) != SaveError::None) {
        platform.ShowError("'%s' Не могу создать!", path.c_str());
        return false;
    }
    return true;
}

bool Refuse(const std::string& path, Platform& platform) {
    platform.ShowError("'%s' Не могу создать!", path.c_str());
    return false;
}

bool CalculationFailed(const Engine& engine, Platform& platform) {
    // The engine's reason goes through "%s" so that any percent sign in it is not read as a format
    // directive.
    platform.ShowError("%s", engine.failure().c_str());
    return false;
}

}  // namespace

std::string CurrentsTableText(const std::vector<CurrentRecord>& records) {
    std::string text = kCurrentsHeader;
    // Unused records are skipped, but the pulse column is always slot + 1, so gaps stay visible:
    // if only slots 0 and 2 are used, the rows carry pulses 1 and 3.
    for (size_t slot = 0; slot < records.size(); ++slot) {
        const CurrentRecord& r = records[slot];
        if (!r.used) continue;
        // "%d,%d,%lf,%lf,%lf,%le,%le,%le,%lf"
        text += std::to_string(r.wire);
        text += ',';
        text += std::to_string(slot + 1);
        // Coordinates use six fixed decimals and the current values use scientific notation, in
        // the column order of kCurrentsHeader.
        for (float x : {r.x, r.y, r.z}) {
            text += ',';
            AppendFixed(text, x, 6);
        }
        for (float x : {r.re, r.im, r.magnitude}) {
            text += ',';
            AppendScientific(text, x, 6);
        }
        text += ',';
        AppendFixed(text, r.phase, 6);
        text += "\r\n";
    }
    return text;
}

bool ExportCurrentsTable(Engine& engine, const std::string& path, Platform& platform) {
    // The path is checked before anything is computed, so an unusable path costs no calculation
    // and leaves the engine untouched.
    if (!CanCreateFile(path)) return Refuse(path, platform);
    CalcLog quiet;  // exports write nothing to the calculation log
    std::vector<CurrentRecord> records;
    // currentsOnly fills the records; if it fails, the engine's own reason is shown and no file is
    // written.
    if (!engine.currentsOnly(quiet, records)) return CalculationFailed(engine, platform);
    return Write(path, CurrentsTableText(records), platform);
}

double GridPoints(const NearTableSettings& s) {
    double points = 1;
    // Multiplied in double so that a large grid cannot overflow: 1000 points on each axis gives
    // 1e9, which TooManyPoints then rejects.
    for (int c = 0; c < 3; ++c) points *= GridAxisPoints(s.count[c], s.step[c]);
    return points;
}

double GridPoints(const FarTableSettings& s) {
    return static_cast<double>(GridAxisPoints(s.zenithCount, s.zenithStep)) *
           GridAxisPoints(s.azimuthCount, s.azimuthStep);
}

namespace {

bool TooManyPoints(double points, Platform& platform) {
    // A grid of exactly kMaxGridPoints points is still allowed.
    if (points <= kMaxGridPoints) return false;
    platform.ShowError("Слишком много точек (%.0f), не больше 10000000", points);
    return true;
}

}  // namespace

bool ExportNearFieldTable(Engine& engine, const NearTableSettings& settings, Platform& platform) {
    const std::string& path = settings.fileName;
    if (!CanCreateFile(path)) return Refuse(path, platform);
    if (TooManyPoints(GridPoints(settings), platform)) return false;
    CalcLog quiet;
    // Kind 1 selects the magnetic-field header (AT/m) and any other kind the electric one;
    // nearField appends its rows after that header.
    std::string text = settings.kind == 1 ? kNearHeaderH : kNearHeaderE;
    if (!engine.nearField(quiet, settings, text)) return CalculationFailed(engine, platform);
    return Write(path, text, platform);
}

bool ExportFarFieldTable(Engine& engine, const FarTableSettings& settings, Platform& platform) {
    const std::string& path = settings.fileName;
    if (!CanCreateFile(path)) return Refuse(path, platform);
    if (TooManyPoints(GridPoints(settings), platform)) return false;
    CalcLog quiet;
    std::string text = kFarHeader;
    if (!engine.farFieldTable(quiet, settings, text)) return CalculationFailed(engine, platform);
    return Write(path, text, platform);
}

}  // namespace kavro

#include "interop/nec_file.h"

#include "engine/calculation.h"
#include "engine/engine.h"
#include "model/calc_log.h"
#include "model/cp1251.h"
#include "model/file_report.h"
#include "results/cres.h"

#include <memory>

namespace kavro {

std::optional<std::string> ReadNecFile(const std::string& path, Platform& platform) {
    std::optional<std::string> bytes = ReadFileReporting(path, platform);
    if (!bytes) return std::nullopt;
    return TextOfFileBytes(*bytes);
}

NecExport ExportNecDeck(const AntennaDescription& d, const GroundSettings& g, const std::string& comment,
                        int maxPulses, const NecWriteOptions& options, Platform& platform) {
    NecExport out;
    // Segmenting fills the derived fields of the description it is given: a copy
    // keeps the caller's description exactly as it was.
    auto copy = std::make_unique<AntennaDescription>(d);
    auto engine = std::make_unique<Engine>();
    engine->allocateEngine(maxPulses);
    WorkingCopy workingCopy;
    workingCopy.UseDescription(*copy);
    CRes result;
    CalcLog log;
    log.on = true;  // a stack that cannot be expanded says why only in the log
    CalculationParts parts{*copy, g, workingCopy, *engine, result, log};
    const CalculationOutcome segmented = SegmentWorkingCopy(parts, platform);
    if (!segmented.ok()) {
        out.failure = segmented.reason;
        out.failureShown = segmented.reasonShown;
        return out;
    }
    out.belowGround = ReachesBelowGround(workingCopy, g);
    out.written = WriteNecDeck(*workingCopy.get(), g, comment, engine->state(), options);
    out.ok = out.written.ok;
    return out;
}

bool SaveNecFile(const std::string& path, const std::string& deck, Platform& platform) {
    bool lossy = false;
    const std::string bytes = Utf8ToCp1251(deck, &lossy);
    return SaveFileReporting(path, bytes, lossy, platform);
}

}  // namespace kavro

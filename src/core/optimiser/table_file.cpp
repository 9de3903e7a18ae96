// The optimisation table file and the optimiser block inside it.

#include "model/file_report.h"
#include "optimiser/table_file.h"

#include "model/antenna.h"
#include "model/binary_io.h"
#include "model/context.h"
#include "model/description_block.h"
#include "model/file_io.h"
#include "model/file_names.h"
#include "model/message_format.h"
#include "model/platform.h"
#include "model/read_ranges.h"
#include "optimiser/cacal.h"

#include <memory>

namespace kavro {

namespace {

// These are the fixed byte widths of the text fields in the file. Text longer than
// kMaxPositionChars is cut by Text on writing.
constexpr size_t kPositionField = 12;
constexpr size_t kCurPointField = 12;
// "KAVRO Opt1.13" is 13 bytes. With 0x1A and the zero after it, that makes 15 compared bytes. The
// 16th byte of the header is never compared.
constexpr size_t kHeaderCompared = 15;  // up to and with the terminator after 0x1A

}  // namespace

// Row count, rows, goal block, absSteps, fastRun, history count and position, history.
const size_t kMaxTableFileBytes = kTableHeaderBytes + kMaxDescriptionBlockBytes + kMaxBlockCommentBytes + 4 +
                                  kMaxVarRows * kVarRowBytes + kGoalBlockBytes + 4 * 4 +
                                  kHistorySize * kStepRecordBytes;

namespace {

// The field order and widths here must match ReadRow byte for byte. kVarRowBytes, which Load
// checks against, is this size.
void WriteRow(ByteWriter& w, const VarRow& r) {
    w.I32(r.kind);
    w.I32(r.link);
    w.I32(r.index);
    w.I32(r.param);
    w.U16(r.minLink);
    w.U16(r.maxLink);
    w.Bytes(r.reserved.data(), r.reserved.size());
    for (double v : {r.stepOrConst, r.maxValue, r.minValue, r.baseStep, r.workStep, r.value}) w.F64(v);
}

// The reads do not stop at a failure. Load checks the reader's state and each row's ranges
// afterwards.
void ReadRow(ByteReader& in, VarRow& r) {
    in.I32(r.kind);
    in.I32(r.link);
    in.I32(r.index);
    in.I32(r.param);
    in.U16(r.minLink);
    in.U16(r.maxLink);
    in.Bytes(r.reserved.data(), r.reserved.size());
    for (double* v : {&r.stepOrConst, &r.maxValue, &r.minValue, &r.baseStep, &r.workStep, &r.value}) in.FiniteF64(*v);
}

// A row in use must name a known kind and rows of the table for its links.
bool RowInRange(const VarRow& r) {
    // Negative links from -2 to -(kMaxVarRows + 1) name a negated row as -(m + 2). Anything below
    // that is refused. A link that is not negative may carry only master bits and operator bits,
    // and its master must be inside the table.
    if (r.kind < 0 || r.kind >= kVarKinds) return false;
    if (r.link < -1 - kMaxVarRows) return false;
    if (r.link >= 0 && ((r.link & ~(kLinkMasterMask | kLinkOps)) != 0 || LinkMaster(r.link) >= kMaxVarRows))
        return false;
    // A limit with the linked bit set must name a row below kMaxVarRows. A limit without it is a
    // plain value and is not checked here.
    for (uint16_t l : {r.minLink, r.maxLink})
        if ((l & kLimitLinked) && (l & kLimitRowMask) >= kMaxVarRows) return false;
    return true;
}

// `lossy` is only ever set by the text writer and never cleared here, so one lossy text anywhere
// in the file stays reported.
void WriteBandSource(ByteWriter& w, const BandSource& s, bool& lossy) {
    w.Text(s.position, kMaxPositionChars, kPositionField, lossy);
    w.I32(s.pulse);
    w.F64(s.voltage);
    w.F64(s.phase);
}

void ReadBandSource(ByteReader& in, BandSource& s) {
    s.position = in.Text(kPositionField, kMaxPositionChars);
    in.I32(s.pulse);
    in.FiniteF64(s.voltage);
    in.FiniteF64(s.phase);
}

// All kMaxVarRows values are always written so that every record has the same size. Slots at or
// past rowCount are written as 0. The trailing U16 0 is read back and dropped by ReadRecord.
void WriteRecord(ByteWriter& w, const StepRecord& r, int rowCount) {
    for (int i = 0; i < kMaxVarRows; ++i) w.F64(i < rowCount ? r.values[i] : 0.0);
    w.F64(r.score);
    for (float v : r.results) w.F32(v);
    for (int16_t v : r.horiz) w.U16(static_cast<uint16_t>(v));
    for (int16_t v : r.vert) w.U16(static_cast<uint16_t>(v));
    w.U16(0);
}

void ReadRecord(ByteReader& in, StepRecord& r) {
    for (double& v : r.values) in.FiniteF64(v);
    in.FiniteF64(r.score);
    for (float& v : r.results) in.FiniteF32(v);
    uint16_t u = 0;
    // Levels go through uint16 and are cast back, so negative int16 levels survive the round trip.
    for (int16_t& v : r.horiz) {
        in.U16(u);
        v = static_cast<int16_t>(u);
    }
    for (int16_t& v : r.vert) {
        in.U16(u);
        v = static_cast<int16_t>(u);
    }
    in.U16(u);
}

}  // namespace

// The layout is: row count; all kMaxVarRows rows, but only when any row is used; the goal block;
// the step modes; the history count; and histPos and the whole history only when the count is
// non-zero. Load reads this same order.
void CACal::Save(std::string& out) const {
    ByteWriter w(out);
    bool lossy = false;
    w.I32(rowCount);
    // The whole rows array is written, not just rowCount rows. This matches the fixed-size check
    // in Load.
    if (rowCount != 0)
        for (const VarRow& r : rows) WriteRow(w, r);

    // Goal block.
    w.I32(goalMode);
    for (double v : {wGain, wFB, wJX, wSWR, wElev, wMatch, wCur}) w.F64(v);
    for (double v : bandResults) w.F64(v);
    w.Bytes(goalReserved.data(), goalReserved.size());
    w.F64(score);
    w.F64(lastScore);
    w.F64(bestScore);
    for (double v : bestValues) w.F64(v);
    w.I32(bandCount);
    w.I32(firstBandPriority);
    for (const BandEntry& b : bands) {
        w.F64(b.frequency);
        for (const BandSource& s : b.sources) WriteBandSource(w, s, lossy);
    }
    for (double v : {gainLimit, fbLimit, jxLimit, swrLimit}) w.F64(v);
    w.I32(matchMode);
    w.F64(matchR);
    w.F64(matchX);
    w.I32(curMinimise);
    w.Text(curPoint, kMaxPositionChars, kCurPointField, lossy);
    w.F64(curValue);

    w.I32(absSteps);
    w.I32(fastRun);
    w.I32(histCount);
    // An empty history writes neither histPos nor the records. Load then leaves history cleared
    // and histPos at 0.
    if (histCount != 0) {
        w.I32(histPos);
        for (const StepRecord& r : history) WriteRecord(w, r, rowCount);
    }
}

// Load returns false at the first bad count, range or short read. It can leave `*this` partly
// overwritten, which is why LoadOptimisationTable reads into a scratch CACal.
bool CACal::Load(ByteReader& in) {
    if (!in.I32(rowCount)) return false;
    if (rowCount < 0 || rowCount > kMaxVarRows) return false;
    // Rows past rowCount are read from the file too, but are first cleared so that a table of 0
    // rows holds no leftovers.
    rows = {};
    if (rowCount != 0) {
        // The whole table must be there before any of it is taken.
        if (in.remaining() < kMaxVarRows * kVarRowBytes) return false;
        for (VarRow& r : rows) ReadRow(in, r);
        // Only rows in use are range-checked. Unused slots are read but never checked.
        for (int i = 0; i < rowCount; ++i)
            if (!RowInRange(rows[i])) return false;
    }
    // The goal block is checked for size as a whole, so the unchecked reads that follow stay
    // inside `bytes`.
    if (!in.ok() || in.remaining() < kGoalBlockBytes) return false;

    in.I32(goalMode);
    for (double* v : {&wGain, &wFB, &wJX, &wSWR, &wElev, &wMatch, &wCur}) in.FiniteF64(*v);
    for (double& v : bandResults) in.FiniteF64(v);
    in.Bytes(goalReserved.data(), goalReserved.size());
    in.FiniteF64(score);
    in.FiniteF64(lastScore);
    in.FiniteF64(bestScore);
    for (double& v : bestValues) in.FiniteF64(v);
    in.I32(bandCount);
    in.I32(firstBandPriority);
    for (BandEntry& b : bands) {
        in.FiniteF64(b.frequency);
        for (BandSource& s : b.sources) ReadBandSource(in, s);
    }
    for (double* v : {&gainLimit, &fbLimit, &jxLimit, &swrLimit}) in.FiniteF64(*v);
    in.I32(matchMode);
    // matchR and matchX may hold 1e-99 (not given); that is finite.
    in.FiniteF64(matchR);
    in.FiniteF64(matchX);
    in.I32(curMinimise);
    curPoint = in.Text(kCurPointField, kMaxPositionChars);
    in.FiniteF64(curValue);
    // This one check covers every read of the goal block, before any value range is judged.
    if (!in.ok()) return false;
    if (bandCount < 1 || bandCount > kMaxBands) return false;
    if (goalMode != 0 && goalMode != 1) return false;
    if (matchMode < 0 || matchMode > 2) return false;
    // Flag fields are normalised with AsFlag rather than refused, whatever integer the file holds.
    firstBandPriority = AsFlag(firstBandPriority);
    curMinimise = AsFlag(curMinimise);

    in.I32(absSteps);
    in.I32(fastRun);
    if (!in.I32(histCount)) return false;
    absSteps = AsFlag(absSteps);
    fastRun = AsFlag(fastRun);
    if (histCount < 0 || histCount > kHistorySize) return false;
    history = {};
    histPos = 0;
    if (histCount != 0) {
        // histPos is read only with a non-empty history, and it must index the fixed-size history.
        if (!in.I32(histPos) || histPos < 0 || histPos >= kHistorySize) return false;
        if (in.remaining() < kHistorySize * kStepRecordBytes) return false;
        for (StepRecord& r : history) ReadRecord(in, r);
    }
    if (!in.ok()) return false;
    // A loaded table starts without a computed best point of its own run.
    haveBest_ = false;
    bestResult = CRes();
    return true;
}

// The header is 16 bytes, kTableHeaderBytes: the 13-character name, 0x1A, a zero and 0xCE.
std::string OptimisationTableHeader() {
    std::string h = "KAVRO Opt1.13";
    h += '\x1A';
    h += '\0';
    h += '\xCE';
    return h;
}

// The order is header, description block, then the optimiser block. ReadOptimisationTableBytes
// expects the same order.
std::string OptimisationTableBytes(const AntennaDescription& d, const GroundSettings& g, const std::string& comment,
                                   const CACal& cal, bool* lossy) {
    std::string bytes = OptimisationTableHeader();
    WriteDescriptionBlock(bytes, d, g, comment, lossy);
    cal.Save(bytes);
    return bytes;
}

// The size is checked first, so a file shorter than the header is WrongHeader rather than
// Malformed.
TableRead ReadOptimisationTableBytes(std::string_view bytes, AntennaDescription& d, GroundSettings& g,
                                     std::string& comment, CACal& cal) {
    // The header is compared as a zero-terminated text: its 16th byte is not examined.
    if (bytes.size() < kTableHeaderBytes ||
        bytes.substr(0, kHeaderCompared) != std::string_view(OptimisationTableHeader()).substr(0, kHeaderCompared))
        return TableRead::WrongHeader;
    // The reader sees only the bytes after the header. Its bounds are those of `bytes`.
    ByteReader in(bytes.substr(kTableHeaderBytes));
    if (!ReadDescriptionBlock(in, d, g, comment)) return TableRead::Malformed;
    if (!cal.Load(in)) return TableRead::Malformed;
    return TableRead::Ok;
}

bool SaveOptimisationTable(const std::string& path, const AntennaDescription& d, const GroundSettings& g,
                           const std::string& comment, const CACal& cal, Platform& platform) {
    bool lossy = false;
    const std::string bytes = OptimisationTableBytes(d, g, comment, cal, &lossy);
    return SaveFileReporting(path, bytes, lossy, platform);
}

bool LoadOptimisationTable(const std::string& path, AntennaDescription& d, GroundSettings& g, std::string& comment,
                           CACal& cal, Platform& platform) {
    // Files larger than kMaxTableFileBytes are refused by the size limit passed to
    // ReadFileReporting.
    const std::optional<std::string> bytes = ReadFileReporting(path, platform, kMaxTableFileBytes);
    if (!bytes) return false;
    // The description, the ground settings, the comment and the table are all parsed into copies.
    // The ground copy has its reference reset, and the table is created with that reference
    // resistance, so a failed parse leaves `d`, `g`, `comment` and `cal` untouched.
    auto scratch = std::make_unique<AntennaDescription>();
    GroundSettings ground = g;
    ground.ResetReference();
    std::string text;
    auto table = std::make_unique<CACal>();
    table->Create(ground.refR);
    if (ReadOptimisationTableBytes(*bytes, *scratch, ground, text, *table) != TableRead::Ok) {
        platform.ShowError("'%s'Этот файл неправильного формата", path.c_str());
        return false;
    }
    // The parsed data is adopted only after a fully successful read.
    AdoptDescription(*scratch, ground, std::move(text), d, g, comment);
    // logOn is not stored in the file, so the current setting is kept across the whole-object
    // assignment. Attach then binds the new table to the adopted description.
    const bool logOn = cal.logOn;
    cal = *table;
    cal.logOn = logOn;
    cal.Attach(d, g);
    return true;
}

// The folder and base name are kept, and only the extension changes.
std::string TableAntennaFileName(const std::string& tablePath) { return WithExtension(tablePath, ".kva"); }

// This is the inverse pairing: an antenna file proposes a ".kvo" table name.
std::string ProposedTableFileName(const std::string& antennaPath) { return ProposedFileName(antennaPath, ".kvo"); }

}  // namespace kavro

// The pattern file: header, description block and result block.

#include "model/file_report.h"
#include "results/pattern_file.h"

#include "model/antenna.h"
#include "model/binary_io.h"
#include "model/context.h"
#include "model/description_block.h"
#include "model/file_io.h"
#include "model/file_names.h"
#include "model/platform.h"
#include "results/cres.h"
#include "results/sweep_table.h"

#include <memory>

namespace kavro {

namespace {

// Compared with the first nine bytes; the version digits follow at positions 9, 11 and 12.
constexpr char kHeaderTag[] = "KAVRO Res";

}  // namespace

const size_t kMaxPatternFileBytes =
    kPatternHeaderBytes + kMaxDescriptionBlockBytes + kMaxBlockCommentBytes + 4 + kResultBlockBytes;

// Built by appends so that the embedded '\0' and the byte after it are kept, which a plain string
// literal would cut off; 13 characters plus 3 bytes make the 16 of kPatternHeaderBytes.
std::string PatternHeader() {
    std::string h = "KAVRO Res1.16";
    h += '\x1A';
    h += '\0';
    h += '\x2E';
    return h;
}

// Writes the blocks in the order ReadPatternBytes consumes them: header, description block, result
// block.
std::string PatternBytes(const AntennaDescription& d, const GroundSettings& g, const std::string& comment,
                         const CRes& result, bool* lossy) {
    std::string bytes = PatternHeader();
    WriteDescriptionBlock(bytes, d, g, comment, lossy);
    result.write(bytes);
    return bytes;
}

int ReadPatternBytes(std::string_view bytes, AntennaDescription& d, GroundSettings& g, std::string& comment,
                     CRes& result) {
    if (bytes.size() < kPatternHeaderBytes || bytes.substr(0, 9) != kHeaderTag) return 0;
    auto digit = [&](size_t i) { return static_cast<unsigned char>(bytes[i]) - '0'; };
    for (size_t i : {9, 11, 12})
        if (digit(i) > 9) return 0;
    // The header "KAVRO Res1.16" gives 1*100 + 1*10 + 6 = 116; "KAVRO Res1.15" gives 115, the only
    // other version accepted.
    const int version = digit(9) * 100 + digit(11) * 10 + digit(12);
    if (version != kPatternVersion && version != kPatternVersionOld) return 0;
    ByteReader in(bytes.substr(kPatternHeaderBytes));
    if (!ReadDescriptionBlock(in, d, g, comment)) return 0;
    // A version 115 file ends after its description, so `result` is neither read nor checked.
    if (version == kPatternVersion && !result.read(in)) return 0;
    return version;
}

bool SavePatternFile(const std::string& path, const AntennaDescription& d, const GroundSettings& g,
                     const std::string& comment, const CRes& result, Platform& platform) {
    bool lossy = false;
    const std::string bytes = PatternBytes(d, g, comment, result, &lossy);
    return SaveFileReporting(path, bytes, lossy, platform);
}

bool LoadPatternFile(const std::string& path, AntennaDescription& d, GroundSettings& g, std::string& comment,
                     CRes& result, Platform& platform, int* version) {
    const std::optional<std::string> bytes = ReadFileReporting(path, platform, kMaxPatternFileBytes);
    if (!bytes) return false;
    // Everything is read and checked into scratch objects first.
    auto scratch = std::make_unique<AntennaDescription>();
    // The caller's ground settings with their reference reset; they reach `g` only through
    // AdoptDescription, once the whole file has passed.
    GroundSettings ground = g;
    ground.ResetReference();
    std::string text;
    auto stored = std::make_unique<CRes>();
    const int v = ReadPatternBytes(*bytes, *scratch, ground, text, *stored);
    // Returning here leaves d, g, comment and result exactly as they were.
    if (v == 0) {
        platform.ShowError("'%s'Этот файл неправильного формата", path.c_str());
        return false;
    }
    // A sweep table that cannot be used is never used: the graphs start anew
    // from the stored result, and the user hears of it once.
    const bool sweepReplaced = v == kPatternVersion && stored->valid && !SweepTableUsable(stored->sweep);
    // Only a version 116 file with a valid result has a sweep table to judge; InitSweep rebuilds
    // it on the scratch copy before that copy reaches `result`.
    if (sweepReplaced) InitSweep(*stored);
    AdoptDescription(*scratch, ground, std::move(text), d, g, comment);
    if (version) *version = v;
    // Description and ground are adopted for both versions, but `result` is replaced only for 116;
    // a 115 file keeps the caller's result.
    if (v == kPatternVersion) {
        result = *stored;
        if (sweepReplaced)
            platform.ShowInfo("'%s' Таблица частотных графиков в файле повреждена и создана заново по результату.",
                              path.c_str());
    } else {
        platform.ShowInfo(
            "'%s'\u201A Старый формат!         \r\n\r\nТолько описание антенны загружено    \r\n"
            "Результаты птотеряны! Рассчитайте снова.     ",
            path.c_str());
    }
    return true;
}

std::string PatternAntennaFileName(const std::string& patternPath) { return WithExtension(patternPath, ".kva"); }

std::string ProposedPatternFileName(const std::string& antennaPath) {
    return antennaPath.empty() ? "    " : ProposedFileName(antennaPath, ".kvb");
}

}  // namespace kavro

// Fuzz entry: the optimisation table reader must take any bytes without
// crashing, hanging or reading out of bounds; a table it accepts stays within
// its tables, writes and reads back to the same bytes, and can be shown,
// checked and prepared.

#include "model/antenna.h"
#include "model/platform.h"
#include "optimiser/cacal.h"
#include "optimiser/table_file.h"
#include "optimiser/variable_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kavro;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    auto cal = std::make_unique<CACal>();
    if (ReadOptimisationTableBytes(bytes, *d, g, comment, *cal) != TableRead::Ok) return 0;

    if (cal->rowCount < 0 || cal->rowCount > kMaxVarRows || cal->bandCount < 1 || cal->bandCount > kMaxBands ||
        cal->histCount < 0 || cal->histCount > kHistorySize || cal->histPos < 0 || cal->histPos >= kHistorySize)
        std::abort();

    // What was read writes a file that reads back to the same bytes.
    const std::string again = OptimisationTableBytes(*d, g, comment, *cal);
    auto d2 = std::make_unique<AntennaDescription>();
    GroundSettings g2;
    std::string comment2;
    auto cal2 = std::make_unique<CACal>();
    if (ReadOptimisationTableBytes(again, *d2, g2, comment2, *cal2) != TableRead::Ok) std::abort();
    if (OptimisationTableBytes(*d2, g2, comment2, *cal2) != again) std::abort();

    // The table is usable as the setup dialog and the start button use it.
    cal->Attach(*d, g);
    for (int row = 0; row <= cal->rowCount; ++row)
        for (int col = 0; col < 9; ++col) GridCell(*cal, row, col);
    for (int k = 1; k <= cal->histCount; ++k)
        if (!cal->HistoryRecord(k)) std::abort();
    cal->GoalSummary();
    RecordingPlatform platform;
    if (cal->Validate(platform)) cal->Prepare(platform);
    return 0;
}

/*
 * Turns read and save results into Platform messages. ReadFileReporting and SaveFileReporting wrap
 * the file_io calls and show one message per failure, while AdoptDescription installs a
 * description that has just been read.
 */
#include "model/file_report.h"

#include "model/antenna.h"
#include "model/file_io.h"
#include "model/platform.h"

namespace kavro {

void ShowReadError(const std::string& path, ReadError error, Platform& platform) {
    switch (error) {
        case ReadError::None: break;
        case ReadError::Missing: platform.ShowError("'%s' Этого файла нет!", path.c_str()); break;
        case ReadError::Unreadable: platform.ShowError("'%s' Этот файл нельзя прочитать!", path.c_str()); break;
        case ReadError::TooLarge: platform.ShowError("'%s' Этот файл слишком большой!", path.c_str()); break;
    }
}

std::optional<std::string> ReadFileReporting(const std::string& path, Platform& platform, size_t maxBytes) {
    std::string bytes;
    const ReadError error = ReadFileLimited(path, maxBytes, bytes);
    if (error != ReadError::None) {
        ShowReadError(path, error, platform);
        return std::nullopt;
    }
    return bytes;
}

void AdoptDescription(const AntennaDescription& scratch, const GroundSettings& ground, std::string&& text,
                      AntennaDescription& d, GroundSettings& g, std::string& comment) {
    // The scratch copy is taken whole and marked unmodified, since it now matches the file it was
    // read from; the comment text is moved, so the caller's string is left valid but unspecified.
    d = scratch;
    d.modified = 0;
    g = ground;
    comment = std::move(text);
}

bool SaveFileReporting(const std::string& path, const std::string& bytes, bool lossy, Platform& platform) {
    switch (WriteFileAtomic(path, bytes)) {
        case SaveError::Create:
            platform.ShowError("'%s' не могу создать!", path.c_str());
            return false;
        case SaveError::Write:
            platform.ShowError("'%s' ошибка при создании!", path.c_str());
            return false;
        case SaveError::None:
            break;
    }
    // The code-page notice follows only a successful save; a failed save returns before it and
    // shows just its error.
    if (lossy)
        platform.ShowInfo("'%s': символы, которых нет в кодировке Windows-1251, записаны как \"?\"", path.c_str());
    return true;
}

}  // namespace kavro

/*
 * Saves bytes with WriteFileAtomic and turns the result into a message: an error and false when
 * the create or the write fails, otherwise true, with an extra notice when `lossy` is set.
 */
#include "model/file_save.h"

#include "model/file_io.h"
#include "model/platform.h"

namespace kavro {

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
    if (lossy)
        platform.ShowInfo("'%s': символы, которых нет в кодировке Windows-1251, записаны как \"?\"", path.c_str());
    return true;
}

}  // namespace kavro

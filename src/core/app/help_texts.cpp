#include "app/help_texts.h"

#include "model/cp1251.h"
#include "model/file_io.h"
#include "model/file_names.h"
#include "model/message_format.h"

namespace kavro {

namespace {

bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) return false;
        for (int k = 1; k <= extra; ++k)
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::string HelpFilePath(const std::string& name, const std::string& programFolder, const std::string& shareFolder) {
    std::string beside = JoinPath(programFolder, name);
    if (FileExists(beside)) return beside;
    if (!shareFolder.empty()) {
        std::string shared = JoinPath(shareFolder, name);
        if (FileExists(shared)) return shared;
    }
    return beside;
}

std::optional<std::string> ReadHelpText(const std::string& path) {
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    std::string text = IsValidUtf8(*bytes) ? *bytes : Cp1251ToUtf8(*bytes);
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    constexpr size_t kMaxLine = 2047;
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        bool last = end == std::string::npos;
        std::string line = text.substr(start, last ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        while (Utf8Length(line) > kMaxLine) {
            std::string head = CutUtf8Chars(line, kMaxLine);
            out += head + "\r\n";
            line.erase(0, head.size());
        }
        out += line + "\r\n";
        if (last) break;
        start = end + 1;
    }
    return out;
}

}  // namespace kavro

/*
 * Finds and loads the plain-text help files. HelpFilePath tries the program folder first, then the
 * share folder. ReadHelpText turns the file bytes into text and rebuilds it line by line with CR
 * LF ends, cutting any line longer than 2047 characters into pieces.
 */
#include "app/help_texts.h"

#include "model/cp1251.h"
#include "model/file_io.h"
#include "model/file_names.h"
#include "model/message_format.h"

namespace kavro {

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
    std::string text = TextOfFileBytes(*bytes);
    // A fixed three-byte prefix at the very start is removed before the lines are split.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    constexpr size_t kMaxLine = 2047;
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        bool last = end == std::string::npos;
        std::string line = text.substr(start, last ? std::string::npos : end - start);
        // A CR before the LF is dropped, so files with CR LF ends and files with LF ends both come
        // out with a single CR LF per line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Length is counted in UTF-8 characters, not bytes. A 5000-character line gives pieces of
        // 2047, 2047 and 906 characters.
        while (Utf8Length(line) > kMaxLine) {
            std::string head = CutUtf8Chars(line, kMaxLine);
            out += head + "\r\n";
            line.erase(0, head.size());
        }
        out += line + "\r\n";
        // A final newline leaves start equal to the size, so no extra empty line is added. A text
        // without a final newline still gets CR LF after its last line, and an empty text gives an
        // empty result.
        if (last) break;
        start = end + 1;
    }
    return out;
}

}  // namespace kavro

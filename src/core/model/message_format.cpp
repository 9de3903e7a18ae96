/*
 * printf-style formatting into a 1024-byte buffer, plus counting and cutting of UTF-8 text by
 * skipping continuation bytes. FormatMessage gathers its arguments and hands them to
 * FormatMessageV, which the platform message calls also use directly.
 */
#include "model/message_format.h"

#include <cstdio>
#include <vector>

namespace kavro {

namespace {
constexpr size_t kMaxMessageBytes = 1023;

// Bytes 10xxxxxx continue a UTF-8 sequence; every other byte starts a character, which is how all
// three functions count.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::string FormatMessageV(const char* format, va_list args) {
    va_list copy;
    // Formatting from a copy leaves the caller's va_list for its own va_end.
    va_copy(copy, args);
    std::vector<char> buffer(kMaxMessageBytes + 1);
    int n = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // n is the untruncated length, so a longer message is cut to 1023 bytes.
    size_t len = std::min(static_cast<size_t>(n), kMaxMessageBytes);
    // Do not leave half a UTF-8 character at the end of a cut message.
    if (static_cast<size_t>(n) > kMaxMessageBytes) {
        while (len > 0 && IsContinuation(static_cast<unsigned char>(buffer[len]))) --len;
    }
    return std::string(buffer.data(), len);
}

std::string FormatMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatMessageV(format, args);
    va_end(args);
    return text;
}

std::string CutUtf8Chars(const std::string& text, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
            // Stops at the lead byte of character maxChars + 1: "héllo" with maxChars 2 gives
            // "hé".
            if (chars == maxChars) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

size_t Utf8Length(const std::string& text) {
    size_t chars = 0;
    for (unsigned char c : text)
        if (!IsContinuation(c)) ++chars;
    return chars;
}

}  // namespace kavro

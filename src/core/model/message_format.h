#pragma once
#include <cstdarg>
#include <string>

namespace kavro {

// printf-style formatting of a message or log line, at most 1023 bytes, never
// cutting a UTF-8 sequence in half. Numbers are formatted with "." (the program
// keeps LC_NUMERIC at "C").
std::string FormatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatMessageV(const char* format, va_list args);

// Cuts a UTF-8 text to at most `maxChars` characters.
std::string CutUtf8Chars(const std::string& text, size_t maxChars);
// Number of characters of a UTF-8 text.
size_t Utf8Length(const std::string& text);

}  // namespace kavro

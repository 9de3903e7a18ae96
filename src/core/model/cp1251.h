#pragma once
// Windows-1251 at the file boundary: the program works in UTF-8 inside.

#include <string>
#include <string_view>

namespace kavro {

std::string Cp1251ToUtf8(std::string_view bytes);
// Characters without a Windows-1251 code become "?"; `lossy` (when given) tells
// whether that happened.
std::string Utf8ToCp1251(std::string_view text, bool* lossy = nullptr);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);
// The text of a file that may have been written either way: UTF-8 as it is,
// anything else read as Windows-1251.
std::string TextOfFileBytes(std::string_view bytes);

}  // namespace kavro

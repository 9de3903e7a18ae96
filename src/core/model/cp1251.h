#pragma once
// Windows-1251 at the file boundary: the program works in UTF-8 inside.

#include <string>
#include <string_view>

namespace kavro {

std::string Cp1251ToUtf8(std::string_view bytes);
// Characters without a Windows-1251 code become "?"; `lossy` (when given) tells
// whether that happened.
std::string Utf8ToCp1251(std::string_view text, bool* lossy = nullptr);

}  // namespace kavro

#pragma once
// Numbers of the CSV tables: printf-style "%.Nf" and "%.Ne", always with "."
// whatever the locale of the environment.

#include <charconv>
#include <string>

namespace kavro {

inline void AppendFixed(std::string& out, double x, int decimals) {
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    if (ec == std::errc()) out.append(buf, ptr);
}

inline void AppendScientific(std::string& out, double x, int decimals) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, decimals);
    if (ec == std::errc()) out.append(buf, ptr);
}

}  // namespace kavro

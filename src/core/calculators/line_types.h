#pragma once
// The feed-line types of the stub calculator's "Тип линии" box: name, velocity
// factor and characteristic impedance. Entry 0 "User" is the one whose factor
// and impedance the user types.

#include <array>
#include <optional>
#include <string_view>

namespace kavro {

struct LineType {
    const char* name;
    float K;   // velocity factor; kept in single precision like the values users know
    float Zo;  // ohm
};

inline constexpr int kUserLineType = 0;
inline constexpr int kDefaultLineType = 8;  // "RG58"
inline constexpr int kLineTypeCount = 20;

extern const std::array<LineType, kLineTypeCount> kLineTypes;

// A name without the blanks around it (the table pads some: " КАТВ ").
std::string_view WithoutBlanks(std::string_view s);

// Index of the type with this name, blanks around it or around the table's
// name not counted (" КАТВ " is typed "КАТВ"); nullopt when there is none.
std::optional<int> FindLineType(std::string_view name);

}  // namespace kavro

/*
 * Holds the feed-line table and a name lookup that compares names with the blanks on both sides
 * removed.
 */
#include "calculators/line_types.h"

namespace kavro {

// Index 8 must stay RG58 and index 0 User, since kDefaultLineType and kUserLineType point at them.
const std::array<LineType, kLineTypeCount> kLineTypes = {{
    {"User", 0.98f, 600.0f},
    {"Двухпр(600)", 0.98f, 600.0f},
    {"Двухпр(450)", 0.98f, 450.0f},
    {" КАТВ ", 0.85f, 300.0f},
    {"3C2V", 0.67f, 75.0f},
    {"5C2V", 0.67f, 75.0f},
    {"RG59", 0.67f, 75.0f},
    {"RG11A", 0.67f, 75.0f},
    {"RG58", 0.67f, 50.0f},
    {"RG8A", 0.67f, 50.0f},
    {"RG58/U", 0.67f, 53.5f},
    {"RG213/U", 0.67f, 50.0f},
    {"RG8U", 0.81f, 50.0f},
    {"8DFB", 0.81f, 50.0f},
    {"10DFB", 0.8f, 50.0f},
    {"12DFB", 0.81f, 50.0f},
    {"5DSFA", 0.83f, 50.0f},
    {"8DSFA", 0.83f, 50.0f},
    {"10DSFA", 0.88f, 50.0f},
    {"12DSFA", 0.88f, 50.0f},
}};

std::string_view WithoutBlanks(std::string_view s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    // A last non-blank exists once a first one does: " ab " gives a = 1 and last = 2, so the
    // result is "ab".
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::optional<int> FindLineType(std::string_view name) {
    for (int i = 0; i < kLineTypeCount; ++i)
        if (WithoutBlanks(name) == WithoutBlanks(kLineTypes[i].name)) return i;
    return std::nullopt;
}

}  // namespace kavro

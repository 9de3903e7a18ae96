#pragma once
// A small INI text reader and writer: "[Section]" lines, then "Key=Value" lines.
// Sections and keys are found without regard to (ASCII) case. Every line that
// is not changed is kept as it was, in its place, so rewriting a file keeps
// sections, keys, comments and junk that this program does not know about.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

class IniFile {
public:
    // Reads UTF-8 text. Tolerates CR LF line ends, a byte-order mark, blank,
    // comment and junk lines, and lines of any length. Lines before the first
    // section belong to no section and are kept but never looked up.
    static IniFile Parse(std::string_view text);

    // The value of the first key `key` in the first section `section`, with the
    // blanks around it removed (and one pair of surrounding double quotes, which
    // Set adds to values that begin or end with a blank). Nothing when missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // Replaces the value of that key (the key keeps its spelling), or adds the key
    // after the last key of the section, or adds the section at the end. False,
    // with nothing changed, when the value holds a line break: it could not be
    // read back and would let a value inject lines of its own.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // The whole text with LF line ends.
    std::string Text() const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        Kind kind = Kind::Other;
        std::string text;  // the line as written, without its line end
        std::string name;  // section or key name, blanks removed
    };
    // Index of the header line of the first section named `section`, or -1.
    long FindSection(std::string_view section) const;
    // One past the last line that belongs to the section whose header is at `header`.
    size_t SectionEnd(size_t header) const;

    std::vector<Line> lines_;
};

}  // namespace kavro

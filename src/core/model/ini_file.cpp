/*
 * Keeps an INI file as its list of lines, each holding its original text and, for section headers
 * and keys, a parsed name, so Text gives back unchanged every line that Set did not touch. Parse
 * builds the list. Get and Set find a section by its first header and search it up to the next
 * header. Names are compared ignoring ASCII case, and values are quoted on writing when needed so
 * that Get returns exactly what Set stored.
 */
#include "model/ini_file.h"

namespace kavro {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Only ASCII letters are folded, so names in other scripts must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) about "x" + std::string(...) chains.
std::string Wrap(char open, std::string_view s, char close) {
    std::string out;
    out.reserve(s.size() + 2);
    out.push_back(open);
    out.append(s);
    out.push_back(close);
    return out;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Values that begin or end with a blank, or that are themselves quoted, are
// written in quotes so that reading (which removes blanks and one pair of
// quotes) gives back exactly what was written.
std::string EncodeValue(std::string_view value) {
    // A value of a space followed by "a" is written inside quotes; reading trims the blanks
    // outside them and strips the one pair, which gives the space and "a" back. A value already in
    // quotes gets a second pair, so reading leaves the inner pair in place.
    bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    bool padded = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    if (quoted || padded) return Wrap('"', value, '"');
    return std::string(value);
}

std::string_view DecodeValue(std::string_view raw) {
    std::string_view v = Trim(raw);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    // A leading UTF-8 byte order mark is dropped so that it cannot become part of the first
    // section or key name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A file ending in "\n" yields no empty last line, and Text adds "\n" after every line, so
        // such a file comes back byte for byte. A file without a final newline gains one, and
        // "\r\n" endings are written back as "\n".
        size_t next = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view raw = text.substr(pos, (end == std::string_view::npos ? text.size() : end) - pos);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        pos = next;

        Line line;
        line.text = std::string(raw);
        std::string_view t = Trim(raw);
        // A header needs only a leading "[" and some "]" after it; text after the first "]" is
        // ignored, so "[ Main ] ; x" names the section "Main".
        if (!t.empty() && t.front() == '[' && t.find(']') != std::string_view::npos) {
            line.kind = Kind::Section;
            line.name = std::string(Trim(t.substr(1, t.find(']') - 1)));
        } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
            size_t eq = t.find('=');
            // Lines with no "=", or with nothing before it, stay plain text: they are kept on
            // output but are never found as keys.
            if (eq != std::string_view::npos && !Trim(t.substr(0, eq)).empty()) {
                line.kind = Kind::Key;
                line.name = std::string(Trim(t.substr(0, eq)));
            }
        }
        ini.lines_.push_back(std::move(line));
    }
    return ini;
}

long IniFile::FindSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, section)) return static_cast<long>(i);
    return -1;
}

size_t IniFile::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return i;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    long header = FindSection(section);
    if (header < 0) return std::nullopt;
    size_t end = SectionEnd(static_cast<size_t>(header));
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Key && SameName(line.name, key)) {
            std::string_view text = line.text;
            // Kind::Key was set only when the line's text holds an "=", so find cannot return npos
            // here; the value is everything after the first "=".
            return std::string(DecodeValue(text.substr(text.find('=') + 1)));
        }
    }
    return std::nullopt;
}

bool IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    if (HasLineBreak(value) || HasLineBreak(key) || HasLineBreak(section)) return false;
    std::string encoded = EncodeValue(value);

    long header = FindSection(section);
    if (header < 0) {
        // A new section is preceded by one blank line unless the file is empty or already ends
        // with a blank line.
        if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Line{});
        lines_.push_back(Line{Kind::Section, Wrap('[', section, ']'), std::string(section)});
        lines_.push_back(Line{Kind::Key, std::string(key) + "=" + encoded, std::string(key)});
        return true;
    }
    size_t end = SectionEnd(static_cast<size_t>(header));
    size_t insertAt = static_cast<size_t>(header) + 1;
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        Line& line = lines_[i];
        if (line.kind != Kind::Key) continue;
        if (SameName(line.name, key)) {
            // The key keeps the spelling it had in the file and only the value after "=" is
            // replaced, but any blanks around the key are dropped.
            line.text = line.name + "=" + encoded;
            return true;
        }
        // New keys go right after the last key of the section, so blank and comment lines that
        // close the section stay after them; a section with no keys gets the new key straight
        // under its header.
        insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<long>(insertAt),
                  Line{Kind::Key, std::string(key) + "=" + encoded, std::string(key)});
    return true;
}

std::string IniFile::Text() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += '\n';
    }
    return out;
}

}  // namespace kavro

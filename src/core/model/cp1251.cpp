/*
 * Converts between Windows-1251 bytes and UTF-8 text. ASCII bytes pass through both ways. Bytes
 * 0xC0..0xFF map by arithmetic onto one run of code points, and 0x80..0xBF map through kHigh,
 * which EncodeOne searches for the reverse. Malformed UTF-8 never stops a conversion: each bad
 * byte becomes U+FFFD, which has no Windows-1251 byte.
 */
#include "model/cp1251.h"

#include <cstdint>

namespace kavro {

namespace {

// Unicode code points of bytes 0x80..0xFF; 0 marks the one unassigned byte (0x98).
constexpr uint16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

uint32_t HighCodePoint(unsigned char b) {
    // Byte 0xC5, say, gives 0x0410 + 5 = 0x0415.
    if (b >= 0xC0) return 0x0410 + (b - 0xC0);  // А..я are contiguous
    return kHigh[b - 0x80];
}

// 0x0415 is under 0x800, so it takes two bytes: 0xC0 | 0x10 = 0xD0, then 0x80 | 0x15 = 0x95.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The Windows-1251 byte of a code point, or -1 when it has none.
int EncodeOne(uint32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
    // Only the 64 entries for 0x80..0xBF are searched; 0xC0 upward is the range above.
    for (int i = 0; i < 64; ++i)
        if (kHigh[i] == cp && cp != 0) return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at `i`; a malformed byte yields U+FFFD and advances by one.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte's high bits give the count of continuation bytes. A stray continuation byte or
    // 0xF8 upward gives -1, and so does a sequence that would run past the end.
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // For D0 90, extra is 1: cp starts at 0xD0 & 0x1F = 0x10 and ends as (0x10 << 6) | 0x10 =
    // 0x410.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out.push_back(ch);
        } else {
            uint32_t cp = HighCodePoint(b);
            // The unassigned byte becomes U+FFFD, which converts back as "?".
            AppendUtf8(out, cp == 0 ? 0xFFFD : cp);
        }
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view text, bool* lossy) {
    std::string out;
    out.reserve(text.size());
    bool lost = false;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = DecodeUtf8(text, i);
        int b = EncodeOne(cp);
        // U+FFFD from a malformed byte ends here too, so bad UTF-8 also counts as lossy.
        if (b < 0) {
            lost = true;
            out.push_back('?');
        } else {
            out.push_back(static_cast<char>(b));
        }
    }
    // This is written even when nothing was lost, so the flag covers this call alone.
    if (lossy) *lossy = lost;
    return out;
}

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) return false;
        for (int k = 1; k <= extra; ++k)
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += extra + 1;
    }
    return true;
}

std::string TextOfFileBytes(std::string_view bytes) {
    // ASCII-only bytes are valid UTF-8 and come back unchanged.
    return IsValidUtf8(bytes) ? std::string(bytes) : Cp1251ToUtf8(bytes);
}

}  // namespace kavro

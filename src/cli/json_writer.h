#pragma once
// The JSON writer every command's --json goes through: objects, arrays,
// strings and numbers, written on one line.
// - Numbers use "." whatever the locale (std::to_chars) and the shortest text
//   that reads back to the same value; a float is written as a float (14.15,
//   not 14.149999618530273). A number that is not finite is written as null.
// - Strings are escaped as JSON requires; bytes that are not UTF-8 (a file
//   name from an old disk, say) become U+FFFD, so the output is always valid.
// Kept in this header alone so that tests can use it without the program.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace kavro::cli {

class Json {
public:
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // A member's key; its value follows (a value call, or an object or array).
    void Key(const std::string& key) {
        Separate();
        Quote(key);
        out_ += ':';
        afterKey_ = true;
    }

    void String(const std::string& text) {
        Separate();
        Quote(text);
    }
    void Number(double v) {
        Separate();
        Digits(v);
    }
    void Number(float v) {
        Separate();
        Digits(v);
    }
    void Int(long long v) {
        Separate();
        Digits(v);
    }
    void Bool(bool v) {
        Separate();
        out_ += v ? "true" : "false";
    }
    void Null() {
        Separate();
        out_ += "null";
    }

    // "key": value in one call.
    void Member(const std::string& key, const std::string& text) {
        Key(key);
        String(text);
    }
    void Member(const std::string& key, const char* text) {
        Key(key);
        String(text);
    }
    void Member(const std::string& key, double v) {
        Key(key);
        Number(v);
    }
    void Member(const std::string& key, float v) {
        Key(key);
        Number(v);
    }
    void Member(const std::string& key, int v) {
        Key(key);
        Int(v);
    }
    void Member(const std::string& key, long long v) {
        Key(key);
        Int(v);
    }
    void Member(const std::string& key, bool v) {
        Key(key);
        Bool(v);
    }

    const std::string& Text() const { return out_; }

private:
    void Open(char bracket) {
        Separate();
        out_ += bracket;
        first_.push_back(true);
    }
    void Close(char bracket) {
        out_ += bracket;
        if (!first_.empty()) first_.pop_back();
    }
    // The comma before every value but the first of its object or array.
    void Separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!first_.empty()) {
            if (!first_.back()) out_ += ',';
            first_.back() = false;
        }
    }

    template <typename T>
    void Digits(T v) {
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(v)) {
                out_ += "null";
                return;
            }
        }
        char buf[64];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        if (ec != std::errc()) {
            out_ += "null";
            return;
        }
        out_.append(buf, end);
    }

    // Length of the well-formed UTF-8 sequence at text[i], 0 when there is none.
    static size_t Utf8Sequence(const std::string& text, size_t i) {
        const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char c = at(i);
        size_t n = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            if (c == 0xE0) lo = 0xA0;  // no overlong forms
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else {
            return 0;
        }
        if (i + n > text.size() || at(i + 1) < lo || at(i + 1) > hi) return 0;
        for (size_t k = 2; k < n; ++k)
            if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
        return n;
    }

    void Quote(const std::string& text) {
        out_ += '"';
        for (size_t i = 0; i < text.size();) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0x80) {
                const size_t n = Utf8Sequence(text, i);
                if (n == 0) {
                    out_ += "\\ufffd";
                    ++i;
                } else {
                    out_.append(text, i, n);
                    i += n;
                }
                continue;
            }
            switch (c) {
                case '"': out_ += "\\\""; break;
                case '\\': out_ += "\\\\"; break;
                case '\n': out_ += "\\n"; break;
                case '\r': out_ += "\\r"; break;
                case '\t': out_ += "\\t"; break;
                default:
                    if (c < 0x20) {
                        char buf[8];
                        std::snprintf(buf, sizeof buf, "\\u%04x", c);
                        out_ += buf;
                    } else {
                        out_ += static_cast<char>(c);
                    }
            }
            ++i;
        }
        out_ += '"';
    }

    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

}  // namespace kavro::cli

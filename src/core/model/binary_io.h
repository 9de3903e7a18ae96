#pragma once
// Little-endian fields of the binary files (the description block, the result
// block, the optimiser block): uint16, int32, binary32, binary64 and
// Windows-1251 text fields, written into and read from byte strings.
// The reader never passes its end: a read that does not fit fails and leaves
// the reader failed for good.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kavro {

class ByteWriter {
public:
    explicit ByteWriter(std::string& out) : out_(out) {}

    void U16(uint16_t v) {
        const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
        out_.append(b, 2);
    }
    void U32(uint32_t v) {
        char b[4];
        for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        out_.append(b, 4);
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void F64(double v) {
        const uint64_t u = std::bit_cast<uint64_t>(v);
        char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
        out_.append(b, 8);
    }
    void Bytes(const void* data, size_t n) { out_.append(static_cast<const char*>(data), n); }
    // A text field of `size` bytes: the bytes (cut to the field), then NULs.
    void Field(std::string_view bytes, size_t size) {
        const size_t n = bytes.size() < size ? bytes.size() : size;
        out_.append(bytes.data(), n);
        out_.append(size - n, '\0');
    }
    // A program text in a field of `size` bytes: Windows-1251, cut to `maxChars`
    // bytes; `lossy` is set when a character had no code there and became "?".
    void Text(const std::string& utf8, size_t maxChars, size_t size, bool& lossy);

private:
    std::string& out_;
};

class ByteReader {
public:
    explicit ByteReader(std::string_view data) : data_(data) {}

    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return data_.size() - pos_; }
    // Marks the reader failed (a value outside its table, ...).
    void Fail() { ok_ = false; }

    bool U16(uint16_t& v) {
        if (!Need(2)) return false;
        v = static_cast<uint16_t>(static_cast<unsigned char>(data_[pos_]) |
                                  (static_cast<unsigned char>(data_[pos_ + 1]) << 8));
        pos_ += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (!Need(4)) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u;
        if (!U32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool F32(float& v) {
        uint32_t u;
        if (!U32(u)) return false;
        v = std::bit_cast<float>(u);
        return true;
    }
    bool F64(double& v) {
        if (!Need(8)) return false;
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
        pos_ += 8;
        v = std::bit_cast<double>(u);
        return true;
    }
    // A stored number: the program never writes a non-finite one, and one would
    // poison every later calculation, so it fails the reader.
    bool FiniteF32(float& v) {
        if (F32(v) && !std::isfinite(v)) ok_ = false;
        return ok_;
    }
    bool FiniteF64(double& v) {
        if (F64(v) && !std::isfinite(v)) ok_ = false;
        return ok_;
    }
    bool Bytes(void* out, size_t n) {
        if (!Need(n)) return false;
        std::memcpy(out, data_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    // A text field of `size` bytes: the bytes before the first NUL (all of them
    // when there is none); what follows the terminator is ignored.
    bool Field(size_t size, std::string& text) {
        if (!Need(size)) return false;
        std::string_view f = data_.substr(pos_, size);
        const size_t end = f.find('\0');
        text.assign(f.substr(0, end == std::string_view::npos ? size : end));
        pos_ += size;
        return true;
    }
    // A Windows-1251 text field of `size` bytes as program text of at most
    // `maxChars` characters; empty when the field does not fit.
    std::string Text(size_t size, size_t maxChars);

private:
    bool Need(size_t n) {
        if (!ok_ || n > remaining()) {
            ok_ = false;
            return false;
        }
        return true;
    }

    std::string_view data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace kavro

#pragma once
// Little-endian fields of the binary blocks (pattern file, result block):
// int32, binary32 and binary64, written into and read from byte strings.
// The reader never passes its end: a read that does not fit fails and leaves
// the reader failed for good.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kavro {

class ByteWriter {
public:
    explicit ByteWriter(std::string& out) : out_(out) {}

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

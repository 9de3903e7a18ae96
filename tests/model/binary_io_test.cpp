// Little-endian fields of the binary files: byte order, non-finite numbers,
// Windows-1251 text fields and reads that do not fit.

#include "model/binary_io.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kavro {
namespace {

TEST(ByteIo, FieldsAreLittleEndianAndReadBack) {
    std::string bytes;
    ByteWriter w(bytes);
    w.U16(0xABCD);
    w.I32(-2);
    w.F32(1.5f);
    w.F64(-0.25);
    ASSERT_EQ(bytes.size(), 2u + 4 + 4 + 8);
    EXPECT_EQ(bytes.substr(0, 6), std::string("\xCD\xAB\xFE\xFF\xFF\xFF", 6));
    ByteReader in(bytes);
    uint16_t u = 0;
    int32_t i = 0;
    float f = 0;
    double d = 0;
    EXPECT_TRUE(in.U16(u) && in.I32(i) && in.FiniteF32(f) && in.FiniteF64(d));
    EXPECT_EQ(u, 0xABCD);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -0.25);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.U16(u));  // nothing left: the reader fails for good
    EXPECT_FALSE(in.ok());
}

TEST(ByteIo, NonFiniteNumbersFailTheReader) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        std::string bytes;
        ByteWriter w(bytes);
        w.F64(bad);
        w.F32(static_cast<float>(bad));
        w.F64(1.0);
        ByteReader in(bytes);
        double d = 0;
        EXPECT_FALSE(in.FiniteF64(d));
        float f = 0;
        EXPECT_FALSE(in.FiniteF32(f));
        EXPECT_FALSE(in.FiniteF64(d));  // stays failed even for a good value
        EXPECT_FALSE(in.ok());
    }
}

TEST(ByteIo, TextFieldsAreWindows1251CutToTheirLength) {
    std::string bytes;
    ByteWriter w(bytes);
    bool lossy = false;
    w.Text("Диполь", 8, 12, lossy);
    EXPECT_FALSE(lossy);
    w.Text("w1c+абвгдеж", 8, 12, lossy);  // eleven characters: cut to eight
    EXPECT_FALSE(lossy);
    w.Text("中", 8, 12, lossy);  // no Windows-1251 code: "?"
    EXPECT_TRUE(lossy);
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(bytes[6], '\0');
    ByteReader in(bytes);
    EXPECT_EQ(in.Text(12, 8), "Диполь");
    EXPECT_EQ(in.Text(12, 8), "w1c+абвг");
    EXPECT_EQ(in.Text(12, 8), "?");
    EXPECT_EQ(in.Text(12, 8), "");  // past the end
    EXPECT_FALSE(in.ok());
}

}  // namespace
}  // namespace kavro

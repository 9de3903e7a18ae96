/*
 * Converts text fields between program UTF-8 and the Windows-1251 bytes of binary fields.
 */
#include "model/binary_io.h"

#include "model/cp1251.h"
#include "model/message_format.h"

namespace kavro {

void ByteWriter::Text(const std::string& utf8, size_t maxChars, size_t size, bool& lossy) {
    bool l = false;
    std::string bytes = Utf8ToCp1251(utf8, &l);
    // This only ever sets lossy, so one flag can gather losses over many fields.
    lossy = lossy || l;
    if (bytes.size() > maxChars) bytes.resize(maxChars);
    Field(bytes, size);
}

std::string ByteReader::Text(size_t size, size_t maxChars) {
    std::string raw;
    Field(size, raw);
    return CutUtf8Chars(Cp1251ToUtf8(raw), maxChars);
}

}  // namespace kavro

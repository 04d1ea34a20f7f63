#include "tools/printable_name.h"

#include <cstdint>

namespace {

// The length of the UTF-8 sequence at `p` (of `left` bytes), or 0 when it is
// not one: a lead byte, its continuation bytes, no overlong form, no surrogate,
// nothing above U+10FFFF.
size_t utf8Length(const uint8_t* p, size_t left) {
    const uint8_t b = p[0];
    size_t length;
    uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    else if (b >= 0xE0 && b <= 0xEF) length = 3, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
    else if (b >= 0xF0 && b <= 0xF4) length = 4, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    if (left < length || p[1] < low || p[1] > high) return 0;
    for (size_t k = 2; k < length; k++)
        if (p[k] < 0x80 || p[k] > 0xBF) return 0;
    return length;
}

void appendHex(std::string& out, uint8_t byte) {
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

}  // namespace

std::string printableName(const std::string& name) {
    const auto* p = reinterpret_cast<const uint8_t*>(name.data());
    const size_t size = name.size();
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < size;) {
        const uint8_t b = p[i];
        if (b < 0x20 || b == 0x7F) {
            if (b == '\t') out += "\\t";
            else if (b == '\n') out += "\\n";
            else if (b == '\r') out += "\\r";
            else appendHex(out, b);
            i++;
            continue;
        }
        if (b < 0x80) {
            out += char(b);
            i++;
            continue;
        }
        const size_t length = utf8Length(p + i, size - i);
        const bool c1Control = length == 2 && b == 0xC2 && p[i + 1] <= 0x9F;
        if (length == 0 || c1Control) {
            const size_t bytes = c1Control ? 2 : 1;
            for (size_t k = 0; k < bytes; k++) appendHex(out, p[i + k]);
            i += bytes;
            continue;
        }
        out.append(name, i, length);
        i += length;
    }
    return out;
}

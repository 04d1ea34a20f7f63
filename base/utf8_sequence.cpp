/*
 * Measures one UTF-8 sequence strictly, then decodes it; the decoder checks nothing itself and
 * relies on a nonzero length from the first step.
 */
#include "base/utf8_sequence.h"

size_t utf8SequenceLength(const uint8_t* p, size_t left) {
    const uint8_t b = p[0];
    if (b < 0x80) return 1;
    size_t length;
    uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    // C0 and C1 could only begin overlong forms of ASCII, so they fall through to 0.
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    else if (b >= 0xE0 && b <= 0xEF) length = 3, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
    else if (b >= 0xF0 && b <= 0xF4) length = 4, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    // The length test comes first, so p[1] is never read past `left`.
    if (left < length || p[1] < low || p[1] > high) return 0;
    for (size_t k = 2; k < length; k++)
        if (p[k] < 0x80 || p[k] > 0xBF) return 0;
    return length;
}

uint32_t utf8CodePoint(const uint8_t* p, size_t length) {
    if (length <= 1) return p[0];
    static const uint8_t leadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    uint32_t code = p[0] & leadBits[length];
    // Six bits per continuation byte: E2 82 AC gives 0x2, 0x82, then 0x20AC.
    for (size_t k = 1; k < length; k++) code = code << 6 | (p[k] & 0x3F);
    return code;
}

#include "base/utf8_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SequenceCase {
    const char* bytes;
    size_t length;      // what utf8SequenceLength answers for the whole string
    uint32_t codePoint; // when length > 0
};

TEST(Utf8Sequence, LengthAndCodePointOfEachForm) {
    const SequenceCase cases[] = {
        {"A", 1, 0x41},
        {"\xC3\xA9", 2, 0xE9},              // é
        {"\xC2\x80", 2, 0x80},              // the smallest two-byte form
        {"\xE2\x82\xAC", 3, 0x20AC},        // €
        {"\xF0\x9F\x8E\xB5", 4, 0x1F3B5},   // a musical note
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},  // the last code point
        {"\xC0\xAF", 0, 0},                 // overlong '/'
        {"\xE0\x80\xAF", 0, 0},             // overlong, three bytes
        {"\xED\xA0\x80", 0, 0},             // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},         // above U+10FFFF
        {"\x80", 0, 0},                     // a continuation byte alone
        {"\xE2\x82", 0, 0},                 // cut short
        {"\xC3\x41", 0, 0},                 // no continuation byte
    };
    for (const SequenceCase& c : cases) {
        const std::string bytes = c.bytes;
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
        const size_t length = utf8SequenceLength(p, bytes.size());
        EXPECT_EQ(length, c.length) << bytes;
        if (length > 0) {
            EXPECT_EQ(utf8CodePoint(p, length), c.codePoint) << bytes;
        }
    }
}

}  // namespace

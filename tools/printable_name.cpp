/*
 * Walks the name once, copying printable ASCII and whole UTF-8 sequences and escaping the rest,
 * each step moving on by the bytes it used.
 */
#include "tools/printable_name.h"

#include <cstdint>

#include "base/utf8_sequence.h"

namespace {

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
        const size_t length = utf8SequenceLength(p + i, size - i);
        // C1 controls are C2 80 to C2 9F in UTF-8, so U+0085 prints as \xc2\x85. Testing the
        // length first keeps p[i + 1] inside the name.
        const bool c1Control = length == 2 && b == 0xC2 && p[i + 1] <= 0x9F;
        if (length == 0 || c1Control) {
            // An invalid byte is skipped alone, so a good character right after it survives.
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

// Reading UTF-8 text one sequence at a time, strictly: what the tool's
// printable names and the Linux layer's message box text both decode.
#pragma once

#include <cstddef>
#include <cstdint>

// The length of the UTF-8 sequence at `p` (of `left` bytes, at least 1), or 0
// when it is not one: a lead byte, its continuation bytes, no overlong form,
// no surrogate, nothing above U+10FFFF.
size_t utf8SequenceLength(const uint8_t* p, size_t left);

// The code point of the valid sequence of `length` bytes at `p`.
uint32_t utf8CodePoint(const uint8_t* p, size_t length);

#include "archive/cipher.h"

#include <algorithm>
#include <cstring>

#include "archive/crc32.h"

// Many blocks at once with AVX-512 byte permutes where the processor has them
// (chosen at run time). Not on Windows: its compilers do not align the stack
// for 64-byte registers that spill.
#if defined(__x86_64__) && !defined(_WIN32) && (defined(__GNUC__) || defined(__clang__))
#define QUORREL_CIPHER_WIDE 1
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t StartKeys[4] = {0xD3A3B879u, 0x3F6D12F7u, 0x7515A235u, 0xA4E7F123u};

constexpr uint8_t InitialSubstitution[256] = {
    0xD7, 0x13, 0x95, 0x23, 0x49, 0xC5, 0xC0, 0xCD, 0xF9, 0x1C, 0x10, 0x77, 0x30, 0xDD, 0x02, 0x2A,
    0xE8, 0x01, 0xB1, 0xE9, 0x0E, 0x58, 0xDB, 0x19, 0xDF, 0xC3, 0xF4, 0x5A, 0x57, 0xEF, 0x99, 0x89,
    0xFF, 0xC7, 0x93, 0x46, 0x5C, 0x42, 0xF6, 0x0D, 0xD8, 0x28, 0x3E, 0x1D, 0xD9, 0xE6, 0x56, 0x06,
    0x47, 0x18, 0xAB, 0xC4, 0x65, 0x71, 0xDA, 0x7B, 0x5D, 0x5B, 0xA3, 0xB2, 0xCA, 0x43, 0x2C, 0xEB,
    0x6B, 0xFA, 0x4B, 0xEA, 0x31, 0xA7, 0x7D, 0xD3, 0x53, 0x72, 0x9D, 0x90, 0x20, 0xC1, 0x8F, 0x24,
    0x9E, 0x7C, 0xF7, 0xBB, 0x59, 0xD6, 0x8D, 0x2F, 0x79, 0xE4, 0x3D, 0x82, 0xD5, 0xC2, 0xAE, 0xFB,
    0x61, 0x6E, 0x36, 0xE5, 0x73, 0x39, 0x98, 0x5E, 0x69, 0xF3, 0xD4, 0x37, 0xD1, 0xF5, 0x3F, 0x0B,
    0xA4, 0xC8, 0x1F, 0x9C, 0x51, 0xB0, 0xE3, 0x15, 0x4C, 0x63, 0x8B, 0xBC, 0x7F, 0x11, 0xF8, 0x33,
    0xCF, 0x78, 0xBD, 0xD2, 0x08, 0xE2, 0x29, 0x48, 0xB7, 0xCB, 0x87, 0xA5, 0xA6, 0x3C, 0x62, 0x07,
    0x7A, 0x26, 0x9B, 0xAA, 0x45, 0xAC, 0xFC, 0xEE, 0x27, 0x86, 0x3B, 0x80, 0xEC, 0x1B, 0xF0, 0x50,
    0x83, 0x03, 0x55, 0xCE, 0x91, 0x4F, 0x9A, 0x8E, 0x9F, 0xDC, 0xC9, 0x85, 0x4A, 0x40, 0x14, 0x81,
    0xE0, 0xB9, 0x8A, 0x67, 0xAD, 0xB6, 0x2B, 0x22, 0xFE, 0x52, 0xC6, 0x97, 0xE7, 0xB4, 0x3A, 0x0A,
    0x76, 0x1A, 0x66, 0x0C, 0x32, 0x84, 0x16, 0xBF, 0x88, 0x6F, 0xA2, 0xB3, 0x2D, 0x04, 0x94, 0x6C,
    0xA1, 0x38, 0x4E, 0x7E, 0xF2, 0xDE, 0x0F, 0xAF, 0x92, 0x17, 0x21, 0xF1, 0xB5, 0xBE, 0x4D, 0xE1,
    0x00, 0x2E, 0xA9, 0xBA, 0x44, 0x5F, 0xED, 0x41, 0x35, 0xD0, 0xFD, 0xA8, 0x09, 0x12, 0x64, 0x34,
    0x74, 0xB8, 0xA0, 0x60, 0x6D, 0x25, 0x1E, 0x6A, 0x8C, 0x68, 0x96, 0x05, 0xCC, 0x75, 0x70, 0x54,
};

constexpr int Rounds = 32;

inline uint32_t rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t loadWord(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void storeWord(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline uint32_t substitute(const CipherState& s, uint32_t t) {
    return s.substitutionWords[0][t & 0xFF] | s.substitutionWords[1][(t >> 8) & 0xFF] |
           s.substitutionWords[2][(t >> 16) & 0xFF] | s.substitutionWords[3][t >> 24];
}

inline void round(const CipherState& s, uint32_t key, uint32_t& a, uint32_t& b, uint32_t& c,
                  uint32_t& d) {
    const uint32_t ta = a ^ substitute(s, (c + rol(d, 11)) ^ key);
    const uint32_t tb = b ^ substitute(s, (d ^ rol(c, 17)) + key);
    a = c;
    b = d;
    c = ta;
    d = tb;
}

void mixKeys(CipherState* state, const uint8_t* block) {
    const uint32_t* table = Crc32Table();
    for (int g = 0; g < 16; g += 4) {
        state->keys[0] ^= table[block[g]];
        state->keys[1] ^= table[block[g + 1]];
        state->keys[2] ^= table[block[g + 2]];
        state->keys[3] ^= table[block[g + 3]];
    }
}

// Whitening, the rounds in the given direction, and the closing whitening.
void runRounds(const CipherState& s, uint8_t* block, bool forward) {
    uint32_t a = loadWord(block) ^ s.keys[0];
    uint32_t b = loadWord(block + 4) ^ s.keys[1];
    uint32_t c = loadWord(block + 8) ^ s.keys[2];
    uint32_t d = loadWord(block + 12) ^ s.keys[3];
    if (forward) {
        for (int r = 0; r < Rounds; r++) round(s, s.keys[r & 3], a, b, c, d);
    } else {
        for (int r = Rounds - 1; r >= 0; r--) round(s, s.keys[r & 3], a, b, c, d);
    }
    storeWord(block, c ^ s.keys[0]);
    storeWord(block + 4, d ^ s.keys[1]);
    storeWord(block + 8, a ^ s.keys[2]);
    storeWord(block + 12, b ^ s.keys[3]);
}

#ifdef QUORREL_CIPHER_WIDE

// The keys of every block of a group depend only on the ciphertext before it,
// so a group's blocks are independent once their keys are known: the rounds
// run on WideBlocks blocks side by side, one block per 32-bit lane, and the
// substitution of every byte of a lane vector is two 128-entry permutes and a
// choice by the index's top bit.
constexpr size_t WideBlocks = 16;

// GCC 12 takes the unused source inside _mm512_rol_epi32 for an uninitialised value.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"

struct WideTables {
    __m512i low0, low1, high0, high1;  // substitution[0..63], [64..127], [128..191], [192..255]
};

[[gnu::target("avx512f,avx512bw,avx512vbmi"), gnu::always_inline]] inline __m512i
substituteBytes(const WideTables& t, __m512i x) {
    const __m512i low = _mm512_permutex2var_epi8(t.low0, x, t.low1);
    const __m512i high = _mm512_permutex2var_epi8(t.high0, x, t.high1);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
}

// Deciphers `count` blocks (1 to WideBlocks) in place; the state's keys are
// those of the first. Lanes past the last block run on zeros and are not
// stored, so the blocks left at the end of a read (an 8160-byte read leaves
// 14) take one pass instead of one scalar pass each.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void decipherWide(CipherState* state, uint8_t* data, size_t count) {
    alignas(64) uint32_t keys[4][WideBlocks] = {};
    alignas(64) uint32_t words[4][WideBlocks] = {};
    for (size_t n = 0; n < count; n++) {
        uint8_t* block = data + 16 * n;
        for (int w = 0; w < 4; w++) {
            keys[w][n] = state->keys[w];
            words[w][n] = loadWord(block + 4 * w);
        }
        mixKeys(state, block);
    }
    WideTables t;
    t.low0 = _mm512_loadu_si512(state->substitution);
    t.low1 = _mm512_loadu_si512(state->substitution + 64);
    t.high0 = _mm512_loadu_si512(state->substitution + 128);
    t.high1 = _mm512_loadu_si512(state->substitution + 192);
    const __m512i k[4] = {_mm512_load_si512(keys[0]), _mm512_load_si512(keys[1]), _mm512_load_si512(keys[2]),
                          _mm512_load_si512(keys[3])};
    __m512i a = _mm512_xor_si512(_mm512_load_si512(words[0]), k[0]);
    __m512i b = _mm512_xor_si512(_mm512_load_si512(words[1]), k[1]);
    __m512i c = _mm512_xor_si512(_mm512_load_si512(words[2]), k[2]);
    __m512i d = _mm512_xor_si512(_mm512_load_si512(words[3]), k[3]);
    for (int r = Rounds - 1; r >= 0; r--) {
        const __m512i key = k[r & 3];
        const __m512i ta = _mm512_xor_si512(
            a, substituteBytes(t, _mm512_xor_si512(_mm512_add_epi32(c, _mm512_rol_epi32(d, 11)), key)));
        const __m512i tb = _mm512_xor_si512(
            b, substituteBytes(t, _mm512_add_epi32(_mm512_xor_si512(d, _mm512_rol_epi32(c, 17)), key)));
        a = c;
        b = d;
        c = ta;
        d = tb;
    }
    _mm512_store_si512(words[0], _mm512_xor_si512(c, k[0]));
    _mm512_store_si512(words[1], _mm512_xor_si512(d, k[1]));
    _mm512_store_si512(words[2], _mm512_xor_si512(a, k[2]));
    _mm512_store_si512(words[3], _mm512_xor_si512(b, k[3]));
    for (size_t n = 0; n < count; n++)
        for (int w = 0; w < 4; w++) storeWord(data + 16 * n + 4 * w, words[w][n]);
    explicit_bzero(keys, sizeof keys);
}
#pragma GCC diagnostic pop

bool haveWideCipher() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi");
    }();
    return have;
}

#endif

}  // namespace

void DecipherBlocks(CipherState* state, uint8_t* data, size_t count) {
    size_t n = 0;
#ifdef QUORREL_CIPHER_WIDE
    // A wide pass costs little more than one block on the scalar path, so
    // only a last single block goes the scalar way.
    if (haveWideCipher())
        while (count - n >= 2) {
            const size_t blocks = std::min(WideBlocks, count - n);
            decipherWide(state, data + 16 * n, blocks);
            n += blocks;
        }
#endif
    for (; n < count; n++) DecipherBlock(state, data + 16 * n);
}

void DecipherBlock(CipherState* state, uint8_t* block) {
    uint8_t ciphertext[16];
    std::memcpy(ciphertext, block, 16);
    runRounds(*state, block, false);
    mixKeys(state, ciphertext);
}

void EncipherBlock(CipherState* state, uint8_t* block) {
    runRounds(*state, block, true);
    mixKeys(state, block);
}

void PrepareKeys(CipherState* state, const char* password) {
    std::memcpy(state->keys, StartKeys, sizeof StartKeys);
    // The password and the zeros after it: pairs of an odd-length password
    // take the terminating zero, and the last cipher block is zero-padded.
    uint8_t work[256] = {};
    size_t n = std::strlen(password);
    if (n > 254) n = 254;
    std::memcpy(work, password, n);
    std::memcpy(state->substitution, InitialSubstitution, 256);

    const uint32_t* table = Crc32Table();
    for (uint32_t j = 0; j < 256; j++) {
        for (size_t i = 0; i < n; i += 2) {
            uint32_t a = table[(work[i] - j) & 0xFF] & 0xFF;
            const uint32_t b = table[(work[i + 1] + j) & 0xFF] & 0xFF;
            for (uint32_t k = 1; a != b; a = (a + 1) & 0xFF, k++) {
                const uint32_t other = (a + i + k) & 0xFF;
                const uint8_t t = state->substitution[a];
                state->substitution[a] = state->substitution[other];
                state->substitution[other] = t;
            }
        }
    }
    for (uint32_t b = 0; b < 256; b++)
        for (uint32_t at = 0; at < 4; at++) state->substitutionWords[at][b] = uint32_t(state->substitution[b]) << (8 * at);
    for (size_t i = 0; i < n; i += 16) EncipherBlock(state, work + i);
    explicit_bzero(work, sizeof work);
}

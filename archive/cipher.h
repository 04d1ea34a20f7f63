// The RAR 2.0 cipher: a 128-bit block cipher of 32 rounds with a key-dependent
// byte substitution, whose four key words change after every block by that
// block's ciphertext.
#pragma once

#include <cstddef>
#include <cstdint>

struct CipherState {
    uint32_t keys[4] = {};
    uint8_t substitution[256] = {};
    // substitution[b] << 8 * n for each byte position n of a word, made by
    // PrepareKeys: a word is substituted with four look-ups and no shifts.
    uint32_t substitutionWords[4][256] = {};
};

// Builds the cipher state from a password of at most 254 bytes.
void PrepareKeys(CipherState* state, const char* password);

// Deciphers 16 bytes in place and moves the keys on.
void DecipherBlock(CipherState* state, uint8_t* block);

// Deciphers `count` consecutive 16-byte blocks in place, as DecipherBlock on
// each in turn does, and moves the keys on.
void DecipherBlocks(CipherState* state, uint8_t* data, size_t count);

// Enciphers 16 bytes in place and moves the keys on (the inverse of
// DecipherBlock for the same state).
void EncipherBlock(CipherState* state, uint8_t* block);

// The RAR 2.0 compressor: turns the bytes of an entry into a packed stream
// that the decompressor reads back. It codes LZ77 matches over the 1 MB window
// or audio deltas with Huffman tables chosen per block, and keeps a mirror of
// the decoder's state so that the entries of a solid archive continue one
// stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "packer/audio_encoder.h"
#include "packer/lz_matcher.h"
#include "archive/rar_format.h"

enum class AudioChoice { Off, On, Auto };

struct CompressorOptions {
    uint32_t maxChain = 32;     // hash chain links followed per search
    uint32_t treeDepth = 0;     // binary trees instead of chains: nodes visited per search (0: chains)
    uint32_t goodLength = 0;    // a match this long shortens the search to a quarter (0: never)
    uint32_t niceLength = 64;   // a match this long is taken at once
    bool lazy = true;           // look one byte ahead before taking a match
    bool optimal = false;       // choose matches by estimated bit cost over a block
    AudioChoice audio = AudioChoice::Off;
    uint32_t blockSize = 1u << 16;  // input bytes per block; each block may get new tables
};

// Settings for the methods 0x31 (fastest) to 0x35 (best).
CompressorOptions OptionsForMethod(uint8_t method, AudioChoice audio);

// A table set as the decoder holds it: LZ mode (main, distance and
// repeat-length tables) or audio mode with one table per channel.
struct TableSet {
    bool audio = false;
    uint32_t channelCount = 1;
    uint32_t lengthCount = 0;  // lengths in use: 374 in LZ mode, 257 per audio channel
    uint8_t lengths[rar::MaxLengthCount] = {};
    uint16_t codes[rar::MaxLengthCount] = {};
};

// The matches the decoder remembers: the ring of the last four distances and
// the last match, which symbol 256 repeats.
struct LzRing {
    uint32_t oldDistances[4] = {};
    uint32_t counter = 0;  // stores so far; the next goes to oldDistances[counter % 4]
    uint32_t lastDistance = 0;
    uint32_t lastLength = 0;
};

// What the decoder keeps from one symbol to the next and from one solid entry
// to the next; the compressor changes it exactly as decoding will.
struct EncoderState {
    bool haveTables = false;
    TableSet tables;
    uint8_t previousLengths[rar::MaxLengthCount] = {};
    uint32_t previousCount = 0;  // lengths of the last set read; beyond them the base is unknown
    LzRing ring;
    AudioState audio;
};

// What the compressor has written so far, by kind of symbol.
struct CompressorStats {
    uint64_t mainSymbols[rar::MainAlphabet] = {};  // LZ mode, table switches included
    uint64_t audioSymbols = 0;                     // audio mode, table switches included
    uint64_t audioSwitches = 0;
    uint64_t lzTableSets = 0;
    uint64_t audioTableSets[rar::MaxAudioChannels] = {};  // by channel count - 1
};

struct Compressor {
    CompressorOptions options;
    // Told the stream's position after each block, for a display of progress;
    // StartCompressor keeps it.
    std::function<void(size_t position)> blockDone;
    CompressorStats stats;
    const uint8_t* stream = nullptr;  // every byte of the stream; entries follow each other
    size_t streamSize = 0;
    size_t position = 0;  // first byte not yet compressed
    LzMatcher matcher;
    EncoderState state;
};

// Prepares to compress `size` bytes at `stream` (kept by the caller) as one
// stream: one entry, or the entries of a solid archive in order.
void StartCompressor(Compressor& compressor, const uint8_t* stream, size_t size, const CompressorOptions& options);

// Compresses the next `count` bytes of the stream as one entry and returns its
// packed data. The first entry starts from a cleared decoder; each later entry
// continues where the previous one ended (the entry is flagged solid). With
// `cipherBlocks` the result is padded to whole 16-byte blocks, with bits that
// the decoder's look at the end of the entry cannot take for a table switch.
std::vector<uint8_t> CompressEntry(Compressor& compressor, size_t count, bool cipherBlocks);

// The RAR 2.x archive format as data: markers, block layouts, flags and the
// constants and tables of the RAR 2.0 compression format. Both the archive
// reader and the archive writer take the format from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rar {

// --- Markers -------------------------------------------------------------------

constexpr size_t MarkerSize = 7;
constexpr std::array<uint8_t, MarkerSize> RarMarker = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
// Accepted exactly like the RAR marker.
constexpr std::array<uint8_t, MarkerSize> PexlarMarker = {'P', 'e', 'x', 'l', 'a', 'r', '!'};
// First four bytes of the old archive format, which is refused.
constexpr std::array<uint8_t, 4> OldFormatMarker = {0x52, 0x45, 0x7E, 0x5E};

// --- Blocks --------------------------------------------------------------------

// Every block starts with: header CRC (2), block type (1), flags (2), header size (2);
// a long block (flag LongBlock) follows with the size of the data after the header (4).
constexpr size_t BlockHeadSize = 7;

enum BlockType : uint8_t {
    MarkerBlock = 0x72,
    MainBlock = 0x73,
    FileBlock = 0x74,
    CommentBlock = 0x75,
    SubBlock = 0x77,
    EndBlock = 0x7B,
};

// Flags shared by every block.
constexpr uint16_t LongBlock = 0x8000;  // a 32-bit data size follows the 7 common bytes

// Offsets common to all block headers.
constexpr size_t HeaderCrcOffset = 0;   // 2 bytes
constexpr size_t BlockTypeOffset = 2;   // 1 byte
constexpr size_t FlagsOffset = 3;       // 2 bytes
constexpr size_t HeaderSizeOffset = 5;  // 2 bytes
constexpr size_t DataSizeOffset = 7;    // 4 bytes, long blocks only
// Header CRCs cover the header from this offset to its end (low 16 bits of the
// complemented CRC-32).
constexpr size_t HeaderCrcStart = 2;

// Main header (block type MainBlock), right after the marker.
constexpr size_t MainHeaderSize = 13;
constexpr size_t MainReserved1Offset = 7;  // 2 bytes
constexpr size_t MainReserved2Offset = 9;  // 4 bytes
constexpr uint16_t MainSolid = 0x0008;     // solid archive

// File header (block type FileBlock): a 32-byte fixed part, then the name.
constexpr size_t FileHeaderSize = 32;
constexpr size_t FilePackedSizeOffset = 7;     // 4 bytes (the long block's data size)
constexpr size_t FileUnpackedSizeOffset = 11;  // 4 bytes
constexpr size_t FileHostOffset = 15;          // 1 byte
constexpr size_t FileCrcOffset = 16;           // 4 bytes, CRC-32 of the unpacked file
constexpr size_t FileTimeOffset = 20;          // 4 bytes, DOS date and time
constexpr size_t FileVersionOffset = 24;       // 1 byte, version needed to extract
constexpr size_t FileMethodOffset = 25;        // 1 byte
constexpr size_t FileNameSizeOffset = 26;      // 2 bytes
constexpr size_t FileAttributesOffset = 28;    // 4 bytes
constexpr size_t FileNameOffset = 32;

constexpr uint16_t FileEncrypted = 0x0004;  // packed data enciphered
constexpr uint16_t FileSolid = 0x0010;      // continues the previous entry's decoder state
// Dictionary size of the entry, in bits 5 to 7 of the flags.
constexpr uint16_t FileDictionaryMask = 0x00E0;
constexpr uint16_t FileDictionary64K = 0x0000;
constexpr uint16_t FileDictionary1M = 0x0080;
constexpr uint16_t FileDirectory = 0x00E0;

constexpr uint8_t HostMsDos = 0;
constexpr uint8_t HostUnix = 3;

// Longest entry name kept by the reader.
constexpr size_t MaxNameSize = 259;
// Longest password, in bytes.
constexpr size_t MaxPasswordSize = 254;

// --- Methods and versions ------------------------------------------------------

constexpr uint8_t MethodStored = 0x30;
constexpr uint8_t MethodFastest = 0x31;
constexpr uint8_t MethodBest = 0x35;

constexpr uint8_t MinVersion = 13;     // oldest version needed the reader accepts
constexpr uint8_t MaxVersion = 20;     // newest version needed the reader accepts
constexpr uint8_t CipherVersion = 20;  // the RAR 2.0 cipher: versions from here on

// --- Compression: window and input ---------------------------------------------

constexpr uint32_t WindowSize = 1u << 20;
constexpr uint32_t WindowMask = WindowSize - 1;
// The most bytes one decoding step writes: a match of 257 + 3.
constexpr uint32_t LongestStep = 260;
// A flush happens when fewer than this many window bytes are free, so that the
// longest step fits.
constexpr uint32_t WindowFlushMargin = 270;

// The most bytes that `packed` bytes of compressed data can decode to. Every
// step reads at least one bit and writes at most LongestStep bytes; one step
// may still begin at the very end of the data.
constexpr uint64_t LargestExpansion(uint64_t packed) { return (packed * 8 + 1) * LongestStep; }

constexpr uint32_t InputBufferSize = 8192;
constexpr uint32_t InputCarry = 32;  // bytes kept at the start of the buffer on a refill
// Refill points: the byte position beyond which the input is refilled.
constexpr uint32_t RefillBeforeSymbol = 8162;
constexpr uint32_t RefillBeforeTables = 8167;
constexpr uint32_t RefillBeforeLength = 8187;

// --- Compression: alphabets ------------------------------------------------------

constexpr uint32_t MainAlphabet = 298;          // literals, controls, match slots
constexpr uint32_t DistanceAlphabet = 48;
constexpr uint32_t RepeatLengthAlphabet = 28;
constexpr uint32_t CodeLengthAlphabet = 19;     // the code of the code lengths
constexpr uint32_t AudioAlphabet = 257;         // 256 deltas and the table switch
constexpr uint32_t MaxAudioChannels = 4;
constexpr uint32_t LzLengthCount = MainAlphabet + DistanceAlphabet + RepeatLengthAlphabet;  // 374
constexpr uint32_t MaxLengthCount = MaxAudioChannels * AudioAlphabet;                      // 1028
constexpr uint32_t MaxAlphabet = MainAlphabet;
constexpr uint32_t MaxCodeLength = 15;
constexpr uint32_t CodeLengthBits = 4;  // bits of each of the 19 code-length-code lengths

// Table-set header: the first bits of a table set.
constexpr uint32_t TablesAudioFlag = 0x8000;     // audio (multimedia) mode
constexpr uint32_t TablesKeepPrevious = 0x4000;  // lengths are differences to the previous set
constexpr uint32_t TablesChannelShift = 12;      // audio: channel count − 1 in 2 bits
constexpr uint32_t TablesHeaderBits = 2;
constexpr uint32_t TablesChannelBits = 2;

// Code-length symbols: below 16 a length (added to the previous one modulo 16);
// 16 repeats the previous length 3..6 times (2 extra bits), 17 writes 3..10
// zeros (3 extra bits), 18 writes 11..138 zeros (7 extra bits).
constexpr uint32_t LengthRepeatPrevious = 16;
constexpr uint32_t LengthShortZeros = 17;
constexpr uint32_t LengthLongZeros = 18;
constexpr uint32_t RepeatPreviousBits = 2, RepeatPreviousBase = 3;
constexpr uint32_t ShortZerosBits = 3, ShortZerosBase = 3;
constexpr uint32_t LongZerosBits = 7, LongZerosBase = 11;

// Main alphabet symbols (LZ mode).
constexpr uint32_t RepeatLastMatch = 256;     // repeat the last match
constexpr uint32_t FirstOldDistance = 257;    // 257..260: old distance 1..4 back
constexpr uint32_t OldDistanceCount = 4;
constexpr uint32_t FirstShortMatch = 261;     // 261..268: length 2, short distance
constexpr uint32_t ShortMatchCount = 8;
constexpr uint32_t ShortMatchLength = 2;
constexpr uint32_t TableSwitch = 269;         // a new table set follows
constexpr uint32_t FirstNewMatch = 270;       // 270..297: length slot of a new match
// Audio alphabet symbol that announces a new table set.
constexpr uint32_t AudioTableSwitch = 256;

constexpr uint32_t NewMatchMinLength = 3;
constexpr uint32_t OldMatchMinLength = 2;
// Longer distances make matches longer by one for each threshold reached.
constexpr uint32_t LongDistance1 = 0x2000;
constexpr uint32_t LongDistance2 = 0x40000;
constexpr uint32_t OldDistanceExtra = 0x101;  // old-distance matches only

// --- Compression: slot tables --------------------------------------------------

constexpr std::array<uint32_t, 28> LengthBases = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28,
    32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
constexpr std::array<uint8_t, 28> LengthBits = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

constexpr std::array<uint32_t, 48> DistanceBases = {
    0, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192,
    256, 384, 512, 768, 1024, 1536, 2048, 3072, 4096, 6144, 8192, 12288, 16384, 24576, 32768, 49152,
    65536, 98304, 131072, 196608, 262144, 327680, 393216, 458752,
    524288, 589824, 655360, 720896, 786432, 851968, 917504, 983040};
constexpr std::array<uint8_t, 48> DistanceBits = {
    0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10,
    11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};

constexpr std::array<uint32_t, 8> ShortDistanceBases = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr std::array<uint8_t, 8> ShortDistanceBits = {2, 2, 3, 4, 5, 6, 6, 6};

// --- Huffman decoding ----------------------------------------------------------

// A canonical Huffman decoding table. Codes are compared left-aligned in 16 bits.
struct DecodeTable {
    uint32_t symbolCount = 0;
    // limits[L]: the first 16-bit left-aligned code value whose length is above L.
    uint32_t limits[16] = {};
    // starts[L]: index in `symbols` of the first symbol of code length L.
    uint32_t starts[16] = {};
    // Symbols ordered by code length, then by value.
    uint32_t symbols[MaxAlphabet] = {};
    // The decoding of every value of the first QuickBits bits that alone decide
    // it: symbol << 4 | code length, or 0 where more bits are needed.
    static constexpr uint32_t QuickBits = 10;
    uint16_t quick[1u << QuickBits] = {};
};

// Builds `table` from the code lengths of `count` symbols (lengths taken modulo
// 16; 0 means the symbol has no code). `count` is at most MaxAlphabet.
void BuildDecodeTable(const uint8_t* lengths, DecodeTable* table, uint32_t count);

// Decodes one symbol from the next 16 bits of input (`bits`, most significant
// bit first) by a search of the limits. Stores the code length to consume in
// *codeLength and returns the symbol; an index beyond the alphabet yields the
// table's first symbol.
inline uint32_t DecodeSymbolBySearch(const DecodeTable& table, uint32_t bits, uint32_t* codeLength) {
    const uint32_t v = bits & 0xFFFE;
    const uint32_t* limits = table.limits;
    uint32_t length;
    if (v < limits[8]) {
        if (v < limits[4]) {
            if (v < limits[2]) length = v < limits[1] ? 1 : 2;
            else length = v < limits[3] ? 3 : 4;
        } else {
            if (v < limits[6]) length = v < limits[5] ? 5 : 6;
            else length = v < limits[7] ? 7 : 8;
        }
    } else {
        if (v < limits[12]) {
            if (v < limits[10]) length = v < limits[9] ? 9 : 10;
            else length = v < limits[11] ? 11 : 12;
        } else {
            if (v < limits[14]) length = v < limits[13] ? 13 : 14;
            else length = 15;
        }
    }
    *codeLength = length;
    uint32_t index = table.starts[length] + ((v - limits[length - 1]) >> (16 - length));
    if (index >= table.symbolCount) index = 0;
    return table.symbols[index];
}

// DecodeSymbolBySearch as a call, for the rare codes the quick table leaves
// open: the decoding loops stay small. Returns symbol << 4 | code length, as
// the quick table holds them, so that no length goes through memory.
uint32_t DecodeLongSymbol(const DecodeTable& table, uint32_t bits);

// The same decoding, through the quick table where the first bits decide it.
[[gnu::always_inline]] inline uint32_t DecodeSymbol(const DecodeTable& table, uint32_t bits,
                                                    uint32_t* codeLength) {
    uint32_t entry = table.quick[(bits & 0xFFFF) >> (16 - DecodeTable::QuickBits)];
    if (entry == 0) [[unlikely]]
        entry = DecodeLongSymbol(table, bits);
    *codeLength = entry & 0x0F;
    return entry >> 4;
}

}  // namespace rar

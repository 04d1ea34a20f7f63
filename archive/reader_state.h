// The working state of one extraction: what the walk over the archive, the
// decompressor and the cipher share. One record, reset or overwritten by every
// extraction; a solid archive carries the decoder part from entry to entry.
#pragma once

#include <cstdint>
#include <memory>

#include "archive/cipher.h"
#include "archive/extract.h"
#include "archive/rar_format.h"

struct MainHeader {
    uint16_t headerCrc = 0;
    uint8_t blockType = 0;
    uint16_t flags = 0;
    uint16_t headerSize = 0;
};

struct FileHeader {
    uint16_t headerCrc = 0;
    uint8_t blockType = 0;
    uint16_t flags = 0;
    uint16_t headerSize = 0;
    uint32_t packedSize = 0;
    uint32_t unpackedSize = 0;
    uint8_t hostSystem = 0;
    uint32_t fileCrc = 0;
    uint32_t fileTime = 0;
    uint8_t versionNeeded = 0;
    uint8_t method = 0;
    uint16_t nameSize = 0;
    uint32_t attributes = 0;
    char name[rar::MaxNameSize + 1] = {};
    bool nameTooLong = false;  // the stored name was longer than `name` holds
    bool headerBroken = false;  // the header CRC did not match (logged, not a failure)
};

// Predictor state of one audio channel.
struct AudioChannel {
    int32_t k[5] = {};     // weights K1..K5
    int32_t d[4] = {};     // recent deltas D1..D4
    int32_t lastDelta = 0;
    uint32_t dif[12] = {};  // error sums; the twelfth rounds them up to whole vectors and is never read
    uint32_t byteCount = 0;
    int32_t lastValue = 0;
};

// Bytes of zeros kept after the valid input so that the bit reader's
// look-ahead, and a step that runs past the end of the input, stay inside.
constexpr uint32_t InputPadding = 64;

struct DecoderState {
    std::unique_ptr<uint8_t[]> window;  // rar::WindowSize bytes, reserved once and kept
    uint32_t writePosition = 0;
    // Window bytes from position 0 written since the window was last cleared:
    // only these can be other than zero.
    uint32_t windowFill = 0;

    uint8_t input[rar::InputBufferSize + InputPadding] = {};
    uint32_t inputPosition = 0;  // byte position
    uint32_t inputBit = 0;       // 0..7
    uint32_t inputTop = 0;       // valid bytes in `input`
    bool inputExhausted = false;  // a step read beyond the packed data: the entry ends short

    uint8_t previousLengths[rar::MaxLengthCount] = {};
    uint8_t lengths[rar::MaxLengthCount] = {};  // the working array of a table set
    rar::DecodeTable lengthTable;
    rar::DecodeTable mainTable;
    rar::DecodeTable distanceTable;
    rar::DecodeTable repeatLengthTable;
    rar::DecodeTable audioTables[rar::MaxAudioChannels];

    bool audioMode = false;
    uint32_t channelCount = 1;
    uint32_t currentChannel = 0;
    int32_t channelDelta = 0;
    AudioChannel channels[rar::MaxAudioChannels];

    // The last match of the entry just decoded into its block when it ran
    // past the block's end and was not written there (length 0: none), for
    // KeepInWindow.
    uint32_t overrunLength = 0;
    uint32_t overrunDistance = 0;

    uint32_t oldDistances[4] = {};
    uint32_t oldDistanceCounter = 0;
    uint32_t lastDistance = 0;
    uint32_t lastLength = 0;
};

struct ReaderState {
    char requestedName[rar::MaxNameSize + 1] = {};
    int64_t requestedIndex = -1;  // when not -1: the entry at this place in the walk, not by name
    char password[256] = {};  // empty: none; wiped after every extraction
    MemoryArchive* archive = nullptr;

    uint8_t* output = nullptr;      // the requested entry's block
    uint32_t* outputSize = nullptr;  // the caller's size slot, also the write offset
    bool entryFound = false;         // the entry being processed is the requested one
    const char* problem = nullptr;   // the first failure logged in this extraction

    MainHeader mainHeader;
    FileHeader fileHeader;
    uint32_t headerCrc = 0;  // running CRC of the current header
    uint32_t blockStart = 0;
    uint64_t nextBlockStart = 0;

    uint32_t packedRemaining = 0;

    uint8_t cipherVersion = 0;  // 0: the entry is not deciphered
    CipherState cipher;

    DecoderState decoder;
};

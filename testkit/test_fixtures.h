// Small archives built by hand for the reader's tests: headers, stored and
// enciphered entries, and RAR 2.0 streams written symbol by symbol.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/rar_format.h"

namespace fixture {

using Bytes = std::vector<uint8_t>;

struct Entry {
    std::string name;
    Bytes data;                     // the unpacked contents (for the CRC and stored data)
    std::optional<Bytes> packed;    // packed data; the stored data when absent
    uint8_t method = rar::MethodStored;
    uint8_t version = 20;
    uint16_t flags = 0;
    std::optional<uint32_t> crc;    // the file CRC; that of `data` when absent
    std::optional<uint32_t> unpackedSize;
    Bytes extraHeader;              // header fields after the name
    std::string password;           // enciphers the packed data when not empty
};

struct Options {
    bool solid = false;
    bool pexlarMarker = false;
    uint16_t mainHeaderSize = rar::MainHeaderSize;
    Bytes tail;  // raw bytes after the last entry
};

Bytes BuildArchive(const std::vector<Entry>& entries, const Options& options = {});

// A raw block of the given type (a long block with `data` after its header).
Bytes RawBlock(uint8_t type, const Bytes& data);

// Enciphers `data` (padded with zeros to whole blocks) with the password.
Bytes Encipher(const Bytes& data, const std::string& password);

Bytes BytesOf(const std::string& text);

// The folder of the conformance archives written by real RAR versions: in the
// shared folder beside the source tree, or QUORREL_SHARED_DIR from the
// environment. Ends with a separator.
std::string ConformanceDir();

// Writes bits most significant first, as the decoder reads them.
struct BitWriter {
    Bytes bytes;
    uint32_t bitCount = 0;
    void put(uint32_t value, uint32_t count);
};

// A code-length symbol as a table set carries it: below 16 a length added to
// the previous set's, 16 to 18 a run whose size is `extra` (2, 3 or 7 bits).
struct LengthSymbol {
    uint32_t symbol;
    uint32_t extra = 0;
};

// Writes RAR 2.0 streams with fixed code lengths per alphabet.
class StreamWriter {
public:
    // A table set: LZ mode with the given lengths (374 values), or audio mode.
    void lzTables(const std::vector<uint8_t>& lengths, bool keepPrevious = false);
    // An LZ table set written as the given code-length symbols, runs included;
    // `lengths` are the 374 lengths they stand for, which code what follows.
    void lzTablesFrom(const std::vector<LengthSymbol>& symbols, const std::vector<uint8_t>& lengths,
                      bool keepPrevious = false);
    void audioTables(uint32_t channels, const std::vector<uint8_t>& lengths, bool keepPrevious = false);
    // LZ tables in which every symbol of each alphabet has a code.
    void defaultLzTables();
    void defaultAudioTables(uint32_t channels);

    void literal(uint8_t byte);
    void newMatch(uint32_t length, uint32_t distance);
    // back 1..4; `codedLength` is the length before the distance bonuses.
    void oldDistance(uint32_t back, uint32_t codedLength);
    void repeatLastMatch();
    void shortMatch(uint32_t distance);                // 1..256, length 2
    void tableSwitch();                                // followed by a table set
    void audioDelta(uint32_t channel, uint32_t delta);  // 0..256

    Bytes finish();  // pads to whole bytes plus a few zero bytes
    BitWriter bits;

private:
    void symbol(const std::vector<uint32_t>& codes, const std::vector<uint8_t>& lengths, uint32_t s);
    void writeLengths(const std::vector<uint8_t>& lengths, bool keepPrevious);
    void useLzLengths(const std::vector<uint8_t>& lengths);
    std::vector<uint8_t> previous_ = std::vector<uint8_t>(rar::MaxLengthCount, 0);
    std::vector<uint8_t> mainLengths_, distanceLengths_, repeatLengths_;
    std::vector<uint32_t> mainCodes_, distanceCodes_, repeatCodes_;
    std::vector<std::vector<uint8_t>> audioLengths_;
    std::vector<std::vector<uint32_t>> audioCodes_;
};

}  // namespace fixture

/*
 * Builds RAR test archives byte by byte, including ones whose headers disagree with their data.
 * BuildArchive lays out a marker, a main header, the file blocks and a free tail. StreamWriter
 * produces compressed data that can serve as an entry's packed bytes: a tables call sends code
 * lengths and makes their codes current, after which literals, matches or audio deltas are written
 * with them. It remembers the last lengths sent, because the next tables may be coded as
 * differences from them.
 */
#include "testkit/test_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "archive/cipher.h"
#include "archive/crc32.h"

namespace fixture {

namespace {

void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Overwrites in place, to fill in a checksum field that was first written as 0.
void set16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// Canonical codes: shorter first, by symbol value within a length.
std::vector<uint32_t> canonical(const std::vector<uint8_t>& lengths) {
    std::vector<uint32_t> codes(lengths.size(), 0);
    // Lengths {2, 1, 2} show the order: symbol 1 gets 0, then code goes from 1 to binary 10, so
    // symbol 0 gets 10 and symbol 2 gets 11. Symbols of length 0 get no code.
    uint32_t code = 0;
    for (uint32_t length = 1; length <= 15; length++) {
        for (size_t s = 0; s < lengths.size(); s++)
            if (lengths[s] == length) codes[s] = code++;
        code <<= 1;
    }
    return codes;
}

// Finds the last slot whose base is not above the value; the bases must ascend. With bases 0, 1,
// 2, 4 a value of 3 lands in slot 2, and the remainder of 1 is left for the extra bits. Values
// past the last base stay in the last slot.
uint32_t slotOf(const uint32_t* bases, size_t count, uint32_t value) {
    size_t slot = 0;
    while (slot + 1 < count && bases[slot + 1] <= value) slot++;
    return uint32_t(slot);
}

}  // namespace

std::string ConformanceDir() {
    // The environment variable wins over the path compiled in under the same name.
    const char* shared = std::getenv("QUORREL_SHARED_DIR");
    return std::string(shared ? shared : QUORREL_SHARED_DIR) + "/conformance/rar/";
}

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Encipher(const Bytes& data, const std::string& password) {
    Bytes out = data;
    // Rounds up to whole 16-byte blocks with zeros: 17 bytes become 32, 16 stay 16 and none stay
    // none.
    out.resize((out.size() + 15) & ~size_t(15), 0);
    CipherState state;
    PrepareKeys(&state, password.c_str());
    for (size_t i = 0; i < out.size(); i += 16) EncipherBlock(&state, out.data() + i);
    return out;
}

Bytes RawBlock(uint8_t type, const Bytes& data) {
    Bytes b;
    put16(b, 0);
    b.push_back(type);
    put16(b, rar::LongBlock);
    // The header is 2 + 1 + 2 + 2 + 4 = 11 bytes, and the data is not counted in it. The checksum
    // field stays 0 here, unlike in BuildArchive.
    put16(b, 11);
    put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes BuildArchive(const std::vector<Entry>& entries, const Options& options) {
    Bytes out;
    if (options.pexlarMarker) out.assign(rar::PexlarMarker.begin(), rar::PexlarMarker.end());
    else out.assign(rar::RarMarker.begin(), rar::RarMarker.end());

    Bytes main;
    put16(main, 0);
    main.push_back(rar::MainBlock);
    put16(main, options.solid ? rar::MainSolid : 0);
    put16(main, options.mainHeaderSize);
    put16(main, 0);
    put32(main, 0);
    // The fields above take 13 bytes; a larger requested size is filled up with zeros, so 20 adds
    // 7.
    main.resize(std::max<size_t>(main.size(), options.mainHeaderSize), 0);
    // Covers everything after the checksum's own two bytes, so it has to come after the last field
    // and the padding.
    set16(main, 0, ~Crc32Update(0xFFFFFFFFu, main.data() + 2, main.size() - 2) & 0xFFFF);
    out.insert(out.end(), main.begin(), main.end());

    for (const Entry& e : entries) {
        Bytes packed = e.packed ? *e.packed : e.data;
        // Must happen before the header is written, since padding changes the packed size: 5 bytes
        // become 16.
        if (!e.password.empty()) packed = Encipher(packed, e.password);
        Bytes h;
        put16(h, 0);
        h.push_back(rar::FileBlock);
        put16(h, e.flags | rar::LongBlock | (e.password.empty() ? 0 : rar::FileEncrypted));
        put16(h, uint32_t(rar::FileHeaderSize + e.name.size() + e.extraHeader.size()));
        put32(h, uint32_t(packed.size()));
        // An entry may state a size or checksum of its own, so a test can make a header that
        // contradicts the contents.
        put32(h, e.unpackedSize ? *e.unpackedSize : uint32_t(e.data.size()));
        h.push_back(rar::HostMsDos);
        // By default the checksum is that of the plain contents, not of the packed or enciphered
        // bytes.
        put32(h, e.crc ? *e.crc : Crc32(e.data.data(), e.data.size()));
        put32(h, 0);
        h.push_back(e.version);
        h.push_back(e.method);
        put16(h, uint32_t(e.name.size()));
        put32(h, 0x20);
        h.insert(h.end(), e.name.begin(), e.name.end());
        h.insert(h.end(), e.extraHeader.begin(), e.extraHeader.end());
        set16(h, 0, ~Crc32Update(0xFFFFFFFFu, h.data() + 2, h.size() - 2) & 0xFFFF);
        out.insert(out.end(), h.begin(), h.end());
        out.insert(out.end(), packed.begin(), packed.end());
    }
    out.insert(out.end(), options.tail.begin(), options.tail.end());
    return out;
}

// Writes the low count bits of value, highest first. On an empty writer, 5 in 3 bits gives 0xA0,
// and then 1 in 2 bits makes it 0xA8. A count of 0 writes nothing, so slots without extra bits
// need no special case.
void BitWriter::put(uint32_t value, uint32_t count) {
    for (uint32_t i = count; i-- > 0;) {
        if (bitCount % 8 == 0) bytes.push_back(0);
        if ((value >> i) & 1) bytes.back() |= uint8_t(0x80 >> (bitCount % 8));
        bitCount++;
    }
}

void StreamWriter::symbol(const std::vector<uint32_t>& codes, const std::vector<uint8_t>& lengths,
                          uint32_t s) {
    // A symbol of length 0 has no code, and writing zero bits for it would silently drop it from
    // the stream.
    if (s >= lengths.size() || lengths[s] == 0) throw std::logic_error("symbol without a code");
    bits.put(codes[s], lengths[s]);
}

void StreamWriter::writeLengths(const std::vector<uint8_t>& lengths, bool keepPrevious) {
    // Every code-length symbol gets a 5-bit code; each length is sent as a
    // difference to the previous set.
    const std::vector<uint8_t> codeLengths(rar::CodeLengthAlphabet, 5);
    const std::vector<uint32_t> codes = canonical(codeLengths);
    for (uint8_t l : codeLengths) bits.put(l, rar::CodeLengthBits);
    // With the old lengths cleared, the differences below are the lengths themselves.
    if (!keepPrevious) std::fill(previous_.begin(), previous_.end(), 0);
    for (size_t i = 0; i < lengths.size(); i++) {
        // Differences wrap at 16: going from 9 to 6 sends (6 - 9) & 15 = 13, and a reader gets 6
        // back from (9 + 13) & 15.
        symbol(codes, codeLengths, (lengths[i] - previous_[i]) & 0x0F);
        previous_[i] = lengths[i];
    }
}

void StreamWriter::lzTables(const std::vector<uint8_t>& lengths, bool keepPrevious) {
    if (lengths.size() != rar::LzLengthCount) throw std::logic_error("LZ tables need 374 lengths");
    // The first of the two bits is 0 for LZ tables and 1 in audioTables; the second says whether
    // the previous lengths are kept.
    bits.put(keepPrevious ? 1 : 0, 2);
    writeLengths(lengths, keepPrevious);
    useLzLengths(lengths);
}

// Sends code-length symbols chosen by the caller, so repeat and zero runs can be tested. The
// lengths must be what those symbols decode to: they are not compared, and the codes used from
// here on come from the lengths.
void StreamWriter::lzTablesFrom(const std::vector<LengthSymbol>& symbols, const std::vector<uint8_t>& lengths,
                                bool keepPrevious) {
    if (lengths.size() != rar::LzLengthCount) throw std::logic_error("LZ tables need 374 lengths");
    bits.put(keepPrevious ? 1 : 0, 2);
    const std::vector<uint8_t> codeLengths(rar::CodeLengthAlphabet, 5);
    const std::vector<uint32_t> codes = canonical(codeLengths);
    for (uint8_t l : codeLengths) bits.put(l, rar::CodeLengthBits);
    for (const LengthSymbol& s : symbols) {
        symbol(codes, codeLengths, s.symbol);
        if (s.symbol == rar::LengthRepeatPrevious) bits.put(s.extra, rar::RepeatPreviousBits);
        if (s.symbol == rar::LengthShortZeros) bits.put(s.extra, rar::ShortZerosBits);
        if (s.symbol == rar::LengthLongZeros) bits.put(s.extra, rar::LongZerosBits);
    }
    // Later tables that keep the previous lengths take their differences from these.
    std::copy(lengths.begin(), lengths.end(), previous_.begin());
    useLzLengths(lengths);
}

// The lengths lie in one row: main symbols, then distances, then the lengths of repeated
// distances.
void StreamWriter::useLzLengths(const std::vector<uint8_t>& lengths) {
    mainLengths_.assign(lengths.begin(), lengths.begin() + rar::MainAlphabet);
    distanceLengths_.assign(lengths.begin() + rar::MainAlphabet,
                            lengths.begin() + rar::MainAlphabet + rar::DistanceAlphabet);
    repeatLengths_.assign(lengths.begin() + rar::MainAlphabet + rar::DistanceAlphabet, lengths.end());
    mainCodes_ = canonical(mainLengths_);
    distanceCodes_ = canonical(distanceLengths_);
    repeatCodes_ = canonical(repeatLengths_);
}

void StreamWriter::audioTables(uint32_t channels, const std::vector<uint8_t>& lengths, bool keepPrevious) {
    if (lengths.size() != channels * rar::AudioAlphabet) throw std::logic_error("audio lengths");
    bits.put(2 | (keepPrevious ? 1 : 0), 2);
    // Two bits hold the channel count less one, so 1 to 4 channels can be sent.
    bits.put(channels - 1, 2);
    writeLengths(lengths, keepPrevious);
    // Tables are appended below, so old ones left here would keep the first channel numbers.
    audioLengths_.clear();
    audioCodes_.clear();
    for (uint32_t c = 0; c < channels; c++) {
        audioLengths_.emplace_back(lengths.begin() + c * rar::AudioAlphabet,
                                   lengths.begin() + (c + 1) * rar::AudioAlphabet);
        audioCodes_.push_back(canonical(audioLengths_.back()));
    }
}

void StreamWriter::defaultLzTables() {
    // Flat lengths of 9, 6 and 5 bits have room for 512, 64 and 32 codes, so a test can send any
    // symbol without planning a table.
    std::vector<uint8_t> lengths(rar::MainAlphabet, 9);
    lengths.insert(lengths.end(), rar::DistanceAlphabet, 6);
    lengths.insert(lengths.end(), rar::RepeatLengthAlphabet, 5);
    lzTables(lengths);
}

void StreamWriter::defaultAudioTables(uint32_t channels) {
    audioTables(channels, std::vector<uint8_t>(channels * rar::AudioAlphabet, 9));
}

void StreamWriter::literal(uint8_t byte) { symbol(mainCodes_, mainLengths_, byte); }

void StreamWriter::newMatch(uint32_t length, uint32_t distance) {
    // A reader lengthens far matches by one at each threshold, so the same is taken off here. The
    // length must cover the minimum and these deductions, or the unsigned value wraps.
    uint32_t coded = length - rar::NewMatchMinLength;
    if (distance >= rar::LongDistance1) coded--;
    if (distance >= rar::LongDistance2) coded--;
    const uint32_t lengthSlot = slotOf(rar::LengthBases.data(), rar::LengthBases.size(), coded);
    symbol(mainCodes_, mainLengths_, rar::FirstNewMatch + lengthSlot);
    bits.put(coded - rar::LengthBases[lengthSlot], rar::LengthBits[lengthSlot]);
    // Distances count from 1 but the slots from 0, hence the - 1; a distance of 0 would wrap.
    const uint32_t distanceSlot = slotOf(rar::DistanceBases.data(), rar::DistanceBases.size(), distance - 1);
    symbol(distanceCodes_, distanceLengths_, distanceSlot);
    bits.put(distance - 1 - rar::DistanceBases[distanceSlot], rar::DistanceBits[distanceSlot]);
}

void StreamWriter::oldDistance(uint32_t back, uint32_t coded) {
    // `coded` is the length before the distance bonuses.
    const uint32_t value = coded - rar::OldMatchMinLength;
    const uint32_t slot = slotOf(rar::LengthBases.data(), rar::LengthBases.size(), value);
    // A back of 0 would give the symbol of repeatLastMatch, so it counts from 1. The length then
    // uses the repeat code, not the main one.
    symbol(mainCodes_, mainLengths_, rar::RepeatLastMatch + back);
    symbol(repeatCodes_, repeatLengths_, slot);
    bits.put(value - rar::LengthBases[slot], rar::LengthBits[slot]);
}

void StreamWriter::repeatLastMatch() { symbol(mainCodes_, mainLengths_, rar::RepeatLastMatch); }

// Sends a distance and no length; the symbol range itself marks the match as short.
void StreamWriter::shortMatch(uint32_t distance) {
    const uint32_t value = distance - 1;
    const uint32_t slot = slotOf(rar::ShortDistanceBases.data(), rar::ShortDistanceBases.size(), value);
    symbol(mainCodes_, mainLengths_, rar::FirstShortMatch + slot);
    bits.put(value - rar::ShortDistanceBases[slot], rar::ShortDistanceBits[slot]);
}

void StreamWriter::tableSwitch() { symbol(mainCodes_, mainLengths_, rar::TableSwitch); }

void StreamWriter::audioDelta(uint32_t channel, uint32_t delta) {
    // at() throws when the channel has no table yet, instead of reading outside the list.
    symbol(audioCodes_.at(channel), audioLengths_.at(channel), delta);
}

Bytes StreamWriter::finish() {
    Bytes out = bits.bytes;
    // Adds zero bits for a reader that looks ahead past the last symbol. They go into a copy, so
    // the writer can carry on afterwards.
    out.insert(out.end(), 2, 0);
    return out;
}

}  // namespace fixture

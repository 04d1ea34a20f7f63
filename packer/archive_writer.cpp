#include "packer/archive_writer.h"

#include <cstring>

#include "archive/cipher.h"
#include "archive/crc32.h"

namespace {

using namespace rar;

constexpr uint8_t HostWin32 = 2;

void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// Header CRC: the low 16 bits of the CRC-32 from the block type on.
void SealHeader(uint8_t* header, size_t size) {
    Put16(header + HeaderCrcOffset, Crc32(header + HeaderCrcStart, size - HeaderCrcStart) & 0xFFFF);
}

void AppendMainHeader(std::vector<uint8_t>& out, bool solid) {
    uint8_t h[MainHeaderSize] = {};
    h[BlockTypeOffset] = MainBlock;
    Put16(h + FlagsOffset, solid ? MainSolid : 0);
    Put16(h + HeaderSizeOffset, MainHeaderSize);
    SealHeader(h, sizeof h);
    out.insert(out.end(), h, h + sizeof h);
}

void AppendFileBlock(std::vector<uint8_t>& out, const PackEntry& e, uint16_t flags, uint8_t method,
                     const std::vector<uint8_t>& packed) {
    const size_t nameSize = e.name.size();
    std::vector<uint8_t> h(FileHeaderSize + nameSize, 0);
    h[BlockTypeOffset] = FileBlock;
    Put16(&h[FlagsOffset], flags | LongBlock);
    Put16(&h[HeaderSizeOffset], static_cast<uint32_t>(h.size()));
    Put32(&h[FilePackedSizeOffset], static_cast<uint32_t>(packed.size()));
    Put32(&h[FileUnpackedSizeOffset], static_cast<uint32_t>(e.data.size()));
    h[FileHostOffset] = HostWin32;
    Put32(&h[FileCrcOffset], Crc32(e.data.data(), e.data.size()));
    Put32(&h[FileTimeOffset], e.dosTime);
    h[FileVersionOffset] = CipherVersion;
    h[FileMethodOffset] = method;
    Put16(&h[FileNameSizeOffset], static_cast<uint32_t>(nameSize));
    Put32(&h[FileAttributesOffset], e.attributes);
    std::memcpy(&h[FileNameOffset], e.name.data(), nameSize);
    SealHeader(h.data(), h.size());
    out.insert(out.end(), h.begin(), h.end());
    out.insert(out.end(), packed.begin(), packed.end());
}

// Enciphers whole 16-byte blocks in place; the keys restart from the password
// for every entry.
void Encipher(std::vector<uint8_t>& data, const std::string& password) {
    CipherState cipher;
    PrepareKeys(&cipher, password.c_str());
    for (size_t i = 0; i + 16 <= data.size(); i += 16) EncipherBlock(&cipher, &data[i]);
    cipher = CipherState{};
}

}  // namespace

std::vector<uint8_t> WriteArchive(const std::vector<PackEntry>& entries, const PackOptions& options) {
    std::vector<uint8_t> out(RarMarker.begin(), RarMarker.end());
    AppendMainHeader(out, options.solid);
    const bool enciphered = !options.password.empty();
    const bool stored = options.method == MethodStored;

    // A solid archive is one compressed stream through all entries.
    std::vector<uint8_t> stream;
    Compressor compressor;
    uint64_t streamStart = 0;  // the place of the compressor's stream in the entries' data
    if (options.progress) compressor.blockDone = [&](size_t position) { options.progress(streamStart + position); };
    const CompressorOptions compressorOptions = OptionsForMethod(options.method, options.audio);
    if (!stored && options.solid) {
        for (const PackEntry& e : entries) stream.insert(stream.end(), e.data.begin(), e.data.end());
        StartCompressor(compressor, stream.data(), stream.size(), compressorOptions);
    }

    size_t offset = 0;  // of the entry in the solid stream
    for (size_t i = 0; i < entries.size(); i++) {
        const PackEntry& e = entries[i];
        uint16_t flags = FileDictionary1M;
        // After an empty entry the stream starts afresh: unar does not carry
        // a solid stream across an entry of length 0.
        const bool restart = options.solid && i > 0 && entries[i - 1].data.empty() && !e.data.empty();
        if (options.solid && i > 0 && !restart) flags |= FileSolid;
        if (restart && !stored) {
            StartCompressor(compressor, stream.data() + offset, stream.size() - offset, compressorOptions);
            streamStart = offset;
        }
        const size_t entryStart = offset;
        offset += e.data.size();
        if (enciphered) flags |= FileEncrypted;
        // An empty entry that continues a solid stream has nothing to code;
        // it is stored, which leaves the decoder's state as it was.
        const bool storeEntry = stored || (e.data.empty() && options.solid && i > 0);
        uint8_t method = storeEntry ? MethodStored : options.method;
        // Enciphered stored data is padded to whole cipher blocks.
        const size_t storedSize = enciphered ? (e.data.size() + 15) / 16 * 16 : e.data.size();
        std::vector<uint8_t> packed;
        if (!storeEntry) {
            if (!options.solid) {
                StartCompressor(compressor, e.data.data(), e.data.size(), compressorOptions);
                streamStart = entryStart;
            }
            packed = CompressEntry(compressor, e.data.size(), enciphered);
            // Data that does not shrink (a PNG, say) is kept stored instead;
            // outside a solid stream no later entry depends on its coding.
            if (!options.solid && packed.size() >= storedSize) method = MethodStored;
        }
        if (method == MethodStored) {
            packed = e.data;
            packed.resize(storedSize, 0);
        }
        if (enciphered) Encipher(packed, options.password);
        AppendFileBlock(out, e, flags, method, packed);
        if (options.progress) options.progress(offset);
    }
    return out;
}

uint32_t DosTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1980) return (1u << 21) | (1u << 16);
    if (year > 2107) return DosTime(2107, 12, 31, 23, 59, 59);
    return (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(month) << 21) |
           (static_cast<uint32_t>(day) << 16) | (static_cast<uint32_t>(hour) << 11) |
           (static_cast<uint32_t>(minute) << 5) | static_cast<uint32_t>(second / 2);
}

std::string StoredName(const std::string& name) {
    std::string s = name;
    for (char& ch : s)
        if (ch == '/') ch = '\\';
    return s;
}

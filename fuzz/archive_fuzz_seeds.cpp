// Writes small archives made by our writer into the directory given, as seeds
// for archive_fuzz: every method, solid and plain, enciphered, audio mode, an
// entry whose packed data outgrows the reader's input buffer, and a few
// written and then damaged in ways random changes seldom find. Each file
// starts with the request byte that archive_fuzz reads first.
#include <cstdio>
#include <string>
#include <vector>

#include "packer/archive_writer.h"
#include "archive/rar_format.h"
#include "testkit/sample_data.h"

namespace {

bool writeFile(const std::string& path, uint8_t request, const std::vector<uint8_t>& archive) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fputc(request, file) != EOF;
    ok = ok && std::fwrite(archive.data(), 1, archive.size(), file) == archive.size();
    return std::fclose(file) == 0 && ok;
}

// Where the first file header starts: after the marker and the main header.
size_t firstFileHeader(const std::vector<uint8_t>& archive) {
    return rar::MarkerSize + (archive[rar::MarkerSize + rar::HeaderSizeOffset] |
                              archive[rar::MarkerSize + rar::HeaderSizeOffset + 1] << 8);
}

std::vector<uint8_t> archiveOf(const std::vector<uint8_t>& data, uint8_t method, const char* password) {
    PackOptions options;
    options.method = method;
    if (password) options.password = password;
    std::vector<PackEntry> entries(1);
    entries[0].name = "a";
    entries[0].data = data;
    return WriteArchive(entries, options);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: archive_fuzz_seeds DIRECTORY\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    // archive_fuzz asks for names[pick % 6] with passwords[(pick / 6) % 4]:
    // pick 0 is "a" without a password, 5 is "b", 18 is "a" with "Tr4ck3r#Nite";
    // from 240 on it asks for entry pick & 3 with passwords[(pick >> 2) & 3].
    struct Seed {
        const char* name;
        uint8_t method;
        bool solid;
        AudioChoice audio;
        bool enciphered;
        SampleKind kind;
    } seeds[] = {
        {"stored", 0x30, false, AudioChoice::Off, false, SampleKind::Text},
        {"fast-text", 0x31, false, AudioChoice::Off, false, SampleKind::Text},
        {"normal-module", 0x33, false, AudioChoice::Off, false, SampleKind::Module},
        {"best-repetitive", 0x35, false, AudioChoice::Off, false, SampleKind::Repetitive},
        {"audio", 0x33, false, AudioChoice::On, false, SampleKind::Audio16},
        {"solid", 0x33, true, AudioChoice::Auto, false, SampleKind::Module},
        {"enciphered", 0x33, false, AudioChoice::Off, true, SampleKind::Text},
        {"enciphered-stored", 0x30, false, AudioChoice::Off, true, SampleKind::Random},
    };
    int failures = 0;
    for (const Seed& s : seeds) {
        PackOptions options;
        options.method = s.method;
        options.solid = s.solid;
        options.audio = s.audio;
        if (s.enciphered) options.password = "Tr4ck3r#Nite";
        std::vector<PackEntry> entries(2);
        entries[0].name = "a";
        entries[0].data = SampleData(s.kind, 1500, 1);
        entries[1].name = "b";
        entries[1].data = SampleData(s.kind, 700, 2);
        const std::vector<uint8_t> archive = WriteArchive(entries, options);
        const uint8_t request = s.enciphered ? 18 : 0;
        // The second entry too: in a solid archive it is decoded after the first.
        // Request 240 + 4 * password + place: the second entry by its place.
        const uint8_t byPlace = uint8_t(240 + (s.enciphered ? 12 : 0) + 1);
        if (!writeFile(dir + "seed-" + s.name + "-a", request, archive) ||
            !writeFile(dir + "seed-" + s.name + "-b", uint8_t(request + 5), archive) ||
            !writeFile(dir + "seed-" + s.name + "-at-1", byPlace, archive))
            failures++;
    }

    // Packed data larger than the reader's input buffer, which is refilled.
    if (!writeFile(dir + "seed-refilled-input", 0,
                   archiveOf(SampleData(SampleKind::Text, 6 * rar::InputBufferSize, 3), 0x33, nullptr)))
        failures++;

    const char* password = "Tr4ck3r#Nite";
    const std::vector<uint8_t> text = SampleData(SampleKind::Text, 1500, 1);
    // An enciphered entry whose version needed predates the cipher the
    // reader knows (the header CRC no longer matches, which is only logged).
    std::vector<uint8_t> oldCipher = archiveOf(text, 0x33, password);
    oldCipher[firstFileHeader(oldCipher) + rar::FileVersionOffset] = 15;
    // An enciphered entry whose packed data ends inside a cipher block.
    std::vector<uint8_t> cutCipher = archiveOf(text, 0x33, password);
    cutCipher[firstFileHeader(cutCipher) + rar::FilePackedSizeOffset] -= 3;
    // After the main header only a comment block of 7 bytes: too short for a
    // file header, yet whole, so the archive ends cleanly without entries.
    std::vector<uint8_t> shortBlock = archiveOf(text, 0x30, nullptr);
    shortBlock.resize(firstFileHeader(shortBlock));
    const uint8_t comment[rar::BlockHeadSize] = {0, 0, rar::CommentBlock, 0, 0, rar::BlockHeadSize, 0};
    shortBlock.insert(shortBlock.end(), comment, comment + sizeof comment);
    // An enciphered stored entry of 1500 bytes (packed in 1504) in an archive
    // that ends 1500 bytes into its data: enough for the size it declares,
    // not for its last cipher block.
    std::vector<uint8_t> cutStored = archiveOf(SampleData(SampleKind::Random, 1500, 4), 0x30, password);
    const size_t dataStart = firstFileHeader(cutStored) + rar::FileNameOffset + 1;
    cutStored.resize(dataStart + 1500);
    if (!writeFile(dir + "seed-old-cipher", 18, oldCipher) || !writeFile(dir + "seed-cut-cipher", 18, cutCipher) ||
        !writeFile(dir + "seed-short-last-block", 0, shortBlock) || !writeFile(dir + "seed-cut-stored-cipher", 18, cutStored))
        failures++;
    return failures == 0 ? 0 : 1;
}

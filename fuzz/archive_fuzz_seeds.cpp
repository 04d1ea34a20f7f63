// Writes small archives made by our writer into the directory given, as seeds
// for archive_fuzz: every method, solid and plain, enciphered, audio mode. Each
// file starts with the request byte that archive_fuzz reads first.
#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/sample_data.h"

namespace {

bool writeFile(const std::string& path, uint8_t request, const std::vector<uint8_t>& archive) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fputc(request, file) != EOF;
    ok = ok && std::fwrite(archive.data(), 1, archive.size(), file) == archive.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: archive_fuzz_seeds DIRECTORY\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    // archive_fuzz asks for names[pick % 6] with passwords[(pick / 6) % 4]:
    // pick 0 is "a" without a password, 5 is "b", 18 is "a" with "Tr4ck3r#Nite".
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
        if (!writeFile(dir + "seed-" + s.name + "-a", request, archive) ||
            !writeFile(dir + "seed-" + s.name + "-b", uint8_t(request + 5), archive))
            failures++;
    }
    return failures == 0 ? 0 : 1;
}

// Our archives must extract byte for byte with another RAR reader too: unar,
// run as a separate program on archives the writer made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "packer/archive_writer.h"
#include "testkit/sample_data.h"
#include "testkit/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// The shell's exit status decides: zero means unar started and printed its version. A missing
// command makes the shell return non-zero, and the test is then skipped.
bool HaveUnar() { return std::system("unar -v >/dev/null 2>&1") == 0; }

// A file that cannot be opened also gives an empty vector, so the caller checks that it exists
// first; otherwise a missing empty.bin would pass as equal.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Entry names use backslashes; unar turns them into folders.
fs::path PathOf(const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (c == '\\') c = '/';
    return fs::path(s);
}

}  // namespace

TEST(UnarCheck, OurArchivesExtractWithUnar) {
    if (!HaveUnar()) GTEST_SKIP() << "unar is not installed";
    // The archives and what unar made of them stay for a look when the test fails.
    ScratchFolder scratch("quorrel-unar-check");
    // Set before any work, because a failed ASSERT leaves the test at once and never reaches the
    // last line, where the flag is set from the result.
    scratch.keep = true;
    const fs::path dir = scratch.path;

    std::vector<PackEntry> entries;
    auto add = [&](const std::string& name, std::vector<uint8_t> data) {
        PackEntry e;
        e.name = name;
        e.data = std::move(data);
        e.dosTime = DosTime(2024, 5, 6, 7, 8, 10);
        entries.push_back(std::move(e));
    };
    add("empty.bin", {});
    add("one.bin", {0x42});
    uint32_t seed = 40;
    for (SampleKind kind : AllSampleKinds) add(std::string("data\\") + SampleName(kind), SampleData(kind, 30000, seed++));
    // Sizes run from 0 to 550 bytes in steps of 50, so small0 is a second empty entry, this one
    // inside a folder.
    for (int i = 0; i < 12; i++) add("many\\small" + std::to_string(i), SampleData(SampleKind::Text, 50 * i, 60 + i));

    struct Case {
        const char* label;
        uint8_t method;
        bool solid;
        const char* password;
        AudioChoice audio;
        bool big;  // with an entry larger than the window
    };
    const Case cases[] = {
        {"stored", 0x30, false, "", AudioChoice::Off, false},
        {"stored-enciphered", 0x30, false, "Tr4ck3r#Nite", AudioChoice::Off, false},
        {"fast", 0x31, false, "", AudioChoice::Off, true},
        {"normal-audio", 0x33, false, "", AudioChoice::Auto, false},
        {"best-solid", 0x35, true, "", AudioChoice::Auto, false},
        {"normal-solid-enciphered", 0x33, true, "Tr4ck3r#Nite", AudioChoice::Auto, true},
        {"fast-enciphered-audio-on", 0x31, false, "pw", AudioChoice::On, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh copy for each case keeps the big entry from carrying over into the next one.
        std::vector<PackEntry> packed = entries;
        if (c.big) {
            // Copying the last entry takes over its time stamp; only name and data are replaced.
            packed.push_back(packed.back());
            packed.back().name = "data\\big.txt";
            packed.back().data = SampleData(SampleKind::Text, 1200000, 3);
        }
        PackOptions o;
        o.method = c.method;
        o.solid = c.solid;
        o.password = c.password;
        o.audio = c.audio;
        const std::vector<uint8_t> archive = WriteArchive(packed, o);
        const fs::path file = dir / (std::string(c.label) + ".rar");
        // The temporary stream is closed at the end of this statement, so the archive is complete
        // on disk before unar opens it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
        const fs::path out = dir / c.label;
        // Single quotes keep the shell from interpreting paths and passwords, so none of them may
        // contain one. With -D unar adds no enclosing folder, and the entries lie directly under
        // the output path.
        const std::string command = std::string("unar -q -D -o '") + out.string() + "'" +
                                    (*c.password ? std::string(" -p '") + c.password + "'" : "") + " '" +
                                    file.string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        for (const PackEntry& e : packed) {
            const fs::path extracted = out / PathOf(e.name);
            // A missing file ends the whole test, later cases included, while differing contents
            // are noted and the loop goes on.
            ASSERT_TRUE(fs::exists(extracted)) << e.name;
            EXPECT_TRUE(ReadFile(extracted) == e.data) << e.name << " differs";
        }
    }
    scratch.keep = HasFailure();
}

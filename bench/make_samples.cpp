// Writes generated sample files (text, module, audio, repetitive and a little
// random data) into a folder, for the comparison of extraction speeds.
// usage: quorrel-samples FOLDER MEGABYTES
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "archive/sample_data.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorrel-samples FOLDER MEGABYTES\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const size_t total = static_cast<size_t>(std::atof(argv[2]) * 1048576);
    size_t written = 0;
    for (uint32_t i = 0; written < total; i++) {
        const SampleKind kind = AllSampleKinds[i % 5];
        // Files from 40 KB to a few MB; random data kept small.
        size_t size = kind == SampleKind::Random ? 300000 : 40000 + (i * 7919u % 40) * 100000;
        if (size > total - written) size = total - written;
        const std::vector<uint8_t> data = SampleData(kind, size, i);
        const std::string name = std::string(SampleName(kind)) + "-" + std::to_string(i) + ".bin";
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        written += size;
    }
    return 0;
}

// Test helper: a 32-bit picture over a vector, for building small fixtures
// and reading pixels back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/image.h"

struct TestPicture {
    std::vector<uint32_t> data;
    Image image;

    TestPicture(int32_t w, int32_t h, uint32_t fill) : data(size_t(w) * size_t(h), fill) {
        image.width = w;
        image.height = h;
        image.bitsPerPixel = 32;
        image.pixels = data.data();
        image.bytes = reinterpret_cast<uint8_t*>(data.data());
    }
    TestPicture(const TestPicture&) = delete;
    TestPicture& operator=(const TestPicture&) = delete;

    uint32_t at(int x, int y) const { return data[size_t(y) * size_t(image.width) + size_t(x)]; }

    // The picture as text, one line per row, one character per pixel chosen
    // by `legend` (pixel value -> character); '?' for any other value.
    template <typename Legend>
    std::string rows(Legend legend) const {
        std::string out;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) out += legend(at(x, y));
            out += '\n';
        }
        return out;
    }
};

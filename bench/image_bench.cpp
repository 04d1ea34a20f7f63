// Benchmarks of the per-frame text blit and of decoding skin-sized pictures.
#include <benchmark/benchmark.h>

#include <vector>

#include "image/decode_image.h"
#include "testkit/test_pictures.h"
#include "image/text_strip.h"
#include "image/png_encoder.h"

namespace {

// The banner's every-frame work: a long title wrapped through its area.
void BM_BlitTextMaskedWrapped(benchmark::State& state) {
    std::vector<uint8_t> glyphs = noiseBytes(2048, 3);
    BitmapFont font;
    font.loadBytes(glyphs.data(), glyphs.size());
    // The strip is drawn once, outside the loop, so only the blit is timed.
    Image* strip = makeTextStrip(&font, "A title long enough to scroll through the banner", 0xFFFFFFFF);
    Image* frame = createImage(250, 120, 32);
    int32_t scroll = 0;
    for (auto _ : state) {
        blitTextMasked(strip, frame, 30, 54, 191, 8, scroll, true, 0xFF000000, 200);
        // Moves on one pixel per iteration and returns to 0 at the strip's width, so over enough
        // iterations the time averages all scroll positions, including those where the title's end
        // and start are both in view.
        scroll = (scroll + 1) % strip->width;
        benchmark::DoNotOptimize(frame->pixels);
    }
    freeImage(frame);
    freeImage(strip);
}
BENCHMARK(BM_BlitTextMaskedWrapped);

// Decodes `file`, a skin-sized picture of `width` x `height`, once per iteration.
void decodeEachIteration(benchmark::State& state, const std::vector<uint8_t>& file, int32_t width, int32_t height) {
    for (auto _ : state) {
        Image* image = decodeImageData(file.data(), uint32_t(file.size()));
        benchmark::DoNotOptimize(image);
        // Freed within the loop, so the time covers the picture's release as well as its decoding.
        freeImage(image);
    }
    // Counts decoded pixels at 4 bytes each, 250 * 120 * 4 = 120000 per iteration, whatever the
    // file's size or channels, so the PNG and JPEG speeds can be compared.
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}

void BM_DecodePngSkin(benchmark::State& state) {
    const int32_t width = 250, height = 120;
    const std::vector<uint8_t> pixels = noiseBytes(size_t(width) * height * 4, 9);
    // The encoded file is a temporary that lives until this call returns, so the reference stays
    // valid throughout the loop. Encoding ends before the loop starts and is not timed.
    decodeEachIteration(state, encodePng(width, height, pixels.data(), PngLayout{}), width, height);
}
BENCHMARK(BM_DecodePngSkin);

void BM_DecodeJpegSkin(benchmark::State& state) {
    const int32_t width = 250, height = 120;
    // The JPEG is made from 3 bytes per pixel, though the speed is still counted at 4.
    decodeEachIteration(state, encodeJpeg(width, height, 3, noiseBytes(size_t(width) * height * 3, 4)), width, height);
}
BENCHMARK(BM_DecodeJpegSkin);

}  // namespace

BENCHMARK_MAIN();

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
    Image* strip = makeTextStrip(&font, "A title long enough to scroll through the banner", 0xFFFFFFFF);
    Image* frame = createImage(250, 120, 32);
    int32_t scroll = 0;
    for (auto _ : state) {
        blitTextMasked(strip, frame, 30, 54, 191, 8, scroll, true, 0xFF000000, 200);
        scroll = (scroll + 1) % strip->width;
        benchmark::DoNotOptimize(frame->pixels);
    }
    freeImage(frame);
    freeImage(strip);
}
BENCHMARK(BM_BlitTextMaskedWrapped);

void BM_DecodePngSkin(benchmark::State& state) {
    const int32_t width = 250, height = 120;
    const std::vector<uint8_t> pixels = noiseBytes(size_t(width) * height * 4, 9);
    const std::vector<uint8_t> png = encodePng(width, height, pixels.data(), PngLayout{});
    for (auto _ : state) {
        Image* image = decodeImageData(png.data(), uint32_t(png.size()));
        benchmark::DoNotOptimize(image);
        freeImage(image);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}
BENCHMARK(BM_DecodePngSkin);

void BM_DecodeJpegSkin(benchmark::State& state) {
    const int32_t width = 250, height = 120;
    const std::vector<uint8_t> jpeg = encodeJpeg(width, height, 3, noiseBytes(size_t(width) * height * 3, 4));
    for (auto _ : state) {
        Image* image = decodeImageData(jpeg.data(), uint32_t(jpeg.size()));
        benchmark::DoNotOptimize(image);
        freeImage(image);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}
BENCHMARK(BM_DecodeJpegSkin);

}  // namespace

BENCHMARK_MAIN();

/*
 * Round-trips a synthetic wave through the encoder and the decoder's predictor on one to four
 * interleaved channels, each side keeping its own state, so a match shows that both adapt alike.
 */
#include "packer/audio_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "archive/audio_predictor.h"

// Decoding the symbols with the decoder's predictor gives back the bytes, and
// a smooth signal turns into small deltas once the weights have adapted.
TEST(AudioEncoder, DecoderPredictorRestoresBytes) {
    std::vector<uint8_t> bytes(4000);
    // The values stay between 28 and 231, so the cast to a byte never wraps.
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = static_cast<uint8_t>(128 + 100 * std::sin(i * 0.07) + (i % 7 == 0 ? 3 : 0));
    for (uint32_t channels = 1; channels <= 4; channels++) {
        AudioState encoder, decoder;
        std::vector<uint32_t> symbols;
        for (size_t i = 0; i < bytes.size(); i++) {
            const uint32_t ch = i % channels;
            symbols.push_back(EncodeAudioByte(encoder.channels[ch], encoder.channelDelta, bytes[i]));
        }
        size_t small = 0;
        for (size_t i = 0; i < bytes.size(); i++) {
            const uint32_t ch = i % channels;
            ASSERT_LT(symbols[i], 256u);
            ASSERT_EQ(PredictAudioByte(decoder.channels[ch], decoder.channelDelta, symbols[i]), bytes[i])
                << "byte " << i << " of " << channels << " channels";
            // Symbols are differences modulo 256, so 248 to 255 stand for -8 to -1; the first 2000
            // bytes are left out while the weights adapt.
            if (i >= 2000) small += symbols[i] <= 8 || symbols[i] >= 248;
        }
        if (channels == 1) {
            EXPECT_GT(small, 1500u);
        }
    }
}

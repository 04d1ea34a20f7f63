#include "archive/audio_encoder.h"

#include "archive/audio_predictor.h"

uint32_t EncodeAudioByte(AudioChannel& channel, int32_t& channelDelta, uint8_t byte) {
    // The decoder outputs prediction - delta; the prediction is what a delta
    // of 0 would give, worked out on a copy of the state.
    AudioChannel probe = channel;
    int32_t probeDelta = channelDelta;
    const uint8_t predicted = PredictAudioByte(probe, probeDelta, 0);
    const uint32_t delta = static_cast<uint32_t>(predicted - byte) & 0xFF;
    PredictAudioByte(channel, channelDelta, delta);
    return delta;
}

/*
 * Codes a byte as its wrapped distance below the channel's prediction, which is read before the
 * predictor advances.
 */
#include "packer/audio_encoder.h"

#include "archive/audio_predictor.h"

uint32_t EncodeAudioByte(AudioChannel& channel, int32_t& channelDelta, uint8_t byte) {
    // The decoder outputs prediction - delta.
    const uint32_t delta = static_cast<uint32_t>(AudioPrediction(channel, channelDelta) - byte) & 0xFF;
    PredictAudioByte(channel, channelDelta, delta);
    return delta;
}

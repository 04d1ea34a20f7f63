// The adaptive linear predictor of the audio (multimedia) compression mode.
#pragma once

#include <cstdint>

#include "archive/reader_state.h"

// Turns a coded delta (0..255) into the next output byte of `channel`, and
// adapts the channel's weights every 32 bytes. `channelDelta` is the last delta
// of any channel; it is read and then replaced.
uint8_t PredictAudioByte(AudioChannel& channel, int32_t& channelDelta, uint32_t delta);

// The encoder side of audio (multimedia) mode: each byte is predicted from
// earlier bytes of its channel by the same adaptive linear predictor the
// decompressor runs, and only the difference is coded.
#pragma once

#include <cstdint>

#include "archive/reader_state.h"

// The audio part of the decoder's state, as the compressor tracks it.
struct AudioState {
    AudioChannel channels[rar::MaxAudioChannels];
    int32_t channelDelta = 0;     // the last delta computed on any channel
    uint32_t currentChannel = 0;  // channel of the next byte
};

// Codes `byte` on `channel` (the channel of the next byte): returns the
// symbol (0 to 255) the decompressor turns back into `byte`, and advances the
// channel's predictor and the shared channel delta exactly as decoding does.
uint32_t EncodeAudioByte(AudioChannel& channel, int32_t& channelDelta, uint8_t byte);

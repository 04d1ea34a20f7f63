// A cheap guess at how well audio mode codes a block, to decide whether the
// compressor runs the audio predictor over it and with how many channels.
#pragma once

#include <cstddef>
#include <cstdint>

// Bits of an order-0 code of the block's differences on `channels`
// interleaved channels: each byte less the one `channels` before it, or less
// the line through the two before it on its channel, whichever codes
// smaller over the block. Counted over every fourth stretch of 1 KB and
// scaled to the whole block. The predictor usually codes smaller, so this is
// for comparing channel counts and for ruling out blocks that other modes
// code in far fewer bits.
uint64_t EstimateAudioBits(const uint8_t* data, size_t size, uint32_t channels);

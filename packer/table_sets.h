// The table sets of the compressor's blocks: built from a block's symbol
// counts, planned against the lengths the decoder holds, written as it reads
// them, and the codes in force for a table switch and for the bits after an
// entry's last symbol.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "archive/rar_format.h"
#include "packer/bit_writer.h"
#include "packer/compressor.h"

// Positions of the three LZ tables inside a table set's lengths.
constexpr uint32_t DistanceTableStart = rar::MainAlphabet;
constexpr uint32_t RepeatTableStart = rar::MainAlphabet + rar::DistanceAlphabet;

// Symbol frequencies of one block, laid out like a table set's lengths.
struct Frequencies {
    std::array<uint32_t, rar::MaxLengthCount> counts{};
    uint64_t extraBits = 0;
};

// The code-length symbols of a table set against a base of previous lengths.
struct LengthCode {
    uint8_t symbol;
    uint8_t extra;
};

// A table set ready to write: header and the coded lengths.
struct TablePlan {
    bool keepPrevious = false;
    std::vector<LengthCode> codes;
    uint8_t codeLengths[rar::CodeLengthAlphabet] = {};
    uint64_t bits = 0;
};

// The table set for a block with these counts: in LZ mode, or in audio mode
// with `channels` channels; every set can code its table switch.
void BuildTableSet(const Frequencies& frequencies, bool audio, uint32_t channels, TableSet& tables);

// The cheaper way to write `tables`: against the lengths the decoder holds or
// against zeros.
TablePlan PlanTables(const EncoderState& state, const TableSet& tables);

// Writes the table set as planned; the decoder, and `state`, then hold it.
void WriteTables(BitWriter& writer, EncoderState& state, const TableSet& tables, const TablePlan& plan);

// Bits of the block's symbols under a table set; UINT64_MAX when a symbol has no code.
uint64_t BlockBits(const Frequencies& frequencies, const TableSet& tables);

// The switch symbol in the mode of the tables in force, and its bits.
void WriteSwitch(BitWriter& writer, const EncoderState& state, CompressorStats& stats);
uint32_t SwitchBits(const EncoderState& state);

// A symbol other than the table switch that the tables in force can code,
// for the bits after the entry's last symbol.
void WriteFiller(BitWriter& writer, const EncoderState& state);

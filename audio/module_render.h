// A tracker module played through libopenmpt, rendered ahead of the output.
//
// libopenmpt renders RenderAheadFrames in one call, and the output's blocks
// are copied from there: a call per output block costs libopenmpt more than
// rendering back to back, since each call finds caches and predictors gone
// cold since the last one (bench/player-vs-openmpt123 measures both).
//
// The module keeps a copy of its file, so that a rewind to the start opens it
// afresh: libopenmpt's own seek lets the notes sounding at the seek fade out
// over the first milliseconds after it (the tails of an IT module's
// background notes), and a restart would not sound as the first start did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct openmpt_module;

// Destroys a module libopenmpt made.
struct ModuleDestroyer {
    void operator()(openmpt_module* module) const;
};
using OpenModule = std::unique_ptr<openmpt_module, ModuleDestroyer>;

constexpr size_t RenderAheadFrames = 32768;

struct ModuleRender {
    std::vector<uint8_t> file;          // the module file as loaded
    OpenModule module;
    std::vector<float> ahead;           // rendered, interleaved stereo
    size_t aheadFrom = 0, aheadTo = 0;  // frames of `ahead` not yet played
    bool lastRendered = false;          // the module's last frame is in `ahead`
};

// Opens the module in `size` bytes at `block` (copied), set to play once and
// stop at its end, in place of any module `m` held. False, with `m` left
// empty, when libopenmpt cannot read it.
bool openModuleRender(ModuleRender& m, const uint8_t* block, size_t size);

// Copies the next `frames` stereo frames at `rate` Hz into `out`, rendering
// the next stretch when what was rendered ahead is used up. Returns the frames
// copied: fewer when the module ended.
size_t readModuleRender(ModuleRender& m, uint32_t rate, float* out, size_t frames);

// Moves to an order and row, dropping what was rendered ahead. Order 0, row 0
// starts the module afresh from its file (libopenmpt's seek where it cannot).
void seekModuleRender(ModuleRender& m, int32_t order, int32_t row);

// Moves to `seconds` from the start, dropping what was rendered ahead; a time
// at or before the start starts the module afresh, as the rewind above does.
void seekModuleRenderSeconds(ModuleRender& m, double seconds);

// Where the next frame read comes from, in seconds from the start, at `rate`
// Hz (what was rendered ahead and not yet read not counted).
double moduleRenderPositionSeconds(const ModuleRender& m, uint32_t rate);

// The module's playing time from start to end in seconds.
double moduleRenderSeconds(const ModuleRender& m);

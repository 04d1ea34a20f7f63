/*
 * Serves reads of any size from a buffer that libopenmpt refills in long stretches. libopenmpt's
 * own position therefore runs ahead of the reader's: seeks must empty the buffer, and the reported
 * position subtracts what is still unread in it. Without a module, reads and times give zero and
 * seeks do nothing.
 */
#include "audio/module_render.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>

namespace {

OpenModule openModule(const std::vector<uint8_t>& file) {
    OpenModule module(openmpt_module_create_from_memory2(file.data(), file.size(), openmpt_log_func_silent, nullptr,
                                                         openmpt_error_func_ignore, nullptr, nullptr, nullptr,
                                                         nullptr));
    if (!module) return nullptr;
    openmpt_module_set_repeat_count(module.get(), 0);
    // End exactly where the song ends, without a fade.
    openmpt_module_ctl_set_text(module.get(), "play.at_end", "stop");
    return module;
}

void dropRenderedAhead(ModuleRender& m) {
    // Equal indices mean an empty buffer, so the next read renders; clearing lastRendered lets a
    // module that had ended play again.
    m.aheadFrom = m.aheadTo = 0;
    m.lastRendered = false;
}

}  // namespace

void ModuleDestroyer::operator()(openmpt_module* module) const { openmpt_module_destroy(module); }

bool openModuleRender(ModuleRender& m, const uint8_t* block, size_t size) {
    m.module.reset();
    dropRenderedAhead(m);
    m.file.assign(block, block + size);
    m.module = openModule(m.file);
    if (!m.module) {
        m.file = {};
        return false;
    }
    m.ahead.resize(2 * RenderAheadFrames);
    return true;
}

size_t readModuleRender(ModuleRender& m, uint32_t rate, float* out, size_t frames) {
    size_t got = 0;
    while (got < frames && m.module) {
        if (m.aheadFrom == m.aheadTo) {
            if (m.lastRendered) break;
            const size_t rendered = openmpt_module_read_interleaved_float_stereo(
                m.module.get(), static_cast<int32_t>(rate), RenderAheadFrames, m.ahead.data());
            m.aheadFrom = 0;
            m.aheadTo = rendered;
            // A short stretch marks the end, but its frames are still handed out before reads
            // stop.
            m.lastRendered = rendered < RenderAheadFrames;
            if (rendered == 0) break;
        }
        const size_t n = std::min(frames - got, m.aheadTo - m.aheadFrom);
        // Indices count frames, and each frame is two floats, hence the doubling.
        std::copy_n(m.ahead.data() + 2 * m.aheadFrom, 2 * n, out + 2 * got);
        m.aheadFrom += n;
        got += n;
    }
    return got;
}

void seekModuleRender(ModuleRender& m, int32_t order, int32_t row) {
    if (!m.module) return;
    dropRenderedAhead(m);
    if (order == 0 && row == 0) {
        // The old module is replaced only once the new one has opened; on failure it stays and is
        // sought below.
        if (OpenModule fresh = openModule(m.file)) {
            m.module = std::move(fresh);
            return;
        }
    }
    openmpt_module_set_position_order_row(m.module.get(), order, row);
}

void seekModuleRenderSeconds(ModuleRender& m, double seconds) {
    // Written as a negation so that NaN also goes to the start.
    if (!(seconds > 0)) {
        seekModuleRender(m, 0, 0);
        return;
    }
    if (!m.module) return;
    dropRenderedAhead(m);
    openmpt_module_set_position_seconds(m.module.get(), seconds);
}

double moduleRenderPositionSeconds(const ModuleRender& m, uint32_t rate) {
    if (!m.module || rate == 0) return 0;
    // With 32768 frames rendered at 44100 Hz and 2048 read, 30720 remain, so about 0.70 s is taken
    // off. The rate must be the one those frames were rendered at.
    const double ahead = static_cast<double>(m.aheadTo - m.aheadFrom) / rate;
    return std::max(0.0, openmpt_module_get_position_seconds(m.module.get()) - ahead);
}

double moduleRenderSeconds(const ModuleRender& m) {
    return m.module ? openmpt_module_get_duration_seconds(m.module.get()) : 0;
}

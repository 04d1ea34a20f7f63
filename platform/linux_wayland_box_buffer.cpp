// The message box's pixels: a buffer in a shared memory file, made again when
// the scale changes, drawn only while the compositor does not hold it.
#include <sys/mman.h>
#include <unistd.h>

#include <climits>

#include "platform/linux_wayland_box.h"

namespace platform::linux_layer {

BoxBuffer::~BoxBuffer() {
    if (pixels) munmap(pixels, bytes);
}

namespace {

// Far above any box's size: a layout gone wrong fails here, not in memory.
constexpr size_t maxBufferBytes = size_t{64} << 20;

void released(void* data, wl_buffer*) { static_cast<BoxBuffer*>(data)->busy = false; }
const wl_buffer_listener bufferListener = {released};

bool makeBuffer(WaylandBox& box, int32_t scale) {
    const MessageBoxLayout& layout = box.picture.layout;
    const int64_t width = int64_t{layout.width} * scale, height = int64_t{layout.height} * scale;
    if (width <= 0 || height <= 0 || width > INT32_MAX / 4) return false;
    const int64_t bytes = width * height * 4;
    if (bytes > static_cast<int64_t>(maxBufferBytes)) return false;
    box.buffer = std::make_unique<BoxBuffer>();  // the old one, if any, goes
    BoxBuffer& buffer = *box.buffer;
    const int fd = memfd_create("quorrel-message-box", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* map = ftruncate(fd, bytes) == 0 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                                          : MAP_FAILED;
    if (map == MAP_FAILED) {
        close(fd);
        return false;
    }
    buffer.pixels = static_cast<uint32_t*>(map);
    buffer.bytes = static_cast<size_t>(bytes);
    buffer.scale = scale;
    wl_shm_pool* pool = wl_shm_create_pool(box.shm.get(), fd, static_cast<int32_t>(bytes));
    buffer.buffer.reset(wl_shm_pool_create_buffer(pool, 0, static_cast<int32_t>(width), static_cast<int32_t>(height),
                                                  static_cast<int32_t>(width * 4), WL_SHM_FORMAT_XRGB8888));
    wl_shm_pool_destroy(pool);
    close(fd);  // the pool keeps the file
    if (!buffer.buffer) return false;
    wl_buffer_add_listener(buffer.buffer.get(), &bufferListener, &buffer);
    return true;
}

}  // namespace

bool drawBox(WaylandBox& box) {
    // A surface before version 3 has no buffer scale.
    const bool scales = wl_surface_get_version(box.surface.get()) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION;
    const int32_t scale = scales ? wantedBoxScale(box) : 1;
    if (box.buffer && box.buffer->busy && box.buffer->scale == scale) {
        box.redraw = true;  // drawn once the compositor lets go of it
        return true;
    }
    if ((!box.buffer || box.buffer->scale != scale) && !makeBuffer(box, scale)) return false;
    paintMessageBox(box.picture, scale, box.buffer->pixels);
    if (scales) wl_surface_set_buffer_scale(box.surface.get(), scale);
    wl_surface_attach(box.surface.get(), box.buffer->buffer.get(), 0, 0);
    wl_surface_damage(box.surface.get(), 0, 0, box.picture.layout.width, box.picture.layout.height);
    wl_surface_commit(box.surface.get());
    box.buffer->busy = true;
    box.redraw = false;
    box.shown = true;
    return true;
}

}  // namespace platform::linux_layer

// wl_shm buffers in anonymous shared memory (memfd): ARGB8888, the
// compositor's premultiplied format. A buffer is busy from the commit that
// hands it over until the compositor releases it, and is not written meanwhile.
#include <sys/mman.h>
#include <unistd.h>

#include "platform/linux_wayland_window.h"

namespace platform::wayland {

namespace {

void released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }

const wl_buffer_listener bufferListener{released};

}  // namespace

bool makeShmBuffer(wl_shm* shm, int32_t width, int32_t height, ShmBuffer& buffer) {
    freeShmBuffer(buffer);
    if (!shm || width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t bytes = stride * static_cast<size_t>(height);
    const int fd = memfd_create("quorrel-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    buffer.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int32_t>(stride),
                                              WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(buffer.buffer, &bufferListener, &buffer);
    buffer.pixels = static_cast<uint32_t*>(memory);
    buffer.bytes = bytes;
    buffer.width = width;
    buffer.height = height;
    buffer.busy = false;
    return true;
}

void freeShmBuffer(ShmBuffer& buffer) {
    if (buffer.buffer) wl_buffer_destroy(buffer.buffer);
    if (buffer.pixels) munmap(buffer.pixels, buffer.bytes);
    buffer = ShmBuffer{};
}

}  // namespace platform::wayland

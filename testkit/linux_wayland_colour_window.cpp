// A window of one colour on a Wayland compositor, for the tests: something
// of a known colour to lie under the player's window, and another window to
// activate. It takes the size the compositor configures (a tiling compositor
// gives it the whole output), or its own when the compositor leaves the size
// to it, and stays until it is ended or closed.
//
// Usage: linux_wayland_colour_window RRGGBB APP_ID [WIDTH HEIGHT]

#include "testkit/linux_wayland_globals.h"
#include "xdg-shell-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct ColourWindow {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    wl_surface* surface = nullptr;
    uint32_t colour = 0;
    int32_t width = 0, height = 0;          // the compositor's size, 0 when it leaves it to us
    int32_t ownWidth = 320, ownHeight = 240;
    bool closed = false;
};

// A buffer of the window's size filled with its colour; its memory is gone
// once the compositor releases it, as the pool holds no other reference.
wl_buffer* colourBuffer(ColourWindow& w, int32_t width, int32_t height) {
    const int32_t stride = width * 4, size = stride * height;
    int fd = memfd_create("colour-window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    auto* words = static_cast<uint32_t*>(pixels);
    for (int32_t i = 0; i < width * height; ++i) words[i] = 0xFF000000u | w.colour;
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(w.shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

void onRelease(void*, wl_buffer* buffer) { wl_buffer_destroy(buffer); }
const wl_buffer_listener bufferListener = {onRelease};

void onPing(void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener shellListener = {onPing};

void onToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    auto& w = *static_cast<ColourWindow*>(data);
    w.width = width;
    w.height = height;
}
void onToplevelClose(void* data, xdg_toplevel*) { static_cast<ColourWindow*>(data)->closed = true; }
void onBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void onCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevelListener = {onToplevelConfigure, onToplevelClose, onBounds, onCapabilities};

void onSurfaceConfigure(void* data, xdg_surface* xdgSurface, uint32_t serial) {
    auto& w = *static_cast<ColourWindow*>(data);
    xdg_surface_ack_configure(xdgSurface, serial);
    wl_buffer* buffer = colourBuffer(w, w.width > 0 ? w.width : w.ownWidth, w.height > 0 ? w.height : w.ownHeight);
    if (buffer == nullptr) {
        std::fprintf(stderr, "no shared memory for the window's buffer\n");
        std::exit(1);
    }
    wl_buffer_add_listener(buffer, &bufferListener, nullptr);
    wl_surface_attach(w.surface, buffer, 0, 0);
    wl_surface_damage(w.surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(w.surface);
}
const xdg_surface_listener surfaceListener = {onSurfaceConfigure};

}  // namespace

int main(int argc, char** argv) {
    ColourWindow w;
    char* end = nullptr;
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s RRGGBB APP_ID [WIDTH HEIGHT]\n", argv[0]);
        return 1;
    }
    w.colour = static_cast<uint32_t>(std::strtoul(argv[1], &end, 16)) & 0xFFFFFFu;
    if (argc == 5) {
        w.ownWidth = std::atoi(argv[3]);
        w.ownHeight = std::atoi(argv[4]);
    }
    if (*end != '\0' || std::strlen(argv[1]) != 6 || w.ownWidth <= 0 || w.ownHeight <= 0) {
        std::fprintf(stderr, "usage: %s RRGGBB APP_ID [WIDTH HEIGHT]\n", argv[0]);
        return 1;
    }
    wl_display* display = testkit::connectAndBind({
        {&wl_compositor_interface, 1, reinterpret_cast<void**>(&w.compositor)},
        {&wl_shm_interface, 1, reinterpret_cast<void**>(&w.shm)},
        {&xdg_wm_base_interface, 1, reinterpret_cast<void**>(&w.shell)},
    });
    if (display == nullptr || !testkit::haveGlobal(w.compositor, "wl_compositor") ||
        !testkit::haveGlobal(w.shm, "wl_shm") || !testkit::haveGlobal(w.shell, "xdg_wm_base"))
        return 1;
    xdg_wm_base_add_listener(w.shell, &shellListener, nullptr);
    w.surface = wl_compositor_create_surface(w.compositor);
    xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(w.shell, w.surface);
    xdg_surface_add_listener(xdgSurface, &surfaceListener, &w);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, &w);
    xdg_toplevel_set_title(toplevel, argv[2]);
    xdg_toplevel_set_app_id(toplevel, argv[2]);
    wl_surface_commit(w.surface);
    while (!w.closed && wl_display_dispatch(display) >= 0) {
    }
    wl_display_disconnect(display);
    return 0;
}

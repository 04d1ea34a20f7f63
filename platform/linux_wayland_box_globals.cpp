// The compositor's globals the message box binds, and the scale of the
// outputs it is on.
#include <algorithm>
#include <cstring>

#include "platform/linux_wayland_box.h"

namespace platform::linux_layer {
namespace {

// The handlers left empty must still be there: libwayland aborts when an event arrives for a null
// listener entry.
void outputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
void outputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void outputDone(void*, wl_output*) {}
// Stored as sent; wantedBoxScale does the clamping. An output that sends no scale keeps the 1 it
// started with.
void outputScale(void* data, wl_output*, int32_t factor) { static_cast<BoxOutput*>(data)->scale = factor; }
void outputText(void*, wl_output*, const char*) {}  // its name and description (version 4)
const wl_output_listener outputListener = {outputGeometry, outputMode, outputDone, outputScale, outputText, outputText};

// A compositor may treat a client that leaves pings unanswered as hung.
void ping(void*, xdg_wm_base* wmBase, uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }
const xdg_wm_base_listener wmBaseListener = {ping};

// Binding above the offered version is a protocol error, hence the smaller of the two: offered 6
// and wanted 4 binds 4, offered 3 binds 3.
template <class T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// Runs once for each global announced. The first compositor, shm, shell and seat are kept and
// later ones passed over, while outputs are collected, as the box may lie across several.
void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    WaylandBox& box = *static_cast<WaylandBox*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !box.compositor) {
        box.compositor.reset(bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !box.shm) {
        box.shm.reset(bind<wl_shm>(registry, name, &wl_shm_interface, version, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && !box.wmBase) {
        box.wmBase.reset(bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1));
        xdg_wm_base_add_listener(box.wmBase.get(), &wmBaseListener, nullptr);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !box.seat) {
        box.seat.reset(bind<wl_seat>(registry, name, &wl_seat_interface, version, 5));
        // Listening starts before the seat's events are dispatched, so its first capabilities
        // event is not lost.
        listenToSeat(box);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
        // On the heap because the listener keeps its address: the vector may move its pointers
        // when it grows, but the BoxOutput stays put.
        auto output = std::make_unique<BoxOutput>();
        output->output.reset(bind<wl_output>(registry, name, &wl_output_interface, version, 2));
        wl_output_add_listener(output->output.get(), &outputListener, output.get());
        box.outputs.push_back(std::move(output));
    }
}

// A box shows on whatever output is left, so an output going away changes
// nothing it needs.
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener = {global, globalRemove};

}  // namespace

bool bindBoxGlobals(WaylandBox& box) {
    box.registry.reset(wl_display_get_registry(box.display.get()));
    if (!box.registry) return false;
    wl_registry_add_listener(box.registry.get(), &registryListener, &box);
    // This first round trip runs global() for what is on offer; the objects bound there send their
    // own first events in the second.
    if (wl_display_roundtrip(box.display.get()) < 0) return false;
    if (!box.compositor || !box.shm || !box.wmBase) return false;
    return wl_display_roundtrip(box.display.get()) >= 0;  // the outputs' scales, the seat's abilities
}

// With outputs of scale 1 and 3, the box gets 3 while it is on neither, 1 when it is on the first
// alone, and 3 when it is on both.
int32_t wantedBoxScale(const WaylandBox& box) {
    int32_t onThem = 0, overall = 1;
    for (const auto& output : box.outputs) {
        overall = std::max(overall, output->scale);
        if (output->entered) onThem = std::max(onThem, output->scale);
    }
    return std::clamp(onThem > 0 ? onThem : overall, 1, maxBoxScale);
}

}  // namespace platform::linux_layer

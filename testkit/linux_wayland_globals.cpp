/*
 * Finds a compositor's globals by listening to its registry for one round trip. Each announced
 * global is compared with the caller's list and bound through the pointer stored there, so the
 * results land in the caller's own variables.
 */
#include "testkit/linux_wayland_globals.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace testkit {
namespace {

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto& wanted = *static_cast<std::vector<WantedGlobal>*>(data);
    for (WantedGlobal& w : wanted) {
        // The null test makes the first of several matching globals win. Binding asks for the
        // wanted version, not the offered one: wanted 1, offered 6 binds 1.
        if (*w.bound == nullptr && std::strcmp(interface, w.interface->name) == 0 && version >= w.version)
            *w.bound = wl_registry_bind(registry, name, w.interface, w.version);
    }
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

}  // namespace

wl_display* connectAndBind(std::initializer_list<WantedGlobal> wanted) {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no Wayland compositor answers\n");
        return nullptr;
    }
    std::vector<WantedGlobal> list(wanted);
    for (WantedGlobal& w : list) *w.bound = nullptr;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &list);
    // The announcements arrive during this round trip.
    wl_display_roundtrip(display);
    // The list lives only for this call: no later global may reach it.
    wl_registry_destroy(registry);
    return display;
}

bool haveGlobal(const void* bound, const char* name) {
    if (bound == nullptr) std::fprintf(stderr, "the compositor offers no %s\n", name);
    return bound != nullptr;
}

}  // namespace testkit

// The globals a small Wayland test client binds from the compositor's
// registry, each at the version it needs.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <initializer_list>

namespace testkit {

struct WantedGlobal {
    const wl_interface* interface;
    uint32_t version;
    void** bound;  // set to the bound proxy, left null when the compositor has none
};

// Connects to the compositor the environment names; null when none answers.
// Binds each wanted global the registry offers at a version it supports.
wl_display* connectAndBind(std::initializer_list<WantedGlobal> wanted);

// Says on standard error which global is missing and returns false.
bool haveGlobal(const void* bound, const char* name);

}  // namespace testkit

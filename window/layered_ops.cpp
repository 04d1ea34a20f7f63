/*
 * Reads the platform's version word and, from major version 5 on, asks the platform which of the
 * two layered-window operations it offers.
 */
#include "window/layered_ops.h"

#include "platform/platform.h"

void getSystemVersion(int32_t* major, int32_t* minor) {
    uint32_t version = platform::systemVersion();
    // The word 0x0A04, for example, gives major 4 and minor 10.
    if (major) *major = static_cast<int32_t>(version & 0xFF);
    if (minor) *minor = static_cast<int32_t>((version >> 8) & 0xFF);
}

void lookUpLayeredWindowOps(LayeredWindowOps& ops) {
    int32_t major = 0;
    getSystemVersion(&major, nullptr);
    // Earlier systems have no layered windows; whatever was found before stays.
    if (major < 5) return;
    ops.updateLayeredWindow = platform::hasLayeredOperation("UpdateLayeredWindow");
    ops.setLayeredWindowAttributes = platform::hasLayeredOperation("SetLayeredWindowAttributes");
}

// The properties of the MPRIS 2 interfaces, each with the function that
// writes its value from the media controls' record.
#pragma once

#include "platform/linux_mpris_bus.h"

namespace platform::linux_layer {

using PropertyWriter = void (*)(DBusMessageIter* into, const MediaBus& bus);

struct MprisProperty {
    const char* interface;
    const char* name;
    PropertyWriter write;
};

// Every property, in the order GetAll lists them.
extern const MprisProperty mprisProperties[];
extern const int mprisPropertyCount;

// The property `name` of `interface`; null when there is none.
const MprisProperty* findProperty(const char* interface, const char* name);
// Whether `interface` is one of the two the object offers properties on.
bool knownInterface(const char* interface);

}  // namespace platform::linux_layer

// Whether the layered path can be offered: the platform's layered-window
// operations, looked up only on systems of version 5 or later.
#pragma once

#include <cstdint>

// The layered-window operations the platform offers; false until
// lookUpLayeredWindowOps finds them, and then true for the life of the record.
struct LayeredWindowOps {
    bool updateLayeredWindow = false;
    bool setLayeredWindowAttributes = false;
};

// Looks the layered operations up into `ops`, on systems of major version 5
// or higher.
void lookUpLayeredWindowOps(LayeredWindowOps& ops);

// The system version: major from the low byte of the version word, minor from
// the next byte. Either output may be null.
void getSystemVersion(int32_t* major, int32_t* minor);

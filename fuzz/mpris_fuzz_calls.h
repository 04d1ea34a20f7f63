// Calls on the media controls' object built from a fuzz input's bytes: the
// object's methods and properties and names it does not have, with
// arguments of any type libdbus can carry and any value.
#pragma once

#include <dbus/dbus.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The input, read a byte at a time; past its end every byte is 0.
struct FuzzBytes {
    const uint8_t* data;
    size_t size;
    uint8_t byte() {
        if (size == 0) return 0;
        size--;
        return *data++;
    }
    uint64_t word(int count) {
        uint64_t w = 0;
        for (int i = 0; i < count; i++) w = w << 8 | byte();
        return w;
    }
    double number() {
        const uint64_t bits = word(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
};

// A string libdbus takes: a name the object knows, or printable bytes.
std::string fuzzedText(FuzzBytes& in);

// A method call on the object, numbered as the bus numbers what it
// delivers; null when libdbus has no memory for it.
DBusMessage* fuzzedCall(FuzzBytes& in);

#include "platform/linux_wake_signal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform::linux_layer {

int wakeSignalFd() {
    // Made once, on whichever thread asks first (a static's start is thread-safe).
    static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}

void raiseWakeSignal() {
    const int fd = wakeSignalFd();
    if (fd < 0) return;
    const uint64_t one = 1;
    // A full counter (2^64 - 2 raises not taken) refuses the write: it is
    // readable anyway.
    [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
}

void takeWakeSignal() {
    const int fd = wakeSignalFd();
    if (fd < 0) return;
    uint64_t raised = 0;
    [[maybe_unused]] const ssize_t read = ::read(fd, &raised, sizeof raised);
}

}  // namespace platform::linux_layer

// The wake of the frame loop's wait: a counter in the kernel (an eventfd)
// that any thread raises and the wait polls beside the X and bus connections.
// It reads as readable from the first raise until it is taken, so a raise
// that comes before the wait begins still ends it.
#pragma once

namespace platform::linux_layer {

// The descriptor to poll; made at the first call. -1 when the system gives none.
int wakeSignalFd();

// Raises the wake: any thread, any time, without blocking.
void raiseWakeSignal();

// Takes every raise so far: the descriptor no longer reads as readable.
void takeWakeSignal();

}  // namespace platform::linux_layer

// A process whose one thread does nothing but sleep MILLISECONDS at a time,
// until it is ended: what the wake-ups of a frame loop at that pace cost
// on this machine, with no work between them. The bench measures it beside
// the player's main thread.
//
// usage: sleeping_thread MILLISECONDS
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const long milliseconds = argc == 2 ? std::atol(argv[1]) : 0;
    if (milliseconds < 1 || milliseconds > 1000) {
        std::fprintf(stderr, "usage: sleeping_thread MILLISECONDS (1 to 1000)\n");
        return 2;
    }
    const timespec pause = {0, milliseconds * 1000000L};
    for (;;) nanosleep(&pause, nullptr);
}

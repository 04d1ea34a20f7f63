// A process whose one thread does nothing but sleep MILLISECONDS at a time,
// until it is ended: what the wake-ups of a frame loop at that pace cost
// on this machine, with no work between them. The bench measures it beside
// the player's main thread.
//
// With --write BYTES, each wake-up also writes BYTES to a local socket that
// a second process, asleep until something comes, reads: what a frame loop
// that sends a display server a small change every frame costs at the
// least (the write wakes the reader, and the writer pays for that wake).
// The reader is a process of its own, so the thread measured is only the
// writer; it ends when the writer does.
//
// usage: sleeping_thread MILLISECONDS [--write BYTES]
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void readUntilClosed(int socket) {
    std::vector<char> buffer(1 << 16);
    pollfd wanted{socket, POLLIN, 0};
    for (;;) {
        if (poll(&wanted, 1, -1) < 0) continue;
        if (read(socket, buffer.data(), buffer.size()) <= 0) _exit(0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long milliseconds = argc >= 2 ? std::atol(argv[1]) : 0;
    const bool writes = argc == 4 && std::strcmp(argv[2], "--write") == 0;
    const long bytes = writes ? std::atol(argv[3]) : 0;
    if (milliseconds < 1 || milliseconds > 1000 || (argc != 2 && !writes) || (writes && (bytes < 1 || bytes > 65536))) {
        std::fprintf(stderr, "usage: sleeping_thread MILLISECONDS (1 to 1000) [--write BYTES (1 to 65536)]\n");
        return 2;
    }
    int ends[2] = {-1, -1};
    if (writes) {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 1;
        const pid_t reader = fork();
        if (reader < 0) return 1;
        if (reader == 0) {
            close(ends[0]);
            readUntilClosed(ends[1]);
        }
        close(ends[1]);
    }
    const std::vector<char> request(static_cast<size_t>(bytes), 1);
    const timespec pause = {0, milliseconds * 1000000L};
    for (;;) {
        nanosleep(&pause, nullptr);
        if (writes && write(ends[0], request.data(), request.size()) < 0) return 1;
    }
}

// libpulse's objects, and the output's eventfd, as the records that hold
// them own them: each is ended and freed as its holder goes or lets it go,
// so that a connection dropped, a failed open and a close all tear down the
// same way. Declared in the order they must go: a stream before its
// context, the main loop's events before the loop.
#pragma once

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <memory>

struct MainLoopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
using MainLoop = std::unique_ptr<pa_mainloop, MainLoopFree>;

// An event of the main loop, freed through the loop's own table.
struct IoEventFree {
    pa_mainloop_api* api = nullptr;
    void operator()(pa_io_event* event) const { api->io_free(event); }
};
using IoEvent = std::unique_ptr<pa_io_event, IoEventFree>;

// A connection to the server, ended as it goes.
struct ContextEnd {
    void operator()(pa_context* context) const {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
using Context = std::unique_ptr<pa_context, ContextEnd>;

// A playback stream, ended as it goes.
struct StreamEnd {
    void operator()(pa_stream* stream) const {
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
};
using Stream = std::unique_ptr<pa_stream, StreamEnd>;

// A file descriptor, closed as it goes; -1 for none.
struct FileDescriptor {
    int fd = -1;

    FileDescriptor() = default;
    explicit FileDescriptor(int opened) : fd(opened) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) close(fd);
    }
};

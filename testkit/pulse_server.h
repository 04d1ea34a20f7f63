// Test support: a PulseAudio server of the test's own, with a null sink
// ("null", paced in real time like a sound card) on a socket of its own in a
// scratch folder, and a recording of what that sink plays, read from its
// monitor. Linux only.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testkit/scratch_folder.h"

struct PulseServer {
    ScratchFolder folder{"quorrel-pulse"};
    pid_t pid = -1;
    std::string address;  // "unix:<socket>", as PULSE_SERVER takes it
};

// Where the server listens (before it starts, too).
std::string pulseSocketPath(const PulseServer& server);

// Starts the server and waits until it takes connections; false (with the
// reason printed) when it cannot be started or does not answer.
bool startPulseServer(PulseServer& server, uint32_t rate);
void stopPulseServer(PulseServer& server);
// Stops the server's process (SIGSTOP) or lets it go on (SIGCONT): a frozen
// server, whose socket still takes connections but answers nothing.
void freezePulseServer(const PulseServer& server, bool frozen);

// A socket that takes connections (the system queues them) and never
// answers, at `path`: a server frozen for good.
struct SilentSocket {
    int fd = -1;
};
bool openSilentSocket(SilentSocket& silent, const std::string& path);
void closeSilentSocket(SilentSocket& silent);

// What the server tells of its null sink: whether it runs (some stream
// plays to it, corked streams not counted), and the latency it has
// configured for it in microseconds, what the streams playing to it asked
// it to keep in its own buffer (the smallest the sink allows when one asked
// for none).
struct SinkInfo {
    bool running = false;
    uint64_t configuredLatency = 0;
};
// Empty when the server does not answer.
std::optional<SinkInfo> nullSinkInfo(const PulseServer& server);

// What the null sink played, as its monitor gives it: 16-bit stereo frames.
// (Not when: an idle null sink renders in pieces of up to two seconds.)
struct PulseRecording {
    std::mutex mutex;
    std::vector<int16_t> samples;  // interleaved stereo
    std::atomic<bool> stop{false};
    std::thread thread;
};

// Records `server`'s sink from now until endPulseRecording; false when the
// recording stream cannot be opened.
bool startPulseRecording(PulseRecording& recording, const PulseServer& server, uint32_t rate);
void endPulseRecording(PulseRecording& recording);

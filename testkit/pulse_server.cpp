/*
 * Runs pulseaudio as a child process apart from the user's own sound server, and talks to it as a
 * client over a Unix socket in the scratch folder. The server's pid carries its state: above zero
 * it can be signalled, and -1 means there is nothing to stop or freeze. Queries turn a main loop
 * of their own on the calling thread, while a recording reads the sink's monitor on a second
 * thread that shares its samples under a mutex. A silent socket needs no server at all.
 */
#include "testkit/pulse_server.h"

#include <pulse/error.h>
#include <pulse/pulseaudio.h>
#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace {

// The path must fit sun_path with its ending null, 107 characters on Linux; snprintf cuts a longer
// one.
sockaddr_un unixAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    return address;
}

// Tries a real connection, since a socket file can exist with nobody listening on it.
bool accepts(const std::string& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address = unixAddress(socketPath);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

}  // namespace

std::string pulseSocketPath(const PulseServer& server) { return server.folder.file("pulse.sock"); }

bool startPulseServer(PulseServer& server, uint32_t rate) {
    const std::string runtime = server.folder.file("run"), home = server.folder.file("home");
    const std::string socketPath = pulseSocketPath(server);
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(home);
    // The XDG rules want a runtime folder that only its owner can enter (mode 0700).
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    server.address = "unix:" + socketPath;

    // The server's own environment: its runtime folder and home in the
    // scratch folder, no session bus.
    std::vector<std::string> variables;
    // PULSE_ variables are dropped too, so that settings of the caller's session do not reach this
    // server.
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("XDG_RUNTIME_DIR=", 0) == 0 || v.rfind("HOME=", 0) == 0 ||
            v.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0 || v.rfind("PULSE_", 0) == 0) {
            continue;
        }
        variables.push_back(v);
    }
    variables.push_back("XDG_RUNTIME_DIR=" + runtime);
    variables.push_back("HOME=" + home);
    // These pointers lead into the strings of `variables`, which must not change or grow until the
    // spawn is done.
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    const std::string sink = "module-null-sink sink_name=null rate=" + std::to_string(rate);
    const std::string protocol = "module-native-protocol-unix auth-anonymous=1 socket=" + socketPath;
    // With -n the default startup script is not read, so only the two modules named here are
    // loaded; an idle time of -1 keeps the server alive without clients.
    std::vector<std::string> args = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                     "--use-pid-file=no", "--log-target=stderr", "--log-level=error",
                                     "-L", sink, "-L", protocol};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&server.pid, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start pulseaudio (scripts/install-deps.sh installs it)\n");
        server.pid = -1;
        return false;
    }
    // Up to 200 tries 25 ms apart make the 5 s of the message below.
    for (int i = 0; i < 200; ++i) {
        if (accepts(socketPath)) return true;
        int status;
        // A match means the child has ended and is now reaped, so its pid may go to another
        // process and must be forgotten. The status is the raw wait status: exit code 1 prints as
        // 256.
        if (waitpid(server.pid, &status, WNOHANG) == server.pid) {
            std::fprintf(stderr, "pulseaudio ended at start with status %d\n", status);
            server.pid = -1;
            return false;
        }
        usleep(25000);
    }
    std::fprintf(stderr, "pulseaudio did not take connections within 5 s\n");
    stopPulseServer(server);
    return false;
}

void stopPulseServer(PulseServer& server) {
    // The guard matters beyond a server that never started: kill with pid -1 would signal every
    // process the user may signal, and 0 the test's own process group.
    if (server.pid <= 0) return;
    kill(server.pid, SIGTERM);
    kill(server.pid, SIGCONT);  // a frozen server takes the signal once it runs
    int status;
    // Waits without a time limit until the server has gone, which also reaps it.
    waitpid(server.pid, &status, 0);
    server.pid = -1;
}

void freezePulseServer(const PulseServer& server, bool frozen) {
    if (server.pid > 0) kill(server.pid, frozen ? SIGSTOP : SIGCONT);
}

bool openSilentSocket(SilentSocket& silent, const std::string& path) {
    silent.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (silent.fd < 0) return false;
    sockaddr_un address = unixAddress(path);
    // bind fails when the path already exists, even if its socket is long closed.
    unlink(path.c_str());
    if (bind(silent.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(silent.fd, 16) != 0) {
        std::fprintf(stderr, "cannot listen on %s\n", path.c_str());
        closeSilentSocket(silent);
        return false;
    }
    return true;
}

// Can be called again without harm, as fd is -1 after the first time. The socket's file stays in
// place.
void closeSilentSocket(SilentSocket& silent) {
    if (silent.fd >= 0) close(silent.fd);
    silent.fd = -1;
}

// Connects, asks once when the context is ready, and turns the loop until the answer is complete,
// the context fails or the turns run out.
std::optional<SinkInfo> nullSinkInfo(const PulseServer& server) {
    struct Query {
        std::optional<SinkInfo> sink;
        bool done = false;
    } query;
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "quorrel test");
    pa_operation* operation = nullptr;
    if (pa_context_connect(context, server.address.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        // At most 5 s of turns of the loop, each waiting at most 10 ms.
        for (int turn = 0; turn < 500 && !query.done; ++turn) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state)) break;
            if (state == PA_CONTEXT_READY && !operation) {
                operation = pa_context_get_sink_info_by_name(
                    context, "null",
                    [](pa_context*, const pa_sink_info* info, int end, void* data) {
                        // Called once with the sink and once more with `end` set and no info. On
                        // an error only the second kind comes, so `done` is set while `sink` stays
                        // empty.
                        Query& q = *static_cast<Query*>(data);
                        if (info) q.sink = SinkInfo{info->state == PA_SINK_RUNNING, info->configured_latency};
                        if (end) q.done = true;
                    },
                    &query);
                if (!operation) break;
            }
            pa_mainloop_prepare(loop, 10000);
            pa_mainloop_poll(loop);
            pa_mainloop_dispatch(loop);
        }
    }
    if (operation) {
        // The callback holds a pointer to `query` on this stack frame, so a request still under
        // way must be cancelled before the function returns.
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return query.done ? query.sink : std::nullopt;
}

bool startPulseRecording(PulseRecording& recording, const PulseServer& server, uint32_t rate) {
    const pa_sample_spec format = {PA_SAMPLE_S16NE, rate, 2};
    pa_buffer_attr attributes;
    attributes.maxlength = static_cast<uint32_t>(-1);
    // Asks for pieces of 256 frames of 4 bytes (two 16-bit channels), 1024 bytes or about 5.3 ms
    // at 48000 Hz. The value -1 leaves a field to the server.
    attributes.fragsize = 256 * 4;
    attributes.tlength = attributes.prebuf = attributes.minreq = static_cast<uint32_t>(-1);
    int error = 0;
    pa_simple* stream = pa_simple_new(server.address.c_str(), "quorrel test", PA_STREAM_RECORD, "null.monitor",
                                      "recording", &format, nullptr, &attributes, &error);
    if (!stream) {
        std::fprintf(stderr, "cannot record null.monitor: %s\n", pa_strerror(error));
        return false;
    }
    // The thread keeps a reference to `recording`, which must stay in place until
    // endPulseRecording has joined it. From here on the thread owns the stream and frees it.
    recording.thread = std::thread([&recording, stream] {
        std::vector<int16_t> piece(256 * 2);
        while (!recording.stop.load()) {
            int error = 0;
            if (pa_simple_read(stream, piece.data(), piece.size() * sizeof(int16_t), &error) < 0) break;
            // Locked only after the blocking read, so a test looking at the samples never waits
            // for sound to arrive.
            std::lock_guard<std::mutex> lock(recording.mutex);
            recording.samples.insert(recording.samples.end(), piece.begin(), piece.end());
        }
        pa_simple_free(stream);
    });
    return true;
}

// The thread sees `stop` only between reads, so end the recording while the server still runs
// unfrozen: a frozen one delivers nothing and the join would wait. Starting does not clear `stop`,
// so each recording needs a fresh PulseRecording.
void endPulseRecording(PulseRecording& recording) {
    recording.stop = true;
    if (recording.thread.joinable()) recording.thread.join();
}

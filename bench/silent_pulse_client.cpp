// The least a client of a PulseAudio server can do to play: a playback
// stream of 16-bit stereo at the rate given, asking for requests of one
// block and a latency of LATENCY_BLOCKS blocks as the player's own output
// does, answering each request with silence, a block at a time. It plays
// uncorked from the start; a line "cork" or "uncork" on its standard input
// corks or uncorks the stream, as the player's output does when it rests and
// wakes. It prints "ready" once the stream plays. The bench measures it as
// the sound server's share of the floor of any player's sound.
//
// usage: silent_pulse_client RATE BLOCK_FRAMES LATENCY_BLOCKS
//        (the server from PULSE_SERVER, as for any client)
#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Client {
    pa_mainloop* loop = nullptr;
    pa_stream* stream = nullptr;
    std::vector<uint8_t> silence;  // one block
    std::string input;             // what came on standard input, up to a line's end
};

void onWritable(pa_stream* stream, size_t, void* data) {
    auto& c = *static_cast<Client*>(data);
    while (pa_stream_writable_size(stream) >= c.silence.size()) {
        if (pa_stream_write(stream, c.silence.data(), c.silence.size(), nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            pa_mainloop_quit(c.loop, 1);
            return;
        }
    }
}

void onStreamState(pa_stream* stream, void* data) {
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        std::printf("ready\n");
        std::fflush(stdout);
    } else if (!PA_STREAM_IS_GOOD(state)) {
        std::fprintf(stderr, "silent_pulse_client: the stream failed\n");
        pa_mainloop_quit(static_cast<Client*>(data)->loop, 1);
    }
}

// A line on standard input corks or uncorks the stream; its end ends the client.
void onInput(pa_mainloop_api* api, pa_io_event* event, int fd, pa_io_event_flags_t, void* data) {
    auto& c = *static_cast<Client*>(data);
    char bytes[64];
    const ssize_t got = read(fd, bytes, sizeof bytes);
    if (got <= 0) {
        api->io_free(event);
        pa_mainloop_quit(c.loop, 0);
        return;
    }
    c.input.append(bytes, static_cast<size_t>(got));
    for (size_t end; (end = c.input.find('\n')) != std::string::npos; c.input.erase(0, end + 1)) {
        const std::string line = c.input.substr(0, end);
        if (line == "cork" || line == "uncork") {
            pa_operation* op = pa_stream_cork(c.stream, line == "cork" ? 1 : 0, nullptr, nullptr);
            if (op) pa_operation_unref(op);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: silent_pulse_client RATE BLOCK_FRAMES LATENCY_BLOCKS\n");
        return 2;
    }
    const long rate = std::atol(argv[1]), frames = std::atol(argv[2]), blocks = std::atol(argv[3]);
    if (rate < 8000 || rate > 192000 || frames < 64 || frames > 65536 || blocks < 1 || blocks > 16) {
        std::fprintf(stderr, "silent_pulse_client: RATE, BLOCK_FRAMES or LATENCY_BLOCKS out of range\n");
        return 2;
    }
    Client c;
    c.silence.assign(static_cast<size_t>(frames) * 2 * sizeof(int16_t), 0);
    c.loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(c.loop), "silent_pulse_client");
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        std::fprintf(stderr, "silent_pulse_client: cannot connect\n");
        return 1;
    }
    while (pa_context_get_state(context) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) || pa_mainloop_iterate(c.loop, 1, nullptr) < 0) {
            std::fprintf(stderr, "silent_pulse_client: no server answered\n");
            return 1;
        }
    }
    const pa_sample_spec format = {PA_SAMPLE_S16NE, static_cast<uint32_t>(rate), 2};
    c.stream = pa_stream_new(context, "Music", &format, nullptr);
    pa_stream_set_state_callback(c.stream, onStreamState, &c);
    pa_stream_set_write_callback(c.stream, onWritable, &c);
    const auto block = static_cast<uint32_t>(c.silence.size());
    pa_buffer_attr attributes;
    attributes.maxlength = static_cast<uint32_t>(-1);
    attributes.tlength = static_cast<uint32_t>(blocks) * block;
    attributes.prebuf = block;
    attributes.minreq = block;
    attributes.fragsize = static_cast<uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING);
    if (pa_stream_connect_playback(c.stream, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
        std::fprintf(stderr, "silent_pulse_client: cannot open a stream\n");
        return 1;
    }
    pa_mainloop_api* api = pa_mainloop_get_api(c.loop);
    api->io_new(api, STDIN_FILENO, PA_IO_EVENT_INPUT, onInput, &c);
    int result = 0;
    pa_mainloop_run(c.loop, &result);
    pa_stream_disconnect(c.stream);
    pa_stream_unref(c.stream);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(c.loop);
    return result;
}

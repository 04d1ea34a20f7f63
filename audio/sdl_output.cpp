// The audio output over SDL2 audio (audio/output_driver.h): SDL's audio
// thread calls the render callback for each buffer of BufferFrames while
// anything can sound. While nothing can, the thread rests inside the
// callback (audio/output_rest.h) once the silence there has gone to the
// device, more than SDL and the sound server hold queued: SDL's thread, kept
// in the callback, stops waking, and the device simply runs dry. Pausing and
// closing the device take SDL's lock, which the callback holds, so a resting
// callback is let go first.
//
// The buffer is also what the user waits for: a pause, a change of volume or
// of tune is heard one buffer later. Through SDL's PulseAudio driver the
// thread wakes more often than once a buffer: the driver asks the server for
// a stream as long as one buffer and leaves the size of the server's requests
// to it, then waits in the server's main loop, waking for each request and
// each notice that the server has done with a piece of shared memory, several
// of each a buffer. Fewer such wake-ups would take a longer buffer, and with
// it a slower answer to the user; the buffer stays, and where a PulseAudio
// server answers the output goes to it straight (audio/pulse_output.cpp).
//
// SDL tells nothing of what its driver holds: the playing clock
// (audio/playing_clock.h) takes it that SDL asks for a buffer as the one
// before begins to play, so that a buffer handed on is heard from one
// buffer's time later, at the output's rate.
#include <SDL.h>

#include <chrono>
#include <memory>

#include "audio/linux_alsa_messages.h"
#include "audio/output_rest.h"
#include "audio/output_driver.h"
#include "audio/playing_clock.h"

struct SdlOutput {
    explicit SdlOutput(uint32_t rate) : rest(rate), clock(rate) {}

    SDL_AudioDeviceID device = 0;
    OutputRender render = nullptr;
    void* context = nullptr;
    OutputRest rest;
    PlayingClock clock;
};

namespace {

constexpr Uint16 BufferFrames = 2048;

void audioCallback(void* userdata, Uint8* stream, int length) {
    SdlOutput& output = *static_cast<SdlOutput*>(userdata);
    const size_t frames = static_cast<size_t>(length) / (2 * sizeof(int16_t));
    renderOrRest(output.rest, output.render, output.context, reinterpret_cast<int16_t*>(stream), frames);
    handOnFrames(output.clock, frames);
    noteQueued(output.clock, 2 * frames, std::chrono::steady_clock::now(), true);
}

void* openSdlOutput(uint32_t rate, OutputRender render, void* context) {
    // Where SDL's ALSA driver finds no card, the player's own line says so.
    quietAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;

    auto output = std::make_unique<SdlOutput>(rate);
    output->render = render;
    output->context = context;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = BufferFrames;
    want.callback = audioCallback;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so the
    // callback always produces this format.
    output->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output->device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return output.release();
}

void setSdlOutputRunning(void* backend, bool running) {
    SdlOutput* output = static_cast<SdlOutput*>(backend);
    holdOffRest(output->rest, true);
    SDL_PauseAudioDevice(output->device, running ? 0 : 1);
    holdOffRest(output->rest, false);
}

void wakeSdlOutput(void* backend) { wakeFromRest(static_cast<SdlOutput*>(backend)->rest); }

void closeSdlOutput(void* backend) {
    std::unique_ptr<SdlOutput> output(static_cast<SdlOutput*>(backend));
    holdOffRest(output->rest, true);
    SDL_CloseAudioDevice(output->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

OutputPosition sdlOutputPosition(const void* backend) {
    return playingPosition(static_cast<const SdlOutput*>(backend)->clock, std::chrono::steady_clock::now());
}

}  // namespace

// SDL's audio has no way to wait for a device that is not there yet.
const OutputDriver sdlOutputDriver = {"SDL", openSdlOutput, nullptr, setSdlOutputRunning, wakeSdlOutput, closeSdlOutput,
                                      sdlOutputPosition};

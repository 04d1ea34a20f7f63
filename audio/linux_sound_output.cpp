// The audio output over SDL2 audio: SDL's audio thread calls the render
// callback for each buffer of 2048 frames (some 21 wake-ups a second).
#include <SDL.h>

#include "audio/sound_output.h"

namespace {

struct SdlOutput {
    SDL_AudioDeviceID device = 0;
    OutputRender render = nullptr;
};

SdlOutput output;

void audioCallback(void*, Uint8* stream, int length) {
    output.render(reinterpret_cast<int16_t*>(stream),
                  static_cast<size_t>(length) / (2 * sizeof(int16_t)));
}

}  // namespace

bool openOutput(uint32_t rate, OutputRender render) {
    if (output.device) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;

    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 2048;
    want.callback = audioCallback;
    SDL_AudioSpec have{};
    output.render = render;
    // No changes allowed: SDL converts to whatever the hardware takes, so the
    // callback always produces this format.
    output.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void setOutputRunning(bool running) {
    if (output.device) SDL_PauseAudioDevice(output.device, running ? 0 : 1);
}

void closeOutput() {
    if (!output.device) return;
    SDL_CloseAudioDevice(output.device);
    output.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

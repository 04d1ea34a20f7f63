/*
 * Takes the name of the sound capture from the environment; when it is unset or empty, prints a
 * hint and returns an empty string.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/output_capture.h"

std::string startOutputCapture() {
    const char* capture = std::getenv("QUORREL_SOUND_CAPTURE");
    if (!capture || !*capture) {
        std::fprintf(stderr,
                     "QUORREL_SOUND_CAPTURE is not set: run under windows/wine-run.sh --sound\n");
        return {};
    }
    return capture;
}

void endOutputCapture() {}

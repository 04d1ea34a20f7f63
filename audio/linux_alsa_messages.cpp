// libasound is loaded, not linked: SDL loads it itself when its ALSA driver
// is tried, and the same loaded library then has the handler set here. The
// library stays loaded for the rest of the process, as SDL's use of it does.
#include "audio/linux_alsa_messages.h"

#include <dlfcn.h>

namespace {

// libasound's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietAlsaMessages() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(dropAlsaMessage);
    }
}

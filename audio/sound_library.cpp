#include "audio/sound_library.h"

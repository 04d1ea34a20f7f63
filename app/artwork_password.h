// The password of artwork.dat: the build's setting, which the environment
// variable QUORREL_ARTWORK_PASSWORD overrides at run time. Never printed.
#pragma once

const char* artworkPassword();

// Test support: where the real sound output's samples can be read back.
// linux_output_capture.cpp points SDL's disk audio driver at a file in a
// temporary folder of its own; win32_output_capture.cpp takes the file that
// the Wine run's ALSA configuration writes (QUORREL_SOUND_CAPTURE, see
// windows/wine-run.sh). Either way the file holds raw 16-bit stereo frames,
// rewritten from the start each time the output is opened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sets the capture up for the next output opened and returns the file's
// path; empty when no capture can be made (the reason is printed).
std::string startOutputCapture();

// Removes what startOutputCapture made.
void endOutputCapture();

// The samples of the capture file (interleaved stereo), as the output played
// them.
std::vector<int16_t> readOutputCapture(const std::string& path);

// The samples of the capture file exactly as written (output_capture_file.cpp).
std::vector<int16_t> readRawCapture(const std::string& path);

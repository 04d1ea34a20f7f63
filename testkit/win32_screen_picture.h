// What a window shows, read back from the screen, for the tests of the
// Win32 platform layer with real windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The pixels of the window's rectangle on the screen, 0x00RRGGBB, rows
// top-down.
std::vector<uint32_t> readScreenPicture(HWND window);

// Where `seen` differs from `expected` (both `width` pixels wide) by more
// than `step` in a channel: the first such pixel in words, or nothing.
std::string pictureDifference(const std::vector<uint32_t>& seen, const std::vector<uint32_t>& expected,
                              int32_t width, int step);

// The waveOut operations the Windows output calls, as a table: the system's
// own (winmm), or a test's stand-in that can make the device fail.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

#include "audio/sound_output.h"

struct WaveDevice {
    MMRESULT(WINAPI* open)(HWAVEOUT* device, UINT id, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
    MMRESULT(WINAPI* prepare)(HWAVEOUT device, WAVEHDR* header, UINT size);
    MMRESULT(WINAPI* unprepare)(HWAVEOUT device, WAVEHDR* header, UINT size);
    MMRESULT(WINAPI* write)(HWAVEOUT device, WAVEHDR* header, UINT size);
    MMRESULT(WINAPI* pause)(HWAVEOUT device);
    MMRESULT(WINAPI* restart)(HWAVEOUT device);
    MMRESULT(WINAPI* reset)(HWAVEOUT device);
    MMRESULT(WINAPI* close)(HWAVEOUT device);
    MMRESULT(WINAPI* position)(HWAVEOUT device, MMTIME* time, UINT size);
    // How long the output waits before it opens a device again after a
    // failed write or open (none at the start included).
    uint32_t retryMilliseconds;
};

// winmm's waveOut functions, retrying every few seconds.
const WaveDevice& systemWaveDevice();

// openOutput over the given operations; `device` must outlive the output.
SoundOutput* openOutputOn(const WaveDevice& device, uint32_t rate, OutputRender render, void* context);

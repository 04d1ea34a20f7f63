"""What playing music costs on this machine whoever plays it: libopenmpt's own
rendering, paced as played or back to back, and a thread that does nothing
but sleep at a player's pace (the price of its wake-ups alone)."""

import ctypes
import os
import re
import time

RATE = 44100
OUTPUT_BLOCK_FRAMES = 2048  # the output's block, SDL's and the player's own: 46 ms a wake-up


def render_ahead_frames(source):
    """Frames the player has libopenmpt render at a time; None when
    audio/module_render.h does not say."""
    with open(os.path.join(source, "audio", "module_render.h"), encoding="utf-8") as f:
        found = re.search(r"RenderAheadFrames = (\d+)", f.read())
    return int(found.group(1)) if found else None


def pulse_output_shape(source):
    """The player's own PulseAudio stream, from audio/pulse_output.cpp: the
    frames of its block and the blocks of the latency it asks for; None when
    that file does not say."""
    with open(os.path.join(source, "audio", "pulse_output.cpp"), encoding="utf-8") as f:
        text = f.read()
    frames = re.search(r"BlockFrames = (\d+);", text)
    latency = re.search(r"tlength = (\d+) \* BlockBytes;", text)
    return (int(frames.group(1)), int(latency.group(1))) if frames and latency else None


def frame_pause_milliseconds(source):
    """The pause of the player's frame loop, from platform/frame_pause.h;
    None when that file does not say."""
    with open(os.path.join(source, "platform", "frame_pause.h"), encoding="utf-8") as f:
        found = re.search(r"framePauseMilliseconds = (\d+);", f.read())
    return int(found.group(1)) if found else None


def sleeping_thread_cpu(period, seconds):
    """CPU seconds per second that a thread costs here when it does nothing
    but sleep `period` seconds at a time, which an offline decode never pays."""
    before = time.thread_time()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        time.sleep(period)
    return (time.thread_time() - before) / seconds


def libopenmpt_render_cpu(tune, seconds, block, paced, start=0.0):
    """libopenmpt's own CPU seconds per second of music when it renders
    `seconds` of the tune from `start` seconds on through its library
    interface, `block` stereo float frames at a time at 44100 Hz, either
    back to back or paced as played, one call per block's length of time.
    What a second of music costs varies along a tune with the voices that
    sound in it, so a player's figure compares with this one over the same
    stretch of music. Each paced call finds caches and predictors
    cold, a cost that an offline decode never pays. None when libopenmpt
    cannot open the tune."""
    library = ctypes.CDLL("libopenmpt.so.0")
    library.openmpt_module_create_from_memory2.restype = ctypes.c_void_p
    library.openmpt_module_create_from_memory2.argtypes = [ctypes.c_char_p, ctypes.c_size_t] + [ctypes.c_void_p] * 7
    library.openmpt_module_read_interleaved_float_stereo.restype = ctypes.c_size_t
    library.openmpt_module_read_interleaved_float_stereo.argtypes = [ctypes.c_void_p, ctypes.c_int32,
                                                                     ctypes.c_size_t, ctypes.c_void_p]
    library.openmpt_module_destroy.argtypes = [ctypes.c_void_p]
    library.openmpt_module_set_position_seconds.restype = ctypes.c_double
    library.openmpt_module_set_position_seconds.argtypes = [ctypes.c_void_p, ctypes.c_double]
    with open(tune, "rb") as f:
        data = f.read()
    module = library.openmpt_module_create_from_memory2(data, len(data), *([None] * 7))
    if not module:
        return None
    if start:
        library.openmpt_module_set_position_seconds(module, start)
    buffer = (ctypes.c_float * (2 * block))()
    spent = 0.0
    for _ in range(int(seconds * RATE) // block):
        before = time.thread_time()
        library.openmpt_module_read_interleaved_float_stereo(module, RATE, block, buffer)
        spent += time.thread_time() - before
        if paced:
            time.sleep(block / RATE)
    library.openmpt_module_destroy(module)
    return spent / (int(seconds * RATE) // block * block / RATE)

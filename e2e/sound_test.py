#!/usr/bin/env python3
"""The player's sound, measured in its captured output beside what the window
shows: the music from the start, pause, play and stop, the tune changes of
next and previous, the volume bar's loudness, and the end of a tune starting
the next; and, minimised, the end of a tune and a pause, in which the player
shows nothing and hardly wakes. Then the player as on a desktop, with no SDL
audio driver named, playing to a PulseAudio server: its music recorded from
the server's sink, through pause and play, visible and minimised; with a
server that answers nothing (frozen, or a socket that never answers), the
window at once and the music once the server runs; the player stopped with
SIGSTOP for 30 s mid-tune and continued, its music going on where it stood
and the next tune following once; with no server and no
sound card, one line of the player's own saying so, and the music once a
server starts.

Usage: sound_test.py --player QUORREL --tool QUORREL_TOOL --packages DIR --source DIR
(see harness/suite.py).
"""

import array
import os
import signal
import socket
import struct
import subprocess
import sys
import time

from harness.capture import BYTES_PER_SECOND, FRAME_BYTES, MUSIC_RMS, SILENT_RMS, rms, same_music
from harness.processes import Failed, read_log, run, stop_process, wait_for, wakeups
from harness.pulse import PulseServer
from harness.skin import START_VOLUME, WIDGETS
from harness.suite import fmt_time, main


class Playback:
    """The player a run started, its window once seen (id, top-left corner),
    and where each tune's music began in the captured output."""

    def __init__(self, x, player, capture):
        self.x, self.player, self.capture = x, player, capture
        found = x.wait_window("Quorrel #1", player)
        # The output opens before the window is made and the music starts
        # right after: the music's start is measured from here.
        self.shown_at = capture.size()
        self.id = found[0]
        self.win = x.geometry(found[0])[:2]
        self.tunes = {}


def playback_run(suite):
    """One player's music and elapsed time through what the buttons do:
    pause, play, stop, next, previous and the volume bar."""
    x = suite.x_server()
    try:
        player, capture = suite.start_player(x, suite.player_folder("playback"), "playback")
        p = Playback(x, player, capture)
        suite.check("music plays within a second of the window appearing", music_at_once, p)
        suite.check("the elapsed time counts up", counts_up, suite, p)
        if 0 in p.tunes:
            suite.check("pause stops sound and time; play resumes both", pause_and_play, suite, p)
            suite.check("stop rewinds; play starts again", stop_rewinds, suite, p)
            tune_changes(suite, p)
            suite.check("the volume bar sets loudness in proportion; its left edge silences",
                        volume_in_proportion, suite, p)
        suite.check("through pause, stop, tune changes and volume the window keeps its id; "
                    "the close button ends the player with status 1",
                    suite.keeps_window_and_closes, x, player, p.id, p.win)
    finally:
        x.stop()


def music_at_once(p):
    first = p.capture.first_sound(0)
    lag = (first - p.shown_at) / BYTES_PER_SECOND
    if lag > 1:
        raise Failed(f"the music began {lag:.2f} s of output after the window appeared")
    level = p.capture.rms(first, BYTES_PER_SECOND)
    if level < MUSIC_RMS:
        raise Failed(f"the first second of output has RMS {level:.4f}")
    p.tunes[0] = first
    return (f"music began {first / BYTES_PER_SECOND:.2f} s into the capture "
            f"({lag:+.2f} s from the window being seen); RMS {level:.3f} over its first second")


def counts_up(suite, p):
    first = suite.wait_time(p.x, p.win, lambda t: True, "no time")
    later = suite.wait_time(p.x, p.win, lambda t: t > first, f"the time stays at {fmt_time(first)}", timeout=4)
    if later - first > 2:
        raise Failed(f"the time jumped from {fmt_time(first)} to {fmt_time(later)}")
    return f"{fmt_time(first)} then {fmt_time(later)}"


def pause_and_play(suite, p, resume_within=None):
    """With `resume_within`, the capture grows in real time, and the music
    must begin within that many seconds of it after the click on play."""
    x, win, capture = p.x, p.win, p.capture
    x.click(*suite.at(win, "pause"))
    # The button lights in the frame that performs the pause.
    wait_for(5, lambda: (suite.sprite_lit(x, win, "pause"), "the pause button does not light"))
    held = suite.wait_time(x, win, lambda t: True, "no time")
    silences = capture.silences()
    start = silences.after(0.1)
    time.sleep(2.3)
    still = suite.time_shown(x, win)
    # Once what it queued has played out, the output writes nothing more.
    written = max(0, silences.size() - start)
    quiet = silences.rms(start, written) if written else 0.0
    if still != held:
        raise Failed(f"while paused the time went from {fmt_time(held)} to {fmt_time(still)}")
    if quiet > SILENT_RMS:
        raise Failed(f"while paused the output has RMS {quiet:.4f}")
    paused_at = capture.size()
    x.click(*suite.at(win, "play"))
    resumed = suite.wait_time(x, win, lambda t: t > held, f"after play the time stays at {fmt_time(held)}",
                              timeout=4)
    if resumed > held + 2:
        raise Failed(f"after play the time went from {fmt_time(held)} to {fmt_time(resumed)}")
    begin = capture.onset(paused_at)
    lag = (begin - paused_at) / BYTES_PER_SECOND
    if resume_within is not None and lag > resume_within:
        raise Failed(f"the music began {lag:.2f} s after the click on play")
    level = capture.rms(begin, BYTES_PER_SECOND // 2)
    if level < MUSIC_RMS:
        raise Failed(f"after play the output has RMS {level:.4f}")
    if same_music(capture.read(begin, BYTES_PER_SECOND // 2), capture.read(p.tunes[0], BYTES_PER_SECOND // 2)):
        raise Failed("play after pause started the tune again from its beginning")
    return (f"time held at {fmt_time(held)} for 2.3 s with output RMS {quiet:.4f} over "
            f"{written / BYTES_PER_SECOND:.2f} s written, then {fmt_time(resumed)}, "
            f"and music (RMS {level:.3f}) resumed where it stopped"
            + (f", {lag:.2f} s after the click" if resume_within is not None else ""))


def written_bytes(process):
    """What the process has handed to write calls so far, all its threads:
    its frames to the X server among them."""
    with open(f"/proc/{process.pid}/io") as f:
        return int(next(line for line in f if line.startswith("wchar:")).split()[1])


def paused_visible_writes_nothing(suite, p):
    """Paused and visible, once the meters have fallen away (a peak mark
    falls a level a frame: gone within 128 frames) and with the banner
    settled, a frame changes nothing and sends nothing: over 2 s the player
    writes nothing at all, while its frame loop runs on at its pace. Then it
    plays on."""
    x, win, player = p.x, p.win, p.player
    x.click(*suite.at(win, "pause"))
    wait_for(5, lambda: (suite.sprite_lit(x, win, "pause"), "the pause button does not light"))
    time.sleep(5)
    before = written_bytes(player)
    frames, _ = wakeups(player, 2)
    grown = written_bytes(player) - before
    x.click(*suite.at(win, "play"))
    if frames < 30:
        raise Failed(f"paused and visible, the main thread woke only {frames} times in 2 s")
    if grown:
        raise Failed(f"paused and visible with nothing changing, the player wrote {grown} bytes in 2 s")
    return f"0 bytes written in 2 s over {frames} main-thread wake-ups"


def stop_rewinds(suite, p):
    x, win, capture = p.x, p.win, p.capture
    started = time.monotonic()
    suite.stop(x, win)
    took = time.monotonic() - started
    time.sleep(1.2)
    if suite.time_shown(x, win) != 0:
        raise Failed("while stopped the time moved on from 0:00")
    stopped_at = capture.size()
    x.click(*suite.at(win, "play"))
    later = suite.wait_time(x, win, lambda t: t >= 2, "after play the time does not count on", timeout=5)
    begin = capture.onset(stopped_at)
    if not same_music(capture.read(begin, BYTES_PER_SECOND // 2), capture.read(p.tunes[0], BYTES_PER_SECOND // 2)):
        raise Failed("after stop and play the tune does not start from its beginning")
    return f"0:00 within {took:.2f} s and held while stopped; after play {fmt_time(later)}, the tune from its start"


def tune_changes(suite, p):
    """Next and previous, each showing its tune's title and playing its
    music, around the ends of the playlist."""
    if not suite.check("next shows the second title and plays other music", switch, suite, p, "next", 1, None, (0,)):
        return
    suite.check("previous returns to the first title and its music", switch, suite, p, "previous", 0, 0, (1,))
    suite.check("previous from the first tune reaches the ninth", switch, suite, p, "previous", 8, None, (0, 1))
    suite.check("next from the ninth tune wraps to the first", switch, suite, p, "next", 0, 0, (8,))


def switch(suite, p, widget, index, must_match=None, must_differ=()):
    """A click on `widget` shows the title of tune `index` and plays other
    music than the tunes `must_differ`; the beginning of tune `must_match`
    when given."""
    before = p.capture.size()
    p.x.click(*suite.at(p.win, widget))
    suite.wait_title(p.x, p.win, index)
    begin = p.capture.onset(before)
    music = p.capture.read(begin, BYTES_PER_SECOND // 2)
    level = rms(music)
    if level < MUSIC_RMS:
        raise Failed(f"after {widget} the output has RMS {level:.4f}")
    if must_match is not None and not same_music(music, p.capture.read(p.tunes[must_match], BYTES_PER_SECOND // 2)):
        raise Failed(f"after {widget} the music is not the beginning of tune {must_match}")
    for other in must_differ:
        if same_music(music, p.capture.read(p.tunes[other], BYTES_PER_SECOND // 2)):
            raise Failed(f"after {widget} the music is still tune {other}")
    p.tunes[index] = begin
    return f"\"{suite.skin.titles[index]}\", music RMS {level:.3f}"


def volume_in_proportion(suite, p):
    x, win, capture = p.x, p.win, p.capture
    reference = capture.rms(p.tunes[0], BYTES_PER_SECOND)
    bar_left, bar_top = WIDGETS["volume"][1], WIDGETS["volume"][2]
    bar = suite.skin.sprites["volume"]
    results = []
    for percent in (50, 25):
        relative = (percent * bar.width + 99) // 100  # x * 100 / width gives percent
        x.click(win[0] + bar_left + relative, win[1] + bar_top + bar.height // 2)
        suite.wait_volume_bar(x, win, percent)
        # The same stretch of music as at the start: stop rewinds.
        suite.stop(x, win)
        stopped_at = capture.size()
        x.click(*suite.at(win, "play"))
        level = capture.rms(capture.onset(stopped_at), BYTES_PER_SECOND)
        ratio = level / reference
        want = percent / START_VOLUME
        if abs(ratio - want) > 0.04 * want + 0.005:
            raise Failed(f"at {percent}% the RMS is {level:.4f}, {ratio:.3f} of the RMS at "
                         f"{START_VOLUME}% ({reference:.4f}); expected {want:.3f}")
        results.append(f"{percent}%: {ratio:.3f} of the level at {START_VOLUME}%")
    x.click(win[0] + bar_left, win[1] + bar_top + bar.height // 2)
    suite.wait_volume_bar(x, win, 0)
    silences = capture.silences()
    start = silences.after(0.1)
    level = silences.rms(start, BYTES_PER_SECOND)
    if level > SILENT_RMS:
        raise Failed(f"after a click on the bar's left edge the output has RMS {level:.4f}")
    results.append(f"left edge: RMS {level:.4f}")
    return "; ".join(results)


def short_tune_folder(suite, name, rows):
    """A player's folder named `name` whose tunes.rar holds as its first entry
    a module of `rows` rows (rows * 0.12 s), then the build's other tunes."""
    tunes_dir = os.path.join(suite.workdir, name + "-tunes")
    os.makedirs(tunes_dir)
    env = {k: v for k, v in os.environ.items() if k != "QUORREL_PASSWORD"}
    for entry in suite.skin.entries[1:]:
        run([suite.args.tool, "extract", os.path.join(suite.args.packages, "tunes.rar"), entry,
             "-o", os.path.join(tunes_dir, entry)], env=env)
    with open(os.path.join(tunes_dir, suite.skin.entries[0]), "wb") as f:
        f.write(short_module(rows=rows))
    package = os.path.join(suite.workdir, name + "-tunes.rar")
    run([suite.args.tool, "pack", package, *suite.skin.entries, "--base", tunes_dir], env=env)
    folder = suite.player_folder(name, tunes_path=package)
    os.rename(os.path.join(folder, os.path.basename(package)), os.path.join(folder, "tunes.rar"))
    return folder


def short_tune_plays(suite, x, player, capture):
    """Waits for the player's window showing the first title: the window,
    its top-left corner, and where the short tune's sound begins."""
    w, win = suite.shown_with_title(x, player)
    return w, win, capture.first_sound(0)


def next_began(suite, capture, short, least, most):
    """Where the next tune's music began after the short one (which began at
    `short`): between `least` and `most` seconds of output later, music, and
    not the short tune again; with that gap in seconds."""
    begin = capture.onset(short + BYTES_PER_SECOND // 2, within=5)
    gap = (begin - short) / BYTES_PER_SECOND
    if not least < gap < most:
        raise Failed(f"the next music began {gap:.2f} s after the short tune")
    after = capture.rms(begin, BYTES_PER_SECOND)
    if after < MUSIC_RMS:
        raise Failed(f"after the short tune ended the output has RMS {after:.4f}")
    if same_music(capture.read(begin, BYTES_PER_SECOND // 2), capture.read(short, BYTES_PER_SECOND // 2)):
        raise Failed("the short tune started again instead of the next")
    return gap, after


def tune_end_run(suite):
    """The end of a tune starts the next: the first entry of a test package
    is a module of under four seconds, so that its title stays in view
    for some seconds on a busy machine."""
    folder = short_tune_folder(suite, "tune-end", rows=32)
    x = suite.x_server()
    try:
        player, capture = suite.start_player(x, folder, "tune-end")

        def next_on_end():
            _, win, short = short_tune_plays(suite, x, player, capture)
            level = capture.rms(short, BYTES_PER_SECOND // 2)
            if level < MUSIC_RMS:
                raise Failed(f"the short tune plays with RMS {level:.4f}")
            # Play is not lit at start (the window run's check of the skin);
            # the switch lights it as a click on play would.
            suite.wait_title(x, win, 1, timeout=15)
            if not suite.sprite_lit(x, win, "play"):
                raise Failed("after the switch the play button is not lit")
            # The next music follows the short tune's end, which comes
            # about 3.8 s of output after its start: the first onset past
            # the short tune's first half second.
            gap, after = next_began(suite, capture, short, 3.4, 7)
            return (f"\"{suite.skin.titles[1]}\" followed with the play button lit; its music (RMS {after:.3f}) "
                    f"began {gap:.2f} s of output after the short tune")
        suite.check("the end of a tune starts the next", next_on_end)
    finally:
        x.stop()


def tune_end_minimised_run(suite):
    """Minimised while it plays, the player shows no frames and its main
    thread sleeps; the end of the tune still starts the next at once, and
    the window shown again shows the new title in its first frame."""
    folder = short_tune_folder(suite, "tune-end-minimised", rows=48)
    x = suite.x_server()
    try:
        x.window_manager()
        player, capture = suite.start_player(x, folder, "tune-end-minimised")

        def next_while_minimised():
            w, win, short = short_tune_plays(suite, x, player, capture)
            x.minimise(w[0])
            time.sleep(0.5)  # the window manager's own events pass
            # The short tune lasts 5.8 s: this measure ends before it does.
            main_thread, _ = wakeups(player, 2)
            if main_thread > 8:
                raise Failed(f"minimised and playing, the main thread woke {main_thread} times in 2 s")
            gap, after = next_began(suite, capture, short, 5.4, 9)
            if "IsUnMapped" not in x.query("xwininfo", "-id", w[0]):
                raise Failed("the window was shown again before the tune ended")
            x.restore(w[0])
            shot = first_frame(suite, x, win)
            if not suite.banner_shows(shot, *win, suite.skin.titles[1]):
                raise Failed(f"the first frame shown again does not show \"{suite.skin.titles[1]}\"")
            if not suite.sprite_lit(x, win, "play", shot):
                raise Failed("the first frame shown again does not light play")
            return (f"the main thread woke {main_thread} times in 2 s minimised; the next music "
                    f"(RMS {after:.3f}) began {gap:.2f} s of output after the short tune; "
                    f"shown again, \"{suite.skin.titles[1]}\" at once")
        suite.check("minimised, the end of a tune starts the next; shown again, its title at once",
                    next_while_minimised)
    finally:
        x.stop()


def first_frame(suite, x, win, timeout=5):
    """The first screenshot in which the window shows a frame (the elapsed
    time can be read): the server keeps nothing of a window shown again."""
    def probe():
        shot = x.screenshot()
        return suite.read_time(shot, *win) is not None, "the window shows no frame"
    wait_for(timeout, probe, interval=0.02)
    return x.screenshot()


def paused_minimised_then_shown(suite, x, window_id, win, player, capture):
    """Pauses the player and minimises it, and once what the output queued
    has played out counts its threads' wake-ups over 3 s (at most 6); then
    shows it again, waits for its first frame and puts the pointer on play.
    The wake-ups, and how far the capture had reached as the count began and
    as it ended."""
    x.click(*suite.at(win, "pause"))
    wait_for(5, lambda: (suite.sprite_lit(x, win, "pause"), "the pause button does not light"))
    x.minimise(window_id)
    time.sleep(1)  # what the output queued plays out
    start = capture.size()
    _, woken = wakeups(player, 3)
    end = capture.size()
    if woken > 6:
        raise Failed(f"paused and minimised, the player's threads woke {woken} times in 3 s")
    x.restore(window_id)
    first_frame(suite, x, win)
    x.x("xdotool", "mousemove", *map(str, suite.at(win, "play")))
    return woken, start, end


def paused_minimised_run(suite):
    """Paused and minimised, the player does nothing: its threads hardly
    wake and the output writes nothing. Shown again and played, the music
    sounds within a tenth of a second of the click."""
    x = suite.x_server()
    try:
        x.window_manager()
        player, capture = suite.start_player(x, suite.player_folder("paused-minimised"), "paused-minimised")

        def quiet_then_at_once():
            w, win = suite.shown_with_title(x, player)
            woken, start, end = paused_minimised_then_shown(suite, x, w[0], win, player, capture)
            if end != start:
                raise Failed(f"paused and minimised, the output wrote {(end - start) / BYTES_PER_SECOND:.2f} s")
            # An xdotool already running takes the click from its input, so
            # the time counts from the click, not from a program's start.
            clicker = subprocess.Popen(["xdotool", "-"], stdin=subprocess.PIPE, env=x.env)
            try:
                time.sleep(0.2)
                latency = capture.sound_after(lambda: (clicker.stdin.write(b"click 1\n"), clicker.stdin.flush()))
            finally:
                clicker.stdin.close()
                clicker.wait()
            if latency > 0.1:
                raise Failed(f"the music sounded {latency * 1000:.0f} ms after the click on play")
            return (f"{woken} wake-ups in 3 s and no output paused and minimised; "
                    f"after play the music sounded {latency * 1000:.0f} ms after the click")
        suite.check("paused and minimised the player is quiet; played, music within 100 ms", quiet_then_at_once)
    finally:
        x.stop()


def pulseaudio_run(suite):
    """The player as on a desktop, its environment naming no SDL audio
    driver, with a PulseAudio server of the run's own: what the server's
    null sink plays is recorded in real time. The music comes at once and is
    the music the disk driver's capture gives; pause silences it and play
    brings it back; paused and minimised the player hardly wakes, and shown
    again and played, the music returns."""
    server = PulseServer(suite.workdir)
    x = None
    try:
        x = suite.x_server()
        x.window_manager()
        p = first_tune_through(suite, x, server, "PulseAudio")
        if not p:
            return
        suite.check("through PulseAudio, pause silences the music; play brings it back within a second",
                    pause_and_play, suite, p, 1)
        suite.check("through PulseAudio, paused and visible with nothing changing, the player sends nothing",
                    paused_visible_writes_nothing, suite, p)
        suite.check("through PulseAudio, paused and minimised the player is quiet; shown again and played, "
                    "the music returns within 250 ms", quiet_through_server, suite, p)
        suite.check("through PulseAudio, the window keeps its id; the close button ends the player with status 1",
                    suite.keeps_window_and_closes, x, p.player, p.id, p.win)
    finally:
        if x:
            x.stop()
        server.stop()


def first_tune_through(suite, x, server, kind):
    """The player started playing to `server`, a server of `kind`, whose
    sink's monitor is recorded: its music comes at once, from its own
    output, and is the music the disk driver's capture gives. The Playback,
    or None when no music came."""
    reference = disk_driver_music(suite, x)
    name = kind.lower()
    recording = server.record(os.path.join(suite.workdir, f"{name}-recording.raw"))
    player, _ = suite.start_player(x, suite.player_folder(name), name, env_extra=server.client_env,
                                   disk_driver=False)
    p = Playback(x, player, recording)
    if not suite.check(f"through {kind}, music plays within a second of the window appearing", music_at_once, p):
        return None
    suite.check(f"through {kind}, the player plays through its own output, not SDL's driver",
                own_output_plays, server)
    suite.check(f"through {kind}, the music is the disk driver's", same_as, p, reference)
    return p


def sounding_stretches(data):
    """The stretches of `data` that sound, as (start, end) byte offsets: runs
    parted by silences of at least 1024 zero bytes, the gap that parts two
    tunes or a stream that stood."""
    stretches, i = [], 0
    while True:
        while i < len(data) and data[i] == 0:
            i += 1
        if i >= len(data):
            return stretches
        gap = data.find(b"\0" * 1024, i)
        end = len(data) if gap < 0 else gap
        stretches.append((i // FRAME_BYTES * FRAME_BYTES, end // FRAME_BYTES * FRAME_BYTES))
        i = end


def stopped_process_run(suite):
    """The player stopped (SIGSTOP) for 30 s mid-tune, as a suspend looks
    from the process, then continued, playing to a PulseAudio server: the
    short tune of a test package (5.8 s) would have ended during the stop.
    After SIGCONT its music goes on within a second from where it stood,
    plays out what was left of it, ends once, and the next tune plays once,
    in order, its sound going on."""
    server = PulseServer(suite.workdir, name="pulse-stopped")
    x = None
    try:
        folder = short_tune_folder(suite, "stopped-process", rows=48)
        x = suite.x_server()
        recording = server.record(os.path.join(suite.workdir, "stopped-process-recording.raw"))
        player, _ = suite.start_player(x, folder, "stopped-process", env_extra=server.client_env,
                                       disk_driver=False)

        def resumed_where_it_stood():
            _, win, short = short_tune_plays(suite, x, player, recording)
            os.kill(player.pid, signal.SIGSTOP)
            try:
                time.sleep(30)
            finally:
                os.kill(player.pid, signal.SIGCONT)
            continued = recording.size()
            back = recording.first_sound(continued, timeout=5)
            late = (back - continued) / BYTES_PER_SECOND
            if late > 1:
                raise Failed(f"the music came back {late:.2f} s after SIGCONT")
            suite.wait_title(x, win, 1, timeout=15)
            end = recording.after(3)
            data = recording.read(short, end - short)
            stretches = [s for s in sounding_stretches(data) if s[1] - s[0] > BYTES_PER_SECOND // 20]
            tone = data[:BYTES_PER_SECOND // 2]
            # The short tune sounds before the stop, and after it up to the
            # gap that parts it from the next tune.
            after = next((i for i, (a, b) in enumerate(stretches) if a >= continued - short), None)
            if after is None or after + 1 >= len(stretches):
                raise Failed(f"the recording sounds in {len(stretches)} stretches after the short tune began, "
                             "where its music before the stop, after it, and the next tune's were due")
            nxt = after + 1
            played = sum(b - a for a, b in stretches[:nxt]) / BYTES_PER_SECOND
            if not 5.3 < played < 6.3:
                raise Failed(f"the short tune (5.8 s) sounded {played:.2f} s in all, before and after the stop")
            began = stretches[nxt][0]
            gap = (began - stretches[after][1]) / BYTES_PER_SECOND
            going = sum(b - a for a, b in stretches[nxt:]) / (len(data) - began)
            if going < 0.9:
                raise Failed(f"after the next tune began, {going:.0%} of the recording sounds")
            if any(same_music(data[a:a + len(tone)], tone) for a, b in stretches[nxt:]):
                raise Failed("after the short tune it sounded again from its beginning")
            if not suite.banner_shows(x.screenshot(), win[0], win[1], suite.skin.titles[1]):
                raise Failed(f"3 s into the next tune the banner does not show \"{suite.skin.titles[1]}\"")
            return (f"the music came back {late * 1000:.0f} ms after SIGCONT; the short tune sounded "
                    f"{played:.2f} s in all; \"{suite.skin.titles[1]}\" followed {gap * 1000:.0f} ms later, once, sounding "
                    f"{going:.0%} of the {(len(data) - began) / BYTES_PER_SECOND:.1f} s after it began")
        suite.check("stopped 30 s mid-tune and continued, the music goes on where it stood; the tune ends once "
                    "and the next plays", resumed_where_it_stood)
    finally:
        if x:
            x.stop()
        server.stop()


def disk_driver_music(suite, x, seconds=1, name="pulseaudio-reference"):
    """The first `seconds` of the first tune's music as a player (in a
    folder `name`) sends it to SDL's disk driver, which takes it as fast
    as it is made (SDL_DISKAUDIODELAY 0)."""
    player, capture = suite.start_player(x, suite.player_folder(name), name, env_extra={"SDL_DISKAUDIODELAY": "0"})
    try:
        x.wait_window("Quorrel #1", player)  # the output is open by then
        return capture.read(capture.first_sound(0), int(seconds * BYTES_PER_SECOND) // FRAME_BYTES * FRAME_BYTES)
    finally:
        stop_process(player)


def own_output_plays(server):
    """The server has one playing stream, the player's own output's (SDL's
    driver would name itself otherwise)."""
    streams = server.playback_streams()
    wanted = {"media.name": "Music", "application.name": "Quorrel #1", "media.role": "music"}
    if len(streams) != 1 or any(streams[0].get(k) != v for k, v in wanted.items()):
        raise Failed(f"the server plays {streams}, not one stream with {wanted}")
    return ", ".join(f"{k} {v}" for k, v in wanted.items())


def same_as(p, reference):
    music = p.capture.read(p.tunes[0], len(reference))
    if not same_music(music, reference):
        got, want = array.array("h", music), array.array("h", reference)
        first = next(i for i, (a, b) in enumerate(zip(got, want)) if abs(a - b) > 2)
        raise Failed(f"the recorded music differs from the disk driver's from frame {first // 2} on "
                     f"(RMS {rms(music):.4f} against {rms(reference):.4f})")
    return f"{len(reference) / BYTES_PER_SECOND:.0f} s from the first sound on, sample for sample"


def quiet_through_server(suite, p):
    x, win, recording = p.x, p.win, p.capture
    woken, start, end = paused_minimised_then_shown(suite, x, p.id, win, p.player, recording)
    quiet = recording.rms(start, end - start)
    if quiet > SILENT_RMS:
        raise Failed(f"paused and minimised, the recording has RMS {quiet:.4f}")
    time.sleep(0.2)
    clicked_at = recording.size()
    x.x("xdotool", "click", "1")
    begin = recording.onset(clicked_at)
    lag = (begin - clicked_at) / BYTES_PER_SECOND
    level = recording.rms(begin, BYTES_PER_SECOND // 2)
    # The click reaches the player at once (xdotool has already moved the
    # pointer), and the output's stream plays as its first block of 46 ms
    # arrives.
    if lag > 0.25:
        raise Failed(f"the music began {lag:.2f} s after the click on play")
    if level < MUSIC_RMS:
        raise Failed(f"after play the recording has RMS {level:.4f}")
    return (f"{woken} wake-ups in 3 s and RMS {quiet:.4f} paused and minimised; after play the music "
            f"(RMS {level:.3f}) began {lag * 1000:.0f} ms after the click")


def window_within(x, player, started, limit):
    """The player's window appears within `limit` seconds of `started`: the
    window, as x.wait_window gives it, and the detail."""
    w = x.wait_window("Quorrel #1", player, timeout=limit + 7)
    took = time.monotonic() - started
    if took > limit:
        raise Failed(f"the window appeared {took:.2f} s after the start")
    return w, f"{took:.2f} s after the start"


def music_reaches(recording, since, timeout):
    """Music reaches the recording after offset `since` within `timeout`
    seconds."""
    begin = recording.first_sound(since, timeout=timeout)
    level = recording.rms(begin, BYTES_PER_SECOND // 2)
    if level < MUSIC_RMS:
        raise Failed(f"the sound that reached the server has RMS {level:.4f}")
    return f"music (RMS {level:.3f}) {(begin - since) / BYTES_PER_SECOND:.2f} s of recording later"


def unanswering_server_run(suite):
    """A sound server that answers nothing holds nothing up: the window
    appears within 3 s, whether the server is frozen (its process stopped,
    its socket still taking connections), where the music reaches it once
    it runs again, or is a socket that never answers at all, where the close
    button still ends the player at once."""
    server = PulseServer(suite.workdir, "frozen-pulse")
    silent = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    x = None
    try:
        x = suite.x_server()
        recording = server.record(os.path.join(suite.workdir, "frozen-recording.raw"))
        server.freeze(True)
        started = time.monotonic()
        player, _ = suite.start_player(x, suite.player_folder("frozen-server"), "frozen-server",
                                       env_extra=server.client_env, disk_driver=False)
        shown = []

        def window_at_once():
            w, detail = window_within(x, player, started, 3)
            shown.append(w)
            return detail
        if suite.check("with the sound server frozen, the window appears within 3 s", window_at_once):
            time.sleep(1)
            thawed_at = recording.size()
            server.freeze(False)
            suite.check("once the frozen server runs again, the music reaches it", music_reaches, recording,
                        thawed_at, 10)
            win = x.geometry(shown[0][0])[:2]
            suite.check("after the frozen server, the close button ends the player with status 1",
                        suite.keeps_window_and_closes, x, player, shown[0][0], win)

        silent.bind(os.path.join(suite.workdir, "silent.sock"))
        silent.listen(16)
        env = dict(server.client_env, PULSE_SERVER="unix:" + os.path.join(suite.workdir, "silent.sock"))
        started = time.monotonic()
        player, _ = suite.start_player(x, suite.player_folder("silent-server"), "silent-server", env_extra=env,
                                       disk_driver=False)
        shown.clear()
        if suite.check("with a sound server that never answers, the window appears within 3 s",
                       window_at_once):
            win = x.geometry(shown[0][0])[:2]
            suite.check("with a sound server that never answers, the close button ends the player with status 1",
                        suite.keeps_window_and_closes, x, player, shown[0][0], win)
    finally:
        silent.close()
        if x:
            x.stop()
        server.stop()


def no_sound_device_run(suite):
    """No sound server and no sound card, as when a login starts the player
    before its sound server: the player says so in one line of its own,
    with none of the sound library's messages, and plays on; once a server
    starts, the music reaches it."""
    server = PulseServer(suite.workdir, "late-pulse", start=False)
    env = dict(server.client_env)
    if os.path.exists("/dev/snd"):
        # A machine with sound cards: ALSA gets a configuration without any.
        empty = os.path.join(suite.workdir, "no-cards.conf")
        open(empty, "w").close()
        env["ALSA_CONFIG_PATH"] = empty
    x = None
    try:
        x = suite.x_server()
        player, _ = suite.start_player(x, suite.player_folder("no-sound-device"), "no-sound-device",
                                       env_extra=env, disk_driver=False)
        w, win = suite.shown_with_title(x, player)

        def says_so_once():
            time.sleep(1)
            said = read_log(player)
            ours = [line for line in said.splitlines() if line.startswith("quorrel: no sound device")]
            if len(ours) != 1 or "ALSA lib" in said:
                raise Failed(f"the player said: {said or '(nothing)'}")
            return f"\"{ours[0]}\" and nothing else"
        suite.check("with no sound server or card, the player says so in one line of its own", says_so_once)
        server.start()
        recording = server.record(os.path.join(suite.workdir, "late-recording.raw"))
        suite.check("a sound server that starts later gets the music within 5 s", music_reaches, recording, 0, 5)
        suite.check("after the late server, the close button ends the player with status 1",
                    suite.keeps_window_and_closes, x, player, w[0], win)
    finally:
        if x:
            x.stop()
        server.stop()


def short_module(rows=16, speed=6):
    """A complete module of one channel playing a square tone for
    rows * speed ticks (16 * 6 at 125 beats per minute: about 1.9 s)."""
    out = bytearray()
    out += b"Extended Module: " + b"short tune".ljust(20, b"\0") + b"\x1a"
    out += b"quorrel e2e".ljust(20, b"\0") + struct.pack("<H", 0x0104)
    out += struct.pack("<IHHHHHHHH", 276, 1, 0, 2, 1, 1, 1, speed, 125) + bytes(256)
    pattern = bytes([49, 1, 0, 0, 0, 0x80]) + bytes([0x80, 0x80]) * (rows - 1)
    out += struct.pack("<IBHH", 9, 0, rows, len(pattern)) + pattern
    instrument = struct.pack("<I", 263) + b"square".ljust(22, b"\0") + struct.pack("<BHI", 0, 1, 40)
    out += instrument + bytes(263 - len(instrument))
    length = 32
    out += struct.pack("<IIIBbBBbB", length, 0, length, 64, 0, 1, 128, 0, 0) + b"square".ljust(22, b"\0")
    previous = 0
    for i in range(length):
        value = 100 if i < length // 2 else -100
        out.append((value - previous) & 0xFF)
        previous = value
    return bytes(out)


RUNS = [
    ("playback", playback_run),
    ("tune-end", tune_end_run),
    ("tune-end-minimised", tune_end_minimised_run),
    ("paused-minimised", paused_minimised_run),
    ("pulseaudio", pulseaudio_run),
    ("stopped-process", stopped_process_run),
    ("unanswering-server", unanswering_server_run),
    ("no-sound-device", no_sound_device_run),
]

if __name__ == "__main__":
    sys.exit(main(__doc__, RUNS))

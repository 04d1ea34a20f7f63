#!/usr/bin/env python3
"""The Windows build's player, quorrel.exe, under Wine on a private X server:
the runs of every suite that apply to Windows, in one Wine session of the
build's width (64-bit or 32-bit), and the runs only Windows has (minimising
and closing without a window manager, the layered window under a compositing
manager). The skin, the font and the playlist are read with the Linux
build's quorrel-tool; the sound is captured from the waveOut output through
ALSA's file plugin.

Usage: wine_test.py --player QUORREL_EXE --tool QUORREL_TOOL --packages DIR --source DIR
                    --wine PREFIX --wine-arch win64|win32 --message-box MESSAGE_BOX_DEMO
                    --windows-tool QUORREL_TOOL_EXE --installer SETUP_EXE
(see harness/suite.py).
"""

import filecmp
import os
import shutil
import struct
import subprocess
import sys
import time

import keys_test
import media_controls_test
import scale_test
import second_start_test
import sound_test
import window_test
from harness.capture import BYTES_PER_SECOND, MUSIC_RMS, SqueezedCapture
from harness.processes import Failed, expect_exit, read_log, run, wait_for
from harness.skin import BANNER_LEFT, BANNER_MIDDLE_Y, BANNER_WIDTH, TIME_CENTRE, WIDGETS, displayed
from harness.suite import main
from harness.xserver import BACKGROUND

# Runs left out under Wine, each with the reason it does not apply to the
# Windows build.
NOT_ON_WINDOWS = {
    "no-display": "a Windows program always has its desktop; there is no display to miss",
    "x-lost": "the X connection is Wine's, not the program's; Windows has no such loss",
    "depth-16": "Wine's display is the suite's 24-bit one",
    "media": "the MPRIS media controls exist on Linux only (Windows: the media-keys run)",
    "media-minimised": "the MPRIS media controls exist on Linux only",
    "media-order": "repeat, shuffle and the metadata are offered over the MPRIS media controls, Linux only",
    "media-no-bus": "there is no session bus on Windows",
    "media-frozen-bus": "there is no session bus on Windows",
    "media-thawed-bus": "there is no session bus on Windows",
    "media-screen-saver": "the desktop's screen saver is asked over the session bus on Linux only",
    "covered": "Windows tells of a minimised window only; the X server's report of a covered one is Linux's",
    "tune-end-minimised": "a window manager minimises the window there; Wine hands its windows to none",
    "paused-minimised": "a window manager minimises the window there; Wine hands its windows to none, "
                        "and its capture is not paced, so the moment a sound begins cannot be read from it",
    "pulseaudio": "the Windows build plays through waveOut; a PulseAudio server is Linux's",
    "unanswering-server": "a sound server that does not answer is Linux's; waveOut's device table's stand-in "
                          "takes its place in the sound tests",
    "no-sound-device": "the terminal's line and ALSA's messages are Linux's; the waveOut output's search for a "
                       "device is tested through its device table's stand-in",
}


def minimise_and_close_request(suite):
    """Under Wine the window is not handed to a window manager: a
    minimised window is marked iconic and put in the bottom left corner,
    mostly off the screen, while the player runs on; a close request is
    the WM_CLOSE that taskkill (without /f) sends to the program's
    windows, as a desktop's close command does."""
    x = suite.x_server()
    try:
        player, _ = suite.start_player(x, suite.player_folder("wm"), "wm")

        def minimise():
            w = x.wait_window("Quorrel #1", player)
            win = x.geometry(w[0])[:2]
            suite.wait_title(x, win, 0)
            w = x.wait_window("Quorrel #1", player)
            x.click(*suite.at(win, "minimize"))

            def minimised():
                hints = x.query("xprop", "-id", w[0], "WM_HINTS")
                place = x.geometry(w[0])[:2]
                return ("Iconic" in hints and place != win,
                        f"the window's hints say \"{hints.strip()}\" and it stands at {place}")
            wait_for(5, minimised)
            time.sleep(0.5)
            if player.poll() is not None:
                raise Failed(f"the player ended with status {player.returncode}")
            return f"iconic, moved from {win} to {x.geometry(w[0])[:2]}; the player runs on"
        suite.check("minimise makes the window iconic and moves it aside", minimise)

        def close_request():
            run(suite.wine.command("taskkill", "/im", os.path.basename(suite.args.player)),
                env=suite.wine.program_env())
            return expect_exit(player, 0, "taskkill (WM_CLOSE)")
        suite.check("a close request from outside ends the player with status 0", close_request)
    finally:
        x.stop()


# Wine starts a program in a few seconds; the second start ends before it
# would open its window.
WINE_SECOND_START_SECONDS = 20


def second_start_by_window_class(suite):
    """Started while the first runs, the player finds the first by its
    window class, restores its minimised window and ends with 0, opening
    none of its own."""
    x = suite.x_server()
    try:
        first, w, win = suite.start_and_see(x, "first")

        def raises_the_first():
            x.click(*suite.at(win, "minimize"))
            wait_for(5, lambda: ("Iconic" in x.query("xprop", "-id", w[0], "WM_HINTS"), "the first is not iconic"))
            started = time.monotonic()
            second, _ = suite.start_player(x, suite.player_folder("second"), "second")
            took = second_start_test.ended_alone(x, second, started, WINE_SECOND_START_SECONDS, first, w[0])
            shown = x.wait_window("Quorrel #1", first)
            wait_for(5, lambda: ("Iconic" not in x.query("xprop", "-id", shown[0], "WM_HINTS") and
                                 x.geometry(shown[0])[:2] == win,
                                 f"the first's window is still minimised, at {x.geometry(shown[0])[:2]}"))
            return f"the second ended with 0 in {took:.2f} s; the first was restored at {win}"
        suite.check("a second start restores the first and ends with 0", raises_the_first)
        x.click(*suite.at(win, "close"))
        expect_exit(first, 1, "the close button")
    finally:
        x.stop()


def compositor_run(suite):
    """Under a compositing manager the layered window shows the skin over
    what lies behind it: pixels outside the mask show the background,
    the skin's pixels blend by their own alpha."""
    x = suite.x_server()
    try:
        x.background()
        x.spawn(["xcompmgr"], name="xcompmgr")
        time.sleep(0.5)
        player, _ = suite.start_player(x, suite.player_folder("compositor"), "compositor")

        def blends():
            w = x.wait_window("Quorrel #1", player)
            win = x.geometry(w[0])[:2]
            suite.wait_title(x, win, 0)
            shot = x.screenshot()
            banner = {(bx, by) for bx in range(BANNER_LEFT, BANNER_LEFT + BANNER_WIDTH)
                      for by in range(BANNER_MIDDLE_Y - 4, BANNER_MIDDLE_Y + 4)}
            bar, bar_left, bar_top = suite.skin.sprites["volume"], WIDGETS["volume"][1], WIDGETS["volume"][2]

            def expect(px, py):
                if suite.cut_out(px, py):
                    return BACKGROUND
                if suite.skin.is_meter(px, py) or (px, py) in banner or \
                        abs(px - TIME_CENTRE[0]) <= 24 and abs(py - TIME_CENTRE[1]) <= 4 or \
                        bar_left <= px < bar_left + bar.width and bar_top <= py < bar_top + bar.height:
                    return None  # drawn over the base by the player
                pixel = suite.skin.base.at(px, py)
                a = pixel >> 24
                return tuple(c + b * (255 - a) // 255 for c, b in zip(displayed(pixel), BACKGROUND))
            wrong, notes = suite.window_pixels_ok(shot, *win, expect)
            if wrong:
                raise Failed(f"{wrong} pixels differ from the skin over the background: {'; '.join(notes)}")
            return f"the skin blended over the background, cut out {suite.cut_out_means()}"
        suite.check("under a compositing manager the layered window shows the skin over what is behind",
                    blends)
    finally:
        x.stop()


# A folder name with characters that no ANSI code page but the Cyrillic one
# has, so that narrow Windows calls would lose them.
UNICODE_FOLDER = "Музыка"


def windows_path(path):
    """The Windows name of a Linux path under Wine (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def unicode_folder_run(suite):
    """The player started from a folder named in Cyrillic finds its packages
    there, shows its skin and plays; the tool reads an archive from such a
    folder and extracts it into another."""
    x = suite.x_server()
    try:
        x.background()
        folder = suite.player_folder(UNICODE_FOLDER)
        player, capture = suite.start_player(x, folder, "unicode")

        def shows_and_plays():
            try:
                w = x.wait_window("Quorrel #1", player)
            except Failed as e:
                raise Failed(f"{e}; the player said: {read_log(player)}")
            win = x.geometry(w[0])[:2]
            shown = suite.shows_skin(x, win)
            first = capture.first_sound(0)
            level = capture.rms(first, BYTES_PER_SECOND)
            if level < MUSIC_RMS:
                raise Failed(f"the first second of output has RMS {level:.4f}")
            x.click(*suite.at(win, "close"))
            expect_exit(player, 1, "the close button")
            return f"{shown}; music with RMS {level:.3f}"
        suite.check(f"the player in a folder named {UNICODE_FOLDER} shows its skin and plays", shows_and_plays)

        def tool_extracts():
            into = os.path.join(suite.workdir, "tool-" + UNICODE_FOLDER, UNICODE_FOLDER)
            archive = os.path.join(folder, "tunes.rar")
            run(suite.wine.command(suite.args.windows_tool, "extract", windows_path(archive),
                                   "-o", windows_path(into)), env=suite.wine.program_env())
            reference = os.path.join(suite.workdir, "tool-reference")
            run([suite.args.tool, "extract", archive, "-o", reference])
            names = sorted(os.listdir(reference))
            if sorted(os.listdir(into)) != names:
                raise Failed(f"extracted {sorted(os.listdir(into))}, the archive holds {names}")
            differ = [n for n in names if not filecmp.cmp(os.path.join(into, n), os.path.join(reference, n),
                                                          shallow=False)]
            if differ:
                raise Failed(f"{', '.join(differ)} differ from what the Linux tool extracts")
            shutil.rmtree(os.path.dirname(into))
            return f"{len(names)} files, the same as the Linux tool extracts"
        suite.check(f"the tool extracts an archive from and into folders named {UNICODE_FOLDER}", tool_extracts)
    finally:
        x.stop()


def dpi_run(suite):
    """With the screen at 192 DPI the player's window is the skin enlarged
    twice by whole pixels (500 x 304 for the skin's 250 x 152), without
    QUORREL_SCALE, and its enlarged controls act."""
    suite.wine.set_dpi(192)
    try:
        scale_test.scaled_run(suite, "dpi-192", 2, {})
    finally:
        suite.wine.set_dpi(96)


def media_keys_run(suite):
    """The keyboard's media keys, as Wine maps XF86AudioPlay, XF86AudioNext,
    XF86AudioPrev and XF86AudioStop, do what play/pause, next, previous
    and stop do."""
    x = suite.x_server()
    try:
        player, w, win = suite.start_and_see(x, "media-keys")

        suite.check("XF86AudioPlay pauses and plays", suite.holds_and_continues, x, win,
                    lambda: x.key(w[0], "XF86AudioPlay"), lambda: x.key(w[0], "XF86AudioPlay"), "XF86AudioPlay")

        def next_previous_stop():
            x.key(w[0], "XF86AudioNext")
            suite.wait_title(x, win, 1)
            x.key(w[0], "XF86AudioPrev")
            suite.wait_title(x, win, 0)
            x.key(w[0], "XF86AudioStop")

            def stopped():
                shot = x.screenshot()
                shown = suite.read_time(shot, *win)
                return shown == 0 and not suite.sprite_lit(x, win, "play", shot), \
                    f"after XF86AudioStop the time shows {shown}"
            wait_for(5, stopped, interval=0.05)
            return "Next showed the second title, Prev the first again, Stop rewound to 0:00"
        suite.check("XF86AudioNext, XF86AudioPrev and XF86AudioStop step and stop", next_previous_stop)
        x.click(*suite.at(win, "close"))
        suite.check("the close button ends the player after the media keys",
                    lambda: expect_exit(player, 1, "the close button"))
    finally:
        x.stop()


UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorrel"


def link_target(path):
    """The local path a shell link (.lnk) points to: its LinkInfo's base path."""
    data = open(path, "rb").read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 1:  # an ID list comes first
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if not flags & 2:
        raise Failed(f"{path} has no link information")
    base = struct.unpack_from("<I", data, at + 16)[0]
    return data[at + base:].split(b"\0", 1)[0].decode("latin-1")


def installer_run(suite):
    """The installer, run silently (/S) as a user without administrator
    rights would: the player lands in the user's programs folder, starts from
    its Start-menu entry and plays; the uninstall entry is registered, and
    the silent uninstall leaves no file and no registry key of ours."""
    x = suite.x_server()
    users = os.path.join(suite.args.wine, "drive_c", "users")
    wine_env = suite.wine.program_env()

    def ours(log=True):
        """The files and folders of ours in the prefix (with the player's log
        in %TEMP% when `log`), and whether the key is there."""
        found = []
        for root, dirs, files in os.walk(users):
            for name in dirs + files:
                if name in ("Quorrel", "Quorrel #1.lnk") or log and name == "debug_pelorn.txt":
                    found.append(os.path.relpath(os.path.join(root, name), users))
        key = subprocess.run(suite.wine.command("reg", "query", UNINSTALL_KEY), env=wine_env,
                             capture_output=True).returncode == 0
        return found, key
    try:
        x.background()

        def installs():
            # Other runs' players may have left their log.
            if ours(log=False) != ([], False):
                raise Failed(f"before the install the prefix holds {ours(log=False)}")
            started = time.monotonic()
            run(suite.wine.command(suite.args.installer, "/S"), env=wine_env)
            took = time.monotonic() - started
            found, key = ours()
            program = [f for f in found if f.endswith(os.path.join("Programs", "Quorrel"))]
            link = [f for f in found if f.endswith("Quorrel #1.lnk")]
            if not program or not link or not key:
                raise Failed(f"after the install: {found}, uninstall key {'there' if key else 'missing'}")
            folder = os.path.join(users, program[0])
            names = sorted(os.listdir(folder))
            for needed in ("quorrel.exe", "quorrel-tool.exe", "artwork.dat", "tunes.rar", "uninstall.exe"):
                if needed not in names:
                    raise Failed(f"{needed} is not installed; the folder holds {names}")
            entry = run(suite.wine.command("reg", "query", UNINSTALL_KEY), env=wine_env).decode(errors="replace")
            for value in ("DisplayName", "Quorrel #1", "UninstallString", "DisplayVersion"):
                if value not in entry:
                    raise Failed(f"the uninstall entry lacks {value}: {entry.strip()}")
            state["folder"], state["link"] = folder, os.path.join(users, link[0])
            return f"in {took:.1f} s into {program[0]} with {len(names)} entries; Start-menu entry and uninstall key"
        state = {}
        if not suite.check("the silent install puts the player, its Start-menu entry and its uninstall entry "
                           "in place for the user", installs):
            return

        def starts_and_plays():
            capture = os.path.join(suite.workdir, "installed.raw")
            env = suite.wine.sound_env(os.path.join(suite.workdir, "installed-home"), capture)
            target = link_target(state["link"])
            installed = windows_path(os.path.join(state["folder"], "quorrel.exe")).replace("Z:", "")
            if not target.lower().endswith(r"\programs\quorrel\quorrel.exe"):
                raise Failed(f"the Start-menu entry points to {target}, not the installed {installed}")
            player = x.spawn(suite.wine.command(target), env=env, name="installed")
            w = x.wait_window("Quorrel #1", player)
            win = x.geometry(w[0])[:2]
            shown = suite.shows_skin(x, win)
            sound = SqueezedCapture(capture)
            first = sound.first_sound(0)
            level = sound.rms(first, BYTES_PER_SECOND)
            if level < MUSIC_RMS:
                raise Failed(f"the first second of output has RMS {level:.4f}")
            x.click(*suite.at(win, "close"))
            return f"{target}: {shown}; music with RMS {level:.3f}; " + expect_exit(player, 1, "the close button")
        suite.check("the installed player starts from its Start-menu entry, shows its skin and plays",
                    starts_and_plays)

        def uninstalls():
            run(suite.wine.command(os.path.join(state["folder"], "uninstall.exe"), "/S"), env=wine_env)
            # The uninstaller runs on from a copy of itself in the temporary folder.
            wait_for(30, lambda: (ours() == ([], False), f"after the uninstall there remain {ours()}"))
            return "no file, folder, Start-menu entry or registry key of ours remains"
        suite.check("the silent uninstall leaves nothing of ours", uninstalls)
    finally:
        x.stop()


# The Windows form of a run, where Windows has its own.
WINDOWS_FORMS = {"wm": minimise_and_close_request, "second-start": second_start_by_window_class}
# Runs that only the Windows build has.
WINDOWS_ONLY = [("compositor", compositor_run), ("unicode-folder", unicode_folder_run), ("dpi-192", dpi_run),
                ("media-keys", media_keys_run), ("installer", installer_run)]


def windows_runs():
    """Every suite's runs that apply to Windows, then the Windows-only ones."""
    everything = [entry for suite in (window_test, sound_test, keys_test, media_controls_test, second_start_test, scale_test)
                  for entry in suite.RUNS]
    unknown = (set(NOT_ON_WINDOWS) | set(WINDOWS_FORMS)) - {name for name, _ in everything}
    if unknown:
        raise SystemExit(f"no suite has a run named {', '.join(sorted(unknown))}")
    return [(name, WINDOWS_FORMS.get(name, body)) for name, body in everything
            if name not in NOT_ON_WINDOWS] + WINDOWS_ONLY


if __name__ == "__main__":
    sys.exit(main(__doc__, windows_runs(), wine=True, left_out=NOT_ON_WINDOWS))

#!/usr/bin/env python3
"""The player under real Wayland compositors, run headless with their
software renderers: sway (its tree, grim, our own virtual pointer, wtype,
its output scale and scratchpad, XWayland), weston (its screenshots) and
mutter (keys through its remote desktop interface; the comment after the
imports says what it cannot show). Each compositor is started once and its
checks are made in a row.

With XWayland the player takes its X11 window when QUORREL_DISPLAY=x11
says so, and shows and acts there. The checks of the player's own Wayland
window are made when the built player has its Wayland backend (it links
libwayland-client: has_wayland_backend).

Usage: wayland_test.py --player QUORREL --tool QUORREL_TOOL --packages DIR --source DIR
(see harness/suite.py). CTest names the test clients in the environment
(QUORREL_WAYLAND_POINTER, QUORREL_WAYLAND_COLOUR_WINDOW, QUORREL_REMOTE_DESKTOP).
"""

import functools
import subprocess
import sys
import time

from harness.bus import RAISE, send_at_once, wait_listed
from harness.capture import SILENT_RMS
from harness.compositor import colour_window_command
from harness.mutter import Mutter
from harness.processes import Failed, SessionBus, expect_exit, read_log, stop_process, wait_for, wakeups
from harness.screen_search import locate_picture, locate_rectangle
from harness.skin import close_enough, follows_music, unchanging_skin
from harness.suite import fmt_time, main
from harness.sway import Sway
from harness.weston import Weston
from harness.xserver import BACKGROUND

# mutter 43 runs headless here, and its remote desktop interface carries
# keys to the window with the focus; it takes no screenshot and tells no
# window's place (harness/mutter.py says what it lacks), so under mutter the
# suite checks what the player's keys and its frames show: Escape, and
# mutter's own minimise (Super+H).


def has_wayland_backend(player):
    """The built player has its own Wayland window: it links libwayland-client
    itself (SDL, which it links too, loads its own Wayland code only when asked)."""
    dynamic = subprocess.run(["readelf", "-d", player], stdout=subprocess.PIPE, check=True).stdout
    return b"[libwayland-client.so" in dynamic


def shell_window(sway, player, shell="xdg_shell"):
    """The player's window once shown, which must be of the shell given:
    xdg_shell for a native window, xwayland for an X11 one."""
    w = sway.wait_window(player)
    if w.get("shell") != shell:
        raise Failed(f"the window's shell is {w.get('shell')}, not {shell}")
    return w


def window_and_skin(suite, sway, player, shell, prefix, what):
    """The check `what`, that the player's window is of `shell`, then that it
    shows the skin; the window's corner, or None when there is no window."""
    state = {}

    def of_shell():
        w = shell_window(sway, player, shell)
        state["win"] = sway.corner(w)
        return f"shell {shell}, {w['rect']['width']}x{w['rect']['height']}"
    if not suite.check(what, of_shell):
        return None
    suite.check(f"{prefix}the skin is on screen, the background outside its shape",
                suite.shows_skin, sway, state["win"], True)
    return state["win"]


def next_changes_banner(suite, shown, win):
    shown.click(*suite.at(win, "next"))
    suite.wait_title(shown, win, 1)
    return f"\"{suite.skin.titles[1]}\" after a click on next"


def close_button(suite, sway, player):
    sway.click(*suite.at(sway.corner(sway.window_of(player)), "close"))
    return expect_exit(player, 1, "the close button")


def opaque_skin(skin, px, py):
    """The skin's colour where no playing tune changes it and the base is
    opaque (the compositor blends the window's other pixels with what lies
    under it); None elsewhere."""
    return unchanging_skin(skin, px, py) if skin.base.at(px, py) >> 24 == 255 else None


def skin_back(suite, shown, win):
    """Waits until the window at `win` shows all of the opaque skin that no
    playing tune changes."""
    def back():
        wrong, notes = suite.window_pixels_ok(shown.screenshot(), *win, functools.partial(opaque_skin, suite.skin))
        return wrong == 0, f"{wrong} pixels differ from the skin: {'; '.join(notes)}"
    wait_for(5, back)


def shows_again(suite, sway, win, before):
    """Waits until the window at `win` shows again the pixels `before` (as
    Suite.settled_pixels gives them) wherever no playing tune changes them."""
    def again():
        shot = sway.screenshot()
        wrong = [p for p, colour in before.items() if not follows_music(suite.skin, *p)
                 and shot.rgb(win[0] + p[0], win[1] + p[1]) != colour]
        return not wrong, f"{len(wrong)} pixels differ from what the window showed before, first at {wrong[:3]}"
    wait_for(5, again)


def faded(suite, sway, win):
    """Waits until the window shows the skin faded over BACKGROUND, which
    lies under it: each pixel that no tune changes, where the skin differs
    from the background, lies between the two, and nine in ten of them
    differ from the skin."""
    def probe():
        shot = sway.screenshot()
        between, moved, counted = True, 0, 0
        for py in range(suite.skin.height):
            for px in range(suite.skin.width):
                want = opaque_skin(suite.skin, px, py)
                if want is None or close_enough(want, BACKGROUND, 24):
                    continue
                got = shot.rgb(win[0] + px, win[1] + py)
                counted += 1
                moved += not close_enough(got, want, 2)
                between &= all(min(a, b) - 2 <= g <= max(a, b) + 2 for g, a, b in zip(got, want, BACKGROUND))
        return between and moved * 10 >= counted * 9, \
            f"{moved} of {counted} pixels differ from the skin{'' if between else ', some not towards the background'}"
    return wait_for(5, probe, interval=0.1)


def tunes_missing(suite, sway):
    """Without tunes.rar: the "Loading Error" box, no player window, and
    Enter ends the player with status 1."""
    player, _ = suite.start_player(sway, suite.player_folder("tunes-missing", tunes=False), "tunes-missing")

    def box():
        names = [w.get("name") for w in sway.windows() if w["pid"] == player.pid]
        if player.poll() is not None:
            raise Failed(f"the player ended with status {player.returncode}: {read_log(player)}")
        return "Loading Error" in names, f"the player's windows are {names}"
    names = wait_for(20, box)
    if "Quorrel #1" in [w.get("name") for w in sway.windows() if w["pid"] == player.pid]:
        raise Failed("the player's window exists beside the box")
    sway.command_on(player, "focus")
    sway.key("Return")
    return f"{names}; " + expect_exit(player, 1, "Enter on the box")


def native_checks(suite, where):
    """Whether the checks of the native window are made; says so when not."""
    if has_wayland_backend(suite.args.player):
        return True
    print(f"SKIP the native window's checks under {where}: the built player has no Wayland backend", flush=True)
    return False


def sway_run(suite):
    """One sway: the X11 window through XWayland, then, with the backend,
    the player's own window at scale 1 and 2."""
    sway = Sway(suite.workdir)
    try:
        under = sway.colour_window(BACKGROUND, "quorrel-under")
        x11_under_sway(suite, sway)
        if not native_checks(suite, "sway"):
            return
        native_under_sway(suite, sway, under)
        suite.check("paused, the player sends no frame, and hidden it sleeps", paused_sends_no_frame,
                    suite, sway, under)
        native_endings(suite, sway)
        raise_activates(suite, sway, under)
        native_scale_2(suite, sway)
    finally:
        sway.stop()


def x11_under_sway(suite, sway):
    """QUORREL_DISPLAY=x11 beside a Wayland compositor takes the X11
    backend, which shows the skin through XWayland and acts on clicks."""
    env = dict(sway.x_display(), QUORREL_DISPLAY="x11")
    player, _ = suite.start_player(sway, suite.player_folder("x11"), "x11", {"DISPLAY": env["DISPLAY"],
                                                                              "QUORREL_DISPLAY": "x11"})
    win = window_and_skin(suite, sway, player, "xwayland", "through XWayland ",
                          "QUORREL_DISPLAY=x11 under sway takes the X11 backend (an XWayland window)")
    if win is None:
        return
    suite.check("through XWayland a click on next changes the banner", next_changes_banner, suite, sway, win)
    suite.check("through XWayland the close button ends the player with status 1",
                close_button, suite, sway, player)


def hidden_and_shown(suite, sway, player, before):
    """Hides the player's window in sway's scratchpad, where its main thread
    must not wake for frames, and shows it again, where it must show again
    `before` (Suite.settled_pixels) and wake for frames again."""
    sway.command_on(player, "move scratchpad")
    wait_for(5, lambda: (not sway.window_of(player).get("visible"), "the window is still shown"))
    time.sleep(0.5)
    woken, _ = wakeups(player, 2)
    if woken > 8:
        raise Failed(f"hidden, the main thread woke {woken} times in 2 s")
    sway.command_on(player, "scratchpad show")
    sway.wait_window(player)
    shows_again(suite, sway, sway.corner(sway.window_of(player)), before)

    def drawing():
        again, _ = wakeups(player, 1)
        return (True, again) if again >= 10 else (False, f"shown again, the main thread woke {again} times "
                                                          f"in a second")
    again = wait_for(5, drawing, interval=0)
    return (f"hidden, the main thread woke {woken} times in 2 s; shown again, all it showed before, "
            f"and it woke {again} times in a second")


def native_under_sway(suite, sway, under):
    """The player's own window: native, shaped, clicked through where it is
    cut out, dragged, faded, paused, hidden, and closed."""
    player, capture = suite.start_player(sway, suite.player_folder("native"), "native")
    win = window_and_skin(suite, sway, player, "xdg_shell", "",
                          "without QUORREL_DISPLAY under sway the window is native (xdg_shell)")
    if win is None:
        return

    def corner_click_passes():
        # sway gives a click anywhere in a floating window's rectangle to
        # that window (its focus), whatever the surface's input region: what
        # tells the region is whether the player gets the click. A right
        # click on empty skin shows the credits line; on the cut-out corner
        # the player must see nothing.
        corner = next((x, y) for y in range(suite.skin.height) for x in range(suite.skin.width)
                      if suite.cut_out(x, y))
        sway.click(win[0] + corner[0], win[1] + corner[1], button=3)
        time.sleep(1)
        if not suite.banner_shows(sway.screenshot(), *win, suite.skin.titles[0]):
            raise Failed(f"after a right click on the cut-out {corner} the banner no longer shows the first title")
        ex, ey = suite.skin.empty_point()
        sway.click(win[0] + ex, win[1] + ey, button=3)
        wait_for(6, lambda: (suite.banner_shows(sway.screenshot(), *win, suite.skin.credits),
                             "a right click on empty skin does not show the credits line either"), interval=0.05)
        return f"a right click at {corner} changed nothing; on empty skin it shows the credits line"
    suite.check("a click on a cut-out corner does not reach the player", corner_click_passes)

    def fades_and_returns():
        sway.command_on(under, "focus")
        faded(suite, sway, win)
        sway.command_on(player, "focus")
        skin_back(suite, sway, win)
        return "inactive the skin is faded towards what lies under it; active again it is whole"
    suite.check("the window fades while another is active", fades_and_returns)

    suite.check("a click on next changes the banner", next_changes_banner, suite, sway, win)

    def drag_moves():
        ex, ey = suite.skin.empty_point()
        before = sway.window_of(player)["rect"]
        sway.drag(win[0] + ex, win[1] + ey, 30, 15)
        # The window follows the pointer from the drag's first motion on (a
        # Wayland client cannot move itself: the compositor moves it from
        # where the pointer is when the player asks), so by the way it went
        # after its first pixel.
        want = (before["x"] + 29, before["y"] + 14)

        def moved():
            rect = sway.window_of(player)["rect"]
            return (rect["x"], rect["y"]) == want, f"the window is at {rect['x']},{rect['y']}, not {want}"
        wait_for(5, moved)
        return f"moved by 29,14 to {want[0]},{want[1]}"
    suite.check("dragging empty skin moves the window", drag_moves)
    win = sway.corner(sway.window_of(player))  # wherever the drag left it

    def silent(held):
        start = capture.after(0.1)
        time.sleep(1.5)
        written = max(0, capture.size() - start)
        quiet = capture.rms(start, written) if written else 0.0
        if quiet > SILENT_RMS:
            raise Failed(f"paused at {held} s the output has RMS {quiet:.4f}")
    sway.command_on(player, "focus")
    suite.check("Space pauses, the sound stops, and Space plays on", suite.holds_and_continues, sway, win,
                lambda: sway.key("space"), lambda: sway.key("space"), "Space", silent)

    def arrows():
        sway.key("Right")
        suite.wait_title(sway, win, 2)
        before = suite.wait_time(sway, win, lambda t: True, "no time")
        sway.key("Right", shift=True)
        # Within 2.5 s the time alone goes on by 4 s at the most.
        after = suite.wait_time(sway, win, lambda t: t >= before + 5, f"Shift+Right did not seek on from "
                                f"{fmt_time(before)}", timeout=2.5)
        if not suite.banner_shows(sway.screenshot(), *win, suite.skin.titles[2]):
            raise Failed("after Shift+Right the banner no longer shows the same tune")
        return f"Right showed \"{suite.skin.titles[2]}\"; Shift+Right went from {fmt_time(before)} to {fmt_time(after)}"
    suite.check("Right steps to the next tune and Shift+Right seeks 5 s on", arrows)

    def hidden_sleeps():
        return hidden_and_shown(suite, sway, player, suite.settled_pixels(sway, win))
    suite.check("hidden in sway's scratchpad the main thread does not wake for frames", hidden_sleeps)

    suite.check("the close button ends the player with status 1", close_button, suite, sway, player)


def surface_requests(player, seconds):
    """What the player (run with WAYLAND_DEBUG=client) asked of its surfaces
    over the next `seconds`: how many buffers it attached, rectangles it
    damaged, and commits it made."""
    with open(player.log_path, "rb") as f:
        start = f.seek(0, 2)
    time.sleep(seconds)
    with open(player.log_path, "rb") as f:
        f.seek(start)
        lines = [line for line in f.read().decode(errors="replace").splitlines() if "-> wl_surface@" in line]
    return {what: sum(f".{what}(" in line for line in lines) for what in ("attach", "damage_buffer", "commit")}


def paused_sends_no_frame(suite, sway, under):
    """Paused, with nothing on the skin changing (another window active, the
    fade over), the player sends the compositor no buffer and no damage:
    only an empty commit every eight frame pauses at most, which asks for a
    frame callback, so that hidden in the scratchpad, which changes nothing
    it shows, it still learns so and sleeps; shown again it shows what it
    showed, and draws again."""
    player, _ = suite.start_player(sway, suite.player_folder("paused"), "paused", {"WAYLAND_DEBUG": "client"})
    win = sway.corner(shell_window(sway, player))
    suite.wait_title(sway, win, 0)
    sway.command_on(player, "focus")
    sway.key("space")
    before = suite.settled_pixels(sway, win)
    sway.command_on(under, "focus")

    def still():
        # The fade takes a second, the meters a few more once the sound
        # stopped.
        sent = surface_requests(player, 0.5)["attach"]
        return sent == 0, f"paused, the player still attaches {sent} buffers in half a second"
    wait_for(10, still, interval=0)
    asked = surface_requests(player, 2)
    # An empty commit every eight frame pauses of 30 ms makes 9 in 2 s (a
    # few more where the measure overran); one a frame pause, 66.
    if asked["attach"] or asked["damage_buffer"] or asked["commit"] > 12:
        raise Failed(f"paused, in 2 s the player attached {asked['attach']} buffers, damaged "
                     f"{asked['damage_buffer']} rectangles and made {asked['commit']} commits")
    hidden = hidden_and_shown(suite, sway, player, before)
    stop_process(player)
    return f"paused, in 2 s no buffer, no damage and {asked['commit']} empty commits; {hidden}"


def native_endings(suite, sway):
    """Escape, and a start without tunes.rar."""
    player, _ = suite.start_player(sway, suite.player_folder("escape"), "escape")

    def escape():
        win = sway.corner(shell_window(sway, player))
        suite.wait_title(sway, win, 0)
        sway.key("Escape")
        return expect_exit(player, 0, "Escape")
    suite.check("Escape ends the player with status 0", escape)
    suite.check("without tunes.rar the Loading Error box appears; Enter ends with status 1",
                tunes_missing, suite, sway)


def raise_activates(suite, sway, under):
    """Raise over the media controls asks the compositor to activate the
    window (xdg_activation_v1), which sway, as set up, does."""
    bus = SessionBus()
    try:
        env = {"DBUS_SESSION_BUS_ADDRESS": bus.address}
        player, _ = suite.start_player(sway, suite.player_folder("raise"), "raise", env)

        def activated():
            shell_window(sway, player)
            wait_listed(dict(sway.env, **env), 15)
            sway.command_on(under, "focus")
            wait_for(5, lambda: (not sway.focused(player), "the player keeps the focus"))
            send_at_once(bus.address, dict(sway.env, **env), RAISE)
            wait_for(5, lambda: (sway.focused(player), "after Raise the window does not have the focus"))
            return "another window focused, Raise gave the player's window the focus"
        suite.check("Raise asks the compositor to activate the window", activated)
        stop_process(player)
    finally:
        bus.stop()


def native_scale_2(suite, sway):
    """At output scale 2 the window is drawn at twice the size: each skin
    pixel a 2x2 block, and a button acts where it is shown."""
    sway.set_scale(2)
    try:
        player, _ = suite.start_player(sway, suite.player_folder("scale-2"), "scale-2")

        def blocks():
            w = shell_window(sway, player)
            win = sway.corner(w)
            sway.enlarge(*win, 2)
            state["win"] = win
            return suite.shows_skin(sway, win, True)
        state = {}
        if not suite.check("at scale 2 every skin pixel is a 2x2 block of its colour", blocks):
            return

        suite.check("at scale 2 a click on the enlarged next changes the banner",
                    next_changes_banner, suite, sway, state["win"])
        sway.key("Escape")
        expect_exit(player, 0, "Escape")
    finally:
        sway.enlarged = None
        sway.set_scale(1)


def weston_run(suite):
    """weston shows a client's window (ours, of one colour) in its
    screenshots; with the backend, the player's native window shows the
    skin there."""
    weston = Weston(suite.workdir, BACKGROUND)
    try:
        def shows_a_window():
            weston.spawn(colour_window_command((255, 128, 0), "quorrel-colour", (120, 80)), name="weston-colour")
            at = wait_for(10, lambda: locate_rectangle(weston.screenshot(), (255, 128, 0), 120, 80), interval=0.2)
            return f"a window of 120x80 pixels of ff8000 at {at[0]},{at[1]}"
        suite.check("weston's screenshot shows a client's window", shows_a_window)
        weston.stop_programs()
        if not native_checks(suite, "weston"):
            return
        player, _ = suite.start_player(weston, suite.player_folder("weston"), "weston")

        def skin_shown():
            def placed():
                if player.poll() is not None:
                    raise Failed(f"the player ended with status {player.returncode}: {read_log(player)}")
                return locate_picture(weston.screenshot(), functools.partial(opaque_skin, suite.skin),
                                      suite.skin.width, suite.skin.height)
            return suite.shows_skin(weston, wait_for(20, placed, interval=0.2), True)
        suite.check("under weston the skin is on screen, the background outside its shape", skin_shown)
    finally:
        weston.stop()


def mutter_run(suite):
    """mutter takes keys for the window with the focus through its remote
    desktop session: Escape ends the native player with status 0."""
    mutter = Mutter(suite.workdir)
    try:
        if not native_checks(suite, "mutter"):
            return
        player, _ = suite.start_player(mutter, suite.player_folder("mutter"), "mutter")

        def escape():
            # Nothing under mutter tells when the window is shown and has
            # the keyboard's focus: Escape is pressed every half second
            # until the player ends.
            def ended():
                if player.poll() is None:
                    mutter.key("Escape")
                return player.poll() is not None, "the player runs on after Escape"
            wait_for(10, ended, interval=0.5)
            return expect_exit(player, 0, "Escape through the remote desktop session")
        suite.check("under mutter Escape ends the player with status 0", escape)
        suite.check("minimised by mutter (Super+H) the main thread does not wake for frames",
                    minimised_sleeps, suite, mutter)
    finally:
        mutter.stop()


def minimised_sleeps(suite, mutter):
    """Shown, the player's main thread wakes for its frames; minimised with
    mutter's key for it, it sleeps."""
    player, _ = suite.start_player(mutter, suite.player_folder("mutter-minimised"), "mutter-minimised")

    def drawing():
        if player.poll() is not None:
            raise Failed(f"the player ended with status {player.returncode}: {read_log(player)}")
        woken, _ = wakeups(player, 1)
        return (True, woken) if woken >= 10 else (False, f"shown, the main thread woke {woken} times in a second")
    shown = wait_for(10, drawing, interval=0)
    mutter.key("Super_L", "h")
    time.sleep(0.5)
    woken, _ = wakeups(player, 2)
    # Nothing under mutter alone shows a minimised window again: the run
    # ends the player here.
    player.kill()
    player.wait()
    if woken > 8:
        raise Failed(f"minimised, the main thread woke {woken} times in 2 s")
    return f"shown it woke {shown} times in a second; minimised, {woken} times in 2 s"


RUNS = [
    ("sway", sway_run),
    ("weston", weston_run),
    ("mutter", mutter_run),
]

if __name__ == "__main__":
    sys.exit(main(__doc__, RUNS))

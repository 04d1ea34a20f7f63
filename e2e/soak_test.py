#!/usr/bin/env python3
"""A long run of what a listener does, on the sanitizer build: tune changes
and pauses through the media controls, the window made anew as a
compositing manager comes and goes, the sound server restarted. What the
player holds (resident memory, open files) stays flat, and it ends clean
(the sanitizers report nothing, leaks included).

Usage: soak_test.py --player QUORREL --tool QUORREL_TOOL --packages DIR --source DIR
(see harness/suite.py).
"""

import os
import sys

from harness.bus import NEXT, PAUSE, PLAY, send_at_once, wait_listed
from harness.processes import Failed, SessionBus, read_log, run, stop_process, wait_exit, wait_for
from harness.pulse import PulseServer
from harness.suite import main
from harness.xserver import XServer

TUNES = 9
# How much a full round does; the warm-up does a tenth of it.
NEXT_CALLS = 300
PAUSES = 100
RECREATIONS = 10
# The tune changes sent back to back, then waited for: fewer than the
# tunes, so the track waited for is reached by the batch's last call alone
# and the next batch is sent only once the player has caught up. (With ten,
# the first call of a batch already reached the track, the batches piled
# up in the player's bounded queue on a slow machine, and it dropped some,
# as it does with a flood of commands.)
NEXT_BATCH = TUNES - 1
# Resident memory may move by this much beyond where the warm-up left it
# (the allocator's and the sanitizer's own bookkeeping); a leak of a tune
# or a window a change would grow it by far more over a round.
RSS_SLACK_KB = 12 * 1024


def holdings(pid):
    """The resident memory (kB) and the open files of process `pid`."""
    with open(f"/proc/{pid}/status") as f:
        rss = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
    return rss, len(os.listdir(f"/proc/{pid}/fd"))


class Soak:
    def __init__(self, suite, x, bus, server, player):
        self.suite, self.x, self.bus, self.server, self.player = suite, x, bus, server, player
        self.env = dict(x.env, DBUS_SESSION_BUS_ADDRESS=bus.address)
        self.track = 0
        self.window = None
        self.compositor = None

    def ctl(self, *args):
        return run(["playerctl", "-p", "quorrel", *args], env=self.env).decode(errors="replace").strip()

    def wait_ctl(self, want, *args):
        def probe():
            try:
                said = self.ctl(*args)
            except Failed as e:
                return False, str(e)
            return said == want, f"playerctl {' '.join(args)} says \"{said}\", not \"{want}\""
        wait_for(15, probe)

    def alive(self):
        if self.player.poll() is not None:
            raise Failed(f"the player ended with status {self.player.returncode}: {read_log(self.player)}")

    def tune_changes(self, count):
        for _ in range(count // NEXT_BATCH):
            send_at_once(self.bus.address, self.env, *[NEXT] * NEXT_BATCH)
            self.track = (self.track + NEXT_BATCH) % TUNES
            self.wait_ctl(f"'/org/quorrel/track/{self.track}'", "metadata", "mpris:trackid")
            self.alive()

    def pauses(self, count):
        for done in range(count):
            send_at_once(self.bus.address, self.env, PAUSE, PLAY)
            if done % 10 == 9:
                self.wait_ctl("Playing", "status")
        self.wait_ctl("Playing", "status")
        self.alive()

    def recreations(self, count):
        """Starts and stops a compositing manager `count` times in all; the
        player makes its window anew on each change."""
        for _ in range(count):
            if self.compositor is None:
                self.compositor = self.x.spawn(["xcompmgr"], name="xcompmgr")
            else:
                stop_process(self.compositor)
                self.compositor = None
            before = self.window
            self.window = wait_for(10, lambda: (lambda w: (bool(w) and w[0] != before, w[0] if w else None))(
                self.x.shown_window("Quorrel #1")), interval=0.05)
            self.alive()

    def server_restart(self):
        self.server.stop()
        self.server.start()
        # The output connects again within its retry's interval.
        wait_for(15, lambda: (bool(self.server.playback_streams()), "no stream plays to the restarted server"))
        self.alive()

    def round(self, share):
        self.tune_changes(NEXT_CALLS // share)
        self.pauses(PAUSES // share)
        self.recreations(max(RECREATIONS // share, 2))
        self.server_restart()


def soak_run(suite):
    bus = SessionBus()
    x = XServer(suite.workdir)
    server = PulseServer(suite.workdir)
    try:
        env = dict(server.client_env, DBUS_SESSION_BUS_ADDRESS=bus.address,
                   ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=4:thread_local_quarantine_size_kb=64")
        player, _ = suite.start_player(x, suite.player_folder("soak"), "soak", env, disk_driver=False)
        soak = Soak(suite, x, bus, server, player)

        def flat():
            soak.window = x.wait_window("Quorrel #1", player, timeout=30)[0]
            wait_listed(soak.env, 15)
            soak.round(10)
            rss_before, files_before = holdings(player.pid)
            soak.round(1)
            rss_after, files_after = holdings(player.pid)
            said = (f"after the warm-up {rss_before} kB resident and {files_before} files open; "
                    f"after {NEXT_CALLS} tune changes, {PAUSES} pauses and plays, {RECREATIONS} new windows "
                    f"and a server restart {rss_after} kB and {files_after} files")
            if files_after != files_before:
                raise Failed(f"the open files changed: {said}")
            if rss_after - rss_before > RSS_SLACK_KB:
                raise Failed(f"the resident memory grew: {said}")
            return said
        if not suite.check("a long run holds its memory and files flat", flat):
            return

        def ends_clean():
            if soak.compositor is not None:
                stop_process(soak.compositor)
                soak.compositor = None
            window = wait_for(10, lambda: (lambda w: (bool(w), w[0] if w else None))(x.shown_window("Quorrel #1")))
            x.key_ending(window, "Escape")
            status = wait_exit(player, timeout=30)
            said = read_log(player)
            if status != 0 or any(mark in said for mark in ("Sanitizer", "runtime error:")):
                raise Failed(f"Escape ended the player with status {status}: {said}")
            return "Escape: status 0, nothing from the sanitizers"
        suite.check("after the long run the player ends clean", ends_clean)
    finally:
        x.stop()
        bus.stop()
        server.stop()


RUNS = [("soak", soak_run)]

if __name__ == "__main__":
    sys.exit(main(__doc__, RUNS))

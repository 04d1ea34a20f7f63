"""weston run headless with its software renderer, for one run of the
suites, and its screenshots (weston-screenshooter, which weston serves only
with --debug). Headless weston has no seat: nothing can be clicked or
typed there, and no window is ever activated; it shows what a client draws,
in a place of weston's choosing, on the background colour the suite
gives."""

import glob
import os

from harness.compositor import Compositor, needs, ppm_pixels
from harness.processes import Failed, run, wait_for
from harness.xserver import SCREEN_H, SCREEN_W

SOCKET = "wayland-quorrel"


class Weston(Compositor):
    def __init__(self, workdir, background):
        needs("weston", "weston-screenshooter", "setpriv", "convert")
        super().__init__(workdir, "weston")
        config = os.path.join(self.folder, "weston.ini")
        with open(config, "w") as f:
            # No panel, so that the whole screen but the clients' windows
            # is the background; no screen blanking while the suite looks.
            f.write("[core]\nidle-time=0\n[shell]\npanel-position=none\n"
                    "background-color=0xff%02x%02x%02x\n" % background)
        os.chmod(config, 0o644)
        self.env["WAYLAND_DISPLAY"] = SOCKET
        self.start_compositor(["weston", "--backend=headless-backend.so", "--use-pixman", f"--width={SCREEN_W}",
                               f"--height={SCREEN_H}", f"--socket={SOCKET}", f"--config={config}", "--debug"],
                              self.env)
        try:
            wait_for(20, lambda: (self.running() and os.path.exists(os.path.join(self.runtime, SOCKET)),
                                  "weston made no socket"), interval=0.05)
            # The background is drawn once weston's shell client has started.
            wait_for(20, lambda: (self.screenshot().rgb(SCREEN_W // 2, SCREEN_H // 2) == background,
                                  f"weston does not show the background: {self.log()}"), interval=0.2)
        except Failed:
            self.stop()
            raise

    def screenshot(self):
        """The screen, taken by weston-screenshooter into a PNG file of its
        own naming in the working folder it is given."""
        shots = os.path.join(self.workdir, "weston-shots")
        os.makedirs(shots, exist_ok=True)
        for old in glob.glob(os.path.join(shots, "*.png")):
            os.remove(old)
        run(["weston-screenshooter"], env=self.env, cwd=shots)
        taken = glob.glob(os.path.join(shots, "*.png"))
        if len(taken) != 1:
            raise Failed(f"weston-screenshooter left {len(taken)} pictures")
        return ppm_pixels(run(["convert", taken[0], "-depth", "8", "ppm:-"]))

"""A weston of a suite's own, on a private X server (weston's X11 backend,
rendering with pixman): headless weston has no seat, and this way the X
server's pointer and keys (xdotool) become the compositor's. Screenshots
come from weston-screenshooter, for which weston runs with --debug."""

import os
import re
import subprocess

from harness.processes import Failed, run, stop_process, wait_for
from harness.xserver import SCREEN_H, SCREEN_W, Screenshot, XServer

OUTPUT_W, OUTPUT_H = 800, 600   # the output's pixels, whatever its scale

# A plain desktop: one colour, no panel, no animations, no lock.
WESTON_INI = """[core]
idle-time=0
[shell]
background-image=/nonexistent
background-color=0xff204060
panel-position=none
locking=false
animation=none
startup-animation=none
"""


class WestonOnX:
    def __init__(self, workdir, scale=1):
        """Weston with one output of OUTPUT_W x OUTPUT_H pixels at `scale`,
        its X window at the X screen's top left corner."""
        self.workdir = workdir
        self.programs = []
        self.x = XServer(workdir)
        runtime = os.path.join(workdir, "runtime")
        os.makedirs(runtime, mode=0o700)
        config = os.path.join(workdir, "weston.ini")
        with open(config, "w") as f:
            f.write(WESTON_INI)
        socket = f"quorrel-weston-{os.getpid()}"
        # What the clients run with; weston's own log stays free of their
        # protocol traces.
        self.env = {k: v for k, v in self.x.env.items() if k != "QUORREL_DISPLAY"} | {
            "XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": socket}
        weston_env = {k: v for k, v in self.x.env.items() if k != "WAYLAND_DEBUG"} | {"XDG_RUNTIME_DIR": runtime}
        self.log = os.path.join(workdir, "weston.log")
        self.weston = subprocess.Popen(
            ["weston", f"--config={config}", "--backend=x11-backend.so", "--use-pixman", f"--socket={socket}",
             "--debug", f"--width={OUTPUT_W // scale}", f"--height={OUTPUT_H // scale}", f"--scale={scale}"],
            env=weston_env, stdout=subprocess.DEVNULL, stderr=open(self.log, "wb"))
        self.window = wait_for(20, self.output_window)
        self.shots = os.path.join(workdir, "shots")
        os.makedirs(self.shots)
        wait_for(20, lambda: (self.screenshot_or_none() is not None, "weston takes no screenshot"), interval=0.3)
        # Weston follows the X pointer's moves from where it entered its
        # window; one that started inside it never entered: take it out
        # (the X screen is larger than the output) and back in.
        self.xdotool("mousemove", str(SCREEN_W - 1), str(SCREEN_H - 1))
        self.park_pointer()

    def output_window(self):
        if self.weston.poll() is not None:
            raise Failed(f"weston ended at once: {self.weston_log()}")
        with open(self.log, errors="replace") as f:
            m = re.search(r"x11 output \d+x\d+, window id (\d+)", f.read())
        return (m is not None, m.group(1) if m else "weston made no output window")

    def weston_log(self):
        with open(self.log, errors="replace") as f:
            return f.read()[-1500:]

    def park_pointer(self):
        """Weston draws its pointer into the screenshots: in the output's last
        pixel only its tip shows, and no window is placed over that pixel."""
        self.xdotool("mousemove", str(OUTPUT_W - 1), str(OUTPUT_H - 1))

    def screenshot_or_none(self):
        before = set(os.listdir(self.shots))
        done = subprocess.run(["weston-screenshooter"], env=self.env, cwd=self.shots, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=20).returncode == 0
        made = sorted(set(os.listdir(self.shots)) - before)
        if not done or not made:
            return None
        path = os.path.join(self.shots, made[-1])
        data = run(["convert", path, "-depth", "8", "rgb:-"])
        os.remove(path)
        return Screenshot(data, OUTPUT_W) if len(data) == OUTPUT_W * OUTPUT_H * 3 else None

    def screenshot(self):
        shot = self.screenshot_or_none()
        if shot is None:
            raise Failed(f"weston-screenshooter failed: {self.weston_log()}")
        return shot

    def spawn(self, name, cmd, env_extra=None):
        """Starts a client of weston, its output in NAME.log."""
        log = open(os.path.join(self.workdir, f"{name}.log"), "wb")
        process = subprocess.Popen(cmd, env=dict(self.env, **(env_extra or {})), stdout=log, stderr=subprocess.STDOUT)
        process.log_path = log.name
        self.programs.append(process)
        return process

    def xdotool(self, *args):
        self.x.x("xdotool", *args)

    def focus(self):
        """Weston takes keys while its X window has the X focus."""
        self.xdotool("windowfocus", "--sync", self.window)

    def stop_weston(self):
        stop_process(self.weston)

    def stop(self):
        for process in self.programs:
            stop_process(process)
        stop_process(self.weston)
        self.x.stop()

"""Windows programs under Wine, on the suite's one X server."""

import os
import subprocess

from harness.processes import Failed, run, wait_exit, wait_for
from harness.xserver import XServer


# The loader and the wineserver for a prefix of each width, called by path:
# with wine32 installed, /usr/bin/wine starts the 32-bit loader for any program.
PROGRAMS = {"win64": ("/usr/lib/wine/wine64", "/usr/lib/wine/wineserver64"),
            "win32": ("/usr/lib/wine/wine", "/usr/lib/wine/wineserver32")}


class Wine:
    """Runs the Windows build's programs in a Wine prefix of the suite's own,
    of the build's width (`arch`, a key of PROGRAMS), with one wineserver
    kept for the whole suite (`wineserver -p`), so that each start costs a
    fraction of a second. Wine's desktop process stays with the X display of
    the first program, so every run shares one X server, which outlives the
    wineserver."""

    def __init__(self, prefix, arch, workdir):
        self.prefix, self.workdir = prefix, workdir
        self.loader, self.server = PROGRAMS[arch]
        self.x = XServer(workdir)
        self.env = dict(WINEPREFIX=prefix, WINEARCH=arch, WINEDEBUG="-all", WINELOADER=self.loader,
                        WINESERVER=self.server, WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        try:
            ready = os.path.join(prefix, ".quorrel-e2e-ready")
            if not os.path.exists(ready):
                run([self.loader, "wineboot", "-i"], env=self.program_env())
                # Without a window manager Wine's managed windows make each
                # DestroyWindow wait two seconds.
                run([self.loader, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                     "/d", "N", "/f"], env=self.program_env())
                run([self.server, "-w"], env=self.program_env())
                open(ready, "w").close()
            # The server leaves a process of its own behind, which must not
            # hold our output open.
            if subprocess.run([self.server, "-p"], env=self.program_env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode != 0:
                raise Failed("wineserver -p failed")
        except Failed:
            self.x.stop()
            raise

    def start_session(self, message_box):
        """Starts the session (Wine's desktop process and services) on the
        suite's X server with a message box that is closed once drawn: the
        first program of a session races their start, and its windows may
        stay unpainted for seconds."""
        box = self.x.spawn(self.command(message_box, "Wine session", "ready"), env=self.program_env(),
                           name="session")
        w = self.x.wait_window("Wine session", box, timeout=60)

        def drawn():
            shot = self.x.screenshot()
            colours = {shot.rgb(w[2] + i, w[3] + j) for j in range(w[5]) for i in range(w[4])}
            return len(colours) > 1, "the session's first message box is not drawn"
        wait_for(60, drawn, interval=0.2)
        self.x.key_ending(w[0], "Return")
        wait_exit(box, 20)

    def program_env(self, extra=None):
        return dict(self.x.env, **self.env, **(extra or {}))

    def sound_env(self, home, capture, extra=None):
        """The environment of a program with a home of its own, made here,
        whose ALSA has one device: the file plugin, writing exactly what
        waveOut plays to `capture`. ALSA reads that configuration alone
        (ALSA_CONFIG_PATH), not the machine's, whose hooks may load plugins
        installed for 64-bit programs only."""
        os.makedirs(home)
        conf = os.path.join(home, "asound.conf")
        with open(conf, "w") as f:
            f.write('pcm.!default { type file; slave.pcm { type null }; file "%s"; format raw }\n' % capture)
        return self.program_env(dict(extra or {}, HOME=home, ALSA_CONFIG_PATH=conf))

    def command(self, program, *args):
        return [self.loader, program, *args]

    def set_dpi(self, dpi):
        """The screen's DPI that programs started from now on are told."""
        run(self.command("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                         "/d", str(dpi), "/f"), env=self.program_env())

    def close(self):
        subprocess.run([self.server, "-k"], env=self.program_env(), stderr=subprocess.DEVNULL)
        subprocess.run([self.server, "-w"], env=self.program_env(), stderr=subprocess.DEVNULL)
        self.x.stop()


class SharedX:
    """The suite's one X server under Wine, handed to each run: ending a run
    ends the programs it started, not the server."""

    def __init__(self, x):
        self.server = x

    def __getattr__(self, name):
        return getattr(self.server, name)

    def stop(self):
        self.server.stop_programs()
        self.server.enlarged = None

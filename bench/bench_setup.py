"""What the player's benchmarks set up around it: a private X server, the
first tune of the playlist taken out of the build's package, and the end of
the programs they start (the end-to-end suites' own, from e2e/harness)."""

import os
import re
import subprocess
import sys
import time

sys.path.insert(1, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
from harness.processes import stop_process as stop  # noqa: E402


def fail(message):
    print(f"{os.path.basename(sys.argv[0])}: {message}", file=sys.stderr)
    sys.exit(1)


def first_tune_name(source):
    with open(os.path.join(source, "app", "playlist_rows.h"), encoding="utf-8") as f:
        rows = re.findall(r'\{\s*"[^"]*"\s*,\s*"([^"]*)"\s*\}', f.read())
    if not rows:
        fail("cannot read the playlist from app/playlist_rows.h")
    return rows[0]


def extract_first_tune(build, source, work):
    """The playlist's first tune, taken out of the build's tunes.rar into
    `work`; its path."""
    name = first_tune_name(source)
    tune = os.path.join(work, name)
    subprocess.run([os.path.join(build, "quorrel-tool"), "extract", os.path.join(build, "tunes.rar"),
                    name, "-o", tune], check=True, stdout=subprocess.DEVNULL)
    return tune


def start_xvfb(work):
    """An X server that stays as it is between the player's starts, as a
    desktop's does while its other clients run. By default Xvfb resets itself
    whenever its last client leaves, and a start right after the last one
    ended waited 60-70 ms for that reset before its first round trip.
    Returns the process and its display name."""
    display_file = os.path.join(work, "display")
    with open(display_file, "w") as out:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(out.fileno()), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(out.fileno(),),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        with open(display_file) as f:
            number = f.read().strip()
        if number:
            return xvfb, f":{number}"
        if xvfb.poll() is not None:
            break
        time.sleep(0.05)
    xvfb.kill()
    fail("Xvfb did not start")

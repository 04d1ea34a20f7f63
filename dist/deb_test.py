#!/usr/bin/env python3
"""The Debian package as a user gets it.

Builds the package with scripts/build-deb.sh (debhelper in a fresh copy of the
source, then lintian, which fails the build on any error), checks its control
fields, unpacks it with dpkg-deb -x into a scratch root and runs the unpacked
player there, from a folder of its own, in a private X server: the window
appears, the music plays (captured through SDL's disk audio driver) and
Escape ends it with status 0.

Usage: deb_test.py --source DIR --output DIR
"""

import argparse
import glob
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness.capture import BYTES_PER_SECOND, MUSIC_RMS, Capture  # noqa: E402
from harness.processes import Failed, expect_exit, read_log, run  # noqa: E402
from harness.xserver import XServer  # noqa: E402


def build(source, output):
    started = time.monotonic()
    result = subprocess.run([os.path.join(source, "scripts", "build-deb.sh"), output],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    took = time.monotonic() - started
    print(result.stdout.decode(errors="replace")[-3000:])
    if result.returncode != 0:
        raise Failed(f"build-deb.sh failed with status {result.returncode}")
    debs = [d for d in glob.glob(os.path.join(output, "quorrel_*.deb")) if "dbgsym" not in d]
    if len(debs) != 1:
        raise Failed(f"expected one package in {output}, found {debs}")
    return debs[0], took


def control_fields(deb):
    depends = run(["dpkg-deb", "-f", deb, "Depends"]).decode()
    # The libraries the programs link come in through shlibs.
    for library in ("libsdl2", "libopenmpt", "libpng", "libjpeg", "libx11", "libxext", "libdbus-1"):
        if library not in depends:
            raise Failed(f"Depends does not name {library}: {depends.strip()}")
    return depends.strip()


def run_unpacked(deb, workdir):
    root = os.path.join(workdir, "root")
    run(["dpkg-deb", "-x", deb, root])
    player = os.path.join(root, "usr", "bin", "quorrel")
    for path in (player, os.path.join(root, "usr", "share", "quorrel", "artwork.dat"),
                 os.path.join(root, "usr", "share", "quorrel", "tunes.rar"),
                 os.path.join(root, "usr", "share", "bash-completion", "completions", "quorrel-tool")):
        if not os.path.isfile(path):
            raise Failed(f"the package holds no {os.path.relpath(path, root)}")
    elsewhere = os.path.join(workdir, "elsewhere")
    os.makedirs(elsewhere)
    x = XServer(workdir)
    try:
        capture_path = os.path.join(workdir, "deb.raw")
        env = dict(x.env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture_path)
        process = x.spawn([player], env=env, cwd=elsewhere, name="deb-player")
        window = x.wait_window("Quorrel #1", process)
        capture = Capture(capture_path)
        first = capture.first_sound(0)
        level = capture.rms(first, BYTES_PER_SECOND)
        if level < MUSIC_RMS:
            raise Failed(f"the unpacked player's first second of output has RMS {level:.4f}")
        x.key_ending(window[0], "Escape")
        ended = expect_exit(process, 0, "Escape")
        return f"window {window[4]}x{window[5]}, music with RMS {level:.3f}, {ended}"
    except Failed as e:
        if "process" in locals():
            raise Failed(f"{e}; the player said: {read_log(process)}")
        raise
    finally:
        x.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--output", required=True, help="folder the package is built into")
    args = parser.parse_args()
    failures = 0
    try:
        deb, took = build(args.source, args.output)
        print(f"PASS the package builds and lintian finds no errors: {os.path.basename(deb)} "
              f"in {took:.0f} s", flush=True)
    except Failed as e:
        print(f"FAIL building the package: {e}")
        return 1
    try:
        print(f"PASS its dependencies come from shlibs: {control_fields(deb)}", flush=True)
    except Failed as e:
        print(f"FAIL {e}")
        failures += 1
    with tempfile.TemporaryDirectory(prefix="quorrel-deb-") as workdir:
        try:
            detail = run_unpacked(deb, workdir)
            print(f"PASS the unpacked player runs from another folder: {detail}", flush=True)
        except Failed as e:
            print(f"FAIL the unpacked player: {e}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

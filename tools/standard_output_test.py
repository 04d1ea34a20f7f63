#!/usr/bin/env python3
"""What each command that prints on standard output does when the writes there
fail: to a full device (/dev/full) it ends with status 1 and says so on
standard error; to a pipe whose reader has gone, with SIGPIPE ignored, it ends
with status 1 and says nothing, as other tools do. To a pipe that is read, it
ends well.
usage: standard_output_test.py QUORREL_TOOL
"""
import os
import random
import signal
import struct
import subprocess
import sys
import tempfile
import zlib


def png(width, height):
    """A small RGBA PNG picture."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + b"".join(bytes([x * 40, y * 40, 128, 255]) for x in range(width))
                    for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def ignore_sigpipe():
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)


def run_to(command, where):
    """Runs the command with standard output at `where` ("full", "closed pipe"
    or "pipe"); returns its status and what it said on standard error."""
    if where == "full":
        with open("/dev/full", "wb") as full:
            done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=full, stderr=subprocess.PIPE)
        return done.returncode, done.stderr.decode()
    if where == "pipe":
        done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return done.returncode, done.stderr.decode()
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=write_end, stderr=subprocess.PIPE,
                              restore_signals=False, preexec_fn=ignore_sigpipe)
    finally:
        os.close(write_end)
    return done.returncode, done.stderr.decode()


def main():
    tool = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        files = os.path.join(work, "files")
        os.makedirs(os.path.join(files, "docs"))
        rng = random.Random(8)
        for k in range(300):  # more lines than a pipe's buffer takes at once
            with open(os.path.join(files, "docs", f"note-{k:03}.txt"), "w") as f:
                f.write("note %d\n" % k)
        with open(os.path.join(files, "blob.bin"), "wb") as f:
            f.write(rng.randbytes(200_000))
        archive = os.path.join(work, "notes.rar")
        subprocess.run([tool, "pack", archive, ".", "--base", files, "-q"], check=True)
        picture = os.path.join(work, "picture.png")
        with open(picture, "wb") as f:
            f.write(png(5, 3))
        font = os.path.join(work, "font.bin")
        with open(font, "wb") as f:
            f.write(bytes(2048))

        runs = 0

        def output(name):
            nonlocal runs
            runs += 1
            return os.path.join(work, f"{name}-{runs}")

        commands = [
            ("list", lambda: [tool, "list", archive]),
            ("test", lambda: [tool, "test", archive]),
            ("extract NAME", lambda: [tool, "extract", archive, "blob.bin"]),
            ("extract into a folder", lambda: [tool, "extract", archive, "-o", output("folder")]),
            ("decode", lambda: [tool, "decode", picture, output("decoded") + ".png"]),
            ("text", lambda: [tool, "text", font, "Hello", output("text") + ".png"]),
            ("--help", lambda: [tool, "--help"]),
            ("help extract", lambda: [tool, "help", "extract"]),
            ("--version", lambda: [tool, "--version"]),
        ]
        for what, command in commands:
            status, said = run_to(command(), "pipe")
            if status != 0:
                failures.append(f"{what} to a pipe: status {status}, said {said!r}")
            status, said = run_to(command(), "full")
            if status != 1 or "cannot write to standard output: No space left on device" not in said:
                failures.append(f"{what} to /dev/full: status {status}, said {said!r}")
            status, said = run_to(command(), "closed pipe")
            if status != 1 or said:
                failures.append(f"{what} to a closed pipe: status {status}, said {said!r}")
    print("\n".join("FAIL: " + failure for failure in failures) if failures else
          "every command that prints ends with status 1 when standard output fails", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

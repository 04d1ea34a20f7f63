#!/usr/bin/env python3
"""The progress line of a long pack, as a terminal and a pipe see it.

Under a pseudo-terminal the line shows the bytes done of the total, the rate
and the time left, is redrawn in place and cleared at the end; through a pipe,
and with -q, nothing of it appears.
usage: progress_terminal_test.py QUORREL_TOOL
"""
import os
import pty
import random
import re
import subprocess
import sys
import tempfile
import time


def under_terminal(command):
    """Runs the command with its standard output and error on a pseudo-terminal;
    returns its status and everything it wrote there."""
    master, slave = pty.openpty()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=slave, stderr=slave)
    os.close(slave)
    written = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the terminal's other side is closed
            break
        if not chunk:
            break
        written += chunk
    os.close(master)
    return process.wait(), written.decode("utf-8", "replace")


def main():
    tool = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        # Text that packs slowly enough with --method best to run for some
        # seconds (the line is first drawn after one): lines of words drawn
        # from a vocabulary, more of them until a quiet pack takes 3 s on
        # this machine.
        rng = random.Random(20261215)
        vocabulary = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9)))
                      for _ in range(2000)]
        pack = [tool, "pack", os.path.join(folder, "notes.rar"), "notes.txt", "--base", folder, "--method", "best"]
        size, wanted = 0, 5_000_000
        while True:
            with open(os.path.join(folder, "notes.txt"), "a") as out:
                while size < wanted:
                    line = " ".join(rng.choice(vocabulary) for _ in range(rng.randint(4, 14))) + "\n"
                    out.write(line)
                    size += len(line)
            began = time.monotonic()
            subprocess.run(pack + ["-q"], stdin=subprocess.DEVNULL, capture_output=True)
            took = time.monotonic() - began
            if took >= 3 or size >= 200_000_000:
                break
            wanted = int(size * min(8, 3.5 / max(took, 0.05)))

        status, shown = under_terminal(pack)
        if status != 0:
            failures.append(f"pack under a terminal ended with {status}: {shown!r}")
        lines = re.findall(r"\r([^\r]*)", shown)
        drawn = [line.rstrip() for line in lines if line.strip()]
        amount = r"(\d+ B|\d+\.\d [KMG]B)"
        total = "%.1f MB" % (size / 1048576)
        line = re.compile(f"{amount} of {total}, {amount}/s(, \\d+:\\d\\d left)?$")
        if len(drawn) < 2:
            failures.append(f"the progress line is not drawn and redrawn under a terminal: {shown!r}")
        for text in drawn:
            if not line.match(text):
                failures.append(f"a progress line reads {text!r}")
        # The end: a carriage return, spaces over the widest line, another.
        if not re.search(r"\r +\r$", shown):
            failures.append(f"the progress line is not cleared at the end: {shown[-200:]!r}")
        elif len(lines[-2]) < max(len(text) for text in drawn):
            failures.append("the clearing is narrower than a line drawn")

        status, shown = under_terminal(pack + ["-q"])
        if status != 0 or shown:
            failures.append(f"pack -q under a terminal: status {status}, wrote {shown!r}")

        piped = subprocess.run(pack, stdin=subprocess.DEVNULL, capture_output=True)
        if piped.returncode != 0 or piped.stdout or piped.stderr:
            failures.append(f"pack through a pipe: status {piped.returncode}, wrote {piped.stdout + piped.stderr!r}")

    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if not failures:
        print("the progress line is drawn, redrawn and cleared on a terminal, and absent through a pipe and with -q")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

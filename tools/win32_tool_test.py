#!/usr/bin/env python3
"""The Windows build's quorrel-tool.exe under Wine, for what only a real
program and a real file system show: links in the output folder are refused
(a Unix symbolic link in the prefix's drive, which Wine reports as a reparse
point, as Windows reports a junction or a symbolic link), and an entry
extracted to standard output arrives byte for byte, line feeds unwidened.
The archives are packed with the Linux build's tool.
usage: win32_tool_test.py --tool QUORREL_TOOL_EXE --host-tool QUORREL_TOOL --wine-run WINE_RUN_SH --prefix PREFIX
                          --arch win64|win32
"""
import argparse
import os
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    for option in ("--tool", "--host-tool", "--wine-run", "--prefix", "--arch"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    for name in ("tool", "host_tool", "wine_run", "prefix"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    failures = []

    with tempfile.TemporaryDirectory() as work:
        def windows_tool(*arguments):
            """Runs quorrel-tool.exe in the work folder (paths relative to it)."""
            return subprocess.run(["sh", args.wine_run, "--prefix", args.prefix, "--arch", args.arch, args.tool] + list(arguments),
                                  cwd=work, stdin=subprocess.DEVNULL, capture_output=True)

        def pack(archive, files):
            source = os.path.join(work, archive + "-files")
            for name, data in files.items():
                os.makedirs(os.path.dirname(os.path.join(source, name)), exist_ok=True)
                with open(os.path.join(source, name), "wb") as f:
                    f.write(data)
            subprocess.run([args.host_tool, "pack", os.path.join(work, archive), *files, "--base", source, "-q"],
                           check=True)

        # Folder links inside the output folder, at its top and deeper; the
        # folder given with -o may itself be reached through one.
        pack("links.rar", {"sub/evil.txt": b"through the link", "real/inner/deep.txt": b"through the deeper link",
                           "fine/ok.txt": b"fine"})
        outside = os.path.join(work, "outside")
        os.makedirs(outside)
        out = os.path.join(work, "out")
        os.makedirs(os.path.join(out, "real"))
        os.symlink("../outside", os.path.join(out, "sub"))
        os.symlink("../../outside", os.path.join(out, "real", "inner"))
        os.symlink("out", os.path.join(work, "out-link"))
        for extra in ([], ["--force"]):
            for folder in ("out", "out-link"):
                what = f"extract -o {folder} {' '.join(extra)}".strip()
                done = windows_tool("extract", "links.rar", "-o", folder, *extra)
                said = done.stderr.decode("utf-8", "replace")
                if done.returncode != 1:
                    failures.append(f"{what}: status {done.returncode}, said {said!r}")
                for link in ("sub", "real/inner"):
                    if f"{folder}/{link}' is a symbolic link" not in said.replace("\\", "/"):
                        failures.append(f"{what}: the link {link} is not refused: {said!r}")
                if os.listdir(outside):
                    failures.append(f"{what}: wrote {os.listdir(outside)} through a link")
                    for name in os.listdir(outside):
                        os.remove(os.path.join(outside, name))
                ok = os.path.join(out, "fine", "ok.txt")
                if not os.path.isfile(ok):
                    failures.append(f"{what}: fine/ok.txt is not extracted")
                else:
                    os.remove(ok)

        # Binary bytes to standard output: every byte value, line ends of
        # both kinds and an end-of-file mark among them.
        blob = bytes(range(256)) * 4 + b"a\nb\r\nc\n\n\x1a\n"
        pack("blob.rar", {"blob.bin": blob})
        done = windows_tool("extract", "blob.rar", "blob.bin")
        if done.returncode != 0 or done.stdout != blob:
            failures.append(f"extract to standard output: status {done.returncode}, {len(done.stdout)} bytes "
                            f"for {len(blob)}, {'the same' if done.stdout == blob else 'not the same'}; "
                            f"said {done.stderr!r}")

    print("\n".join("FAIL: " + failure for failure in failures) if failures else
          "links in the output folder refused; standard output byte for byte", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

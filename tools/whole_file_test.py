#!/usr/bin/env python3
"""Files the tool writes are whole or not there: on a full disk and when two
packs write one archive at once.

On a file system too small for the entry or the archive (a tmpfs of 256 kB,
mounted in a private mount namespace; where none can be mounted, a file size
limit, which fails the same writes), extract -o, extract into a folder and
pack fail with a message, and what was there before stays as it was, with
nothing left beside it. Two packs to one archive at once each end well or
with a clear error, and the archive is then the whole of one of them, which
test and unar accept.
usage: whole_file_test.py QUORREL_TOOL
"""
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

SMALL = 256 * 1024


def run(command, **kwargs):
    return subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, **kwargs)


def small_folder(parent):
    """A folder where writes beyond SMALL bytes fail, and how: a tmpfs of that
    size (this process is then in a mount namespace of its own), else None
    with the file size limit to set in the tool's process."""
    folder = os.path.join(parent, "small")
    os.mkdir(folder)
    if os.environ.get("WHOLE_FILE_TEST_NAMESPACE") == "1":
        mounted = run(["mount", "-t", "tmpfs", "-o", f"size={SMALL}", "tmpfs", folder])
        if mounted.returncode == 0:
            return folder, "a tmpfs of 256 kB", None
    def limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (SMALL, SMALL))
    return folder, "a file size limit of 256 kB", limit


def listing(folder):
    return sorted(os.listdir(folder))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def full_disk_cases(tool, work, failures):
    rng = random.Random(20270104)
    source = os.path.join(work, "source")
    os.mkdir(source)
    write(os.path.join(source, "big.bin"), rng.randbytes(4 * SMALL))
    archive = os.path.join(work, "big.rar")
    made = run([tool, "pack", archive, "big.bin", "--base", source, "-q"])
    if made.returncode != 0:
        failures.append(f"packing the test archive: {made.stderr}")
        return
    folder, how, limit = small_folder(work)
    old = b"what was there before\n"
    cases = [
        # (what, the command, the file there before, the message wanted)
        ("extract -o FILE --force", [tool, "extract", archive, "big.bin", "-o", os.path.join(folder, "out.bin"),
                                     "--force", "-q"], "out.bin", "cannot write"),
        ("extract -o FILE", [tool, "extract", archive, "big.bin", "-o", os.path.join(folder, "out.bin"), "-q"],
         "out.bin", "exists"),
        ("extract into the folder --force", [tool, "extract", archive, "-o", folder, "--force", "-q"],
         "big.bin", "cannot write"),
        ("pack", [tool, "pack", os.path.join(folder, "new.rar"), "big.bin", "--base", source, "-q"],
         "new.rar", "cannot write"),
    ]
    for what, command, there, message in cases:
        for name in listing(folder):
            os.remove(os.path.join(folder, name))
        write(os.path.join(folder, there), old)
        done = run(command, preexec_fn=limit)
        if done.returncode != 1 or message not in done.stderr:
            failures.append(f"{what} on {how}: status {done.returncode}, said {done.stderr!r}")
        if read(os.path.join(folder, there)) != old:
            failures.append(f"{what} on {how}: {there} changed")
        if listing(folder) != [there]:
            failures.append(f"{what} on {how}: left {listing(folder)}")
    print(f"writes on a full disk, made with {how}: checked")


def concurrent_packs(tool, work, failures):
    rng = random.Random(7)
    inputs = []
    for side in ("a", "b"):
        base = os.path.join(work, "input-" + side)
        os.mkdir(base)
        for k in range(4):
            write(os.path.join(base, f"{side}{k}.bin"), rng.randbytes(1 << 20))
        inputs.append(base)
    folder = os.path.join(work, "shared")
    os.mkdir(folder)
    target = os.path.join(folder, "one.rar")

    def pack(base, archive):
        return [tool, "pack", archive, ".", "--base", base, "--mtime", "2027-01-04", "-q"]

    expected = []
    for k, base in enumerate(inputs):
        alone = os.path.join(work, f"alone-{k}.rar")
        run(pack(base, alone), check=True)
        expected.append(read(alone))
    rounds = 8
    before = None  # the archive before a round
    for n in range(rounds):
        processes = [subprocess.Popen(pack(base, target), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, text=True) for base in inputs]
        results = [(p.wait(), p.stderr.read()) for p in processes]
        for p in processes:
            p.stdout.close()
            p.stderr.close()
        for status, said in results:
            if status != 0 and (status != 1 or "cannot write" not in said):
                failures.append(f"round {n}: a pack ended with {status}, saying {said!r}")
        # The archive is the whole of a pack that says it wrote it: one that
        # failed left nothing of its own.
        wanted = [expected[k] for k, (status, _) in enumerate(results) if status == 0] or [before]
        left = read(target) if os.path.exists(target) else None
        before = left
        if left not in wanted:
            failures.append(f"round {n}: the archive is none of {len(wanted)} that could be there; "
                            f"the packs said {results}")
            continue
        if listing(folder) != ["one.rar"]:
            failures.append(f"round {n}: the folder holds {listing(folder)}")
        tested = run([tool, "test", target, "-q"])
        if tested.returncode != 0:
            failures.append(f"round {n}: test says {tested.stdout}{tested.stderr}")
        out = os.path.join(work, f"unar-{n}")
        unpacked = run(["unar", "-q", "-D", "-o", out, target])
        got = sorted(os.listdir(out)) if os.path.isdir(out) else []
        if unpacked.returncode != 0 or got not in ([f"a{k}.bin" for k in range(4)], [f"b{k}.bin" for k in range(4)]):
            failures.append(f"round {n}: unar: status {unpacked.returncode}, {got}, {unpacked.stderr!r}")
        shutil.rmtree(out, ignore_errors=True)
    print(f"two packs at once to one archive: {rounds} rounds checked")


def main():
    tool = os.path.abspath(sys.argv[1])
    # As root, again in a mount namespace of its own, where the tmpfs goes
    # away with the process.
    if os.environ.get("WHOLE_FILE_TEST_NAMESPACE") is None and os.geteuid() == 0 and shutil.which("unshare") \
            and run(["unshare", "--mount", "true"]).returncode == 0:
        environment = dict(os.environ, WHOLE_FILE_TEST_NAMESPACE="1")
        return subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable] + sys.argv,
                              env=environment).returncode
    failures = []
    with tempfile.TemporaryDirectory() as work:
        full_disk_cases(tool, work, failures)
        concurrent_packs(tool, work, failures)
        run(["umount", os.path.join(work, "small")])
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

"""Processes the checks start and wait for, and the errors a check fails with."""

import os
import signal
import subprocess
import time


class Failed(Exception):
    pass


def wait_for(timeout, probe, interval=0.1):
    """Calls probe() until it returns (True, value); fails with the last
    detail it gave after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        done, value = probe()
        if done:
            return value
        if time.monotonic() > deadline:
            raise Failed(f"{value} (waited {timeout} s)")
        time.sleep(interval)


def run(cmd, env=None, cwd=None):
    result = subprocess.run(cmd, env=env, cwd=cwd, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise Failed(f"{os.path.basename(cmd[0])} {cmd[1] if len(cmd) > 1 else ''} failed: "
                     f"{result.stderr.decode(errors='replace').strip()}")
    return result.stdout


def spawn_logged(processes, workdir, cmd, env, cwd=None, name="out"):
    """Starts a program with its output in workdir/NAME.log (its log_path),
    adding it to `processes`, the list of what a server or compositor stops."""
    log = open(os.path.join(workdir, f"{name}.log"), "wb")
    p = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=log, stderr=subprocess.STDOUT)
    p.log_path = log.name
    processes.append(p)
    return p


def bus_processes_on(display):
    """The dbus-launch and dbus-daemon processes started with `display` as
    their X display, by name and process id."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm") as f:
                name = f.read().strip()
            if name not in ("dbus-launch", "dbus-daemon"):
                continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                environment = f.read().split(b"\0")
        except OSError:
            continue
        if f"DISPLAY={display}".encode() in environment:
            found.append(f"{name} {pid}")
    return found


def stop_process(process):
    """Ends a process we started, politely first so that an X server removes
    its lock and socket."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def thread_switches(pid):
    """Context switches, voluntary and not, of each thread of a running
    process, by thread id: each is a wake-up of the thread."""
    switches = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                switches[task] = sum(int(line.split()[1]) for line in f
                                     if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")))
        except OSError:
            continue
    return switches


def wakeups(process, seconds):
    """The wake-ups of a running process over the next `seconds`: those of
    its main thread and those of all its threads, each a count."""
    before = thread_switches(process.pid)
    time.sleep(seconds)
    after = thread_switches(process.pid)
    grown = {tid: count - before.get(tid, 0) for tid, count in after.items()}
    return grown.get(str(process.pid), 0), sum(grown.values())


def read_log(process):
    with open(process.log_path, "rb") as f:
        return f.read().decode(errors="replace").strip()[-2000:]


def wait_exit(process, timeout=10):
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failed(f"the player is still running {timeout} s later")


def expect_exit(process, want, what):
    status = wait_exit(process)
    if status != want:
        raise Failed(f"{what} ended the player with status {status}, not {want}: {read_log(process)}")
    return f"{what}: status {status}"


class SessionBus:
    """A session bus of our own (dbus-daemon), so that the player's media
    controls meet only this test's clients."""

    def __init__(self):
        self.process = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.address = self.process.stdout.readline().decode().strip()
        if not self.address:
            stop_process(self.process)
            raise Failed(f"dbus-daemon did not start: {self.process.stderr.read().decode(errors='replace')}")

    def freeze(self):
        """Stops the daemon (SIGSTOP): its socket still takes connections and
        bytes, but nothing is read or answered until thaw()."""
        self.process.send_signal(signal.SIGSTOP)

    def thaw(self):
        self.process.send_signal(signal.SIGCONT)

    def stop(self):
        if self.process.poll() is None:
            self.thaw()
        stop_process(self.process)

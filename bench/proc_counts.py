"""What /proc tells of a running process, thread by thread: CPU time from the
scheduler's nanosecond counts (/proc's user and system times come in 10 ms
ticks, too coarse for a thread that uses 50 ms in 12 s), context switches
(each a wake-up of the thread, a count that does not depend on the
machine's speed), resident memory and the threads' names."""

import os

import bench_setup  # noqa: F401  (puts the end-to-end suites' harness on the path)
from harness.processes import thread_switches  # noqa: F401  (context switches by thread)


def thread_cpu_seconds(pid):
    """CPU seconds of each running thread of a process, by thread id."""
    seconds = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                seconds[task] = int(f.read().split()[0]) / 1e9
        except OSError:
            continue
    return seconds


def cpu_seconds(pid):
    """CPU seconds of a running process: those of its threads."""
    return sum(thread_cpu_seconds(pid).values())


def status_field(pid, name):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split()[1]
    return None


def thread_name(pid, tid):
    """The name of a thread; None once it has ended."""
    try:
        with open(f"/proc/{pid}/task/{tid}/comm") as f:
            return f.read().strip()
    except OSError:
        return None


def thread_names(pid):
    names = [thread_name(pid, task) for task in sorted(os.listdir(f"/proc/{pid}/task"), key=int)]
    return [name for name in names if name is not None]


def median(values):
    values = sorted(values)
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2

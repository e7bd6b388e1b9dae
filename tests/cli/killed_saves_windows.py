#!/usr/bin/env python3
"""termulo-cli.exe saves a state file of some megabytes over an older one and is killed as soon
as its temporary file appears or a moment later, up to the time a whole save takes from there,
again and again: each time the file holds the old or the new
state whole, nothing but the program's own temporary file is left beside it, and the next save
that runs to its end removes that too.

    killed_saves_windows.py RUNS RUNNER ... CLI
"""
import os
import random
import signal
import subprocess
import sys
import tempfile
import time


def names(folder):
    return set(os.listdir(folder))


def main():
    runs = int(sys.argv[1])
    command = sys.argv[2:]
    with tempfile.TemporaryDirectory() as work:
        big = os.path.join(work, "big.tul")
        with open(big, "w") as out:
            out.write("[Allgemein]\nVersion = 0.52\n\n[Variablen]\n")
            for i in range(70000):
                out.write(f"variable_{i} = {i}.25\n")
        old = b"[Allgemein]\nVersion = 0.52\n\n[Variablen]\nalt = 1.000000000000000\n"
        target = os.path.join(work, "out.tul")
        # How long a save lasts from its temporary file's appearance to its end.
        before = names(work)
        process = subprocess.Popen(command + ["-l", big, "-s", target], stdout=subprocess.DEVNULL)
        appeared = None
        while process.poll() is None:
            if appeared is None and any(n.startswith(".termulo-") for n in names(work) - before):
                appeared = time.monotonic()
        if process.wait() != 0 or appeared is None:
            print("FAILED: the first save did not end well or showed no temporary file")
            return 1
        window = time.monotonic() - appeared
        print(f"a save lasts {window:.3f} s from its temporary file on")
        random.seed(22)
        with open(target, "rb") as saved:
            new = saved.read()
        print(f"the new state: {len(new)} bytes")
        failures = []
        outcomes = {"old": 0, "new": 0, "leftover": 0, "not killed": 0}
        for run in range(runs):
            with open(target, "wb") as out:
                out.write(old)
            before = names(work)
            process = subprocess.Popen(command + ["-l", big, "-s", target],
                                       stdout=subprocess.DEVNULL)
            deadline = time.monotonic() + 60
            killed = False
            while process.poll() is None and time.monotonic() < deadline:
                if any(n.startswith(".termulo-") for n in names(work) - before):
                    time.sleep(random.uniform(0, window))
                    os.kill(process.pid, signal.SIGKILL)
                    killed = True
                    break
            process.wait()
            if not killed:
                outcomes["not killed"] += 1
            # The system closes a killed process's files a moment after it ends.
            time.sleep(0.3)
            with open(target, "rb") as saved:
                content = saved.read()
            if content == old:
                outcomes["old"] += 1
            elif content == new:
                outcomes["new"] += 1
            else:
                failures.append(f"run {run}: out.tul holds {len(content)} bytes of neither state")
            others = names(work) - {"big.tul", "out.tul"}
            strangers = [n for n in others if not n.startswith(".termulo-")]
            if strangers:
                failures.append(f"run {run}: left beside the file: {strangers}")
            if others:
                outcomes["leftover"] += 1
        subprocess.run(command + ["-l", big, "-s", target], check=True, stdout=subprocess.DEVNULL)
        left = names(work) - {"big.tul", "out.tul"}
        if left:
            failures.append(f"left after a whole save: {sorted(left)}")
        print(f"{runs} killed saves: {outcomes}")
        for failure in failures:
            print("FAILED:", failure)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

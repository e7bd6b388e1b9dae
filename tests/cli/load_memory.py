#!/usr/bin/env python3
"""Peak memory of termulo-cli loading state files that are large only in what the state does not
use: 300 MB of keys in a section that no load looks at, 1 GB of "=" on one line, and 100 MB of
one variable's line repeated. Each load, with and without the trace, must stay under 64 MB of
peak resident memory.

Usage: load_memory.py   with TERMULO_CLI in the environment. Writes about 1.4 GB of scratch
files (in TMPDIR) and takes some tens of seconds: a memory test, not a timed one.
"""
import os
import subprocess
import sys
import tempfile
import time

CLI = os.environ["TERMULO_CLI"]
LIMIT_KB = 64 * 1024
HEAD = b"[Allgemein]\r\r\nVersion = 0.52\r\r\n\r\r\n[Variablen]\r\r\nx = 7\r\r\n"
MB = 1 << 20


def write(path, head, block, count, tail=b""):
    """`head`, then `block` `count` times, then `tail`, written as it goes."""
    with open(path, "wb") as file:
        file.write(head)
        for _ in range(count):
            file.write(block)
        file.write(tail)


def peak_kb(args):
    """Runs termulo-cli; its output, exit status and peak resident memory in kB, as GNU time
    measures it: a child of this interpreter would count the interpreter's memory as its own."""
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "peak")
        result = subprocess.run(["/usr/bin/time", "-o", report, "-f", "%M", CLI, *args],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        with open(report) as file:
            peak = int(file.read().split()[-1])
    return result.stdout, result.returncode, peak


def main():
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        files = {
            "300 MB of keys in an unknown section":
                (HEAD + b"[X]\r\r\n", b"k = 1\n" * (MB // 6), 300),
            "1 GB of \"=\" on one line":
                (HEAD + b"[X]\r\r\n", b"=" * MB, 1024),
            "100 MB of one variable's line repeated":
                (HEAD, b"x = 1\n" * (MB // 6), 100),
        }
        for label, (head, block, count) in files.items():
            path = os.path.join(folder, "state.tul")
            write(path, head, block, count, b"\n")
            for trace in ([], ["-t"]):
                started = time.monotonic()
                output, status, peak = peak_kb([*trace, "-l", path, "x"])
                seconds = time.monotonic() - started
                ok = (output, status) == (b"7\n", 0) and peak < LIMIT_KB
                failed = failed or not ok
                print(f"{'ok  ' if ok else 'FAIL'} {label}{' with the trace' if trace else ''}: "
                      f"{os.path.getsize(path) / MB:.0f} MB, peak {peak} kB, {seconds:.1f} s, "
                      f"output {output!r}, exit {status}")
            os.unlink(path)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs termulo_elementary_bits of several builds (each a command line: the emulator, then the
program) and compares what they write, line by line, with the first one's.

    compare_bits.py 'NATIVE' 'RUNNER... OTHER' ... [--count N] [--seed S]

Prints the number of differing lines per build and the first few of them; exit status 1 when
any line differs."""
import argparse
import shlex
import subprocess
import sys


def run(command, count, seed):
    done = subprocess.run(shlex.split(command) + [str(count), str(seed)],
                          stdout=subprocess.PIPE, check=False)
    if done.returncode != 0:
        sys.exit("%s ended with %d" % (command, done.returncode))
    return done.stdout.decode().replace("\r\n", "\n").splitlines()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--count", type=int, default=100000)
    parser.add_argument("--seed", type=int, default=20261216)
    args = parser.parse_args()
    reference = run(args.builds[0], args.count, args.seed)
    if len(reference) < 13 * args.count:
        sys.exit("%s wrote %d lines" % (args.builds[0], len(reference)))
    failed = False
    for build in args.builds[1:]:
        lines = run(build, args.count, args.seed)
        differing = [(a, b) for a, b in zip(reference, lines) if a != b]
        if len(lines) != len(reference):
            differing.append(("%d lines" % len(reference), "%d lines" % len(lines)))
        print("%s: %d lines, %d differ" % (build, len(lines), len(differing)))
        for first, other in differing[:10]:
            print("  %s\n  %s" % (first, other))
        failed = failed or bool(differing)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

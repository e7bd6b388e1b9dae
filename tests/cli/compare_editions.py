#!/usr/bin/env python3
"""Runs the same random lines through two builds of termulo-cli, the Linux and the Windows
edition, and lists the lines whose shown results differ (line ends aside).

    compare_editions.py LINUX_CLI 'RUNNER... OTHER_CLI' [--lines N] [--seed S] [--other NAME]

The second program is a command line (the emulator, then the program), by default the Windows
edition; --other names it in the report. Exit status 1 when a line differs."""
import argparse
import random
import shlex
import subprocess
import sys

FUNCTIONS = ["acos", "asin", "atan", "cos", "cosh", "deg2rad", "exp", "fabs", "gon2deg",
             "gon2rad", "kf", "ku", "ln", "log10", "sin", "sinh", "tan", "tanh", "sqrt"]
STATISTICS = ["@sum", "@avg", "@min", "@max"]


def number(rng):
    kind = rng.random()
    if kind < 0.3:
        return str(rng.randint(-20, 20))
    if kind < 0.6:
        return repr(round(rng.uniform(-10, 10), rng.randint(1, 6)))
    if kind < 0.75:
        return "%.17g" % rng.uniform(-1e3, 1e3)
    if kind < 0.85:
        return rng.choice(["pi", "e", "pi/2", "pi/4", "2*pi", "pi/3", "pi/6"])
    return "%de%d" % (rng.randint(1, 9), rng.randint(-30, 30))


def expression(rng, depth=0):
    choice = rng.random()
    if depth > 2 or choice < 0.3:
        return number(rng)
    if choice < 0.65:
        return "%s(%s)" % (rng.choice(FUNCTIONS), expression(rng, depth + 1))
    if choice < 0.8:
        return "%s%s%s" % (expression(rng, depth + 1), rng.choice("+-*/^"),
                           expression(rng, depth + 1))
    if choice < 0.9:
        return "%s(%s)" % (rng.choice(STATISTICS),
                           ",".join(number(rng) for _ in range(rng.randint(1, 5))))
    return "%d~%d" % (rng.randint(0, 40), rng.randint(0, 20)) if rng.random() < 0.5 else \
        "%d!" % rng.randint(0, 30)


def run(command, text):
    done = subprocess.run(command, input=text.encode(), stdout=subprocess.PIPE, check=False)
    if done.returncode not in (0, 1):
        sys.exit("%s ended with %d" % (command, done.returncode))
    return done.stdout.decode().replace("\r\n", "\n").split("\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("linux")
    parser.add_argument("windows")
    parser.add_argument("--lines", type=int, default=100000)
    parser.add_argument("--seed", type=int, default=20261216)
    parser.add_argument("--other", default="Windows")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    lines = [expression(rng) for _ in range(args.lines)]
    text = "".join(line + "\n" for line in lines)
    linux = run([args.linux], text)
    windows = run(shlex.split(args.windows), text)
    if len(linux) != len(windows):
        sys.exit("%d lines from Linux, %d from %s" % (len(linux), len(windows), args.other))
    differing = [(line, a, b) for line, a, b in zip(lines, linux, windows) if a != b]
    for line, a, b in differing[:50]:
        print("%s\n  Linux: %s\n  %s: %s" % (line, a, args.other, b))
    print("%d of %d lines differ" % (len(differing), len(lines)))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())

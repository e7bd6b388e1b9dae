#!/usr/bin/env python3
"""termulo-cli as users and other programs meet it: driven through pipes and a
pseudo-terminal, writing to a full device and to closed descriptors.

Usage: cli_test.py [TestClass ...]   with TERMULO_CLI and TERMULO_VERSION in the environment.
"""
import errno
import fcntl
import os
import pty
import re
import resource
import select
import shutil
import signal
import stat
import struct
import subprocess
import tempfile
import termios
import time
import unittest

CLI = os.environ["TERMULO_CLI"]
VERSION = os.environ["TERMULO_VERSION"]
LIBEDIT = os.environ["TERMULO_LIBEDIT_SONAME"]
FAULTS = os.environ["TERMULO_FAULTS"]
SANITIZED = os.environ.get("TERMULO_SANITIZED") == "1"
TIMEOUT = 10
UNDECLARED = "Verwendung eines unbekannten Symbols ohne Deklaration !"


def run(args, stdin=b"", **kwargs):
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.PIPE)
    return subprocess.run([CLI, *args], input=stdin, timeout=TIMEOUT, **kwargs)


def with_faults(env, **switches):
    """`env` with the fault injection library preloaded and the given faults switched on."""
    # AddressSanitizer wants its library first; this one is built without it.
    return {**env, **switches, "LD_PRELOAD": FAULTS, "ASAN_OPTIONS": "verify_asan_link_order=0"}


def close_descriptor(fd):
    return lambda: os.close(fd)


def read_line(stream, deadline):
    """One line from a pipe, or None when none comes before the deadline."""
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            return None
        chunk = os.read(stream.fileno(), 1)
        if not chunk:
            return None
        data += chunk
    return data.decode()


class CoprocessTests(unittest.TestCase):
    """Another program writes a line and waits for its answer before it writes the next."""

    def test_each_answer_arrives_before_the_next_line_is_written(self):
        conversation = [
            ("def x = 2", "2"),
            ("x^10", "1024"),
            ("nosuch", UNDECLARED),
            ("def #twice = x*2", "0"),
            ("#twice+1", "5"),
            ("@miw 1 2 6", "3"),
        ]
        with subprocess.Popen([CLI], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE) as cli:
            try:
                for line, answer in conversation:
                    cli.stdin.write(line.encode() + b"\n")
                    cli.stdin.flush()
                    got = read_line(cli.stdout, time.monotonic() + TIMEOUT)
                    self.assertEqual(got, answer + "\n", f"answer to {line!r}")
                cli.stdin.close()
                self.assertEqual(cli.wait(timeout=TIMEOUT), 1)
                self.assertEqual(cli.stdout.read(), b"")
                self.assertEqual(cli.stderr.read(), b"")
            finally:
                cli.kill()


class ReaderGoneTests(unittest.TestCase):
    """A reader that stops reading ends the program without a word, as `| head -1` does."""

    def read_one_line_and_leave(self, preexec_fn=None):
        lines = b"1+1\n" * 200000
        # Unbuffered, so that nothing is left to flush into the broken pipe at the end.
        with subprocess.Popen([CLI], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, preexec_fn=preexec_fn, bufsize=0) as cli:
            try:
                cli.stdin.write(b"1+1\n")
                self.assertEqual(read_line(cli.stdout, time.monotonic() + TIMEOUT), "2\n")
                cli.stdout.close()
                try:
                    while lines:
                        lines = lines[cli.stdin.write(lines):]
                except BrokenPipeError:
                    pass
                cli.stdin.close()
                status = cli.wait(timeout=TIMEOUT)
                return status, cli.stderr.read()
            finally:
                cli.kill()

    def test_broken_pipe_signal_ends_it_quietly(self):
        status, stderr = self.read_one_line_and_leave()
        self.assertEqual(status, -signal.SIGPIPE)
        self.assertEqual(stderr, b"")

    def test_broken_pipe_error_ends_it_quietly_when_the_signal_is_ignored(self):
        status, stderr = self.read_one_line_and_leave(
            lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        self.assertEqual(status, 2)
        self.assertEqual(stderr, b"")


class WriteErrorTests(unittest.TestCase):
    """A failed write is an error with the system's reason, never a silent success."""

    def test_failed_writes(self):
        full = f"termulo-cli: write error: {os.strerror(errno.ENOSPC)}\n"
        closed = f"termulo-cli: write error: {os.strerror(errno.EBADF)}\n"
        many_lines = b"1+1\n" * 100000
        cases = [
            # name, arguments, standard input, standard output, expected standard error
            ("full, lines as arguments", ["1+1"], b"", "full", full),
            ("full, standard input", [], b"1+1\n", "full", full),
            ("full, more than one block", [], many_lines, "full", full),
            ("full, help", ["--help"], b"", "full", full),
            ("full, version", ["-V"], b"", "full", full),
            ("closed, lines as arguments", ["1+1"], b"", "closed", closed),
            ("closed, standard input", [], b"1+1\n", "closed", closed),
            ("closed, failed line", ["nosuch"], b"", "closed", closed),
            ("closed, help", ["-h"], b"", "closed", closed),
        ]
        for name, args, stdin, target, expected in cases:
            with self.subTest(name):
                if target == "full":
                    with open("/dev/full", "wb") as device:
                        result = run(args, stdin, stdout=device)
                else:
                    result = run(args, stdin, stdout=None, preexec_fn=close_descriptor(1))
                self.assertEqual(result.stderr.decode(), expected)
                self.assertEqual(result.returncode, 2)

    def test_nothing_is_saved_after_a_failed_write(self):
        with tempfile.TemporaryDirectory() as folder:
            state = os.path.join(folder, "state.tul")
            with open("/dev/full", "wb") as device:
                result = run(["--save", state, "def a = 1"], stdout=device)
            self.assertEqual(result.returncode, 2)
            self.assertFalse(os.path.exists(state))


class ReadErrorTests(unittest.TestCase):
    """A failed read is an error, not the end of the input."""

    def test_failed_reads(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                ("a folder", folder, None, errno.EISDIR),
                ("closed", None, close_descriptor(0), errno.EBADF),
            ]
            for name, path, preexec_fn, error in cases:
                with self.subTest(name):
                    stdin = os.open(path, os.O_RDONLY) if path else None
                    try:
                        result = subprocess.run([CLI], stdin=stdin, capture_output=True,
                                                timeout=TIMEOUT, preexec_fn=preexec_fn)
                    finally:
                        if stdin is not None:
                            os.close(stdin)
                    self.assertEqual(result.stdout, b"")
                    self.assertEqual(result.stderr.decode(),
                                     f"termulo-cli: read error: {os.strerror(error)}\n")
                    self.assertEqual(result.returncode, 2)

    @unittest.skipIf(SANITIZED, "a limit on the address space cannot be set under AddressSanitizer")
    def test_a_line_too_long_for_memory_fails_and_the_run_goes_on(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        saved = os.path.join(folder.name, "s.tul")
        lines = b"def a = 2\n" + b"1+" * 50_000_000 + b"1\n" + b"a*3\n"

        def limit_memory():
            resource.setrlimit(resource.RLIMIT_AS, (200_000 * 1024, 200_000 * 1024))

        result = subprocess.run([CLI, "-s", saved], input=lines, capture_output=True,
                                timeout=60, preexec_fn=limit_memory)
        self.assertEqual(result.stdout.decode(), "2\nSyntaxfehler !\n6\n")
        self.assertEqual((result.stderr, result.returncode), (b"", 1))
        with open(saved, "rb") as file:
            self.assertIn(b"\r\r\na = 2.000000000000000\r\r\n", file.read())

    def test_lines_as_arguments_do_not_read_standard_input(self):
        result = subprocess.run([CLI, "1+1"], capture_output=True, timeout=TIMEOUT,
                                preexec_fn=close_descriptor(0))
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"2\n", b""))


class OptionTests(unittest.TestCase):
    """Every spelling of every option, and where the options end."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.state = os.path.join(self.folder.name, "a.tul")
        self.assertEqual(run(["--save", self.state, "def a = 6"]).returncode, 0)

    def test_load(self):
        for args in (["-l", self.state], ["-l" + self.state], ["--load", self.state],
                     ["--load=" + self.state], ["--lo", self.state], ["-tl", self.state]):
            with self.subTest(args):
                result = run([*args, "a*7"])
                self.assertEqual(result.stdout, b"42\n")
                self.assertEqual(result.returncode, 0)

    def test_save(self):
        for number, spelling in enumerate(("-s {}", "-s{}", "--save {}", "--save={}")):
            with self.subTest(spelling):
                path = os.path.join(self.folder.name, f"saved{number}.tul")
                args = spelling.format(path).split(" ")
                self.assertEqual(run([*args, f"def b = {number}"]).returncode, 0)
                self.assertEqual(run(["-l", path, "b"]).stdout, f"{number}\n".encode())

    def test_trace(self):
        for option in ("-t", "--trace"):
            with self.subTest(option):
                result = run([option, "1+1"])
                self.assertEqual(result.stdout, b"2\n")
                self.assertIn(b"+2.000000000000000 <- 1+1\n", result.stderr)

    def test_help_and_version(self):
        for option in ("-h", "--help"):
            with self.subTest(option):
                result = run([option, "1+1"])
                self.assertEqual(result.returncode, 0)
                for text in (b"Usage: termulo-cli", b"-l, --load=FILE", b"-s, --save=FILE",
                             b"-t, --trace", b"-V, --version"):
                    self.assertIn(text, result.stdout)
        for option in ("-V", "--version"):
            with self.subTest(option):
                result = run([option])
                self.assertEqual((result.returncode, result.stdout),
                                 (0, f"termulo-cli {VERSION}\n".encode()))

    def test_options_end_at_the_first_line(self):
        cases = [
            # arguments, standard output, exit status, traced
            (["1+1", "-t"], f"2\n{UNDECLARED}\n", 1, False),
            (["--", "-3+4", "--", "-t"], f"1\nSyntaxfehler !\n{UNDECLARED}\n", 1, False),
            (["-t", "--", "-2^2"], "-4\n", 0, True),
        ]
        for args, stdout, status, traced in cases:
            with self.subTest(args):
                result = run(args)
                self.assertEqual((result.stdout.decode(), result.returncode), (stdout, status))
                self.assertEqual(b"<- " in result.stderr, traced)

    def test_usage_errors(self):
        cases = [
            (["--frobnicate", "1"], "unknown option '--frobnicate'; try 'termulo-cli --help'"),
            (["--frob=1"], "unknown option '--frob'; try 'termulo-cli --help'"),
            (["-x"], "unknown option '-x'; try 'termulo-cli --help'"),
            (["-tx"], "unknown option '-x'; try 'termulo-cli --help'"),
            (["-t", "-xt"], "unknown option '-x'; try 'termulo-cli --help'"),
            (["-2^2"], "unknown option '-2'; a line that begins with '-' goes after '--'"),
            (["--help=yes"], "option '--help' takes no value; try 'termulo-cli --help'"),
            (["--load"], "option '--load' needs a file name; try 'termulo-cli --help'"),
            (["-s"], "option '-s' needs a file name; try 'termulo-cli --help'"),
            (["--load", ""], "option '--load' needs a file name; try 'termulo-cli --help'"),
            (["--save="], "option '--save' needs a file name; try 'termulo-cli --help'"),
            (["-l", "", "1"], "option '-l' needs a file name; try 'termulo-cli --help'"),
        ]
        for args, message in cases:
            with self.subTest(args):
                result = run(args, b"1+1\n")
                self.assertEqual(result.stderr.decode(), f"termulo-cli: {message}\n")
                self.assertEqual((result.stdout, result.returncode), (b"", 2))


def as_ordinary_user():
    """Root may read and write anything, so permission cases run as nobody."""
    if os.geteuid() == 0:
        os.setgroups([])
        os.setgid(65534)
        os.setuid(65534)


class LoadSaveTests(unittest.TestCase):
    """A failed load or save keeps the dialog's sentence and tells which file and why."""

    LOAD_FAILED = "Der Zustand von MathEngine() konnte nicht geladen werden !\n"
    SAVE_FAILED = "Der Zustand von MathEngine() konnte nicht gespeichert werden !\n"

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        os.chmod(self.folder, 0o777)

    def path(self, name, content=None, mode=None):
        path = os.path.join(self.folder, name)
        if content is not None:
            with open(path, "w") as file:
                file.write(content)
        if mode is not None:
            os.chmod(path, mode)
        return path

    def test_load_failures(self):
        os.mkdir(self.path("sub"))
        cases = [
            # name, path, as nobody, reason
            ("missing", self.path("missing.tul"), False, os.strerror(errno.ENOENT)),
            ("folder", self.path("sub"), False, os.strerror(errno.EISDIR)),
            ("unreadable", self.path("locked.tul", "[Allgemein]\nVersion = 0.52\n", 0),
             True, os.strerror(errno.EACCES)),
            ("not a state file", self.path("text.tul", "[Allgemein]\nVersion = 0.52\nhello\n"),
             False, 'line 3: no "=" in the line'),
            ("old version", self.path("old.tul", "[Allgemein]\nVersion = 0.51\n"), False,
             "version 0.51 is older than 0.52"),
        ]
        for name, path, as_nobody, reason in cases:
            with self.subTest(name):
                result = run(["--load", path, "1+1"], b"2+2\n",
                             preexec_fn=as_ordinary_user if as_nobody else None)
                self.assertEqual(result.stderr.decode(),
                                 f"{self.LOAD_FAILED}termulo-cli: {path}: {reason}\n")
                self.assertEqual((result.stdout, result.returncode), (b"", 2))

    def test_save_failures(self):
        os.mkdir(self.path("sub"))
        cases = [
            ("missing folder", self.path("nofolder/s.tul"), False, os.strerror(errno.ENOENT)),
            ("folder", self.path("sub"), False, os.strerror(errno.EISDIR)),
            ("read-only file", self.path("readonly.tul", "old", 0o444), True,
             os.strerror(errno.EACCES)),
            ("device", "/dev/full", False, "not a regular file"),
        ]
        for name, path, as_nobody, reason in cases:
            with self.subTest(name):
                # The lines are calculated and shown before the save fails.
                result = run(["-s", path, "def a = 2", "nosuch"],
                             preexec_fn=as_ordinary_user if as_nobody else None)
                self.assertEqual(result.stderr.decode(),
                                 f"{self.SAVE_FAILED}termulo-cli: {path}: {reason}\n")
                self.assertEqual(result.stdout.decode(), f"2\n{UNDECLARED}\n")
                self.assertEqual(result.returncode, 2)

    def test_a_read_error_fails_the_load_and_nothing_is_saved(self):
        # About 640 KB, read in pieces of 64 KiB; the read after the first fails.
        variables = "".join(f"v{i} = {i}.000000000000000\r\r\n" for i in range(25000))
        path = self.path("st.tul", "[Allgemein]\r\r\nVersion = 0.52\r\r\n\r\r\n[Variablen]\r\r\n"
                         + variables)
        with open(path, "rb") as file:
            before = file.read()
        result = run(["-l", path, "-s", path, "1+1"],
                     env=with_faults(os.environ, TERMULO_READ_EIO_AFTER="65536"))
        self.assertEqual(result.stderr.decode(),
                         f"{self.LOAD_FAILED}termulo-cli: {path}: {os.strerror(errno.EIO)}\n")
        self.assertEqual((result.stdout, result.returncode), (b"", 2))
        with open(path, "rb") as file:
            self.assertEqual(file.read(), before)

    @unittest.skipUnless(shutil.which("strace"), "needs strace")
    def test_the_next_save_removes_what_a_killed_save_left_behind(self):
        path = self.path("s.tul")
        renames = "rename,renameat,renameat2"
        killed = subprocess.run(["strace", "-qq", "-o", os.devnull, "-e", f"trace={renames}",
                                 "-e", f"inject={renames}:signal=SIGKILL",
                                 CLI, "-s", path, "def a=2"], capture_output=True, timeout=TIMEOUT)
        self.assertNotEqual(killed.returncode, 0)
        left = os.listdir(self.folder)
        self.assertEqual(len(left), 1, left)
        self.assertRegex(left[0], r"^\.termulo-[0-9]+-[0-9a-f]+\.tmp$")
        saved = run(["-s", path, "def a=3"])
        self.assertEqual((saved.stdout, saved.stderr, saved.returncode), (b"3\n", b"", 0))
        self.assertEqual(os.listdir(self.folder), ["s.tul"])

    def test_save_beyond_the_file_size_limit_keeps_the_old_file(self):
        path = self.path("s.tul", "old")

        def limit_file_size():
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

        # About 6 KB of variables; the signal of the limit has its default action, as in a shell.
        lines = [f"def variable{i} = {i}" for i in range(200)]
        result = run(["-s", path, *lines], preexec_fn=limit_file_size)
        self.assertEqual(result.stderr.decode(),
                         f"{self.SAVE_FAILED}termulo-cli: {path}: {os.strerror(errno.EFBIG)}\n")
        self.assertEqual(result.returncode, 2)
        with open(path) as file:
            self.assertEqual(file.read(), "old")
        self.assertEqual(os.listdir(self.folder), ["s.tul"])

    def test_save_that_would_not_load_back_names_the_macro(self):
        path = self.path("s.tul", "old")
        cases = [
            ("def #m = 1\n[Variablen]\nevil = 666", "macro #m: body holds a line break"),
            ("def #m = a[1]", 'macro #m: body holds "["'),
            ("def #m = " + "1+" * 600, "macro #m: line longer than 1023 bytes"),
        ]
        for line, reason in cases:
            with self.subTest(reason):
                result = run(["-s", path, line])
                self.assertEqual(result.stderr.decode(),
                                 f"{self.SAVE_FAILED}termulo-cli: {path}: {reason}\n")
                self.assertEqual((result.stdout, result.returncode), (b"0\n", 2))
                with open(path) as file:
                    self.assertEqual(file.read(), "old")


class Terminal:
    """termulo-cli on a pseudo-terminal, as a person at a terminal meets it."""

    def __init__(self, test, env, args=(), before_exec=None):
        self.test = test
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            if before_exec:
                before_exec()
            os.execve(CLI, [CLI, *args], env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.seen = b""
        self.log = b""

    def expect(self, pattern):
        """Waits until the output since the last match matches `pattern`; returns that output."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            found = re.search(pattern.encode(), self.seen, re.DOTALL)
            if found:
                before = self.seen[:found.end()]
                self.seen = self.seen[found.end():]
                return before.decode(errors="replace")
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                self.test.fail(f"no {pattern!r} in {self.seen!r}")
            try:
                self.receive()
            except OSError:
                self.test.fail(f"the terminal closed before {pattern!r} in {self.seen!r}")

    def receive(self):
        data = os.read(self.fd, 4096)
        self.seen += data
        self.log += data

    def type(self, keys):
        # The line editor shows its prompt before it leaves line mode; keys typed earlier
        # would reach it through the line discipline, Ctrl-D as a NUL byte.
        deadline = time.monotonic() + TIMEOUT
        while termios.tcgetattr(self.fd)[3] & termios.ICANON:
            if time.monotonic() > deadline:
                self.test.fail("the terminal stays in line mode")
            time.sleep(0.005)
        os.write(self.fd, keys.encode())

    def ask(self, keys, answer):
        """Types `keys` (ending in Enter) and waits for the answer line and the next prompt."""
        self.type(keys)
        self.expect(f"\r\n{re.escape(answer)}\r\n> ")

    def end(self):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                os.close(self.fd)
                return os.waitstatus_to_exitcode(status)
            if select.select([self.fd], [], [], 0.1)[0]:
                try:
                    self.receive()
                except OSError:
                    pass
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        os.close(self.fd)
        self.test.fail("termulo-cli did not end")


class TerminalCase(unittest.TestCase):
    UP = "\x1b[A"

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.home = folder.name
        self.env = {"HOME": self.home, "TERM": "xterm", "PATH": os.environ.get("PATH", "")}

    def history_file(self, state_home=None):
        base = state_home or os.path.join(self.home, ".local", "state")
        return os.path.join(base, "termulo", "history")


class TerminalTests(TerminalCase):

    def test_session(self):
        terminal = Terminal(self, self.env)
        terminal.expect("^> $")
        terminal.ask("def x = 3\r", "3")
        terminal.ask("x = x + 1\r", "4")
        # Up recalls the line, which is calculated again.
        terminal.ask(self.UP + "\r", "5")
        # Ctrl-R finds the line by what it contains.
        terminal.type("1+1\r")
        terminal.expect("\r\n2\r\n> ")
        terminal.type("\x12x = ")
        terminal.expect("x = x \\+ 1")
        terminal.ask("\r", "6")
        # Tab completes functions, variables, macros and statistics calls as they are now.
        terminal.ask("def alpha = 2\r", "2")
        terminal.ask("def #double = alpha*2\r", "0")
        terminal.ask("sq\t(16)+al\t\r", "6")
        terminal.ask("#dou\t+1\r", "5")
        terminal.ask("@mi\t 1 2 6\r", "3")
        # Tab lists the names when they agree no further.
        terminal.type("s\t")
        terminal.expect("\r\nsin +sinh +sqrt\r\n")
        # Ctrl-C drops the line being typed, not the program.
        terminal.type("\x15")
        terminal.expect("> ")
        terminal.type("7*")
        terminal.expect("7\\*")
        terminal.type("\x03")
        terminal.expect("\\^C\r\n> ")
        terminal.ask("2\r", "2")
        # Ctrl-D ends it; every line succeeded.
        terminal.type("\x04")
        self.assertEqual(terminal.end(), 0)

        path = self.history_file()
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(path)).st_mode), 0o700)
        with open(path, "rb") as history:
            recalled = history.read()
        self.assertIn(b"sqrt(16)+alpha", recalled)
        self.assertNotIn(b"7*", recalled)

    def test_recall_carries_over_to_the_next_run(self):
        state_home = os.path.join(self.home, "state")
        env = {**self.env, "XDG_STATE_HOME": state_home}
        # An empty file is an empty history, not a fault.
        os.makedirs(os.path.dirname(self.history_file(state_home)))
        with open(self.history_file(state_home), "w"):
            pass
        first = Terminal(self, env)
        self.assertEqual(first.expect("> "), "> ")
        first.ask("def y = 20\r", "20")
        first.ask("y/0\r", "inf")
        first.ask("nosuch\r", UNDECLARED)
        first.type("\x04")
        self.assertEqual(first.end(), 1, "a failed line makes the exit status 1")
        self.assertTrue(os.path.exists(self.history_file(state_home)))
        self.assertFalse(os.path.exists(self.history_file()))

        second = Terminal(self, env)
        second.expect("> ")
        second.type(self.UP * 3)
        second.expect("def y = 20")
        second.ask("\r", "20")
        second.ask("y*2\r", "40")
        os.chmod(self.history_file(state_home), 0o644)
        second.ask(self.UP + "\r", "40")
        second.type("\x04")
        self.assertEqual(second.end(), 0)
        self.assertEqual(stat.S_IMODE(os.stat(self.history_file(state_home)).st_mode), 0o600)

    def test_a_history_that_cannot_be_kept_is_told_once(self):
        blocker = os.path.join(self.home, "file")
        with open(blocker, "w"):
            pass
        terminal = Terminal(self, {**self.env, "XDG_STATE_HOME": blocker})
        warning = terminal.expect("> ")
        self.assertIn(f"termulo-cli: cannot read the history file {blocker}/termulo/history: "
                      f"{os.strerror(errno.ENOTDIR)}\r\n", warning)
        terminal.ask("1+2\r", "3")
        terminal.ask("2+2\r", "4")
        terminal.type("\x04")
        self.assertEqual(terminal.end(), 0)
        self.assertEqual(terminal.log.count(b"history file"), 1)

    def test_without_the_line_editor_the_terminal_is_read_plainly(self):
        broken = os.path.join(self.home, "lib")
        os.mkdir(broken)
        with open(os.path.join(broken, LIBEDIT), "w") as library:
            library.write("not a library")
        terminal = Terminal(self, {**self.env, "LD_LIBRARY_PATH": broken})
        terminal.expect("termulo-cli: no line editing: [^\r]*\r\n")
        os.write(terminal.fd, b"def x = 3\nx*2\n")
        terminal.expect("\r\n6\r\n")
        os.write(terminal.fd, b"\x04")
        self.assertEqual(terminal.end(), 0)
        self.assertNotIn(b"> ", terminal.log)

    def test_a_line_editor_that_fails_without_a_reason_is_named(self):
        terminal = Terminal(self, with_faults(self.env, TERMULO_DLOPEN_FAILS="1"))
        terminal.expect(f"termulo-cli: no line editing: cannot load {re.escape(LIBEDIT)}\r\n")
        os.write(terminal.fd, b"1+1\n")
        terminal.expect("\r\n2\r\n")
        os.write(terminal.fd, b"\x04")
        self.assertEqual(terminal.end(), 0)

    def test_a_terminal_on_one_side_changes_nothing(self):
        lines = b"def x = 3\nx*2\nnosuch\n"
        expected = b"3\n6\n" + UNDECLARED.encode() + b"\n"
        batch = run([], lines)
        self.assertEqual(batch.stdout, expected)

        # Standard input from the terminal, standard output to a pipe.
        controller, terminal = pty.openpty()
        try:
            cli = subprocess.Popen([CLI], stdin=terminal, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=self.env)
            os.write(controller, lines + b"\x04")
            stdout, stderr = cli.communicate(timeout=TIMEOUT)
            self.assertEqual((stdout, stderr, cli.returncode), (expected, b"", 1))
        finally:
            os.close(controller)
            os.close(terminal)

        # Standard input from a pipe, standard output to the terminal.
        controller, terminal = pty.openpty()
        try:
            cli = subprocess.run([CLI], input=lines, stdout=terminal, stderr=subprocess.PIPE,
                                 env=self.env, timeout=TIMEOUT)
            self.assertEqual(cli.returncode, 1)
            # Each line reaches the terminal on its own write, so one read may not get them all.
            wanted = expected.replace(b"\n", b"\r\n")
            shown = b""
            while len(shown) < len(wanted) and select.select([controller], [], [], TIMEOUT)[0]:
                shown += os.read(controller, 4096)
            self.assertEqual(shown, wanted)
        finally:
            os.close(controller)
            os.close(terminal)
        self.assertFalse(os.path.exists(self.history_file()))


class HistoryTests(TerminalCase):
    """The history file: private, whole, shared by sessions, only ever a regular file."""

    COOKIE = b"_HiStOrY_V2_\n"

    def start(self, env=None, before_exec=None):
        terminal = Terminal(self, env or self.env, before_exec=before_exec)
        terminal.expect("> ")
        return terminal

    def finish(self, terminal):
        terminal.type("\x04")
        self.assertEqual(terminal.end(), 0)

    def prepare(self, content):
        path = self.history_file()
        os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
        with open(path, "wb") as file:
            file.write(content)
        os.chmod(path, 0o600)
        return path

    def content(self):
        with open(self.history_file(), "rb") as file:
            return file.read()

    def test_sessions_side_by_side_keep_each_others_lines(self):
        first = self.start()
        second = self.start()
        first.ask("111+1\r", "112")
        second.ask("222+2\r", "224")
        first.ask("333+3\r", "336")
        self.finish(first)
        self.finish(second)
        self.assertEqual(self.content(), self.COOKIE + b"111+1\n222+2\n333+3\n")
        self.assertEqual(stat.S_IMODE(os.stat(self.history_file()).st_mode), 0o600)
        third = self.start()
        third.type(self.UP * 3)
        third.expect("111\\+1")
        third.ask("\r", "112")
        self.finish(third)

    def test_each_line_is_appended_and_the_rest_left_as_it_is(self):
        # A long line as another program wrote it, with blanks that the line editor would write
        # as escapes: written anew, it would change.
        old = self.COOKIE + b"9 " * (1 << 19) + b"\n7+1\n"
        path = self.prepare(old)
        inode = os.stat(path).st_ino
        terminal = self.start()
        terminal.type(self.UP)
        terminal.expect("7\\+1")
        terminal.ask("\r", "8")
        terminal.ask("1 + 1\r", "2")
        self.finish(terminal)
        self.assertEqual(os.stat(path).st_ino, inode)
        self.assertEqual(self.content(), old + b"1\\040+\\0401\n")

    def test_more_lines_than_the_list_holds_are_cut_to_the_newest(self):
        self.prepare(self.COOKIE + "".join(f"{i}+0\n" for i in range(1500)).encode())
        terminal = self.start()
        terminal.ask("1+1\r", "2")
        self.finish(terminal)
        newest = "".join(f"{i}+0\n" for i in range(500, 1500)).encode()
        self.assertEqual(self.content(), self.COOKIE + newest + b"1+1\n")
        self.assertEqual(stat.S_IMODE(os.stat(self.history_file()).st_mode), 0o600)

    def test_a_line_that_an_ended_session_left_unfinished_is_dropped(self):
        self.prepare(self.COOKIE + b"1+1\n9*")
        terminal = self.start()
        terminal.type(self.UP)
        terminal.expect("1\\+1")
        terminal.ask("\r", "2")
        terminal.ask("5+5\r", "10")
        self.finish(terminal)
        self.assertEqual(self.content(), self.COOKIE + b"1+1\n5+5\n")

    def test_an_append_that_does_not_fit_writes_nothing(self):
        old = self.COOKIE + b"1+1\n"
        self.prepare(old)

        def limit_file_size():
            resource.setrlimit(resource.RLIMIT_FSIZE, (len(old) + 10, len(old) + 10))

        terminal = self.start(before_exec=limit_file_size)
        terminal.type("2" * 40 + "\r")
        warning = terminal.expect("> ")
        self.assertIn(f"termulo-cli: cannot write the history file {self.history_file()}: "
                      f"{os.strerror(errno.EFBIG)}\r\n", warning)
        self.finish(terminal)
        self.assertEqual(self.content(), old)

    def test_what_is_not_a_regular_file_is_left_alone(self):
        target = os.path.join(self.home, "target")
        with open(target, "wb") as file:
            file.write(b"not to be touched\n")
        os.chmod(target, 0o644)
        path = self.history_file()
        os.makedirs(os.path.dirname(path), mode=0o700)
        for kind, make in [("link", lambda: os.symlink(target, path)),
                           ("dangling link", lambda: os.symlink(target + ".new", path)),
                           ("pipe", lambda: os.mkfifo(path, 0o600))]:
            with self.subTest(kind):
                make()
                terminal = self.start()
                terminal.ask("1+2\r", "3")
                terminal.ask("2+2\r", "4")
                self.finish(terminal)
                self.assertEqual(terminal.log.count(b"history file"), 1)
                self.assertIn(f"termulo-cli: cannot read the history file {path}: "
                              "not a regular file\r\n".encode(), terminal.log)
                with open(target, "rb") as file:
                    self.assertEqual(file.read(), b"not to be touched\n")
                self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o644)
                self.assertFalse(os.path.exists(target + ".new"))
                os.unlink(path)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""termulo-cli as users and other programs meet it: driven through pipes and a
pseudo-terminal, writing to a full device and to closed descriptors.

Usage: cli_test.py [TestClass ...]   with TERMULO_CLI and TERMULO_VERSION in the environment.
"""
import errno
import fcntl
import locale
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
LOAD_FAILED = "Der Zustand von MathEngine() konnte nicht geladen werden !\n"
SAVE_FAILED = "Der Zustand von MathEngine() konnte nicht gespeichert werden !\n"
GERMAN = {"LANG": "de_DE.UTF-8"}
ENGLISH = {"LANG": "C.UTF-8"}
# The C library's German reasons, as the program shows them under a German locale.
GERMAN_NO_FILE = "Datei oder Verzeichnis nicht gefunden"

# The program's own texts follow the locale: each test chooses it, the caller's does not count.
for variable in [name for name in os.environ if name.startswith("LC_") or name in
                 ("LANG", "LANGUAGE")]:
    del os.environ[variable]


def run(args, stdin=b"", locale=None, **kwargs):
    if locale is not None:
        kwargs["env"] = {**os.environ, **locale}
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
            (["--s", "f"], "option '--s' is ambiguous; try 'termulo-cli --help'"),
            (["--s=f"], "option '--s' is ambiguous; try 'termulo-cli --help'"),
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
                                 f"{LOAD_FAILED}termulo-cli: {path}: {reason}\n")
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
                                 f"{SAVE_FAILED}termulo-cli: {path}: {reason}\n")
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
                         f"{LOAD_FAILED}termulo-cli: {path}: {os.strerror(errno.EIO)}\n")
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
                         f"{SAVE_FAILED}termulo-cli: {path}: {os.strerror(errno.EFBIG)}\n")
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
                                 f"{SAVE_FAILED}termulo-cli: {path}: {reason}\n")
                self.assertEqual((result.stdout, result.returncode), (b"0\n", 2))
                with open(path) as file:
                    self.assertEqual(file.read(), "old")


class LocaleTests(unittest.TestCase):
    """Numbers are read and written with a decimal point whatever the user's locale says."""

    COMMA_LOCALE = "de_DE.UTF-8"
    LINES = ["def x = 2.5", "x/3", "1.5e-7*3", "y*2", "@stw 5.4 10.2 10 12.8", "def #m = x*0.5",
             "#m+0.25", "2^0.5", "0.1+0.2", "1/0", "nosuch"]
    STATE = "[Allgemein]\nVersion = 0.52\n[Variablen]\ny = 1.25\nz = -0.0625\n"

    def setUp(self):
        try:
            locale.setlocale(locale.LC_NUMERIC, self.COMMA_LOCALE)
            comma = locale.localeconv()["decimal_point"]
        except locale.Error:
            self.fail(f"no locale {self.COMMA_LOCALE}: scripts/install-deps.sh --test makes it")
        finally:
            locale.setlocale(locale.LC_NUMERIC, "C")
        self.assertEqual(comma, ",")
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.loaded = os.path.join(self.folder, "in.tul")
        with open(self.loaded, "w") as file:
            file.write(self.STATE)

    def batch(self, name):
        """Output, trace and saved file of one run of the lines under the locale `name`."""
        saved = os.path.join(self.folder, f"{name}.tul")
        env = {**os.environ, "LC_ALL": name}
        result = run(["-t", "-l", self.loaded, "-s", saved], "\n".join(self.LINES).encode(),
                     env=env)
        with open(saved, "rb") as file:
            return result.returncode, result.stdout, result.stderr, file.read()

    def test_batch_runs_give_the_same_bytes(self):
        plain = self.batch("C")
        self.assertEqual(plain[0], 1, "the last line fails")
        self.assertIn(b"\n0.833333333333333\n", plain[1])
        self.assertIn(b"y = 1.250000000000000", plain[3])
        self.assertEqual(self.batch(self.COMMA_LOCALE), plain)

    def test_the_line_editor_gives_the_same_results(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        env = {"HOME": folder.name, "TERM": "xterm", "PATH": os.environ.get("PATH", ""),
               "LC_ALL": self.COMMA_LOCALE}
        terminal = Terminal(self, env)
        terminal.expect("> ")
        terminal.ask("def x = 2.5\r", "2.5")
        terminal.ask("x/4\r", "0.625")
        terminal.ask("@miw 1.5 2.25\r", "1.875")
        terminal.type("\x04")
        self.assertEqual(terminal.end(), 0)


class SessionTests(unittest.TestCase):
    """--session FILE: loaded when it is there, saved at the end in any case."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.session = os.path.join(self.folder, "session.tul")

    def test_a_missing_file_is_an_empty_start_and_is_kept_for_the_next_run(self):
        first = run(["--session", self.session, "def a = 6", "nosuch"])
        self.assertEqual((first.stdout.decode(), first.stderr, first.returncode),
                         (f"6\n{UNDECLARED}\n", b"", 1))
        # Later runs load what the earlier ones kept, and keep what they change.
        for args, stdout in ((["-S", self.session, "def b = a*7", "a"], "42\n6\n"),
                             ([f"--session={self.session}", "a+b"], "48\n")):
            with self.subTest(args):
                result = run(args)
                self.assertEqual((result.stdout.decode(), result.stderr, result.returncode),
                                 (stdout, b"", 0))
        # Lines from standard input too.
        result = run(["-S" + self.session], b"undef b\nb\n")
        self.assertEqual(result.stdout.decode(), f"0\n{UNDECLARED}\n")
        self.assertEqual(run(["-S", self.session, "b"]).stdout.decode(), f"{UNDECLARED}\n")

    def test_a_broken_file_is_a_load_failure_and_stays_as_it_is(self):
        broken = "[Allgemein]\nVersion = 0.52\nhello\n"
        with open(self.session, "w") as file:
            file.write(broken)
        folder = os.path.join(self.folder, "sub")
        os.mkdir(folder)
        cases = [
            (self.session, 'line 3: no "=" in the line'),
            (folder, os.strerror(errno.EISDIR)),
            (os.path.join(self.session, "x.tul"), os.strerror(errno.ENOTDIR)),
        ]
        for path, reason in cases:
            with self.subTest(reason):
                result = run(["-S", path, "def a = 1"], b"2+2\n")
                self.assertEqual(result.stderr.decode(),
                                 f"{LOAD_FAILED}termulo-cli: {path}: {reason}\n")
                self.assertEqual((result.stdout, result.returncode), (b"", 2))
        with open(self.session) as file:
            self.assertEqual(file.read(), broken)

    def test_a_session_in_a_missing_folder_fails_when_it_is_saved(self):
        path = os.path.join(self.folder, "nofolder", "s.tul")
        result = run(["-S", path, "def a = 2"])
        self.assertEqual(result.stdout, b"2\n")
        self.assertEqual(result.stderr.decode(),
                         f"{SAVE_FAILED}termulo-cli: {path}: {os.strerror(errno.ENOENT)}\n")
        self.assertEqual(result.returncode, 2)

    def test_load_or_save_beside_a_session_is_refused(self):
        other = os.path.join(self.folder, "other.tul")
        hint = "use '-l FILE -s FILE' to load one file and save another"
        cases = [
            (["-S", self.session, "-l", other], "option '-S' cannot be combined with '-l'"),
            (["--save", other, "--session", self.session],
             "option '--session' cannot be combined with '--save'"),
            (["--sess=" + self.session, "--lo=" + other],
             "option '--sess' cannot be combined with '--lo'"),
            (["-tS", self.session, "-s", other], "option '-S' cannot be combined with '-s'"),
        ]
        for args, message in cases:
            with self.subTest(args):
                result = run([*args, "def a = 1"])
                self.assertEqual(result.stderr.decode(), f"termulo-cli: {message}; {hint}\n")
                self.assertEqual((result.stdout, result.returncode), (b"", 2))
        self.assertEqual(os.listdir(self.folder), [])
        result = run(["-S", ""])
        self.assertEqual(result.stderr.decode(),
                         "termulo-cli: option '-S' needs a file name; try 'termulo-cli --help'\n")


class LanguageTests(unittest.TestCase):
    """The program's own texts in the user's language; numbers and the engine's messages stay."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def test_help_follows_the_messages_locale(self):
        german = ["Aufruf: termulo-cli [OPTION ...] [--] [ZEILE ...]\n",
                  "  -l, --load=DATEI ", "  -S, --session=DATEI ", "  -t, --trace ",
                  "Rückgabewert: 0, wenn jede Zeile gelang"]
        english = ["Usage: termulo-cli [OPTION ...] [--] [LINE ...]\n", "  -l, --load=FILE ",
                   "  -S, --session=FILE ", "Exit status: 0 when every line succeeded"]
        cases = [
            (GERMAN, german),
            ({"LC_ALL": "de_DE.UTF-8"}, german),
            ({"LANG": "C.UTF-8", "LC_MESSAGES": "de_DE.UTF-8"}, german),
            ({"LANG": "C.UTF-8", "LANGUAGE": "de"}, german),
            ({"LANG": "de_DE.UTF-8", "LC_MESSAGES": "C"}, english),
            ({"LC_ALL": "C"}, english),
            ({}, english),
            ({"LANG": "fr_FR.UTF-8"}, english),
        ]
        for locale, texts in cases:
            with self.subTest(locale):
                result = run(["--help"], locale=locale)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                shown = result.stdout.decode()
                self.assertTrue(shown.startswith(texts[0]), shown)
                for text in texts[1:]:
                    self.assertIn(text, shown)

    def test_usage_errors(self):
        cases = [
            (["--frobnicate"], "unknown option '--frobnicate'; try 'termulo-cli --help'",
             "unbekannte Option '--frobnicate'; Hilfe mit 'termulo-cli --help'"),
            (["-2^2"], "unknown option '-2'; a line that begins with '-' goes after '--'",
             "unbekannte Option '-2'; eine Zeile, die mit '-' beginnt, gehört hinter '--'"),
            (["--save"], "option '--save' needs a file name; try 'termulo-cli --help'",
             "Option '--save' braucht einen Dateinamen; Hilfe mit 'termulo-cli --help'"),
            (["-S", "a", "-l", "b"],
             "option '-S' cannot be combined with '-l'; "
             "use '-l FILE -s FILE' to load one file and save another",
             "Option '-S' lässt sich nicht mit '-l' verbinden; "
             "'-l DATEI -s DATEI' lädt eine Datei und speichert in eine andere"),
        ]
        for args, english, german in cases:
            for locale, message in ((ENGLISH, english), (GERMAN, german)):
                with self.subTest(args=args, locale=locale):
                    result = run(args, locale=locale)
                    self.assertEqual(result.stderr.decode(), f"termulo-cli: {message}\n")
                    self.assertEqual((result.stdout, result.returncode), (b"", 2))

    def test_failed_loads_and_saves_keep_the_dialogs_sentence(self):
        def path(name, content):
            path = os.path.join(self.folder, name)
            with open(path, "w") as file:
                file.write(content)
            return path

        missing = os.path.join(self.folder, "missing.tul")
        text = path("text.tul", "[Allgemein]\nVersion = 0.52\nhello\n")
        old = path("old.tul", "[Allgemein]\nVersion = 0.51\n")
        nan = path("nan.tul", "[Allgemein]\nVersion = x\n")
        bare = path("bare.tul", "[Variablen]\n")
        cases = [
            (["-l", missing], LOAD_FAILED, missing,
             os.strerror(errno.ENOENT), GERMAN_NO_FILE),
            (["-l", self.folder], LOAD_FAILED, self.folder,
             os.strerror(errno.EISDIR), "Ist ein Verzeichnis"),
            (["-l", text], LOAD_FAILED, text,
             'line 3: no "=" in the line', 'Zeile 3: kein "=" in der Zeile'),
            (["-l", old], LOAD_FAILED, old,
             "version 0.51 is older than 0.52", "Version 0.51 ist älter als 0.52"),
            (["-l", nan], LOAD_FAILED, nan,
             'version "x" is not a number', 'Version "x" ist keine Zahl'),
            (["-l", bare], LOAD_FAILED, bare,
             "no section [Allgemein]", "kein Abschnitt [Allgemein]"),
            (["-s", "/dev/full", "1"], SAVE_FAILED, "/dev/full",
             "not a regular file", "keine reguläre Datei"),
            (["-s", missing, "def #m = a[1]"], SAVE_FAILED, missing,
             'macro #m: body holds "["', 'Makro #m: der Rumpf enthält "["'),
        ]
        for args, sentence, file, english, german in cases:
            for locale, reason in ((ENGLISH, english), (GERMAN, german)):
                with self.subTest(args=args, locale=locale):
                    result = run(args, locale=locale)
                    self.assertEqual(result.stderr.decode(),
                                     f"{sentence}termulo-cli: {file}: {reason}\n")
                    self.assertEqual(result.returncode, 2)

    def test_every_kind_of_failed_load_and_save_reads_german(self):
        german = {"LC_ALL": "de_DE.UTF-8"}
        general = "[Allgemein]\nVersion = 0.52\n"

        def path(name, content=None):
            path = os.path.join(self.folder, name)
            if content is not None:
                with open(path, "w", newline="") as file:
                    file.write(content)
            return path

        os.mkdir(path("sub"))
        os.symlink(path("nowhere/s.tul"), path("dangling.tul"))
        missing = path("missing.tul")
        out = path("out.tul")
        cr_name = path("cr.tul", general + "[Variablen]\na\rb = 1\n")
        many = path("many.tul", general + "[Variablen]\n" +
                    "".join(f"v{i} = {i}\n" for i in range(1500000)))

        def limit_memory():
            resource.setrlimit(resource.RLIMIT_AS, (64 << 20, 64 << 20))

        def limit_file_size():
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

        def load(name, content):
            return ["-l", path(name, content), "1"]

        # What the command line cannot make: a variable name with "[", "=", white space at its
        # ends or ";" in front, and a macro body with white space at its ends; the words for
        # these are checked with every kind's in cli.state_failure_texts.
        cases = [
            ("cannot open", ["-l", missing], {}, None, LOAD_FAILED, missing,
             "Datei oder Verzeichnis nicht gefunden"),
            ("read error", ["-l", cr_name, "1"], {"TERMULO_READ_EIO_AFTER": "0"}, None,
             LOAD_FAILED, cr_name, "Eingabe-/Ausgabefehler"),
            ("out of memory", ["-l", many, "1"], {}, limit_memory, LOAD_FAILED, many,
             "Nicht genügend Hauptspeicher verfügbar"),
            ("not a regular file, load", ["-l", "/dev/null"], {}, None, LOAD_FAILED,
             "/dev/null", "keine reguläre Datei"),
            ("header without ]", load("h.tul", "[Allgemein\n"), {}, None, LOAD_FAILED,
             path("h.tul"), 'Zeile 1: Abschnittskopf ohne "]"'),
            ("key before the first header", load("k.tul", "x = 1\n" + general), {}, None,
             LOAD_FAILED, path("k.tul"), "Zeile 1: Schlüssel vor dem ersten Abschnittskopf"),
            ("white space only", load("ws.tul", general + "   \n"), {}, None, LOAD_FAILED,
             path("ws.tul"), "Zeile 3: nur Leerraum"),
            ("no =", load("e.tul", general + "hello\n"), {}, None, LOAD_FAILED, path("e.tul"),
             'Zeile 3: kein "=" in der Zeile'),
            ("no general section", load("g.tul", "[Variablen]\n"), {}, None, LOAD_FAILED,
             path("g.tul"), "kein Abschnitt [Allgemein]"),
            ("no version", load("v.tul", "[Allgemein]\nFormat = 1\n"), {}, None, LOAD_FAILED,
             path("v.tul"), "kein Schlüssel Version im Abschnitt [Allgemein]"),
            ("version not a number", load("n.tul", "[Allgemein]\nVersion = x\n"), {}, None,
             LOAD_FAILED, path("n.tul"), 'Version "x" ist keine Zahl'),
            ("version too old", load("o.tul", "[Allgemein]\nVersion = 0.51\n"), {}, None,
             LOAD_FAILED, path("o.tul"), "Version 0.51 ist älter als 0.52"),
            ("line break in a name", ["-l", cr_name, "-s", out, "1"], {}, None, SAVE_FAILED, out,
             "Variable a\\x0db: der Name enthält einen Zeilenumbruch"),
            ("line break in a body", ["-s", out, "def #m = 1\n2"], {}, None, SAVE_FAILED, out,
             "Makro #m: der Rumpf enthält einen Zeilenumbruch"),
            ("[ in a body", ["-s", out, "def #m = a[1]"], {}, None, SAVE_FAILED, out,
             'Makro #m: der Rumpf enthält "["'),
            ("line too long", ["-s", out, "def #m = " + "1+" * 600], {}, None, SAVE_FAILED, out,
             "Makro #m: Zeile länger als 1023 Bytes"),
            ("not a regular file, save", ["-s", "/dev/full", "1"], {}, None, SAVE_FAILED,
             "/dev/full", "keine reguläre Datei"),
            ("link to nowhere", ["-s", path("dangling.tul"), "1"], {}, None, SAVE_FAILED,
             path("dangling.tul"), "Datei oder Verzeichnis nicht gefunden"),
            ("not writable", ["-s", path("sub"), "1"], {}, None, SAVE_FAILED, path("sub"),
             "Ist ein Verzeichnis"),
            ("cannot create", ["-s", path("nofolder/s.tul"), "1"], {}, None, SAVE_FAILED,
             path("nofolder/s.tul"), "Datei oder Verzeichnis nicht gefunden"),
            ("write error", ["-s", out, *[f"def variable{i} = {i}" for i in range(200)]], {},
             limit_file_size, SAVE_FAILED, out, "Die Datei ist zu groß"),
            ("cannot replace", ["-s", out, "1"], {"TERMULO_RENAME_FAILS": "1"}, None,
             SAVE_FAILED, out, "Eingabe-/Ausgabefehler"),
        ]
        for label, args, faults, limit, sentence, file, reason in cases:
            with self.subTest(label):
                if limit is limit_memory and SANITIZED:
                    continue
                env = {**os.environ, **german}
                if faults:
                    env = with_faults(env, **faults)
                result = run(args, env=env, preexec_fn=limit)
                self.assertEqual(result.stderr.decode(),
                                 f"{sentence}termulo-cli: {file}: {reason}\n")
                self.assertEqual(result.returncode, 2)

    def test_write_and_read_errors(self):
        with open("/dev/full", "wb") as device:
            result = run(["1+1"], locale=GERMAN, stdout=device)
        self.assertEqual(result.stderr.decode(),
                         "termulo-cli: Schreibfehler: Auf dem Gerät ist kein Speicherplatz mehr "
                         "verfügbar\n")
        stdin = os.open(self.folder, os.O_RDONLY)
        try:
            result = subprocess.run([CLI], stdin=stdin, capture_output=True, timeout=TIMEOUT,
                                    env={**os.environ, **GERMAN})
        finally:
            os.close(stdin)
        self.assertEqual(result.stderr.decode(), "termulo-cli: Lesefehler: Ist ein Verzeichnis\n")

    def test_numbers_and_messages_do_not_follow_the_locale(self):
        lines = ["1/3", "2.5*2", "def x = 1.25", "x*1000000", "@miw 1.5 2.5 4", "sqrt(2)",
                 "1.5e", "2^0.5", "-.5", "1/0", "10^20", "1e-3", "nosuch"]
        state = os.path.join(self.folder, "{}.tul")
        results = {}
        for name, locale in (("c", {"LC_ALL": "C"}), ("de", {"LC_ALL": "de_DE.UTF-8"}),
                             ("numeric", {"LANG": "C", "LC_NUMERIC": "de_DE.UTF-8"})):
            result = run(["-s", state.format(name), "--", *lines], locale=locale)
            with open(state.format(name), "rb") as file:
                results[name] = (result.stdout, result.returncode, file.read())
        self.assertIn(b"0.333333333333333\n5\n1.25\n1250000\n2.66667\n1.4142135623731\n",
                      results["c"][0])
        self.assertIn(b"x = 1.250000000000000", results["c"][2])
        self.assertEqual(results["de"], results["c"])
        self.assertEqual(results["numeric"], results["c"])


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
        # Ctrl-R finds the line by what it contains, under a prompt that says so.
        terminal.type("1+1\r")
        terminal.expect("\r\n2\r\n> ")
        terminal.type("\x12x = ")
        terminal.expect(re.escape("\r(search backwards) 'x = ': x = x + 1"))
        terminal.ask("\r", "6")
        # Ctrl-R again goes on to an older line; Backspace takes a character back.
        terminal.type("\x12x\x12")
        terminal.expect(re.escape("(search backwards) 'x': def x = 3"))
        terminal.type("q")
        terminal.expect(re.escape("(failed search backwards) 'xq': def x = 3"))
        terminal.type("\x7f")
        terminal.expect(re.escape("(search backwards) 'x': x = x + 1"))
        # A key other than those ends the search and does its own work on the line found.
        terminal.type("\x01")
        terminal.expect("> ")
        terminal.ask("def y = \r", "7")
        # Ctrl-G goes back to the line as it was.
        terminal.type("2*\x12nothing like it\x07")
        terminal.expect("> 2\\*")
        terminal.ask("5\r", "10")
        # Ctrl-C drops the search with the line.
        terminal.type("\x12def\x03")
        terminal.expect("\\^C\r\n> ")
        # Tab completes functions, variables, macros and statistics calls as they are now; a
        # function gets its opening parenthesis.
        terminal.ask("def alpha = 2\r", "2")
        terminal.ask("def #double = alpha*2\r", "0")
        terminal.ask("sq\t16)+al\t\r", "6")
        terminal.ask("cosh\t0)\r", "1")
        terminal.ask("ln\t\t1)\r", "0")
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
        self.assertEqual(first.end(), 0, "a failed line is no failure of the session")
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

    def test_exit_status_of_a_session(self):
        folder = os.path.join(self.home, "files")
        os.mkdir(folder)
        good = os.path.join(folder, "good.tul")
        self.assertEqual(run(["-s", good, "def a = 5"]).returncode, 0)
        # Each step types its keys once what the step before shows has arrived: a Ctrl-D typed
        # ahead while a line is still being calculated reaches a terminal in its cooked mode, which
        # swallows it.
        cases = [
            # name, arguments, steps of keys and what they show, exit status
            ("failed line, Ctrl-D", [], [("nosuch\r", [UNDECLARED]), ("\x04", [])], 0),
            ("session kept", ["-S", good],
             [("a*2\r", ["10"]), ("def b = 1\r", ["1"]), ("\x04", [])], 0),
            ("load failed", ["-l", os.path.join(folder, "none.tul")],
             [("", [LOAD_FAILED.rstrip("\n")])], 2),
            ("save failed", ["-S", os.path.join(folder, "no", "s.tul")],
             [("1+1\r", ["2"]), ("\x04", [SAVE_FAILED.rstrip("\n")])], 2),
        ]
        for name, args, steps, status in cases:
            with self.subTest(name):
                terminal = Terminal(self, self.env, args)
                for keys, shown in steps:
                    if keys:
                        terminal.type(keys)
                    for text in shown:
                        terminal.expect(re.escape(text) + "\r\n")
                self.assertEqual(terminal.end(), status)
        self.assertEqual(run(["-l", good, "b"]).stdout, b"1\n")

    def test_german_hints_and_search(self):
        blocker = os.path.join(self.home, "file")
        with open(blocker, "w"):
            pass
        terminal = Terminal(self, {**self.env, "LANG": "de_DE.UTF-8", "XDG_STATE_HOME": blocker})
        warning = terminal.expect("> ")
        self.assertIn(f"termulo-cli: kann die Verlaufsdatei {blocker}/termulo/history nicht "
                      "lesen: Ist kein Verzeichnis\r\n", warning)
        terminal.ask("def grün = 1.5\r", "Syntaxfehler !")
        terminal.ask("def x = 1.5\r", "1.5")
        terminal.type("\x12x =")
        terminal.expect(re.escape("\r(Rückwärtssuche) 'x =': def x = 1.5"))
        terminal.type("ü")
        terminal.expect(re.escape("\r(Rückwärtssuche erfolglos) 'x =ü': def x = 1.5"))
        terminal.type("\x07")
        terminal.ask("x/4\r", "0.375")
        terminal.type("\x04")
        self.assertEqual(terminal.end(), 0)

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

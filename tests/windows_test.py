"""The Windows build as a Windows user meets it, under Wine: names in any
script, wildcards, redirections made by cmd (whose handles tell their file,
as Windows' do; handles that Wine makes from a Unix shell's redirections do
not), a pipe that carries both streams, Wine's console driven from tmux,
and its console window on a virtual display, typed into."""

import os
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest

import console_test as pipe
from tmux_screen import TmuxScreen

# Wine takes the arguments' characters from the locale: a UTF-8 one.
# One Wine prefix for every test, whatever HOME a test sets.
UTF8 = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", WINEDEBUG="-all",
            WINEPREFIX=os.environ.get("WINEPREFIX",
                                      os.path.expanduser("~/.wine")))
CSV = ["--format=csv", "--no-header"]
FIRST = "Enter the first point's coordinates:"


class WindowsTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def file(self, name, data):
        path = os.path.join(self.folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def run_here(self, args):
        return pipe.run_command([*pipe.COMMAND, *args], capture_output=True,
                                env=UTF8, cwd=self.folder, stdin=subprocess.DEVNULL)

    def cmd(self, line):
        """Runs `line` with cmd in the temporary folder, where the program
        is copied (so that cmd finds it by its name, grid-distance)."""
        shutil.copy(pipe.PROGRAM, os.path.join(self.folder, "grid-distance.exe"))
        subprocess.run(["wine", "cmd", "/c", line],
                       cwd=self.folder, env=UTF8, timeout=60,
                       stdin=subprocess.DEVNULL, capture_output=True)

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return pipe.lines(f.read())

    def test_names_in_any_script(self):
        self.file("\u4e2d\u6587.txt", b"3 4 6 2\ny\n")
        self.file("Zo\u00eb's points.txt", b"x\n")
        result = self.run_here([*CSV, "\u4e2d\u6587.txt", "Zo\u00eb's points.txt"])
        self.assertEqual(result.stdout, b"3,4,6,2,3,2,3\n")
        self.assertEqual(
            result.stderr,
            pipe.not_coordinate(b'"y"', 2, "\u4e2d\u6587.txt".encode()) +
            pipe.not_coordinate(b'"x"', 1, "'Zo\u00eb'\\''s points.txt'".encode()))
        self.assertEqual(result.returncode, 1)

    def test_wildcards(self):
        self.file("b.txt", b"1 1 2 2\n")
        self.file("A.txt", b"3 4 6 2\n")
        self.file("c.csv", b"0 0 0 0\n")
        self.file("sub/x1.txt", b"z\n")
        self.file("s.dat", b"5 5 5 5\n")
        cases = [
            # A folder that a wildcard matches is no file operand.
            (["s*"], b"5,5,5,5,0,0,0\n", b"", 0),
            # Name order, whatever the case.
            (["*.txt"], b"3,4,6,2,3,2,3\n1,1,2,2,1,-1,1\n", b"", 0),
            (["?.txt", "c.*"],
             b"3,4,6,2,3,2,3\n1,1,2,2,1,-1,1\n0,0,0,0,0,0,0\n", b"", 0),
            # The folder stays in front of the names found.
            (["sub/x?.txt"], b"", pipe.not_coordinate(b'"z"', 1, b"sub/x1.txt"),
             1),
            # No match: a missing file, and the other operands are read.
            (["none*.txt", "b.txt"], b"1,1,2,2,1,-1,1\n",
             b"grid-distance: none*.txt: No such file or directory\n", 1),
        ]
        for args, stdout, stderr, status in cases:
            with self.subTest(args=args):
                result = self.run_here([*CSV, *args])
                self.assertEqual((result.stdout, result.stderr, result.returncode),
                                 (stdout, stderr, status))

    def test_both_streams_into_one_file(self):
        # The unfinished prompt line is ended before the error line; apart,
        # neither stream gets the extra line feed.
        self.file("bad.txt", b"1 2 x\n3 4 6 2\n")
        self.cmd("grid-distance bad.txt > log.txt 2>&1")
        error = pipe.not_coordinate(b'"x"', 1, b"bad.txt")
        self.assertEqual(self.read("log.txt"),
                         pipe.P1 + pipe.P2 + b"\n" + error + pipe.P1 + pipe.P2 +
                         pipe.EXAMPLE + pipe.P1 + b"\n")
        self.cmd("grid-distance bad.txt > out.txt 2> err.txt")
        self.assertEqual(self.read("out.txt"), pipe.P1 + pipe.P2 + pipe.P1 +
                         pipe.P2 + pipe.EXAMPLE + pipe.P1 + b"\n")
        self.assertEqual(self.read("err.txt"), error)

    def test_a_wildcard_never_matches_the_output(self):
        # cmd makes results.csv before the program starts: *.csv must not
        # read it back. Named literally, it is refused as ever.
        self.file("a.csv", b"3 4 6 2\n")
        self.file("b.csv", b"0 0 3 5\n")
        self.cmd("grid-distance " + " ".join(CSV) +
                 " *.csv > results.csv 2> err.txt")
        self.assertEqual(self.read("err.txt"), b"")
        self.assertEqual(self.read("results.csv"),
                         b"3,4,6,2,3,2,3\n0,0,3,5,3,-5,5\n")
        self.cmd("grid-distance " + " ".join(CSV) +
                 " a.csv results.csv > results.csv 2> err.txt")
        self.assertEqual(self.read("err.txt"),
                         b"grid-distance: results.csv: input file is output file\n")

    def test_wildcard_order_is_dir_order(self):
        # The locale's collation with case ignored, as dir /on lists them:
        # accented letters among the others.
        for name, pair in [("z.txt", b"9"), ("\u00e4.txt", b"2"),
                           ("B.txt", b"3"), ("\u00e9.txt", b"4"),
                           ("a.txt", b"1"), ("\u00c4b.txt", b"5")]:
            self.file(name, pair + b" 0 0 0\n")
        result = self.run_here([*CSV, "*.txt"])
        self.assertEqual([line.split(b",")[0] for line in
                          result.stdout.splitlines()],
                         [b"1", b"2", b"5", b"3", b"4", b"9"])

    def test_copy_joined_files_end_at_their_control_z(self):
        # cmd's copy a+b (ASCII mode) ends the file it writes with a Ctrl-Z
        # byte, the end-of-file mark; anywhere else the byte is text.
        self.file("a.txt", b"3 4 6 2\r\n")
        self.file("b.txt", b"0 0 3 5\r\n")
        self.cmd("copy a.txt+b.txt joined.txt")
        with open(os.path.join(self.folder, "joined.txt"), "rb") as f:
            self.assertEqual(f.read(), b"3 4 6 2\r\n0 0 3 5\r\n\x1a")
        self.file("inside.txt", b"3 4 6 2\x1a\n0 0 3 5\n")
        for args, stdout, stderr, status in [
                (["joined.txt"], b"3,4,6,2,3,2,3\n0,0,3,5,3,-5,5\n", b"", 0),
                (["inside.txt"], b"0,0,3,5,3,-5,5\n",
                 pipe.not_coordinate(b'"2\\x1a"', 1, b"inside.txt"), 1)]:
            with self.subTest(args=args):
                result = self.run_here([*CSV, *args])
                self.assertEqual((result.stdout, result.stderr, result.returncode),
                                 (stdout, stderr, status))

    def test_both_streams_into_one_pipe(self):
        # A pipe that carries standard output and error both, made as cmd
        # makes the pipe of `2>&1 | more`: each error line starts a line of
        # its own, as into a file.
        self.file("bad.txt", b"1 2 x\n3 4 6 2\n")
        helper = os.path.join(os.path.dirname(pipe.PROGRAM),
                              "both_streams_pipe.exe")
        result = pipe.run_command(
            ["wine", helper, pipe.PROGRAM.replace("/", "\\") + " bad.txt"],
            capture_output=True, env=UTF8, cwd=self.folder,
            stdin=subprocess.DEVNULL)
        error = pipe.not_coordinate(b'"x"', 1, b"bad.txt")
        self.assertEqual(result.stdout,
                         pipe.P1 + pipe.P2 + b"\n" + error + pipe.P1 + pipe.P2 +
                         pipe.EXAMPLE + pipe.P1 + b"\n")
        self.assertEqual(result.returncode, 1)

    def test_input_file_is_output_file(self):
        self.file("a.txt", b"3 4 6 2\n")
        self.file("out.txt", b"0 0 3 5\r\n")
        self.cmd("grid-distance " + " ".join(CSV) +
                 " a.txt out.txt a.txt >> out.txt 2> err.txt")
        self.assertEqual(self.read("err.txt"),
                         b"grid-distance: out.txt: input file is output file\n")
        self.assertEqual(self.read("out.txt"),
                         b"0 0 3 5\n" + b"3,4,6,2,3,2,3\n" * 2)


class WineConsoleTest(unittest.TestCase):
    """The program at Wine's console, in a tmux pane. Ctrl-Z cannot be
    typed there (Wine's console does not pass it on), so no test ends the
    input with it."""

    def start(self, args=(), width=100):
        self.screen = TmuxScreen(shlex.join([*pipe.COMMAND, *args]),
                                 width=width, env=UTF8)
        self.addCleanup(self.screen.close)
        self.screen.wait_for_text(FIRST)

    def test_typed_characters_are_the_characters_of_a_file(self):
        # U+2212 and a full-width 1 are look-alikes, rejected and named as
        # they are from a UTF-8 file; a typed e-acute is shown as itself.
        self.start()
        typed = ["\u22125 3", "\uff11 2", "\u00e9 1"]
        quotes = ['"\\u22125"', '"\\uff11"', '"\u00e9"']
        for text in typed:
            self.screen.enter(text)
            self.screen.wait_for(lambda s: s.count(FIRST) >= typed.index(text) + 2)
        expected = []
        for text, quote in zip(typed, quotes):
            expected += [FIRST + " " + text, pipe.not_coordinate(
                quote.encode(), None).decode().rstrip("\n")]
        self.screen.wait_for_lines(0, expected + [FIRST])
        from_file = pipe.run_command(
            [*pipe.COMMAND], input="\n".join(typed).encode() + b"\n",
            capture_output=True, env=UTF8)
        self.assertEqual(from_file.stderr, b"".join(
            pipe.not_coordinate(q.encode(), n + 1, more=1)
            for n, q in enumerate(quotes)))

    def test_the_console_named_as_a_file(self):
        # CON as an operand is read as typed input: UTF-16, with the
        # reports and error lines of typed input (no place).
        self.start(["CON"])
        self.screen.enter("\u00e9 1 2 3")
        self.screen.enter("\u22121 2 3 4")
        self.screen.wait_for_lines(0, [
            FIRST + " \u00e9 1 2 3",
            pipe.not_coordinate('"\u00e9"'.encode(), None).decode().rstrip("\n"),
            FIRST + " \u22121 2 3 4",
            pipe.not_coordinate(b'"\\u22121"', None).decode().rstrip("\n"),
            FIRST])

    def test_picture_fits_the_console_window(self):
        # 40 columns: the path 100 right and 7 down is drawn at 10 x 10
        # units a cell (at 5 it would take 45 columns), every line within;
        # 45 columns are the window's whole width, and take 5 x 5.
        for width, scale in [(40, 10), (45, 5)]:
            with self.subTest(width=width):
                self.start(["--draw"], width=width)
                self.screen.enter("0 0 100 7")
                self.screen.wait_for_text(
                    "one cell is %d \u00d7 %d" % (scale, scale))
                lines = self.screen.lines()
                if width == 40:
                    self.assertIn("\u00b7 \u00b7 " + "\u2192 " * 9 + "B \u00b7",
                                  lines)
                self.assertLessEqual(max(len(line) for line in lines), width)
                self.screen.close()

    def test_tabs_at_the_console(self):
        # Records written to the console: a tab moves to the next tab stop,
        # and only a line feed ends a line (CR LF).
        self.screen = TmuxScreen(shlex.join([*pipe.COMMAND, "--format=tsv"]),
                                 width=100, env=UTF8)
        self.addCleanup(self.screen.close)
        self.screen.wait_for_text("distance")
        self.screen.enter("3 4 6 2")
        row = "       ".join("3462323")
        self.screen.wait_for_text(row)
        self.assertEqual(self.screen.lines()[0],
                         "x1      y1      x2      y2      path_x  path_y  "
                         "distance")


class WineConsoleWindowTest(unittest.TestCase):
    """The program at Wine's own console window (wineconsole, on a virtual
    X display), where keys are typed as into a window, Ctrl-Z too: standard
    input is the console, the output goes to files cmd makes."""

    DISPLAY = ":47"

    @classmethod
    def setUpClass(cls):
        cls.server = subprocess.Popen(
            ["Xvfb", cls.DISPLAY, "-screen", "0", "1024x768x24"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=30)

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        shutil.copy(pipe.PROGRAM, os.path.join(self.folder, "grid-distance.exe"))
        self.env = dict(UTF8, DISPLAY=self.DISPLAY)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env,
                              capture_output=True, text=True, timeout=30)

    def typed(self, keys, args=""):
        """Runs the program in a console window, types `keys` (text, or
        key names in a list), and gives its output, error and status."""
        console = subprocess.Popen(
            ["wineconsole", "cmd", "/v:on", "/c",
             f"grid-distance.exe {args} > out.txt 2> err.txt & "
             "echo !errorlevel! > status.txt"],
            cwd=self.folder, env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        self.addCleanup(console.kill)
        window = ""
        for _ in range(100):
            window = self.xdotool("search", "--onlyvisible", "--name",
                                  "cmd.exe").stdout.split()
            if window:
                break
            time.sleep(0.1)
        self.assertTrue(window, "no console window")
        time.sleep(1)  # the program reading
        for key in keys:
            if isinstance(key, list):
                self.xdotool("key", "--window", window[0], *key)
            else:
                self.xdotool("type", "--window", window[0], "--delay", "30",
                             key)
        status = os.path.join(self.folder, "status.txt")
        for _ in range(150):
            if os.path.exists(status) and os.path.getsize(status) > 0:
                break
            time.sleep(0.1)
        console.wait(timeout=30)
        with open(status, "rb") as f:
            code = int(f.read().split()[0])
        return self.read("out.txt"), self.read("err.txt"), code

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return pipe.lines(f.read())

    def test_control_z_ends_the_input(self):
        # Then Enter: at the start of a line, and after text on one, which
        # is read; inside a pair it is the end inside the pair.
        csv = " ".join(CSV)
        for keys, out, err, status in [
                (["3 4 6 2", ["Return"], ["ctrl+z"], ["Return"]],
                 b"3,4,6,2,3,2,3\n", b"", 0),
                (["5 6 7 8", ["ctrl+z"], ["Return"]], b"5,6,7,8,2,-2,2\n", b"",
                 0),
                (["1 2", ["ctrl+z"], ["Return"]], b"",
                 b"grid-distance: input ended before both points were "
                 b"complete\n", 1)]:
            with self.subTest(keys=keys):
                self.assertEqual(self.typed(keys, csv), (out, err, status))


if __name__ == "__main__":
    unittest.main()

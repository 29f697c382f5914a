"""Every example the README and the manual show, run as they show it on a
small fixture, its output compared with what the document shows or says.
An example that is edited so that it no longer works, or added without a
claim here, fails."""

import json
import os
import re
import shlex
import subprocess
import tempfile
import time
import unittest

from tmux_screen import TmuxScreen

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.environ["GRID_DISTANCE"]

# The fixture the examples name: the farthest pair of Monday is 100 apart,
# and as text "9" would sort above "100".
MONDAY = b"0 0 9 0\n0 0 10 0\n0 0 100 0\n"
TUESDAY = b"3 4 6 2\n"
# A spreadsheet's export of Monday's pairs.
EXPORT = (b'\xef\xbb\xbfPlace,X1,Y1,X2,Y2\r\n"Home, front",0,0,9,0\r\n'
          b'"Shed ""B""",0,0,10,0\r\nGate,0,0,100,0\r\n')


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def readme_block(after):
    """The first fenced block of the README after the text `after`."""
    text = read("README.md")
    start = text.index("```\n", text.index(after)) + 4
    return text[start:text.index("```\n", start)]


def roff_text(line):
    """A line of the manual's source as it reads."""
    for escape, text in [("\\&", ""), ("\\-", "-"), ("\\(aq", "'"),
                         ("\\(dq", '"'), ("\\e", "\\")]:
        line = line.replace(escape, text)
    return line


def manual_examples():
    """The manual's EXAMPLES: the screens (indented no-fill blocks that
    start with "$ "), and each command set in bold in an indented block,
    continued lines joined."""
    lines = read("doc/grid-distance.1.in").split(".SH EXAMPLES\n", 1)[1]
    lines = lines.split("\n.SH ", 1)[0].split("\n")
    screens, commands, current = [], [], ""
    indented = False  # examples stand in indented blocks (.RS to .RE)
    for k, line in enumerate(lines):
        if line in (".RS", ".RE"):
            indented = line == ".RS"
            if indented and lines[k + 1].startswith("$ "):
                end = lines.index(".RE", k)
                screens.append([roff_text(l) for l in lines[k + 1:end]])
        if not indented or not line.startswith(".B "):
            continue
        text = roff_text(line[3:])
        if text.startswith('"') and text.endswith('"'):
            text = text[1:-1]
        current += text.strip() if current else text
        if current.endswith("\\"):
            current = current[:-1]
        else:
            commands.append(current)
            current = ""
    return screens, commands


class ExampleTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        for name, data in [("monday.txt", MONDAY), ("tuesday.txt", TUESDAY),
                           ("export.csv", EXPORT)]:
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(data)
        self.bin = os.path.join(self.folder, "bin")
        os.mkdir(self.bin)
        os.symlink(PROGRAM, os.path.join(self.bin, "grid-distance"))

    def shell(self, command):
        """Runs a command line as a user types it, in the fixture's folder
        with grid-distance on the PATH."""
        env = dict(os.environ, PATH=self.bin + ":" + os.environ["PATH"],
                   LC_ALL="C.UTF-8")
        return subprocess.run(["bash", "-c", command], cwd=self.folder,
                              capture_output=True, env=env, timeout=300)

    def one_process(self, *args, stdin=b""):
        return subprocess.run([PROGRAM, *args], input=stdin, cwd=self.folder,
                              capture_output=True, timeout=60).stdout

    def screen_of(self, typed, command=None, env=None):
        """The screen of the program on a terminal (run by `command`, a
        shell command line) with `typed` lines typed (None: Ctrl-D), up to
        where it exits."""
        screen = TmuxScreen(command or shlex.quote(PROGRAM), width=80,
                            height=40, env=env)
        self.addCleanup(screen.close)
        for k, line in enumerate(typed):
            screen.wait_for(lambda s, k=k: s.count("coordinates:") > k)
            time.sleep(0.2)  # the line editor is reading
            if line is None:
                screen.send("C-d")
            else:
                screen.enter(line)
        screen.wait_for_text("[exit")
        lines = screen.text().split("\n")
        end = next(k for k, l in enumerate(lines) if l.startswith("[exit"))
        return lines[:end]

    def check_screen(self, shown, env):
        """Runs a shown session ("$ command", then the screen with what is
        typed after the prompts, ^D for Ctrl-D) and compares the screens."""
        self.assertRegex(shown[0], r"^\$ (\w+=\S+ )*grid-distance( |$)")
        typed = [line.split(": ", 1)[1] for line in shown
                 if line.startswith("Enter the") and ": " in line.rstrip()]
        typed = [None if t == "^D" else t for t in typed]
        if typed[-1] is not None:
            typed.append(None)  # the session ends however it is shown
        command = shown[0][2:].replace("grid-distance", shlex.quote(PROGRAM),
                                       1)
        screen = self.screen_of(typed, command, env)
        self.assertEqual(screen, [line.replace(" ^D", "").rstrip()
                                  for line in shown[1:]])

    def test_readme_example_screen(self):
        shown = readme_block("## Example").rstrip("\n").split("\n")
        screen = self.screen_of(["3 4", "6 2", None])
        self.assertEqual(screen, [line.rstrip() for line in shown])

    def test_readme_draw_screen(self):
        shown = readme_block("### Seeing the path").rstrip("\n").split("\n")
        self.check_screen(shown, None)

    def test_readme_for_scripts(self):
        # Each "$ command" is followed by what it writes.
        block = readme_block("## For scripts")
        for part in block.split("$ ")[1:]:
            command, _, output = part.partition("\n")
            with self.subTest(command):
                result = self.shell(command)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.decode(), output)

    def test_readme_reading_records(self):
        # Each "$ command" is followed by what it writes, error lines in
        # their place among the records.
        block = readme_block("### Reading records")
        for part in block.split("$ ")[1:]:
            command, _, output = part.partition("\n")
            with self.subTest(command):
                result = self.shell(command + " 2>&1")
                self.assertEqual(result.returncode,
                                 1 if "grid-distance:" in output else 0)
                self.assertEqual(result.stdout.decode(), output)

    def test_readme_batch(self):
        command = re.search(r"in batch:\n`([^`]*)`", read("README.md")).group(1)
        result = self.shell(command)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(self.folder, "report.txt"), "rb") as f:
            self.assertEqual(f.read(),
                             self.one_process(stdin=MONDAY + TUESDAY))

    def test_readme_many_cores(self):
        # Several files, one with a bad line: each file's records are those
        # of one process, and parallel's status counts the one that failed.
        command = readme_block("### Many cores").strip()
        self.assertIn("::: *.txt", command)
        files = {"monday": MONDAY, "tuesday": TUESDAY,
                 "wednesday": b"1 2 x 4\n" + TUESDAY}
        for name, data in files.items():
            with open(os.path.join(self.folder, name + ".txt"), "wb") as f:
                f.write(data)
        result = self.shell(command)
        self.assertEqual(result.returncode, 1)  # one process failed
        self.assertEqual(result.stderr.count(b"\n"), 1, result.stderr)
        for name, data in files.items():
            with self.subTest(name):
                with open(os.path.join(self.folder, name + ".tsv"), "rb") as f:
                    self.assertEqual(f.read(), self.one_process(
                        "--format=tsv", "--no-header", stdin=data))

    def test_manual_examples(self):
        screens, commands = manual_examples()
        self.assertEqual(len(screens), 2)
        for shown in screens:
            with self.subTest(shown[0]):
                self.check_screen(shown, None)

        # Each command, with what it claims.
        def report(result):
            with open(os.path.join(self.folder, "report.txt"), "rb") as f:
                self.assertEqual(f.read(),
                                 self.one_process(stdin=MONDAY + TUESDAY))

        def table(result):
            with open(os.path.join(self.folder, "distances.tsv"), "rb") as f:
                self.assertEqual(f.read(), self.one_process(
                    "--format=tsv", stdin=MONDAY))

        def farthest_in_sqlite(result):
            self.assertEqual(result.stdout, b"100\n")

        def farthest_in_jq(result):
            self.assertEqual(json.loads(result.stdout), {
                "x1": 0, "y1": 0, "x2": 100, "y2": 0, "path_x": 100,
                "path_y": 0, "distance": 100})

        claims = [
            ("grid-distance monday.txt tuesday.txt > report.txt", report),
            ("grid-distance --format=tsv monday.txt > distances.tsv", table),
            ("--input=csv --format=tsv export.csv > distances.tsv", table),
            ("sqlite3 ", farthest_in_sqlite),
            ("| jq ", farthest_in_jq),
        ]
        self.assertEqual(len(commands), len(claims), commands)
        for command in commands:
            with self.subTest(command):
                check = [c for start, c in claims if start in command]
                self.assertEqual(len(check), 1, "no claim for this example")
                result = self.shell(command)
                self.assertEqual(result.returncode, 0, result.stderr)
                check[0](result)


if __name__ == "__main__":
    unittest.main()

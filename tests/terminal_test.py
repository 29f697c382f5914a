"""The console on a terminal: what the user sees, and when."""

import os
import tempfile
import time
import unittest

import shlex

from tmux_screen import TmuxScreen

PROGRAM = os.environ["GRID_DISTANCE"]
COMMAND = shlex.split(os.environ.get("GRID_DISTANCE_EMULATOR", "")) + [PROGRAM]
HAVE_READLINE = os.environ.get("GRID_DISTANCE_HAVE_READLINE") == "ON"
# The line editor, where what the screen shows is the library's own: libedit
# shows Ctrl-D at an empty line as ^D, and Ctrl-C leaves no ^C.
LIBEDIT = os.environ.get("GRID_DISTANCE_LINE_EDITOR") == "libedit"

FIRST = "Enter the first point's coordinates:"
SECOND = "Enter the second point's coordinates:"

def not_coordinate(quoted):
    return (f"grid-distance: {quoted} is not a whole number from "
            "-2147483648 to 2147483647")


# The screen of the example: 3 4 and 6 2 typed, each ended with Enter.
EXAMPLE_SCREEN = [
    "Enter the first point's coordinates: 3 4",
    "",
    "Enter the second point's coordinates: 6 2",
    "",
    "Point 1 : (3 , 4)",
    "Point 2 : (6 , 2)",
    "Path    : (3 , 2)",
    "Distance: 3",
    "",
    "",
    "Enter the first point's coordinates:",
]


def program_pid(shell_pid):
    """The program's process: the shell's child running it (under an
    emulator, the emulator's process)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == shell_pid:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                if PROGRAM.encode() in cmdline.read().split(b"\0"):
                    return int(entry)
    return None


def blocked_on_input(shell_pid):
    pid = program_pid(shell_pid)
    if pid is None:
        return False
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0] == "S"


class TerminalTest(unittest.TestCase):
    def setUp(self):
        self.screen = TmuxScreen(shlex.join(COMMAND))
        self.addCleanup(lambda: self.screen.close())

    def start(self, command):
        """Runs `command` (a shell command line) in place of the program."""
        self.screen.close()
        self.screen = TmuxScreen(command)

    def wait_until_blocked(self):
        deadline = time.monotonic() + 20
        while not blocked_on_input(self.screen.pane_pid()):
            self.assertLess(time.monotonic(), deadline, "never waited for input")
            time.sleep(0.05)

    def test_one_number_per_line_waits_without_a_prompt(self):
        self.screen.wait_for_text(FIRST)
        for number in ["3", "4"]:
            # Typed ahead, before the line editor holds the terminal again,
            # a key would be echoed twice: by the terminal and by the editor.
            self.wait_until_blocked()
            self.screen.enter(number)
            self.screen.wait_for_text(FIRST + " " + number if number == "3"
                                      else "\n4")
        self.screen.wait_for_text(SECOND)
        self.wait_until_blocked()
        self.screen.wait_for_lines(0,
                         [FIRST + " 3", "4", "", SECOND])

    def test_typed_lines(self):
        # (what, lines typed, the screen after them): before each line is
        # typed, the program waits with a prompt on the screen.
        cases = [
            ("the example", ["3 4", "6 2"], EXAMPLE_SCREEN),
            # The second prompt is written, and the report follows at once;
            # numbers beyond the fourth answer the next prompt.
            ("numbers beyond the fourth", ["3 4 6 2 1 1"],
             [FIRST + " 3 4 6 2 1 1", "", SECOND] + EXAMPLE_SCREEN[4:10] +
             [FIRST, SECOND]),
            ("a rejected line is reported and asked again", ["abc 5"],
             [FIRST + " abc 5", not_coordinate('"abc"'), FIRST]),
            # A number that goes on into other text is no number: the point
            # as typed is asked again, none of it kept.
            ("a longer word is no number", ["3 4x", "3 4", "6 2"],
             [FIRST + " 3 4x", not_coordinate('"4x"'), FIRST + " 3 4", "",
              SECOND + " 6 2", "", "Point 1 : (3 , 4)"]),
        ]
        for what, typed, screen in cases:
            with self.subTest(what):
                self.start(shlex.join(COMMAND))
                for line in typed:
                    self.wait_until_blocked()
                    self.screen.wait_for(
                        lambda s: s.rstrip().endswith((FIRST, SECOND)))
                    self.screen.enter(line)
                self.screen.wait_for_lines(0, screen)
                self.wait_until_blocked()
                self.screen.wait_for_lines(0, screen)

    def test_typed_errors_are_never_capped(self):
        # Each error at a terminal answers what was just typed: the bound
        # of --max-errors is for files and pipes.
        self.start(shlex.join(COMMAND + ["--max-errors=1"]))
        for word in ["x", "y", "z"]:
            self.wait_until_blocked()
            self.screen.wait_for(lambda s: s.rstrip().endswith(FIRST))
            self.screen.enter(word)
        self.wait_until_blocked()
        self.screen.wait_for_lines(0, [
            FIRST + " x", not_coordinate('"x"'),
            FIRST + " y", not_coordinate('"y"'),
            FIRST + " z", not_coordinate('"z"'), FIRST])

    def test_error_line_starts_a_line_of_its_own(self):
        self.screen.wait_for_text(FIRST)
        self.screen.enter("1 2 x")
        self.screen.wait_for(lambda s: s.count(SECOND) == 2)
        self.wait_until_blocked()
        self.screen.wait_for_lines(0, [
            FIRST + " 1 2 x",
            "",
            SECOND,
            not_coordinate('"x"'),
            "",
            SECOND])
        # Typed at a terminal, the first point is kept: the user types the
        # second again.
        self.screen.enter("6 2")
        self.screen.wait_for_text("Distance: 5")
        self.screen.wait_for_lines(6, [
            "", "Point 1 : (1 , 2)", "Point 2 : (6 , 2)", "Path    : (5 , 0)"])

    def test_empty_line_at_a_prompt_moves_one_line(self):
        # Enter alone at a prompt ends its line once, as on a plain terminal.
        self.screen.wait_for_text(FIRST)
        self.wait_until_blocked()
        self.screen.send("Enter")
        self.wait_until_blocked()
        self.screen.enter("3 4")
        self.screen.wait_for_text(SECOND)
        self.screen.wait_for_lines(0, [FIRST, "3 4", "", SECOND])

    def test_empty_lines_typed_stay_on_the_screen(self):
        self.screen.wait_for_text(FIRST)
        self.screen.enter("3")
        for _ in range(2):
            self.wait_until_blocked()
            self.screen.send("Enter")
        self.wait_until_blocked()
        self.screen.enter("4")
        self.screen.wait_for_text(SECOND)
        self.screen.wait_for_lines(0,
                         [FIRST + " 3", "", "", "4", "", SECOND])

    def test_end_of_input_at_each_prompt(self):
        # Ctrl-D on an empty line ends the input: between cycles cleanly,
        # inside one with an error line.
        shown = " ^D" if LIBEDIT else ""
        self.screen.wait_for_text(FIRST)
        self.wait_until_blocked()
        self.screen.send("C-d")
        self.screen.wait_for_lines(0, [FIRST + shown, "[exit 0]"])
        self.start(shlex.join(COMMAND))
        self.screen.wait_for_text(FIRST)
        self.wait_until_blocked()
        self.screen.enter("3 4")
        self.screen.wait_for_text(SECOND)
        self.wait_until_blocked()
        self.screen.send("C-d")
        self.screen.wait_for_lines(0, [
            FIRST + " 3 4", "", SECOND + shown,
            "grid-distance: input ended before both points were complete",
            "[exit 1]"])

    def test_bytes_above_ascii_are_text_in_every_locale(self):
        # In the C locale a line editor could take these bytes for Meta
        # keys, one of which recalls the history, or drop them: they must
        # be typed text, rejected as such, and no earlier point may be used
        # again. In UTF-8 they are characters: é is shown as typed, the
        # full-width 5 named by its code point as a look-alike of a digit.
        cases = [("LANG=C", '"\\xc3\\xa9"', '"\\xef\\xbc\\x95"'),
                 ("LANG=C.UTF-8", '"\u00e9"', '"\\uff15"')]
        for locale, e_acute, five in cases:
            with self.subTest(locale):
                self.start("env -u LC_ALL -u LC_CTYPE " + locale + " " +
                           shlex.join(COMMAND))
                self.screen.wait_for_text(FIRST)
                self.screen.enter("10 20")
                self.screen.wait_for_text(SECOND)
                self.screen.enter("30 40")
                self.screen.wait_for(lambda s: s.count(FIRST) == 2)
                self.wait_until_blocked()
                self.screen.enter("\uff15 7")
                self.screen.wait_for(lambda s: s.count(FIRST) == 3)
                self.wait_until_blocked()
                self.screen.enter("\u00e9 7")
                self.screen.wait_for_lines(10, [
                    FIRST + " \uff15 7",
                    not_coordinate(five),
                    FIRST + " \u00e9 7",
                    not_coordinate(e_acute),
                    FIRST])
                # A byte that is not UTF-8 (a terminal set to Latin-1) is
                # text too; the line editor shows it its own way.
                self.wait_until_blocked()
                self.screen.type_bytes(b"\xff 7")
                self.screen.send("Enter")
                self.screen.wait_for_lines(15, [not_coordinate('"\\xff"'),
                                                FIRST])
                self.assertEqual(self.screen.text().count("Point 1"), 1)

    def test_picture_fits_the_window(self):
        # 40 columns: the path 100 right and 7 down is drawn at 10 x 10
        # units a cell (at 5 it would take 45 columns), every line within.
        # Then the window is made 30 columns wide: the next picture fits the
        # new width (the path 30 right at 5 x 5, which at 1 x 1 would take
        # 65 columns and at 2 x 2 35).
        self.screen.close()
        self.screen = TmuxScreen(shlex.join(COMMAND + ["--draw"]), width=40)
        self.screen.wait_for_text(FIRST)
        self.wait_until_blocked()
        self.screen.enter("0 0 100 7")
        self.screen.wait_for_text("one cell is 10 \u00d7 10")
        lines = self.screen.lines()
        self.assertIn("\u00b7 \u00b7 " + "\u2192 " * 9 + "B \u00b7", lines)
        self.assertLessEqual(max(len(line) for line in lines), 40)
        self.wait_until_blocked()
        self.screen.resize(30)
        self.screen.send("C-l")  # nothing of the old width left on screen
        self.screen.enter("0 0 30 0")
        self.screen.wait_for_text("one cell is 5 \u00d7 5")
        lines = self.screen.lines()
        self.assertIn("\u00b7 A " + "\u2192 " * 5 + "B \u00b7", lines)
        self.assertLessEqual(max(len(line) for line in lines), 30)

    def test_records_on_a_terminal(self):
        # No prompts: the header, then each typed line and its record.
        self.start(shlex.join(COMMAND + ["--format=csv"]))
        self.screen.wait_for_text("distance")
        self.wait_until_blocked()
        self.screen.enter("3 4 6 2")
        self.screen.wait_for_text("3,4,6,2,3,2,3")
        self.wait_until_blocked()
        self.screen.wait_for_lines(0, [
            "x1,y1,x2,y2,path_x,path_y,distance", "3 4 6 2", "3,4,6,2,3,2,3",
            ""])

    def test_typed_lines_are_records(self):
        # --input=csv at a terminal: each typed line is a record; a bad one
        # is reported without a place, and the next prompt follows.
        self.start(shlex.join(COMMAND + ["--input=csv"]))
        self.screen.wait_for_text(FIRST)
        self.wait_until_blocked()
        self.screen.enter("1,2")
        self.screen.wait_for(lambda s: s.count(FIRST) == 2)
        self.wait_until_blocked()
        self.screen.enter("3,4,6,2")
        self.screen.wait_for(lambda s: s.count(FIRST) == 3)
        self.wait_until_blocked()
        self.screen.wait_for_lines(0, [
            FIRST + " 1,2",
            "grid-distance: 2 fields, a pair has 4; the record is skipped",
            FIRST + " 3,4,6,2", "", SECOND] + EXAMPLE_SCREEN[4:10] + [FIRST])

    def test_every_typed_byte_arrives(self):
        # Each kind of byte sequence typed before " 7", in a UTF-8 and in the
        # C locale, with whichever line editor the build has (or none):
        # the error line quotes what was typed, byte for byte.
        cases = [
            # (typed, quote in UTF-8, quote in C)
            ("\u00e9".encode(), '"\u00e9"', '"\\xc3\\xa9"'),
            (b"\xe9", '"\\xe9"', '"\\xe9"'),            # a lead byte alone
            (b"\xff", '"\\xff"', '"\\xff"'),            # never a lead byte
            ("\U0001d7f7".encode(), '"\\U0001d7f7"',
             '"\\xf0\\x9d\\x9f\\xb7"'),
            ("\U0010ffff".encode(), '"\\U0010ffff"',      # the last plane's
             '"\\xf4\\x8f\\xbf\\xbf"'),                 # last characters
            ("\U0010ff85".encode(), '"\U0010ff85"',
             '"\\xf4\\x8f\\xbe\\x85"'),
        ]
        for locale in ["LANG=C.UTF-8", "LANG=C"]:
            with self.subTest(locale):
                self.start("env -u LC_ALL -u LC_CTYPE " + locale + " " +
                           shlex.join(COMMAND))
                self.screen.wait_for_text(FIRST)
                for k, (typed, in_utf8, in_c) in enumerate(cases):
                    quote = in_utf8 if "UTF-8" in locale else in_c
                    self.wait_until_blocked()
                    self.screen.type_bytes(typed + b" 7")
                    self.screen.send("Enter")
                    self.screen.wait_for(
                        lambda s, k=k: s.count(FIRST) == k + 2)
                    self.assertIn(not_coordinate(quote), self.screen.lines(),
                                  typed)
                # libedit edits lines in UTF-8 locales only (it cannot give
                # back bytes from 0x80 on in others): in the C locale its
                # build reads plainly, and has no history.
                if HAVE_READLINE and not (LIBEDIT and "UTF-8" not in locale):
                    # Up recalls the last line, byte for byte: the same
                    # error again.
                    self.wait_until_blocked()
                    self.screen.send("Up")
                    time.sleep(0.2)
                    self.screen.send("Enter")
                    self.screen.wait_for(
                        lambda s: s.count(FIRST) == len(cases) + 2)
                    quote = cases[-1][1 if "UTF-8" in locale else 2]
                    self.assertEqual(
                        self.screen.lines().count(not_coordinate(quote)), 2)

    def test_terminal_on_one_side_only(self):
        with tempfile.TemporaryDirectory() as folder:
            # Typed input, output to a file: no line editor, and errors
            # name no place, since the line is on the screen.
            out = os.path.join(folder, "out")
            self.start(shlex.join(COMMAND) + " > " + shlex.quote(out))
            self.wait_until_blocked()
            self.screen.enter("x")
            self.screen.wait_for_text(not_coordinate('"x"'))
            self.screen.send("C-d")
            self.screen.wait_for_text("[exit 1]")
            with open(out) as f:
                self.assertEqual(f.read(), FIRST + " " + FIRST + " \n")
            # Input from a file, output to the terminal: read plainly,
            # errors name the file's line, and a bad line skips its pair.
            points = os.path.join(folder, "points")
            with open(points, "w") as f:
                f.write("1 1\ny\n3 4\n6 2\n")
            self.start(shlex.join(COMMAND) + " < " + shlex.quote(points))
            screen = self.screen.wait_for_text("[exit 1]")
            self.assertIn("grid-distance: (standard input):2: \"y\" is not",
                          screen)
            self.assertIn("Distance: 3", screen)

    @unittest.skipUnless(HAVE_READLINE, "built without line editing")
    def test_line_editing_and_history(self):
        self.screen.wait_for_text(FIRST)
        # Typed "34", then Left and a blank between the digits.
        self.screen.type("34")
        self.screen.send("Left")
        self.screen.enter(" ")
        self.screen.wait_for_text(SECOND)
        self.screen.enter("6 2")
        self.screen.wait_for(lambda s: s.count(FIRST) == 2)
        self.screen.wait_for_lines(0, EXAMPLE_SCREEN)
        # Up twice recalls the first point's line, Up once then the second's.
        self.screen.send("Up")
        self.screen.send("Up")
        self.screen.wait_for(lambda s: s.split("\n")[10] == FIRST + " 3 4")
        self.screen.send("Enter")
        self.screen.wait_for(lambda s: s.count(SECOND) == 2)
        self.screen.send("Up")
        self.screen.send("Up")
        self.screen.send("Up")
        self.screen.wait_for(lambda s: s.split("\n")[12] == SECOND + " 3 4")
        self.screen.send("Down")
        self.screen.wait_for(lambda s: s.split("\n")[12] == SECOND + " 6 2")
        self.screen.send("Enter")
        self.screen.wait_for(lambda s: s.count(FIRST) == 3)
        self.screen.wait_for_lines(10, EXAMPLE_SCREEN)

    @unittest.skipUnless(HAVE_READLINE, "built without line editing")
    def test_interrupt_restores_the_terminal(self):
        self.screen.wait_for_text(FIRST)
        self.screen.type("12")
        # Wait until the program has read the digits: an interrupt makes the
        # terminal drop typed bytes no one has read yet.
        self.screen.wait_for_text(FIRST + " 12")
        self.screen.send("C-c")
        self.screen.wait_for_text("12" if LIBEDIT else "12^C")
        # The shell drops the rest of its command line after an interrupt.
        self.screen.enter('echo "[status $?]"; '
                          "stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e echo")
        self.screen.wait_for_text("[status 130]\nicanon\necho")


if __name__ == "__main__":
    unittest.main()

"""The built program driven through pipes: whole outputs compared byte for byte."""

import json
import os
import random
import re
import shlex
import signal
import subprocess
import tempfile
import time
import unittest

PROGRAM = os.environ["GRID_DISTANCE"]
# The command that starts the program: under an emulator for another target.
COMMAND = shlex.split(os.environ.get("GRID_DISTANCE_EMULATOR", "")) + [PROGRAM]
WINDOWS = os.environ.get("GRID_DISTANCE_SYSTEM") == "Windows"

# The C library's texts for the errors that the tests cause, where Windows's
# (as Wine gives them) differ from Linux's.
CLOSED_INPUT = b"Invalid argument" if WINDOWS else b"Bad file descriptor"
CLOSED_OUTPUT = b"Bad file descriptor"  # on Windows too
DIRECTORY_INPUT = b"Invalid argument" if WINDOWS else b"Is a directory"
DIRECTORY_OPERAND = b"Permission denied" if WINDOWS else b"Is a directory"
VERSION = os.environ.get("GRID_DISTANCE_VERSION", "")
STDIN = b"(standard input)"

P1 = b"Enter the first point's coordinates: "
P2 = b"\nEnter the second point's coordinates: "


def ended_inside(line, name=STDIN):
    return (b"grid-distance: " + name + b":" + str(line).encode() +
            b": input ended before both points were complete\n")


def report(point1, point2, path, distance):
    """The four report lines and the two empty lines after them."""
    return (b"\nPoint 1 : (" + point1 + b")\nPoint 2 : (" + point2 +
            b")\nPath    : (" + path + b")\nDistance: " + distance + b"\n\n\n")


def where(line, name):
    return b"" if line is None else name + b":" + str(line).encode() + b": "


def skipped(line, pair, more):
    """What an error line about input not typed at a terminal adds: the pair
    skipped with the rejected word, which began on the word's line (None),
    on an earlier line (a number), or in an earlier file (NAME:LINE); and
    how many more words the rest of the line took with it."""
    if line is None:
        return b""
    if pair is None:
        text = b"; the pair is skipped"
    else:
        if isinstance(pair, int):
            pair = b"line " + str(pair).encode()
        text = b"; the pair from " + pair + b" is skipped"
    if more:
        text += (b", and %d more word%s on the line" %
                 (more, b"" if more == 1 else b"s"))
    return text


def not_coordinate(quoted, line=1, name=STDIN, pair=None, more=0):
    return (b"grid-distance: " + where(line, name) + quoted +
            b" is not a whole number from -2147483648 to 2147483647" +
            skipped(line, pair, more) + b"\n")


def out_of_range(quoted, line=1, name=STDIN, pair=None, more=0):
    return (b"grid-distance: " + where(line, name) + quoted +
            b" is outside -2147483648 to 2147483647" +
            skipped(line, pair, more) + b"\n")


EXAMPLE = report(b"3 , 4", b"6 , 2", b"3 , 2", b"3")


# The C locale unless a test says otherwise.
C_LOCALE = dict(os.environ, LC_ALL="C")


def lines(text):
    """Output with the platform's line ends read as line feeds. On Windows,
    a text stream ends every line with CR LF: that is checked here, so that
    the expected texts are the same on every platform."""
    if text is None or not WINDOWS:
        return text
    assert text.count(b"\n") == text.count(b"\r\n"), text[:200]
    return text.replace(b"\r\n", b"\n")


# Wine now and then loses a program it starts while others start too: the
# process ends at once, having written nothing at all, or only Wine's own
# "wine client error" (seen here about once in 200 starts with two at a
# time). Under Wine such a run is repeated, twice at most; a program that
# really writes nothing writes nothing the third time too.
UNDER_WINE = os.path.basename(COMMAND[0]).startswith("wine")


def lost_by_wine(result):
    return ((not result.stdout and not result.stderr) or
            (result.stderr or b"").startswith(b"wine client error"))


def run_command(command, **kwargs):
    """subprocess.run, with both captured streams read through lines()."""
    for attempt in range(3 if UNDER_WINE else 1):
        if attempt and hasattr(kwargs.get("stdin"), "seek"):
            kwargs["stdin"].seek(0)
        result = subprocess.run(command, timeout=60, **kwargs)
        if not (UNDER_WINE and lost_by_wine(result)):
            break
    result.stdout = lines(result.stdout)
    result.stderr = lines(result.stderr)
    return result


def run(stdin, args=(), env=None, **kwargs):
    return run_command([*COMMAND, *args], input=stdin, capture_output=True,
                       env=env or C_LOCALE, **kwargs)


# (name, input, standard output, standard error, exit status)
CASES = [
    ("example", b"3 4\n6 2\n", P1 + P2 + EXAMPLE + P1 + b"\n", b"", 0),
    ("signs and leading zeros", b"-2 5\n+7 007\n",
     P1 + P2 + report(b"-2 , 5", b"7 , 7", b"9 , -2", b"9") + P1 + b"\n", b"", 0),
    ("equal points", b"1 1\n1 1\n",
     P1 + P2 + report(b"1 , 1", b"1 , 1", b"0 , 0", b"0") + P1 + b"\n", b"", 0),
    ("path signs", b"0 0\n3 5\n",
     P1 + P2 + report(b"0 , 0", b"3 , 5", b"3 , -5", b"5") + P1 + b"\n", b"", 0),
    ("equal magnitudes", b"2 7\n-4 1\n",
     P1 + P2 + report(b"2 , 7", b"-4 , 1", b"-6 , 6", b"6") + P1 + b"\n", b"", 0),
    ("general notation in the first cycle only",
     b"0 0 1000000 -2147483648\n0 0 1000000 -2147483648\n",
     P1 + P2 + report(b"0 , 0", b"1000000 , -2147483648",
                      b"1e+006 , 2.14748e+009", b"2147483648") +
     P1 + P2 + report(b"0 , 0", b"1000000 , -2147483648",
                      b"1000000 , 2147483648", b"2147483648") + P1 + b"\n",
     b"", 0),
    ("negative exponent form and ties away from zero",
     b"0 -2147483648 1234565 0\n",
     P1 + P2 + report(b"0 , -2147483648", b"1234565 , 0",
                      b"1.23457e+006 , -2.14748e+009", b"2147483648") +
     P1 + b"\n", b"", 0),
    ("differences beyond 32 bits",
     b"-2147483648 0 2147483647 0\n-2147483648 0 2147483647 0\n",
     P1 + P2 + report(b"-2147483648 , 0", b"2147483647 , 0",
                      b"4.29497e+009 , 0", b"4294967295") +
     P1 + P2 + report(b"-2147483648 , 0", b"2147483647 , 0",
                      b"4294967295 , 0", b"4294967295") + P1 + b"\n", b"", 0),
    ("all six kinds of white space", b" \t\v\f\r\n3\n\n4\r\n6\t2",
     P1 + P2 + EXAMPLE + P1 + b"\n", b"", 0),
    ("a sign after a number starts the next", b"5-3 1+2\n",
     P1 + P2 + report(b"5 , -3", b"1 , 2", b"-4 , -5", b"5") + P1 + b"\n",
     b"", 0),
    ("numbers beyond the fourth carry over", b"3 4 6 2 1 1\n1 1\n",
     P1 + P2 + EXAMPLE + P1 + P2 +
     report(b"1 , 1", b"1 , 1", b"0 , 0", b"0") + P1 + b"\n", b"", 0),
    ("empty input", b"", P1 + b"\n", b"", 0),
    ("blank lines only", b"\n" * 1000000, P1 + b"\n", b"", 0),
    ("ends after one number", b"3", P1 + b"\n", ended_inside(1), 1),
    ("ends inside the second point", b"3 4\n6\n", P1 + P2 + b"\n",
     ended_inside(2), 1),
    ("ends after blank lines", b"3 4\n6\n\n\n", P1 + P2 + b"\n",
     ended_inside(4), 1),
    ("bad first point is asked again", b"abc 1\n3 4\n6 2\n",
     P1 + P1 + P2 + EXAMPLE + P1 + b"\n", not_coordinate(b'"abc"', more=1), 1),
    ("bad second point skips the pair", b"3 4\n6 x\n3 4\n6 2\n",
     P1 + P2 + P1 + P2 + EXAMPLE + P1 + b"\n",
     not_coordinate(b'"x"', 2, pair=1), 1),
    ("the rest of the line goes with the pair", b"1 2 3 x 5 6\n3 4 6 2\n",
     P1 + P2 + P1 + P2 + EXAMPLE + P1 + b"\n", not_coordinate(b'"x"', more=2),
     1),
    ("text right after a number", b"3 4\n6x 2\n3 4 6 2\n",
     P1 + P2 + P1 + P2 + EXAMPLE + P1 + b"\n",
     not_coordinate(b'"6x"', 2, pair=1, more=1), 1),
    ("lone sign, decimal point", b"- 1\n3.5\n3 4 6 2\n",
     P1 + P1 + P1 + P2 + EXAMPLE + P1 + b"\n",
     not_coordinate(b'"-"', more=1) + not_coordinate(b'"3.5"', 2), 1),
    ("out of range", b"3 2147483648\n-2147483649\n3 4 6 2\n",
     P1 + P1 + P1 + P2 + EXAMPLE + P1 + b"\n",
     out_of_range(b'"2147483648"') + out_of_range(b'"-2147483649"', 2), 1),
    # (In the C locale; on Windows text is UTF-8 whatever the locale.)
    ("control bytes and bytes above 127 are escaped",
     b"\x1b[31m\x01\"\\\n\xc3\xa9\xff\n3 4 6 2\n",
     P1 + P1 + P1 + P2 + EXAMPLE + P1 + b"\n",
     not_coordinate(b'"\\x1b[31m\\x01\\"\\\\"') +
     not_coordinate(b'"\xc3\xa9\\xff"' if WINDOWS else b'"\\xc3\\xa9\\xff"',
                    2), 1),
    ("long rejected text is cut short", b"z" * 100 + b"\n3 4 6 2\n",
     P1 + P1 + P2 + EXAMPLE + P1 + b"\n",
     not_coordinate(b'"' + b"z" * 32 + b'"...'), 1),
    ("a number with a million digits", b"9" * 1000000 + b"\n3 4 6 2\n",
     P1 + P1 + P2 + EXAMPLE + P1 + b"\n",
     out_of_range(b'"' + b"9" * 32 + b'"...'), 1),
    ("ends after a lone sign", b"3 4\n6 -",
     P1 + P2 + P1 + b"\n", not_coordinate(b'"-"', 2, pair=1), 1),
    ("a cut quote does not mark the next one", b"z" * 40 + b"\nabc\n3 4 6 2\n",
     P1 + P1 + P1 + P2 + EXAMPLE + P1 + b"\n",
     not_coordinate(b'"' + b"z" * 32 + b'"...') + not_coordinate(b'"abc"', 2),
     1),
    ("lines counted past a run of 255", b"\n" * 256 + b"~\n",
     P1 + P1 + b"\n", not_coordinate(b'"~"', 257), 1),
    ("rejected text then the end", b"3 4\nabc",
     P1 + P2 + P1 + b"\n", not_coordinate(b'"abc"', 2, pair=1), 1),
    ("a byte-order mark at the start is dropped", b"\xef\xbb\xbf3 4 6 2\n",
     P1 + P2 + EXAMPLE + P1 + b"\n", b"", 0),
    ("a byte-order mark elsewhere is text", b"3 4 6 2\n\xef\xbb\xbf1 1 1 1\n",
     P1 + P2 + EXAMPLE + P1 + P1 + b"\n",
     not_coordinate(b'"\\ufeff1"' if WINDOWS else b'"\\xef\\xbb\\xbf1"', 2,
                    more=3), 1),
]


class ConsoleTest(unittest.TestCase):
    def test_cases(self):
        for name, stdin, stdout, stderr, status in CASES:
            with self.subTest(name):
                result = run(stdin)
                self.assertEqual(result.stdout, stdout)
                self.assertEqual(result.stderr, stderr)
                self.assertEqual(result.returncode, status)

    def test_long_lines_keep_their_results(self):
        big = 64 * 1024 * 1024
        cases = [
            ("leading zeros", b"0" * big + b"3 4 6 2\n", b""),
            ("blanks", b" " * big + b"3 4 6 2\n", b""),
            ("rejected line", b"z" * big + b"\n3 4 6 2\n",
             not_coordinate(b'"' + b"z" * 32 + b'"...')),
        ]
        for name, stdin, stderr in cases:
            with self.subTest(name):
                result = run(stdin)
                self.assertEqual(result.stderr, stderr)
                self.assertTrue(result.stdout.endswith(EXAMPLE + P1 + b"\n"))

    def test_ctrl_z(self):
        # A Ctrl-Z byte is text, on Windows too, where the C library's text
        # mode would end the input there without a word: only a Ctrl-Z typed
        # at the console ends it.
        stdin = b"3 4\n6 2\n\x1a1 1\n"
        result = run(stdin)
        self.assertEqual(result.stderr, not_coordinate(b'"\\x1a1"', 3, more=1))

    def test_input_from_dev_null(self):
        with open(os.devnull, "rb") as null:
            result = run_command(COMMAND, stdin=null, capture_output=True)
        self.assertEqual((result.stdout, result.stderr, result.returncode),
                         (P1 + b"\n", b"", 0))

    def test_input_is_a_directory(self):
        result = run_command(["sh", "-c", 'exec "$@" < /', "sh", *COMMAND],
                                capture_output=True)
        self.assertEqual(result.stderr,
                         b"grid-distance: (standard input): " +
                         DIRECTORY_INPUT + b"\n")
        self.assertEqual(result.returncode, 1)

    def test_error_line_starts_a_line_of_its_own(self):
        # Both streams into one file: the unfinished prompt line is ended on
        # standard error; standard output's bytes stay the same. (Under Wine
        # a Unix shell's redirections tell no file, so none is shared:
        # windows_test redirects through cmd.)
        own_line = b"" if WINDOWS else b"\n"
        cases = [
            (b"1 2 x\n3 4 6 2\n", P1 + P2 + own_line + not_coordinate(b'"x"') +
             P1 + P2 + EXAMPLE + P1 + b"\n"),
            (b"3", P1 + b"\n" + ended_inside(1)),
            (b"x\n", P1 + own_line + not_coordinate(b'"x"') + P1 + b"\n"),
        ]
        for stdin, combined in cases:
            with self.subTest(stdin), tempfile.TemporaryFile() as both:
                subprocess.run(COMMAND, input=stdin, stdout=both,
                               stderr=subprocess.STDOUT, env=C_LOCALE,
                               timeout=60)
                both.seek(0)
                self.assertEqual(lines(both.read()), combined)
        # Apart, neither stream gets the extra line feed.
        result = run(b"1 2 x\n3 4 6 2\n")
        self.assertEqual(result.stderr, not_coordinate(b'"x"'))


def hidden(count, name=STDIN):
    return (b"grid-distance: " + name + b": %d more error%s not shown; "
            b"--max-errors=0 shows all\n" % (count, b"" if count == 1 else b"s"))


class FloodTest(unittest.TestCase):
    """No flood: a source's error lines stop at --max-errors, the rest are
    counted; a binary file is refused in one line."""

    def bad_lines(self, count, first=1, name=STDIN):
        return b"".join(not_coordinate(b'"x"', line, name)
                        for line in range(first, first + count))

    def test_errors_beyond_the_bound_are_counted(self):
        stdin = b"x\n" * 150 + b"3 4 6 2\n" + b"y\n"
        csv = ["--format=csv", "--no-header"]
        for args, shown in [((), 100), (("--max-errors=3",), 3),
                            (("--max-e", "150"), 150)]:
            with self.subTest(args):
                result = run(stdin, [*csv, *args])
                self.assertEqual(result.stdout, b"3,4,6,2,3,2,3\n")
                errors = self.bad_lines(shown) + hidden(151 - shown)
                self.assertEqual(result.stderr, errors)
                self.assertEqual(result.returncode, 1)
        result = run(stdin, [*csv, "--max-errors=0"])
        self.assertEqual(result.stderr, self.bad_lines(150) +
                         not_coordinate(b'"y"', 152))

    def test_each_file_has_its_own_bound(self):
        with tempfile.TemporaryDirectory() as folder:
            names = [os.path.join(folder, n) for n in ("a", "b")]
            for name, count in zip(names, (4, 2)):
                with open(name, "wb") as f:
                    f.write(b"x\n" * count + b"3 4 6 2\n")
            result = run(b"", ["--format=csv", "--no-header",
                               "--max-errors=2", *names])
            a, b = (n.encode() for n in names)
            self.assertEqual(result.stdout, b"3,4,6,2,3,2,3\n" * 2)
            self.assertEqual(result.stderr,
                             self.bad_lines(2, 1, a) + hidden(2, a) +
                             self.bad_lines(2, 1, b))

    def test_in_order_beside_the_records_in_one_place(self):
        # Standard error written a block at a time, both streams into one
        # file: the count comes at its source's end, before what follows.
        stdin = b"x\nx\nx\n3 4 6 2\n"
        with tempfile.TemporaryDirectory() as folder:
            name = os.path.join(folder, "b")
            with open(name, "wb") as f:
                f.write(b"1 1 1 1\n")
            with open(os.path.join(folder, "both"), "w+b") as both:
                subprocess.run([*COMMAND, "--format=csv", "--no-header",
                                "--max-errors=1", "-", name], input=stdin,
                               stdout=both, stderr=subprocess.STDOUT,
                               env=C_LOCALE, timeout=60)
                both.seek(0)
                self.assertEqual(lines(both.read()),
                                 not_coordinate(b'"x"') + b"3,4,6,2,3,2,3\n" +
                                 hidden(2) + b"1,1,1,1,0,0,0\n")

    def test_binary_files_are_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            binary = os.path.join(folder, "prog")
            late_nul = os.path.join(folder, "late")
            with open(binary, "wb") as f:
                f.write(b"\x7fELF\x02\x01\x01\x00" + b"1 2 3 4\n" * 1000)
            with open(late_nul, "wb") as f:  # a NUL past the first block
                f.write(b"3 4 6 2\n" * 200000 + b"\x00\n")
            result = run(b"3 4 6 2\n", ["--format=csv", "--no-header",
                                        binary, "-", late_nul])
            self.assertEqual(result.stdout, b"3,4,6,2,3,2,3\n" * 200001)
            self.assertEqual(
                result.stderr,
                b"grid-distance: " + binary.encode() +
                b": binary file, not read\n" +
                not_coordinate(b'"\\x00"', 200001, late_nul.encode()))
            self.assertEqual(result.returncode, 1)
        # Text in UTF-16, whose NUL bytes are its encoding, is no binary.
        result = run("\ufeff3 4 6 2\n".encode("utf-16-le"))
        self.assertEqual((result.stderr, result.stdout),
                         (b"", P1 + P2 + EXAMPLE + P1 + b"\n"))

    def test_a_hint_toward_the_format_once(self):
        header = b"name,x1,y1,x2,y2"
        csv = b" (is it --input=csv?)"
        json = b" (is it --input=json?)"
        cases = [
            (header + b"\na,3,4,6,2\n",
             not_coordinate(b'"name,x1,y1,x2,y2"')[:-1] + csv + b"\n" +
             not_coordinate(b'"a,3,4,6,2"', 2)),
            (b"3;4;6;2\n", not_coordinate(b'"3;4;6;2"')[:-1] + csv + b"\n"),
            (b'{"x1":3}\n', not_coordinate(b'"{\\"x1\\":3}"')[:-1] + json +
             b"\n"),
            (b"[3,4]\n", not_coordinate(b'"[3,4]"')[:-1] + json + b"\n"),
            # Only the first error of a source is looked at; a plain word
            # gets none.
            (b"abc\n3,4\n", not_coordinate(b'"abc"') +
             not_coordinate(b'"3,4"', 2)),
        ]
        for stdin, errors in cases:
            with self.subTest(stdin):
                self.assertEqual(run(stdin).stderr, errors)
        # Each file has its first error.
        with tempfile.TemporaryDirectory() as folder:
            name = os.path.join(folder, "e.csv")
            with open(name, "wb") as f:
                f.write(header + b"\n")
            result = run(b"", [name, name])
        self.assertEqual(result.stderr, 2 * (not_coordinate(
            b'"name,x1,y1,x2,y2"', 1, name.encode())[:-1] + csv + b"\n"))

    def test_a_flood_of_a_gigabyte(self):
        # base64 text: every line a rejected word. The lines past the bound
        # are counted, and the memory stays that of a small run.
        size = 20 << 20 if os.environ.get("GRID_DISTANCE_EMULATOR") or \
            WINDOWS else 1 << 30
        line = b"A" * 76 + b"\n"
        count = size // len(line)
        def peak_memory(text):
            """The run's standard error, and its peak memory in KiB."""
            probe = subprocess.run(
                ["/usr/bin/time", "-q", "-f", "%M", *COMMAND,
                 "--format=csv"], stdin=text, capture_output=True,
                env=C_LOCALE, timeout=600)
            # The program's lines end in CR LF on Windows, time's not.
            text = probe.stderr.replace(b"\r\n", b"\n")
            errors, peak = text.rsplit(b"\n", 2)[:2]
            return errors + b"\n", int(peak), probe.returncode

        with tempfile.TemporaryFile() as text:
            text.write(line * 200)
            text.seek(0)
            _, small, _ = peak_memory(text)
        with tempfile.TemporaryFile() as text:
            block = line * 8192
            for _ in range(count // 8192):
                text.write(block)
            text.write(line * (count % 8192))
            text.seek(0)
            errors, peak, status = peak_memory(text)
        quote = b'"' + b"A" * 32 + b'"...'
        self.assertEqual(errors.count(b"\n"), 101)
        self.assertTrue(errors.startswith(not_coordinate(quote, 1)))
        self.assertTrue(errors.endswith(hidden(count - 100)), errors[-200:])
        self.assertEqual(status, 1)
        # No growth: within 8 MiB of a run of 200 such lines.
        self.assertLess(peak, small + 8 * 1024, "peak memory in KiB")


TSV_HEADER = b"x1\ty1\tx2\ty2\tpath_x\tpath_y\tdistance\n"
CSV_HEADER = b"x1,y1,x2,y2,path_x,path_y,distance\n"


def json_record(*values):
    keys = [b"x1", b"y1", b"x2", b"y2", b"path_x", b"path_y", b"distance"]
    return (b"{" + b",".join(b'"' + k + b'":' + v
                             for k, v in zip(keys, values)) + b"}\n")


class RecordFormatTest(unittest.TestCase):
    # (arguments, input, standard output, standard error, exit status)
    CASES = [
        (["--format=tsv"], b"3 4\n6 2\n", TSV_HEADER + b"3\t4\t6\t2\t3\t2\t3\n",
         b"", 0),
        (["--form=csv"], b"0 0 1000000 -2147483648\n+7 007 -0 1\n",
         CSV_HEADER + b"0,0,1000000,-2147483648,1000000,2147483648,2147483648\n"
         b"7,7,0,1,-7,6,7\n", b"", 0),
        (["--format", "json"], b"3 4 6 2 -2147483648 0 2147483647 0\n",
         json_record(b"3", b"4", b"6", b"2", b"3", b"2", b"3") +
         json_record(b"-2147483648", b"0", b"2147483647", b"0", b"4294967295",
                     b"0", b"4294967295"), b"", 0),
        (["--form=c", "--no-h"], b"3 4 6 2\n", b"3,4,6,2,3,2,3\n", b"", 0),
        (["--format=tsv", "--no-header"], b"0 0\n3 5\n",
         b"0\t0\t3\t5\t3\t-5\t5\n", b"", 0),
        (["--format=csv"], b"", CSV_HEADER, b"", 0),
        (["--format=json"], b"", b"", b"", 0),
        (["--format=csv", "--no-header"], b"\n\n", b"", b"", 0),
        (["--format=csv"], b"1 1\n6 x\n3 4\n6 2\n",
         CSV_HEADER + b"3,4,6,2,3,2,3\n", not_coordinate(b'"x"', 2, pair=1),
         1),
        (["--format=json"], b"3 4\n6\n", b"", ended_inside(2), 1),
    ]

    def test_cases(self):
        for args, stdin, stdout, stderr, status in self.CASES:
            with self.subTest(args=args, stdin=stdin):
                result = run(stdin, args=args)
                self.assertEqual(result.stdout, stdout)
                self.assertEqual(result.stderr, stderr)
                self.assertEqual(result.returncode, status)

    @staticmethod
    def reports(dialogue):
        """The values of each report of a dialogue, as text: the points,
        the path and the distance."""
        found = []
        for block in dialogue.split(b"\nPoint 1 : (")[1:]:
            point1, rest = block.split(b")\nPoint 2 : (", 1)
            point2, rest = rest.split(b")\nPath    : (", 1)
            path, rest = rest.split(b")\nDistance: ", 1)
            distance = rest.split(b"\n", 1)[0]
            found.append(point1.split(b" , ") + point2.split(b" , ") +
                         path.split(b" , ") + [distance])
        return found

    def test_records_are_the_reports_of_the_dialogue(self):
        # Every input of the dialogue's table: the records hold the values
        # of its reports, in order; errors and status are the same. (The
        # first report's path may be in general notation: its values are
        # taken from the points instead.)
        for name, stdin, _, _, _ in CASES:
            with self.subTest(name):
                dialogue = run(stdin)
                expected = []
                for values in self.reports(dialogue.stdout):
                    x1, y1, x2, y2 = (int(v) for v in values[:4])
                    path = [x2 - x1, y1 - y2]
                    if b"e+" not in values[4] + values[5]:
                        self.assertEqual([int(v) for v in values[4:6]], path)
                    expected.append(values[:4] +
                                    [str(v).encode() for v in path] +
                                    [values[6]])
                for fmt in ["tsv", "csv", "json"]:
                    result = run(stdin, args=["--format=" + fmt])
                    self.assertEqual(result.stderr, dialogue.stderr)
                    self.assertEqual(result.returncode, dialogue.returncode)
                    if fmt == "json":
                        want = b"".join(json_record(*v) for v in expected)
                    else:
                        sep = b"\t" if fmt == "tsv" else b","
                        want = ((TSV_HEADER if fmt == "tsv" else CSV_HEADER) +
                                b"".join(sep.join(v) + b"\n" for v in expected))
                    self.assertEqual(result.stdout, want, fmt)

    def test_draw_in_the_dialogue(self):
        # The picture follows the Distance line of each report, in ASCII
        # outside a UTF-8 locale, 80 columns wide without a terminal or
        # COLUMNS; rejected input draws nothing.
        picture = (b". . . . . .\n"
                   b". . . > B .\n"
                   b". . / . . .\n"
                   b". A . . . .\n"
                   b". . . . . .\n"
                   b"3 steps: 2 diagonal, 1 straight\n")
        result = run(b"3 4 6 2\nx\n", args=["--draw"],
                     env=dict(C_LOCALE, COLUMNS="80"))
        self.assertEqual(result.stdout,
                         P1 + P2 + EXAMPLE[:-2] + picture + b"\n\n" + P1 + P1 +
                         b"\n")
        self.assertEqual(result.stderr, not_coordinate(b'"x"', 2))
        self.assertEqual(result.returncode, 1)
        # COLUMNS sets the width; a value that is not a positive whole
        # number is ignored.
        for columns, scaled in [("20", True), ("x", False), ("-5", False),
                                ("0", False)]:
            with self.subTest(columns=columns):
                result = run(b"0 0 30 0\n", args=["--draw"],
                             env=dict(C_LOCALE, COLUMNS=columns))
                self.assertEqual(b"one cell is 5 x 5" in result.stdout, scaled)

    def test_wrong_format(self):
        valid = b"; valid arguments are 'dialogue', 'tsv', 'csv', 'json'\n"
        try_help = b"Try 'grid-distance --help' for more information.\n"
        cases = [
            (["--format=xml"], b"invalid argument 'xml' for '--format'" + valid),
            (["--format="], b"ambiguous argument '' for '--format'" + valid),
            (["--format"], b"option '--format' requires an argument" + valid),
        ]
        for args, complaint in cases:
            with self.subTest(args):
                result = run(b"3 4 6 2\n", args=args)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr,
                                 b"grid-distance: " + complaint + try_help)
                self.assertEqual(result.returncode, 2)

class StandardDescriptorsTest(unittest.TestCase):
    """A closed standard descriptor stays a failure of its own, and no file
    the program opens takes its number."""

    def run_closed(self, redirection, stdin, args=()):
        return run_command(["sh", "-c", 'exec "$@" ' + redirection, "sh",
                            *COMMAND, *args], input=stdin,
                           capture_output=True, env=C_LOCALE)

    def test_closed_descriptors(self):
        # (redirection, input, standard output, standard error, status)
        cases = [
            ("<&-", b"", P1 + b"\n",
             b"grid-distance: (standard input): " + CLOSED_INPUT + b"\n", 1),
            (">&-", b"3 4 6 2\n", b"",
             b"grid-distance: cannot write output: " + CLOSED_OUTPUT + b"\n",
             1),
            ("2>&-", b"x\n3 4 6 2\n", P1 + P1 + P2 + EXAMPLE + P1 + b"\n",
             b"", 1),
        ]
        for redirection, stdin, stdout, stderr, status in cases:
            with self.subTest(redirection):
                result = self.run_closed(redirection, stdin)
                self.assertEqual(result.stdout, stdout)
                self.assertEqual(result.stderr, stderr)
                self.assertEqual(result.returncode, status)

    @unittest.skipIf(WINDOWS, "Windows has no FIFOs and no /proc")
    def test_operand_never_takes_a_standard_number(self):
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "fifo")
            os.mkfifo(fifo)
            with subprocess.Popen(
                    ["sh", "-c", 'exec "$@" 2>&-', "sh", *COMMAND, fifo],
                    stdout=subprocess.PIPE, stdin=subprocess.DEVNULL,
                    env=C_LOCALE) as process:
                # Opening the FIFO for writing lets the program's open return.
                with open(fifo, "wb") as writer:
                    deadline = time.monotonic() + 20
                    numbers = []
                    while not numbers:
                        self.assertLess(time.monotonic(), deadline)
                        time.sleep(0.02)
                        numbers = self.descriptors_of(process.pid, fifo)
                    self.assertTrue(all(n > 2 for n in numbers), numbers)
                    self.assertEqual(os.readlink(f"/proc/{process.pid}/fd/2"),
                                     os.devnull)
                    writer.write(b"3 4 6 2\nx\n")
                stdout, _ = process.communicate(timeout=60)
            self.assertEqual(stdout, P1 + P2 + EXAMPLE + P1 + P1 + b"\n")
            self.assertEqual(process.returncode, 1)

    @staticmethod
    def descriptors_of(pid, path):
        numbers = []
        for entry in os.listdir(f"/proc/{pid}/fd"):
            try:
                if os.readlink(f"/proc/{pid}/fd/{entry}") == path:
                    numbers.append(int(entry))
            except OSError:
                pass
        return numbers

class OutputFailureTest(unittest.TestCase):
    """Output that cannot be written, in every mode: a full device is
    reported, and a closed pipe ends the program by SIGPIPE."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.points = os.path.join(folder.name, "points")
        with open(self.points, "wb") as f:
            f.write(b"3 4 6 2\n" * 100000)

    def test_full_device(self):
        # (arguments, input)
        cases = [
            ([], b"3 4\n6 2\n" * 1000),
            ([self.points], b""),
            (["--format=tsv"], b"3 4 6 2\n" * 1000),
            (["--help"], b""),
        ]
        for args, stdin in cases:
            with self.subTest(args), open("/dev/full", "wb") as full:
                result = run_command([*COMMAND, *args], input=stdin,
                                     stdout=full, stderr=subprocess.PIPE)
                self.assertEqual(result.stderr,
                                 b"grid-distance: cannot write output: "
                                 b"No space left on device\n")
                self.assertEqual(result.returncode, 1)

    def test_closed_pipe(self):
        for args in [[], ["--format=tsv"]]:
            with self.subTest(args):
                reader, writer = os.pipe()
                os.close(reader)
                with subprocess.Popen([*COMMAND, *args], stdin=subprocess.PIPE,
                                      stdout=writer,
                                      stderr=subprocess.PIPE) as process:
                    os.close(writer)
                    _, stderr = process.communicate(b"3 4 6 2\n" * 100000,
                                                    timeout=60)
                if WINDOWS:
                    # No SIGPIPE: the failed write is reported like any other.
                    self.assertEqual(process.returncode, 1)
                    self.assertEqual(lines(stderr), b"grid-distance: cannot "
                                     b"write output: Invalid argument\n")
                else:
                    self.assertEqual(process.returncode, -signal.SIGPIPE)
                    self.assertEqual(stderr, b"")


class WholeWordTest(unittest.TestCase):
    """A rejected word is quoted from its first byte when its beginning was
    read for the pair now skipped; from the rejected byte when its
    beginning completed a report."""

    # (a line of input, its error line); a complete pair follows it
    CASES = [
        (b"1.5", not_coordinate(b'"1.5"')),
        (b"3,4", not_coordinate(b'"3,4"')[:-1] + b" (is it --input=csv?)\n"),
        (b"1e3", not_coordinate(b'"1e3"')),
        (b"0x10", not_coordinate(b'"0x10"')),
        (b"12abc", not_coordinate(b'"12abc"')),
        (b"12345678:", not_coordinate(b'"12345678:"')),
        (b"/5", not_coordinate(b'"/5"')),
        (b"+007abc", not_coordinate(b'"+007abc"')),
        (b"1-x", not_coordinate(b'"1-x"')),
        (b"1--2", not_coordinate(b'"1--2"')),
        (b"1-99999999999", out_of_range(b'"1-99999999999"')),
        # Whole-word quotes of 32 bytes are shown whole; from 33 on, cut.
        (b"1." + b"x" * 30, not_coordinate(b'"1.' + b"x" * 30 + b'"')),
        (b"1." + b"x" * 31, not_coordinate(b'"1.' + b"x" * 30 + b'"...')),
        (b"1" + b"x" * 40, not_coordinate(b'"1' + b"x" * 31 + b'"...')),
        (b"0" * 40 + b"1x", not_coordinate(b'"' + b"0" * 32 + b'"...')),
        # Digits that go on into anything else are no number at all, however
        # many there are.
        (b"99999999999abc", not_coordinate(b'"99999999999abc"')),
        (b"99999999999.5", not_coordinate(b'"99999999999.5"')),
        (b"-99999999999-1", not_coordinate(b'"-99999999999-1"')),
        (b"1 99999999999x", not_coordinate(b'"99999999999x"')),
        # The word began in the first point: the pair is skipped, so the
        # word is quoted from its start.
        (b"1 2x", not_coordinate(b'"2x"')),
        (b"1-2.5", not_coordinate(b'"1-2.5"')),
        (b"1-2-3x", not_coordinate(b'"1-2-3x"')),
        (b"1 2 3-x", not_coordinate(b'"3-x"')),
    ]

    def test_quotes(self):
        for text, error in self.CASES:
            with self.subTest(text):
                result = run(text + b"\n3 4 6 2\n")
                self.assertEqual(result.stderr, error)
                self.assertTrue(result.stdout.endswith(EXAMPLE + P1 + b"\n"))

    def test_word_after_a_report_starts_at_the_rejected_byte(self):
        # A sign ends the number before it, which completes the pair.
        result = run(b"3 4 6 2-x\n")
        self.assertEqual(result.stdout,
                         P1 + P2 + EXAMPLE + P1 + P1 + b"\n")
        self.assertEqual(result.stderr, not_coordinate(b'"-x"'))

    def test_no_number_is_taken_from_a_longer_word(self):
        # The last coordinate of a pair followed by anything but white
        # space or a sign: the pair as written is skipped, in every format,
        # and nothing of it is reported.
        for word in [b"4.5", b"4e2", b"4,5", b"4abc", b"4%", b"4\x01"]:
            quote = b'"' + word.replace(b"\x01", b"\\x01") + b'"'
            # A comma: the first error of the source hints at csv.
            hint = b" (is it --input=csv?)" if b"," in word else b""
            error = not_coordinate(quote, 1, more=0)[:-1] + hint + b"\n" + \
                not_coordinate(quote, 3, pair=2)
            for args, kept in [((), EXAMPLE),
                               (("--format=csv", "--no-header"),
                                b"3,4,6,2,3,2,3\n")]:
                with self.subTest(word=word, args=args):
                    result = run(b"1 2 3 " + word + b"\n1 2\n3 " + word +
                                 b"\n3 4 6 2\n", args)
                    self.assertEqual(result.stderr, error)
                    self.assertEqual(result.returncode, 1)
                    if not args:
                        self.assertEqual(result.stdout,
                                         P1 + P2 + P1 + P2 + P1 + P2 + kept +
                                         P1 + b"\n")
                    else:
                        self.assertEqual(result.stdout, kept)
        # A sign still begins the next number.
        result = run(b"1 2 3 4-5 6 7\n", ("--format=csv", "--no-header"))
        self.assertEqual(result.stdout, b"1,2,3,4,2,-2,2\n")
        self.assertEqual(result.stderr, ended_inside(1))


class LocaleTest(unittest.TestCase):
    UTF8 = dict(os.environ, LC_ALL="C.UTF-8")
    FULLWIDTH_3 = "\uff13".encode()
    E_ACUTE = "\u00e9".encode()

    def test_quotes(self):
        rlo = "\u202e".encode()
        zwsp = "\u200b".encode()
        cases = [
            # (input word, quote in C, quote in UTF-8)
            # Look-alikes of digits, signs and blanks are escaped: U+FF13,
            # U+2212, U+00A0, U+3000.
            (self.FULLWIDTH_3, b'"\\xef\\xbc\\x93"', b'"\\uff13"'),
            ("\u22125".encode(), b'"\\xe2\\x88\\x925"', b'"\\u22125"'),
            ("1\u00a02".encode(), b'"1\\xc2\\xa02"', b'"1\\u00a02"'),
            ("\u30001".encode(), b'"\\xe3\\x80\\x801"', b'"\\u30001"'),
            # Mathematical, superscript and Devanagari digits, small and
            # heavy signs, modifier signs: each named by its code point.
            ("\U0001d7f7\U0001d7f8".encode(),
             b'"\\xf0\\x9d\\x9f\\xb7\\xf0\\x9d\\x9f\\xb8"',
             b'"\\U0001d7f7\\U0001d7f8"'),
            ("\u00b2\u0967".encode(), b'"\\xc2\\xb2\\xe0\\xa5\\xa7"',
             b'"\\u00b2\\u0967"'),
            ("\ufe62\u2795\u2796\u02d6\u02d71".encode(),
             b'"\\xef\\xb9\\xa2\\xe2\\x9e\\x95\\xe2\\x9e\\x96\\xcb\\x96\\xcb\\x971"',
             b'"\\ufe62\\u2795\\u2796\\u02d6\\u02d71"'),
            ("\u4e2d".encode(), b'"\\xe4\\xb8\\xad"', '"\u4e2d"'.encode()),
            (b"1" + self.E_ACUTE, b'"1\\xc3\\xa9"', b'"1' + self.E_ACUTE + b'"'),
            (b"a" + rlo + b"b", b'"a\\xe2\\x80\\xaeb"', b'"a\\u202eb"'),
            (zwsp, b'"\\xe2\\x80\\x8b"', b'"\\u200b"'),
            (b"\xc2\xad", b'"\\xc2\\xad"', b'"\\u00ad"'),  # soft hyphen
            (b"\xc3(", b'"\\xc3("', b'"\\xc3("'),   # invalid sequence
            (b"\xed\xa0\x80", b'"\\xed\\xa0\\x80"', b'"\\xed\\xa0\\x80"'),
            (b"\x1b[2J\x7f", b'"\\x1b[2J\\x7f"', b'"\\x1b[2J\\x7f"'),
            # Taken for a sign and a digit by the confusables, written
            # between direction marks in Unicode's data: U+06D4, U+1E8CB.
            ("\u06d41".encode(), b'"\\xdb\\x941"', b'"\\u06d41"'),
            ("\U0001e8cb".encode(), b'"\\xf0\\x9e\\xa3\\x8b"',
             b'"\\U0001e8cb"'),
            # Bytes that only look like a long form are no character.
            (b"\xf4\x90\x80\x80", b'"\\xf4\\x90\\x80\\x80"',
             b'"\\xf4\\x90\\x80\\x80"'),
            (b"\xf5\xa6\x98\xad", b'"\\xf5\\xa6\\x98\\xad"',
             b'"\\xf5\\xa6\\x98\\xad"'),
            (b"\xf8\x88\x80\x80\x80", b'"\\xf8\\x88\\x80\\x80\\x80"',
             b'"\\xf8\\x88\\x80\\x80\\x80"'),
            (b"\xfc\x84\x80\x80\x80\x80",
             b'"\\xfc\\x84\\x80\\x80\\x80\\x80"',
             b'"\\xfc\\x84\\x80\\x80\\x80\\x80"'),
            # A quote and a backslash as C and JSON write them.
            (b"\\N", b'"\\\\N"', b'"\\\\N"'),
            (b'a"b', b'"a\\"b"', b'"a\\"b"'),
            # 31 bytes, then a character that crosses the 32-byte edge: the
            # cut leaves it out whole.
            (b"a" * 31 + self.E_ACUTE + b"b",
             b'"' + b"a" * 31 + b'\\xc3"...', b'"' + b"a" * 31 + b'"...'),
            (b"a" * 30 + self.E_ACUTE + b"b",
             b'"' + b"a" * 30 + b'\\xc3\\xa9"...',
             b'"' + b"a" * 30 + self.E_ACUTE + b'"...'),
        ]
        for word, in_c, in_utf8 in cases:
            # On Windows text is UTF-8 whatever the environment says.
            in_c = in_utf8 if WINDOWS else in_c
            for env, quoted in [(C_LOCALE, in_c), (self.UTF8, in_utf8)]:
                with self.subTest(word=word, locale=env["LC_ALL"]):
                    result = run(word + b"\n3 4 6 2\n", env=env)
                    self.assertEqual(result.stderr, not_coordinate(quoted))

    @unittest.skipIf(os.environ.get("GRID_DISTANCE_EMULATOR") or WINDOWS,
                     "the locale is compiled for this machine's C library")
    def test_eight_bit_locale_escapes_every_byte_above_ascii(self):
        # In ISO-8859-1 the C library would call 0xE9 printable, but only
        # a UTF-8 terminal is known to show bytes as they are typed.
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["localedef", "-i", "en_US", "-f", "ISO-8859-1",
                            os.path.join(folder, "en_US.ISO-8859-1")],
                           check=True, capture_output=True, timeout=120)
            env = dict(os.environ, LOCPATH=folder, LC_ALL="en_US.ISO-8859-1")
            result = run(b"\xe9 " + self.E_ACUTE + b"\n3 4 6 2\n", env=env)
        self.assertEqual(result.stderr, not_coordinate(b'"\\xe9"', more=1))

    def test_file_names_are_shown_safely(self):
        # Windows forbids control characters in file names: there a name
        # with a character beyond ASCII is shown as it is.
        typed, shown = ((self.E_ACUTE, self.E_ACUTE) if WINDOWS else
                        (b"\x1b[2J" + self.E_ACUTE, b"\\x1b[2J" + self.E_ACUTE))
        with tempfile.TemporaryDirectory() as folder:
            name = os.path.join(folder.encode(), typed)
            with open(name, "wb") as f:
                f.write(b"x\n")
            shown = folder.encode() + b"/" + shown
            if not WINDOWS:  # a blank-free, escape-free name stays bare
                shown = b"'" + shown + b"'"
            result = run(b"", args=[name], env=self.UTF8)
            self.assertEqual(result.stderr, not_coordinate(b'"x"', 1, shown))
            if WINDOWS:  # names there are UTF-16: no such bytes
                return
            # Bytes that only look like a code point beyond Unicode.
            name = os.path.join(folder.encode(), b"n\xf4\x90\x80\x80.txt")
            with open(name, "wb") as f:
                f.write(b"x\n")
            result = run(b"", args=[name], env=self.UTF8)
            self.assertEqual(result.stderr, not_coordinate(
                b'"x"', 1, b"'" + folder.encode() +
                b"/n\\xf4\\x90\\x80\\x80.txt'"))


class CommandLineTest(unittest.TestCase):
    def test_help(self):
        # Windows' words: its key that ends typed input, the README shipped
        # beside the program (no man there), and /? as the help.
        end_key = b"Ctrl-Z then Enter" if WINDOWS else b"Ctrl-D"
        documentation = (b"README.txt, beside grid-distance.exe" if WINDOWS
                         else b"man grid-distance")
        options = ["-h", "--help", "--he", "-hh", "-hx"]
        for option in options + (["/?"] if WINDOWS else []):
            with self.subTest(option):
                result = run(b"3 4 6 2\n", args=[option])
                self.assertEqual((result.stderr, result.returncode), (b"", 0))
                self.assertTrue(result.stdout.startswith(
                    b"Usage: grid-distance [OPTION]... [FILE]...\n"))
                for part in [end_key, b"-h, --help", b"--version",
                             b"--format=FORMAT", b"--input=FORMAT",
                             b"--no-header", b"--draw", b"FILE is -",
                             b"Exit status:", b"-2147483648"]:
                    self.assertIn(part, result.stdout)
                self.assertTrue(result.stdout.endswith(
                    b"\nFull documentation: " + documentation + b"\n"))

    def test_version(self):
        self.assertTrue(VERSION)
        for option in ["--version", "--vers"]:
            with self.subTest(option):
                result = run(b"", args=[option])
                self.assertEqual((result.stderr, result.returncode), (b"", 0))
                lines = result.stdout.split(b"\n")
                self.assertEqual(lines[0], b"grid-distance " + VERSION.encode())
                self.assertRegex(lines[1], rb"^Copyright \(C\) 20\d\d ")
                # One licence: the binary's, which is GNU Readline's when it
                # is linked with it (MIT with libedit or no line editor).
                licence = (b"License GPLv3+: GNU GPL version 3 or later "
                           b"<https://gnu.org/licenses/gpl.html>.\n"
                           b"This binary is linked with GNU Readline; the "
                           b"sources alone are under the\nMIT License.\n"
                           if os.environ.get("GRID_DISTANCE_LINE_EDITOR")
                           == "gnu" else
                           b"License MIT: <https://opensource.org/licenses/"
                           b"MIT>.\n")
                self.assertEqual(b"\n".join(lines[2:-2]) + b"\n", licence +
                                 b"This is free software: you are free to "
                                 b"change and redistribute it.\n"
                                 b"There is NO WARRANTY, to the extent "
                                 b"permitted by law.\n")
                # The fast lane's kernel: the one asked for, else the first
                # (best) of those the processor runs, which end with the
                # portable one (the build may be told to start with that).
                kernel = re.fullmatch(rb"Fast lane: (\w+) \(this processor "
                                      rb"runs ([\w, ]+)\)\.", lines[-2])
                self.assertTrue(kernel, lines[-2])
                here = kernel[2].split(b", ")
                self.assertEqual(here[-1], b"portable")
                first = (b"portable" if os.environ.get(
                    "GRID_DISTANCE_PORTABLE_KERNEL") == "ON" else here[0])
                self.assertEqual(kernel[1], os.environ.get(
                    "GRID_DISTANCE_KERNEL", "").encode() or first)
                self.assertEqual(lines[-1], b"")
                self.assertTrue(all(len(line) <= 80 for line in lines))

    def test_a_kernel_the_processor_lacks_is_refused(self):
        # Before anything is read or written, whatever the command line.
        version = run(b"", args=["--version"],
                      env=dict(C_LOCALE, GRID_DISTANCE_KERNEL=""))
        here = re.search(rb"this processor runs ([\w, ]+)\)", version.stdout)[1]
        for name in [b"bogus", b"SSE2", b"neon" if b"sse2" in here else b"sse2"]:
            with self.subTest(name):
                result = run(b"3 4 6 2\n", args=["--version"],
                             env=dict(C_LOCALE, GRID_DISTANCE_KERNEL=name.decode()))
                self.assertEqual(
                    (result.stdout, result.stderr, result.returncode),
                    (b"", b"grid-distance: GRID_DISTANCE_KERNEL=" + name +
                     b": not a kernel this processor runs (it runs " + here +
                     b")\n", 2))
        # A name that begins with a byte above ASCII is a name too, never
        # taken for an unset variable.
        result = run(b"3 4 6 2\n", env=dict(
            C_LOCALE, GRID_DISTANCE_KERNEL="\u00e9"))
        self.assertEqual((result.stdout, result.returncode), (b"", 2))
        self.assertIn(b": not a kernel this processor runs (it runs " + here,
                      result.stderr)

    def test_the_first_of_help_and_version_wins(self):
        self.assertTrue(run(b"", args=["--version", "--help"]).stdout
                        .startswith(b"grid-distance "))
        self.assertTrue(run(b"", args=["--help", "--bogus"]).stdout
                        .startswith(b"Usage: "))

    def test_wrong_options(self):
        try_help = b"Try 'grid-distance --help' for more information.\n"
        cases = [
            (["--bogus"], b"unrecognized option '--bogus'"),
            (["-x"], b"invalid option -- 'x'"),
            (["-xh"], b"invalid option -- 'x'"),
            (["--help=yes"], b"option '--help' doesn't allow an argument"),
            (["--draw", "--format=tsv"], b"option '--draw' belongs to the "
             b"dialogue and cannot be used with '--format=tsv'"),
            (["--"], None),
            (["a", "--nope"], b"unrecognized option '--nope'"),
        ]
        for args, complaint in cases:
            with self.subTest(args):
                result = run(b"3 4 6 2\n", args=args)
                if complaint is None:
                    self.assertEqual(result.returncode, 0)
                    continue
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr,
                                 b"grid-distance: " + complaint + b"\n" +
                                 try_help)
                self.assertEqual(result.returncode, 2)

class OperandTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def file(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_files_read_as_one_stream(self):
        a = self.file("a", b"3 4\n6")      # ends inside a line
        b = self.file("b", b"2\n1 1\n")
        c = self.file("c", b"1 1\n")
        for args in [[a, b, c], [a, "-", c], ["--", a, b, c]]:
            with self.subTest(args):
                stdin = b"2\n1 1\n" if "-" in args else b""
                result = run(stdin, args=args)
                self.assertEqual(result.stdout,
                                 P1 + P2 + EXAMPLE + P1 + P2 +
                                 report(b"1 , 1", b"1 , 1", b"0 , 0", b"0") +
                                 P1 + b"\n")
                self.assertEqual((result.stderr, result.returncode), (b"", 0))

    def test_files_stand_apart_unlike_cat(self):
        # As README says: cat would run "3" into "4"; here the end of a
        # ends its line, and b's byte-order mark is dropped.
        a = self.file("a", b"1 2 3")
        b = self.file("b", b"\xef\xbb\xbf4 5 6 7 8\n")
        args = ["--format=csv", "--no-header"]
        result = run(b"", args=args + [a, b])
        self.assertEqual(result.stdout, b"1,2,3,4,2,-2,2\n5,6,7,8,2,-2,2\n")
        catted = run_command(
            ["sh", "-c", 'a=$1 b=$2; shift 2; cat "$a" "$b" | "$@"', "sh", a,
             b, *COMMAND, *args], capture_output=True)
        self.assertNotEqual(catted.stdout, result.stdout)

    def test_unreadable_files_are_reported_and_skipped(self):
        a = self.file("a", b"3 4\n")
        b = self.file("b", b"6 2\n")
        missing = os.path.join(self.folder, "missing")
        result = run(b"", args=[a, missing, self.folder, b])
        self.assertEqual(result.stdout, P1 + P2 + EXAMPLE + P1 + b"\n")
        self.assertEqual(result.stderr,
                         b"grid-distance: " + missing.encode() +
                         b": No such file or directory\n"
                         b"grid-distance: " + self.folder.encode() +
                         b": " + DIRECTORY_OPERAND + b"\n")
        self.assertEqual(result.returncode, 1)

    def test_names_that_sort_before_the_dash_are_files(self):
        # Only "-" itself is standard input; the empty name is shown as ''.
        self.file("+1.txt", b"3 4 6 2\n")
        self.file("#notes", b"0 0 3 5\n")
        result = run(b"1 1 1 1\n", args=["--format=csv", "--no-header",
                                           "+1.txt", "#notes", ""],
                     cwd=self.folder)
        self.assertEqual(result.stdout, b"3,4,6,2,3,2,3\n0,0,3,5,3,-5,5\n")
        self.assertEqual(result.stderr,
                         b"grid-distance: '': No such file or directory\n")
        self.assertEqual(result.returncode, 1)

    def test_locations_name_each_file_and_line(self):
        a = self.file("a", b"3 4\n\n6 x\n")
        b = self.file("b", b"6 2\n\n\n1 y\n")
        result = run(b"1 1\n1 z\n", args=[a, b, "-"])
        self.assertEqual(
            result.stderr,
            not_coordinate(b'"x"', 3, a.encode(), pair=1) +
            not_coordinate(b'"y"', 4, b.encode(), pair=1) +
            not_coordinate(b'"z"', 2, pair=1))
        self.assertEqual(result.returncode, 1)

    def test_a_pair_skipped_across_files(self):
        a = self.file("a", b"0 0 3 5\n3 4\n")
        b = self.file("b", b"6 x\n3 4 6 2\n")
        result = run(b"", args=["--format=csv", "--no-header", a, b])
        self.assertEqual(result.stdout, b"0,0,3,5,3,-5,5\n3,4,6,2,3,2,3\n")
        self.assertEqual(result.stderr, not_coordinate(
            b'"x"', 1, b.encode(), pair=a.encode() + b":2"))

    def test_the_end_of_a_file_ends_its_last_line(self):
        # No number runs on into the next file, nor a rejected word, nor
        # the rest of a rejected line; pairs still run across files. A
        # byte-order mark at the start of every file is dropped.
        cases = [
            ([b"9 9", b"3 4 6 2\n"], b"9,9,3,4,-6,5,6\n",
             ended_inside(1, b"b")),
            ([b"3 4 6 2\n1x", b"1 1 1 1\n"], b"3,4,6,2,3,2,3\n1,1,1,1,0,0,0\n",
             not_coordinate(b'"1x"', 2, b"a")),
            ([b"3 4 6 2\n0 0 x 5", b"1 1 1 1\n"],
             b"3,4,6,2,3,2,3\n1,1,1,1,0,0,0\n",
             not_coordinate(b'"x"', 2, b"a", more=1)),
            ([b"\xef\xbb\xbf3 4\r\n", b"\xef\xbb\xbf6 2\r\n"], b"3,4,6,2,3,2,3\n",
             b""),
        ]
        for contents, records, stderr in cases:
            with self.subTest(contents):
                names = [self.file(name, data)
                         for name, data in zip(["a", "b"], contents)]
                result = run(b"", args=["--format=csv", "--no-header", *names])
                self.assertEqual(result.stdout, records)
                self.assertEqual(result.stderr, stderr.replace(
                    b": a:", b": " + names[0].encode() + b":").replace(
                    b": b:", b": " + names[1].encode() + b":"))


    @unittest.skipIf(WINDOWS, "under Wine a Unix shell's redirections tell "
                     "no file: windows_test checks this through cmd")
    def test_input_file_is_output_file(self):
        a = self.file("a", b"3 4 6 2\n")
        out = self.file("out", b"0 0 3 5\n")
        for args, how in [([a, out, a], "operand"), ([a, "-"], "standard input"),
                          ([], "standard input")]:
            with self.subTest(how, args=args):
                with open(out, "wb") as f:
                    f.write(b"0 0 3 5\n")
                with open(out, "rb") as stdin, open(out, "ab") as stdout:
                    result = run_command(
                        [*COMMAND, "--format=csv", "--no-header", *args],
                        stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                        env=C_LOCALE)
                name = out.encode() if how == "operand" else STDIN
                self.assertEqual(result.stderr, b"grid-distance: " + name +
                                 b": input file is output file\n")
                self.assertEqual(result.returncode, 1)
                with open(out, "rb") as f:
                    written = f.read()
                self.assertEqual(written, b"0 0 3 5\n" + b"3,4,6,2,3,2,3\n" *
                                 args.count(a))

    def test_names_quoted_where_they_need_it(self):
        spaced = self.file("my points.txt", b"3 4 6 2\nx\n")
        # In the C locale; on Windows text is UTF-8 whatever the locale
        # (Wine takes the arguments' characters from a UTF-8 locale).
        quote = self.file("Zo\u00eb's", b"y\n")
        shown_quote = (b"Zo\xc3\xab'\\''s" if WINDOWS else
                       b"Zo\\xc3\\xab'\\''s")
        result = run(b"", args=[spaced, quote, "x:1: y"], cwd=self.folder,
                     env=LocaleTest.UTF8 if WINDOWS else None)
        folder = self.folder.encode()
        self.assertEqual(
            result.stderr,
            not_coordinate(b'"x"', 2, b"'" + folder + b"/my points.txt'") +
            not_coordinate(b'"y"', 1, b"'" + folder + b"/" + shown_quote + b"'") +
            b"grid-distance: 'x:1: y': No such file or directory\n")
        self.assertEqual(result.returncode, 1)

    @unittest.skipIf(WINDOWS, "descriptor limits are set with ulimit on Unix")
    def test_more_files_than_descriptors(self):
        names = [self.file("f%03d" % k, b"%d 0 0 0\n" % k) for k in range(200)]
        result = run_command(
            ["sh", "-c", 'ulimit -n 64 && exec "$@"', "sh", *COMMAND,
             "--format=csv", "--no-header", *names],
            capture_output=True, env=C_LOCALE)
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.stdout, b"".join(
            b"%d,0,0,0,%d,0,%d\n" % (k, -k, k) for k in range(200)))

    def test_end_of_input_names_the_last_line_read(self):
        a = self.file("a", b"3 4\n6\n")
        empty = self.file("empty", b"")
        result = run(b"", args=[a, empty])
        self.assertEqual(result.stderr, ended_inside(2, a.encode()))

A = (b"3", b"4", b"6", b"2", b"3", b"2", b"3")
B = (b"0", b"0", b"3", b"5", b"3", b"-5", b"5")
C = (b"1", b"1", b"2", b"2", b"1", b"-1", b"1")


class BatchTest(unittest.TestCase):
    """Files of points in the layouts people use, each with a bad token in
    the second pair: in its first point, its second point, and a number out
    of range. Read from a pipe or a file operand, the pair being read is
    skipped with the rest of its line, and reading starts again with a first
    point on the next line: no later pair is re-paired."""

    BAD_X1 = b"x 0 3 5"
    BAD_Y2 = b"0 0 3 y"
    HUGE_X2 = b"0 0 9999999999 5"

    # (layout, input, records, error lines with stdin's name, status)
    CASES = [
        ("pair per line, bad first point",
         b"3 4 6 2\n" + BAD_X1 + b"\n1 1 2 2\n", [A, C],
         not_coordinate(b'"x"', 2, more=3), 1),
        ("pair per line, bad second point",
         b"3 4 6 2\n" + BAD_Y2 + b"\n1 1 2 2\n", [A, C],
         not_coordinate(b'"y"', 2), 1),
        ("pair per line, out of range",
         b"3 4 6 2\n" + HUGE_X2 + b"\n1 1 2 2\n", [A, C],
         out_of_range(b'"9999999999"', 2, more=1), 1),
        # A bad first point leaves its second point to start the next pair:
        # nothing can tell the two apart.
        ("point per line, bad first point",
         b"3 4\n6 2\nx 0\n3 5\n1 1\n2 2\n",
         [A, (b"3", b"5", b"1", b"1", b"-2", b"4", b"4")],
         not_coordinate(b'"x"', 3, more=1) + ended_inside(6), 1),
        ("point per line, bad second point",
         b"3 4\n6 2\n0 0\n3 y\n1 1\n2 2\n", [A, C],
         not_coordinate(b'"y"', 4, pair=3), 1),
        ("point per line, out of range",
         b"3 4\n6 2\n0 0\n9999999999 5\n1 1\n2 2\n", [A, C],
         out_of_range(b'"9999999999"', 4, pair=3, more=1), 1),
        # All on one line: the rest of the line goes with the pair.
        ("one line, bad first point",
         b"3 4 6 2 " + BAD_X1 + b" 1 1 2 2\n", [A],
         not_coordinate(b'"x"', more=7), 1),
        ("one line, bad second point",
         b"3 4 6 2 " + BAD_Y2 + b" 1 1 2 2\n", [A],
         not_coordinate(b'"y"', more=4), 1),
        ("one line, out of range",
         b"3 4 6 2 " + HUGE_X2 + b" 1 1 2 2\n", [A],
         out_of_range(b'"9999999999"', more=5), 1),
        ("good pairs", b"3 4 6 2\n0 0 3 5\n", [A, B], b"", 0),
    ]
    # The same files with CR LF line ends, with lone CRs (old Mac files), and
    # in UTF-16 of either byte order with CR LF (Windows' "Unicode text"):
    # the same records and errors, on the same lines.
    CASES += [(layout.replace("pair per line", "CRLF"),
               data.replace(b"\n", b"\r\n"), values, stderr, status)
              for layout, data, values, stderr, status in CASES[:3]]
    CASES += [(layout.replace("pair per line", "CR"),
               data.replace(b"\n", b"\r"), values, stderr, status)
              for layout, data, values, stderr, status in CASES[:3]]
    CASES += [(layout.replace("pair per line", "UTF-16" + order),
               mark + data.decode().replace("\n", "\r\n").encode(codec),
               values, stderr, status)
              for layout, data, values, stderr, status in CASES[:3]
              for order, mark, codec in [("LE", b"\xff\xfe", "utf-16-le"),
                                         ("BE", b"\xfe\xff", "utf-16-be")]]
    CASES += [
        # An unpaired surrogate is shown by the bytes UTF-8 would give it.
        ("UTF-16 surrogate", b"\xff\xfe" + "3 4 6 2\n0 0 \ud800 5\n1 1 2 2\n"
         .encode("utf-16-le", "surrogatepass"), [A, C],
         not_coordinate(b'"\\xed\\xa0\\x80"', 2, more=1), 1),
        # The words lost with the rest of the line are counted.
        ("many pairs on a line",
         b"3 4 6 2 0 0 3 x 1 1 2 2 0 0 3 5\n1 1 2 2\n", [A, C],
         not_coordinate(b'"x"', 1, more=8), 1),
        ("a word cut in the pair", b"3 4 6 2\n0 0 3x 5 6\n1 1 2 2\n", [A, C],
         not_coordinate(b'"3x"', 2, more=2), 1),
        ("lone CR, many pairs",
         b"1 1 2 2\r5 x 7 8\r3 4 6 2\r0 0 3 5\r", [C, A, B],
         not_coordinate(b'"x"', 2, more=2), 1),
    ]

    @staticmethod
    def records(fmt, values):
        if fmt == "json":
            return b"".join(json_record(*v) for v in values)
        header, sep = ((TSV_HEADER, b"\t") if fmt == "tsv" else
                       (CSV_HEADER, b","))
        return header + b"".join(sep.join(v) + b"\n" for v in values)

    def test_layouts(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "points.txt")
            for layout, data, values, stderr, status in self.CASES:
                with open(path, "wb") as f:
                    f.write(data)
                for fmt in ["tsv", "csv", "json"]:
                    args = ["--format=" + fmt]
                    for how, stdin, operands, name in [
                            ("pipe", data, [], STDIN),
                            ("file", b"", [path], path.encode())]:
                        with self.subTest(layout, fmt=fmt, how=how):
                            result = run(stdin, args=args + operands)
                            self.assertEqual(result.stdout,
                                             self.records(fmt, values))
                            self.assertEqual(result.stderr, stderr.replace(
                                b": " + STDIN + b":", b": " + name + b":"))
                            self.assertEqual(result.returncode, status)


def record_error(line, problem, name=STDIN):
    """The error line of a record that gives no pair."""
    return (b"grid-distance: " + where(line, name) + problem +
            b"; the record is skipped\n")


NOT_WHOLE = b" is not a whole number from -2147483648 to 2147483647"
OUTSIDE = b" is outside -2147483648 to 2147483647"
D = (b"1", b"5", b"3", b"0", b"2", b"5", b"5")


class RecordLayoutTest(unittest.TestCase):
    """Records read as they were written, however a tool lays them out:
    random pairs among random other columns, headers in any order and case,
    quotes, separators, line ends and JSON layouts; each run must give
    exactly the pairs written, in order, with no error line."""

    PAIR = ["x1", "y1", "x2", "y2"]
    TEXTS = ["", "Home", "a, b", "say \"hi\"", "two\nlines", "tab\there",
             "semi;colon", "pipe|d", "2024", " blanks ", "\u00e9t\u00e9", "3"]

    @staticmethod
    def number_text(rng, value, json_number):
        """A whole number as some tool writes it."""
        forms = [str(value), str(value) + ".0"]
        if value != 0 and abs(value) < 10 ** 8:
            forms.append("%dE+01" % value if value % 10 == 0 and False
                         else "%d0e-1" % value)
        if value == 0:
            forms.append("-0.0")
        if not json_number:
            forms.append(str(value) + ".")
        return rng.choice(forms)

    def pairs(self, rng):
        edge = [-2147483648, 2147483647, 0, -1, 1]
        return [[rng.choice(edge) if rng.random() < 0.1
                 else rng.randint(-10 ** rng.randint(0, 9), 10 ** 9)
                 for _ in range(4)] for _ in range(rng.randint(1, 40))]

    def check(self, data, args, pairs, note):
        result = run(data, args=[*args, "--format=csv", "--no-header"])
        got = [[int(v) for v in line.split(b",")[:4]]
               for line in result.stdout.splitlines()]
        self.assertEqual((got, result.stderr, result.returncode),
                         (pairs, b"", 0), "%s %s\n%r" % (note, args, data))

    def delimited(self, rng, fmt):
        pairs = self.pairs(rng)
        separator = "\t" if fmt == "tsv" else rng.choice([",", ";", "\t", "|"])
        extras = rng.randint(0, 3)
        order = list(range(4 + extras))
        rng.shuffle(order)
        header = rng.random() < 0.75
        by_name = header and rng.random() < 0.3
        names = []
        for column in range(4 + extras):
            if column < 4:
                name = ("Start " if column < 2 else "End ") + "XY"[column % 2] \
                    if by_name else self.PAIR[column]
                name = "".join(c.upper() if rng.random() < 0.5 else c
                               for c in name)
            else:
                name = rng.choice(["id", "Name", "2024", "note, full", "x"]) + \
                    str(column)
            names.append(name)
        line_end = rng.choice(["\n", "\r\n"])

        def field(text, is_number):
            special = any(c in text for c in ",;\t|\"\n ") or text == ""
            if special or rng.random() < 0.2:
                return '"' + text.replace('"', '""') + '"'
            return text

        rows = []
        if fmt == "csv" and rng.random() < 0.2:
            rows.append("sep=" + separator)
        if header:
            rows.append(separator.join(field(names[c], False) for c in order))
        for pair in pairs:
            values = [self.number_text(rng, v, False) for v in pair] + [
                rng.choice(self.TEXTS) for _ in range(extras)]
            rows.append(separator.join(field(values[c], True) for c in order))
            if rng.random() < 0.05:
                rows.append(separator * (3 + extras))  # an empty row
        args = ["--input=" + fmt]
        if by_name:
            args.append("--columns=" + ",".join(names[:4]).replace("X", "x"))
        elif not header and (extras or order[:4] != [0, 1, 2, 3]):
            args.append("--columns=" + ",".join(
                str(order.index(c) + 1) for c in range(4)))
        if fmt == "csv" and rng.random() < 0.2:
            args.append("--separator=" + ("tab" if separator == "\t"
                                          else separator))
        return (line_end.join(rows) + line_end).encode(), args, pairs

    def json_records(self, rng):
        pairs = self.pairs(rng)
        objects = []
        for pair in pairs:
            members = [(("X" if rng.random() < 0.2 else "x") + n[1:]
                        if n[0] == "x" else n, v)
                       for n, v in zip(self.PAIR, pair)]
            members += [("name", rng.choice(self.TEXTS)), ("tags", [1, {"x1": 9}]),
                        ("none", None)][:rng.randint(0, 3)]
            rng.shuffle(members)
            objects.append(members)

        def dump(members, indent):
            text = "{" + ", ".join(
                json.dumps(n) + ": " + (self.number_text(rng, v, True)
                                        if isinstance(v, int) else json.dumps(v))
                for n, v in members) + "}"
            return json.dumps(json.loads(text), indent=indent) \
                if indent and "e" not in text.lower().replace("none", "") \
                else text

        layout = rng.choice(["lines", "array", "pretty array", "pretty",
                             "several on a line"])
        if layout == "lines":
            text = "".join(dump(o, None) + "\n" for o in objects)
        elif layout == "array":
            text = "[" + ",\n ".join(dump(o, None) for o in objects) + "]\n"
        elif layout == "pretty array":
            text = "[\n" + ",\n".join(dump(o, 2) for o in objects) + "\n]\n"
        elif layout == "pretty":
            text = "".join(dump(o, 2) + "\n" for o in objects)
        else:
            text = " ".join(dump(o, None) for o in objects) + "\n"
        return text.encode(), ["--input=" + rng.choice(["json", "jsonl"])], pairs

    def test_every_layout_gives_the_pairs_written(self):
        rng = random.Random(47)
        for trial in range(15 if UNDER_WINE else 120):
            fmt = ["csv", "tsv", "json", "lines"][trial % 4]
            if fmt == "json":
                data, args, pairs = self.json_records(rng)
            elif fmt == "lines":
                pairs = self.pairs(rng)
                data = b"".join(
                    rng.choice([b" ", b"\t", b"  "]).join(
                        str(v).encode() for v in pair) + b"\n"
                    for pair in pairs)
                args = ["--input=lines"]
            else:
                data, args, pairs = self.delimited(rng, fmt)
            self.check(data, args, pairs, "trial %d" % trial)

    def test_every_output_format_reads_back(self):
        # What each output format writes, read back by its reader, with the
        # seven columns and the header.
        rng = random.Random(7)
        pairs = self.pairs(rng) + self.pairs(rng)
        words = b"".join(b" ".join(str(v).encode() for v in p) + b"\n"
                         for p in pairs)
        for fmt in ["tsv", "csv", "json"]:
            with self.subTest(fmt):
                written = run(words, args=["--format=" + fmt]).stdout
                self.check(written, ["--input=" + fmt], pairs, fmt)


class RecordFixturesTest(unittest.TestCase):
    """Files that real tools wrote (scripts/record-fixtures: sqlite3, Miller,
    jq, Python's csv and json), each read as its manifest says: every one
    holds the same four pairs, and gives them with no error line."""

    PAIRS = [[3, 4, 6, 2], [0, 0, 3, 5], [-7, 1, -7, 1],
             [2147483647, -2147483648, 0, 0]]

    def test_files_of_real_tools(self):
        folder = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                              "fixtures", "records")
        with open(os.path.join(folder, "MANIFEST"), encoding="utf-8") as f:
            manifest = [line.rstrip("\n").split("\t") for line in f]
        self.assertGreaterEqual(len(manifest), 14)
        for name, args in manifest:
            with self.subTest(name):
                with open(os.path.join(folder, name), "rb") as f:
                    data = f.read()
                result = run(data, args=[*args.split(), "--format=csv",
                                         "--no-header"])
                got = [[int(v) for v in line.split(b",")[:4]]
                       for line in result.stdout.splitlines()]
                self.assertEqual((got, result.stderr, result.returncode),
                                 (self.PAIRS, b"", 0))


class RecordInputTest(unittest.TestCase):
    """--input reads a record at a time: a record gives one pair or one
    error line and costs nothing else. Each row is read through a pipe and
    as a file, into csv records (header left out)."""

    # (name, --input, input, records, error lines with stdin's name)
    CASES = [
        ("lines", "lines",
         b"3 4 6 2\n\n  0 0 3 5  \n \t\n+1 01 2 2", [A, B, C], b""),
        ("lines, wrong counts and a bad field", "lines",
         b"3 4 6 2\n1 2 3\n0 0 3 5 9\n1 1 x 2\n1 1 2 2\n", [A, C],
         record_error(2, b"3 fields, a pair has 4") +
         record_error(3, b"5 fields, a pair has 4") +
         record_error(4, b'x2: "x"' + NOT_WHOLE)),
        # Where words would re-pair every later row, records cost their own.
        ("lines, a fifth number and a short row", "lines",
         b"1 2 3 4\n5 6 7 8 9\n10 11 12 13\n14 15 16\n", [
             (b"1", b"2", b"3", b"4", b"2", b"-2", b"2"),
             (b"10", b"11", b"12", b"13", b"2", b"-2", b"2")],
         record_error(2, b"5 fields, a pair has 4") +
         record_error(4, b"3 fields, a pair has 4")),
        ("lines, lone CR and CR LF", "lines",
         b"3 4 6 2\r1 2 3\r\n0 0 3 5\r", [A, B],
         record_error(2, b"3 fields, a pair has 4")),
        ("lines, out of range", "lines", b"0 0 3 2147483648\n3 4 6 2\n", [A],
         record_error(1, b'y2: "2147483648"' + OUTSIDE)),
        ("tsv, the program's own records", "tsv",
         TSV_HEADER + b"3\t4\t6\t2\t3\t2\t3\n0\t0\t3\t5\t3\t-5\t5\n", [A, B],
         b""),
        ("tsv without a header", "tsv", b"3\t4\t6\t2\n\n0\t0\t3\t5\n", [A, B],
         b""),
        ("tsv, empty field and short row", "tsv",
         b"3\t4\t\t2\n3\t4\t6\n1\t1\t2\t2\n", [C],
         record_error(1, b'x2: ""' + NOT_WHOLE) +
         record_error(2, b"3 fields, a pair has 4")),
        ("tsv, a header of other names", "tsv",
         b"a\tb\tc\td\n1\tx\t2\t2\n1\t1\t2\t2\t9\n3\t4\t6\t2\n", [A],
         record_error(2, b'b: "x"' + NOT_WHOLE) +
         record_error(3, b"5 fields, the header has 4")),
        ("csv, a spreadsheet's export", "csv",
         b'\xef\xbb\xbfx1,y1,x2,y2\r\n"3","4","6","2"\r\n0, 0 ,3,5\r\n', [A, B],
         b""),
        ("csv, the program's own records", "csv",
         CSV_HEADER + b"3,4,6,2,3,2,3\n", [A], b""),
        ("csv, semicolons", "csv",
         b"X1 ; Y1;x2;y2\n3;4;6;2\n0;0;3;x\n", [A],
         record_error(3, b'y2: "x"' + NOT_WHOLE)),
        ("csv, a header naming the columns in its own order", "csv",
         b'name,y2,x2,y1,x1\n"a, b\nand c",2,6,4,3\n"d ""e""",5,3,0,0\n'
         b'"f\ng",x,1,1,1\n', [A, B],
         record_error(5, b'y2: "x"' + NOT_WHOLE)),
        # It costs the line it starts on alone.
        ("csv, a quote never closed", "csv", b'3,4,6,2\n"0,0,3,5\n0,0,3,5\n',
         [A, B], record_error(2, b"a quoted field is not closed before the "
                                 b"end of the input")),
        ("csv, wrong counts", "csv", b"x1,y1,x2,y2\n1,2,3\n3,4,6,2,\n3,4,6,2\n",
         [A], record_error(2, b"3 fields, the header has 4") +
         record_error(3, b"5 fields, the header has 4")),
        # A first record with numbers in it is data, bad or not: never a
        # header that would drop it silently.
        ("csv, a bad first record", "csv", b"3,4,6,x\n3,4,6,2\n", [A],
         record_error(1, b'y2: "x"' + NOT_WHOLE)),
        ("json", "json",
         b'{"x1":3,"y1":4,"x2":6,"y2":2}\n\n'
         b'{"y2":5,"x2":3.0,"name":"a","y1":0,"x1":0e5}\n'
         b' {"x1":1, "y1":50e-1, "x2":0.3e1, "y2":-0}\n', [A, B, D], b""),
        ("json, bad records", "json",
         b'{"x1":3,"y1":4,"x2":6}\n{"x1":"3","y1":4,"x2":6,"y2":2}\n'
         b'{"x1":1.5,"y1":4,"x2":6,"y2":2}\n{"x1":3,"y1":true,"x2":6,"y2":2}\n'
         b'{"x1":3,"y1":4,"x2":3e10,"y2":2}\n{"x1":3,"y1":4,\n[3,4,6,2]\n'
         b'{"x1":3,"y1":4,"x2":6,"y2":2}\n', [A],
         record_error(1, b'"y2" is missing') +
         record_error(2, b'x1: "3" is a string, not a number') +
         record_error(3, b'x1: "1.5"' + NOT_WHOLE) +
         record_error(4, b"y1: true" + NOT_WHOLE) +
         record_error(5, b'x2: "3e10"' + OUTSIDE) +
         b"grid-distance: " + STDIN + b":7:1: not JSON: Missing a "
         b"name for object member; the record from line 6 is skipped\n" +
         record_error(7, b"a record is a JSON object, not an array")),
    ]

    def test_records(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "points")
            for name, fmt, data, values, stderr in self.CASES:
                with open(path, "wb") as f:
                    f.write(data)
                for how, stdin, operands, shown in [
                        ("pipe", data, [], STDIN),
                        ("file", b"", [path], path.encode())]:
                    with self.subTest(name, how=how):
                        result = run(stdin, args=["--input=" + fmt,
                                                  "--format=csv", "--no-header",
                                                  *operands])
                        self.assertEqual(result.stdout, b"".join(
                            b",".join(v) + b"\n" for v in values))
                        self.assertEqual(result.stderr, stderr.replace(
                            b": " + STDIN + b":", b": " + shown + b":"))
                        self.assertEqual(result.returncode, 1 if stderr else 0)

    def test_a_record_too_long_to_keep(self):
        # Memory stays bounded: a record of more than 1 MiB is read to its
        # end and rejected, and the next one is read.
        for fmt, record in [("lines", b"5 " * 600000),
                            ("csv", b"5," * 600000)]:
            with self.subTest(fmt):
                result = run(b"3 4 6 2\n".replace(b" ", b"," if fmt == "csv"
                                                  else b" ") + record +
                             b"\n0 0 3 5\n".replace(b" ", b"," if fmt == "csv"
                                                    else b" "),
                             args=["--input=" + fmt, "--format=csv",
                                   "--no-header"])
                self.assertEqual(result.stdout,
                                 b",".join(A) + b"\n" + b",".join(B) + b"\n")
                self.assertEqual(result.stderr, record_error(
                    2, b"a record is at most 1048576 bytes long"))
        # A quote still open after 1 MiB costs its first line; the lines
        # it took are read again, each a record of its own (here 599,999
        # lines of one field, their errors counted past the first 100), and
        # so is the line of the next stray quote and what follows it.
        result = run(b"3,4,6,2\n" + b'"' + b"a\n" * 600000 + b'",1,1,1' +
                     b"\n0,0,3,5\n",
                     args=["--input=csv", "--format=csv", "--no-header"])
        self.assertEqual(result.stdout,
                         b",".join(A) + b"\n" + b",".join(B) + b"\n")
        errors = result.stderr.split(b"\n")
        self.assertEqual(errors[0] + b"\n", record_error(
            2, b"a quoted field is not closed within 1048576 bytes"))
        self.assertEqual(errors[1] + b"\n",
                         record_error(3, b"1 field, a pair has 4"))
        self.assertEqual(errors[100] + b"\n", hidden(599901))
        self.assertEqual(len(errors), 102)

    def test_round_trip(self):
        # Every record format reads back what it writes, header and all.
        data = b"3 4 6 2\n0 0 3 5\n-2147483648 0 2147483647 -1\n+7 007 -0 1\n"
        for fmt in ["tsv", "csv", "json"]:
            with self.subTest(fmt):
                written = run(data, args=["--format=" + fmt]).stdout
                again = run(written, args=["--input=" + fmt, "--format=" + fmt])
                self.assertEqual((again.stdout, again.stderr, again.returncode),
                                 (written, b"", 0))

    def test_dialogue_as_with_words(self):
        # With the dialogue (and pictures), records write the same bytes,
        # prompts included, as words one pair to a line.
        pairs = [b"3 4 6 2", b"0 0 1000000 -5", b"-7 1 -7 1"]
        words = run(b"\n".join(pairs) + b"\n").stdout
        drawn = run(b"\n".join(pairs) + b"\n", args=["--draw"]).stdout
        for fmt, sep in [("lines", b" "), ("tsv", b"\t"), ("csv", b",")]:
            text = b"".join(p.replace(b" ", sep) + b"\n" for p in pairs)
            with self.subTest(fmt):
                self.assertEqual(run(text, args=["--input=" + fmt]).stdout, words)
                self.assertEqual(
                    run(text, args=["--input=" + fmt, "--draw"]).stdout, drawn)
        text = b"".join(b'{"x1":%s,"y1":%s,"x2":%s,"y2":%s}\n' %
                        tuple(p.split()) for p in pairs)
        self.assertEqual(run(text, args=["--input=json"]).stdout, words)

    def test_many_records_through_the_lane(self):
        # Enough plain records that most go through the fast lane, with bad
        # ones among them: each costs its own line and nothing else.
        good = [(k, -k, 2 * k, 7) for k in range(20000)]
        for fmt, sep in [("lines", b" "), ("tsv", b"\t"), ("csv", b",")]:
            rows = [sep.join(b"%d" % v for v in g) for g in good]
            rows[7000] += sep + b"9"
            rows[13000] += b"x"
            with self.subTest(fmt):
                result = run(b"\n".join(rows) + b"\n",
                             args=["--input=" + fmt, "--format=csv",
                                   "--no-header"])
                kept = [g for k, g in enumerate(good) if k not in (7000, 13000)]
                self.assertEqual(result.stdout, b"".join(
                    b"%d,%d,%d,%d,%d,%d,%d\n" % (
                        a, b, c, d, c - a, b - d, max(abs(c - a), abs(b - d)))
                    for a, b, c, d in kept))
                self.assertEqual(len(result.stderr.splitlines()), 2)


if __name__ == "__main__":
    unittest.main()

"""The built program driven through pipes: whole outputs compared byte for byte."""

import os
import signal
import subprocess
import unittest

PROGRAM = os.environ["GRID_DISTANCE"]

P1 = b"Enter the first point's coordinates: "
P2 = b"\nEnter the second point's coordinates: "
ENDED_INSIDE = b"grid-distance: input ended before both points were complete\n"


def report(point1, point2, path, distance):
    """The four report lines and the two empty lines after them."""
    return (b"\nPoint 1 : (" + point1 + b")\nPoint 2 : (" + point2 +
            b")\nPath    : (" + path + b")\nDistance: " + distance + b"\n\n\n")


def not_coordinate(quoted):
    return (b"grid-distance: " + quoted +
            b" is not a whole number from -2147483648 to 2147483647\n")


def out_of_range(quoted):
    return (b"grid-distance: " + quoted +
            b" is outside -2147483648 to 2147483647\n")


EXAMPLE = report(b"3 , 4", b"6 , 2", b"3 , 2", b"3")


def run(stdin, **kwargs):
    return subprocess.run([PROGRAM], input=stdin, capture_output=True,
                          timeout=60, **kwargs)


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
    ("ends after one number", b"3", P1 + b"\n", ENDED_INSIDE, 1),
    ("ends inside the second point", b"3 4\n6\n", P1 + P2 + b"\n",
     ENDED_INSIDE, 1),
    ("bad first point is asked again", b"abc 1\n3 4\n6 2\n",
     P1 + P1 + P2 + EXAMPLE + P1 + b"\n", not_coordinate(b'"abc"'), 1),
    ("bad second point keeps the first", b"3 4\n6 x\n6 2\n",
     P1 + P2 + P2 + EXAMPLE + P1 + b"\n", not_coordinate(b'"x"'), 1),
    ("text right after a number", b"3 4\n6x 2\n6 2\n",
     P1 + P2 + P2 + EXAMPLE + P1 + b"\n", not_coordinate(b'"x"'), 1),
    ("lone sign, decimal point", b"- 1\n3.5\n3 4 6 2\n",
     P1 + P1 + P1 + P2 + EXAMPLE + P1 + b"\n",
     not_coordinate(b'"-"') + not_coordinate(b'".5"'), 1),
    ("out of range", b"3 2147483648\n-2147483649\n3 4 6 2\n",
     P1 + P1 + P1 + P2 + EXAMPLE + P1 + b"\n",
     out_of_range(b'"2147483648"') + out_of_range(b'"-2147483649"'), 1),
    ("control bytes and bytes above 127 are escaped",
     b"\x1b[31m\x00\"\\\n\xc3\xa9\xff\n3 4 6 2\n",
     P1 + P1 + P1 + P2 + EXAMPLE + P1 + b"\n",
     not_coordinate(b'"\\x1b[31m\\x00\\x22\\x5c"') +
     not_coordinate(b'"\\xc3\\xa9\\xff"'), 1),
    ("long rejected text is cut short", b"z" * 100 + b"\n3 4 6 2\n",
     P1 + P1 + P2 + EXAMPLE + P1 + b"\n",
     not_coordinate(b'"' + b"z" * 32 + b'"...'), 1),
    ("a number with a million digits", b"9" * 1000000 + b"\n3 4 6 2\n",
     P1 + P1 + P2 + EXAMPLE + P1 + b"\n",
     out_of_range(b'"' + b"9" * 32 + b'"...'), 1),
    ("ends after a lone sign", b"3 4\n6 -",
     P1 + P2 + P2 + b"\n", not_coordinate(b'"-"') + ENDED_INSIDE, 1),
    ("rejected text then the end", b"3 4\nabc",
     P1 + P2 + P2 + b"\n", not_coordinate(b'"abc"') + ENDED_INSIDE, 1),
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

    def test_input_from_dev_null(self):
        with open(os.devnull, "rb") as null:
            result = subprocess.run([PROGRAM], stdin=null, capture_output=True,
                                    timeout=60)
        self.assertEqual((result.stdout, result.stderr, result.returncode),
                         (P1 + b"\n", b"", 0))

    def test_input_closed(self):
        result = subprocess.run(
            ["sh", "-c", 'exec "$0" <&-', PROGRAM], capture_output=True,
            timeout=60)
        self.assertEqual(result.stdout, P1 + b"\n")
        self.assertEqual(result.stderr,
                         b"grid-distance: cannot read input: Bad file descriptor\n")
        self.assertEqual(result.returncode, 1)

    def test_input_is_a_directory(self):
        result = subprocess.run(["sh", "-c", 'exec "$0" < /', PROGRAM],
                                capture_output=True, timeout=60)
        self.assertEqual(result.stderr,
                         b"grid-distance: cannot read input: Is a directory\n")
        self.assertEqual(result.returncode, 1)

    def test_output_to_full_device(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([PROGRAM], input=b"3 4\n6 2\n" * 1000,
                                    stdout=full, stderr=subprocess.PIPE,
                                    timeout=60)
        self.assertEqual(
            result.stderr,
            b"grid-distance: cannot write output: No space left on device\n")
        self.assertEqual(result.returncode, 1)

    def test_closed_pipe_ends_by_sigpipe(self):
        reader, writer = os.pipe()
        os.close(reader)
        with subprocess.Popen([PROGRAM], stdin=subprocess.PIPE, stdout=writer,
                              stderr=subprocess.PIPE) as process:
            os.close(writer)
            _, stderr = process.communicate(b"3 4 6 2\n" * 100000, timeout=60)
        self.assertEqual(process.returncode, -signal.SIGPIPE)
        self.assertEqual(stderr, b"")

    def test_arguments_are_ignored(self):
        result = subprocess.run([PROGRAM, "--help", "x"], input=b"3 4\n6 2\n",
                                capture_output=True, timeout=60)
        self.assertEqual(result.stdout, P1 + P2 + EXAMPLE + P1 + b"\n")


if __name__ == "__main__":
    unittest.main()

"""The benchmark script keeps working: a tiny run of it."""

import os
import subprocess
import sys
import unittest

PROGRAM = os.environ["GRID_DISTANCE"]
BENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench",
                     "run.py")


class BenchSmokeTest(unittest.TestCase):
    def test_tiny_run(self):
        result = subprocess.run(
            [sys.executable, BENCH, "--program", PROGRAM, "--cycles", "200",
             "--rounds", "1", "--hostile-mb", "1",
             "--latency-cycles", "20"],
            capture_output=True, text=True, timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("awk writes the same bytes: yes; the same tsv: yes",
                      result.stdout)
        self.assertIn("parallel writes the same records: yes", result.stdout)
        self.assertIn("program vs cat > /dev/null: CPU", result.stdout)
        self.assertRegex(result.stdout,
                         r"cat reads the report at \d+\.\d GB/s of CPU\n")
        self.assertRegex(result.stdout, r"program vs cat > /dev/null, fastest "
                         r"rounds: CPU \d+\.\d\dx \(\d+\.\d against "
                         r"\d+\.\d ms\)\n")
        self.assertIn("parallel vs one process: CPU", result.stdout)
        self.assertIn("every input format and Miller write the same "
                      "records: yes", result.stdout)
        self.assertRegex(result.stdout, r"start-up, on empty input: program "
                         r"\d+\.\d\d ms, cat \d+\.\d\d ms of CPU "
                         r"\(\d+\.\d\dx\)\n")
        self.assertIn("--input=json: ", result.stdout)
        self.assertIn("round trip through pipes", result.stdout)
        # valgrind runs every build but AddressSanitizer's.
        counted = (r"not counted" if os.environ.get("GRID_DISTANCE_SANITIZE")
                   == "ON" else r"\d+; mispredicted branches per cycle "
                   r"\(cachegrind\): \d+\.\d\d\n")
        # Each kernel the processor runs, the one in use first (AVX-512's,
        # which valgrind cannot run, said to be not counted); the portable
        # one everywhere.
        self.assertRegex(result.stdout, r"instructions per cycle \(callgrind"
                         r"(, 200 cycles less start-up\), \w+ kernel \(in use\): "
                         + counted + r"|\), avx512 kernel \(in use\): not counted)")
        self.assertRegex(result.stdout, r"instructions per cycle \(callgrind, "
                         r"200 cycles less start-up\), portable kernel"
                         r"( \(in use\))?: " + counted)
        self.assertIn("peak memory, 1 MB rejected line", result.stdout)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Batch speed and peak memory of grid-distance, measured side by side.

Generates a reproducible input (four coordinates per cycle, one per line, a
mix of small and full-range values), then times in alternating rounds:
  program    grid-distance < input > /dev/null
  piped      grid-distance < input | cat > /dev/null
  cat        cat report | cat > /dev/null    (the same output bytes, same pipe)
  awk        an awk one-liner writing the same reports, < input > /dev/null
  baseline   the straightforward tied-stream program, < input > /dev/null
and prints medians and ratios, then peak resident memory of the program for
ordinary and hostile inputs.
"""

import argparse
import os
import platform
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

AWK = r"""BEGIN { P1 = "Enter the first point's coordinates: "
        P2 = "\nEnter the second point's coordinates: " }
{ v[n++] = $1 + 0 }
n == 4 { dx = v[2] - v[0]; dy = v[1] - v[3]
  d = dx < 0 ? -dx : dx; e = dy < 0 ? -dy : dy; if (e > d) d = e
  printf "%s%s\nPoint 1 : (%.0f , %.0f)\nPoint 2 : (%.0f , %.0f)\nPath    : (%.0f , %.0f)\nDistance: %.0f\n\n\n", P1, P2, v[0], v[1], v[2], v[3], dx, dy, d
  n = 0 }
END { printf "%s\n", P1 }"""


def generate(path, cycles, seed=20261213):
    """Four coordinates per cycle, one per line; the first cycle is small so
    that its general-notation path reads the same in every tool."""
    rng = random.Random(seed)
    lines = ["3", "4", "6", "2"]
    for _ in range(cycles - 1):
        for _ in range(4):
            if rng.random() < 0.5:
                lines.append(str(rng.randint(-1000, 1000)))
            else:
                lines.append(str(rng.randint(-2**31, 2**31 - 1)))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def timed(command, stdin_path):
    with open(stdin_path, "rb") as stdin:
        start = time.perf_counter()
        subprocess.run(command, stdin=stdin, stdout=subprocess.DEVNULL,
                       shell=isinstance(command, str), check=True)
        return time.perf_counter() - start


def peak_kib(command, stdin_path):
    """Peak resident memory of one run, from /usr/bin/time -v."""
    with open(stdin_path, "rb") as stdin:
        result = subprocess.run(["/usr/bin/time", "-v", *command], stdin=stdin,
                                stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
    for line in result.stderr.splitlines():
        if "Maximum resident set size" in line:
            return int(line.split(":")[1])
    raise RuntimeError("no memory figure from /usr/bin/time")


def machine():
    cpu = platform.processor()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"{cpu}, {os.cpu_count()} cores, Linux {platform.release()}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build",
                                                          "grid-distance"))
    parser.add_argument("--cycles", type=int, default=1_000_000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--hostile-mb", type=int, default=64,
                        help="size of the long-line inputs for the memory runs")
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    with tempfile.TemporaryDirectory() as work:
        def path(name):
            return os.path.join(work, name)

        generate(path("input"), args.cycles)
        subprocess.run(["g++", "-O2", "-fwrapv", "-o", path("baseline"),
                        os.path.join(HERE, "baseline.cc")], check=True)
        with open(path("input"), "rb") as i, open(path("report"), "wb") as o:
            subprocess.run([program], stdin=i, stdout=o, check=True)
        with open(path("input"), "rb") as i, open(path("awk"), "wb") as o:
            subprocess.run(["awk", AWK], stdin=i, stdout=o, check=True)
        with open(path("report"), "rb") as a, open(path("awk"), "rb") as b:
            same = a.read() == b.read()
        report_bytes = os.path.getsize(path("report"))

        commands = {
            "program": [program],
            "piped": f"'{program}' | cat > /dev/null",
            "cat": f"cat '{path('report')}' | cat > /dev/null",
            "awk": ["awk", AWK],
            "baseline": [path("baseline")],
        }
        times = {name: [] for name in commands}
        for _ in range(args.rounds):
            for name, command in commands.items():
                stdin = path("report") if name == "cat" else path("input")
                times[name].append(timed(command, stdin))
        median = {name: statistics.median(t) for name, t in times.items()}

        print(f"machine: {machine()}")
        print(f"input: {args.cycles} cycles, "
              f"{os.path.getsize(path('input'))} bytes; "
              f"report: {report_bytes} bytes; "
              f"medians of {args.rounds} alternating rounds")
        print(f"awk writes the same bytes: {'yes' if same else 'NO'}")
        for name in commands:
            print(f"  {name:9} {median[name] * 1000:10.1f} ms  "
                  f"{args.cycles / median[name] / 1e6:8.2f} M cycles/s")
        print(f"program vs baseline (cycles/s): "
              f"{median['baseline'] / median['program']:.1f}x faster")
        print(f"piped program vs cat through a pipe (time): "
              f"{median['piped'] / median['cat']:.2f}x")
        print(f"program vs awk one-liner (cycles/s): "
              f"{median['awk'] / median['program']:.1f}x faster")

        # Peak memory: ordinary input and inputs made of one very long run.
        size = args.hostile_mb * 1024 * 1024
        with open(path("ten"), "w") as f:
            f.write("3\n4\n6\n2\n" * 10)
        with open(path("zeros"), "wb") as f:
            f.write(b"0" * size + b"5\n1\n2\n3\n")
        with open(path("blanks"), "wb") as f:
            f.write(b" " * size + b"5\n1\n2\n3\n")
        with open(path("rejected"), "wb") as f:
            f.write(b"z" * size + b"\n5\n1\n2\n3\n")
        base = peak_kib([program], path("ten"))
        print(f"peak memory, 10 cycles: {base} KiB")
        for name, label in [("input", f"{args.cycles} cycles"),
                            ("zeros", f"{args.hostile_mb} MB of leading zeros"),
                            ("blanks", f"{args.hostile_mb} MB of blanks"),
                            ("rejected", f"{args.hostile_mb} MB rejected line")]:
            kib = peak_kib([program], path(name))
            print(f"peak memory, {label}: {kib} KiB ({kib - base:+d} KiB)")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())

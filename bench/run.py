#!/usr/bin/env python3
"""Batch speed, latency and peak memory of grid-distance, side by side.

Generates a reproducible input (four coordinates per cycle, one per line, a
mix of small and full-range values) and its report, then runs in paired,
alternating rounds:
  program     grid-distance < input > /dev/null
  cat         cat report > /dev/null                (floor: reading the bytes;
              a copy of the report written just before the rounds)
  piped       grid-distance < input | cat > /dev/null
  cat|cat     cat report | cat > /dev/null          (floor: the bytes through a pipe)
  awk         an awk one-liner writing the same reports
  baseline    the straightforward tied-stream program
  start-up    grid-distance < an empty file > /dev/null, against
  cat-start   cat on the same (what starting a process costs at all)
  tsv         grid-distance --format=tsv < input > /dev/null
  awk-tsv     an awk one-liner writing the same tsv
  lines       grid-distance --format=tsv --no-header < pairs > /dev/null,
              the same pairs one to a line
  parallel    the same through GNU parallel over the machine's cores, as the
              README shows it (parallel --pipe -k --block 16M)
  in-lines    the same pairs read as records: --input=lines
  in-tsv      ... as tab-separated values: --input=tsv
  in-csv      ... as comma-separated values: --input=csv
  in-json     ... as JSON Lines: --input=json
  own-csv     the program's own seven-column csv of the same pairs, read
              back with --input=csv (and own-tsv likewise)
  k-KERNEL    the program with each fast-lane kernel the processor runs,
              forced (GRID_DISTANCE_KERNEL)
  mlr-tsv     Miller reading the same tsv (and likewise mlr-csv, mlr-json),
              writing the same records
Each is measured as CPU time (user + sys of every process of the command,
from the rusage of waited-for children) and wall time; medians are printed
with the ratios. Then the interactive round trip through pipes (a client
writing one cycle and reading the report and the next prompt, against the
same client talking to cat), and peak resident memory for ordinary and
hostile inputs.
"""

import argparse
import os
import platform
import random
import resource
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

AWK_TSV = r"""BEGIN { print "x1\ty1\tx2\ty2\tpath_x\tpath_y\tdistance" }
{ v[n++] = $1 + 0 }
n == 4 { dx = v[2] - v[0]; dy = v[1] - v[3]
  d = dx < 0 ? -dx : dx; e = dy < 0 ? -dy : dy; if (e > d) d = e
  printf "%.0f\t%.0f\t%.0f\t%.0f\t%.0f\t%.0f\t%.0f\n", v[0], v[1], v[2], v[3], dx, dy, d
  n = 0 }"""

P1 = b"Enter the first point's coordinates: "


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


def measured(command, stdin_path):
    """(CPU seconds of all the command's processes, wall seconds)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(stdin_path, "rb") as stdin:
        start = time.perf_counter()
        subprocess.run(command, stdin=stdin, stdout=subprocess.DEVNULL,
                       shell=isinstance(command, str), check=True)
        wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return cpu, wall


def round_trip(command, cycles):
    """Seconds per cycle for a client that writes one cycle and waits for
    everything it answers: the report and the next prompt from the program,
    the same bytes back from cat."""
    process = subprocess.Popen(command, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, bufsize=0)
    cycle = b"3\n4\n6\n2\n"
    is_cat = command == ["cat"]
    if not is_cat:
        expect = P1  # the first prompt comes before any input
        got = b""
        while len(got) < len(expect):
            got += process.stdout.read(len(expect) - len(got))
    answer = (b"\nEnter the second point's coordinates: \nPoint 1 : (3 , 4)\n"
              b"Point 2 : (6 , 2)\nPath    : (3 , 2)\nDistance: 3\n\n\n" + P1)
    size = len(cycle) if is_cat else len(answer)
    start = time.perf_counter()
    for _ in range(cycles):
        process.stdin.write(cycle)
        got = 0
        while got < size:
            got += len(process.stdout.read(size - got))
    elapsed = time.perf_counter() - start
    process.stdin.close()
    process.stdout.read()
    process.wait()
    return elapsed / cycles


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


def instructions(command, stdin_path, kernel=None):
    """Instructions one run executes, counted by callgrind: no load on the
    machine moves the count. `kernel` forces the fast lane's kernel."""
    env = dict(os.environ)
    if kernel:
        env["GRID_DISTANCE_KERNEL"] = kernel
    with open(stdin_path, "rb") as stdin:
        result = subprocess.run(["valgrind", "--tool=callgrind",
                                 "--callgrind-out-file=/dev/null", *command],
                                stdin=stdin, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, env=env)
    for line in result.stderr.splitlines():
        if "Collected :" in line:
            return int(line.split(":")[1])
    raise RuntimeError("no count from callgrind: " + result.stderr[-500:])


def mispredictions(command, stdin_path, kernel=None):
    """Conditional branches one run mispredicts, as cachegrind's simulated
    predictor sees them: a branch the data decide costs time that the count
    of instructions does not show, and the simulation, like that count,
    does not move with the load on the machine."""
    env = dict(os.environ)
    if kernel:
        env["GRID_DISTANCE_KERNEL"] = kernel
    with open(stdin_path, "rb") as stdin:
        result = subprocess.run(["valgrind", "--tool=cachegrind",
                                 "--cache-sim=no", "--branch-sim=yes",
                                 "--cachegrind-out-file=/dev/null", *command],
                                stdin=stdin, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, env=env)
    for line in result.stderr.splitlines():
        if "Mispredicts:" in line:
            return int(line.split(":")[1].split()[0].replace(",", ""))
    raise RuntimeError("no count from cachegrind: " + result.stderr[-500:])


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


def kernels(program):
    """The fast lane's kernel in use and all those the processor runs, as
    --version names them."""
    text = subprocess.run([program, "--version"], capture_output=True,
                          text=True).stdout
    for line in text.splitlines():
        if line.startswith("Fast lane: "):
            used, _, rest = line[len("Fast lane: "):].partition(" (")
            here = rest.removeprefix("this processor runs ").rstrip(").")
            return used, here.split(", ")
    return "unknown", []


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build",
                                                          "grid-distance"))
    parser.add_argument("--cycles", type=int, default=1_000_000)
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--latency-cycles", type=int, default=2000)
    parser.add_argument("--counted-cycles", type=int, default=100_000,
                        help="cycles whose instructions callgrind counts")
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
        with open(path("input"), "rb") as i, open(path("tsv"), "wb") as o:
            subprocess.run([program, "--format=tsv"], stdin=i, stdout=o,
                           check=True)
        with open(path("input"), "rb") as i, open(path("awk-tsv"), "wb") as o:
            subprocess.run(["awk", AWK_TSV], stdin=i, stdout=o, check=True)
        with open(path("tsv"), "rb") as a, open(path("awk-tsv"), "rb") as b:
            same_tsv = a.read() == b.read()
        report_bytes = os.path.getsize(path("report"))
        # The same pairs one to a line, which a split at line ends keeps
        # whole, for the one-process and the parallel run.
        with open(path("input"), "rb") as i, open(path("pairs"), "wb") as o:
            numbers = i.read().split()
            o.write(b"".join(b" ".join(numbers[k:k + 4]) + b"\n"
                             for k in range(0, len(numbers), 4)))
        parallel = (f"parallel --pipe -k --block 16M '{program}' "
                    "--format=tsv --no-header")
        with open(path("pairs"), "rb") as i, open(path("lines"), "wb") as o:
            subprocess.run([program, "--format=tsv", "--no-header"], stdin=i,
                           stdout=o, check=True)
        with open(path("pairs"), "rb") as i, open(path("split"), "wb") as o:
            subprocess.run(parallel, shell=True, stdin=i, stdout=o,
                           check=True)
        with open(path("lines"), "rb") as a, open(path("split"), "rb") as b:
            same_split = a.read() == b.read()

        # The same pairs as records of each input format, and Miller's way
        # to write the same records from them.
        with open(path("pairs"), "rb") as f:
            rows = [line.split() for line in f.read().splitlines()]
        with open(path("pairs.tsv"), "wb") as f:
            f.write(b"".join(b"\t".join(r) + b"\n" for r in rows))
        with open(path("pairs.csv"), "wb") as f:
            f.write(b"".join(b",".join(r) + b"\n" for r in rows))
        with open(path("pairs.json"), "wb") as f:
            f.write(b"".join(b'{"x1":%s,"y1":%s,"x2":%s,"y2":%s}\n' % tuple(r)
                             for r in rows))
        as_records = [program, "--format=tsv", "--no-header"]
        miller_put = ("$5=$3-$1; $6=$2-$4; $7=max(abs($5),abs($6))")
        miller_json = ("$path_x=$x2-$x1; $path_y=$y1-$y2; "
                       "$distance=max(abs($path_x),abs($path_y))")
        records_in = {
            "in-lines": (as_records + ["--input=lines"], "pairs"),
            "in-tsv": (as_records + ["--input=tsv"], "pairs.tsv"),
            "in-csv": (as_records + ["--input=csv"], "pairs.csv"),
            "in-json": (as_records + ["--input=json"], "pairs.json"),
            "mlr-tsv": (["mlr", "--itsv", "--implicit-tsv-header", "--otsv",
                         "--headerless-tsv-output", "put", miller_put],
                        "pairs.tsv"),
            "mlr-csv": (["mlr", "--icsv", "--implicit-csv-header", "--otsv",
                         "--headerless-tsv-output", "put", miller_put],
                        "pairs.csv"),
            "mlr-json": (["mlr", "--ijsonl", "--otsv",
                          "--headerless-tsv-output", "put", miller_json],
                         "pairs.json"),
        }
        with open(path("lines"), "rb") as f:
            expected_records = f.read()
        same_records = []
        for name, (command, source) in records_in.items():
            with open(path(source), "rb") as i:
                written = subprocess.run(command, stdin=i, check=True,
                                         capture_output=True).stdout
            if written != expected_records:
                same_records.append(name)

        commands = {
            "program": [program],
            "cat": ["cat", path("fresh-report")],
            "piped": f"'{program}' | cat > /dev/null",
            "cat|cat": f"cat '{path('report')}' | cat > /dev/null",
            "awk": ["awk", AWK],
            "baseline": [path("baseline")],
            "tsv": [program, "--format=tsv"],
            "awk-tsv": ["awk", AWK_TSV],
            "lines": [program, "--format=tsv", "--no-header"],
            "parallel": parallel,
            "start-up": [program],
            "cat-start": ["cat"],
        }
        commands.update({name: c for name, (c, _) in records_in.items()})
        # The program's own seven-column records read back.
        for fmt in ["csv", "tsv"]:
            with open(path("pairs"), "rb") as i, \
                    open(path("own." + fmt), "wb") as o:
                subprocess.run([program, "--format=" + fmt], stdin=i,
                               stdout=o, check=True)
            records_in["own-" + fmt] = (as_records + ["--input=" + fmt],
                                        "own." + fmt)
            commands["own-" + fmt] = records_in["own-" + fmt][0]
        # Each kernel the processor runs, forced, on the words.
        used, here = kernels(program)
        for kernel in here:
            commands["k-" + kernel] = ["env", "GRID_DISTANCE_KERNEL=" + kernel,
                                       program]
        # cat reads a copy of the report written just before the rounds: an
        # older file's pages may have left the cache, which moves the floor.
        shutil.copyfile(path("report"), path("fresh-report"))
        # Start-up: each on empty input.
        open(path("empty"), "wb").close()
        inputs = {"lines": path("pairs"), "parallel": path("pairs"),
                  "start-up": path("empty"), "cat-start": path("empty")}
        inputs.update({name: path(source)
                       for name, (_, source) in records_in.items()})
        cpu = {name: [] for name in commands}
        wall = {name: [] for name in commands}
        for _ in range(args.rounds):
            for name, command in commands.items():
                c, w = measured(command, inputs.get(name, path("input")))
                cpu[name].append(c)
                wall[name].append(w)
        cpu_m = {name: statistics.median(t) for name, t in cpu.items()}
        wall_m = {name: statistics.median(t) for name, t in wall.items()}

        print(f"machine: {machine()}")
        print(f"input: {args.cycles} cycles, "
              f"{os.path.getsize(path('input'))} bytes; "
              f"report: {report_bytes} bytes; "
              f"medians of {args.rounds} paired rounds")
        print(f"awk writes the same bytes: {'yes' if same else 'NO'}; "
              f"the same tsv: {'yes' if same_tsv else 'NO'} "
              f"({os.path.getsize(path('tsv'))} bytes); parallel writes "
              f"the same records: {'yes' if same_split else 'NO'} "
              f"({os.cpu_count()} cores)")
        print("every input format and Miller write the same records: " +
              ("yes" if not same_records else "NO: " + ", ".join(same_records)))
        print(f"  {'':9} {'CPU ms':>9} {'wall ms':>9} {'ns/cycle (CPU)':>15}")
        for name in commands:
            # A start on empty input runs no cycle.
            per_cycle = ("" if inputs.get(name) == path("empty") else
                         f"{cpu_m[name] / args.cycles * 1e9:15.1f}")
            print(f"  {name:9} {cpu_m[name] * 1000:9.1f} "
                  f"{wall_m[name] * 1000:9.1f} {per_cycle}".rstrip())

        # The floor moves with the machine: how fast its kernel copies a
        # file's cached pages, which the program's own work does not follow.
        if cpu_m["cat"] > 0:
            print(f"cat reads the report at "
                  f"{report_bytes / cpu_m['cat'] / 1e9:.1f} GB/s of CPU")

        def ratio(a, b, times):
            return times[a] / times[b] if times[b] > 0 else float("inf")

        for label, a, b in [
                ("program vs cat > /dev/null", "program", "cat"),
                ("piped program vs cat | cat", "piped", "cat|cat"),
                ("baseline vs program (times faster)", "baseline", "program"),
                ("awk vs program (times faster)", "awk", "program"),
                ("tsv vs program (CPU per pair)", "tsv", "program"),
                ("awk-tsv vs tsv (times faster)", "awk-tsv", "tsv"),
                ("parallel vs one process", "parallel", "lines"),
                ("--input=lines vs words (aim: at most 1.25x)", "in-lines",
                 "lines"),
                ("--input=tsv vs words (aim: at most 2x)", "in-tsv", "lines"),
                ("--input=csv vs words (aim: at most 2x)", "in-csv", "lines"),
                ("--input=json vs words", "in-json", "lines"),
                ("Miller tsv vs --input=tsv (times slower)", "mlr-tsv",
                 "in-tsv"),
                ("Miller csv vs --input=csv (times slower)", "mlr-csv",
                 "in-csv"),
                ("Miller json vs --input=json (times slower)", "mlr-json",
                 "in-json"),
                ("--input=json vs --input=csv (aim: at most 2x)", "in-json",
                 "in-csv"),
                ("own seven-column csv vs --input=csv (aim: at most 1.5x)",
                 "own-csv", "in-csv"),
                ("own seven-column tsv vs --input=tsv (aim: at most 1.5x)",
                 "own-tsv", "in-tsv")] + [
                (f"{k} kernel vs avx2 (aim for avx512: at most 0.85x)",
                 "k-" + k, "k-avx2") for k in here
                if k != "avx2" and "avx2" in here]:
            print(f"{label}: CPU {ratio(a, b, cpu_m):.2f}x, "
                  f"wall {ratio(a, b, wall_m):.2f}x")
        # A neighbour's load only adds time: the fastest round of each is
        # the least disturbed.
        fastest = {name: min(t) for name, t in cpu.items()}
        print(f"program vs cat > /dev/null, fastest rounds: CPU "
              f"{ratio('program', 'cat', fastest):.2f}x "
              f"({fastest['program'] * 1000:.1f} against "
              f"{fastest['cat'] * 1000:.1f} ms)")
        print(f"start-up, on empty input: program "
              f"{cpu_m['start-up'] * 1000:.2f} ms, cat "
              f"{cpu_m['cat-start'] * 1000:.2f} ms of CPU "
              f"({ratio('start-up', 'cat-start', cpu_m):.2f}x)")
        print(f"--input=json: {args.cycles / cpu_m['in-json'] / 1e6:.2f} M "
              f"records/s of CPU (aim: at least 2)")
        spread = max(w / statistics.median(wall["program"])
                     for w in wall["program"])
        print(f"wall time spread of the program: slowest round "
              f"{spread:.2f}x the median")

        # The yardstick that holds still: instructions per cycle of the
        # dialogue, counted by callgrind on the first cycles of the input,
        # less what the same program costs on empty input (start-up).
        counted = min(args.cycles, args.counted_cycles)
        with open(path("input"), "rb") as i, open(path("counted"), "wb") as o:
            o.write(b"".join(i.read().splitlines(keepends=True)[:4 * counted]))
        for kernel in [used] + [k for k in here if k != used]:
            if kernel == "avx512":
                # Valgrind decodes no AVX-512 instruction: the kernel is
                # compared by its CPU time (k-avx512 above) instead.
                print(f"instructions per cycle (callgrind), {kernel} kernel"
                      f"{' (in use)' if kernel == used else ''}: not counted: "
                      "valgrind runs no AVX-512 code (see its CPU time)")
                continue
            try:
                start_up = instructions([program], path("empty"), kernel)
                per_cycle = (instructions([program], path("counted"),
                                          kernel) - start_up) / counted
                missed = (mispredictions([program], path("counted"), kernel)
                          - mispredictions([program], path("empty"), kernel)
                          ) / counted
                figure = (f"{per_cycle:.0f}; mispredicted branches per "
                          f"cycle (cachegrind): {missed:.2f}")
            except RuntimeError as error:
                # A build valgrind cannot run (AddressSanitizer's) is not
                # counted.
                figure = "not counted: " + str(error).splitlines()[0]
            print(f"instructions per cycle (callgrind, {counted} cycles less "
                  f"start-up), {kernel} kernel"
                  f"{' (in use)' if kernel == used else ''}: {figure}")

        program_rt = round_trip([program], args.latency_cycles)
        cat_rt = round_trip(["cat"], args.latency_cycles)
        print(f"round trip through pipes, one cycle at a time: program "
              f"{program_rt * 1e6:.1f} us, cat {cat_rt * 1e6:.1f} us "
              f"({program_rt / cat_rt:.2f}x)")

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
    return 0 if same and same_tsv and same_split else 1


if __name__ == "__main__":
    sys.exit(main())

"""Runs a command where this processor runs the fast lane's kernel KERNEL;
where it does not, says that the kernel is absent here and passes.

    kernel_or_skip.py KERNEL PROGRAM -- COMMAND...

PROGRAM's --version says which kernels the processor runs."""

import os
import re
import subprocess
import sys


def main():
    kernel, program = sys.argv[1], sys.argv[2]
    command = sys.argv[sys.argv.index("--") + 1:]
    # Asked without the kernel chosen, which the program would refuse.
    env = {k: v for k, v in os.environ.items() if k != "GRID_DISTANCE_KERNEL"}
    version = subprocess.run([program, "--version"], capture_output=True,
                             text=True, env=env, check=True).stdout
    runs = re.search(r"this processor runs ([^)]*)\)", version)
    if runs is None:
        sys.exit("kernel_or_skip: no list of kernels in --version")
    if kernel not in runs.group(1).split(", "):
        print(f"{kernel}: this processor does not run it; its tests are "
              "skipped (the kernel is absent here by design)")
        return 0
    return subprocess.run(command).returncode


if __name__ == "__main__":
    sys.exit(main())

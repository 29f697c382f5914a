"""Shell completion as a user meets it: the installed scripts in real
interactive shells (bash with and without the bash-completion package, zsh
with compinit, fish) on a terminal, keys typed, and the command line and the
offered list read from the screen."""

import os
import re
import subprocess
import time
import unittest

from tmux_screen import TmuxScreen

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ["GRID_DISTANCE_BUILD_DIR"]
FORMATS = ["csv", "dialogue", "json", "tsv"]


def inputs_of_help():
    """Every input format that --help lists, from the program's table of
    formats: a format added without its completion fails the tests."""
    program = os.path.join(BUILD, "grid-distance")
    text = subprocess.run([program, "--help"], capture_output=True,
                          text=True, timeout=60, check=True).stdout
    listed = text.split("\nInput formats (--input):\n", 1)[1]
    listed = listed.split("\n\n", 1)[0]
    names = re.findall(r"^  (\w+) ", listed, re.M)
    for others in re.findall(r"\(also called ([^)]*)\)", listed):
        names += others.split(", ")
    assert "words" in names and "csv" in names, names
    return sorted(names)


INPUTS = inputs_of_help()
PROMPT = "$"


def options_of_help():
    """Every long option that --help lists: an option added without its
    completion fails the tests."""
    program = os.path.join(BUILD, "grid-distance")
    text = subprocess.run([program, "--help"], capture_output=True,
                          text=True, timeout=60, check=True).stdout
    options = sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", text)))
    assert "--format" in options and "--help" in options, options
    return options


def readme_zsh_line():
    """The line the README gives for zsh to find completions installed
    under a user's prefix."""
    with open(os.path.join(ROOT, "README.md")) as f:
        lines = [line.strip() for line in f if "vendor-completions $fpath" in line]
    assert len(lines) == 1, lines
    return lines[0]


class Completion:
    """The cases, for each shell (a subclass says how to start it)."""

    SHELL = None    # the shell's command line
    SETUP = []      # lines typed into it before the cases
    LIST = ["Tab"]  # the keys that list the candidates
    # What the shell writes for a completed option that takes its value in
    # the same word, and for a file name with a blank.
    FORMAT_OPTION = "--format="
    MAX_ERRORS_OPTION = "--max-errors="
    BLANK_NAME = "pairs\\ data.txt"
    # Whether an option shortened before "=" completes its values.
    SHORTENED = True

    def setUp(self):
        env = dict(os.environ)
        for name in ["LC_ALL", "LANG", "LC_CTYPE"]:
            env.pop(name, None)
        env["LANG"] = "C.UTF-8"
        self.screen = TmuxScreen(shell=self.SHELL, env=env, width=120)
        self.addCleanup(self.screen.close)
        home = self.screen.home.name
        # Installed as a user installs it, under ~/.local.
        result = subprocess.run(
            ["cmake", "--install", BUILD, "--prefix",
             os.path.join(home, ".local")], capture_output=True, text=True,
            timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        work = os.path.join(home, "work")
        os.mkdir(work)
        for name in ["points.txt", "pairs data.txt", "other"]:
            open(os.path.join(work, name), "w").close()
        # The shell's own prompt, before the set-up sets ours.
        self.screen.wait_for(lambda s: s.strip() != "")
        for line in self.SETUP + ["cd ~/work", "echo set-up; echo done"]:
            self.screen.enter(line)
        # The set-up has run (compinit takes a while) before an interrupt
        # clears the line.
        self.screen.wait_for(lambda s: "\nset-up\ndone" in s)
        self.clear()

    def clear(self):
        """Drops the command line and clears the screen, leaving the
        prompt alone at the top."""
        self.screen.send("C-c")
        time.sleep(0.1)
        self.screen.send("C-l")
        self.screen.wait_for(lambda s: s.strip() == PROMPT)

    def complete(self, typed, keys, line=None, listed=()):
        """Types `typed` and presses `keys`; waits until the command line
        is `line` (when given) and every word of `listed` is on the screen
        below it."""
        with self.subTest(typed=typed, keys=keys):
            self.screen.type(typed)
            for key in keys:
                self.screen.send(key)
                time.sleep(0.15)

            def shown(screen):
                rows = screen.split("\n")
                if line is not None and rows[0].rstrip() != PROMPT + " " + line:
                    return False
                # fish lists a value with its option: --format=csv.
                below = {w.split("=")[-1]
                         for w in re.split(r"\s+", "\n".join(rows[1:]))}
                return all(word in below for word in listed)
            try:
                self.screen.wait_for(shown, timeout=10)
            finally:
                self.clear()

    def test_every_option_of_the_help(self):
        with self.subTest("--<list>"):
            self.screen.type("grid-distance --")
            for key in self.LIST:
                self.screen.send(key)
                time.sleep(0.15)
            options = options_of_help()
            try:
                self.screen.wait_for(
                    lambda s: all(o in s.split("\n", 1)[-1] for o in options),
                    timeout=10)
            finally:
                self.clear()

    def test_cases(self):
        self.complete("grid-distance --f", ["Tab"],
                      line="grid-distance " + self.FORMAT_OPTION)
        self.complete("grid-distance --input=", self.LIST, listed=INPUTS)
        self.complete("grid-distance --input=l", ["Tab"],
                      line="grid-distance --input=lines")
        self.complete("grid-distance --dr", ["Tab"],
                      line="grid-distance --draw")
        self.complete("grid-distance --max", ["Tab"],
                      line="grid-distance " + self.MAX_ERRORS_OPTION)
        # Options that take a value end in "=" where the shell adds it.
        equals = "=" if self.MAX_ERRORS_OPTION.endswith("=") else ""
        self.complete("grid-distance -icsv --sep", ["Tab"],
                      line="grid-distance -icsv --separator" + equals)
        self.complete("grid-distance -icsv --col", ["Tab"],
                      line="grid-distance -icsv --columns" + equals)
        if self.SHORTENED:
            self.complete("grid-distance --form=", self.LIST, listed=FORMATS)
            self.complete("grid-distance --inp=j", ["Tab"],
                          line="grid-distance --inp=json")
        self.complete("grid-distance --format=", self.LIST, listed=FORMATS)
        self.complete("grid-distance --format=j", ["Tab"],
                      line="grid-distance --format=json")
        self.complete("grid-distance --format ", self.LIST, listed=FORMATS)
        self.complete("grid-distance -i ", self.LIST, listed=INPUTS)
        self.complete("grid-distance -f j", ["Tab"],
                      line="grid-distance -f json")
        self.complete("grid-distance --no", ["Tab"],
                      line="grid-distance --no-header")
        self.complete("grid-distance --no-header pa", ["Tab"],
                      line="grid-distance --no-header " + self.BLANK_NAME)
        self.complete("grid-distance --format=csv po", ["Tab"],
                      line="grid-distance --format=csv points.txt")
        self.complete("grid-distance -- pa", ["Tab"],
                      line="grid-distance -- " + self.BLANK_NAME)


class PlainBashTest(Completion, unittest.TestCase):
    """bash alone: the script sourced from where it is installed."""
    SHELL = ["bash", "--norc", "--noprofile", "-i"]
    SETUP = ["unset HISTFILE; PS1='$ '",
             "source ~/.local/share/bash-completion/completions/grid-distance"]
    LIST = ["Tab", "Tab"]


class BashCompletionPackageTest(Completion, unittest.TestCase):
    """bash with the bash-completion package, which loads the installed
    script by itself when grid-distance is first completed."""
    SHELL = ["bash", "--norc", "--noprofile", "-i"]
    SETUP = ["unset HISTFILE; PS1='$ '",
             "source /usr/share/bash-completion/bash_completion",
             "PATH=~/.local/bin:$PATH"]
    LIST = ["Tab", "Tab"]


class ZshTest(Completion, unittest.TestCase):
    """zsh's compinit, finding the installed function by the README's
    line."""
    SHELL = ["zsh", "-f", "-i"]
    SETUP = ["PROMPT='$ '; unset HISTFILE", readme_zsh_line(),
             "autoload -Uz compinit && compinit -u -D"]


class FishTest(Completion, unittest.TestCase):
    """fish, finding the installed script among the vendor completions of
    ~/.local by itself once the program is on the PATH. fish writes an
    option's value as the next word."""
    SHELL = ["fish", "-i"]
    SETUP = ["function fish_prompt; echo -n '$ '; end",
             "set -g fish_autosuggestion_enabled 0",
             "set -gx PATH ~/.local/bin $PATH"]
    FORMAT_OPTION = "--format"
    MAX_ERRORS_OPTION = "--max-errors"
    SHORTENED = False  # fish completes whole option names only


if __name__ == "__main__":
    unittest.main()

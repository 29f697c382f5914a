"""The manual and the installation, as a packager checks them."""

import os
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ["GRID_DISTANCE_BUILD_DIR"]
VERSION = os.environ["GRID_DISTANCE_VERSION"]
MAN_PAGE = os.path.join(BUILD, "grid-distance.1")


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=300,
                          **kwargs)


class ManualTest(unittest.TestCase):
    def test_lint_clean(self):
        for command in [["mandoc", "-T", "lint", MAN_PAGE],
                        ["groff", "-man", "-ww", "-z", MAN_PAGE]]:
            with self.subTest(command[0]):
                result = run(command)
                self.assertEqual((result.returncode, result.stdout,
                                  result.stderr), (0, "", ""))

    def test_sections_and_header(self):
        with open(MAN_PAGE, encoding="ascii") as f:  # nothing invisible
            page = f.read()
        sections = [line[4:] for line in page.split("\n")
                    if line.startswith(".SH ")]
        self.assertEqual(sections, [
            "NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS",
            "ENVIRONMENT", "DIAGNOSTICS", "BUGS", "EXAMPLES", "SEE ALSO"])
        self.assertRegex(page.split("\n")[0],
                         r'^\.TH GRID-DISTANCE 1 \d{4}-\d\d-\d\d "grid-distance '
                         + VERSION.replace(".", r"\.") + '" "User Commands"$')

    def test_date_from_source_date_epoch(self):
        with tempfile.TemporaryDirectory() as tree:
            result = run(["cmake", "-S", ROOT, "-B", tree,
                          "-DGRID_DISTANCE_TESTS=OFF"],
                         env=dict(os.environ, SOURCE_DATE_EPOCH="86400"))
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(os.path.join(tree, "grid-distance.1")) as f:
                self.assertIn(" 1970-01-02 ", f.readline())


class InstallTest(unittest.TestCase):
    def test_install_into_a_prefix(self):
        with tempfile.TemporaryDirectory() as prefix:
            result = run(["cmake", "--install", BUILD, "--prefix", prefix])
            self.assertEqual(result.returncode, 0, result.stderr)
            installed = sorted(
                os.path.relpath(os.path.join(folder, name), prefix)
                for folder, _, names in os.walk(prefix) for name in names)
        self.assertEqual(installed, [
            "bin/grid-distance",
            "share/bash-completion/completions/grid-distance",
            "share/doc/grid-distance/LICENSE",
            "share/doc/grid-distance/README.md",
            "share/fish/vendor_completions.d/grid-distance.fish",
            "share/man/man1/grid-distance.1.gz",
            "share/zsh/vendor-completions/_grid-distance",
        ])


class RecordFixturesMadeTest(unittest.TestCase):
    """The files of real tools under tests/fixtures/records are what
    scripts/record-fixtures makes with the tools today: none was written
    by hand."""

    def test_fixtures_remade(self):
        folder = os.path.join(ROOT, "tests", "fixtures", "records")
        with tempfile.TemporaryDirectory() as remade:
            result = run([os.path.join(ROOT, "scripts", "record-fixtures"),
                          remade])
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            self.assertEqual(sorted(os.listdir(remade)),
                             sorted(os.listdir(folder)))
            for name in os.listdir(folder):
                with self.subTest(name):
                    with open(os.path.join(folder, name), "rb") as f, \
                            open(os.path.join(remade, name), "rb") as g:
                        self.assertEqual(f.read(), g.read())


class GeneratedTablesTest(unittest.TestCase):
    """The character tables are what their script makes from Unicode's data
    today: none was edited by hand or left behind by the data."""

    def formatted(self, text, name):
        result = subprocess.run(
            ["clang-format", "--assume-filename=" + name], input=text,
            capture_output=True, text=True, timeout=60, cwd=ROOT)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def made(self, *args):
        result = run([os.path.join(ROOT, "scripts", "invisible-table"),
                      *args])
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        return result.stdout

    def test_tables_in_safe_text(self):
        path = os.path.join(ROOT, "src", "safe_text.cc")
        with open(path, encoding="utf-8") as f:
            source = f.read()
        start = source.index("// Unicode ")
        end = source.index("};", source.index("kLookalike[]")) + 3
        remade = source[:start] + self.made() + source[end:]
        self.assertEqual(self.formatted(remade, path), source)

    def test_edges(self):
        path = os.path.join(ROOT, "src", "safe_text_edges.h")
        with open(path, encoding="utf-8") as f:
            committed = f.read()
        self.assertEqual(self.formatted(self.made("--edges"), path), committed)


if __name__ == "__main__":
    unittest.main()

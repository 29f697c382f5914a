"""Set-up as new users meet it: building without the test tools, the C++
standard chosen on the command line, scripts/run as a user who is not root
on a machine without tmux, and the Debian package."""

import glob
import gzip
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLE_IN = b"3 4\n6 2\n"
EXAMPLE_OUT = (b"Enter the first point's coordinates: "
               b"\nEnter the second point's coordinates: "
               b"\nPoint 1 : (3 , 4)\nPoint 2 : (6 , 2)\nPath    : (3 , 2)\n"
               b"Distance: 3\n\n\nEnter the first point's coordinates: \n")


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True,
                          timeout=600, **kwargs)


def needed(program):
    """The shared libraries a program names in its dynamic section."""
    dynamic = run(["readelf", "-d", program], check=True).stdout
    return [line.split("[", 1)[1].split("]", 1)[0]
            for line in dynamic.splitlines() if "(NEEDED)" in line]


class SetupTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name

    def configure(self, *options):
        tree = tempfile.mkdtemp(dir=self.scratch)
        return tree, run(["cmake", "-S", ROOT, "-B", tree, "-G", "Ninja",
                          "-DCMAKE_BUILD_TYPE=Release", *options])

    def test_builds_without_googletest_in_cxx20_warning_free(self):
        for compiler in ["g++", "clang++"]:
            with self.subTest(compiler):
                tree, configured = self.configure(
                    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                    f"-DCMAKE_CXX_COMPILER={compiler}",
                    "-DCMAKE_CXX_STANDARD=20",
                    "-DCMAKE_COMPILE_WARNING_AS_ERROR=ON")
                self.assertEqual(configured.returncode, 0, configured.stderr)
                self.assertIn("Tests: off; to build them, install GoogleTest",
                              configured.stdout)
                with open(os.path.join(tree, "build.ninja")) as ninja:
                    self.assertIn("-std=c++20", ninja.read())
                built = run(["cmake", "--build", tree])
                self.assertEqual(built.returncode, 0, built.stdout)
                self.assertNotIn("warning:", built.stdout)
                program = os.path.join(tree, "grid-distance")
                result = subprocess.run([program], input=EXAMPLE_IN,
                                        capture_output=True, timeout=60)
                self.assertEqual(result.stdout, EXAMPLE_OUT)
                # The C++ runtime is linked in; the C library stays shared.
                self.assertIn("C++ runtime: static", configured.stdout)
                libraries = needed(program)
                self.assertIn("libc.so.6", libraries)
                for runtime in ["libstdc++", "libgcc_s"]:
                    self.assertFalse(
                        any(n.startswith(runtime) for n in libraries),
                        libraries)

    def test_tests_asked_for_without_googletest_fail_clearly(self):
        _, configured = self.configure(
            "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DGRID_DISTANCE_TESTS=ON")
        self.assertNotEqual(configured.returncode, 0)
        self.assertIn("GRID_DISTANCE_TESTS is ON but GoogleTest",
                      " ".join(configured.stderr.split()))

    def test_older_standard_is_refused(self):
        _, configured = self.configure("-DCMAKE_CXX_STANDARD=14")
        self.assertNotEqual(configured.returncode, 0)
        self.assertIn("needs 17 or later", configured.stderr)

    def test_run_script_as_another_user_without_test_tools(self):
        # A copy of the sources that the user `nobody` owns, and a PATH
        # without tmux, Python or clang.
        copy = os.path.join(self.scratch, "copy")
        shutil.copytree(ROOT, copy, ignore=shutil.ignore_patterns(
            "build*", ".git", "__pycache__", "findings"))
        tools = os.path.join(self.scratch, "bin")
        os.mkdir(tools)
        for path in glob.glob("/usr/bin/*"):
            name = os.path.basename(path)
            if not name.startswith(("tmux", "python", "clang")):
                os.symlink(path, os.path.join(tools, name))
        user = []
        if os.geteuid() == 0:
            subprocess.run(["chown", "-R", "nobody", self.scratch], check=True)
            user = ["runuser", "-u", "nobody", "--"]
        command = user + ["env", "-i", f"PATH={tools}", "HOME=" + self.scratch,
                          os.path.join(copy, "scripts", "run")]
        result = subprocess.run(command, input=EXAMPLE_IN, capture_output=True,
                                timeout=900)
        self.assertEqual(result.stdout, EXAMPLE_OUT, result.stderr)
        # One line says what the first run does; later runs say nothing.
        self.assertEqual(result.stderr, b"run: building grid-distance in " +
                         copy.encode() + b"/build-run (once; about a "
                         b"minute)\n")
        self.assertEqual(result.returncode, 0)
        again = subprocess.run(command, input=EXAMPLE_IN, capture_output=True,
                               timeout=900)
        self.assertEqual((again.stdout, again.stderr, again.returncode),
                         (EXAMPLE_OUT, b"", 0))
        # The tree it built installs as the README says.
        prefix = os.path.join(self.scratch, "prefix")
        installed = subprocess.run(
            user + ["env", "-i", f"PATH={tools}", "cmake", "--install",
                    os.path.join(copy, "build-run"), "--prefix", prefix],
            capture_output=True, timeout=300)
        self.assertEqual(installed.returncode, 0, installed.stderr)
        self.assertTrue(os.path.exists(
            os.path.join(prefix, "share/man/man1/grid-distance.1.gz")))

    def test_run_script_in_a_checkout_it_cannot_write(self):
        copy = os.path.join(self.scratch, "copy")
        shutil.copytree(ROOT, copy, ignore=shutil.ignore_patterns(
            "build*", ".git", "__pycache__", "findings"))
        user = []
        if os.geteuid() == 0:
            os.chmod(self.scratch, 0o755)
            user = ["runuser", "-u", "nobody", "--"]
        else:
            os.chmod(copy, 0o555)
            self.addCleanup(os.chmod, copy, 0o755)
        result = subprocess.run(
            user + [os.path.join(copy, "scripts", "run")], input=b"",
            capture_output=True, timeout=300)
        self.assertEqual(result.returncode, 1)
        lines = result.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith(
            f"run: cannot write {copy}/build-run; build in a folder of your "
            "own instead: cmake -S"), lines[0])

    def test_deps_goes_on_without_what_is_optional(self):
        # A machine without GNU Readline's headers, whose apt-get fails at
        # every step: line editing is left out with a word, and the rest
        # goes on; a required tool that cannot be installed stops it.
        fake = os.path.join(self.scratch, "fake")
        os.mkdir(fake)
        scripts = {
            "apt-get": "#!/bin/sh\necho 'E: cannot reach the archive' >&2\n"
                       "exit 100\n",
            "id": "#!/bin/sh\necho 0\n",  # as root, deps runs apt-get
            # The compiler that scripts/deps asks for headers finds no
            # readline/readline.h.
            "c++-without-readline": "#!/bin/sh\ninput=$(cat)\n"
                                    "case $input in *readline*) exit 1;; "
                                    "esac\nprintf '%s\\n' \"$input\" | "
                                    "exec c++ \"$@\"\n",
        }
        for name, text in scripts.items():
            with open(os.path.join(fake, name), "w") as f:
                f.write(text)
            os.chmod(os.path.join(fake, name), 0o755)
        copy = os.path.join(self.scratch, "copy")
        shutil.copytree(os.path.join(ROOT, "scripts"),
                        os.path.join(copy, "scripts"))
        env = dict(os.environ, PATH=fake + ":" + os.environ["PATH"],
                   CXX=os.path.join(fake, "c++-without-readline"))
        result = run([os.path.join(copy, "scripts", "deps"), "console"],
                     env=env, cwd=copy)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.splitlines(), [
            "deps: optional, missing: libreadline-dev (for line editing)",
            "deps: apt-get update failed (see build-deps.log); using the "
            "package lists as they are",
            "deps: installing libreadline-dev (optional, for line editing)",
            "deps: apt-get could not install libreadline-dev (see "
            "build-deps.log); going on without line editing"])
        # Without cmake, which is required, it stops and says why.
        tools = os.path.join(self.scratch, "tools")
        os.mkdir(tools)
        for path in glob.glob("/usr/bin/*"):
            if os.path.basename(path) != "cmake":
                os.symlink(path, os.path.join(tools, os.path.basename(path)))
        env["PATH"] = fake + ":" + tools
        result = run([os.path.join(copy, "scripts", "deps"), "console"],
                     env=env, cwd=copy)
        self.assertEqual(result.returncode, 1)
        self.assertIn("deps: apt-get could not install cmake, which the build "
                      "needs; see build-deps.log", result.stderr)

    def test_debian_package(self):
        tree = os.path.join(self.scratch, "package")
        packed = run([os.path.join(ROOT, "scripts", "package"), tree])
        self.assertEqual(packed.returncode, 0, packed.stdout + packed.stderr)
        debs = glob.glob(os.path.join(tree, "grid-distance_*.deb"))
        self.assertEqual(len(debs), 1)
        self.assertEqual(
            len(glob.glob(os.path.join(tree, "grid-distance-*.tar.gz"))), 1)
        deb = debs[0]

        contents = run(["dpkg-deb", "--contents", deb]).stdout
        for path in ["./usr/bin/grid-distance",
                     "./usr/share/man/man1/grid-distance.1.gz",
                     "./usr/share/doc/grid-distance/copyright",
                     "./usr/share/doc/grid-distance/changelog.gz",
                     "./usr/share/doc/grid-distance/README.md",
                     "./usr/share/bash-completion/completions/grid-distance"]:
            self.assertIn(path, contents)
        # Debian keeps licences in the copyright file only.
        self.assertNotIn("./usr/share/doc/grid-distance/LICENSE", contents)
        control = run(["dpkg-deb", "--field", deb, "Depends",
                       "Description"]).stdout
        self.assertIn("libreadline", control)
        self.assertIn("king's-move distance", control)

        lint = run(["lintian", "-I", "--pedantic", deb])
        self.assertEqual(lint.returncode, 0, lint.stdout)
        for tag in ["E: ", "W: ", "hardening-", "unneeded-section"]:
            self.assertNotIn(tag, lint.stdout)

        unpacked = os.path.join(self.scratch, "unpacked")
        subprocess.run(["dpkg", "-x", deb, unpacked], check=True)
        with open(os.path.join(unpacked,
                               "usr/share/doc/grid-distance/copyright")) as f:
            copyright = f.read()
        self.assertIn("License: MIT", copyright)
        # The binary is linked with GNU Readline: its licence is stated.
        self.assertIn("Files: usr/bin/grid-distance", copyright)
        self.assertIn("License: GPL-3+", copyright)
        # A distribution's package keeps the shared C++ runtime, which the
        # system's updates reach.
        program = os.path.join(unpacked, "usr", "bin", "grid-distance")
        self.assertIn("libstdc++.so.6", needed(program))
        self.assertIn("libstdc++6", control)
        result = subprocess.run([program], input=EXAMPLE_IN,
                                capture_output=True, timeout=60)
        self.assertEqual(result.stdout, EXAMPLE_OUT)
        page = os.path.join(unpacked, "usr/share/man/man1/grid-distance.1.gz")
        with gzip.open(page) as f:
            self.assertIn(b".SH EXIT STATUS", f.read())
        rendered = run(["man", "-l", page], env=dict(os.environ, MANPAGER="cat",
                                                     MANWIDTH="80"))
        self.assertEqual(rendered.returncode, 0, rendered.stderr)
        self.assertIn("grid-distance [OPTION]... [FILE]...",
                      rendered.stdout)


if __name__ == "__main__":
    unittest.main()

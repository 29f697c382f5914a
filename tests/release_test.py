"""The release as a user gets it (scripts/release, run twice into the
folders RELEASE_A and RELEASE_B): the checksums check, the two builds are
the same to the byte, each Linux binary runs with no library at all (x86-64
in an empty root, aarch64 under qemu without the target's libraries) through
the pipe suite's batch cases, and the Windows program, unpacked from its zip
into a fresh Wine prefix, through the whole pipe suite."""

import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
A = os.environ["RELEASE_A"]
B = os.environ["RELEASE_B"]
VERSION = subprocess.run(
    ["sed", "-n", r"s/^project(grid-distance VERSION \([0-9.]*\).*/\1/p",
     os.path.join(HERE, "..", "CMakeLists.txt")],
    capture_output=True, text=True, check=True).stdout.strip()
# What Windows itself provides: a program may need these DLLs and no other.
WINDOWS_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll",
                "ws2_32.dll", "shell32.dll", "ucrtbase.dll"}


def artifact(pattern):
    found = glob.glob(os.path.join(A, pattern))
    assert len(found) == 1, (pattern, found)
    return found[0]


def pipe_suite(command, program, system="Linux", cases="BatchTest"):
    """Runs the pipe suite (console_test), or some of its cases, with the
    program started as `command` (an emulator or a runner) + `program`."""
    env = dict(os.environ, GRID_DISTANCE=program,
               GRID_DISTANCE_EMULATOR=command, GRID_DISTANCE_SYSTEM=system,
               GRID_DISTANCE_VERSION=VERSION)
    target = "console_test" + ("." + cases if cases else "")
    return subprocess.run([sys.executable, "-m", "unittest", target],
                          cwd=HERE, env=env, capture_output=True, text=True,
                          timeout=3000)


class ReleaseTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.scratch = folder.name

    def unpacked(self, archive):
        if archive.endswith(".zip"):
            with zipfile.ZipFile(archive) as z:
                z.extractall(self.scratch)
        else:
            with tarfile.open(archive) as t:
                t.extractall(self.scratch)
        name = os.path.basename(archive)
        return os.path.join(self.scratch,
                            re.sub(r"\.(tar\.gz|zip)$", "", name))

    def test_checksums_and_the_same_bytes_twice(self):
        result = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=A,
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        names = sorted(os.listdir(A))
        self.assertEqual(names, sorted(os.listdir(B)))
        self.assertEqual(len(result.stdout.splitlines()), 4, result.stdout)
        for name in names:
            path = os.path.join(A, name)
            if os.path.isfile(path):
                with open(path, "rb") as a, open(os.path.join(B, name),
                                                 "rb") as b:
                    self.assertTrue(a.read() == b.read(), name)

    def test_linux_x86_64_in_an_empty_root(self):
        top = self.unpacked(artifact(f"grid-distance-{VERSION}-linux-x86_64.tar.gz"))
        for path in ["bin/grid-distance", "share/man/man1/grid-distance.1.gz",
                     "share/bash-completion/completions/grid-distance",
                     "share/zsh/vendor-completions/_grid-distance",
                     "share/fish/vendor_completions.d/grid-distance.fish",
                     "share/doc/grid-distance/README.md",
                     "share/doc/grid-distance/LICENSE",
                     "share/doc/grid-distance/COPYING.GPL-3"]:
            self.assertTrue(os.path.isfile(os.path.join(top, path)), path)
        program = os.path.join(top, "bin", "grid-distance")
        headers = subprocess.run(["readelf", "-l", "-d", program],
                                 capture_output=True, text=True).stdout
        self.assertNotIn("INTERP", headers)
        self.assertNotIn("(NEEDED)", headers)
        version = subprocess.run([program, "--version"], capture_output=True,
                                 text=True).stdout
        self.assertIn("GNU GPL version 3", version)  # GNU Readline is in it
        # The root holds the program, the null device and a folder where
        # the tests' files are seen (bound to the real /tmp): no library.
        root = os.path.join(self.scratch, "root")
        os.makedirs(os.path.join(root, "dev"))
        os.makedirs(os.path.join(root, "tmp"))
        shutil.copy(program, os.path.join(root, "grid-distance"))
        subprocess.run(["mknod", "-m", "666", os.path.join(root, "dev/null"),
                        "c", "1", "3"], check=True)
        runner = os.path.join(self.scratch, "in-root")
        with open(runner, "w") as f:
            f.write('#!/bin/sh\nexec unshare -m sh -c \'mount --bind /tmp "$0/tmp"'
                    ' && exec chroot "$0" "$@"\' ' + root + ' "$@"\n')
        os.chmod(runner, 0o755)
        alone = subprocess.run([runner, "/grid-distance", "--format=csv"],
                               input=b"3 4 6 2\n", capture_output=True)
        self.assertEqual(alone.stdout,
                         b"x1,y1,x2,y2,path_x,path_y,distance\n3,4,6,2,3,2,3\n",
                         alone.stderr)
        result = pipe_suite(runner, "/grid-distance")
        self.assertEqual(result.returncode, 0, result.stderr[-3000:])

    def test_linux_aarch64_without_its_libraries(self):
        top = self.unpacked(artifact(f"grid-distance-{VERSION}-linux-aarch64.tar.gz"))
        program = os.path.join(top, "bin", "grid-distance")
        headers = subprocess.run(["readelf", "-l", "-d", program],
                                 capture_output=True, text=True).stdout
        self.assertNotIn("INTERP", headers)
        self.assertIn("AArch64", subprocess.run(
            ["readelf", "-h", program], capture_output=True, text=True).stdout)
        # No -L: qemu finds no library of the target, and needs none.
        result = pipe_suite("qemu-aarch64", program)
        self.assertEqual(result.returncode, 0, result.stderr[-3000:])

    def test_windows_zip_in_a_fresh_wine_prefix(self):
        top = self.unpacked(artifact(f"grid-distance-{VERSION}-windows-x86_64.zip"))
        self.assertEqual(sorted(os.listdir(top)),
                         ["LICENSE.txt", "README.txt", "grid-distance.exe"])
        for name in ["LICENSE.txt", "README.txt"]:
            with open(os.path.join(top, name), "rb") as f:
                text = f.read()
            self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), name)
        program = os.path.join(top, "grid-distance.exe")
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", program],
                              capture_output=True, text=True, check=True).stdout
        dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", dump)}
        self.assertTrue(dlls, dump[:2000])
        self.assertLessEqual(dlls, WINDOWS_DLLS)
        # Its application manifest: long paths, and Windows 10 and later.
        manifest = pe_manifest(program)
        self.assertIn(b"<ws2:longPathAware>true</ws2:longPathAware>", manifest)
        self.assertIn(b'<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>',
                      manifest)
        prefix = os.path.join(self.scratch, "wine")
        env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        # As scripts/test-platforms does: the prefix made, then one server
        # for the whole run, and Wine's services started away from the
        # tests' pipes (started by the first test program, they would hold
        # its output open after it ends).
        def wine(*command):
            # Not captured: the server stays on and would hold a pipe open.
            subprocess.run(list(command), env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=600)
        wine("wineboot", "--init")
        wine("wineserver", "--kill")
        wine("wineserver", "--wait")
        saved = dict(os.environ)
        try:
            wine("wineserver", "--persistent")
            wine("wineboot", "--init")
            os.environ.update(WINEPREFIX=prefix, WINEDEBUG="-all",
                              WINEDLLOVERRIDES="mscoree,mshtml=")
            result = pipe_suite("wine", program, system="Windows", cases="")
        finally:
            os.environ.clear()
            os.environ.update(saved)
            subprocess.run(["wineserver", "--kill"], env=env, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr[-3000:])


def pe_manifest(path):
    """The application manifest of a PE executable: resource 1 of type
    RT_MANIFEST (24), read from the resource directory as the loader reads
    it."""
    with open(path, "rb") as f:
        data = f.read()
    u16 = lambda at: struct.unpack_from("<H", data, at)[0]
    u32 = lambda at: struct.unpack_from("<I", data, at)[0]
    pe = u32(0x3C)
    assert data[pe:pe + 4] == b"PE\0\0"
    sections, optional_size = u16(pe + 6), u16(pe + 20)
    optional = pe + 24
    assert u16(optional) == 0x20B  # PE32+
    resources = u32(optional + 112 + 2 * 8)  # data directory 2
    table = optional + optional_size

    def offset(rva):
        for k in range(sections):
            at = table + 40 * k
            start, size, raw = u32(at + 12), u32(at + 16), u32(at + 20)
            if start <= rva < start + max(size, u32(at + 8)):
                return raw + rva - start
        raise AssertionError("address %#x in no section" % rva)

    base = offset(resources)

    def entry(directory, wanted):
        count = u16(directory + 12) + u16(directory + 14)
        for k in range(count):
            at = directory + 16 + 8 * k
            if wanted is None or u32(at) == wanted:
                return u32(at + 4)
        raise AssertionError("no resource %s" % wanted)

    types = entry(base, 24)
    names = entry(base + (types & 0x7FFFFFFF), 1)
    language = entry(base + (names & 0x7FFFFFFF), None)
    leaf = base + language
    return data[offset(u32(leaf)):offset(u32(leaf)) + u32(leaf + 4)]


if __name__ == "__main__":
    unittest.main()

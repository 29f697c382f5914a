"""A program on a pseudo-terminal inside a private tmux server, read as a screen."""

import os
import subprocess
import tempfile
import time


class TmuxScreen:
    """With `command`, a bash pane that runs it as its foreground job (an
    interactive shell, so that an interrupt ends the program and not the
    pane), then says "[exit N]". With `shell` instead, a pane running that
    shell (an argument list) for the caller to type into."""

    def __init__(self, command=None, width=100, height=40, shell=None,
                 env=None):
        self.home = tempfile.TemporaryDirectory()
        inputrc = os.path.join(self.home.name, "inputrc")
        open(inputrc, "w").close()
        self.socket = os.path.join(self.home.name, "tmux.sock")
        if env is None:
            # A UTF-8 locale, as on most terminals, unless the caller says.
            env = {k: v for k, v in os.environ.items()
                   if k not in ("LC_ALL", "LC_CTYPE")}
            env["LANG"] = "C.UTF-8"
        env = dict(env, HOME=self.home.name, INPUTRC=inputrc,
                   TERM="xterm-256color")
        env.pop("TMUX", None)
        self.env = env
        self._tmux("-f", "/dev/null", "new-session", "-d", "-x", str(width),
                   "-y", str(height),
                   *(shell or ["bash", "--norc", "--noprofile"]))
        self._tmux("set-option", "-g", "status", "off")
        if shell:
            return
        # No history file: the shell would write one into the home folder as
        # it is killed, while that folder is being removed.
        # The file `started` appears once the screen is cleared and the
        # command starts.
        started = os.path.join(self.home.name, "started")
        self.enter("unset HISTFILE; PS1=; clear; : > " + started + "; " +
                   command + '; echo "[exit $?]"')
        deadline = time.monotonic() + 20
        while not os.path.exists(started):
            if time.monotonic() > deadline:
                raise AssertionError("the shell never ran the command:\n" +
                                     self.text())
            time.sleep(0.02)

    def _tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, *args], env=self.env,
                              check=True, capture_output=True, timeout=30).stdout

    def resize(self, width, height=40):
        """Makes the window `width` columns wide, as a user drags it."""
        self._tmux("resize-window", "-x", str(width), "-y", str(height))

    def lines(self):
        text = self._tmux("capture-pane", "-p").decode()
        return text.split("\n")

    def text(self):
        return "\n".join(self.lines()).rstrip("\n")

    def send(self, *keys):
        self._tmux("send-keys", *keys)

    def type(self, text):
        self._tmux("send-keys", "-l", text)

    def type_bytes(self, data):
        """Types bytes as they are, valid UTF-8 or not."""
        self._tmux("send-keys", "-l", data)

    def enter(self, text):
        """Types a line and presses Enter."""
        self.type(text)
        self.send("Enter")

    def wait_for(self, predicate, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            screen = self.text()
            if predicate(screen):
                return screen
            time.sleep(0.05)
        raise AssertionError("screen never matched:\n" + self.text())

    def wait_for_lines(self, start, expected, timeout=20):
        """Waits until the screen's lines from `start` on are `expected`;
        fails with both when they never are."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.lines()[start:start + len(expected)]
            if found == expected:
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"screen lines from {start}:\n"
                                     f"expected {expected!r}\n"
                                     f"found    {found!r}")
            time.sleep(0.05)

    def wait_for_text(self, text, timeout=20):
        return self.wait_for(lambda screen: text in screen, timeout)

    def pane_pid(self):
        return int(self._tmux("display-message", "-p", "#{pane_pid}"))

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"],
                       capture_output=True, env=self.env)
        # Processes of the pane may still be leaving files as they exit.
        for _ in range(50):
            try:
                self.home.cleanup()
                return
            except OSError:
                time.sleep(0.1)
        self.home.cleanup()

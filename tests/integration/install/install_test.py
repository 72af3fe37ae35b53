#!/usr/bin/env python3
"""The build installed into a scratch prefix, as `make install` installs the release: the
programs, the app's libraries, the hand models, the desktop entry and the icon land under the
prefix, the installed app finds its libraries there and, started with a fresh home, connects the
agent to the installed pawlet; the installed ferrule links ambrel-claude to itself, and the
installed pawlet takes its hooks back. And the README's Uninstall, followed step by step as written
from a shell whose PATH lacks the programs, after `make install`, after `make install PREFIX=DIR`
and after `make run` alone: nothing of the app is left.

Usage: install_test.py BUILD_FOLDER (this build's own install, which `cmake --install` runs)."""
import json
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import queue
import tempfile
import threading
import time
import unittest

BUILD = None
README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "README.md")
# Generous: the sanitizer build of the app starts slowly on a loaded machine.
DEADLINE = 120


def wait_for(predicate, deadline=DEADLINE):
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    return predicate()


def hook_commands(settings_path):
    """Each of the three events' hook commands, or None while the file is missing or partial."""
    try:
        with open(settings_path, encoding="utf-8") as f:
            hooks = json.load(f).get("hooks", {})
    except (OSError, ValueError):
        return None
    commands = {event: [hook.get("command") for group in hooks.get(event, []) for hook in group.get("hooks", [])]
                for event in ("PermissionRequest", "PreToolUse", "Stop")}
    return commands if all(commands.values()) else None


def uninstall_section():
    """The README's Uninstall section: the commands typed before its first step, and its numbered
    steps, each as its text without its shell blocks and the lines of those blocks, the commands
    typed in that step."""
    with open(README, encoding="utf-8") as f:
        section = f.read().split("\n## Uninstall\n", 1)[1].split("\n## ", 1)[0]
    block = re.compile(r"^ *```sh\n(.*?)^ *```", re.M | re.S)

    def commands(text):
        return [line.strip() for found in block.findall(text) for line in found.splitlines() if line.strip()]
    parts = re.split(r"^(?=\d+\. )", section, flags=re.M)
    return commands(parts[0]), [(block.sub("", step), commands(step)) for step in parts[1:]]


class ReaderShell:
    """The one shell the reader types the steps into, so that a variable set in it holds for the
    later steps: bash with no start-up file, so its PATH is the one given (as for root, or for a
    user whose start-up file never put the install's bin on it). Each command runs with its input
    closed and its output and errors gathered; `run` gives its status, or fails at the deadline."""

    MARK = "--- status of the command: "

    def __init__(self, env, cwd):
        self.process = subprocess.Popen(["bash", "--norc", "--noprofile"], env=env, cwd=cwd, text=True,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def run(self, command):
        self.process.stdin.write("{\n%s\n} </dev/null 2>&1\nprintf '\\n%s%%s\\n' \"$?\"\n" % (command, self.MARK))
        self.process.stdin.flush()
        output, end = [], time.monotonic() + DEADLINE
        while True:
            try:
                line = self.lines.get(timeout=max(0.0, end - time.monotonic()))
            except queue.Empty:
                return None, "no end within %d s: %s" % (DEADLINE, "".join(output))
            if line is None:
                return None, "the shell ended: " + "".join(output)
            if line.startswith(self.MARK):
                return int(line[len(self.MARK):]), "".join(output).rstrip("\n")
            output.append(line)

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.reader.join(10)
        self.process.stdout.close()


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="ambrel-install-test-")
        self.addCleanup(shutil.rmtree, self.root, True)
        # A prefix with a blank in it: every place that names an installed program must quote it.
        self.prefix = os.path.join(self.root, "my prefix")
        self.home = os.path.join(self.root, "home")
        os.makedirs(os.path.join(self.home, ".run"), mode=0o700)
        self.env = {key: value for key, value in os.environ.items()
                    if not key.startswith(("AMBREL_", "XDG_", "ZB_")) and key != "DBUS_SESSION_BUS_ADDRESS"}
        self.env.update(HOME=self.home, XDG_RUNTIME_DIR=os.path.join(self.home, ".run"),
                        QT_QPA_PLATFORM="offscreen", PATH="/usr/bin:/bin", SHELL="/bin/sh",
                        # No desktop services: a bus socket that does not exist.
                        DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.home, ".run", "no-bus"))

    def install(self):
        done = subprocess.run(["cmake", "--install", BUILD, "--prefix", self.prefix],
                              capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def installed(self, *parts):
        return os.path.join(self.prefix, *parts)

    def start_app(self, program=None):
        log = open(os.path.join(self.root, "app.log"), "wb")
        self.addCleanup(log.close)
        app = subprocess.Popen([program or self.installed("bin", "ambrel")], env=self.env, cwd=self.root,
                               stdout=log, stderr=subprocess.STDOUT, start_new_session=True)

        def stop():
            if app.poll() is None:
                app.terminate()
                try:
                    app.wait(20)
                except subprocess.TimeoutExpired:
                    os.killpg(app.pid, signal.SIGKILL)
                    app.wait()
        self.addCleanup(stop)
        return app

    def app_log(self):
        with open(os.path.join(self.root, "app.log"), encoding="utf-8", errors="replace") as f:
            return f.read()[-4000:]

    def test_the_installed_app_runs_from_the_prefix_and_hooks_the_installed_pawlet(self):
        self.install()
        for program in ("ambrel", "pawlet", "ferrule"):
            self.assertTrue(os.access(self.installed("bin", program), os.X_OK), program)
        self.assertTrue(os.path.isfile(self.installed("share", "icons", "hicolor", "48x48", "apps", "ambrel.png")))
        if os.path.exists(os.path.join(BUILD, "share", "ambrel", "hand-models")):
            self.assertTrue(os.listdir(self.installed("share", "ambrel", "hand-models")))
        with open(self.installed("share", "applications", "ambrel.desktop"), encoding="utf-8") as f:
            entry = f.read().splitlines()
        self.assertIn('Exec="%s"' % self.installed("bin", "ambrel"), entry)
        self.assertIn("Icon=ambrel", entry)
        # The app library, where it is a shared one, is found in the prefix and not in the build.
        linked = subprocess.run(["ldd", self.installed("bin", "ambrel")], capture_output=True, text=True,
                                check=True).stdout
        self.assertNotIn("not found", linked)
        self.assertNotIn(os.path.realpath(BUILD), linked)
        if "libambrel_core" in linked:
            self.assertIn(self.installed("bin", "..", "lib", "ambrel", "libambrel_core.so"), linked)

        app = self.start_app()
        settings = os.path.join(self.home, ".claude", "settings.json")
        commands = wait_for(lambda: hook_commands(settings) or app.poll() is not None)
        self.assertIsInstance(commands, dict, "the app ended or wrote no hooks:\n" + self.app_log())
        pawlet = self.installed("bin", "pawlet")
        for event, listed in commands.items():
            self.assertEqual([shlex.split(command) for command in listed], [[pawlet]], event)

        # The installed ferrule links the command to itself.
        done = subprocess.run([self.installed("bin", "ferrule"), "install-cli"], env=self.env,
                              capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        link = os.path.join(self.home, ".local", "bin", "ambrel-claude")
        self.assertEqual(os.readlink(link), os.path.realpath(self.installed("bin", "ferrule")))

        # The installed pawlet takes the hooks back; the app, still running, does not put them back.
        done = subprocess.run([pawlet, "--uninstall"], env=self.env, capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(settings, encoding="utf-8") as f:
            self.assertEqual(json.load(f), {})
        self.assertIsNone(app.poll(), self.app_log())

    def prepare_the_readmes_uninstall(self, programs, link_path):
        """The app of `programs` (an installed prefix's bin, or the build's) running with its hooks
        and its login entry, and ambrel-claude linked by its ferrule run with `link_path` as PATH;
        the source folder of `make install`, whose build/release is this build."""
        self.source = os.path.join(self.root, "source")
        os.makedirs(os.path.join(self.source, "build"))
        os.symlink(BUILD, os.path.join(self.source, "build", "release"))
        self.app = self.start_app(os.path.join(programs, "ambrel"))
        self.settings = os.path.join(self.home, ".claude", "settings.json")
        self.assertIsInstance(wait_for(lambda: hook_commands(self.settings) or self.app.poll() is not None), dict,
                              "the app ended or wrote no hooks:\n" + self.app_log())
        done = subprocess.run([os.path.join(programs, "ferrule"), "install-cli"], env=dict(self.env, PATH=link_path),
                              capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.link = os.path.join(self.home, ".local", "bin", "ambrel-claude")
        self.assertTrue(os.path.islink(self.link))
        # What ticking "Launch at Login" writes.
        self.autostart = os.path.join(self.home, ".config", "autostart", "ambrel.desktop")
        os.makedirs(os.path.dirname(self.autostart))
        with open(self.autostart, "w", encoding="utf-8") as f:
            f.write('[Desktop Entry]\nType=Application\nName=Ambrel\nExec="%s"\n' % os.path.join(programs, "ambrel"))

    def follow_the_readmes_uninstall(self, prefix_typed, installed):
        """Each step's commands typed into one shell in the source folder, whose PATH lacks the
        programs' folder, after the line that says where they are as the reader types it;
        "Quit" is the app's end; a step done in Settings needs the app still running; the step for
        `make install` only when it ran. Then nothing of the app is left."""
        before, steps = uninstall_section()
        self.assertEqual(before, ["PREFIX=~/.local"], "the section first says where the programs are")
        self.assertTrue(steps, "no numbered steps under Uninstall")
        self.env["PATH"] = "/usr/bin:/bin"
        shell = ReaderShell(self.env, self.source)
        self.addCleanup(shell.close)
        for text, commands in [("", [prefix_typed or before[0]])] + steps:
            if re.match(r"\d+\. After `make install`", text) and not installed:
                continue
            if re.search(r"[Uu]ntick|in Settings", text):
                self.assertIsNone(self.app.poll(), "a step done in Settings comes after the app quit:\n" + text)
            if not commands:
                self.assertIn("Quit the app", text, "a step with no command to follow")
                self.app.terminate()
                self.app.wait(60)
            for command in commands:
                status, output = shell.run(command)
                self.assertEqual(status, 0, command + "\n" + output)
        self.assertIsNotNone(self.app.poll(), "no step quit the app")

        with open(self.settings, encoding="utf-8") as f:
            self.assertNotIn("pawlet", f.read())
        self.assertFalse(os.path.lexists(self.autostart))
        self.assertFalse(os.path.lexists(self.link))
        for rc in (".bashrc", ".zshrc"):
            if os.path.exists(os.path.join(self.home, rc)):
                with open(os.path.join(self.home, rc), encoding="utf-8") as f:
                    self.assertNotIn("ambrel", f.read(), rc)
        if installed:
            with open(os.path.join(BUILD, "install_manifest.txt"), encoding="utf-8") as f:
                left = [path for path in f.read().splitlines() if os.path.lexists(path)]
            self.assertEqual(left, [])
            for folder in (("lib", "ambrel"), ("share", "ambrel")):
                self.assertFalse(os.path.exists(self.installed(*folder)), folder)
        for state in (".ambrel", os.path.join(".config", "Ambrel")):
            self.assertFalse(os.path.exists(os.path.join(self.home, state)), state)

    def test_the_readmes_uninstall_after_make_install_into_the_home_whose_bin_is_off_the_path(self):
        """`make install` into ~/.local, not on the PATH, so the link to ferrule adds its PATH line
        to ~/.bashrc, which the reader's shell has not read; the section's own first line."""
        self.prefix = os.path.join(self.home, ".local")
        self.install()
        self.env["SHELL"] = "/bin/bash"
        self.prepare_the_readmes_uninstall(self.installed("bin"), "/usr/bin:/bin")
        with open(os.path.join(self.home, ".bashrc"), encoding="utf-8") as f:
            self.assertIn("# ambrel: ambrel-claude", f.read())
        self.follow_the_readmes_uninstall(None, installed=True)

    def test_the_readmes_uninstall_under_a_prefix_with_the_link_off_the_path_and_no_bashrc(self):
        """`make install PREFIX=DIR` (a DIR with a blank in it); ambrel-claude linked in ~/.local/bin
        while that was on the PATH, so no start-up file was written, and followed from a shell whose
        PATH lacks it."""
        self.install()
        self.env["SHELL"] = "/bin/bash"
        os.makedirs(os.path.join(self.home, ".local", "bin"))
        self.prepare_the_readmes_uninstall(self.installed("bin"), os.path.join(self.home, ".local", "bin") + ":/usr/bin:/bin")
        self.assertFalse(os.path.lexists(os.path.join(self.home, ".bashrc")))
        self.follow_the_readmes_uninstall("PREFIX=" + shlex.quote(self.prefix), installed=True)

    def test_the_readmes_uninstall_after_make_run_alone(self):
        """No install: the app and its helpers run from build/release/bin, the reader's shell is
        zsh's user's (so the PATH line went to ~/.zshrc) and nothing of the build is removed."""
        self.env["SHELL"] = "/bin/zsh"
        self.prepare_the_readmes_uninstall(os.path.join(self.root, "source", "build", "release", "bin"), "/usr/bin:/bin")
        with open(os.path.join(self.home, ".zshrc"), encoding="utf-8") as f:
            self.assertIn("# ambrel: ambrel-claude", f.read())
        self.follow_the_readmes_uninstall("PREFIX=build/release", installed=False)
        for program in ("ambrel", "pawlet", "ferrule"):
            self.assertTrue(os.access(os.path.join(BUILD, "bin", program), os.X_OK), program)

if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()

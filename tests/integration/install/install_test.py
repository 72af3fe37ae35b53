#!/usr/bin/env python3
"""The build installed into a scratch prefix, as `make install` installs the release: the
programs, the app's libraries, the hand models, the desktop entry and the icon land under the
prefix, the installed app finds its libraries there and, started with a fresh home, connects the
agent to the installed pawlet; the installed ferrule links ambrel-claude to itself, and the
installed pawlet takes its hooks back. And the README's Uninstall, followed step by step as written
after `make install`: nothing of the app is left.

Usage: install_test.py BUILD_FOLDER (this build's own install, which `cmake --install` runs)."""
import json
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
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


def uninstall_steps():
    """The numbered steps of the README's Uninstall section, each as its text without its shell
    blocks and the lines of those blocks, the commands typed in that step."""
    with open(README, encoding="utf-8") as f:
        section = f.read().split("\n## Uninstall\n", 1)[1].split("\n## ", 1)[0]
    block = re.compile(r"^ *```sh\n(.*?)^ *```", re.M | re.S)
    steps = []
    for step in re.split(r"^(?=\d+\. )", section, flags=re.M)[1:]:
        commands = [line.strip() for found in block.findall(step) for line in found.splitlines() if line.strip()]
        steps.append((block.sub("", step), commands))
    return steps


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

    def start_app(self):
        log = open(os.path.join(self.root, "app.log"), "wb")
        self.addCleanup(log.close)
        app = subprocess.Popen([self.installed("bin", "ambrel")], env=self.env, cwd=self.root,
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

    def test_the_readmes_uninstall_followed_as_written_leaves_nothing_of_the_app(self):
        """`make install` into ~/.local, not on the PATH, so the link to ferrule adds its PATH line
        to ~/.bashrc; the app running with its hooks and its login entry. Each step's commands are
        typed into the user's shell (interactive bash, which reads ~/.bashrc) in the source folder;
        "Quit" is the app's end; a step done in Settings needs the app still running."""
        self.prefix = os.path.join(self.home, ".local")
        self.install()
        # The source folder of `make install`, whose build/release is this build.
        source = os.path.join(self.root, "source")
        os.makedirs(os.path.join(source, "build"))
        os.symlink(BUILD, os.path.join(source, "build", "release"))
        self.env["SHELL"] = "/bin/bash"
        app = self.start_app()
        settings = os.path.join(self.home, ".claude", "settings.json")
        self.assertIsInstance(wait_for(lambda: hook_commands(settings) or app.poll() is not None), dict,
                              "the app ended or wrote no hooks:\n" + self.app_log())
        done = subprocess.run([self.installed("bin", "ferrule"), "install-cli"], env=self.env,
                              capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        link = os.path.join(self.home, ".local", "bin", "ambrel-claude")
        bashrc = os.path.join(self.home, ".bashrc")
        self.assertTrue(os.path.islink(link))
        with open(bashrc, encoding="utf-8") as f:
            self.assertIn("# ambrel: ambrel-claude", f.read())
        # What ticking "Launch at Login" writes.
        autostart = os.path.join(self.home, ".config", "autostart", "ambrel.desktop")
        os.makedirs(os.path.dirname(autostart))
        with open(autostart, "w", encoding="utf-8") as f:
            f.write('[Desktop Entry]\nType=Application\nName=Ambrel\nExec="%s"\n' % self.installed("bin", "ambrel"))

        steps = uninstall_steps()
        self.assertTrue(steps, "no numbered steps under Uninstall")
        for text, commands in steps:
            if re.search(r"[Uu]ntick|in Settings", text):
                self.assertIsNone(app.poll(), "a step done in Settings comes after the app quit:\n" + text)
            if not commands:
                self.assertIn("Quit the app", text, "a step with no command to follow")
                app.terminate()
                app.wait(60)
            for command in commands:
                done = subprocess.run(["bash", "-ic", command], env=self.env, cwd=source,
                                      capture_output=True, text=True, check=False)
                self.assertEqual(done.returncode, 0, command + "\n" + done.stderr)
        self.assertIsNotNone(app.poll(), "no step quit the app")

        with open(settings, encoding="utf-8") as f:
            self.assertNotIn("pawlet", f.read())
        self.assertFalse(os.path.lexists(autostart))
        self.assertFalse(os.path.lexists(link))
        with open(bashrc, encoding="utf-8") as f:
            self.assertNotIn("ambrel", f.read())
        with open(os.path.join(BUILD, "install_manifest.txt"), encoding="utf-8") as f:
            left = [path for path in f.read().splitlines() if os.path.lexists(path)]
        self.assertEqual(left, [])
        for folder in (("lib", "ambrel"), ("share", "ambrel")):
            self.assertFalse(os.path.exists(self.installed(*folder)), folder)
        for state in (".ambrel", os.path.join(".config", "Ambrel")):
            self.assertFalse(os.path.exists(os.path.join(self.home, state)), state)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()

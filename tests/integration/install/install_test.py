#!/usr/bin/env python3
"""The build installed into a scratch prefix, as `make install` installs the release: the
programs, the app's libraries, the hand models, the desktop entry and the icon land under the
prefix, the installed app finds its libraries there and, started with a fresh home, connects the
agent to the installed pawlet; the installed ferrule links ambrel-claude to itself, and the
installed pawlet takes its hooks back.

Usage: install_test.py BUILD_FOLDER (this build's own install, which `cmake --install` runs)."""
import json
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BUILD = None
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


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()

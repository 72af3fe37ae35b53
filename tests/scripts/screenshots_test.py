#!/usr/bin/env python3
"""The promises of scripts/screenshots.sh, on planted trees with a stand-in walk: a missing input
stops it before anything is written, docs/images/ is replaced only by a whole set, and nothing is
left outside its scratch folder (under TMPDIR), which goes at the end."""
import os
import shutil
import subprocess
import tempfile
import unittest

from planted_tree import plant

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
PICTURES = ["cockpit", "prompt", "workbench", "report", "usage", "fleet-monitor", "settings", "phone"]

# The stand-in walk: fails unless every folder the walk's programs write to lies in the scratch
# folder, then writes the pictures FAKE_WALK asks for: "all", "seven" (the phone's missing), or
# "fail" (two pictures, then a failure).
WALK = r"""#!/usr/bin/env bash
set -euo pipefail
for name in HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR TMPDIR; do
  case "${!name}" in "$SHOTS_WORK"/*) ;; *) echo "walk: $name=${!name} is outside $SHOTS_WORK" >&2; exit 3 ;; esac
done
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "walk: no session bus" >&2; exit 3; }
touch "$HOME/.walked"
pictures=(cockpit prompt workbench report usage fleet-monitor settings phone)
case "$FAKE_WALK" in
  all) ;;
  seven) unset 'pictures[7]' ;;
  fail) pictures=(cockpit prompt) ;;
esac
for name in "${pictures[@]}"; do echo "new $name" >"$SHOTS_WORK/set/$name.png"; done
[ "$FAKE_WALK" != fail ] || exit 1
"""

# The programs the script needs besides the checked ones, for a PATH that lacks one checked program.
CHECKED = ["Xvfb", "openbox", "trayer", "xdotool", "xcompmgr", "import", "convert", "pngquant", "dbus-run-session",
           "git", "unshare", "ip", "hostname", "node", "jq", "chromium", "python3"]
BASICS = ["bash", "env", "dirname", "id", "ls", "head", "tail", "cut", "mktemp", "mkdir", "rm", "cp", "mv", "du",
          "cat", "sed", "grep", "true"]


def tree():
    files = {
        "scripts/screenshots_walk.sh": WALK,
        "build/release/app/.rcc/ambrel_phone_fonts.qrc": "<RCC/>",
        "tests/integration/phone-page/node_modules/playwright-core/package.json": "{}",
    }
    for program in ["ambrel", "pawlet", "fake_claude"]:
        files[f"build/release/bin/{program}"] = "#!/bin/sh\n"
    for name in PICTURES:
        files[f"docs/images/{name}.png"] = f"old {name}"
    return files


def contents(folder):
    """Every file under `folder`, by its relative path, with its text."""
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, errors="replace") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def path_without(program):
    """A folder of links to the programs the script uses, all but `program`."""
    folder = tempfile.mkdtemp(prefix="shots-path.")
    for name in CHECKED + BASICS:
        where = shutil.which(name)
        if name != program and where:
            os.symlink(where, os.path.join(folder, name))
    return folder


class ScreenshotsTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="shots-root.")
        self.tmp = tempfile.mkdtemp(prefix="shots-tmp.")
        self.home = tempfile.mkdtemp(prefix="shots-home.")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.addCleanup(shutil.rmtree, self.home, True)
        plant(self.root, tree())
        os.chmod(os.path.join(self.root, "scripts/screenshots_walk.sh"), 0o755)
        for program in ["ambrel", "pawlet", "fake_claude"]:
            os.chmod(os.path.join(self.root, "build/release/bin", program), 0o755)
        script = os.path.join(self.root, "scripts/screenshots.sh")
        shutil.copy(os.path.join(SOURCE, "scripts/screenshots.sh"), script)
        os.chmod(script, 0o755)
        self.images = os.path.join(self.root, "docs/images")
        self.old_set = contents(self.images)

    def run_script(self, walk="all", path=None):
        env = {"PATH": path or os.environ["PATH"], "HOME": self.home, "TMPDIR": self.tmp, "FAKE_WALK": walk}
        return subprocess.run([os.path.join(self.root, "scripts/screenshots.sh")], env=env, capture_output=True,
                              text=True, timeout=120)

    def assert_left_nothing(self):
        self.assertEqual(os.listdir(self.tmp), [], "the scratch folder stayed")
        self.assertEqual(os.listdir(self.home), [], "the caller's home gained files")

    def test_a_missing_input_stops_before_anything_is_written(self):
        cases = [
            ("the release build", "build/release", "make build-release"),
            ("a program of the build", "build/release/bin/fake_claude", "make build-release"),
            ("the phone page's faces", "build/release/app/.rcc", "install-npm-deps.sh"),
            ("the phone page's driver", "tests/integration/phone-page/node_modules", "playwright-core"),
        ]
        for label, planted, advice in cases:
            with self.subTest(label):
                self.setUp()
                shutil.rmtree(os.path.join(self.root, planted), ignore_errors=True)
                if os.path.exists(os.path.join(self.root, planted)):
                    os.remove(os.path.join(self.root, planted))
                run = self.run_script()
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(advice, run.stderr)
                self.assertEqual(contents(self.images), self.old_set)
                self.assert_left_nothing()

    def test_a_missing_program_is_named_with_its_package(self):
        for program, package in [("pngquant", "pngquant"), ("ip", "iproute2"), ("Xvfb", "xvfb")]:
            with self.subTest(program):
                path = path_without(program)
                self.addCleanup(shutil.rmtree, path, True)
                run = self.run_script(path=path)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(f"the program {program}: apt-get install {package}", run.stderr)
                self.assertEqual(contents(self.images), self.old_set)
                self.assert_left_nothing()

    def test_an_unfinished_walk_leaves_the_old_set_whole(self):
        for walk in ["fail", "seven"]:
            with self.subTest(walk):
                run = self.run_script(walk)
                self.assertNotEqual(run.returncode, 0, run.stderr)
                self.assertIn("docs/images/ is unchanged", run.stderr)
                self.assertEqual(contents(self.images), self.old_set)
                self.assert_left_nothing()

    def test_a_whole_set_replaces_the_old_one_and_only_the_scratch_was_written(self):
        run = self.run_script("all")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(contents(self.images), {f"{name}.png": f"new {name}\n" for name in PICTURES})
        self.assert_left_nothing()


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The layer check on small planted trees, and on the real app/ folder."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(SOURCE, "scripts", "check-layers.py")

# A small sound tree: kit at the bottom, two features in order, a view over one, the shell on top.
SOUND = {
    "kit/paths.h": "#pragma once\n#include <QString>\n",
    "kit/widgets/plain_label.h": '#pragma once\n#include <QLabel>\n#include "kit/paths.h"\n',
    "platform/x11/window_owners.h": '#pragma once\n#include "kit/paths.h"\n',
    "live/live_session.h": '#pragma once\n#include "kit/paths.h"\n',
    "cockpit/cockpit_store.h": '#pragma once\n#include "live/live_session.h"\n#include "platform/x11/window_owners.h"\n',
    "cockpit/view/cockpit_view.cpp": '#include <QWidget>\n#include "cockpit/cockpit_store.h"\n'
                                     '#include "kit/widgets/plain_label.h"\n',
    "shell/app_container.cpp": '#include <QApplication>\n#include "cockpit/view/cockpit_view.cpp"\n',
    "shell/view/menu_view.cpp": '#include "shell/app_container.cpp"\n',
    "main.cpp": '#include "shell/app_container.cpp"\n',
}


def run_check(tree, exceptions=""):
    with tempfile.TemporaryDirectory() as root:
        app = os.path.join(root, "app")
        for rel, text in tree.items():
            path = os.path.join(app, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        listed = os.path.join(root, "exceptions.txt")
        with open(listed, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(exceptions))
        done = subprocess.run([sys.executable, SCRIPT, "--app", app, "--exceptions", listed, "--order"],
                              capture_output=True, text=True, check=False)
        return done.returncode, done.stdout + done.stderr


def planted(**changes):
    tree = dict(SOUND)
    tree.update(changes)
    return tree


class CheckLayersTest(unittest.TestCase):
    def test_a_sound_tree_passes_and_prints_its_floors_in_order(self):
        code, out = run_check(SOUND)
        self.assertEqual(code, 0, out)
        lines = [line.strip() for line in out.splitlines()]
        self.assertLess(lines.index("kit"), lines.index("platform/x11"))
        self.assertLess(lines.index("live"), lines.index("cockpit"))
        self.assertLess(lines.index("cockpit"), lines.index("cockpit/view"))
        self.assertLess(lines.index("cockpit/view"), lines.index("shell"))

    def test_each_planted_fault_fails_and_is_named(self):
        cases = {
            "upward include": (planted(**{"kit/paths.h": '#pragma once\n#include "live/live_session.h"\n'}),
                               "app/kit/paths.h:2: includes live/live_session.h, which is on a higher floor"),
            "platform into a feature": (
                planted(**{"platform/x11/window_owners.h": '#include "cockpit/cockpit_store.h"\n'}),
                "which is on a higher floor (features above platform)"),
            "feature into the shell": (
                planted(**{"live/live_session.h": '#include "shell/app_container.cpp"\n'}),
                "(shell above features)"),
            "cycle between two features": (
                planted(**{"live/live_session.h": '#pragma once\n#include "cockpit/cockpit_store.h"\n'}),
                "folders include each other in a circle: cockpit -> live -> cockpit"),
            "widget header in a model": (
                planted(**{"live/live_session.h": '#pragma once\n#include <QPushButton>\n'}),
                "app/live/live_session.h:2: includes the widget header <QPushButton>"),
            "widget module header in kit": (
                planted(**{"kit/paths.h": '#pragma once\n#include <QtWidgets/QMenu>\n'}),
                "includes the widget header <QtWidgets/QMenu>"),
            "a view's header in a model": (
                planted(**{"cockpit/view/cockpit_view.h": "#pragma once\n",
                           "cockpit/cockpit_store.h": '#pragma once\n#include "cockpit/view/cockpit_view.h"\n'}),
                "a widget-folder header, from a file that may not use widgets"),
        }
        for name, (tree, expected) in cases.items():
            with self.subTest(name):
                code, out = run_check(tree)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_a_listed_exception_passes_and_an_unused_one_fails(self):
        tree = planted(**{"cockpit/view/terminal_view.h": "#pragma once\n#include <QWidget>\n",
                          "cockpit/cockpit_store.h": '#pragma once\n#include "cockpit/view/terminal_view.h"\n'})
        listed = "cockpit/cockpit_store.h cockpit/view/terminal_view.h  # the store owns the widget\n"
        self.assertEqual(run_check(tree, listed)[0], 0)
        code, out = run_check(SOUND, listed)
        self.assertEqual(code, 1)
        self.assertIn("is not used any more", out)
        code, out = run_check(tree, "cockpit/cockpit_store.h cockpit/view/terminal_view.h\n")
        self.assertNotEqual(code, 0)
        self.assertIn("reason", out)

    def test_the_app_folder_keeps_its_floors(self):
        done = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == "__main__":
    unittest.main()

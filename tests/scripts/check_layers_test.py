#!/usr/bin/env python3
"""The layer check on small planted trees, and on the real app/ folder."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

from planted_tree import plant

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(SOURCE, "scripts", "check-layers.py")

# A small sound tree: kit at the bottom, two features in order, a view over one, the shell on top;
# widget classes named only where widgets may be used, the cockpit store included only from the
# folders that may include it.
SOUND = {
    "kit/paths.h": "#pragma once\n#include <QString>\n",
    "kit/widgets/plain_label.h": '#pragma once\n#include <QLabel>\n#include "kit/paths.h"\nQLabel* make(QWidget*);\n',
    "platform/x11/window_owners.h": '#pragma once\n#include "kit/paths.h"\n',
    "live/live_session.h": '#pragma once\n#include "kit/paths.h"\n// Not a QWidget: a value.\n',
    "cockpit/cockpit_store.h": '#pragma once\n#include "live/live_session.h"\n#include "platform/x11/window_owners.h"\n',
    "cockpit/view/cockpit_view.cpp": '#include <QWidget>\n#include "cockpit/cockpit_store.h"\n'
                                     '#include "kit/widgets/plain_label.h"\nclass CockpitView : public QWidget {};\n',
    "shell/app_container.cpp": '#include <QApplication>\n#include "cockpit/view/cockpit_view.cpp"\n',
    "shell/view/menu_view.cpp": '#include "shell/app_container.cpp"\n#include "cockpit/cockpit_store.h"\n',
    "main.cpp": '#include "shell/app_container.cpp"\n',
}

# A model's header that names a view's terminal: allowed by an exception, it closes a circle
# cockpit -> cockpit/view -> cockpit, since the cockpit's view includes the store.
THROUGH_EXCEPTION = {
    "cockpit/view/terminal_view.h": "#pragma once\n#include <QWidget>\n",
    "cockpit/cockpit_store.h": '#pragma once\n#include "cockpit/view/terminal_view.h"\n',
}
STORE_OWNS_TERMINAL = "cockpit/cockpit_store.h cockpit/view/terminal_view.h  # the store owns the widget\n"

# The sound tree's features, lowest first, and the one that has views.
SOUND_ORDER = "live\ncockpit\n\n[views]\ncockpit\n"


def run_check(tree, exceptions="", order=SOUND_ORDER):
    with tempfile.TemporaryDirectory() as root:
        app = os.path.join(root, "app")
        plant(app, tree)
        listed = os.path.join(root, "exceptions.txt")
        ordered = os.path.join(root, "feature-order.txt")
        plant(root, {"exceptions.txt": textwrap.dedent(exceptions), "feature-order.txt": order})
        done = subprocess.run([sys.executable, SCRIPT, "--app", app, "--exceptions", listed,
                               "--feature-order", ordered, "--order"],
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
            "the cockpit store from another feature": (
                planted(**{"phone/snapshot.h": '#pragma once\n#include "cockpit/cockpit_store.h"\n'}),
                "app/phone/snapshot.h:2: includes cockpit/cockpit_store.h, which only cockpit, cockpit/view, "
                "shell may include"),
            "the cockpit store from the card's view": (
                planted(**{"card/view/card_view.cpp": '#include "cockpit/cockpit_store.h"\n'}),
                "app/card/view/card_view.cpp:1: includes cockpit/cockpit_store.h, which only"),
            "a circle through an allowed include": (
                planted(**THROUGH_EXCEPTION),
                "folders include each other in a circle: cockpit -> cockpit/view -> cockpit"),
            "an upward include in angle brackets": (
                planted(**{"kit/paths.h": "#pragma once\n#include <live/live_session.h>\n"}),
                "app/kit/paths.h:2: includes live/live_session.h, which is on a higher floor"),
            "the cockpit store in angle brackets": (
                planted(**{"phone/snapshot.h": "#pragma once\n#include <cockpit/cockpit_store.h>\n"}),
                "app/phone/snapshot.h:2: includes cockpit/cockpit_store.h, which only"),
            "an include below blank lines": (
                planted(**{"kit/paths.h": '#pragma once\n\n\n  \n#include "live/live_session.h"\n'}),
                "app/kit/paths.h:5: includes live/live_session.h"),
            "an angle-bracket include below blank lines": (
                planted(**{"kit/paths.h": "#pragma once\n\n\t\n# include <live/live_session.h>\n"}),
                "app/kit/paths.h:4: includes live/live_session.h"),
        }
        for name, (tree, expected) in cases.items():
            with self.subTest(name):
                code, out = run_check(tree, STORE_OWNS_TERMINAL if tree.get("cockpit/view/terminal_view.h") else "")
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_a_feature_is_two_nodes_and_its_sub_folders_belong_to_it(self):
        # The groups' sidebar needs the cockpit, which needs the groups' store: one circle at the
        # grain of features, though no two folders include each other.
        straddle = planted(**{"groups/work_group.h": "#pragma once\n",
                              "cockpit/card_fleet.h": '#pragma once\n#include "groups/work_group.h"\n',
                              "cockpit/card_names.h": "#pragma once\n",
                              "groups/sidebar/actions.cpp": '#include "cockpit/card_names.h"\n'})
        code, out = run_check(straddle, order="groups\nlive\ncockpit\n[views]\ncockpit\n")
        self.assertEqual(code, 1, out)
        self.assertIn("folders include each other in a circle: cockpit -> groups -> cockpit", out)
        self.assertIn("app/groups/sidebar/actions.cpp:1 includes cockpit/card_names.h", out)
        # The same straddle with the header in angle brackets, which resolves through app/.
        bracketed = dict(straddle, **{"groups/sidebar/actions.cpp": "\n#include <cockpit/card_names.h>\n"})
        code, out = run_check(bracketed, order="groups\nlive\ncockpit\n[views]\ncockpit\n")
        self.assertEqual(code, 1, out)
        self.assertIn("app/groups/sidebar/actions.cpp:2 includes cockpit/card_names.h", out)
        # A feature's own sub-folders, and a kit folder's, may include each other freely.
        joined = planted(**{"cockpit/cache/profiles.h": '#pragma once\n#include "cockpit/cockpit_names.h"\n',
                            "cockpit/cockpit_names.h": '#pragma once\n#include "cockpit/cache/profiles.h"\n',
                            "kit/widgets/symbols/table.h": '#pragma once\n#include "kit/widgets/plain_label.h"\n',
                            "kit/widgets/symbol_view.h": '#pragma once\n#include "kit/widgets/symbols/table.h"\n'})
        code, out = run_check(joined)
        self.assertEqual(code, 0, out)
        # A view folder deep in a feature is the feature's views: it may not be included by models.
        deep_view = planted(**{"cockpit/cache/view/bar.h": "#pragma once\n",
                               "cockpit/cockpit_names.h": '#pragma once\n#include "cockpit/cache/view/bar.h"\n'})
        code, out = run_check(deep_view)
        self.assertEqual(code, 1, out)
        self.assertIn("a widget-folder header, from a file that may not use widgets", out)

    def test_the_declared_order_of_features_holds_and_stays_complete(self):
        with_live_view = {"live/view/live_view.h": "#pragma once\n#include <QWidget>\n",
                          "cockpit/view/cockpit_view.cpp": SOUND["cockpit/view/cockpit_view.cpp"]
                          + '#include "live/view/live_view.h"\n'}
        cases = {
            # tree, order, expected error
            "a model against the order": (SOUND, "cockpit\nlive\n[views]\ncockpit\n",
                                          "app/cockpit/cockpit_store.h:2: includes live/live_session.h, "
                                          "but live is listed after cockpit in feature-order.txt"),
            "a view against the views' order": (planted(**with_live_view), "live\ncockpit\n[views]\ncockpit\nlive\n",
                                                "includes live/view/live_view.h, but live in the views' list is "
                                                "listed after cockpit"),
            "a feature not listed": (planted(**{"phone/snapshot.h": "#pragma once\n"}), SOUND_ORDER,
                                     "phone is not listed: add it where it stands"),
            "views not listed": (planted(**with_live_view), SOUND_ORDER,
                                 "live in the views' list is not listed"),
            "a listed feature that is gone": (SOUND, "live\nphone\ncockpit\n[views]\ncockpit\n",
                                              "phone is listed but no such folder exists any more"),
            "a feature listed twice": (SOUND, "live\ncockpit\nlive\n[views]\ncockpit\n",
                                       "want one feature a line, each once"),
        }
        for name, (tree, order, expected) in cases.items():
            with self.subTest(name):
                code, out = run_check(tree, order=order)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
        # A view over a later feature's models is no breach: views stand above every model.
        code, out = run_check(planted(**{"live/view/live_view.cpp": '#include <QWidget>\n#include "cockpit/cockpit_store.h"\n'}),
                              order="live\ncockpit\n[views]\nlive\ncockpit\n")
        self.assertNotIn("listed after", out)

    def test_a_widget_class_named_below_the_view_floors_fails_and_is_named(self):
        model = "live/live_session.h"
        cases = {
            # code in the model, and the line the first use is reported on (None: it passes)
            "a forward declaration": ("#pragma once\nclass QWidget;\n", 2),
            "a parameter": ("#pragma once\n#include <QObject>\nvoid give(QObject* a,\n          QWidget* b);\n", 4),
            "a cast": ("void f(QObject* o) { qobject_cast<QMenu*>(o); }\n", 1),
            "after a digit separator": ("int n = 1'000; QDialog* d; char c = 'x';\n", 1),
            "after a literal on the line before": ('const char* a = "x"; char c = \'"\';\nQLabel* l;\n', 2),
            "in comments": ("// a QWidget\n/* QDialog\n   QMenu */ int x;\n", None),
            "in strings": ('auto a = QStringLiteral("QWidget"); auto b = R"(QLabel\n)"; char c = \'Q\';\n', None),
            "a QtGui class": ("#pragma once\nclass QAction;\nclass QWindow;\n", None),
            "a longer name of our own": ("class QWidgetless;\nint QMenuCount = 0;\n", None),
        }
        for name, (code_text, line) in cases.items():
            with self.subTest(name):
                code, out = run_check(planted(**{model: code_text}))
                if line is None:
                    self.assertEqual(code, 0, out)
                else:
                    self.assertEqual(code, 1, out)
                    self.assertRegex(out, rf"app/{model}:{line}: names the widget class Q\w+ outside a view/ folder")

    def test_a_listed_exception_passes_and_an_unused_one_fails(self):
        tree = planted(**{"kit/widgets/plain_label.h": "#pragma once\n#include <QLabel>\n",
                          "live/live_session.h": '#pragma once\n#include "kit/widgets/plain_label.h"\n'
                                                 "class QLabel;\n"})
        listed = ("live/live_session.h kit/widgets/plain_label.h  # the session names its label\n"
                  "live/live_session.h QLabel  # the session names its label\n")
        code, out = run_check(tree, listed)
        self.assertEqual(code, 0, out)
        code, out = run_check(SOUND, listed)
        self.assertEqual(code, 1)
        self.assertIn("the exception 'live/live_session.h kit/widgets/plain_label.h' is not used any more", out)
        self.assertIn("the exception 'live/live_session.h QLabel' is not used any more", out)
        code, out = run_check(tree, "live/live_session.h kit/widgets/plain_label.h\n")
        self.assertNotEqual(code, 0)
        self.assertIn("reason", out)

    def test_a_listed_circle_passes_only_as_listed(self):
        tree = planted(**THROUGH_EXCEPTION)
        circle = "circle cockpit/view cockpit  # the store owns the widget\n"
        code, out = run_check(tree, STORE_OWNS_TERMINAL + circle)
        self.assertEqual(code, 0, out)
        # A folder more in the circle is another circle.
        wider = planted(**{**THROUGH_EXCEPTION,
                           "cockpit/cockpit_store.h": '#pragma once\n#include "cockpit/view/terminal_view.h"\n'
                                                      '#include "groups/group.h"\n',
                           "cockpit/cockpit_names.h": "#pragma once\n",
                           "groups/group.h": '#pragma once\n#include "cockpit/cockpit_names.h"\n'})
        code, out = run_check(wider, STORE_OWNS_TERMINAL + circle)
        self.assertEqual(code, 1, out)
        self.assertIn("folders include each other in a circle", out)
        code, out = run_check(SOUND, circle)
        self.assertEqual(code, 1)
        self.assertIn("the exception 'circle cockpit cockpit/view' is not used any more", out)

    def test_the_app_folder_keeps_its_floors(self):
        done = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == "__main__":
    unittest.main()

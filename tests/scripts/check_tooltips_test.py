#!/usr/bin/env python3
"""The tooltip check on small planted trees, and on the real app/ folder."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

from planted_tree import plant

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(SOURCE, "scripts", "check-tooltips.py")

# Every form a tooltip may take without PlainTooltip::of, and the helper itself around anything;
# brackets, commas and the call's own name inside literals and comments change nothing; a
# declaration of a setToolTip is no call.
SOUND = r'''
#include "kit/widgets/plain_tooltip.h"
void Row::apply(const QString& path, bool on) {
  a_->setToolTip(localized(QStringLiteral("Row Help")));
  b_->setToolTip(localized(on ? QStringLiteral("On (now)") : QStringLiteral("Off, later")));
  c_->setToolTip(QStringLiteral("Ambrel (x, y"));
  d_->setToolTip("plain )");
  e_->setToolTip(QString());
  f_->setToolTip({});
  g_->setToolTip(on ? QString() : PlainTooltip::of(localizedFormat(QStringLiteral("Row Path"), {path})));
  h_->setToolTip(PlainTooltip::of(path + QLatin1Char(':')));
  i_->setToolTip(
      on ? localized(QStringLiteral("A")) : (path.isEmpty() ? QString() : PlainTooltip::of(path)));
  j_->setToolTip(localized(Keys::help(Keys::Kind::row)));
  k_->setToolTip(on ? localized(u"A"_s) : QLatin1String("b"));
  // setToolTip(path) in a comment is no call
  const char* said = "setToolTip(path)";
  QToolTip::showText(pos, PlainTooltip::of(path), this, rect(), 500);
  QToolTip::showText(pos, localized(QStringLiteral("Row Help")), this);
  action->setToolTip(on ? localized(QStringLiteral("A")) : localized(QStringLiteral("B")));
  char quote = '(';
  int big = 1'000;
  l_->setToolTip(R"(raw ", text)");
}
class Tip : public QWidget {
  void setToolTip(const QString& text);
  virtual void Tip::setToolTip(const QString& other) {}
};
'''


def run_check(files, exceptions=""):
    with tempfile.TemporaryDirectory() as root:
        app = os.path.join(root, "app")
        plant(app, files)
        listed = os.path.join(root, "tooltip-exceptions.txt")
        plant(root, {"tooltip-exceptions.txt": textwrap.dedent(exceptions)})
        done = subprocess.run([sys.executable, SCRIPT, "--app", app, "--exceptions", listed],
                              capture_output=True, text=True, check=False)
        return done.returncode, done.stdout + done.stderr


def one_call(call):
    return {"fleet/view/row.cpp": "#include <QWidget>\nvoid Row::show(const QString& name) {\n  " + call + "\n}\n"}


class CheckTooltipsTest(unittest.TestCase):
    def test_a_sound_tree_passes(self):
        code, out = run_check({"decisions/view/row.cpp": SOUND, "kit/widgets/tip.h": SOUND})
        self.assertEqual(code, 0, out)

    def test_each_way_outside_text_reaches_a_tooltip_fails_and_is_named(self):
        cases = {
            "a parameter": ("setToolTip(name);", "app/fleet/view/row.cpp:3: the tooltip 'name' may carry"),
            "a member's field": ("setToolTip(spec_.help);", "the tooltip 'spec_.help'"),
            "a text function": ("setToolTip(FleetTexts::rowHelp(name, true));",
                                "the tooltip 'FleetTexts::rowHelp(name, true)'"),
            "a formatted interface text": ('setToolTip(localizedFormat(QStringLiteral("Help"), {name}));',
                                           "the tooltip 'localizedFormat("),
            "an argument put in afterwards": ('setToolTip(localized(QStringLiteral("Help %1")).arg(name));',
                                              ".arg(name)' may carry"),
            "a sum": ('setToolTip(localized(QStringLiteral("Help")) + name);', "+ name' may carry"),
            "one branch of a choice": ('setToolTip(name.isEmpty() ? localized(QStringLiteral("No")) : name);',
                                       "the tooltip 'name.isEmpty() ?"),
            "a nested choice": ('setToolTip(a ? QString() : b ? name : localized(QStringLiteral("B")));',
                                "the tooltip 'a ? QString() : b ? name"),
            "escaped by hand": ("QToolTip::showText(pos, name.toHtmlEscaped(), this);",
                                "the tooltip 'name.toHtmlEscaped()'"),
            "the text of a shown tooltip": ("QToolTip::showText(help->globalPos(), name, this, rect());",
                                            "the tooltip 'name'"),
            "an action's tooltip over lines": ("action->setToolTip(\n      action->text());",
                                               "app/fleet/view/row.cpp:3: the tooltip 'action->text()'"),
            "the helper on part of a sum": ("setToolTip(PlainTooltip::of(name) + name);",
                                            "the tooltip 'PlainTooltip::of(name) + name'"),
        }
        for name, (call, expected) in cases.items():
            with self.subTest(name):
                code, out = run_check(one_call(call))
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                self.assertIn("PlainTooltip::of", out)

    def test_a_listed_exception_allows_its_call_and_only_that_one(self):
        files = one_call("setToolTip(name);\n  other_->setToolTip(name + name);")
        listed = "fleet/view/row.cpp name  # a name the row makes itself from digits\n"
        code, out = run_check(files, listed)
        self.assertEqual(code, 1, out)
        self.assertNotIn("the tooltip 'name' ", out)
        self.assertIn("the tooltip 'name + name'", out)
        code, out = run_check(files, listed + "fleet/view/row.cpp name +   name  # the same, folded\n")
        self.assertEqual(code, 0, out)

    def test_an_unused_or_unreasoned_exception_fails(self):
        code, out = run_check(one_call("setToolTip(QString());"), "fleet/view/row.cpp name  # gone since\n")
        self.assertEqual(code, 1, out)
        self.assertIn("the exception 'fleet/view/row.cpp name' is not used any more", out)
        code, out = run_check(one_call("setToolTip(name);"), "fleet/view/row.cpp name\n")
        self.assertEqual(code, 1, out)
        self.assertIn("want 'SOURCE TEXT  # reason'", out)

    def test_the_app_passes(self):
        done = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == "__main__":
    unittest.main()

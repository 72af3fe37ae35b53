#!/usr/bin/env python3
"""The documentation's link check on small planted trees, and on the repository itself."""
import os
import subprocess
import sys
import tempfile
import unittest

from planted_tree import plant

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(SOURCE, "scripts", "check-doc-links.py")

# A sound tree: the README links the guide, an anchor of it, a picture and a folder; the guide
# links back by a reference definition and to its own heading, and an HTML image.
SOUND = {
    "README.md": "# Demo\n\n![The cockpit](docs/images/cockpit.png)\n\n"
                 "Read [the guide](docs/guide.md), its [tray part](docs/guide.md#the-tray-menu) and the "
                 "[tools](tools/).\nOnline: [home](https://example.invalid/x.md), [mail](mailto:a@example.invalid).\n",
    "docs/guide.md": "# Guide\n\n## The tray menu\n\n## The `Report` tab & PDF\n\nSee [below](#the-report-tab--pdf) "
                     "and [back][readme].\n\n<img src=\"images/cockpit.png\" width=\"300\">\n\n[readme]: ../README.md\n",
    "docs/images/cockpit.png": "png",
    "tools/keep": "",
}


def run_check(tree):
    with tempfile.TemporaryDirectory() as root:
        plant(root, tree)
        run = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
        return run.returncode, run.stdout


def planted(**changes):
    tree = dict(SOUND)
    for rel, text in changes.items():
        if text is None:
            tree.pop(rel.replace("__", "/"))
        else:
            tree[rel.replace("__", "/")] = text
    return tree


class DocLinks(unittest.TestCase):
    def test_a_sound_tree_passes(self):
        code, out = run_check(SOUND)
        self.assertEqual((code, out), (0, ""))

    def test_each_broken_target_is_named_with_its_line(self):
        cases = [
            ("a missing picture", planted(**{"docs__images__cockpit.png": None}),
             ["README.md:3: docs/images/cockpit.png: no such file or folder",
              "docs/guide.md:9: images/cockpit.png: no such file or folder"]),
            ("a missing page", planted(**{"README.md": "See [it](docs/usage.md).\n"}),
             ["README.md:1: docs/usage.md: no such file or folder"]),
            ("an anchor no heading makes", planted(**{"README.md": "[x](docs/guide.md#the-fleet)\n"}),
             ["README.md:1: docs/guide.md#the-fleet: no heading or id 'the-fleet' in docs/guide.md"]),
            ("a reference to nothing", planted(**{"docs__guide.md": "## The tray menu\n\n[back][r]\n\n[r]: ../READ.md\n"}),
             ["docs/guide.md:5: ../READ.md: no such file or folder"]),
        ]
        for name, tree, expected in cases:
            with self.subTest(name):
                code, out = run_check(tree)
                self.assertEqual(code, 1)
                self.assertEqual(out.splitlines(), expected)

    def test_code_shows_links_without_making_them(self):
        code, out = run_check(planted(**{"docs__guide.md": "## The tray menu\n\nWrite `[a](gone.md)` like this:\n\n"
                                                            "```\n![b](gone.png)\n```\n"}))
        self.assertEqual((code, out), (0, ""))

    def test_a_repeated_heading_takes_a_numbered_anchor(self):
        page = "## The tray menu\n\n# Keys\n\n## Keys\n\n[first](#keys) [second](#keys-1) [third](#keys-2)\n"
        code, out = run_check(planted(**{"docs__guide.md": page}))
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), ["docs/guide.md:7: #keys-2: no heading or id 'keys-2' in docs/guide.md"])

    def test_the_repository_documents_link_only_to_what_exists(self):
        run = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()

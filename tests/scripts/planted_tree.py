"""Writes the small trees the tests of the build's checks plant in a temporary folder."""
import os


def plant(root, tree):
    """Writes each {relative path: text} of `tree` under `root`, making the folders."""
    for rel, text in tree.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

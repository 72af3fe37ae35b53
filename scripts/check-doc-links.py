#!/usr/bin/env python3
"""Fails when a relative link or image of the documentation points at nothing.

Reads README.md and every .md file under docs/, and follows each relative target of a markdown
link or image ([text](target), ![alt](target), [name]: target) and of an HTML <a href>, <img src>:
the file or folder must exist, relative to the document that names it. A target with an anchor
(page.md#section, or #section alone) must also name a heading of that page, as the repository host
spells the heading's anchor, or an id the page declares. Addresses with a scheme (https:, mailto:)
are not followed. Text in code spans and fenced code blocks is not read, since it shows links
rather than making them (indented blocks are read: there a nested list looks the same).

Usage: check-doc-links.py [--root DIR]
  --root  the repository's folder (default: the folder above this script's)
Prints one line per broken target ("FILE:LINE: TARGET: why") and exits 1 when there is any.
"""
import argparse
import glob
import os
import re
import sys
import urllib.parse

INLINE = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*(<[^>]*>|[^\s)]+)(?:\s+(?:\"[^\"]*\"|'[^']*'|\([^)]*\)))?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)", re.M)
HTML = re.compile(r"<(?:a|img)\b[^>]*?\b(?:href|src)\s*=\s*[\"']([^\"']+)[\"']", re.I)
HTML_ID = re.compile(r"<[a-z]+\b[^>]*?\b(?:id|name)\s*=\s*[\"']([^\"']+)[\"']", re.I)
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s{0,3}(```+|~~~+)")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def documents(root):
    found = [os.path.join(root, "README.md")] if os.path.isfile(os.path.join(root, "README.md")) else []
    found += sorted(glob.glob(os.path.join(root, "docs", "**", "*.md"), recursive=True))
    return found


def prose_lines(text):
    """The document's lines outside fenced blocks, numbered from 1: each as written and with its
    code spans removed."""
    fence = None
    for number, line in enumerate(text.split("\n"), start=1):
        opened = FENCE.match(line)
        if fence:
            if opened and opened.group(1)[0] == fence[0] and len(opened.group(1)) >= len(fence):
                fence = None
            continue
        if opened:
            fence = opened.group(1)
            continue
        yield number, line, CODE_SPAN.sub("", line)


def slug(heading):
    """A heading's anchor as the repository host makes it: lower case, markup and punctuation
    dropped, spaces turned into hyphens."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link keeps its text
    text = re.sub(r"<[^>]+>", "", text).replace("`", "").lower()
    text = "".join(ch for ch in text if ch.isalnum() or ch in " -_")
    return text.replace(" ", "-")


def anchors(path, cache):
    if path not in cache:
        names, seen = set(), {}
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for _, line, _ in prose_lines(text):
            heading = HEADING.match(line)
            if heading:
                base = slug(heading.group(2))
                count = seen.get(base, 0)
                seen[base] = count + 1
                names.add(base if count == 0 else f"{base}-{count}")
        names.update(HTML_ID.findall(text))
        cache[path] = names
    return cache[path]


def targets(text):
    for number, _, line in prose_lines(text):
        for pattern in (INLINE, REFERENCE, HTML):
            for match in pattern.finditer(line):
                yield number, match.group(1).strip("<>")


def problem(document, target, root, cache):
    if SCHEME.match(target) or target.startswith("//"):
        return None
    path_part, _, anchor = target.partition("#")
    path_part = urllib.parse.unquote(path_part.split("?", 1)[0])
    if path_part.startswith("/"):
        resolved = os.path.join(root, path_part.lstrip("/"))
    elif path_part:
        resolved = os.path.join(os.path.dirname(document), path_part)
    else:
        resolved = document
    resolved = os.path.normpath(resolved)
    if not os.path.exists(resolved):
        return "no such file or folder"
    if anchor and resolved.endswith(".md") and os.path.isfile(resolved):
        if urllib.parse.unquote(anchor).lower() not in {name.lower() for name in anchors(resolved, cache)}:
            return f"no heading or id '{anchor}' in {os.path.relpath(resolved, root)}"
    return None


def check(root):
    broken, cache = [], {}
    for document in documents(root):
        with open(document, encoding="utf-8") as f:
            text = f.read()
        for number, target in targets(text):
            why = problem(document, target, root, cache)
            if why:
                broken.append(f"{os.path.relpath(document, root)}:{number}: {target}: {why}")
    return broken


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")))
    args = parser.parse_args()
    broken = check(args.root)
    for line in broken:
        print(line)
    if broken:
        print(f"check-doc-links: {len(broken)} broken link(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

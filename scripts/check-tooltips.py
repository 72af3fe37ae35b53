#!/usr/bin/env python3
"""Fails when a tooltip under app/ may carry outside text that was not made plain.

QToolTip guesses whether a text is rich, and a rich tooltip loads the files its <img> tags name, on
the main thread: text from outside the app (a path, a name, a command, a model id) reaches a tooltip
only through PlainTooltip::of (app/kit/widgets/plain_tooltip.h). So the text of every
setToolTip(TEXT) call, and the second argument of every QToolTip::showText(POS, TEXT, ...) call, is
one of these, written in place:
  PlainTooltip::of(...)
  localized(KEY)                      an interface text, nothing put in it afterwards
  "...", QStringLiteral("..."), QLatin1String("...")
  QString(), QString{}, {}            no tooltip
  CONDITION ? TEXT : TEXT             a choice between two such texts
  (TEXT)
Anything else (a variable, a parameter, a call, localizedFormat, localized(...).arg(...), a sum) is
an error, unless the exceptions file lists it; an exception no call uses any more is an error too.

Usage: check-tooltips.py [--app DIR] [--exceptions FILE] [--stamp FILE]
  --app         the app folder (default: app/ beside this script's folder)
  --exceptions  allowed tooltips, one a line, "SOURCE TEXT  # reason": SOURCE the file's path under
                app/, TEXT the argument as written, its runs of spaces and line breaks folded to
                one space (default: tooltip-exceptions.txt beside this script)
  --stamp       a file to touch when the check passes (for the build)
"""
import argparse
import os
import re
import sys

from app_sources import app_files, reported, touch

# What neutral() blanks: comments become spaces, and the inside of each string or character
# literal becomes x's, so that brackets and commas in them split nothing; offsets and line breaks
# stay, so that the original text and line of a match are found at the same place.
NOT_CODE = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?(?:\*/|\Z))
  | (?P<raw>\b(?:u8|u|U|L)?R"(?P<delimiter>[^()\\\s]{0,16})\(.*?\)(?P=delimiter)")
  | (?P<string>(?:\b(?:u8|u|U|L))?"(?:\\.|[^"\\\n])*")
  | (?P<number>\b\d[\w.']*)
  | (?P<character>'(?:\\.|[^'\\\n])*')
""", re.M | re.S | re.X)

CALL = re.compile(r"\b(?P<name>setToolTip|QToolTip\s*::\s*showText)\s*\(")
DECLARATION = re.compile(r"\b(?:void|virtual)\s+(?:\w+\s*::\s*)?$")
OPENING, CLOSING = "([{", ")]}"

LITERAL = re.compile(r'(?:(?:QStringLiteral|QLatin1String|QLatin1StringView)\s*\(\s*"x*"\s*\)|"x*")'
                     r'(?:\s*"x*")*')
EMPTY = re.compile(r"(?:QString\s*\(\s*\)|QString\s*\{\s*\}|\{\s*\})")
WHOLE_CALL = re.compile(r"(?:PlainTooltip\s*::\s*of|localized)\s*\(")


def neutral(text):
    def blank(match):
        whole = match.group(0)
        if match.group("number"):
            return whole
        if match.group("comment"):
            return re.sub(r"[^\n]", " ", whole)
        quote = "'" if match.group("character") else '"'
        return quote + re.sub(r"[^\n]", "x", whole[1:-1]) + quote
    return NOT_CODE.sub(blank, text)


def closing_of(code, start):
    """The index of the bracket that closes the one at `start`, or None."""
    depth = 0
    for i in range(start, len(code)):
        if code[i] in OPENING:
            depth += 1
        elif code[i] in CLOSING:
            depth -= 1
            if depth == 0:
                return i
    return None


def top_level(code, start, end):
    """Yields (index, char) for the characters between start and end outside any bracket."""
    depth = 0
    for i in range(start, end):
        c = code[i]
        if c in OPENING:
            depth += 1
        elif c in CLOSING:
            depth -= 1
        elif depth == 0:
            yield i, c


def arguments(code, start, end):
    """(start, end) spans of the top-level comma-separated arguments between start and end."""
    spans, begin = [], start
    for i, c in top_level(code, start, end):
        if c == ",":
            spans.append((begin, i))
            begin = i + 1
    spans.append((begin, end))
    return spans


def trimmed(code, start, end):
    while start < end and code[start].isspace():
        start += 1
    while end > start and code[end - 1].isspace():
        end -= 1
    return start, end


def choice(code, start, end):
    """For CONDITION ? A : B, the spans of A and B; else None."""
    question, nested = None, 0
    for i, c in top_level(code, start, end):
        if c == "?":
            if question is None:
                question = i
            else:
                nested += 1
        elif c == ":" and question is not None:
            if code[i - 1] == ":" or (i + 1 < end and code[i + 1] == ":"):
                continue  # a scope, not the choice
            if nested:
                nested -= 1
            else:
                return (question + 1, i), (i + 1, end)
    return None


def plain(code, start, end):
    """Whether the expression between start and end can only be a text from inside the app or one
    made plain."""
    start, end = trimmed(code, start, end)
    if start >= end:
        return False
    branches = choice(code, start, end)
    if branches:
        return all(plain(code, *branch) for branch in branches)
    if code[start] == "(" and closing_of(code, start) == end - 1:
        return plain(code, start + 1, end - 1)
    expression = code[start:end]
    if LITERAL.fullmatch(expression) or EMPTY.fullmatch(expression):
        return True
    call = WHOLE_CALL.match(expression)
    return bool(call) and closing_of(code, start + call.end() - 1) == end - 1


def folded(text):
    return " ".join(text.split())


def tooltips(text):
    """(line, argument as written, whether it is plain) for each tooltip set in the text."""
    code = neutral(text)
    for match in CALL.finditer(code):
        if DECLARATION.search(code[max(0, match.start() - 80):match.start()]):
            continue
        opening = match.end() - 1
        closing = closing_of(code, opening)
        if closing is None:
            continue
        spans = arguments(code, opening + 1, closing)
        index = 1 if match.group("name") != "setToolTip" else 0
        if len(spans) <= index:
            continue
        start, end = trimmed(code, *spans[index])
        line = code.count("\n", 0, match.start()) + 1
        yield line, folded(text[start:end]), plain(code, start, end)


class Exceptions:
    """The exceptions file: (SOURCE, TEXT) pairs, each remembering whether a call used it."""

    LINE = re.compile(r"^(?P<source>\S+)\s+(?P<text>.+?)\s+#\s*(?P<reason>\S.*)$")

    def __init__(self, path):
        self.path = path
        self.pairs = {}
        if not os.path.exists(path):
            return
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                stripped = line.strip()
                if not stripped or stripped.startswith("#"):
                    continue
                listed = self.LINE.match(stripped)
                if not listed:
                    sys.exit(f"{path}:{number}: want 'SOURCE TEXT  # reason'")
                self.pairs[(listed.group("source"), folded(listed.group("text")))] = False

    def allows(self, source, text):
        if (source, text) not in self.pairs:
            return False
        self.pairs[(source, text)] = True
        return True

    def unused(self):
        for (source, text), used in self.pairs.items():
            if not used:
                yield f"{self.path}: the exception '{source} {text}' is not used any more"


def check(app, exceptions_path):
    allowed = Exceptions(exceptions_path)
    errors = []
    for rel in app_files(app):
        with open(os.path.join(app, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line, argument, is_plain in tooltips(text):
            if is_plain or allowed.allows(rel, argument):
                continue
            errors.append(f"app/{rel}:{line}: the tooltip '{argument}' may carry outside text: "
                          "pass it through PlainTooltip::of (kit/widgets/plain_tooltip.h)")
    errors.extend(allowed.unused())
    return errors


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", default=os.path.join(here, "..", "app"))
    parser.add_argument("--exceptions", default=os.path.join(here, "tooltip-exceptions.txt"))
    parser.add_argument("--stamp")
    args = parser.parse_args()
    errors = check(os.path.normpath(args.app), args.exceptions)
    if reported(errors, f"check-tooltips: {len(errors)} tooltip(s) that may carry outside text"):
        return 1
    touch(args.stamp)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""moc through a cache shared by every clone of the tree on this machine.

moc reads the whole include tree of each header (a third of a second of CPU each, hundreds of
headers) and no compiler cache sees it, so a fresh clone spent a minute in moc before the app
library could compile. This runs moc as CMake's AUTOMOC calls it
(`moc <options> --output-dep-file -o <out> <in>`) and keeps each result keyed like a direct-mode
compiler cache: the key is the command with the source root replaced by a token, the moc binary
and the input's bytes; a stored result is used only when every file moc read (its dependency
file) is still the same: by content under the source root, by size and time elsewhere (system
headers). Anything else is run by moc unchanged.

Usage: moc-cache.py <cache folder> <source root> <moc> <moc arguments>...
"""
import hashlib
import json
import os
import random
import subprocess
import sys
import tempfile
import time

TOKEN = "@AMBREL_ROOT@"
FORMAT = "1"
PRUNE_DAYS = 30


def atomic_write(path, data):
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".tmp-")
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def signature(path, root):
    """How a file moc read is recognised again: content under the root, size and time elsewhere."""
    try:
        if os.path.realpath(path).startswith(root + "/"):
            with open(path, "rb") as f:
                return "c" + hashlib.sha256(f.read()).hexdigest()
        st = os.stat(path)
        return "s%d:%d" % (st.st_size, st.st_mtime_ns)
    except OSError:
        return "missing"


def dependencies(depfile_text, output):
    """The files of a make-style dependency file `output: a b\\ c ...`."""
    text = depfile_text.replace("\\\n", " ")
    head = output + ":"
    if not text.startswith(head):
        return None
    files, current, escaped = [], "", False
    for ch in text[len(head):]:
        if escaped:
            current += ch
            escaped = False
        elif ch == "\\":
            escaped = True
        elif ch.isspace():
            if current:
                files.append(current)
            current = ""
        else:
            current += ch
    if current:
        files.append(current)
    return files


def run_moc(moc, arguments):
    return subprocess.call([moc] + arguments)


def prune(cache):
    """Drops entries unused for a month; a few calls in a hundred look."""
    limit = time.time() - PRUNE_DAYS * 86400
    for folder, _, names in os.walk(cache):
        for name in names:
            path = os.path.join(folder, name)
            try:
                if os.stat(path).st_mtime < limit:
                    os.remove(path)
            except OSError:
                pass


def main():
    cache, given_root, moc = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    root = os.path.realpath(given_root)
    arguments = sys.argv[4:]
    # Only the form AUTOMOC uses, with its output under the source root, is cached (a relative
    # include that leaves the root would name the root's folders in the output).
    if (len(arguments) < 4 or arguments[-3] != "-o" or arguments[-4] != "--output-dep-file"
            or not os.path.realpath(arguments[-2]).startswith(root + "/")):
        return run_moc(moc, arguments)
    output, source = arguments[-2], arguments[-1]
    depfile = output + ".d"

    def portable(text):
        text = text.replace(given_root + "/", TOKEN + "/")
        return text.replace(root + "/", TOKEN + "/")

    def local(text):
        return text.replace(TOKEN + "/", given_root + "/")

    try:
        with open(source, "rb") as f:
            source_hash = hashlib.sha256(f.read()).hexdigest()
        st = os.stat(moc)
    except OSError:
        return run_moc(moc, arguments)
    key = hashlib.sha256(json.dumps(
        [FORMAT, moc, st.st_size, st.st_mtime_ns, [portable(a) for a in arguments], source_hash]
    ).encode()).hexdigest()
    manifest_path = os.path.join(cache, key[:2], key + ".json")

    variants = []
    try:
        with open(manifest_path) as f:
            variants = json.load(f)
    except (OSError, ValueError):
        variants = []
    for variant in variants:
        if all(signature(local(path), root) == sig for path, sig in variant["deps"]):
            try:
                with open(os.path.join(cache, key[:2], variant["out"]), "rb") as f:
                    generated = f.read()
            except OSError:
                break
            atomic_write(output, local(generated.decode()).encode())
            atomic_write(depfile, local(variant["depfile"]).encode())
            os.utime(manifest_path)
            return 0

    status = run_moc(moc, arguments)
    if status != 0:
        return status
    try:
        with open(output, "rb") as f:
            generated = f.read().decode()
        with open(depfile) as f:
            depfile_text = f.read()
    except (OSError, UnicodeDecodeError):
        return 0
    files = dependencies(depfile_text, output)
    if files is None:
        return 0
    deps = [[portable(path), signature(path, root)] for path in files]
    stored = portable(generated).encode()
    out_name = hashlib.sha256(stored).hexdigest() + ".moc"
    atomic_write(os.path.join(cache, key[:2], out_name), stored)
    variants = [v for v in variants if v["deps"] != deps][-3:]
    variants.append({"deps": deps, "out": out_name, "depfile": portable(depfile_text)})
    atomic_write(manifest_path, json.dumps(variants).encode())
    if random.random() < 0.02:
        prune(cache)
    return 0


if __name__ == "__main__":
    sys.exit(main())

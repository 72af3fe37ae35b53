"""What the build's checks of app/ share: the app's source files, and how a check reports."""
import os
import sys


def app_files(app):
    """The .h and .cpp files under `app`, as paths relative to it, in a stable order (resources/ and
    hidden folders hold none)."""
    files = []
    for root, dirs, names in os.walk(app):
        dirs[:] = sorted(d for d in dirs if d != "resources" and not d.startswith("."))
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                files.append(os.path.relpath(os.path.join(root, name), app).replace(os.sep, "/"))
    return files


def reported(errors, summary):
    """Prints each error and then `summary` on standard error; true when there was any."""
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print(summary, file=sys.stderr)
    return bool(errors)


def touch(stamp):
    """Marks the check as passed for the build, when it asked for a stamp."""
    if stamp:
        with open(stamp, "w", encoding="utf-8"):
            pass

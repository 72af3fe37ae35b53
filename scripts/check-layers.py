#!/usr/bin/env python3
"""Fails when an include under app/ breaks the floors of the layout.

The app is a stack of floors: kit < platform < transcripts, markdown < features < interaction <
shell. A file includes only headers of its own floor or lower ones. Each feature is two nodes: its
models (app/<feature>/ and every sub-folder of it without a view/ part) and its views (every
folder with one); a sub-folder belongs to its feature, so a sub-folder that needs a feature which
needs the sub-folder's parent is a circle. The kit's and the platform's sub-folders stay nodes of
their own (kit/widgets/symbols belongs to kit/widgets); interaction/ and shell/ are one node each.
The nodes include each other without a circle (an allowed include counts towards circles like any
other), and the features stand in the declared order of feature-order.txt: a feature's models
include only the models of features listed before it, a feature's views the views of features
listed before it in the views' list (and any feature's models: views stand above every model).
QtWidgets headers (and the headers of folders that hold widgets) are included, and QtWidgets
classes named in code, only by files in a view/ folder, kit/widgets/, interaction/ and shell/; a
few headers may be included only from the folders RESTRICTED_HEADERS names.

Usage: check-layers.py [--app DIR] [--exceptions FILE] [--feature-order FILE] [--stamp FILE] [--order]
  --app            the app folder (default: app/ beside this script's folder)
  --exceptions     allowances, one a line, each with its "# reason": "SOURCE INCLUDE" for an
                   include, "SOURCE QClassName" for a widget class named in a file, "circle NODE
                   NODE..." for nodes that may include each other (default: layer-exceptions.txt
                   beside this script)
  --feature-order  the features, lowest first, one a line; after a line "[views]", the features
                   that have views, lowest first (default: feature-order.txt beside this script)
  --stamp          a file to touch when the check passes (for the build)
  --order          print the floors, the features' models and their views in order, lowest first
"""
import argparse
import glob
import os
import re
import sys

from app_sources import app_files, reported, touch

# Blanks only within the line: a match never starts on a blank line above the include.
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)

# Floors, lowest first. A folder not named here is a feature (floor 3).
FLOORS = {"kit": 0, "platform": 1, "transcripts": 2, "markdown": 2, "interaction": 4, "shell": 5}
FEATURE_FLOOR = 3
TOP_FLOOR = 6  # files directly in app/: main.cpp and the precompiled header
FLOOR_NAMES = {0: "kit", 1: "platform", 2: "transcripts, markdown", 3: "features",
               4: "interaction", 5: "shell", 6: "app"}
WIDGET_FOLDERS = ("interaction", "shell")

# Headers that only some folders may include (each a folder of the graph: shell/view is shell).
RESTRICTED_HEADERS = {
    "cockpit/cockpit_store.h": ("cockpit", "cockpit/view", "shell"),
}

# Headers of QtWidgets' folder that name QtGui classes since Qt 6: no widget class among them.
GUI_CLASSES = {"QAction", "QShortcut"}
WORD = re.compile(r"\bQ[A-Za-z0-9_]+\b")
CLASS_NAME = re.compile(r"^Q[A-Za-z0-9_]+$")

# Class headers of QtWidgets that appear without the module prefix, beside any QtWidgets/... path;
# the installed module's own header list is added when it can be found.
BUILTIN_WIDGET_HEADERS = {
    "QtWidgets", "QWidget", "QApplication", "QMainWindow", "QDialog", "QMessageBox", "QPushButton",
    "QLabel", "QLineEdit", "QTextEdit", "QPlainTextEdit", "QCheckBox", "QComboBox", "QMenu",
    "QAction", "QScrollArea", "QScrollBar", "QBoxLayout", "QVBoxLayout", "QHBoxLayout",
    "QGridLayout", "QFormLayout", "QStackedLayout", "QStackedWidget", "QFileDialog", "QFrame",
    "QAbstractButton", "QToolButton", "QRadioButton", "QSlider", "QSpinBox", "QSystemTrayIcon",
    "QListView", "QListWidget", "QTreeView", "QTreeWidget", "QTableView", "QHeaderView",
    "QStyledItemDelegate", "QStyle", "QStyleOption", "QSplitter", "QTabBar", "QTabWidget",
    "QGraphicsEffect", "QGraphicsOpacityEffect", "QGraphicsDropShadowEffect", "QLayout",
    "QSizePolicy", "QSpacerItem", "QShortcut", "QCompleter", "QGroupBox", "QProgressBar",
    "QToolTip", "QWidgetAction", "QInputDialog", "QColorDialog", "QFontDialog", "QDialogButtonBox",
    "QAbstractScrollArea", "QAbstractItemView", "QRubberBand", "QSizeGrip", "QDesktopWidget",
    "QGraphicsView", "QGraphicsScene", "QTextBrowser", "QKeySequenceEdit", "QDockWidget",
    "QToolBar", "QStatusBar", "QMenuBar", "QUndoView", "QWizard", "QCalendarWidget", "QDial",
    "QLCDNumber", "QSplashScreen", "QButtonGroup", "QErrorMessage", "QProgressDialog",
    "QAbstractSlider", "QAbstractSpinBox", "QDoubleSpinBox", "QDateTimeEdit", "QCommandLinkButton",
    "QStyleFactory", "QStylePainter", "QProxyStyle", "QCommonStyle", "QGesture", "QScroller",
}


def widget_headers():
    names = set(BUILTIN_WIDGET_HEADERS)
    for folder in glob.glob("/usr/include/*/qt6/QtWidgets") + glob.glob("/usr/include/qt6/QtWidgets"):
        for name in os.listdir(folder):
            names.add(name)
    return names


def widget_classes(headers):
    """The QtWidgets class names among the module's header names."""
    return {name for name in headers
            if CLASS_NAME.match(name) and not name.startswith("Qt") and name not in GUI_CLASSES}


# What code_only blanks out, earliest first: #include lines, comments, raw and plain string literals,
# character literals; numbers are matched whole so that a digit separator (1'000) opens no literal.
NOT_CODE = re.compile(r"""
    (?P<include>^[ \t]*\#[ \t]*include\b[^\n]*)
  | (?P<comment>//[^\n]*|/\*.*?(?:\*/|\Z))
  | (?P<raw>\b(?:u8|u|U|L)?R"(?P<delimiter>[^()\\\s]{0,16})\(.*?\)(?P=delimiter)")
  | (?P<string>"(?:\\.|[^"\\\n])*")
  | (?P<number>\b\d[\w.']*)
  | (?P<character>'(?:\\.|[^'\\\n])*')
""", re.M | re.S | re.X)


def code_only(text):
    """The text with #include lines, comments, string and character literals blanked out; line
    breaks stay, so that a match's line number is the file's."""
    def blank(match):
        if match.group("number"):
            return match.group(0)
        return "\n" * match.group(0).count("\n")
    return NOT_CODE.sub(blank, text)


def widget_words(text, classes):
    """(line, name) for the first use of each QtWidgets class named in the code."""
    code = code_only(text)
    seen = {}
    for match in WORD.finditer(code):
        name = match.group(0)
        if name in classes and name not in seen:
            seen[name] = code.count("\n", 0, match.start()) + 1
    return sorted((line, name) for name, line in seen.items())


SPLIT_FLOORS = ("kit", "platform")


def unit_of(rel):
    """The node of the graph an app file belongs to ("" for files directly in app/). A feature is
    two nodes, "<feature>" for its models and "<feature>/view" for every folder of it with a view
    part; the kit and the platform are split the same way one level down ("kit/widgets",
    "platform/terminal/view"); the floors that may use widgets throughout are one node each."""
    folder = os.path.dirname(rel)
    if not folder:
        return ""
    parts = folder.split("/")
    if parts[0] in WIDGET_FOLDERS:
        return parts[0]
    depth = 2 if parts[0] in SPLIT_FLOORS else 1
    base = "/".join(parts[:depth])
    return base + "/view" if "view" in parts[depth:] else base


def feature_of(unit):
    """The feature a node of floor 3 belongs to, and whether it is the feature's views."""
    parts = unit.split("/")
    return parts[0], len(parts) > 1


def floor_of(unit):
    if unit == "":
        return TOP_FLOOR
    return FLOORS.get(unit.split("/")[0], FEATURE_FLOOR)


def may_use_widgets(rel):
    parts = rel.split("/")
    return (len(parts) == 1 or "view" in parts[:-1] or parts[0] in WIDGET_FOLDERS
            or parts[:2] == ["kit", "widgets"])


class Allowances:
    """The exceptions file: allowed includes and widget classes, each a (SOURCE, INCLUDE or CLASS)
    pair, and allowed circles, each a set of folders; each remembers whether the check used it."""

    def __init__(self, path):
        self.path = path
        self.pairs = {}
        self.circles = {}
        if not os.path.exists(path):
            return
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                text = line.split("#", 1)[0].strip()
                if not text:
                    continue
                fields = text.split()
                if fields[0] == "circle" and len(fields) > 2 and "#" in line:
                    self.circles[frozenset(fields[1:])] = False
                elif len(fields) == 2 and "#" in line:
                    self.pairs[(fields[0], fields[1])] = False
                else:
                    sys.exit(f"{path}:{number}: want 'SOURCE INCLUDE  # reason', 'SOURCE QClass  # reason' "
                             "or 'circle FOLDER FOLDER...  # reason'")

    def allows(self, source, what):
        if (source, what) not in self.pairs:
            return False
        self.pairs[(source, what)] = True
        return True

    def allows_circle(self, folders):
        key = frozenset(folders)
        if key not in self.circles:
            return False
        self.circles[key] = True
        return True

    def unused(self):
        for (source, what), used in self.pairs.items():
            if not used:
                yield f"{self.path}: the exception '{source} {what}' is not used any more"
        for folders, used in self.circles.items():
            if not used:
                yield f"{self.path}: the exception 'circle {' '.join(sorted(folders))}' is not used any more"


class FeatureOrder:
    """The declared order of the features, lowest first: the models' list, and after "[views]" the
    list of the features that have views. A feature may include only what is listed before it."""

    VIEWS = "[views]"

    def __init__(self, path):
        self.path = path
        self.models, self.views = [], []
        if not os.path.exists(path):
            return
        current = self.models
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                text = line.split("#", 1)[0].strip()
                if not text:
                    continue
                if text == self.VIEWS:
                    current = self.views
                elif " " in text or text in current:
                    sys.exit(f"{path}:{number}: want one feature a line, each once")
                else:
                    current.append(text)

    def rank(self, unit):
        feature, is_view = feature_of(unit)
        listed = self.views if is_view else self.models
        return listed.index(feature) if feature in listed else None

    def listed_name(self, unit):
        feature, is_view = feature_of(unit)
        return f"{feature} in the views' list" if is_view else feature

    def errors(self, units):
        """The features of the graph missing from the order, and listed names that are no node."""
        nodes = {u for u in units if floor_of(u) == FEATURE_FLOOR}
        for unit in sorted(nodes):
            if self.rank(unit) is None:
                yield f"{self.path}: {self.listed_name(unit)} is not listed: add it where it stands"
        for listed, suffix in ((self.models, ""), (self.views, "/view")):
            for feature in listed:
                if feature + suffix not in nodes:
                    what = f"{feature} in the views' list" if suffix else feature
                    yield f"{self.path}: {what} is listed but no such folder exists any more"

    def include_error(self, where, target, source_unit, target_unit):
        if floor_of(source_unit) != FEATURE_FLOOR or floor_of(target_unit) != FEATURE_FLOOR:
            return None
        if feature_of(source_unit)[0] == feature_of(target_unit)[0]:
            return None
        if feature_of(source_unit)[1] != feature_of(target_unit)[1]:
            return None  # a view over another feature's models: views stand above every model
        mine, theirs = self.rank(source_unit), self.rank(target_unit)
        if mine is None or theirs is None or theirs < mine:
            return None
        return (f"{where}: includes {target}, but {self.listed_name(target_unit)} is listed after "
                f"{feature_of(source_unit)[0]} in {os.path.basename(self.path)}")


def includes_of(text, rel, known):
    """(line, kind, target) for each include of the file `rel` whose text is given: kind is "app"
    for a header of the app (target its path under app/), "system" for any other angle-bracket
    header. app/ is a public include folder, so an app header in angle brackets is the app's too;
    only a quoted name is also looked up beside the including file."""
    here = os.path.dirname(rel)
    for match in INCLUDE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        bracket, target = match.group(1), match.group(2)
        if bracket == "<":
            yield (line, "app", target) if target in known else (line, "system", target)
            continue
        for candidate in (target, os.path.normpath(os.path.join(here, target)).replace(os.sep, "/")):
            if candidate in known:
                yield line, "app", candidate
                break


def strongly_connected(graph):
    """Tarjan's components, iteratively; each component a sorted list."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph[child]))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                result.append(sorted(component))
    return result


def cycle_in(component, graph):
    """One circle through the component's first folder, as a list that ends where it starts."""
    members = set(component)
    start = component[0]
    previous = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for child in sorted(graph[node]):
            if child not in members:
                continue
            if child == start:
                path = [node]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if child not in previous:
                previous[child] = node
                queue.append(child)
    return component


def dependency_order(units, graph):
    """Units lowest floor first, and within a floor each after the ones it includes."""
    done, order = set(), []

    def visit(unit, trail):
        if unit in done or unit in trail:
            return
        trail.add(unit)
        for child in sorted(graph[unit], key=lambda u: (floor_of(u), u)):
            visit(child, trail)
        done.add(unit)
        order.append(unit)

    for unit in sorted(units, key=lambda u: (floor_of(u), u)):
        visit(unit, set())
    return sorted(order, key=lambda u: (floor_of(u), order.index(u)))


def include_errors(where, rel, target, source_unit):
    """What is wrong with one include of an app header, if anything."""
    target_unit = unit_of(target)
    errors = []
    if floor_of(target_unit) > floor_of(source_unit):
        errors.append(f"{where}: includes {target}, which is on a higher floor "
                      f"({FLOOR_NAMES[floor_of(target_unit)]} above {FLOOR_NAMES[floor_of(source_unit)]})")
    elif may_use_widgets(target) and not may_use_widgets(rel):
        errors.append(f"{where}: includes {target}, a widget-folder header, from a file that may not use widgets")
    includers = RESTRICTED_HEADERS.get(target)
    if includers is not None and source_unit not in includers:
        errors.append(f"{where}: includes {target}, which only {', '.join(includers)} may include")
    return errors


def circle_errors(graph, edges, allowed):
    errors = []
    for component in strongly_connected(graph):
        if len(component) < 2 or allowed.allows_circle(component):
            continue
        circle = cycle_in(component, graph)
        steps = [edges[(a, b)] for a, b in zip(circle, circle[1:])]
        errors.append("folders include each other in a circle: " + " -> ".join(circle) +
                      "".join(f"\n    {step}" for step in steps))
    return errors


def check(app, exceptions_path, order_path):
    files = app_files(app)
    known = set(files)
    allowed = Allowances(exceptions_path)
    order = FeatureOrder(order_path)
    widgets = widget_headers()
    classes = widget_classes(widgets)
    errors = []
    graph = {}
    edges = {}
    for rel in files:
        source_unit = unit_of(rel)
        graph.setdefault(source_unit, set())
        text = open(os.path.join(app, rel), encoding="utf-8", errors="replace").read()
        for line, kind, target in includes_of(text, rel, known):
            where = f"app/{rel}:{line}"
            if kind == "system":
                name = target.split("/")[0] if target.startswith("QtWidgets/") else target
                if ((name == "QtWidgets" or target in widgets) and not may_use_widgets(rel)
                        and not allowed.allows(rel, f"<{target}>")):
                    errors.append(f"{where}: includes the widget header <{target}> outside a "
                                  "view/ folder, kit/widgets/, interaction/ or shell/")
                continue
            target_unit = unit_of(target)
            if not allowed.allows(rel, target):
                errors.extend(include_errors(where, rel, target, source_unit))
                against_order = order.include_error(where, target, source_unit, target_unit)
                if against_order:
                    errors.append(against_order)
            # An allowed include still counts towards circles.
            if target_unit != source_unit:
                graph[source_unit].add(target_unit)
                graph.setdefault(target_unit, set())
                edges.setdefault((source_unit, target_unit), f"{where} includes {target}")
        if not may_use_widgets(rel):
            for line, name in widget_words(text, classes):
                if not allowed.allows(rel, name):
                    errors.append(f"app/{rel}:{line}: names the widget class {name} outside a view/ folder, "
                                  "kit/widgets/, interaction/ or shell/")
    errors.extend(circle_errors(graph, edges, allowed))
    errors.extend(order.errors(graph))
    errors.extend(allowed.unused())
    return errors, graph, order


def printed_order(graph, order):
    """The lines --order prints: each floor's nodes lowest first, the features' models and then
    their views in the declared order."""
    lines, floor = [], None
    units = [u for u in dependency_order([u for u in graph if u], graph) if floor_of(u) != FEATURE_FLOOR]
    features = [f for f in order.models if f in graph] + [f + "/view" for f in order.views if f + "/view" in graph]
    at = next((i for i, u in enumerate(units) if floor_of(u) > FEATURE_FLOOR), len(units))
    for unit in units[:at] + features + units[at:]:
        if floor_of(unit) != floor:
            floor = floor_of(unit)
            lines.append(f"floor {floor} ({FLOOR_NAMES[floor]}):")
        lines.append(f"  {unit}")
    return lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", default=os.path.join(here, "..", "app"))
    parser.add_argument("--exceptions", default=os.path.join(here, "layer-exceptions.txt"))
    parser.add_argument("--feature-order", default=os.path.join(here, "feature-order.txt"))
    parser.add_argument("--stamp")
    parser.add_argument("--order", action="store_true")
    args = parser.parse_args()
    errors, graph, order = check(os.path.normpath(args.app), args.exceptions, args.feature_order)
    if reported(errors, f"check-layers: {len(errors)} include(s) against the floors"):
        return 1
    if args.order:
        print("\n".join(printed_order(graph, order)))
    touch(args.stamp)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when two source files of one target declare the same file-local name.

The build compiles sources in batches (one translation unit per batch), so a name local to one
file (in an anonymous namespace, or a namespace-scope `static`) must be unique among the files
of its target, whichever batch each file lands in. Usage: check-local-names.py STAMP FILE...
"""
import re
import sys

DECL = re.compile(
    r"^\s*(?:template\s*<[^>]*>\s*)?(?:(?:static|inline|constexpr|const|constinit|thread_local)\s+)*"
    r"(?:struct|class|enum(?:\s+class)?|using)\s+([A-Za-z_]\w*)"
    r"|^\s*(?:static\s+|inline\s+|constexpr\s+|const\s+|constinit\s+)*"
    r"[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]([A-Za-z_]\w*)\s*(?:\(|=|\{|\[|;)")
KEYWORDS = {"return", "if", "for", "while", "switch", "else", "case", "default", "delete", "new",
            "operator", "sizeof", "throw", "do"}


def strip(text):
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', '""', text)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    return re.sub(r"'(?:\\.|[^'\\\n])*'", "''", text)


def local_names(path):
    """Names declared directly inside an anonymous namespace or as namespace-scope statics."""
    text = strip(open(path, encoding="utf-8", errors="replace").read())
    names = {}
    stack = []  # one entry per open brace: "anon", "ns" or "other"
    pending = None
    statement = ""
    for ch in text:
        if ch == "{":
            head = statement.strip()
            if re.search(r"(^|\s)namespace\s*$", head):
                kind = "anon"
            elif re.search(r"(^|\s)namespace\s+[\w:]+\s*$", head) or re.search(r'extern\s*""\s*$', head):
                kind = "ns"
            else:
                kind = "other"
                if all(k in ("anon", "ns") for k in stack):
                    pending = (head, "anon" in stack)
            stack.append(kind)
            statement = ""
        elif ch == "}":
            if stack:
                stack.pop()
            statement = ""
        elif ch == ";":
            if all(k in ("anon", "ns") for k in stack):
                pending = (statement.strip(), "anon" in stack)
            statement = ""
        else:
            statement += ch
            continue
        if pending:
            head, in_anon = pending
            pending = None
            head = head.split("\n#")[0] if head.startswith("#") else head
            head = "\n".join(l for l in head.split("\n") if not l.strip().startswith("#"))
            if not head or head.startswith(("using namespace", "namespace")):
                continue
            if head.startswith("using") and "::" in head and "=" not in head:
                continue  # a using-declaration names another scope's entity
            if not in_anon and not re.match(r"\s*(?:inline\s+|constexpr\s+)*static\b", head):
                continue
            m = DECL.match(head + ("(" if "(" not in head and "=" not in head else ""))
            if m:
                group = 1 if m.group(1) else 2
                name = m.group(group)
                qualified = head[:m.start(group)].rstrip().endswith("::")
                if name and name not in KEYWORDS and not qualified:
                    alias = re.match(r"\s*using\s+\w+\s*=\s*(.*)$", head, re.S)
                    # An alias may be declared again for the same type; anything else may not.
                    names[name] = "alias " + " ".join(alias.group(1).split()) if alias else None
    return names


def main():
    stamp, files = sys.argv[1], [f for f in sys.argv[2:] if f.endswith((".cpp", ".cc", ".cxx"))]
    seen = {}
    clashes = []
    for f in files:
        for name, alias in local_names(f).items():
            if name in seen and (alias is None or seen[name][1] != alias):
                clashes.append(f"{f}: file-local name '{name}' is also declared in {seen[name][0]}")
            elif name not in seen:
                seen[name] = (f, alias)
    if clashes:
        print("\n".join(clashes), file=sys.stderr)
        print("File-local names must be unique within a target: sources are compiled in batches. "
              "Rename one, or share one helper.", file=sys.stderr)
        return 1
    open(stamp, "w").close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

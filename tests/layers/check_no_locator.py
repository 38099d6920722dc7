#!/usr/bin/env python3
"""Checks that no window reaches the coordinator's parts through a global.

The windows get the toasts, the placement, the navigation, the session and
the editor from the one that makes them (CWindowKit or one of the parts).
Reads the program's folders from CMakeLists.txt, as the include-graph check
does, and fails when a source
  - names the retired global access class (RETIRED below),
  - declares a static function that hands out one of the parts, or
  - keeps one of the parts in a variable at file scope or in a static member.
Each finding is printed with its file and line.

Usage: check_no_locator.py [SOURCE_ROOT]   (default: two folders up)
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_include_graph  # noqa: E402

RETIRED = "CUiServices"
PARTS = ("CWindowKit", "CWindowToasts", "CWindowPlacement", "CUiNavigation", "CUiSession",
         "CUiShell", "CEditorAccess")
_TYPE = r"(?:const\s+)?(?:struct\s+|class\s+)?(%s)\s*[&*]" % "|".join(PARTS)
STATIC_ACCESS = re.compile(r"\bstatic\s+%s\s*\w+\s*\(" % _TYPE)
STATIC_MEMBER = re.compile(r"^\s*(?:inline\s+)?static\s+%s\s*\w+\s*(?:=|;|\{)" % _TYPE)
FILE_SCOPE = re.compile(r"^(?:static\s+|inline\s+)?%s\s*(?:const\s+)?\w+\s*(?:=|;|\{)" % _TYPE)
LISTINGS = ("sources.cmake", "CMakeLists.txt")


def scanned_files(root):
    layers = check_include_graph.read_layers(root)
    for path in check_include_graph.product_files(root, layers):
        yield path
    for top in sorted(layers):
        for directory, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name in LISTINGS:
                    yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
    yield "CMakeLists.txt"


def findings(root):
    report = []
    for path in scanned_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                where = "%s:%d" % (path, number)
                if re.search(r"\b%s\b" % RETIRED, line):
                    report.append("%s names %s, the retired global access to the windows' parts"
                                  % (where, RETIRED))
                    continue
                if path.endswith(LISTINGS):
                    continue
                match = (STATIC_ACCESS.search(line) or STATIC_MEMBER.search(line)
                         or FILE_SCOPE.search(line))
                if match:
                    report.append("%s reaches %s through a global: %s"
                                  % (where, match.group(1), line.strip()))
    return report


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    report = findings(os.path.abspath(root))
    if report:
        print("\n".join(report))
        print("window parts: %d global way(s) to reach them" % len(report))
        return 1
    print("window parts: every window gets them from the one that makes it")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

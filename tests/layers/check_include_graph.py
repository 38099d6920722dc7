#!/usr/bin/env python3
"""Checks the folder-level include graph of the program's code.

Reads which folders build into which library from CMakeLists.txt
(INKFARN_CORE_AREAS, INKFARN_PLATFORM_AREAS, INKFARN_JOBS_AREAS,
INKFARN_UI_AREAS), every quoted #include of those folders' sources, folds the
files into folders and fails when
  - a folder's sources.cmake lists a file of another folder,
  - folders include each other in a loop,
  - a lower library includes a higher one (core < platform < jobs < ui),
  - a UI folder other than ui/app includes ui/app (the coordinator opens the
    windows; the windows get what they need passed in or from ui/common).
Each finding is printed with the files that make the offending edge.

Usage: check_include_graph.py [SOURCE_ROOT]   (default: two folders up)
"""
import os
import re
import sys
from collections import defaultdict

LAYER_NAMES = ["core", "platform", "jobs", "ui"]
LAYER_LISTS = ["INKFARN_CORE_AREAS", "INKFARN_PLATFORM_AREAS", "INKFARN_JOBS_AREAS",
               "INKFARN_UI_AREAS"]
COORDINATOR = "ui/app"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LISTED_FILE = re.compile(r"[\w./-]+\.(?:h|hpp|cpp|cc|ui|qrc|qml)\b")


def read_layers(root):
    """{top folder: layer index} as CMakeLists.txt builds them."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as text:
        cmake = text.read()
    layers = {}
    for index, variable in enumerate(LAYER_LISTS):
        match = re.search(r"set\(\s*%s\s+([^)]*)\)" % variable, cmake)
        if not match:
            raise ValueError("CMakeLists.txt does not set %s" % variable)
        for folder in match.group(1).split():
            layers[folder] = index
    return layers


def folder_of(relative_path):
    """The graph node of a file: its folder under ui/, else its top folder."""
    parts = relative_path.split("/")[:-1]
    if not parts:
        return None
    if parts[0] == "ui":
        return "/".join(parts)
    return parts[0]


def layer_of(layers, folder):
    return layers[folder.split("/")[0]]


def resolve(root, including_file, target):
    """Where a quoted include points: from the top folder, else beside the file."""
    for candidate in (target,
                      os.path.join(os.path.dirname(including_file), target)):
        normal = os.path.normpath(candidate).replace(os.sep, "/")
        if not normal.startswith("..") and os.path.isfile(os.path.join(root, normal)):
            return normal
    return None  # generated (ui_*.h, moc) or outside the tree


def product_files(root, layers):
    for top in layers:
        for directory, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(directory, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def include_edges(root, layers):
    """{(from folder, to folder): [(file, included file), ...]}"""
    edges = defaultdict(list)
    for source in product_files(root, layers):
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
            for line in text:
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, source, match.group(1))
                if target is None:
                    continue
                source_folder, target_folder = folder_of(source), folder_of(target)
                if target_folder is None or target_folder.split("/")[0] not in layers:
                    continue
                if source_folder != target_folder:
                    edges[(source_folder, target_folder)].append((source, target))
    return edges


def strongly_connected(nodes, successors):
    """Tarjan's components, each a sorted list; only those with a loop."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in successors.get(node, ()):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return found


def describe(edge, files):
    lines = ["  %s -> %s" % edge]
    lines += ["      %s includes %s" % pair for pair in files]
    return lines


def foreign_sources(root, layers):
    """Files a folder's sources.cmake lists from outside that folder."""
    report = []
    for top in sorted(layers):
        listing = os.path.join(root, top, "sources.cmake")
        if not os.path.isfile(listing):
            continue
        with open(listing, encoding="utf-8") as text:
            listed = LISTED_FILE.findall(text.read())
        for path in listed:
            if not path.startswith(top + "/"):
                report.append("%s/sources.cmake lists %s, a file of another folder" % (top, path))
    return report


def findings(root):
    layers = read_layers(root)
    report = foreign_sources(root, layers)
    edges = include_edges(root, layers)
    successors = defaultdict(set)
    nodes = set()
    for (source, target) in edges:
        successors[source].add(target)
        nodes.update((source, target))

    for component in strongly_connected(nodes, successors):
        members = set(component)
        report.append("include loop between folders: " + ", ".join(component))
        for edge in sorted(edges):
            if edge[0] in members and edge[1] in members:
                report += describe(edge, edges[edge])

    for edge in sorted(edges):
        source, target = edge
        if layer_of(layers, source) < layer_of(layers, target):
            report.append("upward include from the %s layer to the %s layer:"
                          % (LAYER_NAMES[layer_of(layers, source)],
                             LAYER_NAMES[layer_of(layers, target)]))
            report += describe(edge, edges[edge])
        if target == COORDINATOR and layer_of(layers, source) == LAYER_NAMES.index("ui"):
            report.append("a UI folder includes the coordinator's folder %s:" % COORDINATOR)
            report += describe(edge, edges[edge])
    return report


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    root = os.path.abspath(root)
    report = findings(root)
    if report:
        print("\n".join(report))
        print("include graph: %d finding(s)" % sum(1 for l in report if not l.startswith(" ")))
        return 1
    print("include graph: each folder lists its own sources; no loop, no upward include, "
          "no include of %s from a window" % COORDINATOR)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

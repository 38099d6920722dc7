#!/usr/bin/env python3
"""Checks the folder-level include graph of the program's code.

Reads every quoted #include of the product's sources, folds the files into
folders and fails when
  - folders include each other in a loop,
  - a lower layer includes a higher one
    (core: common, Log, records, db, remote, IkQRCodeWriter < platform
    < manager < ui),
  - a UI folder other than ui/app includes ui/app (the coordinator opens the
    windows; the windows get what they need passed in or from ui/common).
Each finding is printed with the files that make the offending edge.

Usage: check_include_graph.py [SOURCE_ROOT]   (default: two folders up)
"""
import os
import re
import sys
from collections import defaultdict

LAYERS = {
    "common": 0, "Log": 0, "records": 0, "db": 0, "remote": 0, "IkQRCodeWriter": 0,
    "platform": 1,
    "manager": 2,
    "ui": 3, "outline": 3, "volume": 3, "qml": 3,
}
LAYER_NAMES = ["core", "platform", "jobs", "ui"]
COORDINATOR = "ui/app"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(relative_path):
    """The graph node of a file: its folder under ui/, else its top folder."""
    parts = relative_path.split("/")[:-1]
    if not parts:
        return None
    if parts[0] == "ui":
        return "/".join(parts)
    return parts[0]


def layer_of(folder):
    return LAYERS[folder.split("/")[0]]


def resolve(root, including_file, target):
    """Where a quoted include points: from the top folder, else beside the file."""
    for candidate in (target,
                      os.path.join(os.path.dirname(including_file), target)):
        normal = os.path.normpath(candidate).replace(os.sep, "/")
        if not normal.startswith("..") and os.path.isfile(os.path.join(root, normal)):
            return normal
    return None  # generated (ui_*.h, moc) or outside the tree


def product_files(root):
    for top in LAYERS:
        for directory, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(directory, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def include_edges(root):
    """{(from folder, to folder): [(file, included file), ...]}"""
    edges = defaultdict(list)
    for source in product_files(root):
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
            for line in text:
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, source, match.group(1))
                if target is None:
                    continue
                source_folder, target_folder = folder_of(source), folder_of(target)
                if target_folder is None or target_folder.split("/")[0] not in LAYERS:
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


def findings(root):
    edges = include_edges(root)
    successors = defaultdict(set)
    nodes = set()
    for (source, target) in edges:
        successors[source].add(target)
        nodes.update((source, target))

    report = []
    for component in strongly_connected(nodes, successors):
        members = set(component)
        report.append("include loop between folders: " + ", ".join(component))
        for edge in sorted(edges):
            if edge[0] in members and edge[1] in members:
                report += describe(edge, edges[edge])

    for edge in sorted(edges):
        source, target = edge
        if layer_of(source) < layer_of(target):
            report.append("upward include from the %s layer to the %s layer:"
                          % (LAYER_NAMES[layer_of(source)], LAYER_NAMES[layer_of(target)]))
            report += describe(edge, edges[edge])
        if target == COORDINATOR and layer_of(source) == LAYERS["ui"]:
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
    print("include graph: no loop, no upward include, no include of %s from a window" % COORDINATOR)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Checks that installed programs hold only the product's own classes.

Every class, struct and namespace named at the outer scope of a program's
demangled symbols (its own, a template's argument, a parameter's type) must
come from a product folder. The names the tests bring (declared in tests/,
bench/ or fuzz/, or declared with the product but defined only there, as the
store's fault points) are refused. Names found nowhere in the tree belong to
Qt, the standard library or another library the program links.

Usage:
  check_program_symbols.py --source ROOT --nm NM [--install BUILD PREFIX] [PROGRAM ...]
With --install, the build is installed into PREFIX first and every file
under PREFIX/bin and PREFIX/lib is checked as well as the PROGRAMs named.
"""
import argparse
import os
import re
import subprocess
import sys

TEST_FOLDERS = ("tests", "bench", "fuzz")
HEADER_SUFFIXES = (".h", ".hpp")
SOURCE_SUFFIXES = (".cpp", ".cc")
SHOWN_PER_CLASS = 5

TYPE_BODY = re.compile(
    r"^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(?:[A-Z_]+_EXPORT\s+)?(\w+)"
    r"\s*(?:final\s*)?(?::[^;{]*)?\{", re.M)
ENUM = re.compile(r"^\s*enum\s+(?:class\s+|struct\s+)?(\w+)", re.M)
NAMESPACE = re.compile(r"^\s*namespace\s+(\w+)\s*\{", re.M)
ALIAS = re.compile(r"^\s*(?:using\s+(\w+)\s*=|typedef\s[^;]*?\b(\w+)\s*;)", re.M)
# A member defined out of its class, at the start of a line:
# "bool CInkfarnDb::addJob(", "CInkfarnDb::CInkfarnDb(", "void CFaultPoint::reach(".
QUALIFIED_DEFINITION = re.compile(
    r"^(?:[\w:<>,]+[\s\*&]+)*[\*&]*(\w+)::~?\w+\s*\(", re.M)
OUTER_NAME = re.compile(r"(?<![\w:])([A-Za-z_]\w*)")


class Names:
    """What the tree declares and defines, by where."""

    def __init__(self):
        self.types = set()          # classes, structs, enums, aliases
        self.header_namespaces = set()
        self.defined = set()        # opened or given members in a source file


def is_build_folder(path):
    return os.path.isfile(os.path.join(path, "CMakeCache.txt"))


def source_files(root, tops):
    for top in tops:
        start = os.path.join(root, top)
        if os.path.isfile(start):
            yield start
            continue
        for directory, folders, names in os.walk(start):
            folders[:] = [f for f in folders
                          if not f.startswith(".") and not is_build_folder(os.path.join(directory, f))]
            for name in names:
                if name.endswith(HEADER_SUFFIXES + SOURCE_SUFFIXES):
                    yield os.path.join(directory, name)


def read_names(files):
    names = Names()
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as source:
            text = source.read()
        names.types.update(TYPE_BODY.findall(text))
        names.types.update(ENUM.findall(text))
        for using, typedef in ALIAS.findall(text):
            names.types.add(using or typedef)
        namespaces = set(NAMESPACE.findall(text))
        if path.endswith(HEADER_SUFFIXES):
            names.header_namespaces.update(namespaces)
        else:
            names.defined.update(namespaces)
            names.defined.update(QUALIFIED_DEFINITION.findall(text))
    return names


def split_tree(root):
    """(product folders and top files, test folders) of the source tree."""
    product, tests = [], []
    for entry in sorted(os.listdir(root)):
        full = os.path.join(root, entry)
        if entry.startswith(".") or (os.path.isdir(full) and is_build_folder(full)):
            continue
        if entry in TEST_FOLDERS:
            tests.append(entry)
        elif os.path.isdir(full) or entry.endswith(SOURCE_SUFFIXES + HEADER_SUFFIXES):
            product.append(entry)
    return product, tests


def test_only_names(root):
    """The names a program may not hold: brought by the tests alone."""
    product_tops, test_tops = split_tree(root)
    product = read_names(source_files(root, product_tops))
    tests = read_names(source_files(root, test_tops))
    # A namespace the product declares in a header is the product's unless
    # the tests are the ones that define what it declares.
    product_names = (product.types | product.defined
                     | (product.header_namespaces - tests.defined))
    brought = tests.types | tests.header_namespaces | tests.defined
    return brought - product_names


def defined_symbols(nm, program):
    run = subprocess.run([nm, "-C", "--defined-only", program],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         universal_newlines=True, errors="replace")
    if run.returncode != 0:
        raise RuntimeError("nm could not read %s: %s" % (program, run.stderr.strip()))
    for line in run.stdout.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3:
            yield parts[2]


def refused_in(nm, program, refused):
    """({class: [symbols]}, number of symbols read) of one program."""
    found, count = {}, 0
    for symbol in defined_symbols(nm, program):
        count += 1
        for name in set(OUTER_NAME.findall(symbol)) & refused:
            found.setdefault(name, []).append(symbol)
    return found, count


def install(build, prefix):
    if os.path.isdir(prefix):
        subprocess.run(["rm", "-rf", prefix], check=True)
    run = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                         stdout=subprocess.DEVNULL)
    if run.returncode != 0:
        raise RuntimeError("installing %s into %s failed" % (build, prefix))
    installed = []
    for folder in ("bin", "lib"):
        for directory, _, names in os.walk(os.path.join(prefix, folder)):
            installed += [os.path.join(directory, name) for name in sorted(names)]
    if not installed:
        raise RuntimeError("nothing was installed into %s" % prefix)
    return installed


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--install", nargs=2, metavar=("BUILD", "PREFIX"))
    parser.add_argument("programs", nargs="*")
    options = parser.parse_args(argv[1:])

    programs = list(options.programs)
    if options.install:
        programs += install(*options.install)
    if not programs:
        parser.error("no program to check")

    refused = test_only_names(os.path.abspath(options.source))
    failures = 0
    for program in programs:
        found, count = refused_in(options.nm, program, refused)
        symbols = sum(len(hits) for hits in found.values())
        print("%s: %d defined symbols, %d of test-only classes"
              % (os.path.basename(program), count, symbols))
        for name in sorted(found):
            failures += 1
            print("test-only class %s in %s (%d symbols):"
                  % (name, os.path.basename(program), len(found[name])))
            for symbol in sorted(found[name])[:SHOWN_PER_CLASS]:
                print("    " + symbol)
    if failures:
        print("installed programs hold %d test-only class(es)" % failures)
        return 1
    print("every class in the checked programs comes from a product folder or a library")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

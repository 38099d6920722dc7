#!/usr/bin/env python3
"""Which names the installed-program check refuses, on small source trees."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_program_symbols  # noqa: E402

PRODUCT = {
    "db/CStore.h": "class CStore : public QObject\n{\npublic:\n    bool open();\n};\n",
    "db/CStore.cpp": "#include \"db/CStore.h\"\nbool CStore::open()\n{\n    return true;\n}\n",
    "db/CFaultPoint.h": "namespace CFaultPoint {\nconstexpr const char *Insert = \"insert\";\n"
                        "void reach(const char *name);\n}\n",
    "common/TextRules.h": "namespace TextRules {\nint countWords(const QString &text);\n}\n",
    "common/TextRules.cpp": "namespace TextRules {\nint countWords(const QString &) { return 0; }\n}\n",
    "platform/CLauncher.h": "class CLauncher\n{\npublic:\n    enum class Outcome { Started, Refused };\n};\n",
    "main.cpp": "int main() { return 0; }\n",
}

# name, files of the tests, names refused, product names that stay allowed
CASES = [
    ("a double's class and a test's fixture namespace",
     {"tests/doubles/CRecordingLauncher.h": "class CRecordingLauncher : public CLauncher\n{\n};\n",
      "tests/support/Waits.h": "namespace waits {\nvoid settle();\n}\n"},
     {"CRecordingLauncher", "waits"}, {"CLauncher"}),
    ("a namespace the product declares and only the tests define",
     {"tests/faults/CFaultPoint.cpp": "#include \"db/CFaultPoint.h\"\n"
                                      "void CFaultPoint::reach(const char *name)\n{\n}\n"},
     {"CFaultPoint"}, {"CStore"}),
    ("product names the tests use or reopen stay the product's",
     {"tests/db/tst_store.cpp": "class TestStore : public QObject\n{\n};\n"
                                "namespace TextRules {\nint helper();\n}\n"
                                "void TestStore::open()\n{\n    CStore store;\n}\n",
      "bench/bench_store.cpp": "struct Sample\n{\n    int n;\n};\n"},
     {"TestStore", "Sample"}, {"CStore", "TextRules", "Outcome"}),
]


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full) or root, exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


class TestOnlyNames(unittest.TestCase):
    def test_names_are_refused_by_where_they_come_from(self):
        for name, tests, refused, allowed in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                make_tree(root, dict(PRODUCT, **tests))
                found = check_program_symbols.test_only_names(root)
                self.assertTrue(refused <= found, sorted(refused - found))
                self.assertFalse(allowed & found, sorted(allowed & found))

    def test_a_build_folder_inside_the_tree_is_not_read(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, dict(PRODUCT, **{
                "build/CMakeCache.txt": "",
                "build/tests/moc_Fixture.cpp": "class Fixture\n{\n};\n",
                "tests/support/Fixture.h": "class Fixture\n{\n};\n"}))
            self.assertIn("Fixture", check_program_symbols.test_only_names(root))
            make_tree(root, {"db/Fixture.h": "class Fixture\n{\n};\n"})
            self.assertNotIn("Fixture", check_program_symbols.test_only_names(root))


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The check against a global way to the windows' parts, on small trees."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_no_locator  # noqa: E402


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full) or root, exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


# Windows that get their parts from the one that makes them.
CLEAN = {
    "CMakeLists.txt": "set(INKFARN_CORE_AREAS common)\nset(INKFARN_PLATFORM_AREAS platform)\n"
                      "set(INKFARN_JOBS_AREAS manager)\nset(INKFARN_UI_AREAS volume ui)\n",
    "common/TextRules.h": "#pragma once\n",
    "ui/common/CWindowKit.h": "struct CWindowKit\n{\n    CWindowToasts &toasts;\n};\n",
    "ui/creation/Widget_Creation.h":
        "class Widget_Creation\n{\npublic:\n"
        "    explicit Widget_Creation(const CWindowKit &kit, QWidget *parent = nullptr);\n"
        "private:\n    const CWindowKit *m_kit = nullptr;\n    CWindowToasts &m_toasts;\n};\n",
    "ui/app/CUiManager.h": "class CUiManager\n{\npublic:\n    static CUiManager *getInstance();\n"
                           "    const CWindowKit &windowKit() const;\n};\n",
    "volume/CTree.cpp": "void CTree::tell(CWindowToasts &toasts)\n{\n    toasts.showInfoTip(text, 2000);\n}\n",
    "ui/sources.cmake": "list(APPEND INKFARN_SOURCES ui/common/CWindowKit.h)\n",
}

# name, files added to the clean tree, text the report must show
FAULTS = [
    ("the retired class comes back",
     {"ui/common/CUiServices.h": "class CUiServices {};\n"},
     ["ui/common/CUiServices.h:1 names CUiServices"]),
    ("the retired class is listed in a build file",
     {"ui/sources.cmake": "list(APPEND INKFARN_SOURCES ui/common/CUiServices.cpp)\n"},
     ["ui/sources.cmake:1 names CUiServices"]),
    ("a static accessor under another name",
     {"ui/common/CWindowParts.h": "class CWindowParts\n{\npublic:\n"
                                  "    static CWindowToasts &toasts();\n};\n"},
     ["ui/common/CWindowParts.h:4 reaches CWindowToasts through a global"]),
    ("a static member holding the kit",
     {"volume/CTree.h": "class CTree\n{\n    static const CWindowKit *s_kit;\n};\n"},
     ["volume/CTree.h:3 reaches CWindowKit through a global"]),
    ("a part kept at file scope",
     {"ui/creation/Widget_Creation.cpp": "namespace {\n}\nCEditorAccess *g_editor = nullptr;\n"},
     ["ui/creation/Widget_Creation.cpp:3 reaches CEditorAccess through a global"]),
]


class NoLocatorCheck(unittest.TestCase):
    def findings(self, files):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files)
            return check_no_locator.findings(root)

    def test_windows_that_get_their_parts_pass(self):
        self.assertEqual(self.findings(CLEAN), [])

    def test_each_global_way_is_found_with_its_line(self):
        for name, added, expected in FAULTS:
            with self.subTest(name):
                report = "\n".join(self.findings(dict(CLEAN, **added)))
                for text in expected:
                    self.assertIn(text, report)

    def test_the_program_fails_the_check_when_it_finds_something(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, dict(CLEAN, **FAULTS[2][1]))
            self.assertEqual(check_no_locator.main(["check", root]), 1)
            make_tree(root, {"ui/common/CWindowParts.h": "class CWindowParts {};\n"})
            self.assertEqual(check_no_locator.main(["check", root]), 0)


if __name__ == "__main__":
    unittest.main()

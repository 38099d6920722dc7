#!/usr/bin/env python3
"""The include-graph check on small source trees, one per fault it must find."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_include_graph  # noqa: E402


def make_tree(root, files):
    """A source file is given by its includes, a build file by its text."""
    for path, content in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full) or root, exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            if isinstance(content, str):
                out.write(content)
                continue
            out.write("#pragma once\n")
            out.write("".join('#include "%s"\n' % target for target in content))


def libraries(ui_areas):
    return ("set(INKFARN_CORE_AREAS common Log records db remote)\n"
            "set(INKFARN_PLATFORM_AREAS platform)\n"
            "set(INKFARN_JOBS_AREAS manager)\n"
            "set(INKFARN_UI_AREAS %s)\n" % ui_areas)


# A tree shaped as the program should be: the coordinator includes the
# windows, the windows include ui/common, everything includes downward.
CLEAN = {
    "common/TextRules.h": [],
    "records/BookRecords.h": [],
    "db/CInkfarnDb.h": ["records/BookRecords.h", "common/TextRules.h"],
    "remote/CInkfarnHttp.h": ["records/BookRecords.h"],
    "platform/CPowerActions.h": ["common/TextRules.h"],
    "manager/CJobManager.h": ["db/CInkfarnDb.h", "remote/CInkfarnHttp.h", "platform/CPowerActions.h"],
    "ui/common/CWindowKit.h": ["manager/CJobManager.h"],
    "ui/creation/Widget_Creation.h": ["ui/common/CWindowKit.h", "ui_Widget_Creation.h", "volume/CTree.h"],
    "ui/creation/Widget_Creation.cpp": ["ui/creation/Widget_Creation.h", "Widget_Creation.h"],
    "volume/CTree.h": ["ui/common/CWindowKit.h"],
    "ui/app/CUiManager.h": ["ui/creation/Widget_Creation.h", "ui/common/CWindowKit.h"],
    "main.cpp": ["ui/app/CUiManager.h"],
    "tests/ui/tst_coordinator.cpp": ["ui/app/CUiManager.h"],
    "CMakeLists.txt": libraries("IkQRCodeWriter outline volume qml ui"),
    "IkQRCodeWriter/IkQRCodeWriter.h": [],
    "volume/sources.cmake": "list(APPEND INKFARN_SOURCES\n  volume/CTree.h volume/CTree.cpp\n)\n",
}

# name, files added to the clean tree, text every finding must show
FAULTS = [
    ("loop between core folders",
     {"db/CInkfarnDb.h": ["remote/CInkfarnHttp.h"], "remote/CInkfarnUrl.cpp": ["db/CInkfarnDb.h"]},
     ["include loop between folders: db, remote",
      "db/CInkfarnDb.h includes remote/CInkfarnHttp.h",
      "remote/CInkfarnUrl.cpp includes db/CInkfarnDb.h"]),
    ("loop through an include beside the file",
     {"volume/CTree.cpp": ["CTree.h", "ui/creation/Widget_Creation.h"]},
     ["include loop between folders: ui/creation, volume",
      "volume/CTree.cpp includes ui/creation/Widget_Creation.h"]),
    ("loop of three UI folders",
     {"ui/login/Dialog_Login.h": ["ui/bookshelf/CSkin.h"],
      "ui/bookshelf/CSkin.h": ["ui/spellingbee/CGame.h"],
      "ui/spellingbee/CGame.h": ["ui/login/Dialog_Login.h"]},
     ["include loop between folders: ui/bookshelf, ui/login, ui/spellingbee"]),
    ("core includes the jobs layer",
     {"db/CInkfarnDbJobs.cpp": ["manager/CJobManager.h"]},
     ["upward include from the core layer to the jobs layer",
      "db/CInkfarnDbJobs.cpp includes manager/CJobManager.h"]),
    ("jobs include a window",
     {"manager/CBookJobManager.cpp": ["ui/common/CWindowKit.h"]},
     ["upward include from the jobs layer to the ui layer"]),
    ("platform includes the jobs layer",
     {"platform/CImBackend.cpp": ["manager/CJobManager.h"]},
     ["upward include from the platform layer to the jobs layer"]),
    ("a folder lists another folder's sources",
     {"volume/sources.cmake": "list(APPEND INKFARN_SOURCES\n  volume/CTree.h\n"
                              "  ui/timemachine/Dialog_TimeMachine.cpp\n)\n"},
     ["volume/sources.cmake lists ui/timemachine/Dialog_TimeMachine.cpp, a file of another folder"]),
    ("a folder is in the library the build puts it in",
     {"db/CInkfarnDb.cpp": ["IkQRCodeWriter/IkQRCodeWriter.h"]},
     ["upward include from the core layer to the ui layer",
      "db/CInkfarnDb.cpp includes IkQRCodeWriter/IkQRCodeWriter.h"]),
    ("a window includes the coordinator",
     {"outline/COutlineController.cpp": ["ui/app/CUiManager.h"]},
     ["a UI folder includes the coordinator's folder ui/app",
      "outline/COutlineController.cpp includes ui/app/CUiManager.h"]),
    ("ui/common includes the coordinator",
     {"ui/common/CToolWindowSkin.cpp": ["ui/app/CUiManager.h"]},
     ["a UI folder includes the coordinator's folder ui/app",
      "ui/common/CToolWindowSkin.cpp includes ui/app/CUiManager.h"]),
]


class IncludeGraphCheck(unittest.TestCase):
    def findings(self, files):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files)
            return check_include_graph.findings(root)

    def test_a_tree_that_keeps_the_layers_passes(self):
        self.assertEqual(self.findings(CLEAN), [])

    def test_each_fault_is_found_with_its_files(self):
        for name, added, expected in FAULTS:
            with self.subTest(name):
                files = dict(CLEAN)
                for path, content in added.items():
                    files[path] = content if isinstance(content, str) else files.get(path, []) + content
                report = "\n".join(self.findings(files))
                for text in expected:
                    self.assertIn(text, report)

    def test_the_program_fails_the_check_when_it_finds_something(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, dict(CLEAN, **{"db/CInkfarnDb.cpp": ["manager/CJobManager.h"]}))
            self.assertEqual(check_include_graph.main(["check", root]), 1)
            make_tree(root, {"db/CInkfarnDb.cpp": []})
            self.assertEqual(check_include_graph.main(["check", root]), 0)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The include checker against small planted trees: a tree that keeps the
table passes, each kind of upward include, planted alone, is found at its
file and line, and so is each include of a circle of folders."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_include_direction as checker  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, '..', '..', '..', checker.SERVICES_LIST), encoding='utf-8') as listing:
    SERVICES_LIST = listing.read()

# A tree that keeps every rule: each layer includes itself or below, in
# every spelling the checker reads. The order of the services' folders is
# the repository's own.
CLEAN = {
    checker.SERVICES_LIST: SERVICES_LIST,
    'CMakeLists.txt': '',
    'platform/CMakeLists.txt': '',
    'platform/views/View.h': '#pragma once\n',
    'Quillon/CMakeLists.txt': '',
    'Quillon/Log.h': '#include "platform/views/View.h"\n',
    'app/base/Settings.h': '#pragma once\n',
    'app/services/history/Store.h': '#include "app/base/Settings.h"\n',
    'app/services/sync/Pass.cpp': '#include "../history/Store.h"\n#include <app/base/Settings.h>\n',
    'app/services/sync/Pass.inl': '#include "app/services/history/Store.h"\n',
    'app/features/workout/Screen.cpp': '#include "Screen.h"\n#include "app/screenkit/Kit.h"\n',
    'app/features/workout/Screen.h': '#pragma once\n',
    'app/screenkit/Kit.h': '#include "app/services/sync/Pass.inl"\n',
    'app/program/Main.cpp': '#include "app/features/workout/Screen.h"\n',
    'tests/app/SomeTest.cpp': '#include "app/program/Main.cpp"\n',
}

# Each plant: (kind, file, text); the file's first line runs up the table.
PLANTS = [
    ('quoted include of a higher layer', 'app/base/Bad.h', '#include "app/features/workout/Screen.h"\n'),
    ('angle include of a higher layer', 'app/services/history/Bad.cpp', '#include <app/screenkit/Kit.h>\n'),
    ('relative include of a higher layer', 'app/services/sync/Bad.cpp', '#include "../../features/workout/Screen.h"\n'),
    ('inline file including a higher layer', 'app/base/Bad.inl', '#include "app/program/Main.cpp"\n'),
    ('feature including another feature', 'app/features/history/Bad.cpp', '#include "app/features/workout/Screen.h"\n'),
    ('services folder including a later one', 'app/services/history/Later.h', '#include "app/services/sync/Pass.inl"\n'),
    ('platform including app', 'platform/views/Bad.cpp', '#include "app/base/Settings.h"\n'),
    ('framework including app', 'Quillon/Bad.h', '#include <app/base/Settings.h>\n'),
    ('framework including app relatively', 'Quillon/Bad.cpp', '#include "../app/base/Settings.h"\n'),
]


# Two folders of one layer including each other, through a third.
CIRCLE = {
    'app/screenkit/links/Links.cpp': '#include "app/screenkit/shell/Shell.h"\n',
    'app/screenkit/shell/Shell.h': '#include "../modal/Modal.h"\n',
    'app/screenkit/modal/Modal.h': '#pragma once\n#include <app/screenkit/links/Links.h>\n',
    'app/screenkit/links/Links.h': '#pragma once\n',
}


def write_tree(root, files):
    for path, text in files.items():
        absolute = os.path.join(root, path)
        os.makedirs(os.path.dirname(absolute), exist_ok=True)
        with open(absolute, 'w', encoding='utf-8') as out:
            out.write(text)


class IncludeCheckerTest(unittest.TestCase):
    def findings(self, files):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, files)
            return [(path, number) for path, number, _, _ in checker.upward_includes(root)]

    def circles(self, files):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, files)
            return sorted((path, number) for path, number, _, _ in checker.circular_includes(root))

    def test_a_tree_that_keeps_the_table_passes(self):
        self.assertEqual(self.findings(CLEAN), [])
        self.assertEqual(self.circles(CLEAN), [])

    def test_folders_including_each_other_in_a_circle_are_found(self):
        files = dict(CLEAN)
        files.update(CIRCLE)
        self.assertEqual(self.circles(files), [('app/screenkit/links/Links.cpp', 1),
                                               ('app/screenkit/modal/Modal.h', 2),
                                               ('app/screenkit/shell/Shell.h', 1)])
        self.assertEqual(self.findings(files), [])

    def test_each_plant_is_found_at_its_line(self):
        for kind, path, text in PLANTS:
            with self.subTest(kind):
                files = dict(CLEAN)
                files[path] = text
                self.assertEqual(self.findings(files), [(path, 1)])

    def test_every_c_and_cpp_suffix_is_read(self):
        # A header or source under any of the usual names is compiled like
        # the rest, so an upward include in it counts the same.
        for suffix in ('.hxx', '.hh', '.h++', '.H', '.cxx', '.c++', '.c', '.ipp', '.tpp', '.ixx', '.cppm'):
            with self.subTest(suffix):
                path = 'app/base/Bad' + suffix
                files = dict(CLEAN)
                files[path] = '#include "app/features/workout/Screen.h"\n'
                self.assertEqual(self.findings(files), [(path, 1)])


if __name__ == '__main__':
    unittest.main()

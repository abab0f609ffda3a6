#!/usr/bin/env python3
"""Reads every #include of app/ that reaches into app/ and fails on one that
runs up the table of layers: a lower layer including a higher one, or one
feature including another (features reach each other through the storyboard
registry), or a folder of services/ including one above it in their own
order. It also fails on any include of app/ from the trees below it (platform/
and the frameworks), and on folders of app/ that include each other in a
circle, however long. Each offending include is named as file:line.

An include reaches into app/ as "app/..." or <app/...> (the root is a public
include folder), or as a path relative to the including file
("../../features/..."). Headers, sources and inline files (.inl) are read.

The layers, bottom up, are the folders of app/; a layer may include itself
and the layers below it. Each folder of features/ is a feature of its own
that may use every layer below the features, never another feature.
"""
import argparse
import os
import re
import sys

# (layer, path prefixes under app/), bottom up: each layer is a folder.
LAYERS = [
    ('base', ['base/']),
    ('services', ['services/']),
    ('screen kit', ['screenkit/']),
    ('features', ['features/']),
    ('program', ['program/']),
]
# Each folder of features/ is a feature of its own.
FEATURES = {
    'workout screens': ['features/workout/'],
    'history screens': ['features/history/'],
    'onboarding': ['features/onboarding/'],
    'settings': ['features/settings/'],
    'community': ['features/community/'],
    'events': ['features/events/'],
}
# The folders of services/, bottom up, are listed in this file, which the
# build reads too (it makes the services' libraries along it).
SERVICES_LIST = 'app/services/libraries.txt'
ORDER = [name for name, _ in LAYERS]
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
# Every name a C or C++ compiler reads as a header or a source, in any case
# (".H" and ".C" are C++ too): an upward include hides in none of them.
SOURCE_SUFFIXES = ('.h', '.hh', '.hpp', '.hxx', '.h++', '.c', '.cc', '.cpp', '.cxx', '.c++', '.inl', '.ipp',
                   '.tpp', '.tcc', '.ixx', '.cppm', '.mpp')
# Top-level folders that are not below app/: app itself and what builds on it.
ABOVE_OR_BESIDE_APP = {'app', 'tests', 'bench', 'fuzz'}


def place(path):
    """(layer, feature or None) of a path below app/: the entry with the
    longest prefix it starts with."""
    best = (0, None, None)
    entries = [(prefix, 'features', feature) for feature, prefixes in FEATURES.items() for prefix in prefixes]
    entries += [(prefix, layer, None) for layer, prefixes in LAYERS for prefix in prefixes]
    for prefix, layer, feature in entries:
        if path.startswith(prefix) and len(prefix) > best[0]:
            best = (len(prefix), layer, feature)
    return best[1], best[2]


def services_order(root):
    """(folder, path prefixes under app/) of every folder of services/, bottom
    up, as SERVICES_LIST names them: each may include itself and the folders
    below it. "core" is the files directly in services/ (Global, AppContext,
    the analytics log)."""
    order = []
    with open(os.path.join(root, SERVICES_LIST), encoding='utf-8') as listing:
        for line in listing:
            words = line.split()
            if words and not words[0].startswith('#'):
                folder = words[0]
                order.append((folder, ['services/'] if folder == 'core' else ['services/%s/' % folder]))
    return order


def services_folder(path, services):
    """The folder of services/ a path below app/ is in, or None outside
    services/: the entry with the longest prefix it starts with."""
    best = (0, None)
    for folder, prefixes in services:
        for prefix in prefixes:
            if path.startswith(prefix) and len(prefix) > best[0]:
                best = (len(prefix), folder)
    return best[1]


def source_files(top):
    """Yields (absolute path, path relative to top) of every source file
    below top, in a stable order."""
    for folder, dirs, names in os.walk(top):
        dirs.sort()
        for name in sorted(names):
            if name.lower().endswith(SOURCE_SUFFIXES):
                absolute = os.path.join(folder, name)
                yield absolute, os.path.relpath(absolute, top).replace(os.sep, '/')


def app_includes(root, absolute):
    """Yields (line number, path below app/) of every include of a file that
    reaches into app/: "app/..." or <app/...> through the root include
    folder, or a path relative to the including file."""
    app = os.path.realpath(os.path.join(root, 'app'))
    with open(absolute, encoding='utf-8', errors='replace') as source:
        for number, text in enumerate(source, 1):
            match = INCLUDE.match(text)
            if not match:
                continue
            written = match.group(1) or match.group(2)
            if written.startswith('app/'):
                yield number, written[len('app/'):]
                continue
            if match.group(1) is None:
                continue
            relative = os.path.realpath(os.path.join(os.path.dirname(absolute), written))
            if relative.startswith(app + os.sep) and os.path.exists(relative):
                yield number, os.path.relpath(relative, app).replace(os.sep, '/')


def lower_trees(root):
    """The top-level folders built below app/ (platform/, the frameworks):
    every folder with a CMakeLists.txt that is not app/ or built on it."""
    return sorted(name for name in os.listdir(root)
                  if name not in ABOVE_OR_BESIDE_APP and not name.startswith('.')
                  and os.path.isfile(os.path.join(root, name, 'CMakeLists.txt')))


def upward_includes(root):
    """Yields (file, line number, included path, reason) for every include
    that runs up the table; file is relative to the root."""
    services = services_order(root)
    services_rank = [folder for folder, _ in services]
    for tree in lower_trees(root):
        for absolute, path in source_files(os.path.join(root, tree)):
            for number, included in app_includes(root, absolute):
                yield '%s/%s' % (tree, path), number, included, '%s/ includes app/' % tree
    for absolute, path in source_files(os.path.join(root, 'app')):
        layer, feature = place(path)
        for number, included in app_includes(root, absolute):
            file = 'app/' + path
            if layer is None:
                yield file, number, included, 'app/%s is in no layer of the table' % path
                continue
            target, target_feature = place(included)
            if target is None:
                yield file, number, included, 'app/%s is in no layer of the table' % included
            elif ORDER.index(target) > ORDER.index(layer):
                yield file, number, included, '%s includes %s' % (layer, target)
            elif feature and target_feature and feature != target_feature:
                yield file, number, included, 'feature %s includes feature %s' % (feature, target_feature)
            elif layer == 'services' and target == 'services':
                source_folder, target_folder = services_folder(path, services), services_folder(included, services)
                if services_rank.index(target_folder) > services_rank.index(source_folder):
                    yield file, number, included, 'services/%s includes services/%s' % (
                        source_folder, target_folder)


def circular_includes(root):
    """Yields (file, line number, included path, reason) for every include
    from one folder of app/ into another that lies on a circle of folders
    including each other; file is relative to the root."""
    edges = {}
    for absolute, path in source_files(os.path.join(root, 'app')):
        folder = os.path.dirname(path)
        for number, included in app_includes(root, absolute):
            target = os.path.dirname(included)
            if target != folder:
                edges.setdefault(folder, {}).setdefault(target, []).append(('app/' + path, number, included))
    circles = strongly_connected(edges)
    circle_of = {folder: circle for circle in circles for folder in circle}
    for folder in sorted(edges):
        circle = circle_of.get(folder)
        if not circle:
            continue
        for target in sorted(edges[folder]):
            if target in circle:
                for file, number, included in edges[folder][target]:
                    yield file, number, included, 'app/%s and %s include each other' % (
                        folder, ', '.join('app/' + other for other in sorted(circle) if other != folder))


def strongly_connected(edges):
    """The circles of a graph {node: {node: ...}}: its strongly connected
    parts of more than one node, each a frozenset."""
    index, low, stack, on_stack, circles = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            part = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                part.add(member)
                if member == node:
                    break
            if len(part) > 1:
                circles.append(frozenset(part))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return circles


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..', '..', '..'))
    args = parser.parse_args()

    found = list(upward_includes(args.root)) + list(circular_includes(args.root))
    failures = ['%s:%d: includes app/%s (%s)' % (path, number, included, reason)
                for path, number, included, reason in found]
    for failure in failures:
        print(failure)
    print('%d upward or circular includes' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

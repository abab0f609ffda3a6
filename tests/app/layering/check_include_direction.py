#!/usr/bin/env python3
"""Reads every #include "app/..." of app/ and fails on one that runs up the
table of layers: a lower layer including a higher one, or one feature
including another (features reach each other through the storyboard
registry), or a folder of services/ including one above it in their own
order. Each offending include is named as file:line.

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
# The folders of services/, bottom up: each may include itself and the
# folders below it. The files directly in services/ (Global, AppContext, the
# analytics log) are its core.
SERVICES = [
    ('plan', ['services/plan/']),
    ('device', ['services/device/']),
    ('history', ['services/history/']),
    ('core', ['services/']),
    ('network', ['services/network/']),
    ('account', ['services/account/']),
    ('coaching', ['services/coaching/']),
    ('badges', ['services/badges/']),
    ('sync', ['services/sync/']),
    ('community', ['services/community/']),
    ('events', ['services/events/']),
]
ORDER = [name for name, _ in LAYERS]
SERVICES_ORDER = [name for name, _ in SERVICES]
INCLUDE = re.compile(r'^\s*#\s*include\s+"app/([^"]+)"')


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


def services_folder(path):
    """The folder of services/ a path below app/ is in, or None outside
    services/: the entry with the longest prefix it starts with."""
    best = (0, None)
    for folder, prefixes in SERVICES:
        for prefix in prefixes:
            if path.startswith(prefix) and len(prefix) > best[0]:
                best = (len(prefix), folder)
    return best[1]


def upward_includes(root):
    """Yields (file, line number, included path, reason) for every include
    that runs up the table."""
    app = os.path.join(root, 'app')
    for folder, _, names in sorted(os.walk(app)):
        for name in sorted(names):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.relpath(os.path.join(folder, name), app).replace(os.sep, '/')
            layer, feature = place(path)
            with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as source:
                for number, text in enumerate(source, 1):
                    match = INCLUDE.match(text)
                    if not match:
                        continue
                    included = match.group(1)
                    if layer is None:
                        yield path, number, included, 'app/%s is in no layer of the table' % path
                        continue
                    target, target_feature = place(included)
                    if target is None:
                        yield path, number, included, 'app/%s is in no layer of the table' % included
                    elif ORDER.index(target) > ORDER.index(layer):
                        yield path, number, included, '%s includes %s' % (layer, target)
                    elif feature and target_feature and feature != target_feature:
                        yield path, number, included, 'feature %s includes feature %s' % (feature, target_feature)
                    elif layer == 'services' and target == 'services':
                        source_folder, target_folder = services_folder(path), services_folder(included)
                        if SERVICES_ORDER.index(target_folder) > SERVICES_ORDER.index(source_folder):
                            yield path, number, included, 'services/%s includes services/%s' % (
                                source_folder, target_folder)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..', '..', '..'))
    args = parser.parse_args()

    failures = ['app/%s:%d: includes "app/%s" (%s)' % (path, number, included, reason)
                for path, number, included, reason in upward_includes(args.root)]
    for failure in failures:
        print(failure)
    print('%d upward includes' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

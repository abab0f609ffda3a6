#!/usr/bin/env python3
"""Builds the link plants of this folder (CMakeLists.txt) in the build tree
and checks that each links or fails as it must: a plant that calls up the
services' order must fail to link with an undefined reference to the symbol
it calls; a plant that calls inside or down the order must link. The plants
are made as the services' libraries are (kova_add_library), so this checks
the libraries' own link rules."""
import argparse
import subprocess
import sys


def build(cmake, build_dir, target):
    done = subprocess.run([cmake, '--build', build_dir, '--target', target],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cmake', required=True)
    parser.add_argument('--build-dir', required=True)
    parser.add_argument('--links', nargs='*', default=[], help='plants that must link')
    parser.add_argument('--fails', nargs='*', default=[],
                        help='plant=symbol: plants that must fail, lacking symbol')
    args = parser.parse_args()

    failures = []
    for target in args.links:
        code, output = build(args.cmake, args.build_dir, target)
        print('%s: %s' % (target, 'links' if code == 0 else 'does not link'))
        if code != 0:
            failures.append('%s must link, but:\n%s' % (target, output))
    for entry in args.fails:
        target, symbol = entry.split('=', 1)
        code, output = build(args.cmake, args.build_dir, target)
        # GNU ld and lld name the symbol each in its own words.
        lacking = ('undefined reference to `%s' % symbol in output
                   or 'undefined symbol: %s' % symbol in output)
        print('%s: %s' % (target, 'fails to link, lacking %s' % symbol if code != 0 and lacking else 'links'))
        if code == 0:
            failures.append('%s calls up the order, yet it links' % target)
        elif not lacking:
            failures.append('%s fails, but not for lacking %s:\n%s' % (target, symbol, output))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

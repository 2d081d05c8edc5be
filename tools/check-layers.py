#!/usr/bin/env python3
"""Fails when a layer folder includes a header of a folder that is not below it.

Usage: check-layers.py LAYER_TABLE SOURCE_DIR
The table has one line per layer, "folder: layers it stands on", as the build writes it.
"""
import os
import re
import sys

NOT_LAYERS = {'tests', 'bench', 'tools', 'cmake', 'build'}
INCLUDE = re.compile(r'^\s*#\s*(?:include|if\s+__has_include)\s*[(]?\s*["<]([A-Za-z0-9_]+)/')


def read_table(path):
    below = {}
    with open(path) as table:
        for line in table:
            if ':' in line:
                folder, deps = line.split(':', 1)
                below[folder.strip()] = set(deps.split())
    return below


def closure(below, folder, seen=None):
    seen = set() if seen is None else seen
    for dep in below.get(folder, ()):
        if dep not in seen:
            seen.add(dep)
            closure(below, dep, seen)
    return seen


def main():
    below = read_table(sys.argv[1])
    root = sys.argv[2]
    faults = []
    tops = [d for d in sorted(os.listdir(root))
            if os.path.isdir(os.path.join(root, d)) and not d.startswith('.') and d not in NOT_LAYERS]
    for top in tops:
        if top not in below:
            faults.append('%s/ is not a layer of the build' % top)
            continue
        allowed = closure(below, top) | {top}
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(('.h', '.hpp', '.c', '.cpp', '.inc')):
                    continue
                path = os.path.join(folder, name)
                with open(path, errors='replace') as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if match and match.group(1) in below and match.group(1) not in allowed:
                            faults.append('%s:%d: %s/ includes %s/, which is not below it'
                                          % (os.path.relpath(path, root), number, top, match.group(1)))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())

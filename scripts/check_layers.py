#!/usr/bin/env python3
"""Checks the include graph between the folders of src/: each folder is a layer and may
include only itself and the layers below it, so the graph is a line and never a circle.
Prints every upward include as file:line and exits 1 when there is one."""
import os
import re
import sys

# Bottom to top; keep in step with the layer libraries in CMakeLists.txt and the README.
LAYERS = ["base", "store", "input", "config", "report", "output", "app"]

INCLUDE = re.compile(r'\s*#\s*include\s+"([a-z_]+)/')


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    rank = {name: i for i, name in enumerate(LAYERS)}
    problems = []
    for folder in sorted(os.listdir(root)):
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        if folder not in rank:
            problems.append(f"src/{folder}: a folder that is no layer (add it to LAYERS)")
            continue
        for dirpath, _, files in os.walk(path):
            for name in sorted(files):
                file = os.path.join(dirpath, name)
                shown = os.path.relpath(file, os.path.join(root, ".."))
                with open(file, encoding="utf-8") as text:
                    for number, line in enumerate(text, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if target not in rank:
                            problems.append(f"{shown}:{number}: includes unknown folder {target}/")
                        elif rank[target] > rank[folder]:
                            problems.append(
                                f"{shown}:{number}: {folder} includes {target}/, a layer above it")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layer order {' < '.join(LAYERS)}")
        return 1
    print(f"layers in order: {' < '.join(LAYERS)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the calls between the layer libraries: every symbol that a layer's archive needs
must be defined in that layer or one below it. A call upward that no include shows (a
function declared again by hand) is caught here. Usage: check_layer_links.py NM ARCHIVE...
with the archives from the bottom layer to the top. Exits 1 on a call upward."""
import subprocess
import sys


def symbols(nm, archive):
    out = subprocess.run([nm, "--format=posix", archive], check=True, capture_output=True,
                         text=True).stdout
    defined, needed = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or line.endswith(":"):
            continue
        name, kind = parts[0], parts[1]
        if kind == "U":
            needed.add(name)
        elif kind not in ("N", "n", "?"):
            defined.add(name)
    return defined, needed


def main():
    nm, archives = sys.argv[1], sys.argv[2:]
    tables = [symbols(nm, a) for a in archives]
    problems = 0
    below = set()
    for i, (defined, needed) in enumerate(tables):
        below |= defined
        above = {}
        for j in range(i + 1, len(tables)):
            for name in tables[j][0]:
                above.setdefault(name, archives[j])
        for name in sorted(needed - below):
            if name in above:
                problems += 1
                demangled = subprocess.run(["c++filt", name], capture_output=True,
                                           text=True).stdout.strip() or name
                print(f"{archives[i]}: calls {demangled}, defined in {above[name]} above it")
    if problems:
        print(f"{problems} call(s) go up the layer order")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

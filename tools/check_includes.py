#!/usr/bin/env python3
"""Fails, naming file and line, on every #include "..." that runs against the
order written in tools/include_order.txt: between layers, between engine/
folders and between game/ subsystems. Every layer exports the repository root
as its include path, so a header-only include against the order would
otherwise compile and link."""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def read_order(path):
    """{section: {name: rank}}; a section's names are the layer's folders."""
    sections, current, rank = {}, None, 0
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("[") and line.endswith("]"):
                current, rank = line[1:-1], 0
                sections[current] = {}
                continue
            if current is None:
                sys.exit(f"{path}:{number}: a rank before any [section]")
            for name in line.split():
                if name in sections[current]:
                    sys.exit(f"{path}:{number}: {name} named twice in [{current}]")
                sections[current][name] = rank
            rank += 1
    if "layers" not in sections:
        sys.exit(f"{path}: no [layers] section")
    return sections


def verdict(order, src, inc):
    """None when src/inc agree with the order, else the rule they break."""
    layers = order["layers"]
    s, d = src.split("/"), inc.split("/")
    if s[0] not in layers or d[0] not in layers or len(d) < 2:
        return None
    if s[0] != d[0]:
        if layers[d[0]] < layers[s[0]]:
            return None
        return f"{s[0]}/ may not include {d[0]}/"
    rooms = order.get(s[0])
    if rooms is None or len(s) < 3 or len(d) < 3:
        return None
    a, b = s[1], d[1]
    if a == b:
        return None
    for name in (a, b):
        if name not in rooms:
            return f"{s[0]}/{name}/ has no place in [{s[0]}] of the order"
    if rooms[b] < rooms[a]:
        return None
    return f"{s[0]}/{a}/ may not include {s[0]}/{b}/"


def scan(root, order):
    found = []
    for layer in sorted(order["layers"]):
        top = os.path.join(root, layer)
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        why = verdict(order, rel, m.group(1))
                        if why:
                            found.append(f'{rel}:{number}: #include "{m.group(1)}": {why}')
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--root", default=os.path.dirname(here), help="the tree to check")
    p.add_argument("--order", help="the order file (default: ROOT/tools/include_order.txt)")
    p.add_argument("--count", action="store_true", help="print only how many includes break it")
    args = p.parse_args()
    order = read_order(args.order or os.path.join(args.root, "tools", "include_order.txt"))
    found = scan(args.root, order)
    if args.count:
        print(len(found))
    else:
        for line in found:
            print(line)
        print(f"check_includes: {len(found)} include(s) against the order" if found
              else "check_includes: every include runs with the order")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

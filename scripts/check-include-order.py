#!/usr/bin/env python3
"""Checks that the game's folders depend one way, in the order docs/architecture.md draws.

Every #include "X/..." in Classes/<folder>/ must name its own folder, a folder below it in ORDER,
or the engine's public headers; an include that runs back up is reported with its file and line.
Inside the folders of ONE_WAY_INSIDE the units (a header and its source) form no circle either;
each circle found there is reported with the includes that close it. The other folders hold
singletons that call each other (docs/architecture.md has the table) and the scene flow, whose
factory knows every scene: their circles stay inside the folder, which rule one already ensures.

Usage: scripts/check-include-order.py [source-root]   (default: the repository). test.sh runs it;
so does ctest (include_order).
"""
import os
import re
import sys

# Bottom to top: a folder may include the folders before it.
ORDER = ["App", "JLib", "Progress", "Run", "World", "Play", "Scenes", "Launch"]
ONE_WAY_INSIDE = {"JLib", "World", "Play", "Launch"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_units(classes):
    """{unit: [(file, line, included unit)]} for every .h/.cpp below `classes`."""
    units = {}
    for folder, _, files in os.walk(classes):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            unit = os.path.splitext(os.path.relpath(path, classes))[0]
            edges = units.setdefault(unit, [])
            with open(path, encoding="utf-8") as source:
                for number, text in enumerate(source, 1):
                    match = INCLUDE.match(text)
                    if match and "/" in match.group(1):
                        edges.append((path, number, os.path.splitext(match.group(1))[0]))
    return units


def upward_includes(units):
    rank = {folder: i for i, folder in enumerate(ORDER)}
    faults = []
    for unit, edges in sorted(units.items()):
        own = unit.split("/")[0]
        for path, number, target in edges:
            folder = target.split("/")[0]
            if folder == "engine" or folder == own:
                continue
            if own not in rank:
                faults.append(f"{path}:{number}: folder {own}/ has no place in the order")
            elif folder not in rank:
                faults.append(f"{path}:{number}: {target} is in no folder of the order")
            elif rank[folder] > rank[own]:
                faults.append(f"{path}:{number}: {own}/ includes {target}, which is above it")
    return faults


def circles(units, folder):
    """Strongly connected groups of more than one unit inside `folder` (Tarjan's algorithm)."""
    inside = {u: [t for _, _, t in e if t in units and t.split("/")[0] == folder and t != u]
              for u, e in units.items() if u.split("/")[0] == folder}
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for target in inside[unit]:
            if target not in index:
                visit(target)
                low[unit] = min(low[unit], low[target])
            elif target in on_stack:
                low[unit] = min(low[unit], index[target])
        if low[unit] == index[unit]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == unit:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for unit in sorted(inside):
        if unit not in index:
            visit(unit)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    classes = os.path.join(root, "Classes")
    units = read_units(classes)
    faults = upward_includes(units)
    for folder in sorted(ONE_WAY_INSIDE):
        for group in circles(units, folder):
            members = set(group)
            closing = [f"{path}:{number}: {target}" for unit in group for path, number, target in units[unit]
                       if target in members and target != unit]
            faults.append(f"circle inside {folder}/: {', '.join(group)} (" + "; ".join(closing) + ")")
    if faults:
        print("include order: " + " > ".join(reversed(ORDER)) + " (each folder sees only those after it)",
              file=sys.stderr)
        for fault in faults:
            print(fault, file=sys.stderr)
        return 1
    print(f"include order: {len(units)} units, every include runs down, no circle inside "
          + ", ".join(sorted(ONE_WAY_INSIDE)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

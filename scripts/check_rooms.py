#!/usr/bin/env python3
"""Prints the game's rooms (its source folders) and the include arrows between them, top
floor first, and exits with 1 when an arrow runs back up (a room includes one on its own
or a higher floor) or the rooms include each other in a circle; with 2 when a folder holds
sources but is on no floor. Usage: scripts/check_rooms.py [SOURCE_DIR]"""
import os
import re
import sys

# Top floor first; a room may include only rooms on lower floors.
FLOORS = [
    ["flow"],
    ["race"],
    ["pilot", "input", "course"],
    ["track"],
    ["objects", "ui"],
    ["render", "sound"],
    ["save", "platform"],
    ["foundation"],
]
SOURCE_ENDINGS = (".cpp", ".hpp", ".h")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
NOT_ROOMS = {"tests", "tools", "bench", "build", "cmake", "data", "shader", "scripts", "packaging"}


def rooms_on_disk(root):
    found = set()
    for name in sorted(os.listdir(root)):
        folder = os.path.join(root, name)
        if name.startswith(".") or name.startswith("build") or name in NOT_ROOMS or not os.path.isdir(folder):
            continue
        if any(f.endswith(SOURCE_ENDINGS) for f in os.listdir(folder)):
            found.add(name)
    return found


def arrows_of(root, rooms):
    """{(from room, to room): [file, ...]} for every quoted include of another room's file."""
    arrows = {}
    for room in rooms:
        folder = os.path.join(root, room)
        for name in sorted(os.listdir(folder)):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as source:
                for included in INCLUDE.findall(source.read()):
                    target = included.split("/")[0] if "/" in included else room
                    if target != room:
                        arrows.setdefault((room, target), []).append(f"{room}/{name} -> {included}")
    return arrows


def circles(rooms, arrows):
    """Each strongly connected group of more than one room (Tarjan's algorithm)."""
    out = {r: sorted(t for (f, t) in arrows if f == r) for r in rooms}
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(room):
        index[room] = low[room] = len(index)
        stack.append(room)
        on_stack.add(room)
        for nxt in out.get(room, []):
            if nxt not in index:
                visit(nxt)
                low[room] = min(low[room], low[nxt])
            elif nxt in on_stack:
                low[room] = min(low[room], index[nxt])
        if low[room] == index[room]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == room:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for room in sorted(rooms):
        if room not in index:
            visit(room)
    return groups


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    floor_of = {room: len(FLOORS) - i for i, floor in enumerate(FLOORS) for room in floor}
    on_disk = rooms_on_disk(root)
    unplaced = sorted(on_disk - set(floor_of))
    if unplaced:
        print("folders with sources on no floor (add them to FLOORS in scripts/check_rooms.py):", ", ".join(unplaced))
        return 2
    rooms = sorted(on_disk, key=lambda r: (-floor_of[r], r))
    arrows = arrows_of(root, rooms)
    for room in rooms:
        targets = sorted({t for (f, t) in arrows if f == room}, key=lambda r: (-floor_of.get(r, 0), r))
        print(f"floor {floor_of[room]}  {room}/ -> {', '.join(t + '/' for t in targets) if targets else '(nothing)'}")
    faults = []
    for (source, target), lines in sorted(arrows.items()):
        if target not in floor_of:
            faults.append(f"{source}/ includes {target}/, which is no room: {lines[0]}")
        elif floor_of[target] >= floor_of[source]:
            faults.append(f"arrow back up: {source}/ (floor {floor_of[source]}) -> {target}/ (floor "
                          f"{floor_of[target]}), {len(lines)} include(s), such as {lines[0]}")
    for group in circles(rooms, arrows):
        faults.append("circle: " + " <-> ".join(group))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env bash
# Lists the include cycles between the files of src/: a file pair foo.h / foo.cpp counts as
# one unit, and a cycle is a group of units each of which reaches every other through
# quoted includes. Prints one line per group, "src/FOLDER: a -> b -> ... -> a" (a shortest
# round trip from its first unit, then any other units of the group), and exits 1 when there
# is one, 0 when there is none.
#
# usage: scripts/include-cycles.sh [ROOT]   (ROOT: the checkout, by default this script's)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
[ -d "$root/src" ] || { echo "include-cycles: no src folder in $root" >&2; exit 2; }
exec python3 - "$root/src" <<'PY'
import os, re, sys
from collections import deque

src = sys.argv[1]
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
units = {}  # unit (folder/stem) -> set of units it includes
for folder, _, files in os.walk(src):
    for name in files:
        stem, ext = os.path.splitext(name)
        if ext not in ('.h', '.hpp', '.inc', '.cpp', '.cc'):
            continue
        rel = os.path.relpath(os.path.join(folder, stem), src)
        edges = units.setdefault(rel, set())
        here = os.path.relpath(folder, src)
        with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as f:
            for line in f:
                m = include.match(line)
                if not m:
                    continue
                target = m.group(1)
                if '/' not in target:  # a header beside the file
                    target = os.path.join(here, target)
                target = os.path.splitext(os.path.normpath(target))[0]
                if target != rel:
                    edges.add(target)
for edges in units.values():
    edges.intersection_update(units.keys())

# Strongly connected groups (Tarjan, iterative so that deep trees need no recursion).
index, low, on_stack, stack, groups = {}, {}, set(), [], []
counter = 0
for start in sorted(units):
    if start in index:
        continue
    work = [(start, iter(sorted(units[start])))]
    index[start] = low[start] = counter; counter += 1
    stack.append(start); on_stack.add(start)
    while work:
        node, it = work[-1]
        advanced = False
        for nxt in it:
            if nxt not in index:
                index[nxt] = low[nxt] = counter; counter += 1
                stack.append(nxt); on_stack.add(nxt)
                work.append((nxt, iter(sorted(units[nxt]))))
                advanced = True
                break
            if nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if advanced:
            continue
        work.pop()
        if work:
            low[work[-1][0]] = min(low[work[-1][0]], low[node])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop(); on_stack.discard(member); group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

def round_trip(group):
    # The shortest way from the group's first unit back to itself, inside the group.
    members = set(group)
    first = group[0]
    previous = {}
    queue = deque([first])
    while queue:
        node = queue.popleft()
        for nxt in sorted(units[node] & members):
            if nxt == first:
                path = [node]
                while path[-1] != first:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [first]
            if nxt not in previous:
                previous[nxt] = node
                queue.append(nxt)
    return [first]

for group in sorted(groups):
    trip = round_trip(group)
    rest = [u for u in group if u not in trip]
    folder = group[0].split('/')[0]
    names = lambda us: [u[len(folder) + 1:] if u.startswith(folder + '/') else u for u in us]
    line = f"src/{folder}: " + " -> ".join(names(trip))
    if rest:
        line += "  (with " + ", ".join(names(rest)) + ")"
    print(line)
sys.exit(1 if groups else 0)
PY

#!/usr/bin/env python3
"""Fails when source folders include each other in a loop.

Every quoted #include of engine/, game/ and app/ is resolved the way the build resolves it (the
including file's folder first, then the include roots). Each file belongs to the folder it sits in;
an include between two folders is an edge. A loop of edges is printed with one include line per
edge, and the exit code is 1. Usage: check_include_loops.py [ROOT]
"""
import os
import re
import sys

SOURCE_DIRS = ("engine", "game", "app")
# The include roots the build gives, in its order.
INCLUDE_ROOTS = ("engine", "engine/backend", "game", "game/Scripts")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def source_files(root):
    for top in SOURCE_DIRS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, including, target):
    for base in (os.path.dirname(including),) + INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(base, target))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None  # a system or generated header


def folder_edges(root):
    """{(from folder, to folder): first 'file:line: #include' that makes the edge}"""
    edges = {}
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, path, m.group(1))
                if not target:
                    continue
                a, b = os.path.dirname(path), os.path.dirname(target)
                if a != b:
                    edges.setdefault((a, b), f"{path}:{number}: #include \"{m.group(1)}\"")
    return edges


def loops(edges):
    """One loop per strongly connected group of folders (Tarjan), each as a list of folders."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, []).append(b)
        graph.setdefault(b, [])
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(set(group))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)

    found, covered = [], set()
    for group in groups:
        # Every edge inside the group lies on a loop: report the shortest loop through each edge
        # that no reported loop has shown yet.
        for a, b in sorted(e for e in edges if e[0] in group and e[1] in group):
            if (a, b) in covered:
                continue
            path = shortest_path(graph, group, b, a)
            cycle = [a] + path
            covered.update(zip(cycle, cycle[1:]))
            found.append(cycle)
    return found


def shortest_path(graph, group, start, goal):
    previous, frontier = {start: None}, [start]
    while frontier and goal not in previous:
        nxt = []
        for v in frontier:
            for w in sorted(graph[v]):
                if w in group and w not in previous:
                    previous[w] = v
                    nxt.append(w)
        frontier = nxt
    path, v = [], goal
    while v is not None:
        path.append(v)
        v = previous[v]
    return list(reversed(path))


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    edges = folder_edges(root)
    found = loops(edges)
    for cycle in found:
        print("include loop: " + " -> ".join(cycle))
        for a, b in zip(cycle, cycle[1:]):
            print("  " + edges[(a, b)])
    if found:
        return 1
    print(f"no include loops between folders ({len({f for e in edges for f in e})} folders)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer.

    check_layers.py [ROOT]

The layers and what each may use are those of ROOT/CMakeLists.txt (the
`torvela_layer(name dir uses...)` lines, in the order docs/ARCHITECTURE.md
lists them): a file under src/<dir> may include headers of its own layer
and of the layers it uses, directly or through another.  Inside a layer,
a folder named `kit` (KIT) is below its sibling folders (src/forms/kit, the kit
every form run is written from, includes none of the form folders); in
the layers of SEPARATE_FOLDERS sibling folders do not include one another
either (no form folder includes another form's: what two forms share
lives in src/forms/kit).  Nor do the folders of one layer include one
another in a circle: of two folders, one is below the other, or neither
includes the other (the files at the layer's top are the layer's own, not
a folder of it).  And no two files under src share a name, so that a
name, in a message, a profile or a search, says which file it is.
Prints each offending include, each circle with an include of every step
of it and each name two files share, and exits 1; exits 0 when there is
none.
"""
import argparse
import collections
import os
import re
import sys

# Layers whose folders stand side by side, none including another.
SEPARATE_FOLDERS = {"forms"}
# The folder of a layer that its sibling folders are written from: it may
# include none of them, and each of them may include it.
KIT = "kit"


def layers(root):
    text = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
    uses, dirs = {}, {}
    for m in re.finditer(r"^\s*torvela_layer\(([^)]*)\)", text, re.M):
        words = m.group(1).split()
        name, folder, deps = words[0], words[1], [w for w in words[2:] if "::" not in w]
        dirs[folder] = name
        uses[name] = deps
    allowed = {}
    for name in uses:
        seen, todo = {name}, list(uses[name])
        while todo:
            d = todo.pop()
            if d not in seen:
                seen.add(d)
                todo.extend(uses.get(d, []))
        allowed[name] = seen
    return dirs, allowed


def layer_of(path, dirs):
    """The layer and its sub-folder (or "") of a path relative to src/."""
    parts = path.split("/")
    if parts[0] not in dirs:
        return None, ""
    return dirs[parts[0]], parts[1] if len(parts) > 2 else ""


def circles(steps):
    """The circles of folders in `steps` ({(from, to): [include, ...]}, the
    folders of one layer), each as the list of its steps in order: one circle
    through the first folder of each group of folders that reach one another."""
    reach = collections.defaultdict(set)
    for a, b in steps:
        reach[a].add(b)

    def reached(start):
        seen, todo = set(), [start]
        while todo:
            for b in reach[todo.pop()]:
                if b not in seen:
                    seen.add(b)
                    todo.append(b)
        return seen

    found, done = [], set()
    for start in sorted(reach):
        if start in done or start not in reached(start):
            continue
        group = {f for f in reached(start) if start in reached(f)}
        done |= group
        # The shortest way from the start round to it again, within its group.
        before, todo = {}, collections.deque([start])
        while todo:
            a = todo.popleft()
            for b in sorted(reach[a] & group):
                if b == start:
                    path = [(a, b)]
                    while a != start:
                        path.insert(0, (before[a], a))
                        a = before[a]
                    found.append(path)
                    todo.clear()
                    break
                if b not in before:
                    before[b] = a
                    todo.append(b)
    return found


def main():
    options = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    options.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(__file__), ".."),
                         help="the tree to check (the project)")
    root = options.parse_args().root
    src = os.path.join(root, "src")
    dirs, allowed = layers(root)
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    faults = []
    # Per layer's folder, the includes from one of its folders into another.
    steps = collections.defaultdict(lambda: collections.defaultdict(list))
    # Every file under src by its name.
    named = collections.defaultdict(list)
    for base, _, files in os.walk(src):
        for f in sorted(files):
            named[f].append(os.path.relpath(os.path.join(base, f), root).replace(os.sep, "/"))
            if not f.endswith((".h", ".cpp")):
                continue
            full = os.path.join(base, f)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            layer, sub = layer_of(rel, dirs)
            if layer is None:
                continue
            text = open(full, encoding="utf-8", errors="replace").read()
            for m in include.finditer(text):
                target = m.group(1)
                to_layer, to_sub = layer_of(target, dirs)
                if to_layer is None:
                    continue
                line = text.count("\n", 0, m.start()) + 1
                if to_layer == layer and "" not in (sub, to_sub) and sub != to_sub:
                    steps[rel.split("/")[0]][(sub, to_sub)].append(f"src/{rel}:{line} includes {target}")
                if to_layer not in allowed[layer]:
                    faults.append(f"src/{rel}:{line}: includes {target} of layer {to_layer}, above {layer}")
                elif to_layer == layer and sub == KIT and to_sub not in ("", KIT):
                    faults.append(f"src/{rel}:{line}: includes {target}, and {layer}/{KIT} is below {layer}/{to_sub}")
                elif (to_layer == layer and layer in SEPARATE_FOLDERS and sub not in ("", KIT)
                      and to_sub not in ("", KIT, sub)):
                    faults.append(f"src/{rel}:{line}: includes {target}, and {layer}/{sub} may not include its sibling {layer}/{to_sub}")
    for top, layer_steps in steps.items():
        for circle in circles(layer_steps):
            folders = [f"src/{top}/{a}" for a, _ in circle]
            folders = ", ".join(folders[:-1]) + " and " + folders[-1]
            sites = ", ".join(min(layer_steps[step]) for step in circle)
            faults.append(f"src/{top}: the folders {folders} include one another in a circle: {sites}")
    for name, paths in named.items():
        if len(paths) > 1:
            paths = sorted(paths)
            faults.append(f"{', '.join(paths[:-1])} and {paths[-1]} share the name {name}")
    for f in sorted(faults):
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

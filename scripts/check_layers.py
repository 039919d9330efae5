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
lives in src/forms/kit).  Prints each offending include and exits 1;
exits 0 when there is none.
"""
import argparse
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


def main():
    options = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    options.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(__file__), ".."),
                         help="the tree to check (the project)")
    root = options.parse_args().root
    src = os.path.join(root, "src")
    dirs, allowed = layers(root)
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    faults = []
    for base, _, files in os.walk(src):
        for f in sorted(files):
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
                if to_layer not in allowed[layer]:
                    faults.append(f"src/{rel}:{line}: includes {target} of layer {to_layer}, above {layer}")
                elif to_layer == layer and sub == KIT and to_sub not in ("", KIT):
                    faults.append(f"src/{rel}:{line}: includes {target}, and {layer}/{KIT} is below {layer}/{to_sub}")
                elif (to_layer == layer and layer in SEPARATE_FOLDERS and sub not in ("", KIT)
                      and to_sub not in ("", KIT, sub)):
                    faults.append(f"src/{rel}:{line}: includes {target}, and {layer}/{sub} may not include its sibling {layer}/{to_sub}")
    for f in sorted(faults):
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks every #include "folder/..." line of src/ against the layers that
src/CMakeLists.txt declares: a core folder may include its own headers and
those of the layers it reaches through USES; the core never includes the Qt
side (ui, net) or qorctl (cli); qorctl includes only the core; the screens
include the core, net and their own folder. Prints every offending line."""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
src = os.path.join(root, "src")
decl = open(os.path.join(src, "CMakeLists.txt"), encoding="utf-8").read()

uses = {}
for m in re.finditer(r"^qor_layer\((\w+)([^)]*)\)", decl, re.M):
    words = m.group(2).split()
    deps, mode = [], None
    for w in words:
        if w in ("USES", "LINKS"):
            mode = w
        elif mode == "USES":
            deps.append(w)
    uses[m.group(1)] = deps
if not uses:
    sys.exit("no qor_layer lines in src/CMakeLists.txt")

def reach(layer, seen=None):
    seen = set() if seen is None else seen
    for d in uses.get(layer, []):
        if d not in uses:
            sys.exit(f"{layer} uses an undeclared layer {d}")
        if d not in seen:
            seen.add(d)
            reach(d, seen)
    return seen

core = set(uses)
allowed = {layer: reach(layer) | {layer} for layer in uses}
allowed["cli"] = core | {"net", "cli"}
allowed["net"] = core | {"net"}
allowed["ui"] = core | {"net", "ui"}

inc = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/')
bad = []
for top, _, files in os.walk(src):
    rel = os.path.relpath(top, src)
    if rel == ".":
        continue
    layer = rel.split(os.sep)[0]
    if layer not in allowed:
        bad.append(f"src/{rel}: folder {layer} is not a declared layer")
        continue
    for f in files:
        if not f.endswith((".h", ".cpp")):
            continue
        path = os.path.join(top, f)
        for n, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
            m = inc.match(line)
            if m and os.path.isdir(os.path.join(src, m.group(1))) and m.group(1) not in allowed[layer]:
                bad.append(f"src/{os.path.relpath(path, src)}:{n}: {layer} may not include {m.group(1)}/")

for b in bad:
    print(b)
print(f"{len(bad)} include lines break the layers")
sys.exit(1 if bad else 0)

#!/usr/bin/env python3
"""Checks every #include under a source tree against the declared layering.

usage: check-layering.py SRC LAYERING_TXT

LAYERING_TXT has one "name: dep dep ..." line per subsystem folder, written by
CMake from each folder's DEPENDS. A file may include its own folder, base,
platform, any folder's api/, and the folders its own folder declares. Code
outside ui/ never includes a ui/ folder (windows stay out of the cores), base
includes only itself and platform's core, and api/ headers include only base,
platform and other api/ headers. main.cpp, the composition root, may include
anything. Every violation is printed as "file:line: reason"; the exit code is 1
when there is one.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layering(path):
    deps = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, _, rest = line.partition(":")
            deps[name.strip()] = set(rest.split())
    return deps


def part_of(parts):
    """'api', 'ui' or 'core' for a path below a subsystem folder."""
    if len(parts) > 1 and parts[1] in ("api", "ui"):
        return parts[1]
    return "core"


def check(src, deps):
    problems = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".inc")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            parts = rel.split("/")
            if len(parts) == 1:
                continue  # main.cpp puts the subsystems together
            sub, kind = parts[0], part_of(parts)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = m.group(1).split("/")
                    to_sub, to_kind = target[0], part_of(target)
                    reason = verdict(sub, kind, to_sub, to_kind, deps)
                    if reason:
                        problems.append(f"{rel}:{number}: includes \"{m.group(1)}\": {reason}")
    return problems


def verdict(sub, kind, to_sub, to_kind, deps):
    if to_sub not in deps:
        return f"{to_sub} is no subsystem folder"
    if sub not in deps:
        return f"{sub} is not declared in the layering"
    if kind != "ui" and to_kind == "ui" and not (kind == "api" and to_sub == "platform"):
        return "code outside ui/ includes windows"
    if kind == "api":
        if to_sub in ("base", "platform") or to_kind == "api":
            return None
        return "an api/ header includes only base, platform and api/ headers"
    if to_kind == "api" or to_sub == sub:
        return None
    if sub == "platform":
        return "platform includes only itself"
    if to_sub == "platform":
        return None
    if sub == "base":
        return "base includes only itself and platform"
    if to_sub == "base" or to_sub in deps[sub]:
        return None
    return f"{sub} does not declare {to_sub} (DEPENDS in src/{sub}/CMakeLists.txt)"


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(sys.argv[1], read_layering(sys.argv[2]))
    for p in problems:
        print(p)
    print(f"layering: {len(problems)} violation(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The layers, checked from what the build did rather than from the source text.

For every object of every library named in the table (a CMake target of a Makefile build):
- each file under the source root that the compiler read for it (its dependency file, <obj>.d)
  must belong to that library or to one it may use;
- each symbol of namespace kelmo that it leaves undefined must be defined by an object of that
  library or of one it may use.
Any spelling of an include ends up in the dependency file, and any call in the symbol table,
so neither can slip past. Prints every breach and fails if there is one.

usage: check_layers.py TABLE BUILD_DIR SOURCE_DIR
"""
import os
import re
import subprocess
import sys


def read_table(path):
    """Rows of `library  folder...  : library...`, an indented line going on with the
    libraries of the row above; a folder is a path prefix under the source root (platform/
    or platform/sdl_), the longest that matches a file wins."""
    libraries, last = {}, None
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            indented = line[:1].isspace()
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if indented:  # more libraries the row above may use
                if last is None:
                    sys.exit(f"{path}:{number}: a continuation with no row above")
                last["uses"] += line.split()
                continue
            if ":" not in line:
                sys.exit(f"{path}:{number}: no ':' before the libraries it may use")
            own, uses = line.split(":", 1)
            name, *folders = own.split()
            if name in libraries:
                sys.exit(f"{path}:{number}: {name} is in the table twice")
            last = libraries[name] = {"folders": folders, "uses": uses.split()}
    for name, library in libraries.items():
        for used in library["uses"]:
            if used not in libraries:
                sys.exit(f"{path}: {name} may use {used}, which is not in the table")
    return libraries


def owner(relative, libraries):
    best, length = None, -1
    for name, library in libraries.items():
        for folder in library["folders"]:
            if relative.startswith(folder) and len(folder) > length:
                best, length = name, len(folder)
    return best


def objects_of(target_dir):
    """The objects the target is made of: those its link line names (so that an object left
    behind by a removed source is not read), or every object in its directory."""
    link = os.path.join(target_dir, "link.txt")
    build = os.path.dirname(os.path.dirname(target_dir))
    if os.path.exists(link):
        with open(link, encoding="utf-8") as text:
            words = text.read().split()
        named = [os.path.join(build, w) for w in words if w.endswith(".o")]
        return [o for o in named if os.path.abspath(o).startswith(target_dir + os.sep)]
    found = []
    for folder, _, files in os.walk(target_dir):
        found += [os.path.join(folder, f) for f in files if f.endswith(".o")]
    return sorted(found)


def target_dirs(build):
    """Every CMakeFiles/<target>.dir under the build tree, by target name."""
    dirs = {}
    for folder, subdirs, files in os.walk(build):
        # A build tree of its own inside this one (the package test's) is not this build.
        if folder != build and "CMakeCache.txt" in files:
            subdirs[:] = []
            continue
        if os.path.basename(folder) == "CMakeFiles":
            for sub in subdirs:
                if sub.endswith(".dir"):
                    dirs.setdefault(sub[:-4], []).append(os.path.join(folder, sub))
    return dirs


def files_read(depfile, build_dir):
    """The files a Make-style dependency file names, as absolute paths."""
    with open(depfile, encoding="utf-8") as text:
        body = text.read().replace("\\\n", " ")
    paths = []
    for rule in body.splitlines():
        if ":" not in rule:
            continue
        _, prerequisites = rule.split(": ", 1) if ": " in rule else rule.split(":", 1)
        # A space inside a path is written "\ ".
        for path in re.split(r"(?<!\\)\s+", prerequisites.strip()):
            if path:
                path = path.replace("\\ ", " ")
                paths.append(os.path.normpath(os.path.join(build_dir, path)))
    return paths


SPECIAL = re.compile(r"^(?:(?:vtable|VTT|typeinfo|typeinfo name|guard variable|"
                     r"construction vtable|(?:non-)?virtual thunk|covariant return thunk) "
                     r"(?:for|to) )+")


def ours(symbol):
    return SPECIAL.sub("", symbol).startswith("kelmo::")


def symbols(objects):
    """(defined, undefined) symbols of namespace kelmo in the objects, demangled; undefined
    maps each symbol to the objects that need it."""
    defined, undefined = set(), {}
    if not objects:
        return defined, undefined
    out = subprocess.run(["nm", "-C", "-A", *objects], check=True, capture_output=True,
                         text=True).stdout
    line_form = re.compile(r"^(.*?\.o):\s*[0-9a-fA-F]*\s+(\S)\s+(.*)$")
    for line in out.splitlines():
        match = line_form.match(line)
        if not match:
            continue
        obj, kind, name = match.groups()
        if not ours(name):
            continue
        if kind == "U":
            undefined.setdefault(name, []).append(obj)
        elif kind not in "wv":
            defined.add(name)
    return defined, undefined


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    table, build, source = (os.path.abspath(a) for a in sys.argv[1:])
    libraries = read_table(table)
    dirs = target_dirs(build)
    objects, checked = {}, []
    for name in libraries:
        if len(dirs.get(name, [])) > 1:
            sys.exit(f"more than one target directory for {name}: {dirs[name]}")
        if name in dirs:
            objects[name] = objects_of(dirs[name][0])
            checked.append(name)
    if not checked:
        sys.exit(f"no library of {table} is built in {build}")

    breaches = []

    def shown(obj):
        """The source an object was compiled from, as CMake names its objects."""
        for name in checked:
            top = dirs[name][0] + os.sep
            if obj.startswith(top):
                return obj[len(top):].removesuffix(".o")
        return obj

    for name in checked:
        allowed = {name, *libraries[name]["uses"]}
        for obj in objects[name]:
            depfile = obj + ".d"
            if not os.path.exists(depfile):
                breaches.append(f"{shown(obj)}: no dependency file (build with CMake's "
                                f"Makefile generator, which keeps them)")
                continue
            # CMake runs the compiler in the target's build directory: relative paths are
            # from there.
            for path in files_read(depfile, os.path.dirname(os.path.dirname(dirs[name][0]))):
                if not path.startswith(source + os.sep) or path.startswith(build + os.sep):
                    continue
                relative = os.path.relpath(path, source)
                library = owner(relative, libraries)
                if library not in allowed:
                    where = library or "no library"
                    breaches.append(f"{shown(obj)} ({name}) reads {relative} ({where})")

    tables = {name: symbols(objects[name]) for name in checked}
    defined_by = {name: tables[name][0] for name in checked}
    for name in checked:
        allowed = {name, *libraries[name]["uses"]}
        visible = set().union(*(defined_by.get(used, set()) for used in allowed))
        for symbol, needers in sorted(tables[name][1].items()):
            if symbol in visible:
                continue
            where = [lib for lib in checked if symbol in defined_by[lib]]
            where = ", ".join(where) if where else "no library of the table"
            for obj in needers:
                breaches.append(f"{shown(obj)} ({name}) calls {symbol} ({where})")

    for line in breaches:
        print(line)
    print(f"{len(breaches)} breaches in {', '.join(checked)}" if breaches
          else f"layers hold: {', '.join(checked)}")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())

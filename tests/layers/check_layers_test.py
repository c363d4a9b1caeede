#!/usr/bin/env python3
"""The layer check over a tiny tree of the target layout, compiled into a fake CMake build:
each wrong include (whatever its spelling) or call must fail naming the file, the good tree
must pass.

usage: check_layers_test.py CHECK TABLE [CXX]
"""
import os
import shutil
import subprocess
import sys
import tempfile

TREE = {
    "platform/clock.h": "namespace kelmo { int Now(); }\n",
    "platform/clock.cpp": '#include "platform/clock.h"\nnamespace kelmo { int Now() { return 1; } }\n',
    "platform/sdl/window.h": "namespace kelmo { int OpenWindow(); }\n",
    "platform/sdl/window.cpp": '#include "platform/sdl/window.h"\n#include "platform/clock.h"\n'
                               "namespace kelmo { int OpenWindow() { return Now(); } }\n",
    "platform/web/backend.h": "namespace kelmo { int OpenPage(); }\n",
    "platform/web/backend.cpp": '#include "platform/web/backend.h"\n'
                                "namespace kelmo { int OpenPage() { return 2; } }\n",
    "tests/headless/headless.h": "namespace kelmo { int RunHeadless(); }\n",
    "tests/headless/headless.cpp": '#include "tests/headless/headless.h"\n'
                                      "namespace kelmo { int RunHeadless() { return 3; } }\n",
    "platform/replay/recording.h": "namespace kelmo { int Record(); }\n",
    "platform/replay/recording.cpp": '#include "platform/replay/recording.h"\n'
                                     '#include "platform/clock.h"\n'
                                     "namespace kelmo { int Record() { return Now(); } }\n",
    "store/top_ten.h": "namespace kelmo { int TopTen(); }\n",
    "store/top_ten.cpp": '#include "store/top_ten.h"\n#include "platform/clock.h"\n'
                         "namespace kelmo { int TopTen() { return Now(); } }\n",
    "game/level.h": "namespace kelmo { int LevelNumber(); }\n",
    "game/level.cpp": '#include "game/level.h"\n#include "store/top_ten.h"\n'
                      "namespace kelmo { int LevelNumber() { return TopTen(); } }\n",
}

TARGET = {"platform/sdl/": "kelmo_sdl", "platform/web/": "kelmo_web",
          "tests/headless/": "kelmo_headless", "platform/replay/": "kelmo_replay",
          "platform/": "kelmo_platform", "store/": "kelmo_store", "game/": "kelmo_game"}

CALLS_LEVEL = "namespace kelmo { int LevelNumber(); int Bad(); int Bad() { return LevelNumber(); } }\n"

# name, the one file added to the good tree, its text, what the failure must name
CASES = [
    ("angle brackets", "store/bad.cpp", "#include <game/level.h>\n", "game/level.h"),
    ("a path up and across", "store/bad.cpp", '#include "../game/level.h"\n', "game/level.h"),
    ("a space after the hash", "store/bad.cpp", '# include "game/level.h"\n', "game/level.h"),
    ("two spaces", "store/bad.cpp", '#include  "game/level.h"\n', "game/level.h"),
    ("a call with no include", "store/bad.cpp", CALLS_LEVEL, "kelmo::LevelNumber()"),
    ("a service including a back end", "platform/bad.cpp",
     '#include "platform/sdl/window.h"\n', "platform/sdl/window.h"),
    ("the window including the page", "platform/sdl/bad.cpp",
     '#include "platform/web/backend.h"\n', "platform/web/backend.h"),
    ("the page including the window", "platform/web/bad.cpp",
     '#include "platform/sdl/window.h"\n', "platform/sdl/window.h"),
    ("the recording including the headless back end", "platform/replay/bad.cpp",
     '#include "tests/headless/headless.h"\n', "tests/headless/headless.h"),
    ("the recording calling the window", "platform/replay/bad.cpp",
     "namespace kelmo { int OpenWindow(); int Bad(); int Bad() { return OpenWindow(); } }\n",
     "kelmo::OpenWindow()"),
]


def target_of(path):
    return next(t for prefix, t in TARGET.items() if path.startswith(prefix))


def write(root, path, text):
    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
    with open(os.path.join(root, path), "w", encoding="utf-8") as f:
        f.write(text)


def compile_into(cxx, source, build, path):
    """As CMake's Makefile generator does: the object and its .d in the target's directory."""
    obj = os.path.join(build, "CMakeFiles", target_of(path) + ".dir", path + ".o")
    os.makedirs(os.path.dirname(obj), exist_ok=True)
    subprocess.run([cxx, "-std=c++20", "-I", source, "-MD", "-MT", obj, "-MF", obj + ".d",
                    "-c", os.path.join(source, path), "-o", obj], check=True)
    return obj


def check(check_script, table, build, source):
    run = subprocess.run([sys.executable, check_script, table, build, source],
                         capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def main():
    check_script, table = sys.argv[1], sys.argv[2]
    cxx = sys.argv[3] if len(sys.argv) > 3 else "c++"
    failures = []
    with tempfile.TemporaryDirectory() as top:
        good_source, good_build = os.path.join(top, "good"), os.path.join(top, "good-build")
        for path, text in TREE.items():
            write(good_source, path, text)
        for path in TREE:
            if path.endswith(".cpp"):
                compile_into(cxx, good_source, good_build, path)
        status, out = check(check_script, table, good_build, good_source)
        if status != 0 or "kelmo_game" not in out:
            failures.append(f"the good tree: expected a pass over kelmo_game too, got:\n{out}")

        for number, (name, path, text, named) in enumerate(CASES):
            source = os.path.join(top, f"case{number}")
            build = source + "-build"
            shutil.copytree(good_source, source)
            shutil.copytree(good_build, build)
            write(source, path, text)
            compile_into(cxx, source, build, path)
            status, out = check(check_script, table, build, source)
            breach = [line for line in out.splitlines() if path in line and named in line]
            if status == 0 or not breach:
                failures.append(f"{name}: expected a failure naming {path} and {named}, "
                                f"got {status}:\n{out}")

        # A build that kept no dependency files (Ninja folds them into its own log) must not
        # pass unread.
        build = os.path.join(top, "no-depfiles")
        shutil.copytree(good_build, build)
        os.remove(os.path.join(build, "CMakeFiles/kelmo_store.dir/store/top_ten.cpp.o.d"))
        status, out = check(check_script, table, build, good_source)
        if status == 0 or "store/top_ten.cpp" not in out:
            failures.append(f"no dependency file: expected a failure naming it, got:\n{out}")

    for failure in failures:
        print(failure)
    print(f"{len(CASES) + 2 - len(failures)} of {len(CASES) + 2} cases hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Lists the game's scripts and event handlers and the runner's builtins that no test reached.

Reads the counters that a run of the test programs left in a build folder configured with the
"coverage" preset (gcov's .gcda files beside the objects) and prints, per source file, each
qsl_Script_*/qsl_Object_*/qsl_Room_* function in game/ and each F_* builtin body in runner/ whose
call count is zero. A function compiled into several objects counts as reached when any of them
reached it. It is a map of where tests are missing, not a gate: it always exits 0 once it has
read the counters.

    unreached.py BUILD_FOLDER SOURCE_FOLDER
"""
import json
import os
import re
import subprocess
import sys

GAME_CODE = re.compile(r"\b(qsl_(?:Script|Object|Room)_\w+)\(")
BUILTIN = re.compile(r"\b(F_\w+)\(")


def gcov_reports(build):
    """Yields gcov's JSON report of each object that has counters."""
    for folder, _, files in os.walk(build):
        for name in sorted(files):
            if not name.endswith(".gcda"):
                continue
            run = subprocess.run(["gcov", "--json-format", "--stdout", "--object-directory", folder,
                                  os.path.join(folder, name)],
                                 capture_output=True, text=True, cwd=folder)
            if run.returncode != 0:
                sys.stderr.write(f"gcov could not read {os.path.join(folder, name)}: {run.stderr}\n")
                continue
            # One JSON document a line, one per object file given.
            for line in run.stdout.splitlines():
                if line.strip():
                    yield json.loads(line)


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    build, source = (os.path.realpath(p) for p in sys.argv[1:])
    # (kind, relative file, line, name) -> highest call count seen
    counts = {}
    found_counters = False
    for report in gcov_reports(build):
        found_counters = True
        for entry in report.get("files", []):
            path = os.path.realpath(os.path.join(report.get("current_working_directory", ""), entry["file"]))
            relative = os.path.relpath(path, source)
            if relative.startswith("game/"):
                kind, pattern = "game", GAME_CODE
            elif relative.startswith("runner/"):
                kind, pattern = "builtin", BUILTIN
            else:
                continue
            for function in entry.get("functions", []):
                match = pattern.search(function.get("demangled_name", function["name"]))
                # A game script's body is a function of its own beside the one the runner calls.
                if not match or match.group(1).endswith("_Body"):
                    continue
                key = (kind, relative, function["start_line"], match.group(1))
                counts[key] = max(counts.get(key, 0), function["execution_count"])
    if not found_counters:
        sys.stderr.write(f"No counters in {build}: run the tests of a build with the coverage preset first.\n")
        return 1
    for kind, title in (("game", "Game scripts and events no test reaches"),
                        ("builtin", "Runner builtins no test reaches")):
        print(f"== {title}")
        for (k, relative, line, name), count in sorted(counts.items()):
            if k == kind and count == 0:
                print(f"{relative}:{line}: {name}")
        print()
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that every string list and alert the code shows exists in the built
resource files, and that no resource is in two of them: the program looks a
resource up file by file, so a second one of the same kind and number would
stand in for the first wherever it is shown.

The code names a list or an alert by a number or by a constant with a single
value in the tree; each call of the text and alert routines below is looked
at, and its id must be in one of the resource files of the bin folder (read
back with the resource compiler's dump). Ids held in variables or computed
are not seen; an id named by several constants of different values is left
out rather than guessed.
    tools/check_named_resources.py SOURCE_TREE BIN_FOLDER
"""
import glob
import os
import re
import subprocess
import sys

LIST_CALLS = r"GetIndString|GetIndStringToBuffer|AlertFromStringList|AlertListAt|NewListStringParams2"
ALERT_CALLS = r"ShowAlert|AlertWith|AlertKind[0-3]"
ID = r"([A-Za-z_]\w*|\d+)"


def built_resources(bin_folder):
    """(kind, number) -> the resource files that hold it."""
    held = {}
    dump = os.path.join(bin_folder, "rescomp")
    # The payroll texts are in the payroll resource file (.ezad).
    paths = glob.glob(os.path.join(bin_folder, "*.rsrc")) + glob.glob(os.path.join(bin_folder, "*.ezad"))
    for path in paths:
        text = subprocess.run([dump, "--dump", path], check=True, capture_output=True, text=True,
                              errors="replace").stdout
        for kind, number in re.findall(r"^'?([^' \n]{4})'? +(-?\d+)", text, re.M):
            held.setdefault((kind, int(number)), []).append(os.path.basename(path))
    return held


def source_files(tree):
    for area in ("src", "platform"):
        for path in glob.glob(os.path.join(tree, area, "**", "*.*"), recursive=True):
            if path.endswith((".cpp", ".h")) and "/bench/" not in path:
                yield path


def constants(files):
    values = {}
    for path, text in files.items():
        for name, value in re.findall(r"\b(k\w+)\s*=\s*(-?\d+)\s*;", text):
            values.setdefault(name, set()).add(int(value))
    return values


def named(files, values, calls):
    found = {}
    for path, text in files.items():
        for match in re.finditer(r"\b(?:%s)\(\s*%s\s*[,)]" % (calls, ID), text):
            token = match.group(1)
            ids = {int(token)} if token.isdigit() else values.get(token, set())
            if len(ids) != 1:
                continue
            line = text.count("\n", 0, match.start()) + 1
            found.setdefault(next(iter(ids)), []).append("%s:%d" % (os.path.relpath(path), line))
    return found


def main():
    tree, bin_folder = sys.argv[1], sys.argv[2]
    os.chdir(tree)
    files = {path: open(path, encoding="utf-8", errors="replace").read() for path in source_files(".")}
    values = constants(files)
    held = built_resources(bin_folder)
    missing = []
    for kind, calls in (("STR#", LIST_CALLS), ("ALRT", ALERT_CALLS)):
        for number, places in sorted(named(files, values, calls).items()):
            if (kind, number) not in held:
                missing.append("%s %d, named at %s" % (kind, number, ", ".join(places[:3])))
    for line in missing:
        print("missing " + line)
    twice = sorted((key, names) for key, names in held.items() if len(names) > 1)
    for (kind, number), names in twice:
        print("%s %d is in %s" % (kind, number, " and ".join(sorted(names))))
    return 1 if missing or twice else 0


if __name__ == "__main__":
    sys.exit(main())

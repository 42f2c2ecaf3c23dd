"""Reads pairs of export files with Python's csv module and compares each
pair field by field, leaving out the columns given (record ids, which
differ between company files): compare_exports.py CASES.json, where the
file holds a list of [label, first, second, [column, ...]] with columns
counted from 0. Prints the first difference of every pair that differs
and exits 1 when any does."""
import csv
import json
import sys


def rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f))


def difference(first_path, second_path, skipped):
    first, second = rows(first_path), rows(second_path)
    for number, (a, b) in enumerate(zip(first, second), 1):
        a = [v for i, v in enumerate(a) if i not in skipped]
        b = [v for i, v in enumerate(b) if i not in skipped]
        if a != b:
            diffs = [(i, x, y) for i, (x, y) in enumerate(zip(a, b)) if x != y]
            return f"line {number}: {diffs[:6]!r} (lengths {len(a)}, {len(b)})"
    if len(first) != len(second):
        return f"{len(first)} lines against {len(second)}"
    if not first:
        return "the first file is empty"
    return None


with open(sys.argv[1], encoding="utf-8") as f:
    cases = json.load(f)
failed = False
for label, first_path, second_path, skipped in cases:
    found = difference(first_path, second_path, set(skipped))
    if found:
        print(f"{label}: {found}", file=sys.stderr)
        failed = True
sys.exit(1 if failed else 0)

"""Reads two export files with Python's csv module and compares them field
by field, leaving out the columns given (record ids, which differ between
company files): compare_exports.py FIRST SECOND [COLUMN,...] with columns
counted from 0. Exits 1 and prints the first difference when they differ."""
import csv
import sys


def rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f))


skipped = {int(c) for c in sys.argv[3].split(",") if c} if len(sys.argv) > 3 else set()
first, second = rows(sys.argv[1]), rows(sys.argv[2])
for number, (a, b) in enumerate(zip(first, second), 1):
    a = [v for i, v in enumerate(a) if i not in skipped]
    b = [v for i, v in enumerate(b) if i not in skipped]
    if a != b:
        diffs = [(i, x, y) for i, (x, y) in enumerate(zip(a, b)) if x != y]
        sys.exit(f"line {number}: {diffs[:6]!r} (lengths {len(a)}, {len(b)})")
if len(first) != len(second):
    sys.exit(f"{len(first)} lines against {len(second)}")
if not first:
    sys.exit("the first file is empty")

"""Reads an export file with Python's csv module, an independent reader, and
compares it field by field with the rows of a JSON file (a list of lists of
texts; an empty list stands for an empty line):
check_csv.py EXPECTED.json FILE [tab]. Exits 1 and prints the first
difference when they differ."""
import csv
import io
import json
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    expected = json.load(f)
with open(sys.argv[2], newline="", encoding="utf-8") as f:
    data = f.read()
if "\r\n" not in data and data:
    sys.exit("lines do not end in CR LF")
dialect = "excel-tab" if len(sys.argv) > 3 and sys.argv[3] == "tab" else "excel"
rows = list(csv.reader(io.StringIO(data, newline=""), dialect=dialect))
for number, (want, got) in enumerate(zip(expected, rows), 1):
    if want != got:
        sys.exit(f"line {number}: expected {want!r}, read {got!r}")
if len(rows) != len(expected):
    sys.exit(f"expected {len(expected)} lines, read {len(rows)}: {rows!r}")

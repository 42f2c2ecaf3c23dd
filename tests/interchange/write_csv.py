"""Writes the rows of each JSON file (a list of lists of texts) as a CSV file
with Python's csv module, an independent writer:
write_csv.py IN.json OUT.csv [IN.json OUT.csv ...]."""
import csv
import json
import sys

for source, target in zip(sys.argv[1::2], sys.argv[2::2]):
    with open(source, encoding="utf-8") as f:
        rows = json.load(f)
    with open(target, "w", newline="", encoding="utf-8") as f:
        csv.writer(f).writerows(rows)

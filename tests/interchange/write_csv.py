"""Writes the rows of a JSON file (a list of lists of texts) as a CSV file
with Python's csv module, an independent writer: write_csv.py IN.json OUT.csv."""
import csv
import json
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    rows = json.load(f)
with open(sys.argv[2], "w", newline="", encoding="utf-8") as f:
    csv.writer(f).writerows(rows)

"""Writes the import reader's cases with Python's csv module, an independent
writer, into the folder given: for each case NAME a file NAME.txt to read and
NAME.expected holding the records it must give (UTF-8; fields end in 0x1f,
records in 0x1e). cases.txt lists each case with its dialect (0 tab, 1 comma)."""
import csv
import io
import sys
from pathlib import Path

out = Path(sys.argv[1])
LONG = "x" * 1500 + "y" * 500

ROWS = [
    ["1-1000", "Cash, Checking", 'He said "hi"', "", "12.50"],
    ["", "", ""],
    ["multi", "line one\nline two", "end"],
    ["quote only", '"', '""', "a,b"],
    [LONG, "after long"],
    ["last"],
]
TAB_ROWS = [
    ["1-1000", "Cash, Checking", "", "12.50"],
    ["", "two empty before"],
    [LONG, "after long"],
    ["last"],
]
UNICODE_ROWS = [["café", "€5", "naïve", "あ"], ["Zoë", "—"]]

cases = []


def write(name, dialect_code, rows, text, bom=False):
    data = text.encode("utf-8")
    if bom:
        data = b"\xef\xbb\xbf" + data
    (out / f"{name}.txt").write_bytes(data)
    expected = "".join("".join(f + "\x1f" for f in row) + "\x1e" for row in rows)
    (out / f"{name}.expected").write_bytes(expected.encode("utf-8"))
    cases.append(f"{name} {dialect_code}")


def csv_text(rows, **options):
    buffer = io.StringIO(newline="")
    csv.writer(buffer, **options).writerows(rows)
    return buffer.getvalue()


write("excel_crlf", 1, ROWS, csv_text(ROWS, dialect="excel"))
write("excel_lf", 1, ROWS, csv_text(ROWS, dialect="excel", lineterminator="\n"))
write("excel_cr", 1, TAB_ROWS, csv_text(TAB_ROWS, dialect="excel", lineterminator="\r"))
write("excel_quote_all", 1, ROWS, csv_text(ROWS, dialect="excel", quoting=csv.QUOTE_ALL))
write("excel_no_final_end", 1, ROWS, csv_text(ROWS, dialect="excel").rstrip("\r\n"))
write("excel_bom", 1, UNICODE_ROWS, csv_text(UNICODE_ROWS, dialect="excel"), bom=True)
write("tab_crlf", 0, TAB_ROWS, csv_text(TAB_ROWS, dialect="excel-tab"))
write("tab_lf", 0, TAB_ROWS, csv_text(TAB_ROWS, dialect="excel-tab", lineterminator="\n"))
write("tab_bom", 0, UNICODE_ROWS, csv_text(UNICODE_ROWS, dialect="excel-tab"), bom=True)
(out / "cases.txt").write_text("\n".join(cases) + "\n")

#!/usr/bin/env python3
"""Writes the payroll tax-table file from its readable source table.

The file is a plain header of 101 bytes followed by a body enciphered with
ARC4. The deciphered body is a text of fixed-width fields: the table date
(8), 33 unused characters, the three line lengths (11 each), then blocks of
three counts (11 each: one tax line, its formula rows, its bracket rows),
the tax line (60) and the rows (53 each), ended by three counts of -1.

The key and the file name are items 40 and 10 of string list 6030 in the
payroll resource source, so the program and the file agree. This writer
shares no code with the program's loader.

  payroll_tax_tables.py SOURCE.tsv RDEF OUTDIR       the file, named by item 10
  payroll_tax_tables.py --hostile SOURCE.tsv RDEF OUTDIR
                                                      damaged files for tests
  payroll_tax_tables.py --self-test                   ARC4 on RFC 6229's vectors
"""

import os
import re
import sys

HEADER_SIZE = 101
TAX_LINE = 60
ROW_LINE = 53
MAX_FILE = 4 * 1024 * 1024


def arc4(key, data):
    """ARC4: the key schedule, then the keystream xored over the data."""
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 255
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) & 255
        j = (j + s[i]) & 255
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) & 255])
    return bytes(out)


# RFC 6229, section 2: keystream bytes of two keys at offsets 0 and 4096.
RFC6229 = [
    ("0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"),
    ("0102030405", 16, "6982944f18fc82d589c403a47a0d0919"),
    ("0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"),
    ("0102030405060708090a0b0c0d0e0f10", 4096, "a36a4c301ae8ac13610ccbc12256cacc"),
]


def self_test():
    for key, offset, expected in RFC6229:
        stream = arc4(bytes.fromhex(key), bytes(offset + 16))[offset:]
        if stream.hex() != expected:
            print(f"ARC4 key {key} offset {offset}: {stream.hex()}, not {expected}", file=sys.stderr)
            return 1
    return 0


def string_list(rdef_path, number):
    """The items of one 'STR#' list of a resource source, unescaped."""
    text = open(rdef_path, encoding="utf-8").read()
    match = re.search(r"^'STR#' %d\n(.*?)^end$" % number, text, re.M | re.S)
    if not match:
        raise SystemExit(f"{rdef_path}: no string list {number}")
    return [re.sub(r'\\(.)', r'\1', item) for item in re.findall(r'^\s*text: "((?:[^"\\]|\\.)*)"', match.group(1), re.M)]


def read_source(path):
    """The date and the taxes of the source table, each with its rows."""
    date = None
    taxes = []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        kind = fields[0]
        if kind == "date":
            date = fields[1]
        elif kind == "tax":
            taxes.append({"line": fields[1:10], "formula": [], "bracket": []})
        elif kind in ("formula", "bracket"):
            if not taxes or fields[1] != taxes[-1]["line"][0]:
                raise SystemExit(f"{path}:{number}: a row outside its tax")
            taxes[-1][kind].append(fields[1:9])
        else:
            raise SystemExit(f"{path}:{number}: unknown line kind {kind!r}")
    if date is None or not re.fullmatch(r"\d{8}", date):
        raise SystemExit(f"{path}: no date line")
    return date, taxes


def field(text, width, right=False):
    if len(text) > width:
        raise SystemExit(f"{text!r} is wider than {width}")
    return text.rjust(width) if right else text.ljust(width)


def number(text, width):
    return field(text, width, right=True)


def status(letter):
    return " " if letter == "-" else letter


def tax_line(values):
    code, name, annual, by_status, table, area, use, switches, kind = values
    return (field(code, 4) + field(name, 30) + annual + by_status + field(table, 4) + " " * 16 +
            area + use + switches + kind)


def row_line(values, widths):
    code, period, letter = values[:3]
    return field(code, 4) + period + status(letter) + "".join(number(v, w) for v, w in zip(values[3:], widths))


FORMULA_WIDTHS = (9, 9, 8, 9, 12)
BRACKET_WIDTHS = (9, 12, 9, 8, 9)


def counts(taxes, formulas, brackets):
    return "".join(number(str(n), 11) for n in (taxes, formulas, brackets))


def body_text(date, taxes, lengths=(TAX_LINE, ROW_LINE, ROW_LINE)):
    parts = [date, " " * 33, counts(*lengths)]
    for tax in taxes:
        parts.append(counts(1, len(tax["formula"]), len(tax["bracket"])))
        parts.append(tax_line(tax["line"]))
        parts.extend(row_line(r, FORMULA_WIDTHS) for r in tax["formula"])
        parts.extend(row_line(r, BRACKET_WIDTHS) for r in tax["bracket"])
    parts.append(counts(-1, -1, -1))
    return "".join(parts)


def header(date):
    return field(f"zorv payroll tax tables {date}", HEADER_SIZE).encode("ascii")


def file_bytes(key, date, body):
    data = body.encode("latin-1") if isinstance(body, str) else body
    return header(date) + arc4(key, data)


def check_widths(body):
    """The written text against the widths the loader takes, as a reader would."""
    pos = 8 + 33
    lengths = [int(body[pos + 11 * k:pos + 11 * (k + 1)]) for k in range(3)]
    assert lengths == [TAX_LINE, ROW_LINE, ROW_LINE], lengths
    pos += 33
    while True:
        block = [int(body[pos + 11 * k:pos + 11 * (k + 1)]) for k in range(3)]
        pos += 33
        if block == [-1, -1, -1]:
            break
        pos += TAX_LINE + ROW_LINE * (block[1] + block[2])
    assert pos == len(body), (pos, len(body))


def hostile_files(key, date, taxes):
    """Damaged files, each one fault, by name. All but the first are refused."""
    good = body_text(date, taxes)
    first_block = good.index(tax_line(taxes[0]["line"])) - 33
    files = {
        "valid.ptt": file_bytes(key, date, good),
        "header_only.ptt": header(date),
        "control_start.ptt": file_bytes(key, date, "\x01" + good[1:]),
        "high_byte_start.ptt": file_bytes(key, date, good[:3] + "\xe9" + good[4:]),
        "wrong_key.ptt": header(date) + arc4(key + b"x", good.encode("latin-1")),
        "cut_in_row.ptt": file_bytes(key, date, good[:len(good) - 33 - 20]),
        "cut_in_counts.ptt": file_bytes(key, date, good[:first_block + 5]),
        "nul_in_field.ptt": file_bytes(key, date, good[:first_block + 40] + "\0" + good[first_block + 41:]),
        "counts_above_lines.ptt": file_bytes(key, date, good[:-33] + counts(1, 0, 5) + tax_line(taxes[-1]["line"])),
        "line_lengths.ptt": file_bytes(key, date, body_text(date, taxes, (TAX_LINE, ROW_LINE, ROW_LINE + 1))),
        "two_taxes.ptt": file_bytes(key, date, good[:first_block] + counts(2, 0, 0) + good[first_block + 33:]),
        "bad_date.ptt": file_bytes(key, date, "20261340" + good[8:]),
        "oversize.ptt": file_bytes(key, date, good[:-33] + " " * (MAX_FILE) + good[-33:]),
    }
    # One bracket value at a time made non-decimal, in the last block, so the
    # earlier blocks would load before it if the file were not checked first.
    last = good.rindex(row_line(taxes[-1]["bracket"][-1], BRACKET_WIDTHS))
    for name, text in (("nan", "nan"), ("inf", "inf"), ("exponent", "7e3"), ("hex", "0x1B58")):
        value = number(text, 12)
        files[f"value_{name}.ptt"] = file_bytes(key, date, good[:last + 15] + value + good[last + 27:])
    return files


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    hostile = len(argv) > 1 and argv[1] == "--hostile"
    args = argv[2:] if hostile else argv[1:]
    if len(args) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    if self_test() != 0:
        return 1
    source, rdef, outdir = args
    texts = string_list(rdef, 6030)
    name, key = texts[9], texts[39].encode("latin-1")
    date, taxes = read_source(source)
    body = body_text(date, taxes)
    check_widths(body)
    os.makedirs(outdir, exist_ok=True)
    outputs = hostile_files(key, date, taxes) if hostile else {name: file_bytes(key, date, body)}
    for file_name, data in outputs.items():
        with open(os.path.join(outdir, file_name), "wb") as out:
            out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

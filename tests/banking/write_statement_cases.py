"""Writes bank statement files of both forms, with the lines, rejections and
counts reading each must give, into the folder given. For each case NAME it
writes NAME.stm (the statement) and NAME.expected, one tab-separated record
a line: "L cents year month day number text" for an accepted transaction,
"R rawdate rawnumber rawpayee rawamount" for a rejected one (in file order)
and "C read rejected" last. cases.txt lists the case names. The rules of the
expectations are written here from the statement rules, apart from the
program's code."""
import random
import sys
from pathlib import Path

out = Path(sys.argv[1])
rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 52)
WORDS = ["Acme", "Hardware", "Store", "City", "Water", "Rent", "Payroll", "Fuel", "Cafe", "Office", "Supply"]


def words(n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def expected_number(raw):
    if raw.isdigit() and len(raw) > 8:
        return raw[-8:]
    return raw[:8]


def expected_text(raw_payee, raw_memo):
    payee = raw_payee[:32]
    memo = raw_memo[:255]
    if payee and memo[:len(payee)].lower() == payee.lower():
        memo = memo[len(payee):]
    memo = memo.strip()
    if not memo:
        return payee
    if not payee:
        return memo
    return f"{payee}: {memo}"


def transaction():
    """One random transaction: its values and how it is to be written."""
    cents = rng.randint(-500000, 500000) or 1
    year, month, day = 2025, rng.randint(1, 12), rng.randint(1, 28)
    number = rng.choice(["", str(rng.randint(100, 99999)), "".join(rng.choice("0123456789") for _ in range(15)),
                         "REF" + str(rng.randint(1, 99999))])
    payee = rng.choice(["", words(2), words(8)])
    memo = rng.choice(["", words(3), (payee + " " + words(2)) if payee else words(1)])
    fault = rng.choice([None] * 6 + ["no_amount", "bad_amount", "bad_date"])
    return dict(cents=cents, date=(year, month, day), number=number, payee=payee, memo=memo, fault=fault)


def amount_text(cents, comma):
    sign = "-" if cents < 0 else ""
    whole, frac = divmod(abs(cents), 100)
    return f"{sign}{whole}{',' if comma else '.'}{frac:02d}"


def tag_form(items, newline):
    """The tag form: SGML header lines, values without closing tags except
    where a closing tag is written; dates with a time part."""
    lines = ["OFXHEADER:100", "DATA:OFXSGML", "", "<OFX>", "<BANKMSGSRSV1>", "<STMTTRNRS>", "<STMTRS>",
             "<CURDEF>USD", "<BANKTRANLIST>"]
    records = []
    for t in items:
        y, m, d = t["date"]
        raw_date = f"{y:04d}{m:02d}{d:02d}" + rng.choice(["", "120000", "083015.000[-5:EST]"])
        if t["fault"] == "bad_date":
            raw_date = raw_date[:7]
        raw_amount = amount_text(t["cents"], rng.random() < 0.3)
        if t["fault"] == "bad_amount":
            raw_amount += "x"
        close = rng.random() < 0.5
        lines.append("<STMTTRN>")
        lines.append("<TRNTYPE>" + ("CREDIT" if t["cents"] > 0 else "DEBIT"))
        lines.append("<DTPOSTED>" + raw_date + ("</DTPOSTED>" if close else ""))
        if t["fault"] != "no_amount":
            lines.append("<TRNAMT>" + raw_amount + ("</TRNAMT>" if close else ""))
        else:
            raw_amount = ""
        if t["number"]:
            lines.append(("<CHECKNUM>" if t["number"].isdigit() else "<REFNUM>") + t["number"])
        if t["payee"]:
            lines.append("<NAME>" + t["payee"] + ("</NAME>" if close else ""))
        if t["memo"]:
            lines.append("<MEMO>" + t["memo"])
        lines.append("</STMTTRN>")
        records.append((t, raw_date, raw_amount))
    lines += ["</BANKTRANLIST>", "</STMTRS>", "</STMTTRNRS>", "</BANKMSGSRSV1>", "</OFX>"]
    return newline.join(lines) + newline, records


def header_form(items, newline):
    """The header form; the last transaction may miss its closing caret (a
    cut file), and still counts, accepted or rejected as any other."""
    lines = ["!Type:Bank"]
    records = []
    for i, t in enumerate(items):
        y, m, d = t["date"]
        raw_date = f"{m:02d}/{d:02d}/{y:04d}"
        if t["fault"] == "bad_date":
            raw_date = f"{m + 12:02d}/{d + 31:02d}/{y:04d}"
        raw_amount = amount_text(t["cents"], False)
        if t["fault"] == "bad_amount":
            raw_amount += "x"
        lines.append("D" + raw_date)
        if t["fault"] != "no_amount":
            lines.append("T" + raw_amount)
        else:
            raw_amount = ""
        if t["number"]:
            lines.append("N" + t["number"])
        if t["payee"]:
            lines.append("P" + t["payee"])
        if t["memo"]:
            lines.append("M" + t["memo"])
        last_open = i == len(items) - 1 and rng.random() < 0.5
        if not last_open:
            lines.append("^")
        records.append((t, raw_date, raw_amount))
    return newline.join(lines) + newline, records


def expectations(records):
    rows, read, rejected = [], 0, 0
    for record in records:
        t, raw_date, raw_amount = record
        read += 1
        if t["fault"]:
            rejected += 1
            rows.append(["R", raw_date, t["number"], t["payee"], raw_amount])
            continue
        y, m, d = t["date"]
        rows.append(["L", str(t["cents"]), str(y), str(m), str(d), expected_number(t["number"]),
                     expected_text(t["payee"], t["memo"])])
    rows.append(["C", str(read), str(rejected)])
    return rows


names = []
for form in ("tag", "header"):
    for newline in ("\n", "\r\n"):
        for n in range(3):
            items = [transaction() for _ in range(rng.randint(1, 12))]
            text, records = (tag_form if form == "tag" else header_form)(items, newline)
            name = f"{form}_{'crlf' if newline == chr(13) + chr(10) else 'lf'}_{n}"
            (out / f"{name}.stm").write_bytes(text.encode("ascii"))
            (out / f"{name}.expected").write_text("\n".join("\t".join(r) for r in expectations(records)) + "\n")
            names.append(name)
(out / "cases.txt").write_text("\n".join(names) + "\n")

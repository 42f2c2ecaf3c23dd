#!/usr/bin/env python3
"""Reads a payroll information export and checks it, line by line and field
by field, against the payroll history it was written from, worked out here
from the export's rules alone. Arguments: the model file the test wrote
(history records, categories, the social security wage base, the period's
months and the employees in card order) and the export file. Exits 1 with
the first differences when they disagree."""
import sys
from decimal import Decimal, ROUND_HALF_UP

def cents(x):
    return Decimal(x).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)

def text(x):
    return "%.2f" % cents(x) if cents(x) != 0 else "0.00"

def read_model(path):
    history, cats, employees = [], {}, []
    base, months, period = 0.0, [], None
    for line in open(path, encoding="utf-8"):
        f = line.rstrip("\n").split("\t")
        if f[0] == "history":
            history.append((int(f[1]), int(f[2]), int(f[3]), [Decimal(v) for v in f[4:16]]))
        elif f[0] == "category":
            cats[int(f[1])] = {"type": int(f[2]), "code": f[3], "kind": int(f[4]), "name": f[5]}
        elif f[0] == "base":
            base = Decimal(f[1])
        elif f[0] == "months":
            months = [int(m) for m in f[1:]]
        elif f[0] == "employee":
            employees.append((int(f[1]), f[2]))
        elif f[0] == "period":
            period = f[1:]
    return history, cats, base, months, employees, period

def totals_of(rows, cats, month, base, company):
    t = dict(gross=Decimal(0), net=Decimal(0), fed=Decimal(0), ss=Decimal(0), med=Decimal(0),
             fedw=Decimal(0), medw=Decimal(0), ssw=Decimal(0), tips=Decimal(0))
    per = {}
    for emp, cat, sel, ms in rows:
        c = cats[cat]
        a = ms[month]
        s = per.setdefault(cat, dict(S=Decimal(0), T=Decimal(0), A=Decimal(0), R=Decimal(0)))
        state = c["kind"] in (1, 2, 6, 7)
        if sel == 0:
            if c["type"] == 38:
                t["gross"] += a; t["net"] += a; s["A"] += a
            elif c["type"] == 39:
                t["net"] -= a; s["A"] += a
            elif c["type"] == 40:
                t["net"] -= a
                if c["code"] == "FED ": t["fed"] += a
                if c["code"] == "FMED": t["med"] += a
                if c["code"] == "FSOC": t["ss"] += a
                if state: s["R"] += a
                else: s["A"] += a
        elif sel == 2 and c["type"] == 40:
            if c["code"] == "FED ": t["fedw"] += a
            if c["code"] == "FMED": t["medw"] += a
            if state:
                s["S"] += a
                if c["kind"] in (1, 2): s["T"] = s["S"]
    for emp in sorted({r[0] for r in rows}):
        wages = [r for r in rows if r[0] == emp and cats[r[1]]["code"] == "FSOC" and r[2] == 2]
        if not wages: continue
        ms = wages[0][3]
        ytd = sum(ms[:month + 1], Decimal(0))
        am = ms[month]
        if not company and am <= 0:
            t["ssw"] += am
            continue
        above = ytd - base if ytd > base else Decimal(0)
        t["ssw"] += max(Decimal(0), am - above)
    return t, per

def main():
    history, cats, base, months, employees, period = read_model(sys.argv[1])
    lines = open(sys.argv[2], "rb").read().decode("utf-8").split("\r\n")
    assert lines[-1] == "", "the file ends with CR LF"
    lines = [l.split("\t") for l in lines[:-1]]
    want = [["ZORV", "PAYROLL", "1", "UTF-8"], ["PERIOD"] + period]
    for cat in sorted({h[1] for h in history}):
        want.append(["CATEGORY", cats[cat]["name"], str(cat), None, None, None, "", None])
    want.append(["EMPLOYER"] + [None] * 34)

    def month_lines(rows, company):
        out = []
        for m in months:
            t, per = totals_of(rows, cats, m, base, company)
            for cat in sorted(per):
                s = per[cat]
                if all(v == 0 for v in s.values()):
                    continue
                own = s["A"] != 0
                amount = text(s["A"] if own else s["R"])
                sub = ["", ""] if own else [text(s["S"]), text(s["T"])]
                if company:
                    out.append([None, None, None, str(cat), None] + sub + ["", amount, None] + [""] * 5)
                else:
                    out.append([None, None, None, str(cat)] + sub + ["", amount] + [""] * 5)
            if any(v != 0 for v in t.values()):
                vals = [text(t[k]) for k in ("ssw", "ss", "medw", "med", "fedw", "fed")] + ["0.00"]
                if company:
                    out.append(["COMPANY TOTALS", "", None, text(t["gross"]), text(t["net"]), ""] + vals +
                               ["0.00", "", "", "", "", "0.00", text(t["tips"]), "0.00"] + [""] * 9)
                else:
                    out.append(["EMPLOYEE TOTALS", None, text(t["gross"]), "", text(t["net"])] + vals +
                               ["", "", "", "0.00", text(t["tips"]), "0.00", "0.00", "", ""])
        return out

    want += month_lines(history, True)
    for emp, ssn in employees:
        rows = [h for h in history if h[0] == emp]
        if not rows:
            continue
        rows.sort(key=lambda h: h[1])
        want.append(["EMPLOYEE", None, "", None, "", ssn] + [None] * 44)
        want += month_lines(rows, False)
    problems = []
    if len(lines) != len(want):
        problems.append("%d lines, the model has %d" % (len(lines), len(want)))
    for n, (got, exp) in enumerate(zip(lines, want)):
        if len(got) != len(exp):
            problems.append("line %d: %d fields, the model has %d: %r" % (n + 1, len(got), len(exp), got))
            continue
        for i, (g, e) in enumerate(zip(got, exp)):
            if e is not None and g != e:
                problems.append("line %d field %d: %r, the model has %r" % (n + 1, i + 1, g, e))
    if problems:
        print("\n".join(problems[:20]))
        sys.exit(1)

main()

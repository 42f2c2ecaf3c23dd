#!/usr/bin/env python3
"""Reads a payroll information export and checks it, line by line and field
by field, against the payroll history and paychecks it was written from,
worked out here from the export's rules alone. Arguments: the model file
the test wrote (history records, paycheck lines, categories, the social
security wage base, the period and its months, the employees in card
order, and whether amounts come from the paychecks) and the export file.
Exits 1 with the first differences when they disagree."""
import calendar
import sys
from decimal import Decimal, ROUND_HALF_UP

def cents(x):
    return Decimal(x).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)

def text(x):
    return "%.2f" % cents(x) if cents(x) != 0 else "0.00"

def read_model(path):
    history, cats, employees, paychecks = [], {}, [], []
    base, months, period, mode = 0.0, [], None, "history"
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
        elif f[0] == "paycheck":
            paychecks.append(dict(set=int(f[1]), line=int(f[2]), date=f[3], employee=int(f[4]),
                                  cat=int(f[5]), signed=Decimal(f[6]), excluded=f[7] == "1"))
        elif f[0] == "mode":
            mode = f[1]
    return history, cats, base, months, employees, period, paychecks, mode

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
    t["ssw"] += ss_wages(rows, cats, month, base, company)
    return t, per

def ss_wages(rows, cats, month, base, company):
    total = Decimal(0)
    for emp in sorted({r[0] for r in rows}):
        wages = [r for r in rows if r[0] == emp and cats[r[1]]["code"] == "FSOC" and r[2] == 2]
        if not wages: continue
        ms = wages[0][3]
        ytd = sum(ms[:month + 1], Decimal(0))
        am = ms[month]
        if not company and am <= 0:
            total += am
            continue
        above = ytd - base if ytd > base else Decimal(0)
        total += max(Decimal(0), am - above)
    return total

def paycheck_amount(c, line):
    if c["type"] == 38 and line["excluded"]:
        return Decimal(0)
    return -line["signed"] if c["type"] in (39, 40) else line["signed"]

def add_amount(c, a, s, t):
    state = c["kind"] in (1, 2, 6, 7)
    if c["type"] == 38:
        t["gross"] += a; s["A"] += a
    elif c["type"] == 39:
        s["A"] += a
    elif c["type"] == 40:
        if c["code"] == "FED ": t["fed"] += a
        if c["code"] == "FMED": t["med"] += a
        if c["code"] == "FSOC": t["ss"] += a
        if state: s["R"] += a
        else: s["A"] += a

def zero_totals():
    return dict(gross=Decimal(0), net=Decimal(0), fed=Decimal(0), ss=Decimal(0), med=Decimal(0),
                fedw=Decimal(0), medw=Decimal(0), ssw=Decimal(0), tips=Decimal(0))

def wage_sums(rows, cats, month):
    per, t = {}, zero_totals()
    for emp, cat, sel, ms in rows:
        c = cats[cat]
        if sel == 2 and c["type"] == 40:
            a = ms[month]
            if c["code"] == "FED ": t["fedw"] += a
            if c["code"] == "FMED": t["medw"] += a
            if c["kind"] in (1, 2, 6, 7):
                s = per.setdefault(cat, dict(S=Decimal(0), T=Decimal(0)))
                s["S"] += a
                s["T"] = s["S"]
        if sel == 0 and c["code"] == "FED ":
            t["fed"] += ms[month]
    return per, t

def paycheck_lines(history, cats, base, months, employees, paychecks, slices, whole):
    out = []
    def sorted_lines():
        return sorted(paychecks, key=lambda l: (l["date"], l["set"], l["line"]))
    for m in months:
        lo, hi = slices[m]
        dates = []
        for l in sorted_lines():
            if l["line"] == 0 and lo <= l["date"] <= hi and l["date"] not in dates:
                dates.append(l["date"])
        for d in dates:
            t = zero_totals()
            cats_met = []
            for l in sorted_lines():
                if l["date"] != d: continue
                if l["line"] == 0: t["net"] += -l["signed"]
                if l["cat"] and l["cat"] not in cats_met: cats_met.append(l["cat"])
            for cat in cats_met:
                s = dict(A=Decimal(0), R=Decimal(0))
                for l in sorted_lines():
                    if l["date"] == d and l["cat"] == cat:
                        add_amount(cats[cat], paycheck_amount(cats[cat], l), s, t)
                if s["A"] != 0 or s["R"] != 0:
                    out.append([None, None, usdate(d), str(cat), None, "", "", "",
                                text(s["A"] if s["A"] != 0 else s["R"]), None] + [""] * 5)
            out.append(["COMPANY TOTALS", "", usdate(d), text(t["gross"]), text(t["net"]), "", "", text(t["ss"]), "",
                        text(t["med"]), "", text(t["fed"]), "", "0.00", "", "", "", "", "0.00"] + [""] * 11)
        if whole:
            per, t = wage_sums(history, cats, m)
            for cat in sorted(per):
                if per[cat]["S"] != 0 or per[cat]["T"] != 0:
                    out.append([None, None, None, str(cat), None, text(per[cat]["S"]), text(per[cat]["T"]), "", "",
                                None, "", "", "", None, None])
            t["ssw"] = ss_wages(history, cats, m, base, True)
            if any(t[k] != 0 for k in ("ssw", "medw", "fedw", "tips")):
                out.append(["COMPANY TOTALS", "", None, "", "", "", text(t["ssw"]), "", text(t["medw"]), "",
                            text(t["fedw"]), "", "0.00"] + [""] * 6 + [text(t["tips"]), "0.00", None, None] + [""] * 7)
    for emp, ssn in employees:
        rows = sorted([h for h in history if h[0] == emp], key=lambda h: h[1])
        if not rows:
            continue
        out.append(["EMPLOYEE", None, "", None, "", ssn] + [None] * 44)
        for m in months:
            lo, hi = slices[m]
            reported = Decimal(0)
            for pay in sorted_lines():
                if not (pay["line"] == 0 and pay["employee"] == emp and lo <= pay["date"] <= hi): continue
                t = zero_totals()
                for l in sorted(paychecks, key=lambda l: l["line"]):
                    if l["set"] != pay["set"]: continue
                    if l["line"] == 0: t["net"] = -l["signed"]
                    if not l["cat"]: continue
                    s = dict(A=Decimal(0), R=Decimal(0))
                    add_amount(cats[l["cat"]], paycheck_amount(cats[l["cat"]], l), s, t)
                    if s["A"] != 0 or s["R"] != 0:
                        out.append([None, None, usdate(l["date"]), str(l["cat"]), "", "", "",
                                    text(s["A"] if s["A"] != 0 else s["R"])] + [""] * 5)
                reported += t["fed"]
                out.append(["EMPLOYEE TOTALS", usdate(pay["date"]), text(t["gross"]), "", text(t["net"]), "",
                            text(t["ss"]), "", text(t["med"]), "", text(t["fed"]), "", "", "", "", "0.00", "",
                            "0.00", "", "", ""])
            if whole:
                per, t = wage_sums(rows, cats, m)
                for cat in sorted(per):
                    if per[cat]["S"] != 0 or per[cat]["T"] != 0:
                        out.append([None, None, None, str(cat), text(per[cat]["S"]), text(per[cat]["T"]),
                                    "", "", "", "", "", None, None])
                t["ssw"] = ss_wages(rows, cats, m, base, False)
                t["fed"] = t["fed"] - reported if t["fed"] > reported else Decimal(0)
                if any(t[k] != 0 for k in ("ssw", "medw", "fedw", "fed", "tips")):
                    out.append(["EMPLOYEE TOTALS", None, "", "", "", text(t["ssw"]), "", text(t["medw"]), "",
                                text(t["fedw"]), text(t["fed"]), "0.00", "", "", "", "0.00", text(t["tips"]), "",
                                "0.00", None, None])
    return out

def usdate(d):
    y, m, dd = d.split("-")
    return "%s/%s/%s" % (m, dd, y)

def main():
    history, cats, base, months, employees, period, paychecks, mode = read_model(sys.argv[1])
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

    if mode == "history":
        want += month_lines(history, True)
        for emp, ssn in employees:
            rows = [h for h in history if h[0] == emp]
            if not rows:
                continue
            rows.sort(key=lambda h: h[1])
            want.append(["EMPLOYEE", None, "", None, "", ssn] + [None] * 44)
            want += month_lines(rows, False)
    else:
        first, last = [p.split("/") for p in period[3:5]]
        first = "%s-%s-%s" % (first[2], first[0], first[1])
        last = "%s-%s-%s" % (last[2], last[0], last[1])
        slices = {}
        for m in months:
            mlo = "%s-%02d-01" % (first[:4], m + 1)
            mhi = "%s-%02d-%02d" % (first[:4], m + 1, calendar.monthrange(int(first[:4]), m + 1)[1])
            slices[m] = (max(first, mlo), min(last, mhi))
        whole = first.endswith("-01") and last == "%s-%02d-%02d" % (last[:4], int(last[5:7]),
                                                                     calendar.monthrange(int(last[:4]), int(last[5:7]))[1])
        want += paycheck_lines(history, cats, base, months, employees, paychecks, slices, whole)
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

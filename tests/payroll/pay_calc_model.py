#!/usr/bin/env python3
"""A model of the payroll tax engine, written apart from the program.

It reads a tax-table source (the tab-separated format of
resources/payroll/tax_tables_2026.tsv), draws random employees and pays
with a fixed seed, works out each pay's taxes step by step and writes one
line per case: the inputs, the year-to-date history and the taxes
expected. The engine test stores the same tables, seeds the same history,
runs the engine on each case and compares.

  pay_calc_model.py TABLES.tsv CASES.tsv [COUNT]
"""

import math
import random
import sys

NO_LIMIT = 21474836.47
STATUS_ORDER = {" ": 0, "M": 1, "S": 2, "H": 3, "X": 4}
PERIOD_ORDER = {"W": 1, "E": 2, "T": 3, "M": 4, "A": 7}
PERIODS = {"W": 52, "E": 26, "T": 24, "M": 12}


def rhu(x, n):
    """Times 10^n, plus a half, cut toward zero, divided back."""
    scale = 10.0 ** n
    v = x * scale + 0.5
    if math.isnan(v) or math.isinf(v):
        return 0.0
    return math.trunc(v) / scale


class Tables:
    def __init__(self, path):
        self.taxes = {}
        for line in open(path, encoding="utf-8"):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            f = line.split("\t")
            if f[0] == "tax":
                self.taxes[f[1]] = {"annual": f[3] == "Y", "by_status": f[4] == "Y", "table": f[5],
                                    "formula": [], "bracket": []}
            elif f[0] in ("formula", "bracket"):
                status = " " if f[3] == "-" else f[3]
                self.taxes[f[1]][f[0]].append((f[2], status, [float(v) for v in f[4:9]]))
        for tax in self.taxes.values():
            if any(row[1] != " " for row in tax["formula"] + tax["bracket"]):
                tax["by_status"] = True
            for kind in ("formula", "bracket"):
                tax[kind].sort(key=lambda row: (STATUS_ORDER[row[1]], PERIOD_ORDER[row[0]], row[2][0]))

    def tax(self, code):
        return self.taxes.get(code[:4].ljust(4))

    def first(self, code, kind, period=None, status=None):
        """Index of the first row of the code's tax for the key; None when none."""
        tax = self.tax(code)
        if tax is None or not tax[kind]:
            return None
        if period is None:
            return 0
        for i, (p, s, _) in enumerate(tax[kind]):
            if p == period and (status is None or s == status or s == " "):
                return i
        return None

    def bracket(self, key, code, period, accept, amount, divisor=0):
        """(has rows, found, tax) of the bracket search."""
        tax = self.tax(key[:4])
        start = self.first(key[:4], "bracket", key[4], key[5] if len(key) > 5 else None)
        if start is None:
            return False, False, 0.0
        for p, s, v in tax["bracket"][start:]:
            if key[:4] != code.ljust(4)[:4] or p != period or not accept(s):
                return True, False, 0.0
            lo, hi, base, rate, over = v
            if divisor:
                lo, over, base = rhu(lo / divisor, 2), rhu(over / divisor, 2), rhu(base / divisor, 2)
                if hi <= NO_LIMIT:
                    hi = rhu(hi / divisor, 2)
            if lo <= amount < hi:
                return True, True, (amount - over) * rate / 100 + base
        return True, False, 0.0

    def formula(self, key):
        tax = self.tax(key[:4])
        i = self.first(key[:4], "formula", key[4], key[5] if len(key) > 5 else None)
        return None if i is None else list(tax["formula"][i][2])

    def wage_base(self, code, default_base, default_rate):
        tax = self.tax(code)
        if tax is None or not tax["bracket"]:
            return default_base, default_rate
        v = tax["bracket"][0][2]
        return v[1], v[3]


def periods(letter):
    return PERIODS.get(letter, 1)


def chain(tax, before):
    """A negative tax is dropped later and leaves the pay as it was."""
    after = before - max(tax, 0.0)
    return (before, 0.0) if after < 0 else (tax, after)


def two(code):
    return code[:2]


def alone(code):
    c = code.ljust(4)
    return c[2:4] == "  "


CT_EXEMPTION = {"CT-A": (24000, 12000, 35000), "CT-B": (38000, 19000, 55000),
                "CT-C": (48000, 24000, 70000), "CT-F": (27000, 13500, 40000)}
CT_FRACTIONS = [0.75, 0.70, 0.65, 0.60, 0.55, 0.50, 0.45, 0.40, 0.35, 0.30, 0.25, 0.20, 0.15, 0.14,
                0.13, 0.12, 0.11, 0.10, 0.09, 0.08, 0.07, 0.06, 0.05, 0.04, 0.03, 0.02, 0.01]
CT_EDGES = {
    "CT-A": [12000, 15000, 15500, 16000, 16500, 17000, 17500, 18000, 18500, 20000, 20500, 21000, 21500, 25000,
             25500, 26000, 26500, 27000, 48000, 48500, 49000, 49500, 50000, 50500, 51000, 51500, 52000, 52500],
    "CT-B": [19000, 24000, 24500, 25000, 25500, 26000, 26500, 27000, 27500, 34000, 34500, 35000, 35500, 44000,
             44500, 45000, 45500, 46000, 74000, 74500, 75000, 75500, 76000, 76500, 77000, 77500, 78000, 78500],
}


def ct_exemption(table, w):
    if table not in CT_EXEMPTION:
        return 0.0
    first, start, last = CT_EXEMPTION[table]
    if w <= 0 or w > last:
        return 0.0
    if w <= first:
        return float(start)
    return start - 1000 * math.ceil((w - first) / 1000)


def ct_fraction(table, w):
    edges = CT_EDGES.get(table)
    if edges is None:
        return 0.0
    for n in range(27):
        if edges[n] < w <= edges[n + 1]:
            return CT_FRACTIONS[n]
    return 0.0


def falling(w, lo, hi, start, floor, step, band):
    if w <= lo:
        return start
    if w > hi:
        return floor
    return start - step * math.ceil((w - lo) / band)


def own_allowance(code, table, W, F, A, S, fica, ppy):
    """None for a state that takes the formula row."""
    st = two(code)
    if st == "AL":
        personal = {"H": lambda: falling(W, 20000, 30000, 4700, 2000, 135, 500) + 3000,
                    "M": lambda: falling(W, 20000, 30000, 7500, 4000, 175, 500) + 3000,
                    "S": lambda: falling(W, 20000, 30000, 2500, 2000, 25, 500) + 1500,
                    "X": lambda: falling(W, 10000, 15000, 3750, 2000, 88, 250) + 1500}.get(S, lambda: 0)()
        dependent = 1000 if W <= 20000 else 500 if W <= 100000 else 300
        return personal + F + A * dependent
    if st in ("AZ", "LA", "WI"):
        return 0.0
    if st == "CT":
        return ct_exemption(table, W)
    if st == "IA":
        return min(W - F, 1500 if A in (0, 1) else 3600)
    if st == "MA":
        amount = min(fica * ppy, 2000)
        if A > 0:
            amount += A * 1000 + 3400
        if S == "H":
            amount += 2400
        return amount
    if st == "MO":
        if S == "H":
            p = 8350 if A == 0 else (A - 1) * 1200 + 11850 if A > 0 else 0
        elif S == "M":
            p = 11400 if A == 0 else (A - 2) * 1200 + 15600 if A > 2 else (A - 1) * 2100 + 13500 if A > 0 else 0
        elif S == "S":
            p = 5700 if A == 0 else (A - 2) * 1200 + 9900 if A > 2 else (A - 1) * 2100 + 7800 if A > 0 else 0
        elif S == "X":
            p = 5700 if A == 0 else (A - 1) * 2100 + 7800 if A > 0 else 0
        else:
            return 0.0
        return p + min(F, 10000 if S == "M" else 5000)
    if st == "NC":
        limits = {"H": (4400, 80000), "S": (3000, 60000), "M": (3000, 50000), "X": (3000, 50000)}
        if S not in limits:
            return 0.0
        standard, limit = limits[S]
        return standard + A * (2000 if W >= limit else 2500)
    if st == "OR":
        return min(F, 5600) + (3650 if S == "M" else 1825)
    if st == "SC":
        return 0.0 if A == 0 else A * 2300 + min(W * 0.1, 2600)
    return None


def own_tax(code, T, W, A, S):
    st = two(code)
    if st == "AL":
        if S in "HSX" and S:
            return 0.02 * T if T <= 500 else 10 + 0.04 * (T - 500) if T - 500 <= 2500 else 110 + 0.05 * (T - 3000)
        if S == "M":
            return 0.02 * T if T <= 1000 else 20 + 0.04 * (T - 1000) if T - 1000 <= 5000 else 220 + 0.05 * (T - 6000)
        return 0.0
    if st == "LA":
        n, l1, l2 = {"M": (2, 25000, 50000), "S": (1, 12500, 25000), "X": (0, 12500, 25000)}.get(S, (0, 0, 0))
        e = A * 1000 + n * 4500
        tax = (T - e) * 0.021
        if T > l1:
            tax += (T - l1) * 0.0135
        if T > l2:
            tax += (T - l2) * 0.0135
        if e > l1:
            tax -= (e - l1) * 0.0135
        return tax
    if st == "MA":
        return 0.0 if A >= 1 and W < 8000 else T * 0.053
    if st == "OR":
        hi = S == "M" or (S == "S" and A >= 3)
        a, b = (5700, 14300) if hi else (2850, 7150)
        if T < a:
            return 0.05 * T
        if T <= b:
            return (285 if hi else 143) + 0.07 * (T - a)
        return (887 if hi else 444) + 0.09 * (T - b)
    return 0.0


class Engine:
    def __init__(self, tables, case):
        self.t = tables
        self.c = case

    def history(self, code, wages):
        h = self.c["history"].get(code)
        if h is None:
            return False, 0.0
        return True, h[1] if wages else h[0]

    def run(self):
        c, t = self.c, self.t
        out = {}
        # Set-up.
        rec = t.tax(c["localTaxCode"])
        local_table = c["localTaxCode"] if rec is None else c["localTaxCode"].upper()
        local_annual = rec is not None and rec["annual"]
        rec = t.tax(c["stateTaxCode"])
        state_table = c["stateTaxCode"] if rec is None else rec["table"].upper()
        state_annual = rec is not None and rec["annual"]
        second_by_status = rec is not None and rec["by_status"]
        rec = t.tax(two(c["stateTaxCode"]) + "  ")
        state_by_status = rec is not None and rec["by_status"]
        net = c["grossWages"]
        fed = t.tax("FED ")
        fed_annual = fed is not None and fed["annual"]
        ss_base, ss_rate = t.wage_base("FSOC", 55500.00, 6.2)
        med_base, med_rate = t.wage_base("FMED", 130200.00, 1.45)
        ws_tax = two(c["localTaxCode"])
        ui_base, ui_rate = t.wage_base(ws_tax + "UI", 7000.0, 0.0)
        hc_base, hc_rate = t.wage_base(ws_tax + "HC", 0.0, 0.0)
        wf_base, wf_rate = t.wage_base(ws_tax + "WF", 0.0, 0.0)
        fl_base, fl_rate = t.wage_base("NJFL", 0.0, 0.0) if ws_tax == "NJ" else (0.0, 0.0)
        di_base, di_rate = t.wage_base(ws_tax + "DI", 0.0, 0.0)
        freq = c["payFrequency"]

        # Earned income credit.
        eic = 0.0
        if c["grossWages"] > 0 and c["eicEligible"] == "Y":
            e = t.tax("EIC ")
            annual = e is not None and e["annual"]
            period = "A" if annual else freq
            div = periods(freq) if annual and freq != "A" else 0
            has, found, v = t.bracket("EIC " + period + c["eicStatus"], "EIC ", period,
                                      lambda s: s == c["eicStatus"], c["grossWages"], div)
            credit = rhu(v, 2) if found else 0.0
            credit = max(credit, 0.0)
            net += credit
            eic = -credit
        out["eicAmount"] = eic

        # Social security and Medicare.
        def upto(wages, base, rate, code, before):
            maxtax = rhu(base * rate / 100, 2)
            tax = rhu(wages * rate / 100, 2)
            taxed = tax > 0
            has, year_wages = self.history(code, True)
            if not has:
                if wages >= base:
                    wages = base
                    tax = rhu(base * rate / 100, 2) if taxed else 0.0
            elif year_wages + wages >= base:
                wages = max(base - year_wages, 0.0)
                tax = rhu(wages * rate / 100, 2) if taxed else 0.0
                _, year_tax = self.history(code, False)
                if year_tax + tax != maxtax:
                    tax = maxtax - year_tax
            return chain(tax, before)
        out["socialSecurityTax"], net = upto(c["socialSecurityWages"], ss_base, ss_rate, "FSOC", net)
        out["medicareTax"], net = upto(c["medicareWages"], med_base, med_rate, "FMED", net)

        # Federal allowance and withholding.
        fperiod = "A" if fed_annual else freq
        fdiv = periods(freq) if fed_annual and freq != "A" else 0
        allowance = 0.0
        row = t.formula("FED " + fperiod)
        if row is not None:
            fixed, per, pct, _minimum, maximum = row
            if fdiv:
                fixed, per = rhu(fixed / fdiv, 2), rhu(per / fdiv, 2)
                if maximum <= NO_LIMIT:
                    maximum = rhu(maximum / fdiv, 2)
            allowance = min(c["federalWages"] * pct / 100 + c["federalAllowances"] * per + fixed, maximum)
        taxable = rhu(c["federalWages"] - allowance, 2)
        fstatus = c["federalStatus"]
        federal = c["federalExtra"]
        if taxable > 0 and c["federalAllowances"] != 99:
            has, found, v = t.bracket("FED " + fperiod + fstatus, "FED ", fperiod, lambda s: s == fstatus, taxable, fdiv)
            if has:
                federal = rhu(v, 2) + c["federalExtra"] if found else 0.0
        federal, net = chain(federal, net)
        out["federalTax"] = federal

        # State.
        ppy = periods(freq) if state_annual else 1
        W = ppy * c["stateWages"]
        status = c["stateStatus"]
        main = c["stateMainCode"]
        no_second = False
        if two(state_table) in ("NJ", "CT"):
            main, second = state_table, "    "
            no_second = True
        elif two(state_table) == "MD":
            second = state_table
        elif two(state_table) == "CA" and status == "M":
            second = state_table
            main = "CA02" if c["stateAllowances"] > 1 else "CA01"
        else:
            main, second = two(state_table).ljust(4), state_table
        P = "A" if state_annual else freq
        state_key = main.ljust(4) + P + (status if state_by_status else " ")
        second_key = second.ljust(4) + P + (c["secondStatus"] if second_by_status else " ")
        A = c["stateAllowances"]
        F = ppy * federal
        fica = out["socialSecurityTax"] + out["medicareTax"]

        def formula_allowance(key, W):
            row = t.formula(key)
            if row is None:
                return 0.0
            fixed, per, pct, minimum, maximum = row
            x = max(min(W * pct / 100, maximum), minimum)
            return A * per + x + fixed

        def allowance_of(code, W, F, S, work):
            if not (work and two(code) in ("NC", "SC")):
                own = own_allowance(code, state_table, W, F, A, S, fica, ppy_now[0])
                if own is not None:
                    return own
            return formula_allowance(state_key_now[0], W)

        ppy_now = [ppy]
        state_key_now = [state_key]
        state_allowance = allowance_of(main, W, F, status, False)

        def state_before_credits(code, W, F, S, status, period, ppy, work):
            if two(state_table if not work else code) == "CA":
                code = "CA  "
                state_key_now[0] = "CA  A" + status
                untaxed = {"S": W <= 12226, "M": W <= 24452 if A > 1 else W <= 12226, "H": W <= 24452}.get(status, False)
                T = 0.0 if untaxed else W - state_allowance_now[0]
            else:
                T = W - state_allowance_now[0] - (F if two(code) == "IA" else 0)
            by_brackets = two(code) not in ("AL", "AZ", "LA", "MA", "OR") and not (
                two(code) == "WI" and A == 0 and ((status == "S" and W <= 3900) or (status == "M" and W <= 5100)))
            if not T > 0:
                return 0.0, code
            if not by_brackets:
                if two(code) == "AZ":
                    return rhu(federal * A / 100, 2), code
                return rhu(own_tax(code, T, W, A, S) / ppy, 2), code
            if A == 99:
                return 0.0, code
            has, found, v = t.bracket(state_key_now[0], code, period, lambda s: s == status or s == " ", T)
            if not found:
                return 0.0, code
            if work and two(code) == "MD":
                v *= 1.5
            return rhu(v / ppy, 2), code

        def credit_of(code, table, tax, ppy, delaware):
            st = two(code)
            if st == "AR":
                return rhu(A * 20 / ppy, 2), tax
            if st == "CA":
                return rhu(A * 99 / ppy, 2), tax
            if delaware and st == "DE":
                return A * 110 / ppy, tax
            if st == "IA":
                return (A * 40 / ppy if A != 0 else 0.0), tax
            if st == "KY":
                return A * 20 / ppy, tax
            if st == "OR":
                return A * 169 / ppy, tax
            if st == "WI":
                return rhu(A * 20 / ppy, 2), tax
            if st == "CT":
                return 0.0, tax * (1 - ct_fraction(table, rhu(ppy * c["stateWages"], 0)))
            return 0.0, tax

        def utah(code, W, S, ppy):
            if two(code) != "UT":
                return None
            u = 0.0
            if S == "M":
                u = A * 125 + 375 - (0.013 * (W - 18000) if W > 18000 else 0)
            elif S == "S":
                u = A * 125 + 250 - (0.013 * (W - 12000) if W > 12000 else 0)
            return rhu(u / ppy, 2) if u > 0 else 0.0

        state_allowance_now = [state_allowance]
        tax, main = state_before_credits(main, W, F, status, status, P, ppy, False)
        credit, tax = credit_of(state_table, state_table, tax, ppy, True)
        u = utah(main, W, status, ppy)
        if u is not None:
            credit = u
        hc_w = wf_w = fl_w = None
        if two(local_table) == "NJ":
            hc_w = wf_w = fl_w = c["disabilityWages"]
        tax = tax - credit if tax > credit else 0.0
        state = c["stateExtra"] if A == 99 else tax + c["stateExtra"]
        if two(main) in ("CO", "IA", "ID", "MO", "MS", "MT", "NC", "ND", "OK", "PR"):
            state = rhu(state, 0)
        state, net = chain(state, net)

        # Supplementary state.
        has_second = not no_second and not alone(second)
        second_allowance = 0.0
        if has_second:
            row = t.formula(second_key)
            if row is not None:
                fixed, per, pct, minimum, maximum = row
                second_allowance = c["secondAllowances"] * per + fixed + max(min(W * pct / 100, maximum), minimum)
        aw = ppy * c["secondWages"]
        taxable = rhu(aw - second_allowance, 2)
        second_tax = c["secondExtra"]
        if has_second and taxable > 0 and c["secondAllowances"] != 99:
            has, found, v = t.bracket(second_key, second, P, lambda s: s == c["secondStatus"] or s == " ", taxable)
            if has:
                second_tax = rhu(v / ppy, 2) + c["secondExtra"] if found else 0.0
            if second.upper() == "AR01":
                second_tax = rhu(state * 0.01, 2) + c["secondExtra"]
        if alone(second):
            second_tax = 0.0
        second_tax, net = chain(second_tax, net)

        # Local.
        local_code = "    " if alone(local_table) else local_table.ljust(4)[:4]
        local_period = "A" if local_annual else freq
        lppy = periods(freq) if local_annual else 1
        aw = lppy * c["localGrossWages"]
        local_allowance = 0.0
        if not alone(local_code):
            row = t.formula(local_code + local_period)
            if row is not None:
                fixed, per, pct, _minimum, maximum = row
                local_allowance = min(aw * pct / 100, maximum) + A * per + fixed
        aw = lppy * c["secondWages"]
        taxable = rhu(aw - local_allowance, 0)
        local = 0.0
        lt = local_table.ljust(4)
        same_state = two(state_table) == lt[2:4]
        if not alone(local_code) and taxable > 0 and not same_state:
            has, found, v = t.bracket(local_code + local_period, local_code, local_period, lambda s: True, taxable)
            if found:
                local = rhu(v / lppy, 2)
        local, net = chain(local, net)

        # Unemployment, disability and the other state taxes.
        ws = two(local_table)

        def year(suffix):
            has, v = self.history(ws + suffix, True)
            return v

        def capped(wages, year_wages, base, rate):
            if year_wages + wages > base:
                wages = max(base - year_wages, 0.0)
            return rhu(rate * wages / 100, 2)
        ui = di = hc = wf = fl = 0.0
        ui_w, di_w = c["unemploymentWages"], c["disabilityWages"]
        if ws == "AK":
            if c["unemploymentApplies"] == "Y":
                ui = capped(ui_w, year("UI"), ui_base, ui_rate)
        elif ws in ("CA", "HI", "MT", "PR", "RI"):
            if c["disabilityApplies"] == "Y":
                di = capped(di_w, year("DI"), di_base, di_rate)
        elif ws == "NJ":
            if c["disabilityApplies"] == "Y":
                di = capped(di_w, year("DI"), di_base, di_rate)
            if c["unemploymentApplies"] == "Y":
                hc = capped(hc_w or 0.0, year("HC"), hc_base, hc_rate)
                wf = capped(wf_w or 0.0, year("WF"), wf_base, wf_rate)
                fl = capped(fl_w or 0.0, year("FL"), fl_base, fl_rate)
                ui = capped(ui_w, year("UI"), ui_base, ui_rate)
        elif ws == "NY":
            if c["disabilityApplies"] == "Y":
                cap = rhu(31.20 / periods(freq), 2)
                di = min(rhu(di_rate * di_w / 100, 2), cap)
        elif ws == "PA":
            if c["unemploymentApplies"] == "Y":
                ui = rhu(ui_rate * ui_w / 100, 2)
        elif ws == "WV":
            ui = rhu(ui_rate * ui_w / 100, 2)
        di = max(di, 0.0)
        di, net = chain(di, net)
        ui = max(ui, 0.0)
        ui, net = chain(ui, net)
        hc, wf, fl = max(hc, 0.0), max(wf, 0.0), max(fl, 0.0)

        # Work-state credit of a reciprocity code.
        resident = state
        if same_state:
            work = ws + "  "
            if ws == "NJ":
                work = "NJ-A"
            if ws == "CA" and status == "M":
                work = "CA02" if A > 1 else "CA01"
            S = status
            fstat = c["federalStatus"]
            state_key_now[0] = work + "A" + fstat
            wppy = periods(freq)
            ppy_now[0] = wppy
            WW = wppy * c["stateWages"]
            WF = wppy * federal
            state_allowance_now[0] = allowance_of(work, WW, WF, S, True)
            wtax, work = state_before_credits(work, WW, WF, S, fstat, "A", wppy, True)
            wcredit, wtax = credit_of(work, work, wtax, wppy, False)
            u = utah(work, WW, S, wppy)
            if u is not None:
                wcredit = u
            local = wtax - wcredit if wtax > wcredit else 0.0
            resident = max(resident - local, 0.0)
        out.update(stateTax=resident, secondStateTax=second_tax, localTax=local, unemploymentTax=ui,
                   disabilityTax=di, healthCareTax=hc, workforceTax=wf, familyLeaveTax=fl)
        return out


PLACES = [("CA  ", "CA  "), ("NY  ", "NYC "), ("NY  ", "NY  "), ("NJ-A", "NJ  "), ("NJ-A", "NYNJ"),
          ("CT-A", "CT  "), ("CT-B", "CT  "), ("KY  ", "KY  "), ("MO  ", "MO  "), ("AR01", "AR  "),
          ("MD01", "MD  "), ("AL  ", "AL  "), ("OR  ", "OR  "), ("MA  ", "MA  "), ("LA  ", "LA  "),
          ("AZ  ", "AZ  "), ("WI  ", "WI  "), ("IA  ", "IA  "), ("SC  ", "SC  "), ("NC  ", "NC  "),
          ("UT  ", "UT  "), ("DE  ", "DE  "), ("AK  ", "AK  "), ("PA  ", "PA  "), ("TX  ", "TX  ")]
INPUTS = ["payFrequency", "eicEligible", "eicStatus", "federalStatus", "stateStatus", "secondStatus",
          "stateTaxCode", "stateMainCode", "localTaxCode", "stateAllowances", "federalExtra", "secondExtra",
          "stateExtra", "federalAllowances", "secondAllowances", "grossWages", "localGrossWages", "federalWages",
          "stateWages", "secondWages", "medicareWages", "socialSecurityWages", "futaWages", "unemploymentWages",
          "disabilityWages"]
OUTPUTS = ["federalTax", "eicAmount", "medicareTax", "socialSecurityTax", "stateTax", "secondStateTax",
           "localTax", "unemploymentTax", "disabilityTax", "healthCareTax", "workforceTax", "familyLeaveTax"]
HISTORY_CODES = ["FSOC", "FMED", "AKUI", "CADI", "NJUI", "NJDI", "NJHC", "NJWF", "NJFL"]


def cents(rng, lo, hi):
    return rng.randint(int(lo * 100), int(hi * 100)) / 100


def random_case(rng):
    state, local = rng.choice(PLACES)
    gross = rng.choice([0.0, cents(rng, 0, 400), cents(rng, 200, 5000), cents(rng, 3000, 40000)])
    if rng.random() < 0.03:
        gross = -cents(rng, 1, 300)

    def part():
        return gross if rng.random() < 0.6 else round(gross * rng.uniform(0.7, 1.0), 2)
    allowances = lambda: 99 if rng.random() < 0.05 else rng.randint(0, 5)
    c = {"payFrequency": rng.choice("WETM"), "eicEligible": rng.choice("YN"),
         "federalStatus": rng.choice("SSMM "), "stateStatus": rng.choice("SMHX"), "secondStatus": rng.choice("SMH"),
         "stateTaxCode": state, "stateMainCode": state[:2] + "  ", "localTaxCode": local,
         "stateAllowances": float(allowances()), "federalAllowances": allowances(),
         "secondAllowances": allowances(),
         "federalExtra": rng.choice([0.0, 0.0, cents(rng, 1, 50)]), "stateExtra": rng.choice([0.0, 0.0, cents(rng, 1, 20)]),
         "secondExtra": rng.choice([0.0, 0.0, cents(rng, 1, 10)]),
         "grossWages": gross, "localGrossWages": gross}
    c["eicStatus"] = c["federalStatus"]
    for name in ("federalWages", "stateWages", "secondWages", "medicareWages", "socialSecurityWages", "futaWages",
                 "unemploymentWages", "disabilityWages"):
        c[name] = part()
    c["medicareApplies"] = c["socialSecurityApplies"] = c["disabilityApplies"] = c["unemploymentApplies"] = "Y"
    history = {}
    for code in HISTORY_CODES:
        if rng.random() < 0.4:
            continue
        wages = rng.choice([cents(rng, 1, 60000), cents(rng, 150000, 200000), cents(rng, 1, 5000)])
        rate = {"FSOC": 6.2, "FMED": 1.45}.get(code)
        tax = rhu(min(wages, 184500.0) * rate / 100, 2) if rate else 0.0
        history[code] = (tax, wages)
    c["history"] = history
    return c


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    tables = Tables(argv[1])
    count = int(argv[3]) if len(argv) > 3 else 250
    rng = random.Random(86)
    with open(argv[2], "w", encoding="utf-8") as out:
        out.write("\t".join(INPUTS + ["history"] + OUTPUTS) + "\n")
        for _ in range(count):
            c = random_case(rng)
            expected = Engine(tables, c).run()
            history = ",".join(f"{code}:{tax!r}:{wages!r}" for code, (tax, wages) in sorted(c["history"].items()))
            fields = [repr(c[k]) if isinstance(c[k], float) else str(c[k]) for k in INPUTS]
            out.write("\t".join(fields + [history or "-"] + [repr(expected[k]) for k in OUTPUTS]) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

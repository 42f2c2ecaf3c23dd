#!/usr/bin/env python3
"""A year of pay runs for a few random employees and what each must give.

Worked out apart from the program: each employee's paycheck is its
standard pay (salary over the pay periods of a year, or the hourly rate
times its hours of a pay period), and an hourly employee's timesheet
hours are overtime at the rate times 1.5 (to 4 decimals), and its taxes are the tax model's (pay_calc_model.py) given the
employee's history of the year so far: the social security, Medicare and
state disability wages and taxes of every paycheck still standing. Between runs an employee's
card may change (allowances and extras), a paycheck's hours may be typed
anew before it is recorded, and a standing paycheck may be saved again,
reversed or deleted; reversing or deleting takes it out of the history the
later taxes read. After each month the month's taxes are paid, and now and
then a payment is taken back.

    pay_year_model.py TABLES.tsv OUT.tsv [SEED]

Rows:
  seed N
  E index frequency hourly pay periodHours status federalAllowances
    federalExtra state stateAllowances stateExtra dues (1 when union dues
    of 12.50 are deducted from each pay; they change no tax) comp (1 when
    the employer pays workers' compensation of 2.5 percent of the Medicare
    wages, at most 1,500.00 in the year) plan (1 when the employer pays a
    health plan of 100.00 a month, shared out over the month's pays: each
    pay the month's amount times 12 over the pays of a year, never more
    than what is left of the month's 100.00) match saving (the amounts of
    the employer's retirement contribution and of the employee's own,
    entered in the standard pay, 0 without one; a contribution is never
    worked out, each pay takes its entered amount) eic (1 when the
    employee takes the earned income credit: the last employee is a weekly
    single part-timer who does, the others now and then)
  C index federalAllowances federalExtra stateAllowances stateExtra
  T index hours (timesheet hours of overtime on the last day of the run
    just before)
  R frequency month day startMonth startDay (a run paid on the day for the
    period from the start day)
  X index base baseHours overtime overtimeHours federal socialSecurity
    medicare state disability eic dues comp plan match saving (a paycheck of
    the run just before; comp, plan and match are the employer's, which
    change neither its taxes nor its net pay; saving is deducted from the
    net pay and changes no tax; eic is the credit paid with the wages, 0
    or less, and it lessens the month's taxes paid)
  J index line job share [job share ...] (a wage line of a paycheck of the
    run just before, the base (line 0) or the overtime (line 1), split over
    jobs 0 to 2 of the jobs' list, listed in that order: the share of each
    job but the last is typed, the last job takes what is left of the
    line's amount; the line's journal record names the first job and is
    marked split over several jobs when it has more than one, and each job
    share is an allocation of the line, a credit in a reversal)
  H index hours (the hours of an hourly paycheck of the run just before
    typed anew in Pay Employee before it is recorded)
  N index hours (recording the run just before is refused, nothing
    recorded, as the hours typed leave that paycheck a net pay below 0;
    then these hours are typed instead, and the run is recorded)
  V index n / D index n (reverse / delete the n-th standing paycheck of
    the employee, counted from 0 in the order they were recorded)
  Z index n (the deletion of that paycheck refused: its taxes are paid)
  S index n method (that paycheck saved with another pay method, 0 cash,
    1 cheque or 2 electronic, which records it again; a new paycheck is
    paid in cash, and Prepare Electronic Payments lists the electronic
    ones still standing, and a reversed electronic one with its reversal)
  Y index n (that paycheck saved with its printing flag changed alone,
    which is written in place, paid or not)
  W index n (a reversal of that paycheck dated in the next payroll year:
    refused, it changes nothing)
  P month amount (the taxes of the month's paychecks paid in Pay
    Liabilities: their total)
  U k reverse (the k-th standing payment deleted, or reversed when 1: its
    paychecks' taxes are owed again)
  F (a weekly run dated in the next payroll year: refused, it changes
    nothing)
"""
import datetime
import os
import random
import sys
from decimal import ROUND_HALF_UP, Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pay_calc_model import Engine, Tables  # noqa: E402

YEAR = 2025
PERIODS_PER_YEAR = {1: 52, 2: 26, 3: 24, 4: 12}
LETTER = {1: "W", 2: "E", 3: "T", 4: "M"}
STATES = ["CA  ", "NY  ", "KY  ", "MO  ", "AL  ", "OR  ", "MA  "]
OVERTIME_MULTIPLIER = 1.5
DUES = 12.5  # a deduction of a fixed amount each pay, withheld from some
COMP_RATE = 2.5  # percent of the Medicare wages
COMP_YEARLY_LIMIT = 1500.0
PLAN_MONTHLY = 100.0


def rounded(x, places):
    """Half up of the decimal the figure is written as (not of its binary
    neighbour: 127.35 x 4.5 is 573.08)."""
    return float(Decimal(repr(x)).quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP))


def money(x):
    """To the cent, as the lines take the tax model's figures: 119.575 (a
    state tax less an unrounded credit, 119.57499999999999 in binary) is
    119.58."""
    return rounded(round(x, 9), 2)


def product(a, b, places=2):
    return float((Decimal(repr(a)) * Decimal(repr(b))).quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP))


def pay_dates(frequency):
    """(pay day, period start) of each run of the year."""
    day = datetime.date(YEAR, 1, 3)  # the first Friday
    dates = []
    if frequency in (1, 2):
        step = 7 * frequency
        while day.year == YEAR:
            dates.append((day, max(day - datetime.timedelta(days=step - 1), datetime.date(YEAR, 1, 1))))
            day += datetime.timedelta(days=step)
    else:
        for month in range(1, 13):
            last = (datetime.date(YEAR, month % 12 + 1, 1) if month < 12 else datetime.date(YEAR + 1, 1, 1)) \
                - datetime.timedelta(days=1)
            if frequency == 3:
                dates.append((datetime.date(YEAR, month, 15), datetime.date(YEAR, month, 1)))
                dates.append((last, datetime.date(YEAR, month, 16)))
            else:
                dates.append((last, datetime.date(YEAR, month, 1)))
    return dates


class Employee:
    def __init__(self, rng, index, frequency, part_time=False):
        self.index = index
        self.frequency = frequency
        self.hourly = part_time or rng.random() < 0.5
        self.eic = part_time or rng.random() < 0.3
        if part_time:
            # Weekly wages about the credit's brackets, with overtime past them.
            self.pay = rng.randint(800, 1900) / 100
            self.period_hours = 20
        elif self.hourly:
            self.pay = rng.randint(1500, 9000) / 100
            self.period_hours = rng.choice([20, 37.5, 40]) * {1: 1, 2: 2, 3: 2, 4: 4}[frequency]
        else:
            # One of them earns past the social security base.
            self.pay = float(rng.choice([rng.randint(300, 1200) * 100, rng.randint(2000, 3500) * 100]))
            self.period_hours = 0
        self.status = 0 if part_time else rng.randint(0, 1)
        self.dues = rng.random() < 0.5
        self.state = rng.choice(STATES)
        self.comp = rng.random() < 0.7
        self.plan = rng.random() < 0.6
        self.match = rng.choice([0.0, rng.randint(1000, 9000) / 100])
        self.saving = rng.choice([0.0, rng.randint(1000, 9000) / 100])
        self.change(rng)
        self.standing = []  # month, paycheck and paid of each paycheck not reversed or deleted
        self.ever_paid = False

    def change(self, rng):
        self.federal_allowances = 99 if rng.random() < 0.05 else rng.randint(0, 5)
        self.federal_extra = rng.choice([0.0, 0.0, rng.randint(100, 5000) / 100])
        self.state_allowances = rng.randint(0, 4)
        self.state_extra = rng.choice([0.0, 0.0, rng.randint(100, 2000) / 100])

    def history(self):
        standing = [s["paycheck"] for s in self.standing]
        ss_wages = sum(p["wage"] for p in standing)  # no wage is exempt from either tax
        ss_tax = sum(p["socialSecurity"] for p in standing)
        med_tax = sum(p["medicare"] for p in standing)
        di_tax = sum(p["disability"] for p in standing)
        if not self.ever_paid:
            return {}
        history = {"FSOC": (money(ss_tax), money(ss_wages)), "FMED": (money(med_tax), money(ss_wages))}
        if self.state.startswith("CA"):
            history["CADI"] = (money(di_tax), money(ss_wages))
        return history

    def expenses(self, wage, month):
        """The workers' compensation, cut to what is left of its yearly
        limit, and the health plan's share, cut to what is left of the
        month's amount; both over the paychecks still standing."""
        comp = plan = 0.0
        if self.comp:
            paid = money(sum(s["paycheck"]["comp"] for s in self.standing))
            comp = min(money(wage * COMP_RATE / 100), max(money(COMP_YEARLY_LIMIT - paid), 0.0))
        if self.plan:
            paid = money(sum(s["paycheck"]["plan"] for s in self.standing if s["month"] == month))
            share = PLAN_MONTHLY * 12 / PERIODS_PER_YEAR[self.frequency]
            plan = money(min(share, max(money(PLAN_MONTHLY - paid), 0.0)))
        return comp, plan

    def paycheck(self, tables, hours, month, typed=None):
        overtime = 0.0
        if self.hourly:
            base_hours = self.period_hours if typed is None else typed
            base = product(self.pay, base_hours)
            overtime = product(product(self.pay, OVERTIME_MULTIPLIER, 4), hours)
        else:
            base_hours = 0
            base = money(self.pay / PERIODS_PER_YEAR[self.frequency])
        wage = money(base + overtime)
        letter = "SM"[self.status]
        case = {"payFrequency": LETTER[self.frequency], "eicEligible": "Y" if self.eic else "N", "eicStatus": letter,
                "federalStatus": letter, "stateStatus": letter, "secondStatus": letter,
                "stateTaxCode": self.state, "stateMainCode": self.state[:2] + "  ", "localTaxCode": self.state,
                "stateAllowances": float(self.state_allowances), "federalExtra": self.federal_extra,
                "secondExtra": 0.0, "stateExtra": self.state_extra,
                "federalAllowances": self.federal_allowances, "secondAllowances": 0, "history": self.history(),
                "medicareApplies": "Y", "socialSecurityApplies": "Y", "disabilityApplies": "Y",
                "unemploymentApplies": "Y"}
        for name in ("grossWages", "localGrossWages", "federalWages", "stateWages", "secondWages", "medicareWages",
                     "socialSecurityWages", "futaWages", "unemploymentWages", "disabilityWages"):
            case[name] = wage
        taxes = Engine(tables, case).run()
        comp, plan = self.expenses(wage, month)
        return {"comp": comp, "plan": plan, "match": self.match, "saving": self.saving, "wage": wage, "base": base, "hours": base_hours, "overtime": overtime, "overtimeHours": hours, "federal": money(max(taxes["federalTax"], 0.0)),
                "socialSecurity": money(max(taxes["socialSecurityTax"], 0.0)),
                "medicare": money(max(taxes["medicareTax"], 0.0)), "state": money(max(taxes["stateTax"], 0.0)),
                "disability": money(max(taxes["disabilityTax"], 0.0)), "eic": money(min(taxes["eicAmount"], 0.0)) or 0.0,
                "dues": DUES if self.dues else 0.0}


def taxes_of(p):
    return money(p["federal"] + p["socialSecurity"] + p["medicare"] + p["state"] + p["disability"] + p["eic"])


def net_of(p):
    return money(p["wage"] - p["dues"] - p["saving"] - taxes_of(p))


class Books:
    """The standing paychecks' liability payments: one a month of the taxes
    of the month's paychecks, paid at the month's first run after it."""

    def __init__(self, employees):
        self.employees = employees
        self.payments = []  # the month of each payment still standing
        self.paid_through = 0

    def pay(self, rows, month):
        standing = [s for e in self.employees for s in e.standing if s["month"] == month]
        for s in standing:
            s["paid"] = True
        self.payments.append(month)
        rows.append(("P", month, money(sum(taxes_of(s["paycheck"]) for s in standing))))

    def take_back(self, rng, rows):
        k = rng.randrange(len(self.payments))
        month = self.payments.pop(k)
        for e in self.employees:
            for s in e.standing:
                if s["month"] == month:
                    s["paid"] = False
        rows.append(("U", k, int(rng.random() < 0.5)))


def take_out(rng, employees, rows):
    """A paycheck reversed or deleted, or one whose taxes were paid refused
    deletion (it may only be reversed) and left standing."""
    kind = "V" if rng.random() < 0.6 else "D"
    unpaid = [(e, k) for e in employees for k, s in enumerate(e.standing) if not s["paid"]]
    if kind == "D" and unpaid and rng.random() < 0.6:
        e, k = rng.choice(unpaid)
    else:
        e = rng.choice([e for e in employees if e.standing] or employees)
        if not e.standing:
            return
        k = rng.randrange(len(e.standing))
    if kind == "D" and e.standing[k]["paid"]:
        rows.append(("Z", e.index, k))
        return
    del e.standing[k]
    rows.append((kind, e.index, k))


def job_split(rng, index, p):
    """A wage line of the paycheck split over one to three jobs, or None
    when it has no wage line of 10.00 or more to split."""
    lines = [(n, p[name]) for n, name in ((0, "base"), (1, "overtime")) if p[name] >= 10]
    if not lines:
        return None
    which, amount = rng.choice(lines)
    jobs = sorted(rng.sample(range(3), rng.choice([1, 2, 2, 3])))
    shares = [money(amount * rng.randint(10, 90 // len(jobs)) / 100) for _ in jobs[:-1]]
    shares.append(money(amount - sum(shares)))
    row = ["J", index, which]
    for job, share in zip(jobs, shares):
        row += [job, share]
    return tuple(row)


def main(argv):
    tables = Tables(argv[1])
    seed = int(argv[3]) if len(argv) > 3 else 8686
    rng = random.Random(seed)
    rows = [("seed", seed)]
    frequencies = [1, 2, 3, 4] + [rng.randint(1, 4) for _ in range(2)]
    employees = [Employee(rng, i, f) for i, f in enumerate(frequencies)]
    employees.append(Employee(rng, len(employees), 1, part_time=True))
    for e in employees:
        rows.append(("E", e.index, e.frequency, int(e.hourly), e.pay, e.period_hours, e.status, e.federal_allowances,
                     e.federal_extra, e.state, e.state_allowances, e.state_extra, int(e.dues),
                     int(e.comp), int(e.plan), e.match, e.saving, int(e.eic)))
    books = Books(employees)
    runs = sorted((day, start, f) for f in PERIODS_PER_YEAR for day, start in pay_dates(f))
    refused_at = rng.randrange(len(runs))
    for n, (day, start, frequency) in enumerate(runs):
        if n == refused_at:
            rows.append(("F",))
        if day.month > books.paid_through + 1:
            books.paid_through = day.month - 1
            books.pay(rows, day.month - 1)
        paid = [e for e in employees if e.frequency == frequency]
        rows.append(("R", frequency, day.month, day.day, start.month, start.day))
        hours = {}
        typed = {}
        for e in paid:
            if e.hourly and rng.random() < 0.3:
                taken = rng.randint(1, 40) / 4
                rows.append(("T", e.index, taken))
                hours[e.index] = taken
        for e in paid:
            if e.hourly and rng.random() < 0.15:
                typed[e.index] = rng.randint(1, 4 * e.period_hours + 40) / 4
                rows.append(("H", e.index, typed[e.index]))
                if net_of(e.paycheck(tables, hours.get(e.index, 0), day.month, typed[e.index])) < 0:
                    typed[e.index] = e.period_hours
                    rows.append(("N", e.index, typed[e.index]))
        for e in paid:
            p = e.paycheck(tables, hours.get(e.index, 0), day.month, typed.get(e.index))
            e.standing.append({"month": day.month, "paycheck": p, "paid": False, "method": 0})
            e.ever_paid = True
            rows.append(("X", e.index, p["base"], p["hours"], p["overtime"], p["overtimeHours"], p["federal"],
                         p["socialSecurity"], p["medicare"], p["state"], p["disability"], p["eic"], p["dues"], p["comp"],
                         p["plan"], p["match"], p["saving"]))
        for e in paid:
            split = job_split(rng, e.index, e.standing[-1]["paycheck"]) if rng.random() < 0.3 else None
            if split:
                rows.append(split)
        if rng.random() < 0.1:
            e = rng.choice(employees)
            e.change(rng)
            rows.append(("C", e.index, e.federal_allowances, e.federal_extra, e.state_allowances, e.state_extra))
        if rng.random() < 0.12:
            take_out(rng, employees, rows)
        unpaid = [(e, k) for e in employees for k, s in enumerate(e.standing) if not s["paid"]]
        if unpaid and rng.random() < 0.08:
            e, k = rng.choice(unpaid)
            s = e.standing[k]
            s["method"] = rng.choice([m for m in (0, 1, 2) if m != s["method"]])
            rows.append(("S", e.index, k, s["method"]))
        for kind, chance in (("Y", 0.08), ("W", 0.03)):
            e = rng.choice([e for e in employees if e.standing] or employees)
            if e.standing and rng.random() < chance:
                rows.append((kind, e.index, rng.randrange(len(e.standing))))
        if books.payments and rng.random() < 0.03:
            books.take_back(rng, rows)
    with open(argv[2], "w", encoding="utf-8") as out:
        for row in rows:
            out.write("\t".join(str(v) for v in row) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Random employees for a pay run and what their paychecks must be.

Worked out from the rules of building a pay run alone, sharing nothing with
the program: each employee's standard pay is its salary over the pay
periods of a year (or its hourly rate times its hours of a pay period), a
run multiplies the standard pay by its number of pay periods, and each
payroll time entry adds its hours to the overtime wage at the employee's
rate times the wage's multiplier (to 4 decimals). Nothing is withheld, so
the net pay is the sum of the wages.

    pay_run_model.py OUT.tsv [SEED]

Rows: E index frequency hourly pay periodHours; S index hours (an overtime
time entry); R frequency periods (one run for each frequency); X index
base baseHours overtime overtimeHours net (what the paycheck must be).

A second, weekly run of one pay period has its paychecks opened and their
hours typed anew before recording: the typed hours times the hourly rate
replace the standard pay; a salaried paycheck stays as it was. Rows: W
index hourly pay periodHours typedHours net (typedHours -1 when none is
typed); B wages net (the wage expense and pay-from account totals).
"""
import random
import sys
from decimal import ROUND_HALF_UP, Decimal

PERIODS_PER_YEAR = {1: 52, 2: 26, 3: 24, 4: 12}
OVERTIME_MULTIPLIER = 1.5


def rounded(value, places):
    return float(Decimal(repr(value)).quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP))


def changed_run(rng, rows):
    wages = 0.0
    for index in range(6):
        hourly = index < 4 or rng.random() < 0.5
        if hourly:
            pay = rng.randint(1200, 4500) / 100
            period_hours = rng.choice([20, 37.5, 40])
            typed = rng.randint(1, 240) / 4 if index != 3 else -1
            hours = period_hours if typed < 0 else typed
            net = float((Decimal(repr(pay)) * Decimal(repr(hours))).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP))
        else:
            pay = float(rng.randint(200, 1200) * 100)
            period_hours = 0
            typed = -1
            net = rounded(pay / PERIODS_PER_YEAR[1], 2)
        wages = rounded(wages + net, 2)
        rows.append(("W", index, int(hourly), pay, period_hours, typed, net))
    rows.append(("B", wages, wages))


def main():
    out = sys.argv[1]
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 86)
    rows = []
    runs = {f: rng.choice([1.0, 1.5, 2.0]) for f in PERIODS_PER_YEAR}
    for f, periods in runs.items():
        rows.append(("R", f, periods))
    for index in range(24):
        frequency = rng.choice(list(PERIODS_PER_YEAR))
        hourly = rng.random() < 0.5
        if hourly:
            pay = rng.randint(1200, 4500) / 100
            period_hours = rng.choice([10, 20, 37.5, 40, 80])
        else:
            pay = float(rng.randint(200, 1200) * 100)
            period_hours = 0
        rows.append(("E", index, frequency, int(hourly), pay, period_hours))
        periods = runs[frequency]
        if hourly:
            standard = rounded(pay * period_hours, 2)
            base_hours = rounded(periods * period_hours, 3)
        else:
            standard = rounded(pay / PERIODS_PER_YEAR[frequency], 2)
            base_hours = 0
        base = rounded(periods * standard, 2)
        overtime_hours = 0.0
        overtime = 0.0
        if hourly:
            rate = rounded(pay * OVERTIME_MULTIPLIER, 4)
            for _ in range(rng.randint(0, 3)):
                hours = rng.randint(1, 40) / 4
                rows.append(("S", index, hours))
                overtime_hours = rounded(overtime_hours + hours, 3)
                overtime = rounded(rate * overtime_hours, 2)
        net = rounded(base + overtime, 2)
        rows.append(("X", index, base, base_hours, overtime, overtime_hours, net))
    changed_run(rng, rows)
    with open(out, "w") as f:
        for row in rows:
            f.write("\t".join(str(v) for v in row) + "\n")


if __name__ == "__main__":
    main()

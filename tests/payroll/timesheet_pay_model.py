#!/usr/bin/env python3
"""Hours typed into the timesheet by day and what a pay run must pay for them.

Worked out from the rules alone, sharing nothing with the program: each
employee is paid hourly at a rate; a weekly run over one week takes every
timesheet entry of the employee dated inside the week; the overtime wage
line gets the sum of those hours (to 3 decimals) and pays them at the
employee's rate times the wage's multiplier of 1.5 (the rate to 4 decimals),
the amount to cents. Entries dated outside the week are left alone.

    timesheet_pay_model.py OUT.tsv [SEED]

Rows: E index rate (an hourly employee); H index day hours (hours typed for
day 0-6 of the run's week, or -1 and 8 the day after it); X index hours
amount (the overtime line the paycheck must have).
"""
import random
import sys
from decimal import ROUND_HALF_UP, Decimal

MULTIPLIER = Decimal("1.5")


def rounded(value, places):
    return value.quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP)


def main():
    out = sys.argv[1]
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 123)
    rows = []
    for index in range(8):
        rate = Decimal(rng.randint(1100, 4800)) / 100
        rows.append(("E", index, rate))
        total = Decimal(0)
        for day in range(7):
            if rng.random() < 0.3:
                continue
            hours = Decimal(rng.randint(1, 48)) / 4
            rows.append(("H", index, day, hours))
            total += hours
        if rng.random() < 0.5:
            rows.append(("H", index, 7, Decimal(rng.randint(1, 40)) / 4))
        hourly = rounded(rate * MULTIPLIER, 4)
        hours = rounded(total, 3)
        rows.append(("X", index, hours, rounded(hourly * hours, 2)))
    with open(out, "w") as f:
        for row in rows:
            f.write("\t".join(str(v) for v in row) + "\n")


if __name__ == "__main__":
    main()

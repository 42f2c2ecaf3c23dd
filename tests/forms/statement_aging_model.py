#!/usr/bin/env python3
"""Ages the open sales of statements as the statement rules state them,
kept apart from the program's code.

Each input line is one statement:
  by_days limit1 limit2 statement_date options period_option sale_count
followed by, for each sale:
  kind total sale_date due_days monthly_rate line_count
  and for each line: date amount credit
(dates as YYYY-MM-DD, kind "sale" or "purchase", options the run's option
word). Each output line gives, for that statement, the field value of each
sale, then the working values 0 to 5 and 7, each with two decimals.
"""
import sys
from datetime import date, timedelta
from decimal import Decimal, ROUND_HALF_UP

STATEMENT_KIND = 1 << 6
INTEREST_IN_BALANCE = 1 << 9


def r2(x):
    """Half away from zero on the decimal the value stands for: a sum or
    product of cents and rates is first taken to 9 decimals, which removes
    the binary error that would otherwise put a half just below it."""
    return float(Decimal(repr(round(x, 9))).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP))


def day(text):
    y, m, d = map(int, text.split("-"))
    return date(y, m, d)


def bucket_of(by_days, limit1, limit2, statement, sale_date, due):
    if by_days:
        overdue = (statement - due).days
        if sale_date > statement or overdue <= 0:
            return 0
        if overdue <= limit1:
            return 1
        return 2 if overdue <= limit2 else 3
    months = (statement.year * 12 + statement.month) - (due.year * 12 + due.month)
    return 0 if months <= 0 else min(months, 3)


def interest_of(lines, due, statement, rate):
    unpaid, since, interest = 0.0, due, 0.0
    for when, amount, credit in lines:
        if when > statement:
            continue
        if when > since:
            if unpaid > 0:
                interest += (when - since).days * unpaid * rate
            since = when
        unpaid = r2(unpaid + (-amount if credit else amount))
    if since < statement and unpaid > 0:
        interest += (statement - since).days * unpaid * rate
    return r2(interest)


def statement_line(words):
    by_days, limit1, limit2 = int(words[0]), int(words[1]), int(words[2])
    statement, options, period = day(words[3]), int(words[4]), int(words[5])
    count = int(words[6])
    at = 7
    slots = [0.0] * 8
    values = []
    for _ in range(count):
        kind, total, sale_date = words[at], float(words[at + 1]), day(words[at + 2])
        due = sale_date + timedelta(days=int(words[at + 3]))
        rate = float(words[at + 4]) / 3000
        line_count = int(words[at + 5])
        at += 6
        lines = []
        for _ in range(line_count):
            lines.append((day(words[at]), float(words[at + 1]), words[at + 2] == "1"))
            at += 3
        balance = -total if kind == "purchase" else total
        if options & STATEMENT_KIND or period:
            for when, amount, credit in lines:
                if when > statement:
                    balance += amount if credit else -amount
        bucket = bucket_of(by_days, limit1, limit2, statement, sale_date, due)
        slots[bucket] = r2(slots[bucket] + balance)
        slots[4] = r2(slots[4] + balance)
        if bucket > 0 and balance > 0 and rate != 0:
            interest = interest_of(lines, due, statement, rate)
            slots[5] = r2(slots[5] + interest)
            if options & INTEREST_IN_BALANCE:
                slots[0] = r2(slots[0] + interest)
                slots[4] = r2(slots[4] + interest)
        slots[7] = balance
        values.append(balance)
    shown = values + slots[0:6] + [slots[7]]
    return " ".join("%.2f" % v for v in shown)


def main():
    for text in sys.stdin:
        print(statement_line(text.split()))


if __name__ == "__main__":
    main()

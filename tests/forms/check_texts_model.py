#!/usr/bin/env python3
"""Writes the texts a check prints for amounts, from the rules of US check
writing as the program states them, kept apart from the program's code.

Each input line is "words AMOUNT", "line AMOUNT" or "asterisk AMOUNT" (the
amount as a decimal text); each output line is the expected text. Amounts
are taken as exact decimals and rounded half away from zero to cents.
"""
import sys
from decimal import Decimal, ROUND_HALF_UP

ONES = ["", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten",
        "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen",
        "Eighteen", "Nineteen"]
TENS = ["", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"]


def below_thousand(n):
    parts = []
    if n >= 100:
        parts.append(ONES[n // 100] + " Hundred")
    rest = n % 100
    if rest >= 20:
        parts.append(TENS[rest // 10] + ("-" + ONES[rest % 10] if rest % 10 else ""))
    elif rest:
        parts.append(ONES[rest])
    return " ".join(parts)


def grouped(n):
    return "{:,}".format(n)


def cents_of(amount):
    cents = int(abs(amount).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP) * 100)
    return cents // 100, cents % 100


def fraction(cents):
    return " and %s/100 Dollars" % ("%02d" % cents if cents else "no")


def negative(amount, whole, cents):
    return " (negative)" if amount < 0 and (whole or cents) else ""


def words(amount):
    whole, cents = cents_of(amount)
    if whole == 0:
        head = "Zero"
    elif whole >= 100000:
        head = grouped(whole)
    else:
        thousands, rest = divmod(whole, 1000)
        head = " ".join(p for p in (below_thousand(thousands) + " Thousand" if thousands else "",
                                    below_thousand(rest)) if p)
    return head + fraction(cents) + negative(amount, whole, cents)


def line(amount):
    whole, cents = cents_of(amount)
    head = grouped(whole) if whole else "Zero"
    return head + fraction(cents) + negative(amount, whole, cents)


def asterisk(amount):
    rounded = amount.quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
    return "*" + ("%.2f" % rounded).replace(".", "-", 1) + "*"


def main():
    writers = {"words": words, "line": line, "asterisk": asterisk}
    for text in sys.stdin:
        kind, amount = text.split()
        print(writers[kind](Decimal(amount)))


if __name__ == "__main__":
    main()

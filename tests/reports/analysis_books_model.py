#!/usr/bin/env python3
"""Random additions to the seeded books and what the business analyses, the
aging and the To Do List must show for them, worked out from the rules of
those windows alone and sharing nothing with the program.

    analysis_books_model.py BOOKS_FOLDER SEED OUT.tsv

The company's fiscal year is the calendar year, the current one 2025 (year
index 1; 2024 is 0, 2023 is -1); today is TODAY. The accounts are the
books' chart (classification from the account type, Cost of Sales its own;
liabilities, equity and income credit-normal) with a current earnings
account after the retained earnings, the two linked earnings accounts of
the company, which never began a new year; the model adds headers
marked for a total row, budgets, items with stock and sales history,
customers with sales history, customers and vendors with open documents
of random terms, and a calendar with closed weekdays. Then come the steps:
a posting or a day of the calendar turned over, each followed by what must
hold afterwards.

Rows of OUT (tab-separated; cents are whole cents, quantities thousandths):
  total NAME                 header NAME lists a total row
  budget NAME YEAR c1..c13   budget cents of this year (1) or next year (2),
                             debits positive, none in period 13; a header's
                             are its children's summed
  item I committed sfactor ordered bfactor onhand level lot
  itemhistory I BACK u1..u13 s1..s13 c1..c13   (BACK 0 this year, 1 last)
  card I SIDE                a customer (side 0) or vendor (side 1)
  cardhistory I BACK a1..a13
  terms T RULE DISCOUNT% DISCOUNTDAYS DUEDAYS
  document D SIDE CARD DATE TERMS CENTS   (T -1: none; cents owed, >= 0;
                             one that owes nothing is closed)
  template T TYPE KIND LINE NEXT FREQUENCY STATE   a recurring entry: type 8
                             (a journal line, KIND its window kind) or 21
                             (KIND 30 a sale, 31 a purchase; STATE 3 set
                             aside); NEXT its next date (0 none)
  contact C FOLLOWUP         a contact-log entry (FOLLOWUP 0 none)
  weekday W                  weekday W (1 Sunday .. 7 Saturday) closed
  step start | step post DATE NAME CENTS NAME CENTS... | step day DATE
                             (postings fall in last year, this year or next)
  then what holds:
  row13 LEVEL ENTRY AMOUNTS SHARE   the balance sheet analysis's rows in
                             order: NAME, "blank" or "total NAME"; AMOUNTS 1
                             when the row shows figures; SHARE its balance at
                             this year's period 12 in percent of its
                             classification's top account's ("-" for none)
  row14 LEVEL ENTRY AMOUNTS INCOME LASTINCOME   the same for the profit and
                             loss (also "gross" and "net"), with the row's
                             take over this year's and last year's periods
                             1-12 in percent of the income top account's
  balance NAME Y P CENTS     the balance at the end of period P of year Y
                             (years -2, -1 and 2 at periods 1, 7 and 12,
                             the first two after the start alone)
  budgeted NAME P CENTS      the budgeted balance at the end of period P
  range Y F L NAME CENTS YTD the take over periods F-L of year Y and over
                             1-L (NAME also "gross" or "net")
  took Y F L NAME CENTS      the take of any account over periods F-L of a
                             year read from its journal lines (-1 after the
                             start alone, and 2)
  rangebudget F L NAME CENTS FROM1
  sales I BACK F L FOUND SALES COST UNITS PROFIT
  cardsales I BACK F L FOUND CENTS
  aging SIDE BYDAYS DUE CARD TOTAL C1 C2 C3 C4   (CARD -1 for all cards)
  todo TAB ID DAYS           a To Do row (document D, entry T, contact C or
                             item I) and its days ("-" for none);
                             an item is to reorder when what it will have
                             (committed, on order and on hand) is below its
                             minimum level
  reorder I QUANTITY
"""
import calendar
import csv
import os
import random
import sys
from datetime import date, timedelta
from decimal import ROUND_HALF_UP, Decimal

CURRENT_YEAR = 2025
TODAY = date(2025, 9, 15)
AGING_PERIODS = (30, 60, 90)
LEVELS = (4, 2)
STEPS = 7
# The company's earnings accounts: the books' retained earnings, and the
# current earnings the company keeps beside them.
RETAINED = "Equity:Retained Earnings"
CURRENT = "Equity:Current Year Earnings"
PROFIT_AND_LOSS = "(profit and loss)"


def classification(name, kind):
    if kind in ("ASSET", "BANK", "CASH"):
        return 0
    if kind in ("LIABILITY", "CREDIT"):
        return 1
    if kind == "EQUITY":
        return 2
    if kind == "INCOME":
        return 3
    return 4 if name.startswith("Cost of Sales") else 5


def round_to(value, places):
    return float(Decimal(repr(round(value, 9))).quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP))


class Books:
    def __init__(self, folder):
        self.accounts = []  # (name, classification, header), chart order
        with open(os.path.join(folder, "accounts.csv")) as f:
            for row in list(csv.reader(f))[1:]:
                self.accounts.append((row[0], classification(row[0], row[1]), row[2] == "1"))
                if row[0] == RETAINED:
                    self.accounts.append((CURRENT, 2, False))
        self.order = sorted(self.accounts, key=lambda a: a[1])  # classification, then chart order
        self.postings = []  # (date, name, cents)
        with open(os.path.join(folder, "splits.csv")) as f:
            for row in list(csv.reader(f))[1:]:
                y, m, d = map(int, row[1].split("-"))
                self.postings.append((date(y, m, d), row[4], int(row[5])))
        self.totals = set()
        self.cache = None
        self.budgets = {}  # (name, year) -> 13 cents

    def credit_normal(self, name):
        return next(c for n, c, _ in self.accounts if n == name) in (1, 2, 3)

    def under(self, name):
        return [n for n, _, _ in self.accounts if n == name or n.startswith(name + ":")]

    def signed(self, name, debit_cents):
        return -debit_cents if self.credit_normal(name) else debit_cents

    def monthly(self, name):
        """Debit cents posted to the account's subtree in each month, by
        (year, month), and under PROFIT_AND_LOSS every income and expense
        amount; worked out again after each posting."""
        if self.cache is None:
            self.cache = {}
            for d, n, c in self.postings:
                parts = n.split(":")
                keys = [":".join(parts[:k]) for k in range(1, len(parts) + 1)]
                if self.classification(n) >= 3:
                    keys.append(PROFIT_AND_LOSS)
                for key in keys:
                    self.cache[(key, d.year, d.month)] = self.cache.get((key, d.year, d.month), 0) + c
        return lambda year, month: self.cache.get((name, year, month), 0)

    def classification(self, name):
        return next(c for n, c, _ in self.accounts if n == name)

    def between(self, name, start, end):
        """Debit cents of the whole months from start to end, (year, month)."""
        months = self.monthly(name)
        total, (y, m) = 0, start
        while (y, m) <= end:
            total += months(y, m)
            y, m = (y + 1, 1) if m == 12 else (y, m + 1)
        return total

    def balance(self, name, year_index, period):
        """At the end of a period; below year 0 only that year's and the
        earlier years' lines (down to year index -5) count. The current
        earnings account (and so its header) holds the profit and loss: in
        last year and this year every amount passed on to it since the books
        began, in the other years that year's alone; next year the retained
        earnings take on what the current earnings held at this year's end."""
        if year_index < -5:
            return 0
        year = CURRENT_YEAR - 1 + year_index
        end = (year, min(period, 12))
        first = (CURRENT_YEAR - 1 - 5, 1) if year_index < 0 else (1990, 1)
        debits = self.between(name, first, end)
        if self.holds(name, CURRENT):
            debits += self.between(PROFIT_AND_LOSS, (1990, 1) if year_index in (0, 1) else (year, 1), end)
        if year_index >= 2 and self.holds(name, RETAINED):
            debits += self.between(PROFIT_AND_LOSS, (1990, 1), (CURRENT_YEAR, 12))
        return self.signed(name, debits)

    @staticmethod
    def holds(name, account):
        return account == name or account.startswith(name + ":")

    def took(self, name, year_index, first, last):
        year = CURRENT_YEAR - 1 + year_index
        if last < first or first == 13:
            return 0  # nothing is posted to the year-end period here
        return self.signed(name, self.between(name, (year, first), (year, min(last, 12))))

    def budget(self, name, year):
        return self.budgets.get((name, year), [0] * 13)

    def budgeted_balance(self, name, n):
        """From last year's closing balance: none for the current earnings,
        which the retained earnings take on."""
        base = 0 if name == CURRENT else self.balance(name, 0, 13)
        if name == RETAINED:
            base += self.balance(CURRENT, 0, 13)
        return base + self.signed(name, sum(self.budget(name, 1)[:n]))

    def budget_range(self, name, first, last):
        return self.signed(name, sum(self.budget(name, 1)[first - 1:last]))

    def level(self, name):
        return name.count(":") + 1

    def is_header(self, name):
        return next(h for n, _, h in self.accounts if n == name)

    def rows(self, classes, level):
        """The analysis's rows of those classifications down to the level,
        with a total row after the listed sub-accounts of a header marked
        for one (a header at the level lists none: it shows its own
        figures)."""
        rows = []
        for c in classes:
            shown = [n for n, k, _ in self.order if k == c and self.level(n) <= level]
            if rows:
                rows.append(("blank", 0))
            open_totals = []
            for n in shown:
                while open_totals and not n.startswith(open_totals[-1] + ":"):
                    rows.append(("total " + open_totals.pop(), 1))
                figures = not self.is_header(n) or self.level(n) == level
                rows.append((n, int(figures)))
                if self.is_header(n) and n in self.totals and self.level(n) < level:
                    open_totals.append(n)
            while open_totals:
                rows.append(("total " + open_totals.pop(), 1))
        return rows

    def deeper(self, c):
        return any(k == c and self.level(n) > 1 for n, k, _ in self.accounts)

    def profit_loss_rows(self, level):
        rows = []
        for c in range(3, 9):
            if c in (3, 5) or self.deeper(c):
                part = self.rows([c], level)
                if rows:
                    rows.append(("blank", 0))
                rows.extend(part)
            if c == 4 and self.deeper(4) and self.deeper(3):
                rows += [("blank", 0), ("gross", 1)]
            if c == 5 and (self.deeper(7) or self.deeper(8)):
                rows += [("blank", 0), ("operating", 1)]
        return rows + [("blank", 0), ("net", 1)]

    def top(self, c):
        return next((n for n, k, _ in self.order if k == c and self.level(n) == 1), None)

    def profit(self, classes, figure):
        """A profit row: the classifications' top accounts income-positive."""
        total = 0
        for c in classes:
            t = self.top(c)
            if t is not None:
                value = figure(t)
                total += value if self.credit_normal(t) else -value
        return total


def add_days(day, days):
    return day + timedelta(days=days)


def schedule(day, rule, days):
    """The days from a document's date to its terms' date under the rule."""
    if rule in (0, 1, 2):
        return days
    if rule == 4:
        end = date(day.year, day.month, calendar.monthrange(day.year, day.month)[1])
        return days + (end - day).days
    if rule == 5:
        nxt = date(day.year + (day.month == 12), day.month % 12 + 1, 1)
        return (nxt - day).days + schedule(nxt, 3, days)
    if rule == 3:
        target = days + 1
        y, m = day.year, day.month
        if target < day.day:
            y, m = (y + 1, 1) if m == 12 else (y, m + 1)
        d = min(target, calendar.monthrange(y, m)[1])
        return (date(y, m, d) - day).days
    return days


class Calendar:
    def __init__(self):
        self.closed = set()

    def close_weekday(self, weekday):
        for year in (CURRENT_YEAR - 1, CURRENT_YEAR, CURRENT_YEAR + 1):
            d = date(year, 1, 1)
            while d.year == year:
                if (d.isoweekday() % 7) + 1 == weekday:
                    self.closed.add(d)
                d += timedelta(days=1)

    def toggle(self, day):
        self.closed ^= {day}

    def last_open(self, day):
        while day in self.closed and day.year >= CURRENT_YEAR - 1:
            day -= timedelta(days=1)
        return day


def aging_column(by_days, due_aging, start, as_at):
    if start >= as_at:
        return 1
    if not by_days:
        months = (as_at.year * 12 + as_at.month) - (start.year * 12 + start.month)
        return min(months, 3) + 1 if months > 0 else 1
    d = (as_at - start).days
    p1, p2, p3 = AGING_PERIODS
    if due_aging:
        return 2 if d <= p1 else 3 if d <= p2 else 4
    return 1 if d <= p1 else 2 if d <= p2 else 3 if d <= p3 else 4


def reorder_quantity(item):
    committed, sfactor, ordered, bfactor, onhand, level, lot = item
    if bfactor <= 0:
        return 0
    expected = round_to(sfactor * committed, 3) + (round_to(bfactor * ordered, 3) + onhand)
    shortfall = round_to(level - expected, 3)
    if shortfall <= 0:
        return 0
    lot = lot if lot != 0 else 1
    units = round_to(shortfall / bfactor, 3)
    while round_to(units * bfactor, 3) < shortfall:
        units = round_to(units + 0.001, 3)
    lots = units // lot
    if round_to(lot * lots, 3) < units:
        lots = round_to(lots + 1, 0)
    return round_to(lots * lot, 3)


def to_reorder(item):
    committed, sfactor, ordered, bfactor, onhand, level, _ = item
    return round_to(sfactor * committed, 3) + (round_to(bfactor * ordered, 3) + onhand) < level


class World:
    def __init__(self, books, rng):
        self.books, self.rng = books, rng
        self.rows = []
        self.calendar = Calendar()
        self.items, self.item_history, self.cards, self.card_history = [], {}, [], {}
        self.terms, self.documents = [], []

    def out(self, *fields):
        self.rows.append("\t".join(str(f) for f in fields))

    def seed(self):
        rng, b = self.rng, self.books
        for name, _, header in b.accounts:
            if header and rng.random() < 0.5:
                b.totals.add(name)
                self.out("total", name)
        for name, _, header in b.accounts:
            if not header and rng.random() < 0.6:
                for year in (1, 2):
                    b.budgets[(name, year)] = [rng.randint(-500000, 500000) for _ in range(12)] + [0]
        # A header's budget is the sum of its children's, deepest first.
        for name, _, header in sorted(b.accounts, key=lambda a: -a[0].count(":")):
            children = [n for n, _, _ in b.accounts if n.rsplit(":", 1)[0] == name and ":" in n]
            if header and any((c, 1) in b.budgets for c in children):
                for year in (1, 2):
                    b.budgets[(name, year)] = [sum(p) for p in zip(*(b.budget(c, year) for c in children))]
        for name, _, _ in b.accounts:
            for year in (1, 2):
                if (name, year) in b.budgets:
                    self.out("budget", name, year, *b.budgets[(name, year)])
        for i in range(30):
            item = (rng.randint(-20000, 0) / 1000, rng.randint(1, 12), rng.randint(0, 30000) / 1000,
                    rng.choice([-1, 0, 1, 1, 4, 12, 24]), rng.randint(-5000, 100000) / 1000,
                    rng.randint(0, 400000) / 1000, 0 if i % 3 == 0 else rng.randint(1, 25000) / 1000)
            self.items.append(item)
            self.out("item", i, *item)
            for back in (0, 1):
                if rng.random() < 0.8:
                    h = [[rng.randint(0, most) for _ in range(13)] for most in (9000, 90000, 60000)]
                    self.item_history[(i, back)] = h
                    self.out("itemhistory", i, back, *(h[0] + h[1] + h[2]))
        for i in range(12):
            side = 0 if i < 7 else 1
            self.cards.append(side)
            self.out("card", i, side)
            for back in (0, 1):
                if side == 0 and rng.random() < 0.8:
                    self.card_history[(i, back)] = [rng.randint(0, 90000) for _ in range(13)]
                    self.out("cardhistory", i, back, *self.card_history[(i, back)])
        for t in range(8):
            terms = (rng.choice([0, 1, 3, 4, 5]), rng.choice([0, 0, 2, 5]), rng.randint(0, 20), rng.randint(0, 60))
            self.terms.append(terms)
            self.out("terms", t, *terms)
        for d in range(60):
            card = rng.randrange(len(self.cards))
            when = add_days(TODAY, -rng.randint(-20, 200))
            terms = rng.randrange(-1, len(self.terms))
            owed = 0 if rng.random() < 0.1 else rng.randint(1, 500000)
            self.documents.append((self.cards[card], card, when, terms, owed))
            self.out("document", d, self.cards[card], card, when.isoformat(), terms, owed)
        self.templates, self.contacts = [], []
        for t in range(16):
            kind = rng.choice([8, 21])
            next_date = 0 if rng.random() < 0.1 else add_days(TODAY, rng.randint(-40, 30))
            entry = (kind, rng.choice([19, 19, 40, 113]) if kind == 8 else rng.choice([30, 31]),
                     rng.choice([0, 0, 0, 1]) if kind == 8 else 0, next_date, rng.choice([0, 1, 7, 7]),
                     rng.choice([0, 1, 3]) if kind == 21 else 0)
            self.templates.append(entry)
            self.out("template", t, *entry[:3], 0 if next_date == 0 else next_date.isoformat(), *entry[4:])
        for c in range(10):
            follow_up = 0 if rng.random() < 0.2 else add_days(TODAY, rng.randint(-40, 30))
            self.contacts.append(follow_up)
            self.out("contact", c, 0 if follow_up == 0 else follow_up.isoformat())
        for weekday in (1, 7):
            self.calendar.close_weekday(weekday)
            self.out("weekday", weekday)

    def step(self, number):
        rng, b = self.rng, self.books
        if number % 2 == 1:
            day = add_days(TODAY, rng.randint(-60, 40))
            self.calendar.toggle(day)
            self.out("step", "day", day.isoformat())
            return
        year = rng.choice([CURRENT_YEAR - 1, CURRENT_YEAR, CURRENT_YEAR + 1])
        when = date(year, rng.randint(1, 12), rng.randint(1, 28))
        details = [n for n, _, h in b.accounts if not h]
        names = rng.sample(details, 3)
        a, c = rng.randint(1, 900000), rng.randint(1, 900000)
        lines = [(names[0], a), (names[1], c), (names[2], -(a + c))]
        b.postings += [(when, n, v) for n, v in lines]
        b.cache = None
        fields = [f for n, v in lines for f in (n, v)]
        self.out("step", "post", when.isoformat(), *fields)

    def expect(self, earlier_years):
        """What holds after a step; the years before last year, which the
        steps leave alone, only with earlier_years."""
        b = self.books
        for level in LEVELS:
            for entry, figures in b.rows([0, 1, 2], level):
                self.out("row13", level, entry, figures, self.balance_share(entry) if figures else "-")
            for entry, figures in b.profit_loss_rows(level):
                shares = self.income_shares(entry) if figures else ("-", "-")
                self.out("row14", level, entry, figures, *shares)
        for name, c, _ in b.accounts:
            for y in (0, 1):
                for p in range(1, 14):
                    self.out("balance", name, y, p, b.balance(name, y, p))
            for y in ((-2, -1) if earlier_years else ()) + (2,):
                for p in (1, 7, 12):
                    self.out("balance", name, y, p, b.balance(name, y, p))
            for y in ((-1,) if earlier_years else ()) + (2,):
                for first, last in ((1, 12), (4, 9), (9, 3)):
                    self.out("took", y, first, last, name, b.took(name, y, first, last))
            if c <= 2:
                for p in range(1, 14):
                    self.out("budgeted", name, p, b.budgeted_balance(name, p))
        for first, last in ((1, 12), (3, 3), (2, 7), (10, 12), (5, 13)):
            for y in (0, 1):
                for name, c, _ in b.accounts:
                    if c >= 3:
                        self.out("range", y, first, last, name, b.took(name, y, first, last), b.took(name, y, 1, last))
                for row, classes in (("gross", (3, 4)), ("net", range(3, 9))):
                    self.out("range", y, first, last, row, b.profit(classes, lambda t: b.took(t, y, first, last)),
                             b.profit(classes, lambda t: b.took(t, y, 1, last)))
            for name, c, _ in b.accounts:
                if c >= 3:
                    self.out("rangebudget", first, last, name, b.budget_range(name, first, last),
                             b.budget_range(name, 1, last))
        self.expect_sales()
        self.expect_aging()
        self.expect_todo()

    @staticmethod
    def share(value, whole):
        return "-" if whole == 0 else "%.6f" % (value * 100 / whole)

    def balance_share(self, entry):
        """A balance sheet row's balance at the end of this year's period 12
        as a percent of its classification's top account's."""
        b = self.books
        name = entry[len("total "):] if entry.startswith("total ") else entry
        c = next(k for n, k, _ in b.accounts if n == name)
        return self.share(b.balance(name, 1, 12), b.balance(b.top(c), 1, 12))

    def income_shares(self, entry):
        """A profit and loss row's take over periods 1-12 of this year and of
        last year as percents of the income top account's."""
        b = self.books

        def take(y):
            if entry in ("gross", "net"):
                classes = (3, 4) if entry == "gross" else range(3, 9)
                return b.profit(classes, lambda t: b.took(t, y, 1, 12))
            name = entry[len("total "):] if entry.startswith("total ") else entry
            return b.took(name, y, 1, 12)

        income = b.top(3)
        return (self.share(take(1), b.took(income, 1, 1, 12)), self.share(take(0), b.took(income, 0, 1, 12)))

    def expect_sales(self):
        for first, last in ((1, 12), (4, 9), (13, 13)):
            for i in range(len(self.items)):
                for back in (0, 1):
                    h = self.item_history.get((i, back))
                    if h is None:
                        self.out("sales", i, back, first, last, 0, 0, 0, 0, 0)
                        continue
                    units, sales, costs = (sum(a[first - 1:last]) for a in h)
                    self.out("sales", i, back, first, last, 1, sales, costs, units, sales - costs)
            for i, side in enumerate(self.cards):
                for back in (0, 1):
                    h = self.card_history.get((i, back))
                    if side == 0:
                        self.out("cardsales", i, back, first, last, int(h is not None),
                                 0 if h is None else sum(h[first - 1:last]))

    def expect_aging(self):
        for side in (0, 1):
            for by_days in (1, 0):
                for due in (0, 1):
                    for card in [-1] + [i for i, s in enumerate(self.cards) if s == side]:
                        figures = [0] * 5
                        for s, c, when, terms, owed in self.documents:
                            if s != side or (card >= 0 and c != card) or owed == 0:
                                continue
                            start = when
                            if due and terms >= 0:
                                rule, _, _, days = self.terms[terms]
                                start = add_days(when, schedule(when, rule, days))
                            figures[0] += owed
                            figures[aging_column(by_days, due, start, TODAY)] += owed
                        self.out("aging", side, by_days, due, card, *figures)

    def expect_todo(self):
        for d, (side, _, when, terms, owed) in enumerate(self.documents):
            if owed == 0:
                continue
            rule, discount, discount_days, due_days = self.terms[terms] if terms >= 0 else (0, 0, 0, 0)
            due = add_days(when, schedule(when, rule, due_days))
            if side == 0:
                self.out("todo", 0, d, (TODAY - due).days)
                continue
            self.out("todo", 1, d, (TODAY - self.calendar.last_open(due)).days)
            last_discount = add_days(when, schedule(when, rule, discount_days))
            if discount != 0 and last_discount >= TODAY:
                self.out("todo", 5, d, (self.calendar.last_open(last_discount) - TODAY).days)
        for t, (kind, window, line, next_date, frequency, state) in enumerate(self.templates):
            if kind == 8 and (line != 0 or window in (40, 113)):
                continue
            if kind == 21 and state == 3:
                continue
            tab = 2 if kind == 8 else 3 if window == 30 else 4
            shown = frequency != 0 and next_date != 0
            self.out("todo", tab, t, (TODAY - self.calendar.last_open(next_date)).days if shown else "-")
        for c, follow_up in enumerate(self.contacts):
            if follow_up != 0 and self.calendar.last_open(follow_up) <= TODAY:
                self.out("todo", 8, c, (TODAY - self.calendar.last_open(follow_up)).days)
        for i, item in enumerate(self.items):
            if to_reorder(item):
                self.out("todo", 7, i, 0)
            self.out("reorder", i, reorder_quantity(item))


def main():
    books = Books(sys.argv[1])
    world = World(books, random.Random(int(sys.argv[2])))
    world.seed()
    world.out("step", "start")
    world.expect(True)
    for number in range(1, STEPS + 1):
        world.step(number)
        world.expect(False)
    with open(sys.argv[3], "w") as f:
        f.write("\n".join(world.rows) + "\n")


if __name__ == "__main__":
    main()

"""What a forms batch of sales leaves behind, worked out from the rules of
the batch run and the print run's marking alone.

Each input line is one run: "sales S|marked M|outcome O" where S lists the
new sales' delivery statuses (0 to be printed, 1 to be e-mailed, 2 both,
3 done) as they join the ones of earlier lines, M the marked sales by their
position among all sales so far, and O one of print, cancel (the file
dialog cancelled), unwritable (the file cannot be made), email (each
marked sale e-mailed to its address) or noaddress (as email, but one
marked sale has no address). The answer is "statuses ...|printed
...|numbers ...": every sale's status and printed mark afterwards, and the
positions of the sales whose forms were printed, in the order they were
printed, or of those e-mailed, in increasing order.
"""
import sys

NEXT_STATUS = {0: 3, 2: 1}
# After an e-mail, from the status the sale had when its form was drawn.
SENT_STATUS = {0: 0, 1: 3, 2: 0, 3: 3}

statuses = []
printed = []


def listed(values):
    return "".join(" %d" % v for v in values)


def fields(part):
    return [int(x) for x in part.split()[1:]]


for line in sys.stdin:
    if not line.strip():
        continue
    new, marked, outcome = line.strip().split("|")
    for status in fields(new):
        statuses.append(status)
        printed.append(0)
    # The print list is the batch list, in its order (by number), less
    # what is not marked.
    chosen = sorted(set(fields(marked)))
    kind = outcome.split()[1]
    numbers = chosen if kind in ("print", "email") else []
    for at in numbers:
        # Drawing a form marks it printed, an e-mailed one too; an
        # e-mailed sale then takes its status from the one it had.
        before = statuses[at]
        statuses[at] = NEXT_STATUS.get(before, before)
        printed[at] = 1
        if kind == "email":
            statuses[at] = SENT_STATUS.get(before, before)
    print("statuses%s|printed%s|numbers%s" % (listed(statuses), listed(printed), listed(numbers)))

"""What a forms batch of sales leaves behind, worked out from the rules of
the batch run and the print run's marking alone.

Each input line is one run: "sales S|marked M|outcome O" where S lists the
new sales' delivery statuses (0 to be printed, 1 to be e-mailed, 2 both,
3 done) as they join the ones of earlier lines, M the marked sales by their
position among all sales so far, and O one of print, cancel (the file
dialog cancelled) or unwritable (the file cannot be made). The answer is
"statuses ...|printed ...|numbers ...": every sale's status and printed
mark afterwards, and the positions of the sales whose forms were printed,
in the order they were printed.
"""
import sys

NEXT_STATUS = {0: 3, 2: 1}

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
    succeeded = outcome.split()[1] == "print" and chosen
    numbers = chosen if succeeded else []
    for at in numbers:
        statuses[at] = NEXT_STATUS.get(statuses[at], statuses[at])
        printed[at] = 1
    print("statuses%s|printed%s|numbers%s" % (listed(statuses), listed(printed), listed(numbers)))

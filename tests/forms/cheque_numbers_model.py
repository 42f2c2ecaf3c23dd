"""The order a batch of checks or receipts is numbered in, and the numbers
each takes, worked out from the batch run's rules alone.

Each input line: "width W largest L next N|ref ref ...", the references
written with "~" for an empty one. The answer: "order i ...|numbers n ...",
the batch positions in numbering order and the number each takes.
"""
import sys


def key(reference, width):
    # Digit references are padded on the left to the width, so that they
    # compare by value; every reference compares without case.
    if reference.isdigit():
        reference = reference.rjust(width)
    return reference.lower()


for line in sys.stdin:
    if not line.strip():
        continue
    head, refs = line.rstrip("\n").split("|")
    words = head.split()
    width, largest, number = int(words[1]), int(words[3]), int(words[5])
    references = ["" if r == "~" else r for r in refs.split()]
    order = sorted(range(len(references)), key=lambda i: key(references[i], width))
    numbers = []
    for _ in order:
        if number < 1 or number > largest:
            number = 1
        numbers.append(number)
        number += 1
    print("order%s|numbers%s" % ("".join(" %d" % i for i in order), "".join(" %d" % n for n in numbers)))

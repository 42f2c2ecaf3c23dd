"""The cards a forms batch of cards lists, written from the rules of the
batch selection alone: each input line is one case as JSON (the cards and
the filter confirmed), each output line the names of the cards listed, in
name order, separated by spaces."""
import json
import sys

CUSTOMER, VENDOR, EMPLOYEE = 15, 16, 17
STATEMENTS, LABELS, MERGE, EMPLOYEE_YEAR_END, VENDOR_YEAR_END, EMPLOYEE_FORMS_26, EMPLOYEE_FORMS_32 = 3, 4, 5, 6, 7, 9, 12
ALL_TYPES = 5


def kind_of_group(group, card_type):
    """The card kind the group lists; None for every kind."""
    if group == STATEMENTS:
        return CUSTOMER
    if group in (LABELS, MERGE):
        return None if card_type == ALL_TYPES else card_type + 14
    if group == VENDOR_YEAR_END:
        return VENDOR
    return EMPLOYEE


def contacted_before(card, day):
    dates = [date for date, _ in card["contacts"]]
    return bool(dates) and max(dates) < day


def due_by(card, day):
    return any(recontact != 0 and recontact <= day for _, recontact in card["contacts"])


def listed(case):
    group = case["group"]
    kind = kind_of_group(group, case["cardType"])
    names = []
    for card in sorted(case["cards"], key=lambda c: c["name"]):
        if kind is not None and card["kind"] != kind:
            continue
        if group != EMPLOYEE_FORMS_26 and case["one"] and card["name"] != case["one"]:
            continue
        if card["ids"] & case["ids"] != case["ids"]:
            continue
        if any(wanted != 0 and wanted != held for wanted, held in zip(case["lists"], card["lists"])):
            continue
        if group == STATEMENTS:
            if card["balance"] == 0:
                continue
        elif not card["zip"].lower().startswith(case["zip"].lower()):
            continue
        if group in (LABELS, MERGE):
            if case["before"] and not contacted_before(card, case["before"]):
                continue
            if case["by"] and not due_by(card, case["by"]):
                continue
        names.append(card["name"])
    return names


for line in sys.stdin:
    if line.strip():
        print(" ".join(listed(json.loads(line))))

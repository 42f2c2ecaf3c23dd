#!/usr/bin/env python3
"""Writes resources/ZORVTRES/standard_forms.rdef: the standard form layouts
('Cust'), the data-field table ('Ints' 4011) with the fields' names (string
list 4011) and sample texts (4015), and the standard texts (4012).

The layouts are described here as readable tables and written in the form
the resource reader converts: rectangles as top, left, bottom, right, and
the element flags in their stored bit order. Lengths are thousandths of an
inch on US Letter. Run it after changing a table:
    tools/standard_forms.py > resources/ZORVTRES/standard_forms.rdef
"""
import sys

# Element kinds and flag bits as the layouts hold them in memory.
KIND_DATA, KIND_TEXT, KIND_PICTURE, KIND_RECT, KIND_LINE, KIND_BARCODE = range(6)
LEFT, CENTRE, RIGHT = 0, 1, 2
OWN_TEXT = 1 << 7
BORDER_TOP, BORDER_BOTTOM = 1 << 18, 1 << 19
BODY, LINES, FOOT, VOUCHER_LINES = 0, 1, 2, 4

# Memory bit b comes from stored bit FROM[b] (the resource reader's order).
FROM = [4, 5, 6, 7, 2, 3, 1, 0, 15, 14, 13, -1, 8, 9, 10, 11, 23, 22, 21, 20, 19]


def stored_flags(flags):
    stored = 0
    for bit, source in enumerate(FROM):
        if source >= 0 and flags >> bit & 1:
            stored |= 1 << source
    return stored


W2_BOX_NAMES = ["Wages", "Federal Income Tax", "Social Security Wages", "Social Security Tax", "Medicare Wages",
                "Medicare Tax", "Social Security Tips", "Allocated Tips", "Box 9", "Dependent Care Benefits",
                "Nonqualified Plans"]

# The data fields: number (from 1), report field id, name, sample text.
FIELDS = [
    (25377, "Card Name and Address", "Harbor Supply Co.\\r\\n1200 Market Street\\r\\nSpringfield, IL 62701-1234"),
    (7890, "Ship To Address", "Harbor Supply Co.\\r\\n45 Dock Road\\r\\nSpringfield, IL 62702"),
    (7904, "Number", "00001042"),
    (7896, "Date", "12/19/2026"),
    (7905, "Customer PO", "PO-5521"),
    (7895, "Promised Date", "12/31/2026"),
    (7910, "Memo", "Sale; Harbor Supply Co."),
    (7911, "Comment", "Thank you for your business."),
    (25384, "Subtotal", "$1,250.00"),
    (25385, "Tax", "$103.13"),
    (25757, "Freight", "$25.00"),
    (25290, "Total", "$1,378.13"),
    (25343, "Quantity", "2"),
    (25382, "Item Number", "BOLT-12"),
    (25760, "Description", "Steel bolts, box of 100"),
    (25402, "Unit Price", "$12.50"),
    (25381, "Amount", "$25.00"),
    (25383, "Unit", "box"),
    (25388, "Name and Address", "Maria Lopez\\r\\n77 Elm Avenue\\r\\nDayton, OH 45402"),
    (25820, "Company Name and Address", "Northwind Tools\\r\\n500 Commerce Drive\\r\\nColumbus, OH 43215"),
    (25240, "Payee", "Harbor Supply Co."),
    (26479, "Amount Line", "$1,250 and no/100 Dollars"),
    (25463, "Amount with Asterisks", "*1250-00*"),
    (3691, "Payment Date", "12/19/2026"),
    (3707, "Payment Number", "1042"),
    (3685, "Payment Memo", "December supplies"),
    (25218, "Payment Amount", "$1,250.00"),
    (25373, "Paid Document", "00001042"),
    (25560, "Statement Date", "12/31/2026"),
    (27373, "Row Date", "12/19/2026"),
    (27369, "Row Number", "00001042"),
    (27375, "Row Reference", "PO-5521"),
    (26225, "Row Balance Due", "$1,378.13"),
    (25564, "Current", "$1,378.13"),
    (25565, "Past Due 1", "$250.00"),
    (25566, "Past Due 2", "$0.00"),
    (25567, "Past Due 3", "$0.00"),
    (25568, "Total Due", "$1,628.13"),
    (25399, "Period Start", "12/1/2026"),
    (27377, "Row Amount", "$1,378.13"),
    (25395, "Running Balance", "$1,628.13"),
    (25561, "Pay Amount", "1,250.00"),
    (25405, "Year to Date", "15,000.00"),
    (25821, "W-2 Wages", "41,250.00"),
    (25822, "W-2 Federal Income Tax", "4,870.00"),
    (25823, "W-2 Social Security Wages", "41,250.00"),
    (25824, "W-2 Social Security Tax", "2,557.50"),
    (25825, "W-2 Medicare Wages", "41,250.00"),
    (25826, "W-2 Medicare Tax", "598.13"),
    (25827, "W-2 Social Security Tips", "0.00"),
    (25828, "W-2 Allocated Tips", "0.00"),
    (25829, "W-2 Box 9", "0.00"),
    (25830, "W-2 Dependent Care Benefits", "0.00"),
    (25831, "W-2 Nonqualified Plans", "0.00"),
    (25832, "W-2 Box 12a Amount", "2,000.00"),
    (25833, "W-2 Box 12b Amount", "0.00"),
    (25834, "W-2 Box 12c Amount", "0.00"),
    (25835, "W-2 Box 12d Amount", "0.00"),
    (25836, "W-2 Box 14 Line 1 Amount", "312.00"),
    (25837, "W-2 Box 14 Line 2 Amount", "0.00"),
    (25838, "W-2 Box 14 Line 3 Amount", "0.00"),
    (25839, "W-2 Box 12a Code", "D"),
    (25840, "W-2 Box 12b Code", "E"),
    (25841, "W-2 Box 12c Code", "G"),
    (25846, "W-2 Box 12d Code", "W"),
    (25842, "W-2 Box 14 Line 1 Label", "UNION DUES"),
    (25843, "W-2 Box 14 Line 2 Label", "HEALTH"),
    (25844, "W-2 Box 14 Line 3 Label", "CASDI"),
    (25845, "W-2 Statutory Employee", "X"),
    (25848, "W-2 Third-Party Sick Pay", "X"),
    (25847, "W-2 Retirement Plan", "X"),
    (26791, "W-3 Number of Forms W-2", "12"),
    (25744, "Company Text 3", "12-3456789"),
    (26794, "W-3 Wages", "41,250.00"),
    (26795, "W-3 Federal Income Tax", "4,870.00"),
    (26796, "W-3 Social Security Wages", "41,250.00"),
    (26797, "W-3 Social Security Tax", "2,557.50"),
    (26798, "W-3 Medicare Wages", "41,250.00"),
    (26799, "W-3 Medicare Tax", "598.13"),
    (26800, "W-3 Social Security Tips", "0.00"),
    (26801, "W-3 Allocated Tips", "0.00"),
    (26802, "W-3 Box 9", "0.00"),
    (26803, "W-3 Dependent Care Benefits", "0.00"),
    (26804, "W-3 Nonqualified Plans", "0.00"),
    (26805, "W-3 Deferred Compensation", "2,000.00"),
    (26807, "W-3 Third-Party Sick Pay Tax", "0.00"),
    (26810, "W-3 State Wages", "0.00"),
    (26811, "W-3 State Income Tax", "0.00"),
    (26812, "W-3 Local Wages", "0.00"),
    (26813, "W-3 Local Income Tax", "0.00"),
    (25372, "Balance Change", "$250.00"),
    (25427, "1099 Rents", "12,000.00"),
    (25428, "1099 Royalties", "0.00"),
    (25429, "1099 Other Income", "0.00"),
    (25430, "1099 Federal Income Tax Withheld", "0.00"),
    (25431, "1099 Fishing Boat Proceeds", "0.00"),
    (25432, "1099 Medical Payments", "0.00"),
    (25433, "1099 Nonemployee Compensation", "8,400.00"),
    (25434, "1099 Substitute Payments", "0.00"),
    (25435, "1099 Crop Insurance Proceeds", "0.00"),
    (25436, "1099 Section 409A Deferrals", "0.00"),
    (25583, "1099 Attorney Proceeds", "2,500.00"),
    (25584, "1099 Golden Parachute Payments", "1,000.00"),
    (25683, "1099 Nonqualified Deferred Pay", "0.00"),
    (25458, "1099 State Number 1", "CA 123-4567-8"),
    (25684, "1099 State Number 2", "OR 99-1"),
    (25685, "1099 State Tax 1", "0.00"),
    (25686, "1099 State Income 1", "8,400.00"),
    (26226, "1099 State Tax 2", "0.00"),
    (26227, "1099 State Income 2", "0.00"),
    (25459, "1099 Corrected", "X"),
    (25460, "1099 Second TIN Notice", "X"),
    (25461, "1099 FATCA Filing", "X"),
    (25462, "1099 Direct Sales", "X"),
    (26820, "1096 Contact Name", "Ann Reyes"),
    (26821, "1096 Telephone Area Code", "614"),
    (26822, "1096 Telephone", "555-0142"),
    (26823, "1096 Fax Area Code", "614"),
    (26824, "1096 Fax", "555-0199"),
    (26825, "1096 E-mail Address", "ann@example.com"),
    (26826, "1096 Number of Forms", "14"),
    (26827, "1096 Federal Income Tax Withheld", "0.00"),
    (26828, "1096 Total Amount Reported", "96,250.00"),
    (5846, "Employee Social Security Number", "123-45-6789"),
    (5865, "Recipient TIN", "98-7654321"),
    (25851, "W-2 State", "OH"),
    (25852, "W-2 Employer State ID", "OH 1234567"),
    (25853, "W-2 State Wages", "41,250.00"),
    (25854, "W-2 State Income Tax", "1,250.00"),
    (25855, "W-2 Locality", "Columbus"),
    (25856, "W-2 Local Wages", "41,250.00"),
    (25857, "W-2 Local Income Tax", "825.00"),
    (26808, "W-3 State", "OH"),
    (26809, "W-3 Employer State ID", "OH 1234567"),
    (12641, "Payroll Category", "Base Salary"),
    (25437, "City, State and ZIP", "Dayton, OH 45402"),
    (26806, "W-3 Kind of Payer", "941"),
    (26829, "W-3 Kind of Payer Mark", "X"),
    (27716, "W-3 Other EIN", "98-7654321"),
    (27717, "W-3 Contact Person", "Ann Reyes"),
    (27718, "W-3 E-mail Address", "ann@example.com"),
    (27719, "W-3 Telephone Area Code", "614"),
    (27720, "W-3 Telephone", "555-0142"),
    (27721, "W-3 Fax Area Code", "614"),
    (27722, "W-3 Fax", "555-0199"),
    (27723, "W-3 Kind of Employer", "None apply"),
    (25371, "Amount in Words", "One Thousand Two Hundred Fifty and no/100 Dollars"),
    (27406, "Paid Document Number", "00000417"),
    (27405, "Paid Document Reference", "INV-2291"),
    (26887, "Amount Paid Out", "$1,250.00"),
    # The period statement's figures (see period_statement below).
    (27800, "Period Statement Total Sales", "$1,450.00"),
    (27801, "Period Statement Zero-Rate Sales", "$100.00"),
    (27802, "Period Statement Taxable Sales", "$1,350.00"),
    (27803, "Period Statement Tax on Sales", "$150.00"),
    (27804, "Period Statement First Account", "$200.00"),
    (27805, "Period Statement Sales Total", "$350.00"),
    (27806, "Period Statement Taxable Purchases", "$540.00"),
    (27807, "Period Statement Tax on Purchases", "$60.00"),
    (27808, "Period Statement Second Account", "$40.00"),
    (27809, "Period Statement Purchases Total", "$100.00"),
    (27810, "Period Statement Difference", "$250.00"),
    (27811, "Period Statement Amount Payable", "$250.00"),
    (27812, "Period Statement Start Date", "10/1/2026"),
    (27813, "Period Statement Basis", "Account activity and tax"),
    (27814, "Period Statement End Date", "12/31/2026"),
    (27815, "Period Statement Due Date", "1/28/2027"),
    (27816, "Period Statement Refund Mark", "X"),
    (27817, "Period Statement Payable Mark", "X"),
    # The name and address a payment is made out to, as its window gave them.
    (3709, "Pay To Address", "Harbor Supply Co.\\r\\n1200 Market Street\\r\\nSpringfield, IL 62701-1234"),
]
FIELD = {name: number for number, (_, name, _) in enumerate(FIELDS, start=1)}

# The captions of the W-2 and W-3 boxes, as the IRS instructions for the
# forms number and name them.
W2_BOX_CAPTIONS = ["1 Wages, tips, other comp.", "2 Federal income tax withheld", "3 Social security wages",
                   "4 Social security tax withheld", "5 Medicare wages and tips", "6 Medicare tax withheld",
                   "7 Social security tips", "8 Allocated tips", "9", "10 Dependent care benefits",
                   "11 Nonqualified plans"]
W2_TEXTS = W2_BOX_CAPTIONS + [
    "Form W-2", "Wage and Tax Statement", "b Employer identification number (EIN)",
    "c Employer's name, address, and ZIP code", "e Employee's name, f address and ZIP code", "12a", "12b", "12c",
    "12d", "13", "Statutory employee", "Retirement plan", "Third-party sick pay", "14 Other", "15 State",
    "Employer's state ID number", "16 State wages, tips, etc.", "17 State income tax", "18 Local wages, tips, etc.",
    "19 Local income tax", "20 Locality name", "Form W-3", "Transmittal of Wage and Tax Statements",
    "c Total number of Forms W-2", "e Employer identification number (EIN)", "f Employer's name and address",
    "12a Deferred compensation", "14 Income tax withheld by payer of third-party sick pay",
    "a Employee's social security number", "RECIPIENT'S TIN", "15 State and employer's state ID number",
    "h Other EIN used this year", "Employer's contact person", "Employer's telephone number",
    "Employer's email address", "Employer's fax number", "b Kind of Payer", "Kind of Employer"]

# The captions of the 1099-MISC, 1099-NEC and 1096 boxes, as the IRS
# instructions for the forms number and name them.
MISC_BOXES = [("1 Rents", "1099 Rents"), ("2 Royalties", "1099 Royalties"), ("3 Other income", "1099 Other Income"),
              ("4 Federal income tax withheld", "1099 Federal Income Tax Withheld"),
              ("5 Fishing boat proceeds", "1099 Fishing Boat Proceeds"),
              ("6 Medical and health care payments", "1099 Medical Payments"),
              ("7 Direct sales of $5,000 or more", "1099 Direct Sales"),
              ("8 Substitute payments in lieu of dividends", "1099 Substitute Payments"),
              ("9 Crop insurance proceeds", "1099 Crop Insurance Proceeds"),
              ("10 Gross proceeds paid to an attorney", "1099 Attorney Proceeds"),
              ("11 Fish purchased for resale", None), ("12 Section 409A deferrals", "1099 Section 409A Deferrals"),
              ("13 FATCA filing requirement", "1099 FATCA Filing"),
              ("14 Excess golden parachute payments", "1099 Golden Parachute Payments"),
              ("15 Nonqualified deferred compensation", "1099 Nonqualified Deferred Pay")]
NEC_BOXES = [("1 Nonemployee compensation", "1099 Nonemployee Compensation"),
             ("2 Direct sales of $5,000 or more", "1099 Direct Sales"),
             ("3 Excess golden parachute payments", "1099 Golden Parachute Payments"),
             ("4 Federal income tax withheld", "1099 Federal Income Tax Withheld")]
STATE_1099 = [("State tax withheld", "1099 State Tax"), ("State/Payer's state no.", "1099 State Number"),
              ("State income", "1099 State Income")]
FORM_1099_TEXTS = [c for c, _ in MISC_BOXES + NEC_BOXES] + [
    "Form 1099-MISC", "Miscellaneous Information", "Form 1099-NEC", "Nonemployee Compensation",
    "PAYER'S name, address, and ZIP code", "PAYER'S TIN", "RECIPIENT'S name, address, and ZIP code", "CORRECTED",
    "2nd TIN not.", "16 State tax withheld", "17 State/Payer's state no.", "18 State income", "5 State tax withheld",
    "6 State/Payer's state no.", "7 State income", "Form 1096", "Annual Summary and Transmittal of U.S. Information Returns",
    "FILER'S name, address, and ZIP code", "Name of person to contact", "Telephone number", "Fax number",
    "Email address", "1 Employer identification number", "3 Total number of forms",
    "4 Federal income tax withheld", "5 Total amount reported with this Form 1096"]

# The standard texts of list 4012, by number from 1.
TEXTS = ["Invoice", "Packing Slip", "Purchase Order", "Bill To:", "Ship To:", "Number:", "Date:",
         "Customer PO:", "Quantity", "Item", "Description", "Price", "Amount", "Subtotal:", "Tax:",
         "Freight:", "Total:", "Vendor:", "From:", "Hours", "Rate", "Memo:", "Pay to the order of:",
         "Payment", "Bill Payment", "Customer Refund", "Pay", "Receipt", "Received From:",
         "Remittance Advice", "Paid To:", "Document", "Statement", "Reference", "Balance Due", "Current",
         "Past Due 1", "Past Due 2", "Past Due 3", "Total Due", "From:", "To:", "Balance", "Employee Information",
         "Pay Stub", "Employee:", "Year to Date"] + W2_TEXTS + [
    t for t in dict.fromkeys(FORM_1099_TEXTS) if t not in W2_TEXTS] + ["Opening Balance:"] + [
    "Period Statement", "Due Date:", "Basis:", "Sales", "Purchases", "Sales at a zero rate", "Taxable sales",
    "Total sales", "Tax on sales", "First account", "Tax on sales and first account", "Taxable purchases",
    "Tax on purchases", "Second account", "Tax on purchases and second account", "Difference", "Amount payable",
    "Refund due", "Payment due"] + ["Employee Form", "Social security number:"] + ["Net Pay:"]
TEXT = {t: n for n, t in enumerate(TEXTS, start=1)}

# The address block sits in the window of a #10 envelope (4 1/2 x 1 1/8 in,
# 7/8 in from the left and 1/2 in up) when the sheet is folded in three.
ADDRESS = (875, 2500, 5250, 3375)


# An element: rectangle (left, top, right, bottom), item number, flags,
# the pen width of rules and the variant (0: every variant). Data and text elements take the forms font.
def data(name, rect, band=BODY, just=LEFT, variant=0):
    return (rect, FIELD[name], KIND_DATA | just << 4 | band << 12, 0, variant)


def text(words, rect, band=BODY, just=LEFT, variant=0):
    return (rect, TEXT[words], KIND_TEXT | just << 4 | band << 12, 0, variant)


def rule(rect, width=1):
    return (rect, 0, KIND_LINE, width, 0)


def box(rect, width=1):
    return (rect, 0, KIND_RECT, width, 0)


def header(title, card_words, card_field, second_words=None, second_field=None, customer_po=True):
    elements = [
        data("Company Name and Address", (500, 500, 4500, 1300)),
        text(title, (5000, 500, 8000, 850), just=RIGHT),
        text("Number:", (5500, 950, 6700, 1150), just=RIGHT),
        data("Number", (6800, 950, 8000, 1150), just=RIGHT),
        text("Date:", (5500, 1150, 6700, 1350), just=RIGHT),
        data("Date", (6800, 1150, 8000, 1350), just=RIGHT),
        text(card_words, (875, 2300, 3000, 2500)),
        data(card_field, ADDRESS),
    ]
    # The customer's order number is a sale's; a purchase order has none.
    if customer_po:
        elements += [text("Customer PO:", (5500, 1350, 6700, 1550), just=RIGHT),
                     data("Customer PO", (6800, 1350, 8000, 1550), just=RIGHT)]
    if second_words:
        elements += [text(second_words, (5500, 2300, 8000, 2500)),
                     data(second_field, (5500, 2500, 8000, 3375))]
    return elements


def columns(headings, fields):
    """Column headings with a rule under them, and the line band: the first
    line element, the description, is as tall as the line area."""
    elements = []
    for words, (left, right), just in headings:
        elements.append(text(words, (left, 3600, right, 3800), just=just))
    elements.append(rule((500, 3850, 8000, 3850)))
    ordered = sorted(fields, key=lambda f: f[0] != "Description")
    for name, (left, right), just in ordered:
        bottom = 8800 if name == "Description" else 4100
        elements.append(data(name, (left, 3900, right, bottom), band=LINES, just=just))
    elements.append(rule((500, 8900, 8000, 8900)))
    return elements


def totals(with_prices=True):
    elements = [text("Memo:", (500, 9000, 1200, 9200)), data("Comment", (500, 9250, 5000, 9850))]
    if not with_prices:
        return elements
    for row, (words, name) in enumerate([("Subtotal:", "Subtotal"), ("Freight:", "Freight"), ("Tax:", "Tax"),
                                         ("Total:", "Total")]):
        top = 9000 + 220 * row
        elements += [text(words, (5500, top, 6700, top + 200), just=RIGHT),
                     data(name, (6800, top, 8000, top + 200), just=RIGHT)]
    return elements


ITEM_COLUMNS = [("Quantity", (500, 1200), RIGHT), ("Item", (1300, 2400), LEFT), ("Description", (2500, 5400), LEFT),
                ("Price", (5500, 6700), RIGHT), ("Amount", (6800, 8000), RIGHT)]
ITEM_FIELDS = [("Quantity", (500, 1200), RIGHT), ("Item Number", (1300, 2400), LEFT),
               ("Description", (2500, 5400), LEFT), ("Unit Price", (5500, 6700), RIGHT),
               ("Amount", (6800, 8000), RIGHT)]
SERVICE_COLUMNS = [("Description", (500, 6700), LEFT), ("Amount", (6800, 8000), RIGHT)]
SERVICE_FIELDS = [("Description", (500, 6700), LEFT), ("Amount", (6800, 8000), RIGHT)]
TIME_COLUMNS = [("Hours", (500, 1200), RIGHT), ("Description", (1300, 5400), LEFT), ("Rate", (5500, 6700), RIGHT),
                ("Amount", (6800, 8000), RIGHT)]
TIME_FIELDS = [("Quantity", (500, 1200), RIGHT), ("Description", (1300, 5400), LEFT),
               ("Unit Price", (5500, 6700), RIGHT), ("Amount", (6800, 8000), RIGHT)]
SLIP_COLUMNS = [("Quantity", (500, 1200), RIGHT), ("Item", (1300, 2400), LEFT), ("Description", (2500, 8000), LEFT)]
SLIP_FIELDS = [("Quantity", (500, 1200), RIGHT), ("Item Number", (1300, 2400), LEFT),
               ("Description", (2500, 8000), LEFT)]

LETTER = ((0, 0, 8500, 11000), 1, 1, 0)


def page_form(title, card_words, card_field, heads, fields, prices=True, second=("Ship To:", "Ship To Address"),
              customer_po=True):
    return (LETTER, header(title, card_words, card_field, *second, customer_po=customer_po) + columns(heads, fields) +
            totals(prices))


# Plain paper carries no stationery, so its forms draw their own boxes:
# around the document's number and date, around each address (the first
# still in the #10 envelope's window), around the line area with a rule
# before each column after the first, and around what stands under the
# lines.
LINE_AREA = (3550, 8950)
NUMBER_BOX = (5400, 900, 8050, 1600)
FIRST_ADDRESS_BOX = (825, 2250, 5300, 3425)


def line_lefts(elements):
    return sorted({rect[0] for rect, _, flags, _, _ in elements
                   if flags & 0xF == KIND_DATA and flags >> 12 & 0xF == LINES})


def on_plain_paper(sheet, boxes):
    """The sheet's elements with the boxes and the line area's frame, whose
    foot takes the place of the rule closing the lines."""
    geometry, elements = sheet
    top, bottom = LINE_AREA
    frame = [box((450, top, 8050, bottom))] + [rule((left - 50, top, left - 50, bottom))
                                               for left in line_lefts(elements)[1:]]
    closing = rule((500, 8900, 8000, 8900))
    return geometry, boxes + frame + [e for e in elements if e != closing]


def plain_page_form(title, card_words, card_field, heads, fields, prices=True,
                    second=("Ship To:", "Ship To Address"), customer_po=True):
    left, top, right, bottom = NUMBER_BOX
    boxes = [box((left, top, right, bottom if customer_po else bottom - 200)), box(FIRST_ADDRESS_BOX),
             box((5450, 2250, 8050, 3425)), box((450, 8950, 5300, 9900))]
    if prices:
        boxes.append(box((5450, 8950, 8050, 9900)))
    return on_plain_paper(page_form(title, card_words, card_field, heads, fields, prices, second, customer_po), boxes)


def plain_statement(sheet):
    """The dates, the customer and the aging foot boxed, a rule between
    the foot's ages."""
    boxes = [box((4950, 900, 8050, 1600)), box(FIRST_ADDRESS_BOX), box((450, 8950, 8050, 9500))]
    boxes += [rule((450 + 1500 * n, 8950, 450 + 1500 * n, 9500)) for n in range(1, 5)]
    return on_plain_paper(sheet, boxes)


def plain_receipt():
    return on_plain_paper(payment_letter("Receipt", "Received From:", True, False),
                          [box((5400, 900, 8050, 1400)), box((825, 2250, 5300, 2750)), box((5450, 8950, 8050, 9250))])


def shipping_label():
    # Two across and five down, 4 x 2 in, on a Letter sheet.
    geometry = ((156, 500, 4156, 2500), 5, 2, 0)
    return geometry, [text("From:", (150, 100, 900, 280)),
                      data("Company Name and Address", (150, 280, 3850, 800)),
                      text("Ship To:", (150, 900, 1200, 1080)),
                      data("Ship To Address", (400, 1080, 3850, 1900))]


def single_label(sheet):
    """One label of the sheet's size to a page, fed at the page's top left."""
    ((left, top, right, bottom), _, _, paper), elements = sheet
    return ((250, 250, 250 + right - left, 250 + bottom - top), 1, 1, paper), elements


def mailing_label():
    # The 30-up sheet: 1 x 2 5/8 in labels, three across on a 2 3/4 in step,
    # ten down from 1/2 in.
    geometry = ((188, 500, 2938, 1500), 10, 3, 0)
    return geometry, [data("Name and Address", (150, 100, 2475, 900))]


# The check on top of a Letter sheet (3 1/2 in) with two vouchers under
# it. The foot of the check, 5/8 in high, is the clear band the MICR line
# is printed in: nothing of the form goes there.
CHECK_BOTTOM = 3500
MICR_BAND = 625
VOUCHER_TITLES = [(1, "Payment"), (2, "Bill Payment"), (3, "Customer Refund"), (4, "Pay")]
BILL_PAYMENT, PAYCHECK = 2, 4
PAYMENTS = [v for v, _ in VOUCHER_TITLES if v != PAYCHECK]


def voucher_memo(variant):
    """The left and right of a payment voucher's memo column."""
    return (4500 if variant == BILL_PAYMENT else 500), 6500


def voucher(top, band):
    elements = [data("Payee", (500, top + 100, 4500, top + 300)),
                data("Payment Date", (5000, top + 100, 6500, top + 300)),
                data("Payment Number", (6600, top + 100, 8000, top + 300), just=RIGHT)]
    elements += [text(words, (500, top + 400, 4500, top + 600), variant=v) for v, words in VOUCHER_TITLES]
    # A paycheck's lines are what it pays and takes off; the net pay stands
    # beside its title.
    elements += [text("Net Pay:", (5000, top + 400, 6500, top + 600), just=RIGHT, variant=PAYCHECK),
                 data("Amount Paid Out", (6600, top + 400, 8000, top + 600), just=RIGHT, variant=PAYCHECK)]
    heads = (top + 700, top + 900)
    # A bill payment's voucher names each bill paid by its number and the
    # vendor's own reference for it.
    elements += [text(words, (left, heads[0], right, heads[1]), just=just, variant=v) for v in PAYMENTS
                 for words, left, right, just in [("Memo:", *voucher_memo(v), LEFT), ("Amount", 6600, 8000, RIGHT)]]
    elements += [text(words, (left, heads[0], right, heads[1]), variant=BILL_PAYMENT)
                 for words, left, right in [("Document", 500, 2400), ("Reference", 2500, 4400)]]
    # A paycheck's voucher lists each payroll category paid, its amount and
    # its year to date.
    elements += [text(words, (left, heads[0], right, heads[1]), just=just, variant=PAYCHECK)
                 for words, left, right, just in [("Description", 500, 4400, LEFT), ("Amount", 4500, 6200, RIGHT),
                                                  ("Year to Date", 6300, 8000, RIGHT)]]
    elements.append(rule((500, top + 950, 8000, top + 950)))
    # The first line element is as tall as the voucher's line area.
    line = lambda left, right: (left, top + 1000, right, top + 1200)
    elements += [data("Payment Memo", (voucher_memo(v)[0], top + 1000, 6500, top + 2900), band=band, variant=v)
                 for v in PAYMENTS]
    elements += [data("Paid Document Number", line(500, 2400), band=band, variant=BILL_PAYMENT),
                 data("Paid Document Reference", line(2500, 4400), band=band, variant=BILL_PAYMENT)]
    elements += [data("Payment Amount", line(6600, 8000), band=band, just=RIGHT, variant=v) for v in PAYMENTS]
    elements += [data("Payroll Category", line(500, 4400), band=band, variant=PAYCHECK),
                 data("Pay Amount", line(4500, 6200), band=band, just=RIGHT, variant=PAYCHECK),
                 data("Year to Date", line(6300, 8000), band=band, just=RIGHT, variant=PAYCHECK)]
    return elements


# The payment's name and address block, four lines of the window's width
# from its left edge, between the amount in words and the clear band: a
# check on top of the sheet puts the clear band where a letter's address
# lies, so the block stands above it.
PAY_TO_ADDRESS = (875, 2000, 5375, CHECK_BOTTOM - MICR_BAND)


def check_face():
    return [data("Company Name and Address", (500, 300, 4500, 1000)),
            data("Payment Number", (6600, 300, 8000, 500), just=RIGHT),
            data("Payment Date", (6600, 700, 8000, 900), just=RIGHT),
            text("Pay to the order of:", (500, 1300, 2300, 1500)),
            data("Payee", (2400, 1300, 6300, 1500)),
            data("Amount with Asterisks", (6600, 1300, 8000, 1500), just=RIGHT),
            data("Amount in Words", (500, 1700, 8000, 1900)),
            rule((500, 1950, 8000, 1950)),
            data("Pay To Address", PAY_TO_ADDRESS),
            text("Memo:", (5500, 2100, 6100, 2300)),
            data("Payment Memo", (6150, 2100, 8000, 2300))]


def check_with_vouchers():
    return LETTER, check_face() + voucher(3700, LINES) + voucher(7400, VOUCHER_LINES)


def payment_letter(title, party, numbered, with_memo, bills=False):
    """A receipt or a remittance advice: the payment's lines, each with the
    document it pays (and the payment's memo), and their total. A
    remittance advice's total is the money paid out, a credit to the bank;
    one for bills names each bill by its number and the vendor's
    reference."""
    body = [data("Company Name and Address", (500, 500, 4500, 1300)),
            text(title, (4500, 500, 8000, 850), just=RIGHT),
            text("Date:", (5500, 1150, 6700, 1350), just=RIGHT),
            data("Payment Date", (6800, 1150, 8000, 1350), just=RIGHT),
            text(party, (875, 2300, 3000, 2500)),
            data("Payee", (875, 2500, 5250, 2700)),
            text("Document", (500, 3600, 2400, 3800)),
            text("Amount", (6800, 3600, 8000, 3800), just=RIGHT),
            rule((500, 3850, 8000, 3850))]
    if numbered:
        body += [text("Number:", (5500, 950, 6700, 1150), just=RIGHT),
                 data("Payment Number", (6800, 950, 8000, 1150), just=RIGHT)]
    # The first line element is as tall as the line area.
    memo_left = 4500 if bills else 2500
    if with_memo:
        body += [text("Memo:", (memo_left, 3600, 6700, 3800)),
                 data("Payment Memo", (memo_left, 3900, 6700, 8800), band=LINES)]
    if bills:
        body += [text("Reference", (2500, 3600, 4400, 3800)),
                 data("Paid Document Number", (500, 3900, 2400, 4100), band=LINES),
                 data("Paid Document Reference", (2500, 3900, 4400, 4100), band=LINES)]
    elif with_memo:
        body += [data("Paid Document", (500, 3900, 2400, 4100), band=LINES)]
    else:
        body += [data("Paid Document", (500, 3900, 2400, 8800), band=LINES)]
    body += [data("Payment Amount", (6800, 3900, 8000, 4100), band=LINES, just=RIGHT),
             rule((500, 8900, 8000, 8900)),
             text("Total:", (5500, 9000, 6700, 9200), just=RIGHT),
             data("Amount Paid Out" if with_memo else "Payment Amount", (6800, 9000, 8000, 9200), just=RIGHT)]
    return LETTER, body


def statement_page(dates, rows):
    """A statement: the company, its dates, the customer, one row of
    (heading, field, (left, right), justification) columns for each row
    walked, whose first field is as tall as the row area, and the aging
    foot."""
    body = [data("Company Name and Address", (500, 500, 4500, 1300)),
            text("Statement", (5000, 500, 8000, 850), just=RIGHT)]
    for top, (words, field) in zip((1150, 950), dates):
        body += [text(words, (5500, top, 6700, top + 200), just=RIGHT),
                 data(field, (6800, top, 8000, top + 200), just=RIGHT)]
    body += [text("Bill To:", (875, 2300, 3000, 2500)), data("Name and Address", ADDRESS)]
    body += [text(words, (left, 3600, right, 3800), just=just) for words, _, (left, right), just in rows]
    body.append(rule((500, 3850, 8000, 3850)))
    for n, (_, field, (left, right), just) in enumerate(rows):
        body.append(data(field, (left, 3900, right, 8800 if n == 0 else 4100), band=LINES, just=just))
    body.append(rule((500, 8900, 8000, 8900)))
    return LETTER, body + aging()


def statement():
    """An invoice statement: the customer's open sales on the statement date."""
    return statement_page([("Date:", "Statement Date")],
                          [("Date:", "Row Date", (500, 1600), LEFT), ("Number:", "Row Number", (1700, 3000), LEFT),
                           ("Reference", "Row Reference", (3100, 5400), LEFT),
                           ("Balance Due", "Row Balance Due", (6500, 8000), RIGHT)])


def activity_statement():
    """A statement of the customer's activity in the run's period: the
    balance it opens with (the running balance before the first row, drawn
    with the body), then each charge and payment with the balance running
    after it. The row's change moves the running balance, so it stands
    before the balance."""
    geometry, body = statement_page([("To:", "Statement Date"), ("From:", "Period Start")],
                                    [("Date:", "Row Date", (500, 1600), LEFT),
                                     ("Number:", "Row Number", (1700, 3000), LEFT),
                                     ("Reference", "Row Reference", (3100, 5000), LEFT),
                                     ("Amount", "Balance Change", (5100, 6500), RIGHT),
                                     ("Balance", "Running Balance", (6600, 8000), RIGHT)])
    body += [text("Opening Balance:", (5000, 1350, 6700, 1550), just=RIGHT),
             data("Running Balance", (6800, 1350, 8000, 1550), just=RIGHT)]
    return geometry, body


# The period statement: the company's figures for the period its options
# choose, each caption with its amount. Tax on sales and the first
# account's activity add up to the sales side's total, tax on purchases
# and the second account's activity to the purchases side's; under the
# balance, the difference between the two is payable, or refunded when the
# purchases side is the larger, and a mark says which.
STATEMENT_ROWS = [
    ("Sales", None), ("Sales at a zero rate", "Period Statement Zero-Rate Sales"),
    ("Taxable sales", "Period Statement Taxable Sales"), ("Total sales", "Period Statement Total Sales"),
    ("Tax on sales", "Period Statement Tax on Sales"), ("First account", "Period Statement First Account"),
    ("Tax on sales and first account", "Period Statement Sales Total"), ("Purchases", None),
    ("Taxable purchases", "Period Statement Taxable Purchases"),
    ("Tax on purchases", "Period Statement Tax on Purchases"),
    ("Second account", "Period Statement Second Account"),
    ("Tax on purchases and second account", "Period Statement Purchases Total"), ("Balance", None),
    ("Difference", "Period Statement Difference"), ("Amount payable", "Period Statement Amount Payable"),
]


def period_statement():
    body = [data("Company Name and Address", (500, 500, 4500, 1300)),
            text("Period Statement", (4500, 500, 8000, 850), just=RIGHT)]
    for top, (words, field) in zip((950, 1150, 1350), [("From:", "Period Statement Start Date"),
                                                        ("To:", "Period Statement End Date"),
                                                        ("Due Date:", "Period Statement Due Date")]):
        body += [text(words, (5500, top, 6700, top + 200), just=RIGHT),
                 data(field, (6800, top, 8000, top + 200), just=RIGHT)]
    body += [text("Basis:", (500, 1700, 1500, 1900)), data("Period Statement Basis", (1600, 1700, 5000, 1900))]
    top = 2300
    for words, field in STATEMENT_ROWS:
        if field is None:
            top += 150
            body += [text(words, (500, top, 4000, top + 200)), rule((500, top + 210, 8000, top + 210))]
            top += 50
        else:
            body += [text(words, (1000, top, 5500, top + 200)),
                     data(field, (6000, top, 8000, top + 200), just=RIGHT)]
        top += 250
    body.append(rule((500, top, 8000, top)))
    top += 100
    for left, (words, field) in zip((1000, 4500), [("Payment due", "Period Statement Payable Mark"),
                                                    ("Refund due", "Period Statement Refund Mark")]):
        body += [box((left, top, left + 250, top + 250)),
                 data(field, (left + 60, top + 25, left + 250, top + 225)),
                 text(words, (left + 350, top + 25, left + 3000, top + 225))]
    return LETTER, body


def pay_stub():
    """A paycheque's stub: each pay line's amount beside its year to date."""
    body = [data("Company Name and Address", (500, 500, 4500, 1300)),
            text("Pay Stub", (4500, 500, 8000, 850), just=RIGHT),
            text("Number:", (5500, 950, 6700, 1150), just=RIGHT),
            data("Payment Number", (6800, 950, 8000, 1150), just=RIGHT),
            text("Date:", (5500, 1150, 6700, 1350), just=RIGHT),
            data("Payment Date", (6800, 1150, 8000, 1350), just=RIGHT),
            text("Employee:", (875, 2300, 3000, 2500)),
            data("Payee", (875, 2500, 5250, 2700)),
            text("Amount", (5000, 3600, 6400, 3800), just=RIGHT),
            text("Year to Date", (6500, 3600, 8000, 3800), just=RIGHT),
            rule((500, 3850, 8000, 3850)),
            data("Pay Amount", (5000, 3900, 6400, 8800), band=LINES, just=RIGHT),
            data("Year to Date", (6500, 3900, 8000, 4100), band=LINES, just=RIGHT),
            rule((500, 8900, 8000, 8900)),
            text("Net Pay:", (5000, 9000, 6400, 9200), just=RIGHT),
            data("Amount Paid Out", (6500, 9000, 8000, 9200), just=RIGHT)]
    return LETTER, body


def employee_information():
    body = [data("Company Name and Address", (500, 500, 4500, 1300)),
            text("Employee Information", (4500, 500, 8000, 850), just=RIGHT),
            text("Employee:", (875, 2300, 3000, 2500)),
            data("Name and Address", ADDRESS)]
    return LETTER, body


def employee_form():
    """An employee's card: the employee's name and address in the
    envelope window and the social security number, boxed."""
    body = [data("Company Name and Address", (500, 500, 4500, 1300)),
            text("Employee Form", (4500, 500, 8000, 850), just=RIGHT),
            box(FIRST_ADDRESS_BOX),
            text("Employee:", (875, 2300, 3000, 2500)),
            data("Name and Address", ADDRESS),
            box((5450, 2250, 8050, 2900)),
            text("Social security number:", (5500, 2300, 8000, 2500)),
            data("Employee Social Security Number", (5500, 2550, 8000, 2750))]
    return LETTER, body


# The statement's foot: the customer's open amounts by age and the total due.
def aging():
    elements = []
    for n, name in enumerate(["Current", "Past Due 1", "Past Due 2", "Past Due 3", "Total Due"]):
        left, right = 500 + 1500 * n, 1900 + 1500 * n
        elements += [text(name, (left, 9000, right, 9200), band=FOOT, just=RIGHT),
                     data(name, (left, 9250, right, 9450), band=FOOT, just=RIGHT)]
    return elements


# The W-2 and W-3 on plain paper, one to a sheet, as substitute forms: the
# employer and employee boxes down the left, the numbered amount boxes two
# to a row on the right, the state and local boxes along the foot. A box's
# caption sits on its top edge, its value under it.
FORM_TOP, BOX_HIGH = 900, 420
W2_LINE = 333
W2_FOOT_HIGH = 200 + 2 * W2_LINE + 40
COLUMNS = (4200, 6100, 8000)


def box_top(row):
    return FORM_TOP + BOX_HIGH * row


def amount_box(caption, field, row, column, last_column=None):
    left, right = COLUMNS[column], COLUMNS[(column if last_column is None else last_column) + 1]
    top = box_top(row)
    return [rule((left, top, right, top)),
            text(caption, (left + 40, top + 20, right - 40, top + 190)),
            data(field, (left + 40, top + 200, right - 40, top + 400), just=RIGHT)]


def code_box(caption, code, amount, row):
    left, right = COLUMNS[1], COLUMNS[2]
    top = box_top(row)
    return [rule((left, top, right, top)),
            text(caption, (left + 40, top + 20, left + 600, top + 190)),
            data(code, (left + 40, top + 200, left + 600, top + 400)),
            data(amount, (left + 700, top + 200, right - 40, top + 400), just=RIGHT)]


def left_box(caption, field, top, bottom):
    return [rule((500, top, COLUMNS[0], top)),
            text(caption, (540, top + 20, COLUMNS[0] - 40, top + 190)),
            data(field, (540, top + 200, COLUMNS[0] - 40, bottom - 20))]


def form_frame(title, name, rows, divided, foot=0):
    """The frame of rows boxes high and a foot that much taller, the two
    amount columns divided down to row `divided`."""
    bottom = box_top(rows) + foot
    return [text(title, (500, 500, 2400, 800)), text(name, (2500, 500, 8000, 800)),
            rule((500, FORM_TOP, 500, bottom)), rule((COLUMNS[0], FORM_TOP, COLUMNS[0], box_top(rows - 1))),
            rule((COLUMNS[1], FORM_TOP, COLUMNS[1], box_top(divided))), rule((8000, FORM_TOP, 8000, bottom)),
            rule((500, bottom, 8000, bottom))]


def state_row(row, boxes, high=BOX_HIGH, just=RIGHT):
    """The foot's boxes: (caption, field or None, left, right)."""
    top = box_top(row)
    elements = [rule((500, top, 8000, top))]
    for caption, field, left, right in boxes:
        elements += [rule((left, top, left, top + high)), text(caption, (left + 40, top + 20, right - 40, top + 190))]
        if field:
            elements.append(data(field, (left + 40, top + 200, right - 40, top + 400), just=just))
    return elements


def w2():
    body = form_frame("Form W-2", "Wage and Tax Statement", 11, 10, W2_FOOT_HIGH - BOX_HIGH)
    body += left_box("b Employer identification number (EIN)", "Company Text 3", box_top(0), box_top(1))
    body += left_box("c Employer's name, address, and ZIP code", "Company Name and Address", box_top(1), box_top(4))
    body += left_box("e Employee's name, f address and ZIP code", "Name and Address", box_top(4), box_top(8))
    for n in range(10):
        row, column = divmod(n, 2)
        if n == 8:
            continue  # box 9 is left empty on the form
        body += amount_box(W2_BOX_CAPTIONS[n], "W-2 " + W2_BOX_NAMES[n], row, column)
    body += amount_box(W2_BOX_CAPTIONS[8], "W-2 Box 9", 4, 0)
    body += amount_box(W2_BOX_CAPTIONS[10], "W-2 Nonqualified Plans", 5, 0)
    for k, part in enumerate("abcd"):
        body += code_box("12" + part, "W-2 Box 12%s Code" % part, "W-2 Box 12%s Amount" % part, 5 + k)
    top = box_top(6)
    body += [rule((COLUMNS[0], top, COLUMNS[1], top)), text("13", (COLUMNS[0] + 40, top + 20, COLUMNS[0] + 400, top + 190))]
    for k, name in enumerate(["Statutory employee", "Retirement plan", "Third-party sick pay"]):
        y = top + 200 + 200 * k
        body += [data("W-2 " + name.title(), (COLUMNS[0] + 40, y, COLUMNS[0] + 240, y + 190)),
                 text(name, (COLUMNS[0] + 300, y, COLUMNS[1] - 40, y + 190))]
    top = box_top(8)
    body += [rule((COLUMNS[0], top, COLUMNS[1], top)), text("14 Other", (COLUMNS[0] + 40, top + 20, COLUMNS[1] - 40, top + 190))]
    for k in range(3):
        y = top + 200 + 200 * k
        body += [data("W-2 Box 14 Line %d Label" % (k + 1), (COLUMNS[0] + 40, y, COLUMNS[0] + 1000, y + 190)),
                 data("W-2 Box 14 Line %d Amount" % (k + 1), (COLUMNS[0] + 1000, y, COLUMNS[1] - 40, y + 190),
                      just=RIGHT)]
    body += left_box("a Employee's social security number", "Employee Social Security Number", box_top(8), box_top(9))
    # The state and local lines: two to a form, each W-2 line 333 high; the
    # state's code, as the first line element, spans the line area.
    foot = [("15 State", "W-2 State", 500, 1100), ("Employer's state ID number", "W-2 Employer State ID", 1100, 2700),
            ("16 State wages, tips, etc.", "W-2 State Wages", 2700, 3800),
            ("17 State income tax", "W-2 State Income Tax", 3800, 4900),
            ("18 Local wages, tips, etc.", "W-2 Local Wages", 4900, 6000),
            ("19 Local income tax", "W-2 Local Income Tax", 6000, 7000), ("20 Locality name", "W-2 Locality", 7000, 8000)]
    body += state_row(10, [(caption, None, left, right) for caption, _, left, right in foot], W2_FOOT_HIGH)
    top = box_top(10) + 200
    for k, (_, field, left, right) in enumerate(foot):
        just = LEFT if k in (0, 1, 6) else RIGHT
        body.append(data(field, (left + 40, top, right - 40, top + (2 * W2_LINE if k == 0 else W2_LINE)), band=LINES,
                         just=just))
    return LETTER, body


def phone_box(caption, area, number, row, left, right):
    top = box_top(row)
    return [rule((left, top, left, top + BOX_HIGH)), text(caption, (left + 40, top + 20, right - 40, top + 190)),
            data(area, (left + 40, top + 200, left + 400, top + 400)),
            data(number, (left + 450, top + 200, right - 40, top + 400))]


def w3():
    body = form_frame("Form W-3", "Transmittal of Wage and Tax Statements", 8, 6, 2 * BOX_HIGH)
    body += left_box("c Total number of Forms W-2", "W-3 Number of Forms W-2", box_top(0), box_top(1))
    body += left_box("e Employer identification number (EIN)", "Company Text 3", box_top(1), box_top(2))
    body += left_box("f Employer's name and address", "Company Name and Address", box_top(2), box_top(5))
    for n in range(11):
        row, column = divmod(n, 2)
        body += amount_box(W2_BOX_CAPTIONS[n], "W-3 " + W2_BOX_NAMES[n], row, column)
    body += amount_box("12a Deferred compensation", "W-3 Deferred Compensation", 5, 1)
    body += amount_box("14 Income tax withheld by payer of third-party sick pay", "W-3 Third-Party Sick Pay Tax", 6, 0, 1)
    top = box_top(5)
    body += [rule((500, top, COLUMNS[0], top)),
             text("15 State and employer's state ID number", (540, top + 20, COLUMNS[0] - 40, top + 190)),
             data("W-3 State", (540, top + 200, 1900, top + 400)),
             data("W-3 Employer State ID", (1950, top + 200, COLUMNS[0] - 40, top + 400))]
    body += state_row(7, [("16 State wages, tips, etc.", "W-3 State Wages", 500, 2375),
                          ("17 State income tax", "W-3 State Income Tax", 2375, 4250),
                          ("18 Local wages, tips, etc.", "W-3 Local Wages", 4250, 6125),
                          ("19 Local income tax", "W-3 Local Income Tax", 6125, 8000)])
    body += left_box("h Other EIN used this year", "W-3 Other EIN", box_top(6), box_top(7))
    # The employer's contact and the kind of payer and of employer.
    body += state_row(8, [("Employer's contact person", "W-3 Contact Person", 500, 3000),
                          ("Employer's email address", "W-3 E-mail Address", 5000, 8000)], just=LEFT)
    body += phone_box("Employer's telephone number", "W-3 Telephone Area Code", "W-3 Telephone", 8, 3000, 5000)
    body += state_row(9, [("Kind of Employer", "W-3 Kind of Employer", 5000, 8000)], just=LEFT)
    body += phone_box("Employer's fax number", "W-3 Fax Area Code", "W-3 Fax", 9, 500, 2500)
    top = box_top(9)
    body += [rule((2500, top, 2500, top + BOX_HIGH)), text("b Kind of Payer", (2540, top + 20, 4960, top + 190)),
             data("W-3 Kind of Payer Mark", (2540, top + 200, 2740, top + 400)),
             data("W-3 Kind of Payer", (2800, top + 200, 4960, top + 400))]
    return LETTER, body


# The 1099s and the 1096 on plain paper, as the substitute forms of
# Publication 1179 set them out: the payer and recipient boxes down the
# left, the numbered boxes two to a row on the right, the state boxes along
# the foot, each holding the first state's line over the second's.
def mark_box(caption, field, row, column):
    left, right = COLUMNS[column], COLUMNS[column + 1]
    top = box_top(row)
    return [rule((left, top, right, top)), text(caption, (left + 40, top + 20, right - 40, top + 190)),
            data(field, (left + 40, top + 200, left + 400, top + 400))]


def numbered_boxes(boxes, marks):
    body = []
    for n, (caption, field) in enumerate(boxes):
        row, column = divmod(n, 2)
        if field is None:
            left, right = COLUMNS[column], COLUMNS[column + 1]
            top = box_top(row)
            body += [rule((left, top, right, top)), text(caption, (left + 40, top + 20, right - 40, top + 190))]
        elif field in marks:
            body += mark_box(caption, field, row, column)
        else:
            body += amount_box(caption, field, row, column)
    return body


def state_lines(row, captions):
    top = box_top(row)
    bounds = [(500, 3000), (3000, 5500), (5500, 8000)]
    body = [rule((500, top, 8000, top))]
    for (caption, (left, right)), (_, field) in zip(zip(captions, bounds), STATE_1099):
        body += [rule((left, top, left, top + 2 * BOX_HIGH)), text(caption, (left + 40, top + 20, right - 40, top + 190))]
        for line in (1, 2):
            y = top + 200 + 300 * (line - 1)
            body.append(data("%s %d" % (field, line), (left + 40, y, right - 40, y + 200), just=RIGHT))
    return body


def form_1099(title, name, boxes, state_captions):
    rows = max((len(boxes) + 1) // 2, 6)
    body = [text(title, (500, 500, 2400, 800)), text(name, (2500, 500, 6500, 800)),
            data("1099 Corrected", (6600, 500, 6800, 700)), text("CORRECTED", (6850, 500, 8000, 700)),
            rule((500, FORM_TOP, 500, box_top(rows) + 2 * BOX_HIGH)),
            rule((COLUMNS[0], FORM_TOP, COLUMNS[0], box_top(rows))),
            rule((COLUMNS[1], FORM_TOP, COLUMNS[1], box_top(rows))),
            rule((8000, FORM_TOP, 8000, box_top(rows) + 2 * BOX_HIGH)),
            rule((500, box_top(rows) + 2 * BOX_HIGH, 8000, box_top(rows) + 2 * BOX_HIGH))]
    body += left_box("PAYER'S name, address, and ZIP code", "Company Name and Address", box_top(0), box_top(2))
    body += left_box("PAYER'S TIN", "Company Text 3", box_top(2), box_top(3))
    body += left_box("RECIPIENT'S TIN", "Recipient TIN", box_top(3), box_top(4))
    body += left_box("RECIPIENT'S name, address, and ZIP code", "Name and Address", box_top(4), box_top(rows))
    body += numbered_boxes(boxes, {"1099 Direct Sales", "1099 FATCA Filing"})
    body += [data("1099 Second TIN Notice", (COLUMNS[0] - 900, box_top(rows) - 200, COLUMNS[0] - 700, box_top(rows) - 20)),
             text("2nd TIN not.", (COLUMNS[0] - 650, box_top(rows) - 200, COLUMNS[0] - 40, box_top(rows) - 20))]
    body += state_lines(rows, state_captions)
    return LETTER, body


def form_1096():
    body = form_frame("Form 1096", "Annual Summary and Transmittal of U.S. Information Returns", 7, 6)
    body += left_box("FILER'S name, address, and ZIP code", "Company Name and Address", box_top(0), box_top(3))
    body += left_box("Name of person to contact", "1096 Contact Name", box_top(3), box_top(4))
    top = box_top(4)
    body += [rule((500, top, COLUMNS[0], top)), text("Telephone number", (540, top + 20, COLUMNS[0] - 40, top + 190)),
             data("1096 Telephone Area Code", (540, top + 200, 1100, top + 400)),
             data("1096 Telephone", (1150, top + 200, COLUMNS[0] - 40, top + 400))]
    top = box_top(5)
    body += [rule((500, top, COLUMNS[0], top)), text("Fax number", (540, top + 20, COLUMNS[0] - 40, top + 190)),
             data("1096 Fax Area Code", (540, top + 200, 1100, top + 400)),
             data("1096 Fax", (1150, top + 200, COLUMNS[0] - 40, top + 400))]
    body += left_box("Email address", "1096 E-mail Address", box_top(6), box_top(7))
    body += amount_box("1 Employer identification number", "Company Text 3", 0, 0)
    body += amount_box("3 Total number of forms", "1096 Number of Forms", 0, 1)
    body += amount_box("4 Federal income tax withheld", "1096 Federal Income Tax Withheld", 1, 0)
    body += amount_box("5 Total amount reported with this Form 1096", "1096 Total Amount Reported", 1, 1)
    return LETTER, body


def form_1099_nec():
    return form_1099("Form 1099-NEC", "Nonemployee Compensation", NEC_BOXES,
                     ["5 State tax withheld", "6 State/Payer's state no.", "7 State income"])


def form_1099_misc():
    return form_1099("Form 1099-MISC", "Miscellaneous Information", MISC_BOXES,
                     ["16 State tax withheld", "17 State/Payer's state no.", "18 State income"])


def on_stationery(sheet):
    """A tax form printed into the government's printed form, which has
    the boxes and captions: the data alone, in the plain-paper form's
    places."""
    geometry, elements = sheet
    return geometry, [e for e in elements if e[2] & 0xF in (KIND_DATA, KIND_BARCODE)]


def page_forms(make, suffix=""):
    """The invoices, packing slips and purchase orders, each made by
    `make` (page_form or plain_page_form)."""
    invoice = lambda heads, fields: make("Invoice", "Bill To:", "Card Name and Address", heads, fields)
    order = lambda heads, fields: make("Purchase Order", "Vendor:", "Card Name and Address", heads, fields,
                                       customer_po=False)
    slip = lambda: make("Packing Slip", "Ship To:", "Ship To Address", SLIP_COLUMNS, SLIP_FIELDS, prices=False,
                        second=("Bill To:", "Card Name and Address"))
    forms = {
        1: ("Service invoice", invoice(SERVICE_COLUMNS, SERVICE_FIELDS)),
        2: ("Item invoice", invoice(ITEM_COLUMNS, ITEM_FIELDS)),
        3: ("Professional invoice", invoice(SERVICE_COLUMNS, SERVICE_FIELDS)),
        4: ("Time billing invoice", invoice(TIME_COLUMNS, TIME_FIELDS)),
        5: ("Service packing slip", slip()),
        6: ("Item packing slip", slip()),
        7: ("Professional packing slip", slip()),
        12: ("Service purchase order", order(SERVICE_COLUMNS, SERVICE_FIELDS)),
        13: ("Item purchase order", order(ITEM_COLUMNS, ITEM_FIELDS)),
        14: ("Professional purchase order", order(SERVICE_COLUMNS, SERVICE_FIELDS)),
    }
    return {form_type: (title + suffix, sheet) for form_type, (title, sheet) in forms.items()}


def layouts():
    return {
        **page_forms(page_form),
        8: ("Service shipping label", shipping_label()),
        9: ("Item shipping label", shipping_label()),
        10: ("Professional shipping label", shipping_label()),
        11: ("Time billing shipping label", shipping_label()),
        17: ("Mailing labels, 30 to a sheet", mailing_label()),
        0: ("Check with two vouchers", check_with_vouchers()),
        24: ("Receipt", payment_letter("Receipt", "Received From:", True, False)),
        15: ("Invoice statement", statement()),
        16: ("Activity statement", activity_statement()),
        25: ("Period statement", period_statement()),
        26: ("Employee information", employee_information()),
        18: ("W-2 on the printed form", on_stationery(w2())),
        19: ("W-3 on the printed form", on_stationery(w3())),
        20: ("1099-MISC on the printed form", on_stationery(form_1099_misc())),
        21: ("1096 on the printed form", on_stationery(form_1096())),
        33: ("1099-NEC on the printed form", on_stationery(form_1099_nec())),
    }


def plain_paper_layouts():
    """The second standard layout of each form type: the check with its
    two vouchers (the first check layout has them too, so that a check
    printed without a layout chosen keeps its stubs), the page forms and
    tax forms on plain paper, the labels one to a page, and the layouts of
    the form types offered only a second."""
    labels = {t: ("%s shipping label, single" % kind, single_label(shipping_label()))
              for t, kind in [(8, "Service"), (9, "Item"), (10, "Professional"), (11, "Time billing")]}
    return {
        0: ("Check with two vouchers", check_with_vouchers()),
        **page_forms(plain_page_form, " on plain paper"),
        15: ("Invoice statement on plain paper", plain_statement(statement())),
        16: ("Activity statement on plain paper", plain_statement(activity_statement())),
        17: ("Mailing label, single", single_label(mailing_label())),
        24: ("Receipt on plain paper", plain_receipt()),
        18: ("W-2 on plain paper", w2()),
        19: ("W-3 on plain paper", w3()),
        20: ("1099-MISC on plain paper", form_1099_misc()),
        21: ("1096 on plain paper", form_1096()),
        33: ("1099-NEC on plain paper", form_1099_nec()),
        **labels,
        **second_only_layouts(),
    }


def second_only_layouts():
    """The form types the catalogue offers only a second standard layout
    for: the pay stub, the remittance advices and the employee form."""
    return {
        28: ("Pay stub", pay_stub()),
        29: ("Remittance advice for bill payments", payment_letter("Remittance Advice", "Paid To:", False, True,
                                                                   bills=True)),
        30: ("Remittance advice for checks", payment_letter("Remittance Advice", "Paid To:", False, True)),
        31: ("Remittance advice for credit refunds", payment_letter("Remittance Advice", "Paid To:", False, True)),
        32: ("Employee form", employee_form()),
    }


def resource_id(form_type, source=0):
    return 4000 + form_type + 30 * source if form_type < 30 else 4970 + form_type + 100 * source


def rect_text(rect):
    left, top, right, bottom = rect
    return f"{top} {left} {bottom} {right}"


def write(out):
    out.write("# The standard form layouts and their field lists, written by\n"
              "# tools/standard_forms.py from its tables (change them there). 'Cust'\n"
              "# 4000 + form type holds a form type's first standard layout, 4030 +\n"
              "# form type its second (from form type 30 on, 4970 and 5070 + form\n"
              "# type); 'Ints' 4011 gives each data-field number its report field,\n"
              "# string list 4011 its name and 4015 its sample text; 4012 holds the\n"
              "# standard texts.\n"
              "file ZORVTRES.rsrc\n")
    sources = [(form_type, 0, layout) for form_type, layout in layouts().items()]
    sources += [(form_type, 1, layout) for form_type, layout in plain_paper_layouts().items()]
    for form_type, source, (title, (geometry, elements)) in sorted(sources):
        rect, down, across, paper = geometry
        out.write(f"\n# {title}.\n'Cust' {resource_id(form_type, source)}\n")
        out.write(f"  rect: {rect_text(rect)} v16: {down} v18: {across} v20: {paper}\n")
        for erect, item, flags, extra, variant in elements:
            kind = flags & 0xF
            v24 = extra if kind in (KIND_RECT, KIND_LINE) else 0
            raw = stored_flags(flags).to_bytes(4, "little").hex().upper()
            out.write(f"  rect: {rect_text(erect)} v16: {item} v18: {variant} flags: x\"{raw}\" v24: {v24} "
                      "v26: 0\n")
        out.write("end\n")
    out.write("\n'Ints' 4011\n")
    for field_id, _, _ in FIELDS:
        out.write(f"  value: {field_id}\n")
    out.write("end\n\n'STR#' 4011\n")
    for _, name, _ in FIELDS:
        out.write(f"  text: \"{name}\"\n")
    out.write("end\n\n'STR#' 4015\n")
    for _, _, sample in FIELDS:
        out.write(f"  text: \"{sample}\"\n")
    out.write("end\n\n'STR#' 4012\n")
    for words in TEXTS:
        out.write(f"  text: \"{words}\"\n")
    out.write("end\n")


if __name__ == "__main__":
    write(sys.stdout)

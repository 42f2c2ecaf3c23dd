"""Where a print run puts the words of a form layout, worked out from the
rules of the renderer and the print loop alone.

Each input line is one print as JSON:
  form        [left, top, right, bottom] of one form on the sheet
  across, down, copies
  lineHeight  {point size: the output device's height of one text line}
  elements    [{kind, band, rect, variant, inactive, hidden, size, text,
                description, number, background, placement, picture}]
                (description: a data field showing the line's
                description; number: a data field or barcode showing the
                record's number, a card's name; text: a text field's own
                text; picture: [name, natural width, natural height] of a
                picture's bitmap, null for none)
  walk        how a record's lines are found: "document" (a sale's or
                purchase's lines), "payment" (a payment's journal lines),
                "statement" (a customer's sales), "none"
  vouchers    whether each line is drawn in both line bands (1 and 4)
                without overflow (checks and receipts)
  records     [[{text, leftOut, status} of each line], ...]: text the
                line shows; a payment's line marked left out; a
                statement's sale's status
  numbers     [the number (name) of each record]
  sources     [the window kind each check's payment was entered in]; null
                for other forms
The answer line is "pages N" followed by "|text page left top right bottom"
for every word printed, "|@name page left top right bottom" for every
picture drawn and "|#value page" for every barcode's bars, all in
thousandths of an inch.
"""
import json
import sys

DATA, TEXT, PICTURE, BARCODE = 0, 1, 2, 5
# A barcode's caption stands 14 mm under the bars' top and is 10 mm high.
MM = 1000 / 25.4
CAPTION_DROP, CAPTION_HIGH = 14 * MM, 10 * MM
LONGEST_CAPTION = 22
BODY, LINES, FOOT, VOUCHER, FIRST = 0, 1, 2, 4, 5
OPEN, CREDIT = 2, 3
PAY_EMPLOYEE = 113
# A check prints in the variant of its payment's window: a paycheck, a
# bill payment, a customer refund, else a spend-money payment.
CHECK_VARIANTS = {113: 4, 31: 2, 32: 3}


def variant_of(job, number):
    sources = job.get("sources")
    if sources is None:
        return 0
    return CHECK_VARIANTS.get(sources[number], 1)


class Sheet:
    """The cell the next form takes: across first, then down, then a page."""

    def __init__(self, across, down):
        self.across, self.down = across, down
        self.column = self.row = self.page = 0

    def next_cell(self):
        self.column += 1
        if self.column >= self.across:
            self.column = 0
            self.row += 1
            if self.row >= self.down:
                self.row = 0
                self.page += 1


def prints(element, variant):
    # An element of variant 0 belongs to every variant of the form.
    return (not element["inactive"] and not element["hidden"]
            and element["variant"] in (0, variant))


def element_text(element, line, number):
    if element["kind"] == TEXT:
        return element["text"] or ""
    if element["kind"] == DATA and element.get("description"):
        return line if line is not None else ""
    if element["kind"] in (DATA, BARCODE) and element.get("number"):
        return number
    return ""


def caption(value):
    """A printed barcode's caption: a star, the value's first three
    characters, a blank and the value from its fifth character on without
    its leading zeros, at most 22 characters less the zeros left out."""
    rest = value[4:]
    zeros = len(rest) - len(rest.lstrip("0"))
    return ("*" + value[:3] + " " + rest[zeros:])[:LONGEST_CAPTION - zeros]


def cell_origin(job, sheet):
    w = job["form"][2] - job["form"][0]
    h = job["form"][3] - job["form"][1]
    return job["form"][0] + sheet.column * w, job["form"][1] + sheet.row * h


def background(job, sheet, words):
    """The first element marked as the background, under the whole form by
    its placement: its natural size at the form's top left or centred,
    tiled from the top left until the form is covered, or stretched."""
    found = [e for e in job["elements"] if e.get("background")]
    if not found or not found[0].get("picture"):
        return
    name, w, h = found[0]["picture"]
    x, y = cell_origin(job, sheet)
    width = job["form"][2] - job["form"][0]
    height = job["form"][3] - job["form"][1]
    placement = found[0]["placement"]
    if placement == 1:
        tiles = [(x + (width - w) / 2, y + (height - h) / 2)]
    elif placement == 2:
        tiles = [(x + i * w, y + j * h) for j in range(-(-height // h)) for i in range(-(-width // w))]
    elif placement == 3:
        words.append(("@" + name, sheet.page, x, y, x + width, y + height))
        return
    else:
        tiles = [(x, y)]
    for left, top in tiles:
        words.append(("@" + name, sheet.page, left, top, left + w, top + h))


def line_height(job, variant, band):
    heights = [job["lineHeight"][str(e["size"])] for e in job["elements"]
               if e["band"] == band and e["kind"] in (DATA, TEXT, BARCODE)
               and not e["inactive"] and e["variant"] in (0, variant)]
    return max(heights, default=0)


def record_lines(job, number):
    """The texts of the record's lines: a document's lines; a payment's
    lines but those marked left out (its own line is the form's face, a
    paycheck's too); a statement's open sales, then its credits."""
    lines = job["records"][number]
    walk = job["walk"]
    if walk == "document":
        return [l["text"] for l in lines]
    if walk == "payment":
        return [l["text"] for l in lines if not l["leftOut"]]
    if walk == "statement":
        return ([l["text"] for l in lines if l["status"] == OPEN] +
                [l["text"] for l in lines if l["status"] == CREDIT])
    return []


def line_area(job):
    for e in job["elements"]:
        if e["band"] == LINES:
            return e["rect"][3] - e["rect"][1]
    return 0


def draw_band(job, sheet, band, offset, line, number, variant, words):
    x, y = cell_origin(job, sheet)
    for e in job["elements"]:
        if e["band"] != band or not prints(e, variant):
            continue
        left, top, right, bottom = e["rect"]
        top += offset
        bottom += offset
        if e["kind"] == PICTURE:
            if e.get("picture") and not e.get("background"):
                words.append(("@" + e["picture"][0], sheet.page, x + left, y + top, x + right, y + bottom))
            continue
        text = element_text(e, line, number)
        if not text:
            continue
        if e["kind"] == BARCODE:
            words.append(("#" + text, sheet.page, x + left, y + top, x + right, y + top))
            top += CAPTION_DROP
            bottom = top + CAPTION_HIGH
            for word in caption(text).split():
                words.append((word, sheet.page, x + left, y + top, x + right, y + bottom))
            continue
        if band in (LINES, VOUCHER):
            bottom = min(bottom, top + job["lineHeight"][str(e["size"])])
        words.append((text, sheet.page, x + left, y + top, x + right, y + bottom))


def draw_record(job, sheet, lines, number, variant, words):
    area = line_area(job)
    height = line_height(job, variant, LINES)
    background(job, sheet, words)
    draw_band(job, sheet, FIRST, 0, None, number, variant, words)
    draw_band(job, sheet, BODY, 0, None, number, variant, words)
    if job["vouchers"]:
        # Each line in both line bands, each band at its own running offset
        # by its own line height, on the one form.
        voucher_height = line_height(job, variant, VOUCHER)
        for index, line in enumerate(lines):
            draw_band(job, sheet, LINES, index * height, line, number, variant, words)
            draw_band(job, sheet, VOUCHER, index * voucher_height, line, number, variant, words)
    else:
        offset = 0
        for index, line in enumerate(lines):
            if index > 0 and offset + height > area:
                sheet.next_cell()
                draw_band(job, sheet, BODY, 0, None, number, variant, words)
                offset = 0
            draw_band(job, sheet, LINES, offset, line, number, variant, words)
            offset += height
    draw_band(job, sheet, FOOT, 0, None, number, variant, words)


def run(job):
    sheet = Sheet(job["across"], job["down"])
    words = []
    records = job["records"]
    for number in range(len(records)):
        variant = variant_of(job, number)
        lines = record_lines(job, number)
        for copy in range(job["copies"]):
            if copy > 0:
                sheet.next_cell()
            draw_record(job, sheet, lines, job["numbers"][number], variant, words)
        if number + 1 < len(records):
            sheet.next_cell()
    return sheet.page + 1, words


for text_line in sys.stdin:
    if not text_line.strip():
        continue
    pages, printed = run(json.loads(text_line))
    answer = "pages %d" % pages
    for word in printed:
        answer += "|%s %d %.1f %.1f %.1f %.1f" % word
    print(answer)

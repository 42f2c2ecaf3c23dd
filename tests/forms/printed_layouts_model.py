"""Where a print run puts the words of a form layout, worked out from the
rules of the renderer and the print loop alone.

Each input line is one print as JSON:
  form        [left, top, right, bottom] of one form on the sheet
  across, down, copies
  lineHeight  {point size: the output device's height of one text line}
  elements    [{kind, band, rect, variant, inactive, hidden, size, text,
                description, number}]  (description: a data field showing
                the line's description; number: one showing the record's
                number, a card's name; text: a text field's own text)
  records     [[description of each line], ...] (none for a card or a
                check)
  numbers     [the number (name) of each record]
  sources     [the window kind each check's payment was entered in]; null
                for other forms
The answer line is "pages N" followed by "|text page left top right bottom"
for every word printed, all in thousandths of an inch.
"""
import json
import sys

DATA, TEXT, BARCODE = 0, 1, 5
BODY, LINES, FOOT, FIRST = 0, 1, 2, 5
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
    if element["kind"] == DATA and element.get("number"):
        return number
    return ""


def line_height(job, variant):
    heights = [job["lineHeight"][str(e["size"])] for e in job["elements"]
               if e["band"] == LINES and e["kind"] in (DATA, TEXT, BARCODE)
               and not e["inactive"] and e["variant"] in (0, variant)]
    return max(heights, default=0)


def line_area(job):
    for e in job["elements"]:
        if e["band"] == LINES:
            return e["rect"][3] - e["rect"][1]
    return 0


def draw_band(job, sheet, band, offset, line, number, variant, words):
    w = job["form"][2] - job["form"][0]
    h = job["form"][3] - job["form"][1]
    x = job["form"][0] + sheet.column * w
    y = job["form"][1] + sheet.row * h
    for e in job["elements"]:
        if e["band"] != band or not prints(e, variant):
            continue
        text = element_text(e, line, number)
        if not text:
            continue
        left, top, right, bottom = e["rect"]
        top += offset
        bottom += offset
        if band == LINES:
            bottom = min(bottom, top + job["lineHeight"][str(e["size"])])
        words.append((text, sheet.page, x + left, y + top, x + right, y + bottom))


def draw_record(job, sheet, lines, number, variant, words):
    area = line_area(job)
    height = line_height(job, variant)
    draw_band(job, sheet, FIRST, 0, None, number, variant, words)
    draw_band(job, sheet, BODY, 0, None, number, variant, words)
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
    for number, lines in enumerate(records):
        for copy in range(job["copies"]):
            if copy > 0:
                sheet.next_cell()
            draw_record(job, sheet, lines, job["numbers"][number], variant_of(job, number), words)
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

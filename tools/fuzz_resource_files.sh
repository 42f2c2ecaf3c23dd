#!/usr/bin/env bash
# Builds a fuzz target (the resource reader's by default, the window-opening
# path's, the import file reader's, the archive walk's, the packed DIB
# checks', the field-value reader's or the report resource loaders') with
# clang in the fuzz targets' build folder (tools/fuzz_build.sh) and runs it
# for a bounded time (SECONDS, 20
# by default; the run ends at most 5 seconds after it), seeded with the
# resource files that build compiles, a few small import files, two small
# archives, a small DIB, a few field records, two report resources, a
# few year-end records, damaged records for the report fields, a stored
# sale or spend and receive money rows.
#   tools/fuzz_resource_files.sh BUILD_FOLDER [SECONDS] [TARGET]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=${2:-20}
target=${3:-fuzz_resource_files}
# The test command builds every target once before its fuzz runs and says
# so with ZORV_FUZZ_BUILT=1; by hand, the target is built here.
[ "${ZORV_FUZZ_BUILT:-0}" = 1 ] || "$top/tools/fuzz_build.sh" "$build" "$target"
corpus=$build/${target}_corpus
rm -rf "$corpus"
mkdir -p "$corpus"
if [ "$target" = fuzz_zip_archive ]; then
  # Archives: a plain one and one with a climbing name, a link and a folder.
  /usr/bin/python3 -B - "$corpus" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1] + "/plain.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Company.zrv", b"company bytes" * 50)
    z.writestr("Letters/a.txt", "letter")
with zipfile.ZipFile(sys.argv[1] + "/hostile.zip", "w") as z:
    z.writestr("../up.txt", "up")
    link = zipfile.ZipInfo("link.txt")
    link.create_system = 3
    link.external_attr = 0o120777 << 16
    z.writestr(link, "/etc/hostname")
    z.writestr("folder/", "")
PY
elif [ "$target" = fuzz_packed_dib ]; then
  # A 3 by 2 DIB of 8 bits with a full colour table.
  { printf '\050\000\000\000\003\000\000\000\002\000\000\000\001\000\010\000'
    head -c 24 /dev/zero; head -c 1032 /dev/zero; } >"$corpus/dib8.bin"
elif [ "$target" = fuzz_clipboard_dib ]; then
  # A clipboard block of 320 bytes (a 16 by 27 DIB of 4 bits) and the same
  # header in a block one byte short.
  for seed in 'whole \100\001' 'short \077\001'; do
    { printf "${seed#* }"; printf '\050\000\000\000\020\000\000\000\033\000\000\000\001\000\004\000'
      head -c 304 /dev/zero; } >"$corpus/dib4_${seed%% *}.bin"
  done
elif [ "$target" = fuzz_field_values ]; then
  # Field values: format, offset (2 bytes), width, bit number, list; then the record.
  printf '\021\020\000\036\000\0000123456789abcdefText\r\nmore text\000' >"$corpus/text.bin"
  printf '\000\001\000\001\011\000\377\377\377' >"$corpus/bit.bin"
  printf '\011\004\000\016\002\000abcdefgh' >"$corpus/double.bin"
elif [ "$target" = fuzz_report_resources ]; then
  # Report resources: the first byte picks the catalogue (0), the format (1)
  # or the older format (2); the rest is the resource as stored.
  /usr/bin/python3 -B - "$corpus" <<'PY'
import struct, sys
def entry(name, group, report):
    return name.ljust(48, b"\0") + struct.pack(">h", 1) + b"Help".ljust(16, b"\0") + struct.pack(">hhhh", 3, 0, group, report) + b"".ljust(16, b"\0")
open(sys.argv[1] + "/catalogue.bin", "wb").write(b"\0" + struct.pack(">h", 2) + entry(b"Balance Sheet", 1, 17) + entry(b"Hidden", -1, 226))
def rev(v):
    return int(format(v, "032b")[::-1], 2)
words = [339, 4, 0, 60, 1, 1, 1, 2]
words += [100, 2157, 0, 0, 0, 0, 1, 1, 2, 3, 4]
words += [2157, 2, 2, 5, 0]
words += [2157, rev(8), -1, 1]
item = [0, 1, 2157, 1, 5, 10, 1, 0, rev(0x200000 | 0x10000 | 0x400000), 0, 0, 0, 0, 0, 0]
words += [6, rev(0), 0, 0, 1, 1] + item
words += [8, rev(0x80000000), 0, 0, 1, 1] + item
body = b"".join(struct.pack(">i", w if w < 2**31 else w - 2**32) for w in words)
open(sys.argv[1] + "/format.bin", "wb").write(b"\1" + body)
PY
elif [ "$target" = fuzz_custom_report_file ]; then
  # A saved custom report: two columns, nine fonts, the options record and
  # one filter-slot id.
  /usr/bin/python3 -B - "$corpus" <<'PY'
import struct, sys
desc = b"Month end\0"
head = b"TwxyZRVP" + struct.pack(">iiii", 13, 0, 0, 0) + bytes(488)
head += struct.pack(">iihhh", len(desc), 2, 17, 1, 0) + desc
cols = struct.pack(">iiiiii", 1, 20, 2, 0, 12, 1)
styles = struct.pack(">hh", 500, 250)
for k in range(9):
    styles += struct.pack(">7h", k, 9, 1, 0, 0, 0, 255)
styles += struct.pack(">hBB", 0, 1, 1)
names = b"".join(b"Arial\0" for k in range(9))
fonts = struct.pack(">ih", 2 + len(names), 9) + names
options = bytearray(1132)
struct.pack_into(">ii", options, 252, 17, 339)
struct.pack_into(">i", options, 108, 1)
options[796:800] = b"Text"
open(sys.argv[1] + "/custom.rpt", "wb").write(head + cols + styles + fonts + bytes(options) + struct.pack(">i", 42))
PY
elif [ "$target" = fuzz_report_batches ]; then
  # A batch stream of two batches (the first byte even, then the count)
  # and a recent reports record of two entries (the first byte odd).
  /usr/bin/python3 -B - "$corpus" <<'PY'
import struct, sys
stream = struct.pack("<ih", 41, 2) + struct.pack("<hhh", 1, 0, 1) + struct.pack("<hhh", 12, 0, 1)
stream += struct.pack("<ih", 42, 1) + struct.pack("<hhh", 5, 0, 1)
open(sys.argv[1] + "/batches.bin", "wb").write(b"\0" + struct.pack("<h", 2) + stream)
record = bytearray(28 + 6 * 25)
struct.pack_into("<h", record, 24, 2)
struct.pack_into("<hhhhhh", record, 28, 12, 1, 0, 5, 1, 0)
open(sys.argv[1] + "/recent.bin", "wb").write(b"\1" + bytes(record))
PY
elif [ "$target" = fuzz_service_answers ]; then
  # The first byte picks, by its remainder by three, a service answer, a
  # card track or a returned-payment notice file.
  printf '\000status=Approved\r\nreference=77\nname=status=A\n' >"$corpus/answer.txt"
  printf '\001%%B4111111111111111^TEST/A^2512101?!;4111111111111111=2512?' >"$corpus/track.txt"
  printf '\0021,,,20250615\r\n5,RET\r\n6,R,R01,,,,,,"A,B",,,12.50,,REF\r\n7,,412,1\r\n7,,9,2\r\n7,,,3\r\n7,,20250601,4\r\n' >"$corpus/notices.txt"
elif [ "$target" = fuzz_item_import ]; then
  # Item rows, column n feeding field n; bit 0 of the first byte picks tab
  # or comma.
  printf '\001A-1,Bolt,Y,Y,Y,1-1300,41000,5000,,Steel bolt,,,,,,,,Acme,B7,Y,box,12,5,2,1.25,ea,Y,N,,1,0,10,5,20,30,1.25,1.2,1.1\r\n,No number\r\n' >"$corpus/items.txt"
  printf '\000B-2\tNut\t\t\t1\t13000\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t0\t1e400\t-3\r\n' >"$corpus/items_tab.txt"
  # Adjustment rows (bit 1 of the first byte): quantity, unit cost and
  # amount in columns 6 to 8.
  printf '\003A1,1/3/2025,Count,BOLT,MAIN,5,1.25,,1-1300\r\n,,,NUT,,-2,,-3.5\r\n,,,NUT,,,0.333,1\r\n' >"$corpus/adjustments.txt"
elif [ "$target" = fuzz_bank_transaction_import ]; then
  # Spend Money (first byte even) and Receive Money (odd) rows: bank
  # account, date, number, memo, line account, amount, card id, amounts
  # before and after tax, job, line memo; groups ended by blank records.
  printf '\0001-1100,3/15/2025,101,Rent,,250,,,,,\r\n,,,,6-1000,200,,,,,March\r\n,,,,6-1000,50,,,,J1,\r\n\r\n1-1100,,,,,-9.99,4294967297\r\n,,,,4-1000,-9.99\r\n' >"$corpus/spend.csv"
  printf '\0011-1100,12/31/2025,R123456789,Grants,,1234.56,7\r\n,,,,4-1000,1000\r\n,,,,4-1000,234.56,,,,,"a, b"\r\n\r\n1-1100,2/30/2025,,,,1e400\r\n' >"$corpus/receive.csv"
  # The same with the header columns after the line memo: tax-inclusive
  # mark, card name, first name, card ID, address, payment type, method,
  # category.
  printf '\0001-1100,3/15/2025,102,Supplies,,40,,,,,,Y,Smith,Ann,C100,1 Main St,B,Check,Store\r\n,,,,6-1000,40\r\n\r\n1-1100,3/16/2025,,,,5,,,,,,,Twin Co,,,,Z,Cash,Stores\r\n,,,,6-1000,5\r\n' >"$corpus/payee.csv"
elif [ "$target" = fuzz_activity_import ]; then
  # Activities (first byte even: duplicates refused, odd: updated): ID,
  # name, description, use description, not hourly, not chargeable, rate
  # source, rate, income account, taxed, unit, inactive.
  printf '\000A1,Design,Drawings,,,,A,75.1234,4-1000,Y,,N\r\nA2,Copies,,X,X,,E,0.10,41000,N,Page,\r\nA3,Free,,X,,X,C,9,4-1000,Y,Hour,Y\r\n,No ID\r\n' >"$corpus/activities.csv"
  printf '\001A1,Redesign,,,X,X,C,1e400,4-9999,maybe,Days,Nope\r\nA4,"Caf\303\251, Ltd",,,,,Q,7x,4-1000\r\n' >"$corpus/updates.csv"
elif [ "$target" = fuzz_slip_import ]; then
  # Slips: card last and first names, slip ID, date, activity ID, customer
  # names, units, rate, job, notes, adjustment amount and units, billed
  # amount and units, start, stop, wage category, card ID, record id.
  printf '\000Ruth Ames,,S1,3/5/2025,CONSULT,Acme Stores,,2.5,75.1234,,Review,10,0.5,75,1,23:30,0:30,,,\r\n,,,,ADMIN,,,1,9,J1,,5,,,,9:00,10:00,,EMP-1,\r\n,,AS000001,13/13/2025,COPIES,Acme Stores,,1e400,x,,,,,,,8:00 PM,,,,1\r\n' >"$corpus/slips.csv"
elif [ "$target" = fuzz_timesheet_import ]; then
  # Timesheet entries: employee last and first names, wage category, job,
  # customer names, notes, date, hours, employee card ID and record id,
  # second text, customer card ID and record id.
  printf '\000Ruth Ames,,Hourly Wages,,Acme Stores,,Audit,3/3/2025,7.5,,,Day one,,\r\n,,Hourly Wages,J1,,,,,0,EMP-1,,,C-1,\r\nRuth,Ames,Overtime,,,,,13/13/2025,1e400,,1,,,2\r\n' >"$corpus/timesheets.csv"
elif [ "$target" = fuzz_outside_inputs ]; then
  # The first byte picks an add-on menu file (0), an upgrader hand-back
  # value (1), an FTP name listing (2) or an image file (3).
  printf '\000<?xml version="1.0"?>\n<toolmenu><menu value="Shipping" accelerator="S"><menuitem value="Labels" accelerator="l" oncommand="labels"/><menuseparator/><menu value="Carriers" accelerator="x"><menuitem value="Rates" oncommand="rates"/></menu><note/></menu></toolmenu>\n' >"$corpus/addon.xml"
  printf '\001/home/user/Books Converted.zrv\nNone' >"$corpus/handback.txt"
  printf '\002notices-1.txt\r\n../up.txt\r\nsub/inner.txt\nplain.csv\n' >"$corpus/listing.txt"
  { printf '\003'; cat "$top/resources/program/cursor_hand.png"; } >"$corpus/image.bin"
elif [ "$target" = fuzz_ledger_transfer ]; then
  # Received transfer files: a good one of two transactions and one whose
  # header counts past its end.
  /usr/bin/python3 -B - "$corpus" <<'PY'
import sys
def record(fields):
    r = bytearray(b" " * 128)
    for offset, text in fields:
        r[offset:offset + len(text)] = text
    return bytes(r)
def header(count):
    return record([(0, b"GLXFER.DAT"), (20, b"%6d" % count), (26, b"EXPORT T-L"), (98, b"A")])
def line(first, debit=b"", credit=b""):
    return record([(0, b"3/15/25"), (8, b"1-1100"), (23, b"Matter"), (53, debit), (65, credit), (113, b"T-L"),
                   (116, b"1" if first else b"0")])
good = header(4) + line(True, b"100.00") + line(False, b"", b"100.00") + line(True, b"5") + line(False, b"", b"5")
open(sys.argv[1] + "/good.dat", "wb").write(good)
open(sys.argv[1] + "/huge.dat", "wb").write(header(999999) + line(True, b"1"))
PY
elif [ "$target" = fuzz_year_end_records ]; then
  # Year-end records: two choice bytes, then entries of a table index, a
  # length of 10 bits and the body: a closed sale of March 2024, a payment
  # line of it, a line cut short and an audit entry of 20 bytes.
  /usr/bin/python3 -B - "$corpus" <<'PY'
import struct, sys
def day(y, m, d):
    if m < 3:
        y, m = y - 1, m + 12
    return (153 * m - 457) // 5 + d + (y % 100) * 1461 // 4 + (y // 100) * 146097 // 4 + 1721119
def entry(pick, body):
    return bytes([pick, len(body) & 255, len(body) >> 8]) + body
sale = bytearray(352)
struct.pack_into("<I", sale, 120, day(2024, 3, 1))
struct.pack_into("<h", sale, 136, 4)
line = bytearray(200)
struct.pack_into("<d", line, 16, 10.0)
struct.pack_into("<i", line, 52, 1)
struct.pack_into("<I", line, 84, day(2024, 3, 5))
struct.pack_into("<Ih", line, 96, 1 << 4, 1)
audit = bytearray(20)
struct.pack_into("<I", audit, 16, day(2024, 2, 1))
data = b"\x03\x0c" + entry(2, bytes(sale)) + entry(0, bytes(line)) + entry(0, bytes(line[:50])) + entry(8, bytes(audit))
open(sys.argv[1] + "/year.bin", "wb").write(data)
PY
elif [ "$target" = fuzz_damaged_report_fields ]; then
  # Damaged records for the computed fields: a currency-mode byte, then
  # entries of a type index, a kind, a length of 10 bits and the body; one
  # record of each type with small ids at every fourth byte (so that links
  # land on records), a few cut short, and calendar years closed every day.
  /usr/bin/python3 -B - "$corpus" <<'PY'
import struct, sys
def entry(pick, kind, body):
    return bytes([pick, kind, len(body) & 255, len(body) >> 8]) + body
body = bytearray(400)
for at in range(16, 400, 4):
    struct.pack_into("<i", body, at, 1 + at % 7)
records = b"".join(entry(pick, 1, bytes(body)) for pick in range(26))
short = b"".join(entry(pick, 130, bytes(body[:30])) for pick in range(0, 26, 3))
open(sys.argv[1] + "/linked.bin", "wb").write(b"\x00" + records)
open(sys.argv[1] + "/short.bin", "wb").write(b"\x01" + short)
# Business calendar years (type 10, table entry 7): every day closed in
# three years, and one year cut before its day bits.
def year(y, closed):
    r = bytearray(68)
    struct.pack_into("<h", r, 20, y)
    r[22:68] = bytes([0xFF if closed else 0]) * 46
    return bytes(r)
calendar = b"".join(entry(7, 13, year(y, True)) for y in (2024, 2025, 2026)) + entry(7, 13, year(2027, True)[:21])
open(sys.argv[1] + "/calendar.bin", "wb").write(b"\x00" + calendar)
PY
elif [ "$target" = fuzz_stored_document ]; then
  # A stored sale: the kind byte, then a document of 352 bytes and two
  # lines, each a length of 9 bits and the body.
  /usr/bin/python3 -B - "$corpus" <<'PY'
import struct, sys
def entry(body):
    return bytes([len(body) & 255, len(body) >> 8]) + body
sale = bytearray(352)
sale[40:48] = b"00000001"
line = bytearray(200)
struct.pack_into("<d", line, 16, 2.0)
open(sys.argv[1] + "/sale.bin", "wb").write(b"\x00" + entry(bytes(sale)) + entry(bytes(line)) + entry(bytes(line[:60])))
PY
elif [ "$target" = fuzz_tax_table_file ]; then
  # The tax-table writer's files, whole (first byte 0) and as deciphered
  # bodies for the target to encipher (first byte 1).
  /usr/bin/python3 -B - "$corpus" "$top" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[2] + "/tools")
import payroll_tax_tables as w
top = sys.argv[2]
texts = w.string_list(top + "/resources/ZOVIDIR/payroll_tax_tables.rdef", 6030)
key = texts[39].encode("latin-1")
files = w.hostile_files(key, *w.read_source(top + "/resources/payroll/tax_tables_2026.tsv"))
for name, data in files.items():
    if len(data) > 65536:
        continue
    body = w.arc4(key, data[w.HEADER_SIZE:])
    open(os.path.join(sys.argv[1], name + ".file"), "wb").write(b"\0" + data)
    open(os.path.join(sys.argv[1], name + ".body"), "wb").write(b"\1" + body)
PY
elif [ "$target" = fuzz_tax_forms_list ]; then
  # A forms list of a federal and a state form, and one whose title runs
  # past its bound in two-byte characters.
  printf '941\tQuarterly Federal Tax Return\tFederal\t941\t\t\t3\t0\tThe quarter\r\nDE 9\tQuarterly Return\tCA\tDE9\t\t\t3\t4\tThe state\r\n' >"$corpus/list.txt"
  /usr/bin/python3 -B -c 'import sys; open(sys.argv[1], "wb").write(b"W2\t" + "\u00e9".encode() * 200 + b"\tFederal\tW-2\t\t\t2\t0\n")' "$corpus/long.txt"
elif [ "$target" = fuzz_pay_calc ]; then
  # Tables and a pay as the target reads them: a tax count, then each tax's
  # code, table code, flags and rows; the history switches; the record.
  /usr/bin/python3 -B - "$corpus" <<'PY'
import random, sys
for seed in range(4):
    rng = random.Random(seed)
    open(f"{sys.argv[1]}/pay{seed}.bin", "wb").write(bytes(rng.randrange(256) for _ in range(400)))
PY
elif [ "$target" = fuzz_import_requests ]; then
  # Outside requests: the request kind less 1 (9 a service sale, 14 a service
  # purchase, 23 customer payments), the option flags shifted right by one
  # (1 comma, 3 comma with a header), then the file.
  printf '\011\001Acme,,,,,,,00000001,3/1/2025,,,,,,Design,,4-1000,,,,,,,,,,300\r\nAcme,,,,,,,,3/1/2025,,,,,,Print,,4-1000,,,,,,,,,,45.5\r\n\r\nNobody,,,,,,,,13/45/2025\r\n' >"$corpus/sale.txt"
  printf '\016\003Name,Number,Date\r\nSupplies,,,,,,,,3/2/2025,,,,,,Paper,,6-1000,,,,,,,,,,120,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,20\r\n' >"$corpus/purchase.txt"
  printf '\027\001Acme,,,,,,,1-1100,3/5/2025,CR1,,00000001,,100\r\n' >"$corpus/payment.txt"
elif [ "$target" = fuzz_form_files ] || [ "$target" = fuzz_designer_layouts ]; then
  # A form file of a data field, an own-text field, a picture and a line
  # (first byte 0), a standard layout of three entries (1), a counted list
  # of paper widths (2) and a stored layout of two elements in one record
  # (3). The designer's target edits the form file, its first byte seeding
  # the edits.
  /usr/bin/python3 -B - "$corpus" <<'PY'
import struct, sys
head = struct.pack("<ihii", 1, 1, 13, 0) + b"EmxxZRVP" + struct.pack("<i", 0) + b"Invoice".ljust(32, b"\0")
head = head.ljust(512, b"\0") + struct.pack("<hhhhhhhi", 0, 0, 8500, 11000, 1, 1, 0, 4)
def record(kind, item, font, block):
    return struct.pack("<hhhhihhIhhIIIhhhi", 100, 100, 900, 300, item, 0, 0, kind, 1, 0, 0, 0xFFFFFF, 0, font, 10, 0, len(block)) + block
dib = struct.pack("<iiihhiiiiii", 40, 1, 1, 1, 24, 0, 0, 0, 0, 0, 0) + b"\1\2\3\0"
body = record(0, 12, 0, b"") + record(1 | 0x80, 0, 1, b"Thanks\0") + record(2, 0, 0, dib) + record(4, 0, 1, b"")
names = struct.pack("<h", 2) + b"Arial\0Courier New\0"
open(sys.argv[1] + "/invoice.frm", "wb").write(b"\0" + head + body + struct.pack("<i", len(names)) + names)
cust = struct.pack("<iiiihhhh", 0, 0, 8500, 11000, 1, 1, 0, 3)
for kind, item in ((0, 12), (1, 3), (3, 0)):
    cust += struct.pack("<iiiihhIhh", 100, 100, 900, 300, item, 0, kind | 0x1000, 1, 0)
open(sys.argv[1] + "/standard.bin", "wb").write(b"\1" + cust)
open(sys.argv[1] + "/widths.bin", "wb").write(b"\2" + struct.pack("<hhhh", 3, 8500, 8500, 4125))
stored = struct.pack("<hhhhhhhi", 0, 0, 8500, 11000, 1, 1, 0, 2)
stored += struct.pack("<hhhhihhih", 100, 100, 900, 300, 12, 0, 0x1000, 10 << 16, 0)
stored += struct.pack("<hhhhihhih", 100, 400, 900, 400, 0, 0, 4, 1, 0)
open(sys.argv[1] + "/stored.bin", "wb").write(b"\3\0" + stored)
PY
elif [ "$target" != fuzz_import_reader ]; then
  cp "$build"/bin/*.rsrc "$build"/bin/*.ezad "$corpus"/
else
  # Import files: the first byte picks tab, comma, a QIF dialect or a bank
  # statement.
  printf '\001Name,"Card, ID",12.50\r\n"Quoted ""name""",,-3\r\n\r\nLast,1,2\n' >"$corpus/comma.txt"
  printf '\000Name\tID\t12.50\r\nOther\t\t3\r\n' >"$corpus/tab.txt"
  printf '\002!Type:Bank\nD01/02/2025\nT-12.50\nPPayee\n^\nD1/3/25\nT1,000.00\n^\n' >"$corpus/qif.txt"
  printf '\004!Type:Bank\r\nD01/02/2025\r\nT-12.50\r\nN000123\r\nPPayee\r\nMPayee memo\r\n^\r\nD1/3/2025\r\n' >"$corpus/statement_header.txt"
  printf '\004OFXHEADER:100\n\n<OFX><STMTTRN><DTPOSTED>20250115120000[-5:EST]<TRNAMT>1234,56<CHECKNUM>123456789012345<NAME>Acme</NAME><MEMO>Acme rent</STMTTRN><STMTTRN><DTPOSTED>2025011</STMTTRN></OFX>\n' >"$corpus/statement_tags.txt"
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tools/lsan.supp}
export ZORV_HEADLESS=1
# The target's temporary files go to a folder of this run's own, which a
# target that ends normally must leave empty.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
cd "$build"
# libFuzzer looks at the total time only between inputs, after it has run
# every seed; a slow target (or a loaded machine) would run far past it. The
# run is interrupted a few seconds after the bound, which ends it as a pass:
# timeout then answers 124, while a fault found before stops the run at once
# with libFuzzer's own status.
status=0
timeout --signal=INT --kill-after=10 "$((seconds + 5))" \
  "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus" || status=$?
if [ "$status" -eq 0 ] && [ -n "$(ls -A "$scratch")" ]; then
  echo "$target left files in its temporary folder:" >&2
  ls -AR "$scratch" >&2
  status=1
fi
[ "$status" -eq 124 ] && status=0
exit "$status"

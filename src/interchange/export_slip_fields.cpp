// The field values of the slip exports: activity slips (kind 4) and
// timesheet entries (kind 26), both slip records (record type 32) told
// apart by their kind. The card at byte 72 is the employee or vendor who
// did the work, the one at byte 76 the customer.
#include "core/intl_settings.h"
#include "core/local_time.h"
#include "core/number_format.h"
#include "core/string_utils.h"
#include "data/text_records.h"
#include "interchange/export_record_writer.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"

namespace {

namespace slip {
// Byte offsets into the slip record's body. The offsets from 16 to 64 are read as doubles of eight
// bytes each; the ids, times and the date are read as four-byte integers. The selection of record
// list 379 filters on the same bytes 72 and 104 through constants of its own, so a change of
// layout has to be made in both places.
constexpr int kUnits = 16;
constexpr int kRate = 24;
constexpr int kAdjustmentUnits = 32;
constexpr int kBilledUnits = 40;
constexpr int kAdjustmentAmount = 56;
constexpr int kBilledAmount = 64;
constexpr int kWorker = 72;
constexpr int kCustomer = 76;
constexpr int kActivity = 80;
constexpr int kJob = 84;
constexpr int kStartTime = 88;
constexpr int kElapsedSeconds = 92;
constexpr int kNotes = 100;
constexpr int kDate = 104;
// A text inside the record, at most ten bytes from 114 to 123, so it is read with RecordText and a
// length and not with Field.
constexpr int kSlipId = 114;
constexpr int kSlipIdLength = 10;
constexpr int kPayrollCategory = 128;
}  // namespace slip

constexpr std::int32_t kTimesheetKind = 26;

sys::CString Figure(double x, std::int32_t decimals) { return FormatNumberString(decimals, x); }

sys::CString Plain(std::int32_t value) { return LongToString(value); }

// The slip holds only the id of its notes; n picks the text kept under that id. Both kinds write
// text 1, and timesheets also write text 2 as field 12. Line breaks become spaces here, so a break
// in a note never makes the writer quote the field.
sys::CString Notes(const ExportRecordContext& c, std::int16_t n) {
  return LineBreaksToSpaces(GetType2Text(n, c.Field<std::int32_t>(slip::kNotes)));
}

// The start time, or with stop the start plus the seconds the stopwatch
// ran; empty without a start time.
sys::CString TimeOfDay(const ExportRecordContext& c, bool stop) {
  const auto start = c.Field<std::uint32_t>(slip::kStartTime);
  // Without a start time the stop column stays empty too, even if the slip holds elapsed seconds.
  if (start == 0) return "";
  // With 5400 elapsed seconds the stop is an hour and a half after the start; with 0 both columns
  // show the same time.
  const ProgramTime at = static_cast<ProgramTime>(start) + (stop ? c.Field<std::int32_t>(slip::kElapsedSeconds) : 0);
  sys::CString text;
  FormatTime(text, at, 1);
  return text;
}

// Field numbers belong to the kind: 8 is the units here but the date on a timesheet. Names, notes
// and ids typed by users are set as text only, so the writer's formula guard can apply to them.
// Figures, dates and times go through ExportNumber, since an amount such as -2.50 sent as user
// text would get an apostrophe before it.
void ActivitySlipValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  const std::int32_t worker = c.Field<std::int32_t>(slip::kWorker);
  const std::int32_t customer = c.Field<std::int32_t>(slip::kCustomer);
  switch (field) {
    case 1: value->text = Card_GetName(worker); break;
    case 2: value->text = Card_GetFirstName(worker); break;
    case 3: value->text = RecordText(c.recordType, c.recordId, slip::kSlipId, slip::kSlipIdLength).c_str(); break;
    case 4: *value = ExportNumber(FormatDate(c.Field<std::int32_t>(slip::kDate), 0)); break;
    case 5: value->text = Item_GetNumber(c.Field<std::int32_t>(slip::kActivity)); break;
    case 6: value->text = Card_GetName(customer); break;
    case 7: value->text = Card_GetFirstName(customer); break;
    case 8: *value = ExportNumber(Figure(c.Field<double>(slip::kUnits), 2)); break;
    case 9: *value = ExportNumber(Figure(c.Field<double>(slip::kRate), 4)); break;
    // The rate keeps four decimals where units and amounts keep two, so a unit price such as
    // 0.0125 is not rounded away.
    case 10: value->text = Job_GetText(c.Field<std::int32_t>(slip::kJob)); break;
    case 11: value->text = Notes(c, 1); break;
    case 12: *value = ExportNumber(Figure(c.Field<double>(slip::kAdjustmentAmount), 2)); break;
    case 13: *value = ExportNumber(Figure(c.Field<double>(slip::kAdjustmentUnits), 2)); break;
    case 14: *value = ExportNumber(Figure(c.Field<double>(slip::kBilledAmount), 2)); break;
    case 15: *value = ExportNumber(Figure(c.Field<double>(slip::kBilledUnits), 2)); break;
    case 16: *value = ExportNumber(TimeOfDay(c, false)); break;
    case 17: *value = ExportNumber(TimeOfDay(c, true)); break;
    case 18: value->text = PayrollCategory_GetName(c.Field<std::int32_t>(slip::kPayrollCategory)); break;
    case 19: value->text = Card_GetCardId(worker); break;
    case 20: *value = ExportNumber(Plain(worker)); break;
    // The card's record id as the slip stores it, written without reading the card; field 19 is
    // the id text looked up from the card.
    default: break;
  }
}

void TimesheetValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  const std::int32_t worker = c.Field<std::int32_t>(slip::kWorker);
  const std::int32_t customer = c.Field<std::int32_t>(slip::kCustomer);
  switch (field) {
    case 1: value->text = Card_GetName(worker); break;
    case 2: value->text = Card_GetFirstName(worker); break;
    case 3: value->text = PayrollCategory_GetName(c.Field<std::int32_t>(slip::kPayrollCategory)); break;
    case 4: value->text = Job_GetText(c.Field<std::int32_t>(slip::kJob)); break;
    case 5: value->text = Card_GetName(customer); break;
    case 6: value->text = Card_GetFirstName(customer); break;
    case 7: value->text = Notes(c, 1); break;
    case 8: *value = ExportNumber(FormatDate(c.Field<std::int32_t>(slip::kDate), 0)); break;
    case 9: *value = ExportNumber(Figure(c.Field<double>(slip::kUnits), 2)); break;
    case 10: value->text = Card_GetCardId(worker); break;
    case 11: *value = ExportNumber(Plain(worker)); break;
    case 12: value->text = Notes(c, 2); break;
    case 13: value->text = Card_GetCardId(customer); break;
    case 14: *value = ExportNumber(Plain(customer)); break;
    // An unknown field number leaves the value as the caller passed it in.
    default: break;
  }
}

}  // namespace

// Every kind but 26 is taken as an activity slip, while the selection tests for kind 4 and takes
// the rest as timesheets. A further slip kind would need a branch in both.
void ExportSlipRecordValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  if (c.kind == kTimesheetKind) {
    TimesheetValue(c, field, value);
  } else {
    ActivitySlipValue(c, field, value);
  }
}

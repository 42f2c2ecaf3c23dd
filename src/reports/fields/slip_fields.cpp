// Activity slip and timesheet fields (slip_fields.h).
#include "reports/fields/slip_fields.h"

#include <cstring>
#include <vector>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/shared_operations.h"
#include "reports/fields/card_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kItemType = 5;
constexpr std::int16_t kCardType = 11;
constexpr std::int16_t kJobType = 13;
constexpr std::int16_t kSlipType = 32;
constexpr std::int16_t kSlipsByCardDate = 10;
constexpr std::int16_t kKind59 = 59;

constexpr int kUnits = 16;
constexpr int kCard = 72;
constexpr int kSecondCard = 76;
constexpr int kActivity = 80;
constexpr int kJob = 84;
constexpr int kText = 100;
constexpr int kDate = 104;
constexpr int kStatus = 112;
constexpr int kKindText = 114;
constexpr int kKindTextLength = 8;
constexpr int kFlagByte = 124;
constexpr int kPayrollCategory = 128;
constexpr int kItemName = 170;
constexpr int kItemNameLength = 31;
constexpr int kJobNumber = 788;
constexpr int kJobNumberLength = 15;
constexpr int kCardPeriodHours = 408;
constexpr std::int32_t kShortNotesLength = 81;
constexpr std::int16_t kDayNames = 8060;
constexpr char kYes[] = "YES";
constexpr char kNo[] = "NO";

RecordImage Slip(std::int32_t id) { return RecordImage(kSlipType, id); }

sys::CString FlatNotes(const RecordImage& slip, std::int16_t n) {
  const std::int32_t text = slip.IdAt(kText);
  if (text == 0) return {};
  sys::CString notes = LineBreaksToSpaces(GetType2Text(n, text));
  TrimString(notes, false);
  return notes;
}

// Day d (1 to 7) of the report's week.
DayNumber DayOfReportWeek(std::int32_t d) { return ReportWeekStart() + static_cast<DayNumber>(d - 1); }

// The units of the card's slips dated on the day, each to 2 decimals.
double CardUnitsOn(std::int32_t card, DayNumber day) {
  std::uint8_t key[8];
  std::memcpy(key, &card, 4);
  std::memcpy(key + 4, &day, 4);
  double sum = 0;
  for (std::uint8_t* r = FindRecord(kSlipType, kSlipsByCardDate, key, 8, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kSlipType, kSlipsByCardDate, key, 8, kRelationEqual)) {
    const std::int32_t slipId = RecordImageId(r);
    const bool whole = GetRecordSize(r) >= kUnits + 8;
    double units = 0;
    if (whole) std::memcpy(&units, r + kUnits, 8);
    ReleaseRecord(kSlipType, slipId);
    sum += RoundToDecimals(2, units);
  }
  return sum;
}

}  // namespace

DayNumber ReportWeekStart() { return GetWeekStart(CurrentReportRequest.fromDate, GetFirstWeekday()); }

sys::CString TimesheetDayName(std::int32_t d, std::int32_t w) {
  std::int32_t c = d + w + 2;
  if (c > 9) c = d + w - 5;
  return c >= 3 && c <= 9 ? GetIndString(kDayNames, c) : sys::CString();
}

void SlipNotesShortField(std::int32_t id, char* out) {
  sys::CString notes = FlatNotes(Slip(id), 1);
  TruncateString(notes, kShortNotesLength, true);
  WriteTextValue(notes, out);
}

template <std::int16_t N>
void SlipNotesField(std::int32_t id, char* out) {
  WriteTextValue(FlatNotes(Slip(id), N), out);
}
template void SlipNotesField<1>(std::int32_t, char*);
template void SlipNotesField<2>(std::int32_t, char*);

void SlipDateField(std::int32_t id, char* out) { WriteLongValue(Slip(id).Get<std::int32_t>(kDate), out); }
void SlipCardIdField(std::int32_t id, char* out) { WriteLongValue(Slip(id).IdAt(kCard), out); }

void SlipWeekStartField(std::int32_t id, char* out) {
  const RecordImage slip = Slip(id);
  if (!slip.Exists()) return WriteLongValue(0, out);
  WriteLongValue(static_cast<std::int32_t>(GetWeekStart(slip.Get<DayNumber>(kDate), GetFirstWeekday())), out);
}

void SlipPayrollCategoryNameField(std::int32_t id, char* out) {
  const std::int32_t category = Slip(id).IdAt(kPayrollCategory);
  if (category != 0) WriteTextValue(PayrollCategory_GetName(category), out);
}

void SlipCardIdentifierField(std::int32_t id, char* out) {
  const std::int32_t card = Slip(id).IdAt(kCard);
  if (card != 0) WriteTextValue(Card_GetCardId(card), out);
}

void SlipSecondCardNameField(std::int32_t id, char* out) {
  const std::int32_t card = Slip(id).IdAt(kSecondCard);
  if (card != 0) WriteTextValue(Card_GetDisplayName(card), out);
}

void SlipKind59TextField(std::int32_t id, char* out) {
  const RecordImage slip = Slip(id);
  if (slip.Kind() == kKind59) WriteTextValue(slip.Text(kKindText, kKindTextLength), out);
}

void SlipJobTextField(std::int32_t id, char* out) {
  WriteTextValue(RecordImage(kJobType, Slip(id).IdAt(kJob)).Text(kJobNumber, kJobNumberLength), out);
}

void SlipActivityNameField(std::int32_t id, char* out) {
  WriteTextValue(RecordImage(kItemType, Slip(id).IdAt(kActivity)).Text(kItemName, kItemNameLength), out);
}

void SlipCardPeriodHoursField(std::int32_t id, char* out) {
  WriteMoneyValue(RecordImage(kCardType, Slip(id).IdAt(kCard)).Get<double>(kCardPeriodHours), out);
}

void SlipCardHourlyRateField(std::int32_t id, char* out) { WriteMoneyValue(Card_HourlyRate(Slip(id).IdAt(kCard)), out); }

void SlipFlagWordField(std::int32_t id, char* out) {
  const RecordImage slip = Slip(id);
  if (slip.Exists()) WriteTextValue(sys::CString((slip.Get<std::uint8_t>(kFlagByte) & 0x0F) != 0 ? kYes : kNo), out);
}

void DaysSinceSlipField(std::int32_t id, char* out) {
  const RecordImage slip = Slip(id);
  const auto date = slip.Get<DayNumber>(kDate);
  const bool counts = slip.Get<std::int16_t>(kStatus) != 2 && TodayDayNumber > date;
  WriteLongValue(counts ? static_cast<std::int32_t>(TodayDayNumber - date) : 0, out);
}

template <std::int32_t Day>
void SlipDayUnitsField(std::int32_t id, char* out) {
  const RecordImage slip = Slip(id);
  const double units = slip.Exists() ? CardUnitsOn(slip.IdAt(kCard), DayOfReportWeek(Day)) : 0;
  ReportWorkingValues[Day - 1] = units;
  WriteMoneyValue(units, out);
}
template void SlipDayUnitsField<1>(std::int32_t, char*);
template void SlipDayUnitsField<2>(std::int32_t, char*);
template void SlipDayUnitsField<3>(std::int32_t, char*);
template void SlipDayUnitsField<4>(std::int32_t, char*);
template void SlipDayUnitsField<5>(std::int32_t, char*);
template void SlipDayUnitsField<6>(std::int32_t, char*);
template void SlipDayUnitsField<7>(std::int32_t, char*);

void WeekTotalField(std::int32_t /*id*/, char* out) {
  double total = 0;
  for (int d = 0; d < 7; ++d) total += RoundToDecimals(2, ReportWorkingValues[d]);
  WriteMoneyValue(total, out);
}

template <std::int32_t Day>
void DayNameField(std::int32_t /*id*/, char* out) {
  WriteTextValue(TimesheetDayName(Day, GetFirstWeekday()), out);
}
template void DayNameField<1>(std::int32_t, char*);
template void DayNameField<2>(std::int32_t, char*);
template void DayNameField<3>(std::int32_t, char*);
template void DayNameField<4>(std::int32_t, char*);
template void DayNameField<5>(std::int32_t, char*);
template void DayNameField<6>(std::int32_t, char*);
template void DayNameField<7>(std::int32_t, char*);

// The period cursor and its heading fields (period_cursor_fields.h).
#include "reports/fields/period_cursor_fields.h"

#include <cstring>
#include <string>

#include "core/small_utils.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "objects/fiscal_periods.h"
#include "reports/fields/report_request.h"

// Keeps one program-wide cursor over period and year and turns it into the texts that head a
// report's columns or rows. The reset and advance routines do their work on the cursor and write a
// zero short as their own value; the heading routines read the cursor and leave it alone. What a
// heading says therefore depends on which fields the layout has run before it. The fiscal year
// text stands apart: it comes from the report request, not from the cursor.
PeriodCursorState PeriodCursor;

namespace {

constexpr std::int16_t kMonthNames = 20202;
constexpr std::int16_t kFormattingTexts = 20056;
constexpr std::int16_t kFirstYearHeadingItem = 52;
constexpr std::int16_t kYearTexts = 9108;
constexpr std::int16_t kFiscalYearItem = 4;
constexpr std::int16_t kAdjustmentPeriod = 13;

void WriteZeroShort(char* out) { std::memset(out, 0, 2); }

void WriteText(const sys::CString& text, char* out) { CopyToBuffer256(text.c_str(), out); }

}  // namespace

sys::CString PeriodHeading() {
  std::int16_t month = PeriodCursor.period;
  // Works on a local copy, so the cursor stays a period number. Period 13 has no calendar month
  // and goes on unchanged as the item number.
  if (month < kAdjustmentPeriod) FiscalPeriodToMonth(&month);
  const sys::CString name = GetIndString(kMonthNames, month);
  sys::CString heading;
  // Year 0 selects item 52 and year 1 item 53.
  LoadListStringParams(heading, kFormattingTexts, PeriodCursor.year + kFirstYearHeadingItem, name.c_str(), "", "", "");
  return heading;
}

void ResetCursorToFirstYearField(std::int32_t /*recordId*/, char* out) {
  PeriodCursor = {1, 0, 0};
  WriteZeroShort(out);
}

void ResetCursorToSecondYearField(std::int32_t /*recordId*/, char* out) {
  PeriodCursor = {1, 1, 0};
  WriteZeroShort(out);
}

void AdvanceCursorField(std::int32_t /*recordId*/, char* out) {
  ++PeriodCursor.steps;
  ++PeriodCursor.period;
  WriteZeroShort(out);
}

// Period restarts while steps keeps counting: period 12, year 0, steps 11 becomes period 1, year
// 1, steps 12.
void NextCursorYearField(std::int32_t /*recordId*/, char* out) {
  ++PeriodCursor.year;
  ++PeriodCursor.steps;
  PeriodCursor.period = 1;
  WriteZeroShort(out);
}

void PeriodHeadingField(std::int32_t /*recordId*/, char* out) { WriteText(PeriodHeading(), out); }

template <std::int16_t Item>
void PeriodHeadingInItemField(std::int32_t /*recordId*/, char* out) {
  sys::CString text;
  LoadListStringParams(text, kFormattingTexts, Item, PeriodHeading().c_str(), "", "", "");
  WriteText(text, out);
}

// The template's body is in this source file only, so an item number without a line here would not
// link.
template void PeriodHeadingInItemField<55>(std::int32_t, char*);
template void PeriodHeadingInItemField<56>(std::int32_t, char*);
template void PeriodHeadingInItemField<57>(std::int32_t, char*);
template void PeriodHeadingInItemField<58>(std::int32_t, char*);
template void PeriodHeadingInItemField<59>(std::int32_t, char*);

void FiscalYearTextField(std::int32_t /*recordId*/, char* out) {
  // The request counts fiscal years from 1: with a current fiscal year of 2024, 1 gives 2024 and 2
  // gives 2025.
  const std::int32_t year = GetCurrentFiscalYear() + CurrentReportRequest.fiscalYear - 1;
  sys::CString text;
  LoadListStringParams(text, kYearTexts, kFiscalYearItem, std::to_string(year).c_str(), "", "", "");
  WriteText(text, out);
}

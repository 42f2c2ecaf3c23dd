// The period columns of period reports (period_column_fields.h).
#include "reports/fields/period_column_fields.h"

#include <cstdint>

#include "core/string_lists.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "reports/engine/report_format.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/statement_amount_fields.h"

PeriodColumnState PeriodColumns;

namespace {

constexpr std::int16_t kMonthNames = 514;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kTotalColumnItem = 16;
constexpr std::int16_t kAdjustmentPeriod = 13;
// Period reports whose layouts have no total column.
constexpr std::int32_t kNoTotalReports[] = {62, 84};

bool HasTotalColumn(std::int32_t first, std::int32_t last) {
  for (const std::int32_t report : kNoTotalReports) {
    if (CurrentReportRequest.reportId == report) return false;
  }
  return last > first;
}

std::int32_t NextColumnPeriod() { return PeriodColumns.counter + PeriodColumns.savedFirst; }

bool MoreColumns() {
  const std::int32_t n = NextColumnPeriod();
  if (PeriodColumns.savedLast >= n) return true;
  return n == PeriodColumns.savedLast + 1 && HasTotalColumn(PeriodColumns.savedFirst, PeriodColumns.savedLast);
}

bool RowFlag(std::int32_t fieldId, std::int32_t rowId) {
  const ComputedFieldCallback field = ComputedFieldCallbackOf(fieldId);
  if (field == nullptr) return false;
  char value[256] = {};
  field(rowId, value);
  return value[0] != 0;
}

void SetRange(std::int32_t first, std::int32_t last) {
  CurrentReportRequest.firstPeriod = first;
  CurrentReportRequest.lastPeriod = last;
}

}  // namespace

std::int32_t GetPeriodColumnCount() {
  const std::int32_t first = CurrentReportRequest.firstPeriod;
  const std::int32_t last = CurrentReportRequest.lastPeriod;
  return last - first + 1 + (HasTotalColumn(first, last) ? 1 : 0);
}

void HalfReportWidthField(std::int32_t /*rowId*/, char* out) {
  WriteShortValue(LoadedReportFormat.reportWidth / 2, out);
}

void PeriodColumnCounterField(std::int32_t /*rowId*/, char* out) { WriteShortValue(PeriodColumns.counter, out); }

void StartPeriodColumnsField(std::int32_t /*rowId*/, char* out) {
  PeriodColumns.counter = 0;
  PeriodColumns.savedFirst = static_cast<std::int16_t>(CurrentReportRequest.firstPeriod);
  PeriodColumns.savedLast = static_cast<std::int16_t>(CurrentReportRequest.lastPeriod);
  CurrentReportRequest.lastPeriod = CurrentReportRequest.firstPeriod;
  WriteShortValue(0, out);
}

void AdvancePeriodColumnField(std::int32_t /*rowId*/, char* out) {
  ++PeriodColumns.counter;
  const std::int32_t period = NextColumnPeriod();
  if (period > PeriodColumns.savedLast) {
    SetRange(PeriodColumns.savedFirst, PeriodColumns.savedLast);
  } else {
    SetRange(period, period);
  }
  WriteShortValue(0, out);
}

void RestorePeriodRangeField(std::int32_t /*rowId*/, char* out) {
  SetRange(PeriodColumns.savedFirst, PeriodColumns.savedLast);
  WriteShortValue(0, out);
}

void PeriodColumnCountField(std::int32_t /*rowId*/, char* out) { WriteShortValue(GetPeriodColumnCount(), out); }

void MorePeriodColumnsField(std::int32_t /*rowId*/, char* out) { WriteFlagValue(MoreColumns(), out); }

void PeriodColumnHeadingField(std::int32_t /*rowId*/, char* out) {
  if (NextColumnPeriod() > PeriodColumns.savedLast) {
    WriteTextValue(GetIndString(kFieldTexts, kTotalColumnItem), out);
    return;
  }
  auto month = static_cast<std::int16_t>(CurrentReportRequest.firstPeriod);
  if (month != kAdjustmentPeriod) FiscalPeriodToMonth(&month);
  WriteTextValue(GetIndString(kMonthNames, month), out);
}

template <std::int32_t Selection>
void MoreColumnsForSelectionField(std::int32_t /*rowId*/, char* out) {
  WriteFlagValue(MoreColumns() && CurrentReportRequest.reportMode == Selection, out);
}

template <std::int32_t FieldId, bool Negated>
void MoreColumnsAndRowFlagField(std::int32_t rowId, char* out) {
  const std::int32_t row = Negated && rowId != INT32_MIN ? -rowId : rowId;
  WriteFlagValue(MoreColumns() && RowFlag(FieldId, row), out);
}

void ColumnRowBalanceField(std::int32_t rowId, char* out) {
  char shown[256] = {};
  StatementRowHasBalanceField(rowId, shown);
  WriteMoneyValue(ReportWorkingValues[0], out);
}

void ColumnRowRangeField(std::int32_t rowId, char* out) {
  constexpr std::int32_t kCalculationColumns = 1;
  ReportWorkingValues[0] = 0;
  char shown[256] = {};
  if (CurrentReportRequest.reportMode != kCalculationColumns) StatementRowHasRangeAmountField(rowId, shown);
  WriteMoneyValue(ReportWorkingValues[0], out);
}

template void MoreColumnsForSelectionField<0>(std::int32_t, char*);
template void MoreColumnsForSelectionField<1>(std::int32_t, char*);
template void MoreColumnsForSelectionField<2>(std::int32_t, char*);
template void MoreColumnsAndRowFlagField<25220, false>(std::int32_t, char*);
template void MoreColumnsAndRowFlagField<25257, false>(std::int32_t, char*);
template void MoreColumnsAndRowFlagField<25219, true>(std::int32_t, char*);
template void MoreColumnsAndRowFlagField<25369, false>(std::int32_t, char*);

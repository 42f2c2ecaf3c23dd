// The period columns of period reports: control fields that step the
// report's period range through one column per fiscal period and then a
// total column over the whole range, the column headings, and flags that
// say whether another column follows. The state lives for the program; a
// layout starts it before it reads it.
#pragma once

#include <cstdint>

struct PeriodColumnState {
  std::int16_t counter = 0;
  std::int16_t savedFirst = 1;
  std::int16_t savedLast = 12;
};

extern PeriodColumnState PeriodColumns;

// The columns of the report's period range: one per period and a total
// column when the range spans several periods and the report has one.
std::int32_t GetPeriodColumnCount();

// Half the loaded report format's width, rounded toward 0.
void HalfReportWidthField(std::int32_t rowId, char* out);      // 25783
void PeriodColumnCounterField(std::int32_t rowId, char* out);  // 25784
void StartPeriodColumnsField(std::int32_t rowId, char* out);   // 25785
void AdvancePeriodColumnField(std::int32_t rowId, char* out);  // 25786
void RestorePeriodRangeField(std::int32_t rowId, char* out);   // 25787
void PeriodColumnCountField(std::int32_t rowId, char* out);    // 25788
void MorePeriodColumnsField(std::int32_t rowId, char* out);    // 25789
void PeriodColumnHeadingField(std::int32_t rowId, char* out);  // 25790
// More columns and the report's selection is Selection.
template <std::int32_t Selection>
void MoreColumnsForSelectionField(std::int32_t rowId, char* out);  // 25798 to 25800
// More columns and the flag field FieldId is set for the row (for minus
// the row with Negated).
template <std::int32_t FieldId, bool Negated>
void MoreColumnsAndRowFlagField(std::int32_t rowId, char* out);  // 25791 to 25795
// The statement row's amount over the current column (working value 0 as
// the row filters leave it): at the column's period end, and over the
// column's periods. The calculation-table columns that selection 1 reads
// are not kept, so that selection gives 0.
void ColumnRowBalanceField(std::int32_t rowId, char* out);  // 25794
void ColumnRowRangeField(std::int32_t rowId, char* out);    // 25796

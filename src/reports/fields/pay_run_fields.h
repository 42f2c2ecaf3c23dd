// The fields of the open pay run's report rows (record list 468): each
// reads the row of its number from the Process Payroll window's run, and
// gives 0 or an empty text while no run is open. The run's own fields
// (frequency, period and payment date) read the run for any row.
#pragma once

#include <cstdint>

void PayRunRowEmployeeField(std::int32_t row, char* out);
void PayRunRowCategoryField(std::int32_t row, char* out);
void PayRunRowJobField(std::int32_t row, char* out);
void PayRunRowHasJobField(std::int32_t row, char* out);
void PayRunFrequencyField(std::int32_t row, char* out);
void PayRunPeriodField(std::int32_t row, char* out);
void PayRunPayDateField(std::int32_t row, char* out);
void PayRunRowGrossPayField(std::int32_t row, char* out);
void PayRunRowNetPayField(std::int32_t row, char* out);
void PayRunRowNameField(std::int32_t row, char* out);
// A line's category type name; a date row's piece of the detail's note.
void PayRunRowDetailTextField(std::int32_t row, char* out);
// The hours of a row of kind 0; the other rows show none.
void PayRunRowHoursField(std::int32_t row, char* out);
void PayRunRowAmountField(std::int32_t row, char* out);
void PayRunRowAllocatedAmountField(std::int32_t row, char* out);
// Row kinds: 0 a line or its first job share, 1 a further share, 2 and 3
// the line detail's date rows. The first flag marks every row but kind 0,
// the second every row but a further share.
void PayRunRowFollowsLineField(std::int32_t row, char* out);
void PayRunRowIsLineOrDateField(std::int32_t row, char* out);

// The fields of the open pay run's report rows (record list 468): each
// reads the row of its number from the Process Payroll window's run, and
// gives 0 or an empty text while no run is open. The run's own fields
// (frequency, period and payment date) read the run for any row.
#pragma once

#include <cstdint>
#include <string>

#include "payroll/pay_run_building.h"
#include "payroll/pay_run_report_rows.h"
#include "reports/fields/record_image.h"

// A row's reader written as a number, an amount or a text.
template <std::int32_t (*Read)(const PayRun&, std::int32_t)>
void PayRunRowNumberField(std::int32_t row, char* out) {
  const PayRun* run = ProcessPayroll_OpenRun();
  WriteLongValue(run != nullptr ? Read(*run, row) : 0, out);
}
template <double (*Read)(const PayRun&, std::int32_t)>
void PayRunRowMoneyField(std::int32_t row, char* out) {
  const PayRun* run = ProcessPayroll_OpenRun();
  WriteMoneyValue(run != nullptr ? Read(*run, row) : 0, out);
}
template <std::string (*Read)(const PayRun&, std::int32_t)>
void PayRunRowTextField(std::int32_t row, char* out) {
  const PayRun* run = ProcessPayroll_OpenRun();
  WriteTextValue(run != nullptr ? Read(*run, row) : std::string(), out);
}

void PayRunRowHasJobField(std::int32_t row, char* out);
void PayRunFrequencyField(std::int32_t row, char* out);
void PayRunPeriodField(std::int32_t row, char* out);
void PayRunPayDateField(std::int32_t row, char* out);
// A line's category type name; a date row's piece of the detail's note.
void PayRunRowDetailTextField(std::int32_t row, char* out);
// The hours of a row of kind 0; the other rows show none.
void PayRunRowHoursField(std::int32_t row, char* out);
// Row kinds: 0 a line or its first job share, 1 a further share, 2 and 3
// the line detail's date rows. The first flag marks every row but kind 0,
// the second every row but a further share.
void PayRunRowFollowsLineField(std::int32_t row, char* out);
void PayRunRowIsLineOrDateField(std::int32_t row, char* out);

// The names of a payroll accrual row (record list 382, whose rows are
// numbers of the accrual row table): the employee's and the accrual
// category's, the category first when the request's second choice is
// set. They are also the rows' sort keys.
#pragma once

#include <cstdint>

void AccrualRowFirstNameField(std::int32_t row, char* out);
void AccrualRowSecondNameField(std::int32_t row, char* out);
// The activity row's date (27348, 27519); the reference of its paycheck's
// first journal line, or what a row of payroll history stands for (27349);
// the listing's label: the category's or the employee's (27362).
void AccrualRowDateField(std::int32_t row, char* out);
void AccrualRowReferenceField(std::int32_t row, char* out);
void AccrualListingLabelField(std::int32_t row, char* out);

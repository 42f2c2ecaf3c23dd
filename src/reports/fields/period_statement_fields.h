// The computed fields of the printed period statement (27800 to 27817): its
// amounts 4 to 15, its start date, basis, end date and due date, and "X"
// when it comes to a refund or to an amount payable. The statement is one
// for the whole company, so every field reads the statement in hand
// (ledger/period_statement.h) whatever record it is asked for; without a
// company file the amounts are 0 and the texts empty.
#pragma once

#include <cstdint>

template <int N>
void PeriodStatementAmountField(std::int32_t record, char* out);  // 27800 to 27811: amounts 4 to 15
void PeriodStatementStartField(std::int32_t record, char* out);   // 27812
void PeriodStatementBasisField(std::int32_t record, char* out);   // 27813
void PeriodStatementEndField(std::int32_t record, char* out);     // 27814
void PeriodStatementDueField(std::int32_t record, char* out);     // 27815
void PeriodStatementRefundField(std::int32_t record, char* out);  // 27816
void PeriodStatementPayableField(std::int32_t record, char* out); // 27817

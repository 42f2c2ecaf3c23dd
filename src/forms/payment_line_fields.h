// Computed form fields of the journal lines of checks, receipts and
// paychecks: the line's amount signed as the form shows it, the payroll
// split of a paycheck's lines, the paid document's figures and the flags of
// the line's linked payment.
#pragma once

#include <cstdint>

void CreditTurnedLineAmountField(std::int32_t id, char* out);       // 25218, 27019, 27020, 27021
// As 25218, turned once more while the current report request is for
// report 182 with its choice 1.
void ReportTurnedLineAmountField(std::int32_t id, char* out);  // 26903
void LineReversedAmountField(std::int32_t id, char* out);     // 26887
void LineWageAmountField(std::int32_t id, char* out);         // 25406
void LineOtherPayrollAmountField(std::int32_t id, char* out); // 25407
void PayrollLineAmountField(std::int32_t id, char* out);      // 25561
void ReceiptDocumentTotalField(std::int32_t id, char* out);   // 26881
void LinkedLineIsPaycheckField(std::int32_t id, char* out);   // 27074, 27076, 27078
void LinkedLineIsNotPaycheckField(std::int32_t id, char* out);  // 27077, 27079
void AlwaysSetFlagField(std::int32_t id, char* out);          // 27024, 27025
void PaidDocumentRemainderField(std::int32_t id, char* out);  // 27415
// The card's text 7 (an account number) shown by its last four characters,
// or by all it holds when shorter.
void CardAccountEndingField(std::int32_t id, char* out);      // 27403
// For the line's deposit record (the link hands it): its text 5, or its
// text 6 when text 5 is empty.
void DepositRecordTextField(std::int32_t id, char* out);      // 27329

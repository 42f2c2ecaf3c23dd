// Fields of posted journal lines in reconciliation and transaction reports:
// whether a line was still outstanding on the statement date and its
// clearing words, the running total of the first two working values shown
// with its credit marker, the cheque-style amount and the memo line.
#pragma once

#include <cstdint>

void ClearingStatusTextField(std::int32_t lineId, char* out);  // 25952
void OutstandingCreditField(std::int32_t lineId, char* out);   // 25953
void OutstandingDebitField(std::int32_t lineId, char* out);    // 25954
void OutstandingField(std::int32_t lineId, char* out);         // 25955
void LineAccountCreditSideField(std::int32_t lineId, char* out);  // 25956
void WorkingTotalTextField(std::int32_t rowId, char* out);     // 25217
void WorkingTotalField(std::int32_t rowId, char* out);         // 27002
void ChequeAmountTextField(std::int32_t lineId, char* out);    // 25544
void MemoLineField(std::int32_t lineId, char* out);            // 26478
// The line's amount per unit of its quantity; 0 without a quantity.
void LineUnitPriceField(std::int32_t lineId, char* out);       // 25959
// The wages of the line's pay transaction: its lines of wage categories,
// credits taken off.
void PayWageTotalField(std::int32_t lineId, char* out);        // 25958
// Texts 14 to 16 of the line's text record, joined by blanks.
void LineAddressTextsField(std::int32_t lineId, char* out);    // 26859

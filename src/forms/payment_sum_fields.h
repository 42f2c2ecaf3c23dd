// Computed form fields of what a payment's lines applied and took as
// discount: the lines of the payment's transaction that share its tie id and
// carry an applied mark are summed by their roles (payments and credits on
// one side, discounts and finance charges on the other), and the working
// values of the form take the running balance (6), the amounts taken (8) and
// the amounts applied (9).
#pragma once

#include <cstdint>

// The role code (bits 4-7 of the flags) of the first line of the line's
// transaction; 0 when it cannot be used.
std::int32_t Payment_FirstLineRole(std::int32_t line);
// The lines of the line's transaction summed by the mode's roles (1 the
// applied amounts, 0 the discounts); 0 unless the mode matches whether the
// payment takes discounts. With allRoles, mode 1 counts every role of a
// sale's own lines.
double Payment_SumLinkedLines(std::int32_t line, bool mode, bool allRoles);

void PaymentDiscountsField(std::int32_t id, char* out);          // 25398
void PaymentAppliedField(std::int32_t id, char* out);            // 25397
void PaymentRunningBalanceField(std::int32_t id, char* out);     // 25372: and slot 6; a line or its negated id
void PaymentAppliedAddedField(std::int32_t id, char* out);       // 25643: added to slot 9
void PaymentFinanceChargesAddedField(std::int32_t id, char* out);  // 25642: added to slot 8

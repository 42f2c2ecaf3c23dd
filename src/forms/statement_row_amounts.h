// Computed form fields of a statement row's amounts by kind: charges and
// payments, credits settled, discounts, and payments received (a sale by its
// id, a journal line by its negated id). A sale's amounts are its lines'
// within the run's period when the statement covers a period, else the
// amounts its record keeps.
#pragma once

#include <cstdint>

void RowChargesAndPaymentsField(std::int32_t id, char* out);  // 27377
void RowCreditsSettledField(std::int32_t id, char* out);      // 27370
void RowDiscountsField(std::int32_t id, char* out);           // 27371
void RowPaymentsReceivedField(std::int32_t id, char* out);    // 27372

// Computed form fields of payment references: a sale's reference (masked
// for display) and scan line, a customer's earliest open sale, and a
// statement's reference and scan line for that sale and the amount due.
// Fields 26904 and 26906 read the amount from working value 10, which no
// form field writes; 26921 and 26923 read the total due, working value 4.
#pragma once

#include <cstdint>

#include "core/dates.h"

void SaleReferenceField(std::int32_t id, char* out);                // 25681
void SaleScanLineField(std::int32_t id, char* out);                 // 25682
void FirstOpenSaleNumberField(std::int32_t id, char* out);          // 26905
void FirstOpenSaleInRangeNumberField(std::int32_t id, char* out);   // 26922
void StatementReferenceField(std::int32_t id, char* out);           // 26906
void StatementReferenceInRangeField(std::int32_t id, char* out);    // 26923
void StatementScanLineField(std::int32_t id, char* out);            // 26904
void StatementScanLineInRangeField(std::int32_t id, char* out);     // 26921

// The customer's open sale (statuses 2 and 3, and 4 unless openOnly) with
// the earliest date, among those dated in the range when both its ends are
// given; the first found of equal dates; 0 for none.
std::int32_t FindFirstSaleOfCard(std::int32_t card, bool openOnly, DayNumber rangeStart, std::int32_t startYearEnd,
                                 DayNumber rangeEnd, std::int32_t endYearEnd);

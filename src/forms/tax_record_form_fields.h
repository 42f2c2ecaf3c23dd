// Computed form fields of a transaction's stored tax amounts for one tax
// code (record type 19): the tax and the taxable amount as stored or at the
// rate of the transaction's currency, turned as the tax line's side asks.
#pragma once

#include <cstdint>

void TaxRecordTaxField(std::int32_t id, char* out);                 // 25750: +32
// +16, or 0 for a tax code of type 1.
void TaxRecordTaxedAmountField(std::int32_t id, char* out);         // 25749
void TaxRecordTaxAtRateField(std::int32_t id, char* out);           // 26474: +32 at the rate
void TaxRecordAmountAtRateField(std::int32_t id, char* out);        // 26473: +16 at the rate

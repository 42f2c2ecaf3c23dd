// Computed form fields of a sale or purchase line that take its tax from
// the document: the line's tax, its amount with tax and its unit price with
// tax. Each turns the sign for a purchase line.
#pragma once

#include <cstdint>

// The line's tax as the loaded document shares it out (a subtotal line's by
// its amounts with and without tax); an item line's tax is also added to
// working value 8.
void LineTaxField(std::int32_t id, char* out);               // 25541
// The line's amount and its tax (adding to working value 8 as 25541 does).
void LineAmountWithTaxField(std::int32_t id, char* out);     // 25401
// The amount with tax per unit, before the line's discount; the stored unit
// price when there is no quantity or nothing to share.
void LineUnitPriceWithTaxField(std::int32_t id, char* out);  // 25402

// Computed form fields of a sale's or purchase's amounts. A purchase prints
// its amounts sign-turned, so that a purchase and a sale of the same figures
// print the same numbers; the discount and paid fields (26778, 26779, 25387,
// 26027, 25390, 26010) turn the sale's sign instead. Two of them also keep
// the value in the form's working value 8 (the amounts taken as discount or
// tax).
#pragma once

#include <cstdint>

void DocumentTaxAmountField(std::int32_t id, char* out);          // 25384, 25940: +16
void DocumentFreightField(std::int32_t id, char* out);            // 25385, 25941: +40
void DocumentTotalOfPartsField(std::int32_t id, char* out);       // 25386, 26477, 26629
void DocumentTotalKeptField(std::int32_t id, char* out);          // 25389: and sets slot 8
void DocumentSubtotalWithTaxField(std::int32_t id, char* out);    // 25664: +56 + +16
void DocumentSecondAmountLessSubtotalField(std::int32_t id, char* out);  // 25591: +180 - +56
void DocumentSecondAmountField(std::int32_t id, char* out);       // 25665: +180
void DocumentFreightLessSecondField(std::int32_t id, char* out);  // 25666
void DocumentFreightTaxLessSecondField(std::int32_t id, char* out);  // 25404
void DocumentBalanceField(std::int32_t id, char* out);            // 25290, 26026, 26476: +72
void DocumentSubtotalField(std::int32_t id, char* out);           // 25757, 25553: +56
void DocumentDiscountField(std::int32_t id, char* out);           // 26778, 26779: +64, sale turned
void DocumentPaidAndCreditsField(std::int32_t id, char* out);     // 25387, 26027, 25390, 26010
void DocumentFreightAddedField(std::int32_t id, char* out);       // 26713: +40, added to slot 8
// The total (25389, which it keeps in slot 8) less the freight, added to
// working value 9 (the amounts applied).
void DocumentAppliedField(std::int32_t id, char* out);            // 26714
// The tax the loaded document shares out to its lines and freight: tax
// slots 0 and 3 (25465), slot 1 alone (25466).
void DocumentMainTaxField(std::int32_t id, char* out);            // 25465
void DocumentSlotOneTaxField(std::int32_t id, char* out);         // 25466
// The freight (+56) with, when its tax code is not of type 1, the freight's
// tax in the loaded document.
void DocumentFreightWithTaxField(std::int32_t id, char* out);     // 25403
// A sale's total; what a purchase leaves to pay once the early-payment
// discount its terms give on the date of the current report request is
// taken.
void DocumentTotalAfterDiscountField(std::int32_t id, char* out);  // 25562

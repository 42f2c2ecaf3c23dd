// Computed form fields that name the document a payment line pays (its
// number, or for a bill payment the supplier's reference) or the account a
// deposit went to, and the sums over a sale's or purchase's lines.
#pragma once

#include <cstdint>

void PaidDocumentNumberFramedField(std::int32_t id, char* out);  // 25373
void PaidDocumentNumberPlainField(std::int32_t id, char* out);   // 27405
void PaidDocumentOwnNumberFramedField(std::int32_t id, char* out);  // 25374
void PaidDocumentOwnNumberPlainField(std::int32_t id, char* out);   // 27406
void PaidDocumentDateOrAccountField(std::int32_t id, char* out);    // 26886
void PaidDocumentNumberOrAccountField(std::int32_t id, char* out);  // 26885

void DocumentLinesQuantityField(std::int32_t id, char* out);          // 25761
void DocumentFlaggedItemsQuantityField(std::int32_t id, char* out);   // 26234
void DocumentLinesTaxField(std::int32_t id, char* out);               // 26711

// The terms of the sale or purchase being entered in the sales and
// purchases windows (modes -2 and -3 of the credit terms window) and in the
// historical sale and purchase windows (-4 and -5): the credit terms window
// reads them from the window's document and hands them back there; a
// change marks the window changed, to be recorded with the transaction.
#pragma once

#include <cstdint>

#include "objects/sale_purchase_document.h"
#include "sys/cstring.h"

constexpr std::int32_t kSaleTermsMode = -2;        // - side
constexpr std::int32_t kHistoricalTermsMode = -4;  // - side

void InstallTransactionTermsAccess();
// Opens the credit terms window on the transaction of the mode.
void OpenTransactionTerms(std::int32_t mode);
// The document's terms as a text ("2% 10 Net 30").
sys::CString TransactionTerms_Text(const SalePurchaseHeader& header);

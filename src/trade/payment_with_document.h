// The payment recorded with a sale or purchase: before the document is
// recorded, the amount paid with it gets its memo, its payee text and its
// reference (the next receipt number for a sale, the paying account's next
// cheque number for a purchase), and a purchase entered in a window shows
// the cheque for the user to confirm (dialog 1370). A refusal sets the
// failure flag and gives back what it took.
#pragma once

#include "objects/sale_purchase_document.h"

// The text a new document's number field holds until a number is drawn.
sys::CString SalePurchase_AutomaticNumberText();

void SalePurchase_PreparePayment(SalePurchaseHeader* header, bool fromRegister);

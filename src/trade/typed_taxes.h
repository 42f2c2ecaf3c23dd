// Taxes typed over in the tax window on a sale or purchase: the document
// takes the summary's overwritten amounts into its lines' taxes and its
// totals, keeps them when it is recorded, and the windows that enter sales
// and purchases (and historical ones) hand the tax window their document.
#pragma once

#include <cstdint>

#include "objects/sale_purchase_document.h"

// Shares the summary's tax, typed amounts included, out to the freight and
// lines and sets the tax total, amounts and balance due from it. In a
// tax-inclusive document the lines keep their amounts with tax, so an
// overwritten code's taxable amount becomes what its lines hold less the
// typed tax.
void SalePurchase_ApplyTypedTaxes(SalePurchaseDocument* document);

// Recomputes the totals from the lines, then puts back each tax that was
// typed over while its code is still in use.
void SalePurchase_RecalcKeepingTypedTaxes(SalePurchaseDocument* document);

// Whether some entry in use holds a typed tax.
bool SalePurchase_HasTypedTaxes(const SalePurchaseDocument& document);

// Hands the document to the tax window and asks for it to open for the
// caller's window kind (8, 9, 26 or 27). changed marks the caller's entry
// changed and redraws it.
void SalePurchase_OpenTaxWindow(SalePurchaseDocument* document, std::int32_t callerKind, bool editable,
                                void (*changed)());

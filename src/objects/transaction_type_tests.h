// Small tests that sales, purchases and their neighbours share: named
// groups of the receipt code and the stored status word of a sale or
// purchase, the checks of the accounts that items, activities and tax codes
// name before they are posted to, and the part of a line's tax that the
// inventory and posting code treat apart.
#pragma once

#include <cstdint>

// Receipt code and import type groups.
bool TxnType_Is1or3(std::int32_t code);
// 2 and 3; 4 with a non-zero flag; 6 and 7 with a pointer.
bool IsPostedTransactionType(std::int32_t type, std::int32_t flag, const void* pointer);
bool TxnType_Is4or5(std::int32_t type);
bool TxnType_IsZeroOr2to5(std::int32_t type);
bool TxnType_Is6or7(std::int32_t type);
// Stored status groups.
bool Status_IsOrderClass(std::int32_t status);
bool Status_IsInvoiceClass(std::int32_t status);
bool Status_IsUninvoiced(std::int32_t status);
// The stage a stored status loads as: 2 invoice, 1 order, 0 quote.
std::int16_t Status_DocumentStage(std::int32_t status);

// True (after alert 39 of list 20007 for an account not marked usable)
// when the account cannot take postings; true without alert when missing.
bool Account_IsUnusable(std::int32_t accountId);
// With multiple currencies on: true (after alert 40 of list 20007 for an
// account in a foreign currency) when the account is not local; true
// without alert when missing.
bool Account_IsForeignCurrency(std::int32_t accountId);

// The sum, over tax-code types 1, 2, 4, 6, 9 and 10, of the line's tax
// amounts by type (eleven of them), each rounded to cents first.
double Line_SumExtraTax(const double* taxByType);

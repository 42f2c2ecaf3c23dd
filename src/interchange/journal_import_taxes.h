// The taxes of imported general journal entries: which tax codes a line may
// carry on the sale or purchase side, the tax each line bears, and the tax
// lines that carry it to the codes' linked accounts.
//
// Design notes
// - Sides: 1 the sale side, 2 the purchase side, 0 none given (taxed as
//   the sale side).
// - A line's signed amount counts on its side's normal side: credit less
//   debit on the sale side, debit less credit on the purchase side.
// - Sale side: every code's tax goes to a tax line of the code's sales
//   account. Purchase side: the tax of types 3, 5, 7 and 8 goes to a tax
//   line of the code's purchases account, the tax of a type-1 code to it
//   with its sign turned, and every other type's tax stays in the line's own
//   amount.
// - Tax-inclusive lines first give up the tax they hold, so that the
//   entry's total is the same before and after its tax lines are added: an
//   entry that balanced on its tax-inclusive amounts still balances, and
//   one whose tax-exclusive lines left the tax out does not.
#pragma once

#include <cstdint>

#include "objects/transaction_lines.h"
#include "objects/transaction_tax_summary.h"

constexpr std::int32_t kJournalTaxSale = 1;
constexpr std::int32_t kJournalTaxPurchase = 2;

// 0 when the code may stand on the side, else the refusal: -87 a type the
// side refuses, -81 a code without the side's linked account.
std::int32_t CheckJournalImportTaxCode(std::int32_t code, std::int32_t side);

// Adds amount to the tax line of the account among the lines from
// firstTaxLine on (the tax lines follow the entry's own lines), appending
// one when there is none, on the side; a negative result turns to the
// other column.
void AddTaxLine(TransactionLine** lines, std::int32_t firstTaxLine, std::int32_t account, double amount,
                std::int32_t side);

// Computes the taxes of the lines' codes into the summary and gives the
// lines their tax: the amounts of tax-inclusive lines lose it, purchases
// keep the types that are not carried apart, and the tax lines are
// appended.
void BuildTaxLines(TaxSummary* summary, TaxCodeLinks* links, TransactionLine** lines, std::int32_t side,
                   bool inclusive);

// Turns the sign of every amount of the summary's entries.
void NegateTaxSummaryAmounts(TaxSummary* summary);

// The entry's balance in cents as its lines are stored: the sum of each
// line's signed amount (GetLineAmount: minus its credit when it has one,
// else its debit), tax lines included.
std::int64_t LinesBalanceCents(const TransactionLine* lines);

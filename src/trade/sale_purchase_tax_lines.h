// What a sale's or purchase's tax summary asks of its journal: the accounts
// that type-1 taxes post to, and whether taxes of other types are left to
// book on their own line.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/transaction_tax_summary.h"

// The distinct purchases accounts of the codes of the entries with a tax
// amount and code type 1, in order of first appearance.
std::vector<std::int32_t> CollectType1TaxAccounts(const TaxSummary& summary);
// Entries of a type other than 0 and 1 carry tax whose sum is not 0 at cents.
bool TaxSummary_HasOtherTaxes(const TaxSummary& summary);
// The same for entries of types 2 and 4.
bool TaxSummary_HasTypes2or4(const TaxSummary& summary);

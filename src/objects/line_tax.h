// Line tax: computes a transaction's tax summary from its lines, by adding
// tax to tax-exclusive amounts or taking it out of tax-inclusive ones, and
// gives every line its exact share of each code's tax.
//
// Design notes
//  Order: LineTaxes_Compute resets the entries' amounts and use counts,
//  sums the lines into their codes' entries (and a consolidated code's into
//  its components'), computes each entry's tax and answers the transaction's
//  tax total; LineTaxes_Allocate then walks the lines in order and fills
//  each line's per-type tax array.
//  1. Every accumulated amount is rounded to cents at each step.
//  2. A code's shares are cumulative: a line's share is the rounded tax of
//     all lines so far less what was already given, and the code's last use
//     takes the remainder, so the shares of a code add up exactly to its tax.
//  3. A consolidated code's tax is shared among its components the same
//     way: the last receiving component takes what rounding left.
//  4. Type 1 tax is computed and kept but never enters element 0 of a line's
//     array nor the tax total.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/transaction_tax_summary.h"

constexpr int kTaxTypeCount = 11;

// One line as the tax calculation sees it. The freight of a sale or
// purchase is a line like any other.
struct TaxableLine {
  std::int32_t code = 0;
  double taxable = 0;  // tax-exclusive amount
  double base = 0;  // the amount counted in the subtotal
  double inclusive = 0;  // tax-inclusive amount
  double tax[kTaxTypeCount] = {};  // element 0 the total except type 1
};

// Resets the entries (rate, code, type, stored id, gross amount and sign
// mode stay) and computes them from the lines; the transaction's tax total.
double LineTaxes_Compute(TaxSummary* summary, const TaxCodeLinks& links, const std::vector<TaxableLine>& lines,
                         bool inclusive);
// Fills every line's per-type tax array with its share.
void LineTaxes_Allocate(TaxSummary* summary, const TaxCodeLinks& links, std::vector<TaxableLine>* lines,
                        bool inclusive);
// Gives one line (amount b) its share of the code's tax in array.
void TaxSummary_AllocateLineTax(TaxSummary* summary, const TaxCodeLinks& links, std::int32_t code, double b,
                                double* array, bool inclusive);

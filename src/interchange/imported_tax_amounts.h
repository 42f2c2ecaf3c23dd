// Tax amounts typed into transaction import files instead of computed from
// tax codes: whether a code may carry an amount of a tax type, the rates
// of a consolidated code's components by type family, and how a typed
// amount is shared among those components.
//
// Design notes
// - Tax amount arrays hold eleven amounts: element 0 the total, element n
//   (1 to 10) the tax of tax type n.
// - Families: 1 is type 1, 2 is types 2, 4, 7 and 8, 3 is type 3, 6 is
//   type 6; any other family matches no type.
// - Sharing: each component takes its rate's part of what is left, the
//   last one everything left, so the shares add up to the amount exactly;
//   a rate left of zero (components of rate 0) gives the rest to the last
//   component instead of dividing by zero.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kImportedTaxSlots = 11;

bool TaxTypeInFamily(std::int16_t type, std::int32_t family);
// Whether a component of the consolidated code has a type of the family.
bool TaxCodeHasComponentOfType(std::int32_t code, std::int32_t family);
// The components of the consolidated code whose type is of the family.
std::vector<std::int32_t> TaxCodeComponentsOfType(std::int32_t code, std::int32_t family);
// The sum of the rates (percent) of the code's components of the family;
// for a simple code its own rate when its type is of the family; 0 when
// the id is not positive or nothing matches.
double TaxCodeRateOfType(std::int32_t family, std::int32_t code);

// Checks the typed amounts against the code's type; a refusal notes its
// status, clears the code to 0 and zeroes the amounts. The sales flag
// marks money received (type-1 and type-4 amounts then never pass a
// consolidated code). Nothing happens for code 0.
void CheckImportedTaxAmounts(std::int32_t* code, double amounts[kImportedTaxSlots], bool sales);

// The shares of amount among components of the given rates (percent),
// rounded to cents; they add up to the amount.
std::vector<double> ShareImportedTaxAmount(double amount, const std::vector<double>& rates);

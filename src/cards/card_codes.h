// The payment method a card names, found by the name the user types, and
// the checks a card's tax code must pass for its card type. A tax code is
// found by its code through FindTaxCodeByCode of the tax codes.
#pragma once

#include <cstdint>

#include "objects/tax_codes.h"

// The payment method (list entry of kind 202) with that name, 0 when none.
std::int32_t FindPaymentMethodByName(const char* text);
// Whether a card of the type index may take the code: a consolidated code
// needs components; customers refuse codes of types 1, 4 and 9, vendors of
// types 6 and 10. A refusal says why and sets the failure flag.
bool CheckCardTaxCode(std::int32_t typeIndex, std::int32_t code);

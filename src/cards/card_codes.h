// The tax code and payment method a card names, found by what the user
// types: the tax code by its code, the payment method by its name; and the
// checks a card's tax code must pass for its card type.
#pragma once

#include <cstdint>

// The tax code with that code (case as stored), 0 when none.
std::int32_t FindTaxCodeByCode(const char* text);
// The payment method (list entry of kind 202) with that name, 0 when none.
std::int32_t FindPaymentMethodByName(const char* text);
// Whether a card of the type index may take the code: a consolidated code
// needs components; customers refuse codes of types 1, 4 and 9, vendors of
// types 6 and 10. A refusal says why and sets the failure flag.
bool CheckCardTaxCode(std::int32_t typeIndex, std::int32_t code);

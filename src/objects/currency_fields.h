// Currency fields: the field procedures through which a window's currency
// field takes a currency by its typed code. Begin (mode non-zero) puts the
// code into the edit, letters only, upper case; end (mode 0) turns the typed
// code into a currency id: an empty text is the local currency (0), an
// unchanged text keeps the current currency, and a code that names no
// currency opens the lookup list on it and fails the commit, so the edit
// stays on the field.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

std::int32_t CurrencyField_Handle(std::int32_t mode, std::int32_t currency);
// The same for filter and selection windows: a code shown unchanged keeps
// the currency, and an empty text is the local currency.
std::int32_t CurrencyField_HandleFilter(std::int32_t mode, std::int32_t currency);
// The code last typed into a currency field that named no currency (the
// lookup list opened on it), handed once to a new currency started from
// that list; empty when the last currency field found its currency.
sys::CString TakeUnmatchedCurrencyCode();

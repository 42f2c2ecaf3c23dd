// The amounts of posted journal lines and of sales and purchases, with the
// text of each in the currency it was recorded in. A journal line followed
// by its exchange line (flag 0x8000) can be read as one amount: the two
// added, the second negated when it stands on the other side.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// The line's amount (0 when the line cannot be used); with text, also its
// text in the line's transaction currency, or in the local format when the
// amount combines the exchange line.
double JournalLine_GetAmount(std::int32_t lineId, sys::CString* text, bool combine);
double JournalLine_GetAmountValue(std::int32_t lineId, bool combine);
// The sale's or purchase's amount; with toLocal and a transaction currency
// converted to the local currency at the document's rate. The text is in
// the currency of the amount given back.
double Document_GetAmount(std::int32_t documentId, sys::CString* text, bool toLocal);

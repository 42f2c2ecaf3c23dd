// The chart look-ups and the account creation of the QIF import's quick-add
// account window: accounts found by name within a classification, the next
// free number of a classification, the classification a typed number
// names, and the new account made from a number and a name.
//
// Design notes
// - Classifications are 0 to 8 (6 unused); an account number is typed as
//   its classification digit (classification + 1), "-" and four digits.
// - Only posting (detail) accounts are found or chosen.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// The first detail account of the classification whose name equals the
// text exactly; 0 for none.
std::int32_t FindAccountByName(std::int32_t classification, const sys::CString& name);
// The detail account numbered by the text ("1-1100", "11100") in its own
// classification; 0 for none.
std::int32_t FindAccountByNumberText(const sys::CString& text);
// From 9999 down, the first number not used in the classification; 0 when
// every number is taken.
std::int32_t NextFreeAccountNumber(std::int32_t classification);
// The classification the number text names: its first digit less one when
// the text is one character long or has "-" second and that digit is 1 to 9
// but not 7; else the given one.
std::int32_t AccountClassOfNumber(const sys::CString& text, std::int32_t classification);
// The typed number with "-" as its second character and, when it names a
// classification, four digits after it (padded with zeros or cut).
sys::CString NormalizeQuickAddNumber(const sys::CString& text);
// Whether an account of the classification may stand where the dialog's
// classification is asked for: a balance-sheet asset or liability dialog
// (0 or 1) takes no account beyond equity.
bool QuickAddClassAllowed(std::int32_t dialogClass, std::int32_t accountClass);

// Creates a detail account from the typed number and name for a dialog
// working in the given classification. A valid free number is used as it
// stands; an invalid or taken one gets the highest free number of the
// classification it names. The number text becomes the new account's.
// 0 when the classification is not allowed (refused is then set) or the
// account could not be made.
std::int32_t QuickAddAccount(std::int32_t dialogClass, sys::CString* numberText, const sys::CString& name,
                             bool* refused);

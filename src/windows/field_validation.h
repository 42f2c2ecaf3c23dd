// Checking the text typed into the field being edited: the edit control's
// text becomes the edit string, is compared with the text the field held
// when the edit began, and is checked and put into canonical form by the
// edit input kind (dates, times, numbers, amounts). A refused text is left
// as typed.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// The text of the field being edited, as last fetched or rewritten.
extern sys::CString EditString;

constexpr std::int32_t kNoCurrentWindowError = 0x450;

// 1 valid, 0 refused; the edit control's text becomes the edit string.
std::int32_t ValidateEditText();
// 1 valid (text rewritten in canonical form for dates, times, numbers and
// amounts), 0 refused (text unchanged).
std::int32_t ValidateByInputKind(sys::CString& text, std::int32_t kind, std::int32_t decimals,
                                 std::int32_t currencyId, std::int32_t dateValue, std::int32_t marker);
// The current window's edit control text; empty when it has none.
sys::CString GetCurrentFieldText();
// True when the edit control's text differs (case-sensitively) from the
// text saved when the edit began.
bool IsEditTextDifferent();

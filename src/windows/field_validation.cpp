// Validation of the edit text by the field's input kind (field_validation.h).
#include "windows/field_validation.h"

#include <cstring>

#include "core/dates.h"
#include "core/fatal.h"
#include "core/intl_settings.h"
#include "core/number_parse.h"
#include "win/window.h"
#include "windows/field_key_filters.h"
#include "windows/window_table.h"

sys::CString EditString;

namespace {

constexpr int kEditTextSize = 256;

}  // namespace

sys::CString GetCurrentFieldText() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editHwnd == nullptr || slot->editHostFieldId == 0) return sys::CString();
  char text[kEditTextSize] = {};
  win::GetWindowText(slot->editHwnd, text, kEditTextSize);
  return sys::CString(text);
}

bool IsEditTextDifferent() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return false;
  return std::strcmp(GetCurrentFieldText().c_str(), slot->savedEditText) != 0;
}

std::int32_t ValidateByInputKind(sys::CString& text, std::int32_t kind, std::int32_t decimals,
                                 std::int32_t currencyId, std::int32_t dateValue, std::int32_t marker) {
  switch (kind) {
    case kInputDateOrEmpty:
      if (text.c_str()[0] == '\0') {
        ParsedDayNumber = 0;
        ParsedDateMarker = 0;
        return 1;
      }
      [[fallthrough]];
    case kInputDate:
      SetCalendarDate(static_cast<DayNumber>(dateValue), marker);
      return ParseDate(text, 0);
    case kInputTime: return ParseTimeText(text);
    case kInputNumber: return ParseFractionNumber(text, decimals);
    case kInputAmount: return ParseFractionNumberForCurrency(text, decimals, currencyId);
    default: return 1;
  }
}

std::int32_t ValidateEditText() {
  if (CurrentWindow < 0) ReportInternalError(kNoCurrentWindowError, "ValidateEditText");
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editHwnd == nullptr) return 1;
  EditString = GetCurrentFieldText();
  if (IsEditTextDifferent()) {
    slot->windowFlags |= kWindowEditTextChanged;
  } else {
    slot->windowFlags &= ~kWindowEditTextChanged;
  }
  const std::int32_t marker = (slot->windowFlags & kWindowDateValid) != 0 ? 1 : 0;
  const std::int32_t result = ValidateByInputKind(EditString, slot->editInputKind, slot->editDecimals,
                                                  slot->editCurrency, slot->dateValue, marker);
  win::SetWindowText(slot->editHwnd, EditString.c_str());
  return result;
}

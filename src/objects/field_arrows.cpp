// The arrow button of a text field; see field_arrows.h.
#include "objects/field_arrows.h"

#include "core/failure.h"
#include "objects/window_messages.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

// Arrow buttons above this id are not focus fields.
constexpr std::int32_t kLastFocusableArrowId = 4000;

}  // namespace

void ClickFieldArrow(std::int32_t fieldIndex, const char* defaultText) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return;
  const std::int32_t textId = slot->fields[fieldIndex].id;
  const std::int32_t arrowId = textId + 1;
  const std::int32_t arrowIndex = FindFieldIndexById(arrowId, CurrentWindow);
  if (arrowIndex < 0) return;
  const gdi::RECT arrow = slot->fields[arrowIndex].rect;
  if (TrackPopupArrowButton(&arrow)) {
    ReopenCurrentFieldEdit(textId);
    if (ProgramFailureFlag == 0 && defaultText != nullptr && *defaultText != '\0' &&
        GetEditFieldText(CurrentWindow).IsEmpty()) {
      EditString = defaultText;
      ReplaceFieldTextAndCommit();
    }
    return;
  }
  if (arrowId <= kLastFocusableArrowId && CurrentSlot()->focusFieldId != arrowId) {
    FocusFieldInWindow(arrowId, 1, CurrentWindow);
  }
}

// The price calculation dialog (see price_calculation_dialog.h).
#include "inventory/price_calculation_dialog.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "inventory/item_prices.h"
#include "inventory/set_item_prices_window.h"
#include "win/controls.h"
#include "win/messagebox.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

// Lets the user choose how prices are calculated and keeps the answers in two shared records:
// CurrentPriceCalculation holds the rounding, change, direction and values, CurrentPriceChoice the
// cost basis and whether all items are meant. A typed value passes through OnFieldEditEnd, which
// rounds, checks and stores it and then moves the radio buttons to match; OnItemHit works the
// other way, from a radio button to its field. Confirm commits the field being edited and checks
// the chosen values before it posts the events that open the price window and close this one.
constexpr std::int32_t kFirstRoundingRadio = 3;
constexpr std::int32_t kFirstChangeRadio = 6;
constexpr std::int16_t kRangeTexts = 1670;
constexpr std::int16_t kMarginRefusedItem = 5;
constexpr std::int16_t kMarkupRefusedItem = 6;
constexpr std::int16_t kMultipleRefusedItem = 7;
constexpr std::int16_t kDirectionTexts = 1671;
constexpr std::int16_t kBasisTexts = 1672;

// Which of the value fields 4 to 8 hold a value; they last while the
// program runs, as the values do.
bool& HasValue(std::int32_t field) {
  // Kept apart from the numbers, so an amount of 0 differs from no amount. The index is the field
  // id less 4, so only ids 4 to 8 are valid; callers check IsValueField first.
  static bool has[5] = {};
  return has[field - kPriceMultipleField];
}

double& Value(std::int32_t field) {
  PriceCalculation& c = CurrentPriceCalculation();
  switch (field) {
    case kPriceMultipleField: return c.multiple;
    case kPriceEndingField: return c.ending;
    case kPriceMarginField: return c.margin;
    case kPriceMarkupField: return c.markup;
    // Any id other than 4 to 7 ends up at the amount, so callers must pass a value field.
    default: return c.amount;
  }
}

bool IsValueField(std::int32_t id) { return id >= kPriceMultipleField && id <= kPriceAmountField; }

// The value field a rounding or change choice takes its value from; 0 for
// rounding to decimals.
std::int32_t RoundingField(std::int32_t rounding) {
  return rounding == kRoundMultiple ? kPriceMultipleField : rounding == kRoundEnding ? kPriceEndingField : 0;
}
// Change 0, 1 or 2 gives field 6, 7 or 8. Unlike RoundingField it has no 0 result, because each
// way of following the cost needs a number.
std::int32_t ChangeField(std::int32_t change) { return kPriceMarginField + change; }

// A refused value: its message, and the field loses its value.
bool Accepted(std::int32_t field, double value) {
  std::int16_t refusal = 0;
  if (field == kPriceMarginField && !PriceMarginAccepted(value)) refusal = kMarginRefusedItem;
  if (field == kPriceMarkupField && !PriceMarkupAccepted(value)) refusal = kMarkupRefusedItem;
  if (field == kPriceMultipleField && !PriceMultipleAccepted(value)) refusal = kMultipleRefusedItem;
  if (refusal == 0) return true;
  AlertFromStringList(kRangeTexts, refusal);
  // Only the mark goes; the old number stays in Value but is no longer shown or compared with what
  // is typed.
  HasValue(field) = false;
  return false;
}

PriceCalculationDialog* Controller() {
  WindowController** slot = KindControllerSlot(kPriceDialogKind);
  // Created at the first opening and reused afterwards, so its members last from one opening to
  // the next.
  if (*slot == nullptr) *slot = new PriceCalculationDialog();
  return static_cast<PriceCalculationDialog*>(*slot);
}

}  // namespace

PriceCalculationDialog::PriceCalculationDialog() : WindowController(kPriceDialogKind, kPriceMultipleField, 10) {}

std::int32_t PriceCalculationDialog::OnOpen() {
  // Must be read before the window is opened, since afterwards the kind would count as open in
  // either case.
  const bool wasOpen = IsKindOpen(kPriceDialogKind);
  OpenControllerWindow(kPriceDialogKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr || wasOpen) return CurrentSlot() != nullptr ? 1 : 0;
  // Taken only at a fresh opening. Opening the dialog again while it is open keeps the earlier
  // basis for Cancel to restore.
  basisAtOpening_ = CurrentPriceChoice().averageCost;
  SetRadios();
  BeginEditField(kPriceMultipleField);
  return 1;
}

void PriceCalculationDialog::SetRadios() {
  const PriceCalculation& c = CurrentPriceCalculation();
  for (std::int32_t k = 0; k < 3; ++k) {
    // The stored choice is the offset from the first button of its group, so change 1 checks
    // button 7 and clears 6 and 8.
    SetItemCheck(kFirstRoundingRadio + k, c.rounding == k ? 1 : 0);
    SetItemCheck(kFirstChangeRadio + k, c.change == k ? 1 : 0);
  }
}

sys::CString PriceCalculationDialog::ShownText(std::int32_t fieldId) const {
  if (fieldId == kPriceDirectionField) {
    // Directions count from 0 but the texts from 1, so direction 2 shows text 3.
    return GetIndString(kDirectionTexts, static_cast<std::int16_t>(CurrentPriceCalculation().direction + 1));
  }
  if (fieldId == kPriceBasisField) {
    return GetIndString(kBasisTexts, CurrentPriceChoice().averageCost ? 1 : 2);
  }
  if (!IsValueField(fieldId) || !HasValue(fieldId)) return {};
  if (fieldId == kPriceMarginField || fieldId == kPriceMarkupField) {
    sys::CString text = FormatGroupedNumberTrimmed(Value(fieldId), 3);
    text += "%";
    return text;
  }
  return FormatCurrency(Value(fieldId), 3, 1);
}

std::int32_t PriceCalculationDialog::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left out, so that its stored value is not drawn over what is being
    // typed.
    if (field.id == slot->editFieldId) continue;
    // A copy, so the narrowing below does not shrink the field itself.
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    DrawTextJustified(ShownText(field.id).c_str(), IsValueField(field.id) ? 2 : 0, &rect);
  }
  return 1;
}

// The direction and basis fields step to their next choice. A value field
// chooses its rounding or change once it takes a value.
std::int32_t PriceCalculationDialog::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  PriceCalculation& c = CurrentPriceCalculation();
  if (id == kPriceDirectionField || id == kPriceBasisField) {
    // The field being edited is committed first; if its value is refused, the direction or basis
    // stays as it was.
    if (CommitCurrentField(1) == 0) return 1;
    // Steps 0, 1, 2 and back to 0.
    if (id == kPriceDirectionField) c.direction = (c.direction + 1) % 3;
    else CurrentPriceChoice().averageCost = !CurrentPriceChoice().averageCost;
    InvalidateFieldById(id, 0);
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t PriceCalculationDialog::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || !IsValueField(slot->editFieldId)) return 0;
  const std::int32_t id = slot->editFieldId;
  if (id <= kPriceEndingField) AllowAmountKeys(8, 3, false);
  else AllowAmountKeys(11, 3, true);
  // The number is offered without the percent sign that ShownText adds; a field without a value
  // starts empty.
  EditString = HasValue(id) ? FormatGroupedNumberTrimmed(Value(id), 3) : sys::CString();
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t PriceCalculationDialog::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0 && IsValueField(id)) {
    sys::CString typed = EditString;
    // The user may type the percent sign as it is shown, so it is dropped before the number is
    // read.
    typed.Remove('%');
    typed.TrimRight();
    if (typed.IsEmpty()) {
      // Both sides are rounded to three decimals, so they can be compared exactly: 12.5004 typed
      // over 12.5 counts as unchanged. After a refusal HasValue is false, so the same number typed
      // again is checked and stored afresh.
      HasValue(id) = false;
    } else if (HasValue(id) && RoundToDecimals(3, ParseDouble(typed.c_str(), 3)) == Value(id)) {
      // Tabbing through a field that keeps its value leaves the choices.
    } else {
      const double value = RoundToDecimals(3, ParseDouble(typed.c_str(), 3));
      if (Accepted(id, value)) {
        Value(id) = value;
        HasValue(id) = true;
        PriceCalculation& c = CurrentPriceCalculation();
        if (id <= kPriceEndingField) c.rounding = id == kPriceMultipleField ? kRoundMultiple : kRoundEnding;
        else c.change = id - kPriceMarginField;
        SetRadios();
      } else {
        // Makes the method return 0 below, before editing_ is cleared, so the edit does not count
        // as finished.
        ProgramFailureFlag = 1;
      }
    }
  }
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  editing_ = 0;
  // Tab moves on only after the value has been taken.
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return 1;
}

bool PriceCalculationDialog::Confirm(bool applyToAll) {
  // The number still being typed must be stored before the check below, or it would count as
  // missing.
  if (CommitCurrentField(1) == 0) return false;
  const PriceCalculation& c = CurrentPriceCalculation();
  for (const std::int32_t field : {RoundingField(c.rounding), ChangeField(c.change)}) {
    // Field 0 means rounding to decimals, which needs no value. Rounding is checked first, so if
    // both values are missing the user is taken to the rounding field.
    if (field != 0 && !HasValue(field)) {
      win::MessageBeep(0);
      BeginEditField(field);
      return false;
    }
  }
  // Set before the events are posted, so the choice is in place when the price window is opened.
  CurrentPriceChoice().applyToAll = applyToAll;
  PostAppEvent(kOpenKindForValueQueue, kSetItemPricesWindowKind, 1);
  PostAppEvent(kCloseKindQueue, kPriceDialogKind);
  return true;
}

std::int32_t PriceCalculationDialog::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  PriceCalculation& c = CurrentPriceCalculation();
  if (id >= kFirstRoundingRadio && id < kFirstRoundingRadio + 3) {
    c.rounding = id - kFirstRoundingRadio;
    SetRadios();
    // Rounding to decimals has no field to go to, so the edit field stays where it is.
    if (const std::int32_t field = RoundingField(c.rounding); field != 0) BeginEditField(field);
    return 1;
  }
  if (id >= kFirstChangeRadio && id < kFirstChangeRadio + 3) {
    c.change = id - kFirstChangeRadio;
    SetRadios();
    BeginEditField(ChangeField(c.change));
    return 1;
  }
  switch (id) {
    case kPriceDialogAllButton: Confirm(true); return 1;
    case kPriceDialogSelectedButton: Confirm(false); return 1;
    case kPriceDialogCancelButton:
      CommitCurrentField(0);
      // Clears a failure left by a refused value, so that it does not outlast the cancelled
      // dialog.
      ProgramFailureFlag = 0;
      // Clicks on the basis field change the shared choice at once, so cancelling has to put it
      // back.
      CurrentPriceChoice().averageCost = basisAtOpening_;
      PostAppEvent(kCloseKindQueue, kPriceDialogKind);
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

void RegisterPriceCalculationDialogClass() {
  RegisterKindProc(16, kPriceDialogKind, [](std::int32_t) { Controller()->OnOpen(); });
}

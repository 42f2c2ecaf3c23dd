// The markup and rounding options dialog (see markup_options_window.h).
#include "trade/markup_options_window.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "trade/job_expense_billing.h"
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
#include "windows/window_table.h"

namespace {

// Edits the one shared set of markup and rounding options that MarkupOptionsNow() returns, so
// accepted values, radio clicks and the direction are stored as they are made and not when the
// user applies. Field hooks draw, open and close the edits, and a value that closes well also
// picks the matching radio button. Applying first commits the open edit, then looks for a missing
// value, then posts an event to the billing window and one that closes this dialog. Refusals
// travel through ProgramFailureFlag, which keeps an edit open.
constexpr std::int32_t kFirstRoundingRadio = 3;
constexpr std::int32_t kFirstKindRadio = 6;
constexpr std::int32_t kJobExpenseBillingKind = 131;
constexpr std::int16_t kDirectionTexts = 1671;
// The dialog's texts: its labels, then the refusals.
constexpr std::int16_t kTexts = 13180;
constexpr std::int16_t kPercentRefused = 3;
constexpr std::int16_t kStepRefused = 4;
constexpr std::int16_t kEndingRefused = 5;

// The range test works because the four value fields have consecutive ids, 4 to 7.
bool IsValueField(std::int32_t id) { return id >= kMarkupStepField && id <= kMarkupPercentField; }

// Returns a reference so that callers can set the flag as well as read it. Ids other than step,
// ending and amount fall to the percentage, so check IsValueField first.
bool& HasValue(std::int32_t field) {
  MarkupOptions& o = MarkupOptionsNow();
  switch (field) {
    case kMarkupStepField: return o.hasStep;
    case kMarkupEndingField: return o.hasEnding;
    case kMarkupAmountField: return o.hasAmount;
    default: return o.hasPercent;
  }
}

// The number means something only while HasValue is true for the same field; emptying a field
// clears the flag and leaves the old number here.
double& Value(std::int32_t field) {
  MarkupOptions& o = MarkupOptionsNow();
  switch (field) {
    case kMarkupStepField: return o.step;
    case kMarkupEndingField: return o.ending;
    case kMarkupAmountField: return o.amount;
    default: return o.percent;
  }
}

// A refused value shows why; the field keeps its old value.
bool Accepted(std::int32_t field, double value) {
  // 0 stands for no refusal; other values are the item of the text to show. The amount field has
  // no check here, so it passes with whatever was typed.
  std::int16_t refusal = 0;
  if (field == kMarkupPercentField && !MarkupOptions_PercentAccepted(value)) refusal = kPercentRefused;
  if (field == kMarkupStepField && !MarkupOptions_StepAccepted(value)) refusal = kStepRefused;
  if (field == kMarkupEndingField && !MarkupOptions_EndingAccepted(value)) refusal = kEndingRefused;
  if (refusal == 0) return true;
  AlertFromStringList(kTexts, refusal);
  return false;
}

// The value field of a rounding mode (0 for to the cent) or markup kind.
std::int32_t RoundingField(std::int32_t rounding) {
  // OnItemHit takes the 0 as "no field to edit".
  return rounding == kMarkupToStep ? kMarkupStepField : rounding == kMarkupToEnding ? kMarkupEndingField : 0;
}
std::int32_t KindField(std::int32_t kind) { return kind == kMarkupPercent ? kMarkupPercentField : kMarkupAmountField; }

MarkupOptionsWindow* Controller() {
  WindowController** slot = KindControllerSlot(kMarkupOptionsKind);
  // The controller is created on first use and kept in the slot of its kind; the cast relies on
  // nothing else being stored there.
  if (*slot == nullptr) *slot = new MarkupOptionsWindow();
  return static_cast<MarkupOptionsWindow*>(*slot);
}

}  // namespace

MarkupOptionsWindow::MarkupOptionsWindow() : WindowController(kMarkupOptionsKind, kMarkupStepField, 10) {}

std::int32_t MarkupOptionsWindow::OnOpen() {
  // Read before the open call, since afterwards the two cases can't be told apart. A dialog that
  // was already open keeps its current edit.
  const bool wasOpen = IsKindOpen(kMarkupOptionsKind);
  OpenControllerWindow(kMarkupOptionsKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr || wasOpen) return CurrentSlot() != nullptr ? 1 : 0;
  SetRadios();
  BeginEditField(kMarkupStepField);
  return 1;
}

std::int32_t MarkupOptionsWindow::OnClose() {
  CommitCurrentField(0);
  // A value refused by the commit would leave the flag set, so it is cleared before the base class
  // closes the window.
  ProgramFailureFlag = 0;
  return WindowController::OnClose();
}

void MarkupOptionsWindow::SetRadios() {
  const MarkupOptions& o = MarkupOptionsNow();
  // The stored rounding and kind are also the offsets of their buttons: rounding 2 checks button
  // 5, kind 1 checks button 7.
  for (std::int32_t k = 0; k < 3; ++k) SetItemCheck(kFirstRoundingRadio + k, o.rounding == k ? 1 : 0);
  for (std::int32_t k = 0; k < 2; ++k) SetItemCheck(kFirstKindRadio + k, o.kind == k ? 1 : 0);
}

sys::CString MarkupOptionsWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId == kMarkupDirectionField) {
    // The direction counts from 0 and the string list from 1, so direction 0 shows the first text.
    return GetIndString(kDirectionTexts, static_cast<std::int16_t>(MarkupOptionsNow().direction + 1));
  }
  if (!IsValueField(fieldId) || !HasValue(fieldId)) return {};
  if (fieldId == kMarkupPercentField) {
    sys::CString text = FormatGroupedNumberTrimmed(Value(fieldId), 3);
    text += "%";
    return text;
  }
  return FormatCurrency(Value(fieldId), 2, 1);
}

std::int32_t MarkupOptionsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field under edit already shows its text in the edit, so drawing it here would put a
    // second copy there.
    if (field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    DrawTextJustified(ShownText(field.id).c_str(), IsValueField(field.id) ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t MarkupOptionsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  if (slot->fields[fieldIndex].id == kMarkupDirectionField) {
    // The open edit must close before the pop-up appears. If its value is refused, the click
    // counts as handled and the direction stays.
    if (CommitCurrentField(1) == 0) return 1;
    MarkupOptions& o = MarkupOptionsNow();
    o.direction = PopupFieldSelectAt(fieldIndex, kDirectionTexts, o.direction);
    InvalidateFieldById(kMarkupDirectionField, 0);
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t MarkupOptionsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || !IsValueField(slot->editFieldId)) return 0;
  const std::int32_t id = slot->editFieldId;
  if (id == kMarkupPercentField) AllowAmountKeys(11, 3, true);
  else AllowAmountKeys(11, 2, id == kMarkupAmountField);
  // EditString is what OnFieldEditEnd parses later, so it is filled along with the caller's text.
  // It has no percent sign, unlike the drawn text.
  EditString = HasValue(id) ? FormatGroupedNumberTrimmed(Value(id), id == kMarkupPercentField ? 3 : 2)
                            : sys::CString();
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t MarkupOptionsWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0 && IsValueField(id)) {
    sys::CString typed = EditString;
    typed.Remove('%');
    typed.TrimRight();
    const std::int32_t decimals = id == kMarkupPercentField ? 3 : 2;
    // Rounding comes before the comparison and the check, so what is tested is what is stored:
    // 12.3456 becomes 12.346 as a percentage and 12.35 as a step.
    const double value = RoundToDecimals(decimals, ParseDouble(typed.c_str(), decimals));
    if (typed.IsEmpty()) {
      // Emptying a field does not change the chosen rounding or markup; Apply finds the missing
      // value later.
      HasValue(id) = false;
    } else if (!HasValue(id) || value != Value(id)) {
      // An unchanged value does not get here, so tabbing through a field leaves the radio buttons
      // as they were.
      if (Accepted(id, value)) {
        Value(id) = value;
        HasValue(id) = true;
        MarkupOptions& o = MarkupOptionsNow();
        if (id == kMarkupStepField || id == kMarkupEndingField) {
          o.rounding = id == kMarkupStepField ? kMarkupToStep : kMarkupToEnding;
        } else {
          o.kind = id == kMarkupPercentField ? kMarkupPercent : kMarkupAmount;
        }
        SetRadios();
      } else {
        ProgramFailureFlag = 1;
      }
    }
  }
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  // Returning before editing_ is cleared keeps the edit open on the refused text.
  if (ProgramFailureFlag != 0) return 0;
  editing_ = 0;
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return 1;
}

bool MarkupOptionsWindow::Apply(std::int32_t button) {
  if (CommitCurrentField(1) == 0) return false;
  // Checked after the commit, so that a value just typed counts as present.
  const std::int32_t missing = MarkupOptions_MissingField(MarkupOptionsNow());
  if (missing != 0) {
    win::MessageBeep(0);
    ProgramFailureFlag = 1;
    BeginEditField(missing);
    return false;
  }
  // The button is sent as a negative number that is never 0: apply to all gives -1, apply to
  // selected gives -2.
  PostAppEvent(kOpenKindForValueQueue, kJobExpenseBillingKind, -(button + 1));
  PostAppEvent(kCloseKindQueue, kMarkupOptionsKind);
  return true;
}

std::int32_t MarkupOptionsWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  MarkupOptions& o = MarkupOptionsNow();
  if (id >= kFirstRoundingRadio && id < kFirstRoundingRadio + 3) {
    o.rounding = id - kFirstRoundingRadio;
    SetRadios();
    // Rounding to the cent has no value field, so that choice opens no edit.
    if (const std::int32_t field = RoundingField(o.rounding); field != 0) BeginEditField(field);
    return 1;
  }
  if (id >= kFirstKindRadio && id < kFirstKindRadio + 2) {
    o.kind = id - kFirstKindRadio;
    SetRadios();
    BeginEditField(KindField(o.kind));
    return 1;
  }
  switch (id) {
    case kMarkupApplyAllButton:
    // The result can be dropped, because a failed Apply has already moved to the field at fault
    // and posted no close.
    case kMarkupApplySelectedButton: Apply(id); return 1;
    case kMarkupCancelButton:
      // Ends the open edit and clears a refusal it may raise, so that a bad value can't hold up
      // cancelling.
      CommitCurrentField(0);
      ProgramFailureFlag = 0;
      PostAppEvent(kCloseKindQueue, kMarkupOptionsKind);
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

void RegisterMarkupOptionsClass() {
  RegisterKindProc(16, kMarkupOptionsKind, [](std::int32_t) { Controller()->OnOpen(); });
}

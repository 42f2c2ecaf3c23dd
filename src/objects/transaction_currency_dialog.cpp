// The transaction currency dialog (transaction_currency_dialog.h).
#include "objects/transaction_currency_dialog.h"

#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "objects/currency_cache.h"
#include "objects/currency_fields.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/window_kinds.h"
#include "win/controls.h"
#include "objects/transaction_windows.h"
#include "windows/class_factory.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kCodeField = 2;
constexpr std::int32_t kRateField = 4;
constexpr std::int32_t kNameField = 10;
constexpr std::int32_t kCurrentRateField = 11;
constexpr std::int32_t kForeignFormatField = 103;
constexpr std::int32_t kLocalFormatField = 104;
constexpr std::int32_t kLocalValueField = 105;
constexpr std::int32_t kForeignValueField = 106;
constexpr std::int32_t kStoreRateControl = 2;
constexpr std::int32_t kChangeCurrencyControl = 3;
constexpr std::int32_t kOkControl = 16385;
// Used for showing a rate, filtering its keys and parsing it back, so all three must agree or a
// typed rate would be read differently from how it is shown.
constexpr std::int32_t kRateDecimals = 6;
constexpr std::int32_t kRateLength = 18;
constexpr std::int32_t kCurrencyInformationKind = 161;
constexpr std::int16_t kFormatTexts = 5240;
// The field type of a window's amounts, whose first field carries the mark
// that its amounts are to be recalculated.
constexpr std::int32_t kAmountFieldType = 4;
constexpr std::int32_t kFirstAccountByNumberCell = 4001;
constexpr std::int32_t kJournalFirstAccountByNameCell = 4004;
constexpr std::int32_t kCashFirstAccountByNameCell = 4009;

sys::CString Rate(double rate) { return FormatGroupedNumber(rate, kRateDecimals, 1); }

// "code, symbol, decimal separator" of a currency as item 1 or 2 shows it.
sys::CString FormatText(std::int32_t item, CurrencyObject* currency) {
  return NewListStringParams2(kFormatTexts, item, currency->GetCode().c_str(), currency->GetSymbol().c_str(),
                              currency->GetDecimalSeparator().c_str(), "");
}

// Whether the owner window's first account cell takes typing: the cell of
// accounts by name (4004 in the general journal, 4009 in spend and receive
// money), or by number (4001) where accounts are typed by number. An owner
// in the local currency may change its currency only then.
bool OwnerTakesAccounts(std::int32_t ownerKind) {
  // An owner window that is not open has no cell to type in, so the answer is false.
  const std::int32_t n = FindWindowSlot(ownerKind);
  if (n < 0) return false;
  std::int32_t cell = kFirstAccountByNumberCell;
  if (GetPreferenceValue(kPrefAccountsByName) != 0) {
    // Only the general journal is singled out; every other owner kind falls to the cash cell 4009.
    cell = ownerKind == kGeneralJournalKind ? kJournalFirstAccountByNameCell : kCashFirstAccountByNameCell;
  }
  const std::int32_t i = FindFieldIndexById(cell, n);
  return i >= 0 && IsFieldUsable(i, n);
}

}  // namespace

// Works on a copy of the owner's currency, so edits reach the owner window only through Confirm.
// With no held currency the copy keeps its defaults, local at rate 1.0. The currency at opening is
// kept in initial_ to tell a new currency from a mere rate change.
TransactionCurrencyDialog::TransactionCurrencyDialog(std::int32_t ownerKind)
    : WindowController(kTransactionCurrencyDialogKind, kCodeField, kRateField, kRecordTypeCurrency),
      ownerKind_(ownerKind) {
  const TransactionCurrency* held = GetWindowTransactionCurrency(FindWindowSlot(ownerKind));
  if (held != nullptr) currency_ = *held;
  currency_.windowKind = ownerKind;
  initial_ = currency_.currency;
  // Must be set before CanChangeCurrency is asked below, which answers false while it is null.
  switch_ = MakeTransactionCurrencySwitch(ownerKind);
  // Where the currency is fixed (a payment or a settlement takes its
  // card's) the code refuses the edit: the dialog starts on the rate.
  if (!CanChangeCurrency() && !IsLocked()) firstFieldId_ = kRateField;
}

// Whether the rate is closed to editing. The local currency counts as locked here because it has
// no rate of its own, yet its code may still be changed, so CanChangeCurrency tests the lock
// separately instead of calling this.
bool TransactionCurrencyDialog::IsLocked() const {
  return IsLocalCurrency(currency_.currency) || IsWindowKindRestricted(kCurrencyInformationKind, false) ||
         TransactionCurrency_IsLocked(currency_);
}

bool TransactionCurrencyDialog::CanChangeCurrency() const {
  if (switch_ == nullptr) return false;
  if (!IsLocalCurrency(currency_.currency)) return !TransactionCurrency_IsLocked(currency_);
  return OwnerTakesAccounts(ownerKind_);
}

// Compares with what the owner holds now, not only with the state at opening, so the answer turns
// on whether Confirm has already stored the copy. A rate difference counts only for a foreign
// currency: 1.25 held against 1.30 here is a change, while a leftover rate on a local currency is
// not.
bool TransactionCurrencyDialog::IsChanged() const {
  const TransactionCurrency* held = GetWindowTransactionCurrency(FindWindowSlot(ownerKind_));
  const TransactionCurrency owner = held != nullptr ? *held : TransactionCurrency{};
  if (currency_.rate != owner.rate && !IsLocalCurrency(currency_.currency)) return true;
  if (!IsSameCurrency(currency_.currency, owner.currency)) return true;
  return !IsSameCurrency(currency_.currency, initial_);
}

sys::CString TransactionCurrencyDialog::FieldText(std::int32_t fieldId) {
  const bool foreign = !IsLocalCurrency(currency_.currency);
  CurrencyObject* shown = GetCurrencyObject(currency_.currency);
  switch (fieldId) {
    case kCodeField: return GetCurrencyText(currency_.currency, true);
    case kRateField: return Rate(currency_.rate);
    case kNameField: return shown->GetName(false);
    case kCurrentRateField: return Rate(foreign ? GetCurrencyRate(currency_.currency) : 1.0);
    case kForeignFormatField: return foreign ? FormatText(2, shown) : sys::CString();
    case kLocalFormatField: return foreign ? FormatText(1, GetLocalCurrencyObject()) : sys::CString();
    case kLocalValueField:
      // One foreign unit in local money, to 2 decimals: a rate of 1.25 gives 1.25, and the field
      // below gives the inverse, 1 / 1.25 = 0.8.
      return foreign ? FormatAmount(TransactionCurrency_ApplyRate(currency_, 1.0, 2), 0) : sys::CString();
    case kForeignValueField:
      // A rate of 0 shows as 0 instead of dividing by it.
      return foreign ? FormatValueByFormat(currency_.rate == 0 ? 0 : 1 / currency_.rate, currency_.currency, 0)
                     : sys::CString();
    default: return WindowController::FieldText(fieldId);
  }
}

std::int32_t TransactionCurrencyDialog::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  for (std::int32_t id : {kCodeField, kRateField, kNameField, kCurrentRateField, kForeignFormatField, kLocalFormatField,
                          kLocalValueField, kForeignValueField}) {
    // The field being edited is skipped so that painting does not cover the text being typed.
    if (FindFieldIndexById(id, CurrentWindow) < 0 || (slot != nullptr && slot->editFieldId == id)) continue;
    gdi::RECT rect = GetFieldRectById(id, CurrentWindow);
    EraseRect(&rect);
    if (id == kCodeField || id == kRateField) FrameRect(&rect);
    // The inset comes after the frame is drawn, so the frame follows the full field and only the
    // text is moved in by 3 on each side.
    rect.left += 3;
    rect.right -= 3;
    DrawTextJustified(FieldText(id).c_str(), id == kRateField ? kJustifyRight : kJustifyLeft, &rect);
  }
  return 1;
}

// Returning 0 refuses the edit. The code and the rate have separate conditions, so one can be open
// while the other is closed, and the other fields are display only.
std::int32_t TransactionCurrencyDialog::OnFieldEditBegin(sys::CString& text) {
  AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr ? slot->editFieldId : 0;
  if (id == kCodeField && CanChangeCurrency()) {
    // The local currency may be held as 0, so its real record id is passed to the filter instead.
    CurrencyField_HandleFilter(1, IsLocalCurrency(currency_.currency) ? GetLocalCurrencyId() : currency_.currency);
    text = EditString;
  } else if (id == kRateField && !IsLocked()) {
    AllowNumberKeys(kRateLength, kRateDecimals, false);
    slot->editInputKind = kInputNumber;
    text = Rate(currency_.rate);
  } else {
    return 0;
  }
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t TransactionCurrencyDialog::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr ? slot->editFieldId : 0;
  // Text left as shown is not parsed again. A rate held with more than six decimals therefore
  // keeps its full value when the user merely passes through the field.
  if (failed == 0 && EditString != FieldText(id)) {
    if (id == kCodeField) {
      const std::int32_t chosen = CurrencyField_HandleFilter(0, currency_.currency);
      // A failure while resolving the code leaves the currency as it was and passes the edit on as
      // failed.
      if (ProgramFailureFlag != 0) {
        failed = 1;
      } else if (!IsSameCurrency(chosen, currency_.currency)) {
        // The new currency brings its own rate, replacing one typed earlier. Both buttons depend
        // on the currency, and so do the other fields, hence the control update and full repaint.
        TransactionCurrency_SetCurrency(&currency_, chosen, true);
        ApplyControlStates();
        InvalidateWindowClient(CurrentWindow);
      }
    } else if (id == kRateField) {
      // False keeps the rate in this dialog's copy; the currency record is written only by Confirm
      // when the box is ticked.
      if (!TransactionCurrency_SetRate(&currency_, ParseDouble(EditString.c_str(), kRateDecimals), false)) {
        failed = 1;
      } else {
        InvalidateWindowClient(CurrentWindow);
      }
    }
  }
  return WindowController::OnFieldEditEnd(failed);
}

// The currency goes back to the owner window; a new currency first asks
// the owner's entry whether it may be cleared, then starts it again. A
// changed currency or rate marks the owner's entry changed and its amounts
// for recalculation. With its box ticked the rate also becomes the
// currency's current rate, changed or not.
void TransactionCurrencyDialog::Confirm() {
  // Must be taken before the currency is stored in the owner window, since IsChanged compares with
  // what that window holds.
  const bool changed = IsChanged();
  const bool newCurrency = changed && !IsSameCurrency(currency_.currency, initial_);
  // Any answer but 1 leaves before anything is stored, so the owner keeps its currency and the
  // currency record its rate. The dialog still closes.
  if (newCurrency && switch_ != nullptr && switch_->TransactionCurrencySwitch_Confirm() != 1) return;
  TransactionCurrency_StoreInWindow(currency_, ownerKind_);
  if (storeAsCurrent_ && !IsLocked()) TransactionCurrency_SetRate(&currency_, currency_.rate, true);
  if (changed) MarkOwnerChanged(newCurrency);
}

void TransactionCurrencyDialog::MarkOwnerChanged(bool newCurrency) {
  const std::int32_t owner = FindWindowSlot(ownerKind_);
  if (owner < 0) return;
  if (newCurrency && switch_ != nullptr) {
    if (TransactionWindowState* state = GetTransactionWindowState(ownerKind_)) {
      // The window state is given the new currency before the switch is applied, with the local
      // one written as 0 whichever way it is held.
      state->currency = IsLocalCurrency(currency_.currency) ? 0 : currency_.currency;
    }
    const std::int32_t saved = CurrentWindow;
    // The apply call takes no window argument, so the owner is made the current window around it
    // and the previous one is put back.
    CurrentWindow = owner;
    switch_->TransactionCurrencySwitch_Apply();
    CurrentWindow = saved;
  }
  // Only a currency that names an owner record flags the window contents as changed; the
  // recalculation mark is set either way.
  if (currency_.ownerId != 0) AppWindows[owner].windowFlags |= kWindowContentsChanged;
  SetRecalculateMark(1, owner);
}

std::int32_t TransactionCurrencyDialog::OnOpen() {
  if (WindowController::OnOpen() == 0) return 0;
  ApplyControlStates();
  return 1;
}

// Run on opening and again after each change of currency, since both answers depend on it. A
// control that is not found is skipped.
void TransactionCurrencyDialog::ApplyControlStates() {
  const std::int32_t n = ControllerWindowIndex();
  if (win::HWND box = FindChildWindowById(kStoreRateControl, n)) win::EnableWindow(box, IsLocked() ? 0 : 1);
  if (win::HWND change = FindChildWindowById(kChangeCurrencyControl, n)) {
    win::EnableWindow(change, CanChangeCurrency() ? 1 : 0);
  }
}

std::int32_t TransactionCurrencyDialog::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kStoreRateControl) {
    // Only remembers the choice and shows it in the box; the rate is written to the currency
    // record on OK.
    storeAsCurrent_ = !storeAsCurrent_;
    win::SendMessage(control, win::BM_SETCHECK, storeAsCurrent_ ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
    return 1;
  }
  if (id == kChangeCurrencyControl) {
    // The field being edited is committed first, and if that is refused the code field is not
    // opened.
    if (CanChangeCurrency() && CommitCurrentField(1) != 0) BeginEditField(kCodeField);
    return 1;
  }
  if (id == kOkControl) {
    // A refused field, such as an unacceptable rate, keeps the dialog open with nothing confirmed.
    if (CommitCurrentField(1) == 0) return 1;
    const std::int32_t dialog = CurrentWindow;
    Confirm();
    // Confirm runs the owner's code, so the dialog is made current again before it is closed.
    CurrentWindow = dialog;
    PostClose();
    return 1;
  }
  return WindowController::OnItemHit(control);
}

// Sets or takes the mark on the window's first amount field. A nonzero value sets it and is
// returned; 0 clears it and returns whether it was set. After a call with 1, a call with 0 gives 1
// and a second one gives 0. A window number out of range, or a window without an amount field,
// gives 0.
std::int32_t SetRecalculateMark(std::int32_t value, std::int32_t n) {
  if (n < 0 || n >= WindowCount) return 0;
  AppWindowSlot& slot = AppWindows[n];
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    FieldEntry& field = slot.fields[i];
    if (FieldType(field) != kAmountFieldType) continue;
    const std::int32_t old = (field.flags & kFieldChanged) != 0 ? 1 : 0;
    if (value != 0) field.flags |= kFieldChanged;
    else field.flags &= ~kFieldChanged;
    return value != 0 ? value : old;
  }
  return 0;
}

void RegisterTransactionCurrencyDialogClass() {
  // The number passed at creation is the owner window's kind, not its slot, which is looked up
  // again whenever it is needed.
  RegisterControllerClass(kTransactionCurrencyDialogKind, [](std::int32_t ownerKind) -> WindowController* {
    return new TransactionCurrencyDialog(ownerKind);
  });
}

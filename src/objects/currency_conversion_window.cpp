// The currency conversion window (currency_conversion_window.h).
#include "objects/currency_conversion_window.h"

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/string_utils.h"
#include "objects/currency_records.h"
#include "objects/record_fields.h"
#include "windows/class_factory.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kRateField = 1;
constexpr std::int32_t kForeignField = 2;
constexpr std::int32_t kLocalField = 3;
constexpr std::int32_t kClearButton = 4;
constexpr std::int32_t kRateButton = 11;
constexpr std::int32_t kLocalButton = 13;
constexpr std::int32_t kCopyButton = 16385;
constexpr std::int32_t kRateDecimals = 6;
constexpr std::int32_t kFieldLength = 18;
constexpr std::int16_t kConversionTexts = 5230;
constexpr std::int16_t kMissingInputItem = 4;

sys::CString Amount(double value) { return FormatGroupedNumber(value, LocalNumberFormat.decimals, 1); }

}  // namespace

CurrencyConversionState& SavedCurrencyConversion() {
  static CurrencyConversionState saved;
  return saved;
}

CurrencyConversionWindow::CurrencyConversionWindow()
    : WindowController(kCurrencyConversionKind, kRateField, kLocalField, kRecordTypeCurrency),
      state_(SavedCurrencyConversion()) {
  rate_.rate = state_.rate;
}

CurrencyConversionWindow::~CurrencyConversionWindow() {
  state_.rate = rate_.rate;
  SavedCurrencyConversion() = state_;
}

std::int32_t CurrencyConversionWindow::OnOpen() {
  const AppWindowSlot* current = GetCurrentWindowRecord();
  openedFromKind_ = current != nullptr ? current->kind : -1;
  return WindowController::OnOpen();
}

sys::CString CurrencyConversionWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kRateField: return state_.rateKnown ? FormatGroupedNumber(rate_.rate, kRateDecimals, 1) : sys::CString();
    case kForeignField: return state_.foreignKnown ? Amount(state_.foreign) : sys::CString();
    case kLocalField: return state_.localKnown ? Amount(state_.local) : sys::CString();
    default: return WindowController::FieldText(fieldId);
  }
}

std::int32_t CurrencyConversionWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  for (std::int32_t id : {kRateField, kForeignField, kLocalField}) {
    if (FindFieldIndexById(id, CurrentWindow) < 0 || (slot != nullptr && slot->editFieldId == id)) continue;
    gdi::RECT rect = GetFieldRectById(id, CurrentWindow);
    EraseRect(&rect);
    FrameRect(&rect);
    rect.right -= 3;
    DrawTextJustified(FieldText(id).c_str(), kJustifyRight, &rect);
  }
  return 1;
}

std::int32_t CurrencyConversionWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr ? slot->editFieldId : 0;
  AppWindowSlot* editing = CurrentSlot();
  if (id == kRateField) {
    AllowNumberKeys(kFieldLength, kRateDecimals, false);
    editing->editInputKind = kInputNumber;
  } else if (id == kForeignField || id == kLocalField) {
    AllowAmountKeys(kFieldLength, LocalNumberFormat.decimals, true);
    editing->editInputKind = kInputAmount;
  } else {
    return 0;
  }
  text = FieldText(id);
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t CurrencyConversionWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr ? slot->editFieldId : 0;
  if (failed == 0 && ProgramFailureFlag == 0 && EditString != FieldText(id)) {
    const bool known = !EditString.IsEmpty();
    if (id == kRateField) {
      const double typed = ParseDouble(EditString.c_str(), kRateDecimals);
      if (known && !TransactionCurrency_SetRate(&rate_, typed, false)) {
        failed = 1;
      } else {
        state_.rateKnown = known;
      }
    } else if (id == kForeignField) {
      state_.foreign = ParseDouble(EditString.c_str(), LocalNumberFormat.decimals);
      state_.foreignKnown = known;
    } else if (id == kLocalField) {
      state_.local = ParseDouble(EditString.c_str(), LocalNumberFormat.decimals);
      state_.localKnown = known;
    }
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t CurrencyConversionWindow::DefaultMode() const {
  if (state_.rateKnown && state_.localKnown) return 2;
  if (state_.rateKnown && state_.foreignKnown) return 3;
  if (state_.localKnown && state_.foreignKnown) return 1;
  return 0;
}

bool CurrencyConversionWindow::CanCompute(std::int32_t mode) const {
  switch (mode) {
    case 1: return state_.localKnown && state_.foreignKnown;
    case 2: return state_.localKnown && state_.rateKnown;
    case 3: return state_.rateKnown && state_.foreignKnown;
    default: return false;
  }
}

// A rate derived from a foreign amount of 0 would be 0: refused like a typed
// one, with its message.
bool CurrencyConversionWindow::Compute(std::int32_t mode) {
  if (mode == 0) mode = DefaultMode();
  if (!CanCompute(mode)) {
    AlertFromStringList(kConversionTexts, kMissingInputItem);
    return false;
  }
  if (mode == 1) {
    const double rate = state_.foreign == 0 ? 0 : state_.local / state_.foreign;
    if (!TransactionCurrency_SetRate(&rate_, rate, false)) return false;
    state_.result = rate_.rate;
    state_.rateKnown = true;
    Redraw(kRateField);
  } else if (mode == 2) {
    state_.foreign = TransactionCurrency_DivideByRate(rate_, state_.local);
    state_.result = state_.foreign;
    state_.foreignKnown = true;
    Redraw(kForeignField);
  } else {
    state_.local = TransactionCurrency_ApplyRate(rate_, state_.foreign, 2);
    state_.result = state_.local;
    state_.localKnown = true;
    Redraw(kLocalField);
  }
  return true;
}

void CurrencyConversionWindow::Clear() {
  state_ = CurrencyConversionState{};
  rate_.rate = 0;
  for (std::int32_t id : {kRateField, kForeignField, kLocalField}) Redraw(id);
}

void CurrencyConversionWindow::Redraw(std::int32_t fieldId) {
  if (FindWindowSlot(kCurrencyConversionKind) >= 0) InvalidateFieldInWindow(fieldId, FindWindowSlot(kCurrencyConversionKind));
}

std::int32_t CurrencyConversionWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t editing = slot != nullptr ? slot->editFieldId : 0;
  if (id == kClearButton) {
    CommitCurrentField(0);
    Clear();
    if (editing != 0) BeginEditField(editing);
    return 1;
  }
  if (id >= kRateButton && id <= kLocalButton) {
    if (CommitCurrentField(1) != 0) Compute(id - 10);
    ProgramFailureFlag = 0;
    if (editing != 0) BeginEditField(editing);
    return 1;
  }
  if (id == kCopyButton) {
    Clipboard_PutText(FormatGroupedNumber(state_.result, kRateDecimals, 0).c_str(), openedFromKind_);
    return 1;
  }
  return WindowController::OnItemHit(control);
}

void RegisterCurrencyConversionClass() {
  RegisterControllerClass(kCurrencyConversionKind,
                          [](std::int32_t) -> WindowController* { return new CurrencyConversionWindow(); });
}

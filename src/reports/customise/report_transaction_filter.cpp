// The report transaction filter window (report_transaction_filter.h).
#include "reports/customise/report_transaction_filter.h"

#include <cstring>
#include <initializer_list>

#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/fatal.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "objects/currency_fields.h"
#include "objects/currency_records.h"
#include "objects/lookup_fields.h"
#include "objects/record_lists.h"
#include "objects/transaction_lines.h"
#include "objects/window_messages.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "windows/control_drawing.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

using namespace report_filter;

namespace {

constexpr std::int16_t kChangedItem = 1;
constexpr std::int16_t kAmountsReversedItem = 3;
constexpr std::int16_t kNoCurrencyItem = 5;
constexpr std::int32_t kAmountLength = 15;
constexpr std::int32_t kMemoKeys = 256;
constexpr std::int32_t kCurrencyLookupList = 113;
constexpr std::int32_t kChoiceControl = 8;
constexpr std::int32_t kLookupControl = 7;

sys::CString AmountText(double amount) { return amount == 0 ? sys::CString() : FormatAmount(amount, 0); }

bool IsIn(std::int32_t value, std::initializer_list<std::int32_t> set) {
  for (std::int32_t v : set)
    if (v == value) return true;
  return false;
}

}  // namespace

bool IsCurrencyChoiceReport(std::int32_t report, std::int32_t variantFlag) {
  return IsIn(report, {344, 362, 363, 377}) || (report == kCurrencyVariantReport && variantFlag == 0);
}

bool IsReport347Variant(std::int32_t report, std::int32_t variantFlag) {
  return report == kCurrencyVariantReport && variantFlag != 0;
}

ReportFilterCopy ReportFilter_CopyFromRequest(const ReportRequest& request) {
  ReportFilterCopy copy;
  copy.report = request.listNumber;
  copy.amountFrom = request.rangeFromAmount;
  copy.amountTo = request.rangeToAmount;
  copy.memo = sys::CString(request.filterMemo, static_cast<std::int32_t>(strnlen(request.filterMemo,
                                                                                  sizeof request.filterMemo)));
  copy.currency = request.filterCurrency;
  copy.choice = request.filterChoice;
  copy.oneCurrency = request.filterCurrency != 0;
  return copy;
}

void ReportFilter_CopyToRequest(const ReportFilterCopy& copy, ReportRequest& request) {
  request.rangeFromAmount = copy.amountFrom;
  request.rangeToAmount = copy.amountTo;
  // The memo keeps at most 255 characters and always ends in a zero.
  std::memset(request.filterMemo, 0, sizeof request.filterMemo);
  std::strncpy(request.filterMemo, copy.memo.c_str(), sizeof request.filterMemo - 1);
  request.filterCurrency = copy.oneCurrency ? copy.currency : 0;
  request.filterChoice = copy.choice;
}

bool ReportFilter_Differs(const ReportFilterCopy& copy, const ReportRequest& request) {
  return std::strcmp(copy.memo.c_str(), request.filterMemo) != 0 || copy.amountFrom != request.rangeFromAmount ||
         copy.amountTo != request.rangeToAmount || copy.choice != request.filterChoice;
}

ReportFilterLayout ReportFilter_LayoutFor(std::int32_t report, bool variant, bool multiCurrency) {
  ReportFilterLayout l;
  const bool findReport = report == kFindTransactionsReport;
  const bool choiceReport = IsCurrencyChoiceReport(report, variant ? 1 : 0);
  if (findReport || (variant && !multiCurrency)) {
    l.amountsAndMemo = true;
  } else if (variant) {
    // Both the amounts and the currency; the choice is not offered.
    l.amountsAndMemo = true;
    l.currencyLabel = true;
    l.currency = true;
  } else {
    l.currency = true;
    l.choice = choiceReport;
    l.currencyLabel = choiceReport;
  }
  l.currencyControls = !findReport && multiCurrency;
  l.choiceControl = !findReport && (choiceReport || (multiCurrency && variant));
  l.firstEdit = !findReport && multiCurrency ? kCurrency : kAmountFrom;
  return l;
}

ReportFilterRefusal ReportFilter_Validate(const ReportFilterCopy& copy, bool variant) {
  // A missing currency is told first when both are wrong.
  if (copy.report != kFindTransactionsReport && !variant && copy.oneCurrency && copy.currency == 0) {
    return {kCurrency, kNoCurrencyItem};
  }
  if (copy.amountFrom != 0 && copy.amountTo != 0 && copy.amountFrom > copy.amountTo) {
    return {kAmountFrom, kAmountsReversedItem};
  }
  return {};
}

ReportTransactionFilterWindow::ReportTransactionFilterWindow()
    : WindowController(kReportTransactionFilterKind, kAmountFrom, kChoice, 0) {}

std::int32_t ReportTransactionFilterWindow::OnOpen() {
  multiCurrency_ = IsMultiCurrencyEnabled();
  copy_ = ReportFilter_CopyFromRequest(CurrentReportRequest);
  variant_ = IsReport347Variant(copy_.report, CurrentReportRequest.variantOf347);
  layout_ = ReportFilter_LayoutFor(copy_.report, variant_, multiCurrency_);
  const std::int32_t opened = WindowController::OnOpen();
  if (opened == 0) return 0;
  ApplyLayout();
  SelectRadio(copy_.oneCurrency ? kOneCurrency : kAllCurrencies);
  const std::int32_t first = FindFieldIndexById(layout_.firstEdit, ControllerWindowIndex());
  if (first >= 0 && IsFieldUsable(first, ControllerWindowIndex())) BeginEditField(layout_.firstEdit);
  return opened;
}

void ReportTransactionFilterWindow::ApplyLayout() {
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  const struct {
    std::int32_t id;
    bool on;
  } fields[] = {{kAmountFrom, layout_.amountsAndMemo}, {kAmountTo, layout_.amountsAndMemo},
                {kMemo, layout_.amountsAndMemo},       {kCurrency, layout_.currency},
                {kCurrencyArrow, layout_.currency},    {kChoice, layout_.choice}};
  for (const auto& f : fields) SetFieldEnabledById(f.id, f.on ? 1 : 0, 1, own);
  for (std::int32_t item : {kAmountFrom, kAmountTo, kMemo, kCurrencyLabel}) {
    const bool on = item == kCurrencyLabel ? layout_.currencyLabel : layout_.amountsAndMemo;
    const std::int32_t index = FindItemIndexById(item, own);
    if (index >= 0) SetItemState(index, on ? 1 : 0, 0, 1);
  }
  const struct {
    std::int32_t id;
    bool shown;
  } controls[] = {{kLookupControl, layout_.currencyControls},
                  {kAllCurrencies, layout_.currencyControls},
                  {kOneCurrency, layout_.currencyControls},
                  {kChoiceControl, layout_.choiceControl}};
  for (const auto& c : controls) {
    if (win::HWND h = FindChildWindowById(c.id, own)) {
      win::ShowWindow(h, c.shown ? win::SW_SHOW : win::SW_HIDE);
      win::EnableWindow(h, c.shown ? 1 : 0);
    }
  }
  InvalidateWindowClient(own);
}

sys::CString ReportTransactionFilterWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kAmountFrom: return AmountText(copy_.amountFrom);
    case kAmountTo: return AmountText(copy_.amountTo);
    case kMemo: return copy_.memo;
    case kCurrency: return copy_.currency != 0 ? GetCurrencyText(copy_.currency, false) : sys::CString();
    case kChoice: return GetIndString(kChoiceNames, static_cast<std::int16_t>(copy_.choice + 1));
    case kCaption: {
      const std::int32_t index =
          RecordListCount(kRequestedReportList) > 0 ? RecordListBlock(kRequestedReportList)[0] : -1;
      return index >= 0 ? GetReportCatalogName(index) : sys::CString();
    }
    default: return sys::CString();
  }
}

std::int32_t ReportTransactionFilterWindow::OnFieldEditBegin(sys::CString& text) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t id = slot->editFieldId;
  switch (id) {
    case kAmountFrom:
    case kAmountTo:
      AllowAmountKeysForWindow(kAmountLength, true);
      slot->editInputKind = kInputAmount;
      text = FieldText(id);
      break;
    case kMemo:
      AllowTextKeys(kMemoKeys);
      text = copy_.memo;
      break;
    case kCurrency:
      CurrencyField_HandleFilter(1, copy_.currency);
      text = EditString;
      break;
    default: return 0;
  }
  EditString = text;
  editing_ = 1;
  return 1;
}

void ReportTransactionFilterWindow::TakeCurrency(std::int32_t currency) {
  if (currency == copy_.currency) return;
  copy_.currency = currency;
  ChooseRadio(kOneCurrency);
}

std::int32_t ReportTransactionFilterWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0 || ProgramFailureFlag != 0) return WindowController::OnFieldEditEnd(failed);
  const std::int32_t id = slot->editFieldId;
  switch (id) {
    case kAmountFrom: copy_.amountFrom = ParseDouble(EditString.c_str(), 2); break;
    case kAmountTo: copy_.amountTo = ParseDouble(EditString.c_str(), 2); break;
    case kMemo: copy_.memo = EditString; break;
    case kCurrency: {
      const std::int32_t chosen = CurrencyField_HandleFilter(0, copy_.currency);
      if (ProgramFailureFlag != 0) return 0;
      TakeCurrency(chosen);
      break;
    }
    default: break;
  }
  UpdateEditMenu();
  InvalidateFieldInWindow(id, ControllerWindowIndex());
  return WindowController::OnFieldEditEnd(failed);
}

void ReportTransactionFilterWindow::UpdateEditMenu() {
  if (ReportFilter_Differs(copy_, CurrentReportRequest)) {
    SetEditMenuItemText(kMessages, kChangedItem);
  } else {
    SetEditMenuItemTextDefault();
  }
}

void ReportTransactionFilterWindow::ChooseRadio(std::int32_t id) {
  if (id != kAllCurrencies && id != kOneCurrency) return;
  if (id == kAllCurrencies) copy_.currency = 0;
  copy_.oneCurrency = id == kOneCurrency;
  SelectRadio(id);
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t editing = slot != nullptr ? slot->editFieldId : 0;
  if (copy_.oneCurrency && editing != kCurrency) {
    BeginEditField(kCurrency);
  } else if (!copy_.oneCurrency && editing == kCurrency) {
    CommitCurrentField(0);
    ProgramFailureFlag = 0;
    BeginEditField(layout_.amountsAndMemo ? kAmountFrom : 0);
  }
  InvalidateFieldInWindow(kCurrency, ControllerWindowIndex());
}

std::int32_t ReportTransactionFilterWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t id = GetFieldIdAt(fieldIndex, own);
  switch (id) {
    case kCurrencyArrow:
      if (CommitCurrentField(1) == 0) return 1;
      if (AppWindowSlot* slot = CurrentSlot()) slot->lookupListKind = kCurrencyLookupList;
      BeginEditField(kCurrency);
      ShowLookupListInstead();
      ProgramFailureFlag = 0;
      InvalidateFieldInWindow(kCurrencyArrow, own);
      return 1;
    case kChoice: {
      std::int32_t current = copy_.choice;
      TrackFieldPopup(fieldIndex, kChoiceNames, &current, 0);
      if (current != copy_.choice) copy_.choice = current;
      FocusFieldInWindow(kChoiceControl, 1, own);
      UpdateEditMenu();
      InvalidateFieldInWindow(kChoice, own);
      return 1;
    }
    default: return WindowController::OnFieldHit(fieldIndex);
  }
}

std::int32_t ReportTransactionFilterWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                               std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  TakeCurrency(value);
  sys::CString shown = GetCurrencyText(value, false);
  text = shown;
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

bool ReportTransactionFilterWindow::Apply() {
  if (CommitCurrentField(1) == 0) {
    BeginEditField(CurrentSlot() != nullptr ? CurrentSlot()->editFieldId : 0);
    return false;
  }
  const ReportFilterRefusal refusal = ReportFilter_Validate(copy_, variant_);
  if (refusal.field != 0) {
    AlertInternalMessage(GetIndString(kMessages, refusal.message));
    BeginEditField(refusal.field);
    return false;
  }
  ReportFilter_CopyToRequest(copy_, CurrentReportRequest);
  PostClose();
  return true;
}

void ReportTransactionFilterWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  PostClose();
}

std::int32_t ReportTransactionFilterWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kOkButtonId: Apply(); return 1;
    case kCloseButtonId: Cancel(); return 1;
    case kAllCurrencies:
    case kOneCurrency: ChooseRadio(GetControlId(control)); return 1;
    case kLookupControl:
    case kChoiceControl: {
      const std::int32_t index =
          FindFieldIndexById(GetControlId(control) == kLookupControl ? kCurrencyArrow : kChoice, ControllerWindowIndex());
      return index >= 0 ? OnFieldHit(index) : 1;
    }
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t ReportTransactionFilterWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t id : {kAmountFrom, kAmountTo, kMemo, kCurrency, kChoice, kCaption}) {
    const std::int32_t index = FindFieldIndexById(id, own);
    if (index < 0 || AppWindows[own].editFieldId == id || !IsFieldUsable(index, own)) continue;
    if ((id == kCurrency || id == kChoice) && !multiCurrency_) continue;
    gdi::RECT rect = GetFieldRectById(id, own);
    // The pop-up shows its framed choice.
    if (id == kChoice) FrameRect(&rect);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    const bool amount = id == kAmountFrom || id == kAmountTo;
    DrawTextJustified(FieldText(id), amount ? kJustifyRight : kJustifyLeft, &inset);
  }
  return 1;
}

std::int32_t ReportTransactionFilterWindow::OnClose() {
  if (CommitCurrentField(1) == 0) return 0;
  copy_ = ReportFilterCopy{};
  return WindowController::OnClose();
}

// A procedure window: its open procedure makes its controller, which then
// answers the kind's other tables.
void RegisterReportTransactionFilterProcedures() {
  RegisterKindProc(16, kReportTransactionFilterKind, [](std::int32_t) {
    WindowController** slot = KindControllerSlot(kReportTransactionFilterKind);
    if (*slot == nullptr) *slot = new ReportTransactionFilterWindow();
    (*slot)->OnOpen();
  });
}

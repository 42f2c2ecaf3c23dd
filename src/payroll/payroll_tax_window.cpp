// The payroll tax window; see payroll_tax_window.h.
#include "payroll/payroll_tax_window.h"

#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/payroll_taxes.h"
#include "payroll/payroll_category_window.h"
#include "payroll/payroll_readiness.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/payroll_tax_view.h"
#include "payroll/tax_table_rows.h"
#include "windows/field_state.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kKind = 116;
constexpr std::int32_t kTablesLoadedFlag = 793;
constexpr int kTablesNotReadyCase = 1;
constexpr std::int16_t kStatusTextBase = 15;  // + status
constexpr std::int16_t kAccountLabel = 20;
constexpr std::int16_t kTablesNotLoaded = 21;
constexpr std::int16_t kFirstColumnHeading = 22;  // 22-26: the bracket columns
constexpr std::int32_t kLiabilityClassification = 1;
constexpr std::int32_t kValueCount = 5;
constexpr std::int32_t kPercentDecimals = 4;
constexpr std::int16_t kMonthly = 4;
constexpr std::int32_t kRowHeight = 16;
// The allowance row's fields and the value each shows (offsets 16 + 8n),
// and their labels (fields 32-36).
constexpr std::int32_t kFieldValue[kValueCount] = {0, 2, 3, 4, 1};
constexpr std::int32_t kFirstValueLabel = 32;
constexpr std::int32_t kPercentValue = 2;

bool IsValueField(std::int32_t field) {
  return field >= kTaxFirstValueField && field < kTaxFirstValueField + kValueCount;
}

sys::CString AccountLabel() { return GetIndString(kTaxTexts, kAccountLabel); }

}  // namespace

PayrollTaxWindow::PayrollTaxWindow() : WindowController(kKind, 0, 0, 0) {}

std::int32_t PayrollTaxWindow::OnOpenWithRecord(std::int32_t tax, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() == -1) {
    if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
    allowanceRow_ = 0;
    status_ = -1;
    ShowAccountForm();
  } else {
    ActivateAppWindow(AppWindows[ControllerWindowIndex()].hwnd, 1);
  }
  if (tax == 0 || tax == shown_) return 1;
  if (shown_ != 0 && (CommitCurrentField(1) == 0 || ProgramFailureFlag != 0)) return 1;
  PayrollTax_ReleaseCategory(shown_);
  shown_ = tax;
  status_ = -1;
  allowanceRow_ = 0;
  if (BeginUpdate() == 0) {
    shown_ = 0;
    PostClose();
    return 1;
  }
  const bool made = PayrollTax_EnsureCategory(tax) != 0;
  EndUpdate();
  if (!made) {
    shown_ = 0;
    PostClose();
    return 1;
  }
  ShowStatusRadios();
  SelectStatus(TaxInitialStatus(tax));
  InvalidateWindowClient(ControllerWindowIndex());
  BeginEditField(AccountEditField());
  return 1;
}

std::int32_t PayrollTaxWindow::OnClose() {
  if (shown_ != 0 && (CommitCurrentField(1) == 0 || ProgramFailureFlag != 0)) return 0;
  if (WindowController::OnClose() == 0) return 0;
  PayrollTax_ReleaseCategory(shown_);
  shown_ = 0;
  allowanceRow_ = 0;
  return 1;
}

// The preference as the window opens decides the account's form: by name
// field 10 takes the edit and the number, its name and its arrow go.
void PayrollTaxWindow::ShowAccountForm() {
  const std::int32_t own = ControllerWindowIndex();
  accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
  if (accountsByName_) {
    MoveFieldEdit(kTaxAccountField, kTaxAccountByNameField, own);
    RebuildFieldRegions();
  }
  for (const std::int32_t field :
       {kTaxAccountField, kTaxAccountNameField, kTaxAccountArrow, kTaxAccountByNameField, kTaxAccountByNameArrow}) {
    const bool nameForm = field == kTaxAccountByNameField || field == kTaxAccountByNameArrow;
    const bool on = nameForm == accountsByName_;
    SetFieldEnabledById(field, on ? 1 : 0, 1, own);
    SetFieldHiddenById(field, on ? 0 : 1, 1, own);
  }
}

std::int32_t PayrollTaxWindow::AccountEditField() const {
  return accountsByName_ ? kTaxAccountByNameField : kTaxAccountField;
}

std::int32_t PayrollTaxWindow::AccountArrow() const {
  return accountsByName_ ? kTaxAccountByNameArrow : kTaxAccountArrow;
}

void PayrollTaxWindow::ShowStatusRadios() {
  const std::int32_t own = ControllerWindowIndex();
  const std::uint32_t offered = TaxStatusesOffered(shown_);
  for (std::int32_t status = 0; status < kTaxStatusCount; ++status) {
    win::HWND radio = FindChildWindowById(kTaxFirstStatusRadio + status, own);
    if (radio == nullptr) continue;
    const bool listed = (offered >> status & 1u) != 0;
    win::ShowWindow(radio, listed ? win::SW_SHOW : win::SW_HIDE);
    win::EnableWindow(radio, listed ? 1 : 0);
  }
}

void PayrollTaxWindow::SelectStatus(std::int16_t status) {
  if (status == status_) return;
  const std::int32_t own = ControllerWindowIndex();
  for (std::int32_t n = 0; n < kTaxStatusCount; ++n) {
    if (win::HWND radio = FindChildWindowById(kTaxFirstStatusRadio + n, own); radio != nullptr) {
      win::SendMessage(radio, win::BM_SETCHECK, n == status ? 1 : 0, 0);
    }
  }
  status_ = status;
  allowanceRow_ = TaxAllowanceRow(shown_, status);
  ShowAllowanceFields();
  InvalidateWindowClient(own);
}

void PayrollTaxWindow::ShowAllowanceFields() {
  const std::int32_t own = ControllerWindowIndex();
  const bool percentage = allowanceRow_ != 0 && TaxRowValue(allowanceRow_, kPercentValue) != 0.0;
  for (std::int32_t n = 0; n < kValueCount; ++n) {
    const std::int32_t field = kTaxFirstValueField + n;
    // Without a percentage only the fixed amount and the amount per
    // allowance mean anything.
    const bool shown = allowanceRow_ != 0 && (percentage || field == 2 || field == 6);
    SetFieldEnabledById(field, shown ? 1 : 0, 1, own);
    SetFieldHiddenById(field, shown ? 0 : 1, 1, own);
    SetFieldHiddenById(kFirstValueLabel + n, shown ? 0 : 1, 1, own);
  }
}

sys::CString PayrollTaxWindow::FieldText(std::int32_t fieldId) {
  if (shown_ == 0) return sys::CString();
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t account = PayrollTax_LiabilityAccount(shown_);
  const bool accountShown = account != 0 && IsFieldUsableById(fieldId, own);
  switch (fieldId) {
    case kTaxAccountField: return accountShown ? Account_GetNumberText(account, true) : sys::CString();
    case kTaxAccountNameField:
    case kTaxAccountByNameField: return accountShown ? Account_GetName(account) : sys::CString();
    case kTaxTablesDateField: return FormatDate(static_cast<DayNumber>(GetPayrollTaxTablesDate()), 0);
    case kTaxNameField: return PayrollTax_GetText(shown_);
    case kTaxStatusTextField:
      return allowanceRow_ != 0 ? GetIndString(kTaxTexts, static_cast<std::int16_t>(kStatusTextBase + status_))
                                : sys::CString();
    default: break;
  }
  if (fieldId >= kFirstValueLabel && fieldId < kFirstValueLabel + kValueCount) {
    return IsFieldHiddenById(fieldId, own) ? sys::CString()
                                           : GetIndString(kTaxTexts, static_cast<std::int16_t>(fieldId - kFirstValueLabel + 1));
  }
  if (!IsValueField(fieldId) || !IsFieldUsableById(fieldId, own)) return sys::CString();
  const std::int32_t value = kFieldValue[fieldId - kTaxFirstValueField];
  const double stored = TaxRowValue(allowanceRow_, value);
  if (value == kPercentValue) return FormatNumberWithSuffix(stored, kPercentDecimals);
  return FormatAmount(stored * TaxPeriodsPerYear(TaxRowPeriod(allowanceRow_)), 0);
}

std::int32_t PayrollTaxWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != AccountEditField()) return 0;
  // Before a tax is shown (while the window opens) the field is empty.
  std::int32_t unused = 0;
  AccountField_Handle(1, shown_ != 0 ? PayrollTax_LiabilityAccount(shown_) : 0, kLiabilityClassification, &unused,
                      AccountLabel().c_str(), false, false);
  editing_ = 1;
  return 1;
}

std::int32_t PayrollTaxWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0 || shown_ == 0 || slot->editFieldId != AccountEditField()) {
    return WindowController::OnFieldEditEnd(failed);
  }
  const std::int32_t current = PayrollTax_LiabilityAccount(shown_);
  std::int32_t chosen = current;
  AccountField_Handle(0, current, kLiabilityClassification, &chosen, AccountLabel().c_str(), false, false);
  if (ProgramFailureFlag != 0) return 0;
  if (!PayrollTax_StoreLiabilityAccount(shown_, chosen)) return 0;
  InvalidateWindowClient(ControllerWindowIndex());
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t PayrollTaxWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kTaxFirstStatusRadio && id < kTaxFirstStatusRadio + kTaxStatusCount) {
    SelectStatus(static_cast<std::int16_t>(id - kTaxFirstStatusRadio));
    return 1;
  }
  if (id == kCloseButtonId) {
    if (CommitCurrentField(1) != 0 && ProgramFailureFlag == 0) PostClose();
    return 1;
  }
  return WindowController::OnItemHit(control);
}

std::int32_t PayrollTaxWindow::ArrowTargetField(std::int32_t arrowFieldId) {
  if (arrowFieldId != kTaxAccountArrow && arrowFieldId != kTaxAccountByNameArrow) {
    return WindowController::ArrowTargetField(arrowFieldId);
  }
  return shown_ != 0 && arrowFieldId == AccountArrow() ? AccountEditField() : 0;
}

std::int32_t PayrollTaxWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t hit = WindowController::OnFieldHit(fieldIndex);
  const AppWindowSlot* slot = CurrentSlot();
  // By name the list opens without a selection.
  if (GetFieldIdAt(fieldIndex, ControllerWindowIndex()) != kTaxAccountArrow || ProgramFailureFlag != 0 ||
      slot == nullptr || slot->editFieldId != kTaxAccountField) {
    return hit;
  }
  AccountField_ShowSelection(PayrollTax_LiabilityAccount(shown_), kLiabilityClassification);
  return hit;
}

std::int32_t PayrollTaxWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || shown_ == 0 || slot->editFieldId != AccountEditField()) {
    return WindowController::AcceptHandedRecord(text, value, queryOnly);
  }
  if (queryOnly != 0) return 1;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t PayrollTaxWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  DrawLookupFrame(kTaxAccountField, kTaxAccountArrow, own);
  DrawLookupFrame(kTaxAccountByNameField, kTaxAccountByNameArrow, own);
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kTaxAccountField, kTaxAccountNameField, kTaxAccountByNameField, kTaxTablesDateField, kTaxNameField,
                             kTaxStatusTextField, 2, 3, 4, 5, 6, 32, 33, 34, 35, 36}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), IsValueField(field) ? 1 : 0, &inset);
  }
  DrawBrackets(own);
  return 1;
}

// The bracket rows under their headings, five columns: the amounts of a
// monthly row as a year's, the rate as a percent.
void PayrollTaxWindow::DrawBrackets(std::int32_t own) {
  if (shown_ == 0 || FindFieldIndexById(kTaxBracketsField, own) < 0) return;
  const gdi::RECT area = GetFieldRectById(kTaxBracketsField, own);
  const std::int32_t width = (area.right - area.left) / kValueCount;
  const auto cell = [&](std::int32_t column, std::int32_t line, const sys::CString& text) {
    const std::int32_t top = area.top + line * kRowHeight;
    if (top + kRowHeight > area.bottom) return;
    const gdi::RECT r{area.left + column * width + 3, top, area.left + (column + 1) * width - 3, top + kRowHeight};
    DrawTextJustified(text, 1, &r);
  };
  for (std::int32_t column = 0; column < kValueCount; ++column) {
    cell(column, 0, GetIndString(kTaxTexts, static_cast<std::int16_t>(kFirstColumnHeading + column)));
  }
  std::int32_t line = 1;
  for (std::int32_t row : TaxBracketRows(shown_, status_)) {
    const double year = TaxRowPeriod(row) == kMonthly ? TaxPeriodsPerYear(kMonthly) : 1.0;
    for (std::int32_t column = 0; column < kValueCount; ++column) {
      const double value = TaxRowValue(row, column);
      cell(column, line, column == 3 ? FormatNumberWithSuffix(value, kPercentDecimals) : FormatAmount(value * year, 0));
    }
    ++line;
  }
}

void ShowTaxCategoryWindow(std::int32_t tax) {
  if (!PayrollSetUpFlag(kTablesLoadedFlag)) {
    ExplainPayrollNotReady(GetIndString(kTaxTexts, kTablesNotLoaded).c_str(), kTablesNotReadyCase);
    return;
  }
  WindowController** slot = KindControllerSlot(kKind);
  if (*slot == nullptr) *slot = new PayrollTaxWindow();
  if ((*slot)->OnOpenWithRecord(tax, 1) == 0 && FindWindowNumberOfKind(kKind) == -1) DestroyKindControllers(kKind);
}

void RegisterPayrollTaxWindow() { RegisterKindProc(1, kKind, ShowTaxCategoryWindow); }

// The company payroll settings window; see payroll_settings_window.h.
#include "payroll/payroll_settings_window.h"

#include <algorithm>
#include <cstdio>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/number_format.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/record_lists.h"
#include "payroll/company_payroll_settings.h"
#include "windows/field_drawing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kCategoryList = 330;
constexpr std::int16_t kMessages = 17500;
constexpr std::int16_t kItemRateTooHigh = 16;
constexpr std::int16_t kItemAmountTooHigh = 17;
constexpr std::int16_t kSelectors = 17501;
constexpr std::int16_t kTypeNames = 20056;
constexpr std::int16_t kPhasedOut = 3;
constexpr std::int32_t kTextLength = 10;
constexpr double kMostAmount = 999999999.99;
constexpr double kMostRate = 1000.0;
constexpr std::int32_t kNameCell = 1;
constexpr std::int32_t kTypeCell = 2;
constexpr std::int32_t kPopupFieldType = 3;

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

bool IsAmountField(std::int32_t field) { return field >= kSettingsFirstAmountField && field < kSettingsFirstAmountField + 4; }
bool IsTextField(std::int32_t field) { return field == kSettingsText1Field || field == kSettingsText2Field; }

// The kind of a category as list 20056 names it.
sys::CString TypeName(std::int32_t category) {
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  if (type == payroll_category::kAccruals) return GetIndString(kTypeNames, 49);
  if (type == payroll_category::kContributions) return GetIndString(kTypeNames, 98);
  return GetIndString(kTypeNames, type);
}

}  // namespace

PayrollSettingsCopy LoadPayrollSettings() {
  PayrollSettingsCopy s;
  s.selector = CompanyPayroll_GetSelector();
  for (int n = 0; n < 2; ++n) s.texts[n] = CompanyPayroll_GetIdText(n + 1);
  for (int n = 0; n < 4; ++n) s.amounts[n] = CompanyPayroll_GetAmount(n + 1);
  s.rate = CompanyPayroll_GetPercentage();
  s.categories = LoadCompanyIdList228();
  return s;
}

bool StorePayrollSettings(const PayrollSettingsCopy& s, bool categoriesChanged) {
  if (!BeginUpdate()) return false;
  CompanyPayroll_SetSelector(s.selector);
  for (int n = 0; n < 2; ++n) CompanyPayroll_SetIdText(n + 1, s.texts[n]);
  for (int n = 0; n < 4; ++n) CompanyPayroll_SetAmount(n + 1, s.amounts[n]);
  CompanyPayroll_SetPercentage(s.rate);
  if (categoriesChanged) CompanyPayroll_SetCategoryList(s.categories);
  const bool stored = ProgramFailureFlag == 0;
  if (!stored) MarkUpdateForAbort();
  EndUpdate();
  return stored;
}

PayrollSettingsWindow::PayrollSettingsWindow() : ListWindowController(kPayrollSettingsKind, kCategoryList, -1) {}

std::int32_t PayrollSettingsWindow::OnOpen() {
  if (ControllerWindowIndex() == -1) {
    edited_ = LoadPayrollSettings();
    listChanged_ = false;
    // The settings belong to the company information record.
    SetRecordKey(0, GetCompanyInfoRecord());
  }
  if (OpenBuiltList() == 0 || ControllerWindowIndex() == -1) return 0;
  // A category gone from the list since it was chosen is not kept.
  const std::int32_t* ids = RecordListBlock(kCategoryList);
  const std::int32_t count = RecordListCount(kCategoryList);
  const auto before = edited_.categories.size();
  std::erase_if(edited_.categories, [&](std::int32_t id) { return std::find(ids, ids + count, id) == ids + count; });
  listChanged_ = edited_.categories.size() != before;
  EnableAmounts();
  BeginEditField(kSettingsText1Field);
  return 1;
}

std::int32_t PayrollSettingsWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force,
                                                      std::int32_t recordId) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t id = own >= 0 ? GetFieldIdAt(fieldIndex, own) : 0;
  if (id >= 4001) return ListWindowController::UpdateFieldEnable(fieldIndex, force, recordId);
  return WindowController::UpdateFieldEnable(fieldIndex, force, GetCompanyInfoRecord());
}

void PayrollSettingsWindow::EnableAmounts() {
  const std::int32_t own = ControllerWindowIndex();
  for (std::int32_t field = kSettingsFirstAmountField + 1; field < kSettingsFirstAmountField + 4; ++field) {
    SetFieldEnabledById(field, edited_.selector == kPhasedOut ? 1 : 0, 1, own);
  }
}

sys::CString PayrollSettingsWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kSettingsSelectorField) return GetIndString(kSelectors, edited_.selector + 1);
  if (IsTextField(fieldId)) return edited_.texts[fieldId - kSettingsText1Field].c_str();
  if (IsAmountField(fieldId)) return FormatCurrency(edited_.amounts[fieldId - kSettingsFirstAmountField], 2, 1);
  if (fieldId == kSettingsRateField) return (Fixed(edited_.rate, 4) + "%").c_str();
  return sys::CString();
}

std::int32_t PayrollSettingsWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (!IsTextField(field) && !IsAmountField(field) && field != kSettingsRateField) return 0;
  EditString = FieldText(field);
  if (IsTextField(field)) AllowTextKeys(kTextLength);
  if (IsAmountField(field)) {
    // The edit starts from the plain figure, without thousands separators.
    EditString = Fixed(edited_.amounts[field - kSettingsFirstAmountField], 2).c_str();
    AllowAmountKeys(15, 2, false);
  }
  if (field == kSettingsRateField) {
    EditString = Fixed(edited_.rate, 4).c_str();
    AllowPercentKeys(8, 4, false);
  }
  editing_ = 1;
  return 1;
}

std::int32_t PayrollSettingsWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  sys::CString text = EditString;
  text.Trim();
  if (IsTextField(field)) edited_.texts[field - kSettingsText1Field] = text.c_str();
  if (IsAmountField(field) || field == kSettingsRateField) {
    const double value = ParseDouble(text.c_str(), field == kSettingsRateField ? 4 : 2);
    if (field == kSettingsRateField && value > kMostRate) {
      AlertFromStringList(kMessages, kItemRateTooHigh);
      ProgramFailureFlag = 1;
      return 0;
    }
    if (IsAmountField(field) && value > kMostAmount) {
      AlertListStringParams(kMessages, kItemAmountTooHigh, FormatCurrency(kMostAmount, 2, 1).c_str(), "", "", "");
      ProgramFailureFlag = 1;
      return 0;
    }
    if (field == kSettingsRateField) edited_.rate = value;
    else edited_.amounts[field - kSettingsFirstAmountField] = value;
  }
  InvalidateFieldInWindow(field, ControllerWindowIndex());
  return ListWindowController::OnFieldEditEnd(failed);
}

void PayrollSettingsWindow::ChooseSelector(std::int16_t selector) {
  if (selector < 0 || selector == edited_.selector) return;
  edited_.selector = selector;
  EnableAmounts();
  InvalidateWindowClient(ControllerWindowIndex());
}

std::int32_t PayrollSettingsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id != kSettingsSelectorField) return ListWindowController::OnFieldHit(fieldIndex);
  if (CommitCurrentField(1) == 0) return 1;
  ChooseSelector(static_cast<std::int16_t>(PopupFieldSelectAt(fieldIndex, kSelectors, edited_.selector)));
  return 1;
}

std::int32_t PayrollSettingsWindow::IsCellChecked(std::int32_t recordId, std::int32_t /*cellId*/) {
  return std::find(edited_.categories.begin(), edited_.categories.end(), recordId) != edited_.categories.end() ? 1 : 0;
}

std::int32_t PayrollSettingsWindow::SetCellChecked(std::int32_t recordId, std::int32_t /*cellId*/,
                                                   std::int32_t checked) {
  if (recordId == 0) return 0;
  std::erase(edited_.categories, recordId);
  if (checked != 0) edited_.categories.push_back(recordId);
  listChanged_ = true;
  return checked;
}

bool PayrollSettingsWindow::Save() {
  if (CommitCurrentField(1) == 0) return false;
  const bool stored = StorePayrollSettings(edited_, listChanged_);
  ProgramFailureFlag = 0;
  return stored;
}

std::int32_t PayrollSettingsWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) != kOkButtonId) return ListWindowController::OnItemHit(control);
  if (Save()) PostClose();
  return 1;
}

std::int32_t PayrollSettingsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kSettingsSelectorField, kSettingsText1Field, kSettingsText2Field, kSettingsFirstAmountField,
                             kSettingsFirstAmountField + 1, kSettingsFirstAmountField + 2,
                             kSettingsFirstAmountField + 3, kSettingsRateField}) {
    const std::int32_t index = FindFieldIndexById(field, own);
    if (AppWindows[own].editFieldId == field || index < 0) continue;
    // A pop-up draws as the window machinery draws its type.
    if (GetFieldType(index, own) == kPopupFieldType) {
      FieldSetText(index, FieldText(field).c_str());
      continue;
    }
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void PayrollSettingsWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& p) {
    for (std::int32_t cell : {kNameCell, kTypeCell}) {
      win::RECT rect = GetFieldRectById(p.firstCell + cell, CurrentWindow);
      gdi::FillRect(p.dc, &rect, p.white);
      if (p.id == 0) continue;
      const sys::CString text = cell == kNameCell ? PayrollCategory_GetName(p.id) : TypeName(p.id);
      DrawCellText(p.dc, rect, text.c_str(), 0, gdi::DT_LEFT, false);
    }
    DrawCellCheck(p.firstCell, p.id != 0 ? IsCellChecked(p.id, p.firstCell) : 0);
  });
}

// The payroll tax window (kind 116), opened from the taxes tab of the
// category list on a payroll tax: the tax's name and the date of the
// loaded tax tables, a radio per filing status the tax offers, the
// allowance row and the bracket rows of the chosen status, and the
// liability account of the tax's category, the one value changed here,
// typed by number (field 1, its name beside it) or, with accounts shown by
// name, as its name (field 10), each with its lookup arrow.
// Opening a tax without a category makes one on linked account 23; closing
// the window deletes it again when nothing uses it. The window opens only
// once the tax tables are loaded.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kTaxAccountField = 1;
constexpr std::int32_t kTaxAccountNameField = 8;
constexpr std::int32_t kTaxAccountArrow = 101;
constexpr std::int32_t kTaxAccountByNameField = 10;
constexpr std::int32_t kTaxAccountByNameArrow = 201;
constexpr std::int32_t kTaxTablesDateField = 7;
constexpr std::int32_t kTaxNameField = 9;
constexpr std::int32_t kTaxStatusTextField = 19;
constexpr std::int32_t kTaxFirstValueField = 2;  // 2-6: the allowance row's values
constexpr std::int32_t kTaxBracketsField = 505;
constexpr std::int32_t kTaxFirstStatusRadio = 20;  // 20-24: statuses 0-4
constexpr std::int16_t kTaxTexts = 7080;

class PayrollTaxWindow : public WindowController {
 public:
  PayrollTaxWindow();
  std::int32_t OnOpenWithRecord(std::int32_t tax, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // The account's lookup arrow edits the account and opens the accounts
  // list on it.
  std::int32_t ArrowTargetField(std::int32_t arrowFieldId) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  // An account chosen in the accounts list ends the account's edit with it.
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  std::int32_t ShownTax() const { return shown_; }
  std::int16_t ShownStatus() const { return status_; }
  std::int32_t ShownAllowanceRow() const { return allowanceRow_; }
  void SelectStatus(std::int16_t status);

 private:
  void ShowStatusRadios();
  void ShowAccountForm();
  std::int32_t AccountEditField() const;
  std::int32_t AccountArrow() const;
  void ShowAllowanceFields();
  void DrawBrackets(std::int32_t own);

  std::int32_t shown_ = 0;
  std::int16_t status_ = -1;
  std::int32_t allowanceRow_ = 0;
  bool accountsByName_ = false;
};

// Opens the window on the tax; while the tax tables are not loaded, tells
// why instead.
void ShowTaxCategoryWindow(std::int32_t tax);
void RegisterPayrollTaxWindow();

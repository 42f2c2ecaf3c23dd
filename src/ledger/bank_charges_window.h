// The bank charges and interest window (kind 165): the bank account (field
// 1, shown only), then for the charge the amount (10), reference (11), date
// (12), account by number (17) with its name (19), or by name (14) where
// the company shows accounts by name, memo (20) and job (27);
// the interest has the same fields 40 higher. While categories are
// tracked the charge's category is field 993 (label 995) and the
// interest's 997 (label 999). The arrow beside an account, job or
// category field (its id + 1) opens the field's lookup list. Record (button 1) posts both sides and
// closes; Cancel (button 2) closes.
//
// It opens on the bank account and date its opener set (bank_charges.h).
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

class BankChargesWindow : public WindowController {
 public:
  BankChargesWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;

  bool Record();
  void Cancel();

 private:
  void Redraw();
  // With multiple currencies the window takes the bank account's currency
  // for its amounts and shows its code and name (fields 2 and 3).
  void ShowCurrencyFields();
  // Accounts typed by name (field 14, 54) or by number with the name
  // beside them (17 and 19, 57 and 59), as the company shows accounts.
  void ShowAccountFields();
  // Shows the category fields and their labels only while categories are
  // tracked.
  void ShowCategoryFields();
  // A category or job that can no longer be used is cleared, with its
  // message.
  void CheckCategories();
  void CheckJobs();
  void CommitCategory(std::int32_t side);
  void TakeCategoryOfField(std::int32_t side);
};

void RegisterBankChargesProcedures();

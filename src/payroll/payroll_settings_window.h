// The company payroll settings window (kind 248): the selector 101 (a
// pop-up of string list 17501), two identification texts 102 and 103, four
// amounts 104 to 107 (the last three only with selector 3), the rate 109,
// and the payroll categories the settings cover, ticked in the list of
// record list 330. It edits a copy; OK stores it all in one update and
// closes, a refused update keeps the window open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/list_window_controller.h"

constexpr std::int32_t kPayrollSettingsKind = 248;
constexpr std::int32_t kSettingsSelectorField = 101;
constexpr std::int32_t kSettingsText1Field = 102;
constexpr std::int32_t kSettingsText2Field = 103;
constexpr std::int32_t kSettingsFirstAmountField = 104;
constexpr std::int32_t kSettingsRateField = 109;

struct PayrollSettingsCopy {
  std::int16_t selector = 0;
  std::string texts[2];
  double amounts[4] = {};
  double rate = 0.0;
  std::vector<std::int32_t> categories;
};

class PayrollSettingsWindow : public ListWindowController {
 public:
  PayrollSettingsWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t, std::int32_t) override { return OnOpen(); }
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t IsCheckColumn(std::int32_t column) override { return column == 0 ? 1 : 0; }
  std::int32_t IsCellChecked(std::int32_t recordId, std::int32_t cellId) override;
  std::int32_t SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  void ChooseSelector(std::int16_t selector);
  // Stores the copy; false when the update was refused.
  bool Save();
  const PayrollSettingsCopy& Edited() const { return edited_; }

 private:
  void EnableAmounts();
  PayrollSettingsCopy edited_;
  bool listChanged_ = false;
};

// Reads and stores the settings as the window edits them.
PayrollSettingsCopy LoadPayrollSettings();
// In one update; the categories only when changed. False when refused.
bool StorePayrollSettings(const PayrollSettingsCopy& settings, bool categoriesChanged);

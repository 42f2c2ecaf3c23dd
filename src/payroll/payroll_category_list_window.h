// The payroll category list (window kind 103): the categories of one tab
// at a time in record list 71, with an open arrow, the name and the kind
// of each row. Six tab buttons switch between wages, accruals, deductions,
// expenses, taxes and contributions; Edit and the arrows open an entry in
// its tab's detail window, New makes one (not on the taxes tab, whose rows
// are payroll taxes). Closing remembers the tab for the Payroll menu.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int32_t kPayrollCategoryListKind = 103;
constexpr std::int16_t kPayrollCategoryListTexts = 6050;

class PayrollCategoryListWindow : public ListWindowController {
 public:
  PayrollCategoryListWindow();
  std::int32_t OnOpen() override { return OpenBuiltList(); }
  std::int32_t OnOpenWithRecord(std::int32_t position, std::int32_t /*doOpen*/) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OpenSelected() override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t ZoomColumn() override { return 0; }
  std::int32_t MarkColumn() override { return 3; }
  ColumnRange SelectionBand() override { return {1, 3}; }
  std::int32_t Revert() override { return 1; }
  std::int32_t OnRefresh() override {
    RebuildShownList(false);
    return 1;
  }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }

  // Shows the tab of a menu position (see PayrollTabOfPosition), opening
  // the list when it is closed; payroll must be in use.
  std::int32_t ShowPosition(std::int32_t position);
  // Switches the open list to a tab; the selection is cleared and every
  // row drawn again.
  void SwitchTab(std::int32_t tab);

 private:
  void ShowTabControls();
};

// The list's command: opens or brings it to the front on the tab of the
// menu position; tells why not while payroll is not in use.
void ShowPayrollCategoryList(std::int32_t position);
// The position the Payroll menu's command opens the list with: the
// remembered one while the list is closed, the shown tab's while it is
// open, so that the open list keeps its tab.
std::int32_t PayrollMenuCategoryPosition();
void RegisterPayrollCategoryListProcedures();

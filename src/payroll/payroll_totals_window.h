// The payroll totals window (kind 114): for the employee typed or chosen
// in field 40 and the period chosen from pop-up 4 (the months of the
// payroll year, the year and its quarters), the amounts of each payroll
// category from the employee's history in rows (an open arrow, the
// category and its amount, hours for accruals) under the accrual and
// expense headers, and the totals: gross wages 21, the wages left out of
// the pay 22, the wages paid 23, taxes 24, deductions 25, net pay 26,
// expenses 27 and the employer's cost 28. A row's arrow, or Open for the
// selected row, opens its category in the category's own window; the
// employee's zoom arrow 11, its label or Employee Card opens the
// employee's card. The row chosen stays chosen from one month, quarter or
// the year to another.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int32_t kPayrollTotalsKind = 114;
constexpr std::int32_t kTotalsEmployeeField = 40;
constexpr std::int32_t kTotalsPeriodField = 4;
constexpr std::int32_t kTotalsCardZoomField = 11;
constexpr std::int32_t kTotalsCardButton = 5;
// The employee's label, which opens the card while there is one.
constexpr std::int32_t kTotalsCardLabelField = 3;
// Picture 650 beside the period: the last paycheck is hidden from the user.
constexpr std::int32_t kTotalsBarredField = 650;
constexpr std::int32_t kFirstTotalField = 21;  // 21 to 28
constexpr std::int16_t kTotalsPeriodNames = 562;  // item n is period n - 1

class PayrollTotalsWindow : public ListWindowController {
 public:
  PayrollTotalsWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t ZoomColumn() override { return 0; }
  std::int32_t MarkColumn() override { return 1; }
  std::int32_t OpenSelected() override;
  std::int32_t OnRefresh() override {
    RebuildShownList(true);
    return 1;
  }

  std::int32_t Employee() const { return employee_; }
  std::int32_t Period() const { return period_; }
  void SetEmployee(std::int32_t card);
  void SetPeriod(std::int32_t period);
  // Whether picture 650 shows: the last paycheck chosen by a user barred
  // from it.
  bool ShowsBarredPicture() const;
  // Opens the employee's card window once the edit is committed; nothing
  // without an employee.
  void OpenEmployeeCard();
  // The kind of window a row's category opens in and the record it opens
  // on (a tax's window on its payroll tax); kind 0 for none.
  static void CategoryWindowOf(std::int32_t category, std::int32_t* kind, std::int32_t* record);

 private:
  std::int32_t employee_ = 0;
  std::int32_t period_ = 0;
};

// The employee and the period the open window shows, for its Print; 0
// and the stored period when it is not open.
std::int32_t PayrollTotals_ShownEmployee();
std::int32_t PayrollTotals_ShownPeriod();

void RegisterPayrollTotalsWindow();

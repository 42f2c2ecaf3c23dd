// The timesheet (window kind 221): one employee's hours for one week, a row
// for each timesheet line (record list 295) and an entry row at the end
// while an employee is chosen. A row starts when a payroll category is
// chosen on the entry row and becomes a line with its first hours; each
// day cell holds one entry. With the time-billing file open and
// preference 1012 clear the rows also show activity and customer (layout
// 0), else only the payroll columns (layout 1). The week and the values of
// a row being started outlive the window. Texts are list 8060.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "timebilling/timesheet_writes.h"
#include "windows/window_controller.h"

constexpr std::int32_t kTimesheetWindowKind = 221;
constexpr std::int32_t kTimesheetEmployeeField = 6;
// Beside the employee: its look-up arrow and the zoom arrow to its card.
constexpr std::int32_t kTimesheetEmployeeArrow = 7;
constexpr std::int32_t kTimesheetEmployeeZoom = 8;
constexpr std::int32_t kTimesheetTitleField = 11;
constexpr std::int32_t kTimesheetFirstTotalField = 14;
constexpr std::int32_t kTimesheetWeekTotalField = 21;
constexpr std::int32_t kTimesheetCellsPerRow = 46;
constexpr std::int32_t kTimesheetPreviousWeek = 16391;
constexpr std::int32_t kTimesheetNextWeek = 16392;
constexpr std::int32_t kTimesheetClearEmployee = 16386;
constexpr std::int32_t kTimesheetCopyWeek = 16387;
constexpr std::int32_t kTimesheetStandardHours = 16388;
constexpr std::int32_t kTimesheetErase = 16389;
constexpr std::int32_t kTimesheetChooseWeek = 16393;
constexpr std::int32_t kTimesheetPrint = 16394;
// The look-up buttons of the row in edit, one a pop-up arrow: 16399 and
// 16400 the category (layout 0, 1), 16401 the activity, 16402 and 16403
// the job, 16404 the customer.
constexpr std::int32_t kTimesheetFirstListButton = 16399;
constexpr std::int32_t kTimesheetLastListButton = 16404;
constexpr std::int32_t kTimesheetLineDeleteItem = 10;  // the Edit menu's line item

// Cells of a row.
namespace timesheet_cell {
constexpr std::int32_t kCategory = 0;       // layout 1: 1
constexpr std::int32_t kActivity = 2;
constexpr std::int32_t kJob = 3;            // layout 1: 4
constexpr std::int32_t kCustomer = 5;
constexpr std::int32_t kNotes = 6;          // layout 1: 7
constexpr std::int32_t kFirstDay = 10;      // to 16
constexpr std::int32_t kRowTotal = 25;
// The pop-up arrows that end the cell in edit and show its look-up list.
constexpr std::int32_t kCategoryArrow = 40;  // layout 1: 41
constexpr std::int32_t kActivityArrow = 42;
constexpr std::int32_t kJobArrow = 43;       // layout 1: 44
constexpr std::int32_t kCustomerArrow = 45;
}  // namespace timesheet_cell

// What the timesheet keeps between openings and while it is open.
struct TimesheetState {
  DayNumber weekStart = 0;
  std::int32_t employee = 0;
  TimesheetRowValues pending;  // the row being started on the entry row
  bool rowPending = false;
  std::int32_t layoutMode = 0;
  std::int32_t firstWeekday = 0;
  TimesheetTotals totals;
};
TimesheetState& TimesheetNow();

// A company file was opened: the week of today, no employee, no row values.
void Timesheet_ResetForCompanyFile();

// The layout the settings call for: 1 (payroll only) with preference 1012
// set or without the time-billing file, else 0.
std::int32_t Timesheet_LayoutMode();

class TimesheetWindow : public WindowController {
 public:
  TimesheetWindow();
  std::int32_t OnOpen() override;
  // An entry's id shows that entry's employee and week; -1 the week of the
  // day the week calendar kept in the window's date word.
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  // The timesheet report of the employee's week.
  std::int32_t OnPrint() override;
  // A click away from a row being started is refused until it has hours.
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  // The zoom arrow beside the employee opens the employee's card.
  std::int32_t OnButtonHit(std::int32_t id) override;
  // Edit item 10 deletes the current line's entries that an erase may.
  std::int32_t OnLineCommand(std::int32_t item) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // The pop-up arrows follow the keyboard focus, off the grid too.
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t OnRefresh() override;
  // A record chosen in the look-up list of the employee or of a cell goes
  // into that field's edit and is committed.
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t UpdateFieldEnable(std::int32_t, std::int32_t, std::int32_t) override { return 1; }
  sys::CString FieldText(std::int32_t fieldId) override;

  void SetEmployee(std::int32_t employee);
  void ShowWeek(DayNumber date);
  void StepWeek(bool next);
  void CopyPreviousWeek();
  void LoadStandardHours();
  void Erase();
  void DeleteLine(std::int32_t row);
  // Rows shown: the lines of the week, and the entry row with an employee.
  std::int32_t RowCount() const;

 private:
  bool CommitCell(std::int32_t fieldId);
  bool CommitDay(std::int32_t row, std::int32_t day);
  bool CommitRowValue(std::int32_t row, std::int32_t cell, std::int32_t value, const char* text);
  bool LeavePendingRow();
  void Rebuild();
  void RefreshCells();
  void SetHeadings();
  // The look-up list of the field, put in edit.
  void ShowListOf(std::int32_t field);
  // The list button's column in the row in edit; nothing without one.
  void ShowColumnList(std::int32_t button);
  void UpdateTotals();
  std::int32_t RowOfCell(std::int32_t fieldId) const;
  std::int32_t CurrentRow() const;
  std::int32_t CurrentEntry() const;
  // Only the cell in edit shows its pop-up arrow.
  void SetArrowStates();
  void RecheckPendingRow();
};

void RegisterTimesheetWindow();

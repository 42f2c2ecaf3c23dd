// The activity slip window (kind 156), its single-slip view: one slip's
// employee, slip ID, date, customer, activity, units, rate, job, notes,
// adjustment and billed values with the totals and what is left to bill,
// and the stopwatch of an hourly activity. Record checks the slip and
// records it through ActivitySlip_Record, then clears the window for the
// next slip of the same employee; Cancel closes without recording. Opened
// on a stored slip the window edits it, and closes after recording or
// deleting it when it was not open before. The Edit menu's delete erases a
// new slip or deletes a stored one by the slip's deletion checks. While
// payroll may pay the employee's hours of an hourly activity, a check box
// pays them as wages under a wage category of the employee's.
//
// The list view (radio 111; 110 goes back) shows every slip of the
// employee a row each, and an empty row for a new slip. The row whose cell
// is edited is the slip being edited; it is checked and recorded when the
// edit leaves the row by the keyboard (forward from its last cell, back
// from its date), when another row is clicked, or by Record. A row's zoom
// arrow opens its slip in the single-slip view, and the pop-up arrows of
// its customer, activity and job show their look-up lists; the buttons
// under the list do the same for the row in edit. While preference 774 is
// set, a row's notes are edited on several lines; else on one, with their
// line breaks shown as spaces.
//
// Texts are list 11300 of the time-billing file; the labels of the layout
// are its items (field id − 141).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "timebilling/slip_list_rows.h"
#include "timebilling/slip_time_units.h"
#include "windows/window_controller.h"

constexpr std::int32_t kActivitySlipKind = 156;
constexpr std::int16_t kActivitySlipTexts = 11300;

constexpr std::int32_t kSlipEmployeeField = 121;
constexpr std::int32_t kSlipIdField = 123;
constexpr std::int32_t kSlipDateField = 124;
constexpr std::int32_t kSlipCustomerField = 126;
constexpr std::int32_t kSlipActivityField = 129;
constexpr std::int32_t kSlipUnitsField = 131;
constexpr std::int32_t kSlipRateField = 132;
constexpr std::int32_t kSlipJobField = 134;
constexpr std::int32_t kSlipNotesField = 136;
constexpr std::int32_t kSlipAdjustmentUnitsField = 137;
constexpr std::int32_t kSlipAdjustmentAmountField = 138;
constexpr std::int32_t kSlipBilledUnitsField = 139;
constexpr std::int32_t kSlipBilledAmountField = 140;
constexpr std::int32_t kSlipPayrollCategoryField = 142;
constexpr std::int32_t kSlipJobLabelField = 150;
constexpr std::int32_t kSlipTotalsLabelField = 151;
constexpr std::int32_t kSlipActivityNameField = 158;
constexpr std::int32_t kSlipJobNameField = 159;
constexpr std::int32_t kSlipElapsedField = 161;
constexpr std::int32_t kSlipShownUnitsField = 165;
constexpr std::int32_t kSlipAmountField = 166;
constexpr std::int32_t kSlipTotalUnitsField = 167;
constexpr std::int32_t kSlipTotalAmountField = 168;
constexpr std::int32_t kSlipUnitsLeftField = 169;
constexpr std::int32_t kSlipAmountLeftField = 170;
constexpr std::int32_t kSlipPayrollLabelField = 172;
constexpr std::int32_t kSlipRateUnitField = 160;
// Beside the units of an hourly activity billed in time units, the name of
// the user's unit.
constexpr std::int32_t kSlipTimeUnitField = 190;
// The look-up arrows of the employee, customer, activity, job and wage
// category fields (each the field's id + 1) and the zoom arrows that open
// the employee, customer, job, activity and wage category.
constexpr std::int32_t kSlipLookupArrows[] = {122, 127, 130, 135, 143};
constexpr std::int32_t kSlipEmployeeZoom = 183;
constexpr std::int32_t kSlipCustomerZoom = 185;
constexpr std::int32_t kSlipJobZoom = 187;
constexpr std::int32_t kSlipActivityZoom = 189;
constexpr std::int32_t kSlipPayrollCategoryZoom = 193;
// The zoom buttons drawn over those arrows, which the keyboard reaches
// too: each opens the record of its arrow.
constexpr struct {
  std::int32_t button, arrow;
} kSlipZoomButtons[] = {{20, kSlipEmployeeZoom},
                        {21, kSlipCustomerZoom},
                        {22, kSlipJobZoom},
                        {23, kSlipActivityZoom},
                        {24, kSlipPayrollCategoryZoom}};

constexpr std::int32_t kSlipSingleViewRadio = 110;
constexpr std::int32_t kSlipListViewRadio = 111;
constexpr std::int32_t kSlipList = 9;
// Cells of a row of the list view: cell n of the k-th row shown has the id
// 4001 + k × 16 + n.
namespace slip_cell {
constexpr std::int32_t kPerRow = 16;
constexpr std::int32_t kZoom = 3;
constexpr std::int32_t kDate = 4;
constexpr std::int32_t kCustomer = 5;
constexpr std::int32_t kActivity = 6;
constexpr std::int32_t kUnits = 7;
constexpr std::int32_t kRate = 8;
constexpr std::int32_t kNotes = 9;
constexpr std::int32_t kJob = 10;
constexpr std::int32_t kCustomerArrow = 13;
constexpr std::int32_t kActivityArrow = 14;
constexpr std::int32_t kJobArrow = 15;
}  // namespace slip_cell
// The list view's buttons: the row in edit opened in the single view, and
// the look-up lists of its customer, activity and job.
constexpr std::int32_t kSlipRowZoomButton = 42;
constexpr std::int32_t kSlipRowListButtons[] = {50, 51, 52};
// The slip area, light yellow in the single view.
constexpr std::int32_t kSlipAreaField = 102;

constexpr std::int32_t kSlipRecordButton = 1;
constexpr std::int32_t kSlipCancelButton = 2;
constexpr std::int32_t kSlipStopwatchButton = 40;
constexpr std::int32_t kSlipClearButton = 41;
constexpr std::int32_t kSlipPayCheckBox = 25;

// What the window holds of the slip being entered.
struct SlipWindowState {
  std::int32_t slip = 0;  // the stored slip; 0 for a new one
  std::int32_t employee = 0;
  std::int32_t customer = 0;
  std::int32_t activity = 0;
  std::int32_t job = 0;
  bool chargeable = false;
  bool hourly = false;
  DayNumber date = 0;
  double units = 0;
  double rate = 0;
  double adjustmentUnits = 0, adjustmentAmount = 0;
  double unitsBilled = 0, amountBilled = 0;
  std::string slipId;  // empty: the next default ID, as field 123 shows
  std::string notes;
  bool notesChanged = false;
  bool payAsWages = false;
  std::int32_t payrollCategory = 0;
  std::int32_t payrollStatus = 0;
  SlipStopwatch watch;
  bool changed = false;
};

// The amounts a chargeable slip shows, each rounded to 2 decimals.
struct SlipWindowTotals {
  double amount = 0;
  double totalUnits = 0, totalAmount = 0;
  double unitsLeft = 0, amountLeft = 0;
};
SlipWindowTotals SlipTotalsOf(const SlipWindowState& s);

class ActivitySlipWindow : public WindowController {
 public:
  ActivitySlipWindow();

  std::int32_t OnOpen() override;
  // Opens on the stored slip (0: a new slip); an open window first records
  // its changed slip and stays as it is when that fails.
  std::int32_t OnOpenWithRecord(std::int32_t slip, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  // The Edit menu's delete.
  std::int32_t Revert() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  const SlipWindowState& State() const { return state_; }
  bool InListView() const { return listView_; }
  const std::vector<SlipListRow>& Rows() const { return rows_; }
  // The id of the cell of a row's column while the row is in view, else 0.
  std::int32_t CellOf(std::int32_t row, std::int32_t column) const;
  // Switches views, first recording a changed slip; false when that fails.
  bool ShowView(bool list);
  // Record: checks the slip and records it; true when recorded.
  bool Record();
  // Erases a new slip or deletes the stored one; true when done.
  bool DeleteSlip();
  // The pay check box: pays the hours as wages or stops paying them.
  void TogglePay();
  // The stopwatch buttons at the instant given.
  void StartOrStop(ProgramTime now);
  void ClearStopwatch();
  // While the stopwatch runs, its elapsed time follows the clock.
  void Tick(ProgramTime now);

 private:
  void BeginField(std::int32_t fieldId);
  bool CommitField(std::int32_t fieldId);
  void ChooseEmployee(std::int32_t employee);
  void ChooseCustomer(std::int32_t customer);
  void ChooseActivity(std::int32_t activity);
  void ChooseJob(std::int32_t job);
  void ChoosePayrollCategory(std::int32_t category);
  bool PayMayShow() const;
  // The kind of window a zoom arrow opens and its record, 0 when the arrow
  // has nothing to open; kind 0 for a field that is no zoom arrow.
  struct ZoomTarget {
    std::int32_t kind = 0, record = 0;
  };
  ZoomTarget ZoomOf(std::int32_t field) const;
  void DrawZoomArrows() const;
  void ShowZoomButtons() const;
  void OpenZoomed(ZoomTarget zoom);
  // A field's look-up list, the field then edited.
  void ShowListOf(std::int32_t field);
  void DrawListArrows() const;
  void InvalidateRowArrows(std::int32_t cellId) const;
  std::int32_t RowInEdit() const;
  void ListButton(std::int32_t id);
  // The single view's notes take several lines; a row's only under the preference.
  bool NotesOnLines() const { return !listView_ || notesOnLines_; }
  void WarnWhenPaid() const;
  bool LoadSlip(std::int32_t slip);
  bool Save();
  // Checks and records a changed slip; true when nothing is left to record.
  bool RecordPending();
  bool VerifyReferences();
  // Each refusal of the checks before recording shows its text and moves
  // the edit to the field at fault.
  bool Refuse(std::int16_t item, std::int32_t field);
  bool PassesChecks();
  void ClearForNext();
  // Forgets the slip being edited, keeping the employee.
  void ForgetSlip();
  // The list view: the single-slip field a cell edits (0 for none), the
  // cell of the current row that stands for a field, the rows loaded and
  // the row taken into the slip being edited.
  std::int32_t FieldOfCell(std::int32_t cellId) const;
  std::int32_t AtFault(std::int32_t field) const;
  std::int32_t RowOfCell(std::int32_t cellId) const;
  void LoadRows();
  void TakeRow(std::int32_t row);
  void KeepRow();
  // Records the current row when it changed; true when nothing is left to
  // record. A recorded row is read back, and a new one gets an empty row
  // after it.
  bool RecordRow();
  void RowRecorded();
  void EditEmptyRow();
  bool LeavesRow(std::int32_t cellId) const;
  std::string CellText(std::int32_t cellId) const;
  void ShowViewFields() const;
  void CheckViewRadio() const;
  void ShowTitle();
  void Redraw() const;

  SlipWindowState state_;
  DayNumber savedDate_ = 0;  // the current slip date before a stored slip was loaded
  bool closeAfterRecording_ = false;
  bool openedFresh_ = false;  // opened by its menu item: the pay check box stays enabled
  bool listView_ = false;
  bool notesOnLines_ = false;  // preference 774, read at open
  std::vector<SlipListRow> rows_;
  std::int32_t currentRow_ = -1;   // the row taken into the slip; -1 for none
  std::int32_t recordedSlip_ = 0;  // the slip Save last recorded
};

// The current slip date of time billing: today's date when a company file
// opens; a new slip takes it and editing a slip's date changes it.
DayNumber& CurrentSlipDate();

void RegisterActivitySlipWindow();

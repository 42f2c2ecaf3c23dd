// The customise report window (kind 64): the options of one report before
// it runs, on three pages: the record selections, dates, periods, modes and
// ranges (tab 11); the report's columns (tab 12); the finishing switches
// (tab 13). One window serves every report: its layout holds the union of
// the option elements and the rules of customise_report_window_rules.h show
// those that apply. The window edits CurrentReportRequest in place, and the
// options the request has no place for in the report context's kept options.
//
// Opened from the report list (kind 63) or the preview (kind 68) for their
// report; Display runs it to the preview, Print to the printer, Cancel
// closes the window keeping what was typed in the request. One window
// exists at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "reports/customise/customise_report_options.h"
#include "reports/customise/customise_report_window_rules.h"
#include "objects/window_messages.h"
#include "reports/engine/report_columns.h"
#include "windows/window_controller.h"

// The report being customised (a report list index: custom reports from
// 1000) and the window kind that asked for it.
extern std::int32_t CustomizedReport;
extern std::int32_t ReportSourceKind;
// The record list of the report's loaded format, taken when the window
// opens; the layout rules key on it.
extern std::int32_t LayoutListNumber;

constexpr std::int32_t kCustomiseDisplayButton = 1;
constexpr std::int32_t kCustomiseCancelButton = 3;
constexpr std::int32_t kCustomisePrintButton = 4;
constexpr std::int32_t kCustomiseSendToButton = 5;
constexpr std::int32_t kCustomiseFormatButton = 6;
// The button that opens the report's transaction filter window.
constexpr std::int32_t kCustomiseFilterButton = 7;
// The columns page: its buttons, its two lists and their headings.
constexpr std::int32_t kSelectAllColumnsButton = 9;
constexpr std::int32_t kShowHideColumnButton = 310;
constexpr std::int32_t kMoveColumnUpButton = 311;
constexpr std::int32_t kMoveColumnDownButton = 312;
constexpr std::int32_t kColumnsList = 314;
constexpr std::int32_t kColumnsHeading = 315;
constexpr std::int32_t kPrintedHeading = 316;
constexpr std::int32_t kPrintedColumnsList = 317;
// The single-account report (record list 356): its account filter field,
// its year choice and the account lists it tells of a change.
constexpr std::int32_t kSingleAccountList = 356;
constexpr std::int32_t kAccountFilterField = 16;
constexpr std::int32_t kAccountYearField = 189;
constexpr std::int16_t kAccountChoiceList = 280;
// The window's texts: tab captions, title, check-box captions, refusals.
constexpr std::int16_t kCustomiseTexts = 9100;
constexpr std::int16_t kTitleItem = 30;
constexpr std::int16_t kSeveralChosenItem = 176;
constexpr std::int16_t kNoneChosenItem = 177;

class CustomiseReportWindow : public WindowController {
 public:
  CustomiseReportWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // The Edit menu's select-all command (flag 0), like button 9; on the
  // window's activation (flag 1) the menu item's text follows the state.
  std::int32_t OnSelectAll(std::int32_t flag) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  // The record the look-up list handed over, for the selection in edit.
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;

  // Shows page 0, 1 or 2 (tabs 11 to 13) after committing the field in
  // edit; false, on the old page, when the commit failed.
  bool SelectPage(std::int32_t page);
  std::int32_t CurrentPage() const { return page_; }
  // The facts the layout rules read, from the request, context and company.
  CustomiseLayoutFacts Facts() const;
  // Value word and enabled bit of every field, items and child windows.
  void Layout();
  // A click on a check box: the option it shows toggles (box 508 may refuse
  // when the recent-reports menu is full).
  void ToggleCheckBox(std::int32_t id);
  // Commits the typed text of a field as its edit would; false after a
  // refusal (shown, the failure flag set).
  bool StoreField(std::int32_t fieldId, const sys::CString& typed);
  // Stores item value (0-based) chosen from a field's pop-up list.
  bool ChooseItem(std::int32_t fieldId, std::int32_t value);
  // After the record-kind pop-up changed to mode: the first selection and
  // the custom-list entries start empty, as they belonged to the old kind;
  // an edit in a selection or custom-list entry starts again, on field 113
  // when the new kind has no custom lists.
  void ResetRecordKindSelection(std::int32_t mode);
  // The single-account report's options after its account or year choice
  // changed: the account lists are told (notify), and with one account and
  // the current year chosen the as-of date becomes the date of the
  // account's last entry (reapplyLink).
  void UpdateAccountOptions(bool reapplyLink, bool notify);
  // The company's custom list (0 to 14) whose entries the request's
  // custom-list entry n (0 to 2) chooses for the report.
  std::int32_t CustomListIndex(std::int32_t n) const;
  // The string list a pop-up field shows for the report; 0 for none.
  std::int16_t PopupList(std::int32_t fieldId) const;
  // The option word a pop-up field shows and sets; null for other fields.
  std::int32_t* ChoiceWord(std::int32_t fieldId) const;
  // Commits the edit and runs the option checks; false (the edit moved to
  // the field to correct) after a refusal.
  bool CheckBeforeRun();
  // The window's copy of the report's display flags, stored back when it runs.
  const DisplayFlags& WorkingFlags() const { return workingFlags_; }
  bool KeepInRecentReports() const { return keepInRecent_; }

  // The columns page. A row is a used column of the context's table, in
  // its order; the chosen row is the columns list's selection.
  bool ColumnCommand(std::int32_t id);
  std::int32_t ChosenColumnRow() const;
  void ToggleColumn(std::int32_t row);
  // Moves the column of the row one row up (step -1) or down (+1).
  void MoveColumn(std::int32_t row, std::int32_t step);
  void SelectAllColumns();
  // Whether the columns differ from those the window opened with.
  bool ColumnsChanged() const;

 private:
  std::int32_t ContextIndex() const;
  SavedReportOptions* KeptOptions() const;
  void SetCheckBoxes();
  void LayoutFields(const CustomiseLayoutFacts& facts);
  void LayoutItems(const CustomiseLayoutFacts& facts);
  void LayoutControls(const CustomiseLayoutFacts& facts);
  bool Run(std::int32_t button);
  void ApplyRecentReportsChoice();
  std::int32_t EditFieldId() const;
  bool StoreDate(std::int32_t fieldId, const sys::CString& typed);
  ReportColumnTable* Columns(std::int32_t* count) const;
  void CreateColumnLists();
  void FillColumnLists(std::int32_t selected);
  std::int32_t ColumnPositionOfRow(std::int32_t row) const;
  void ShowColumnsPage(bool shown);
  void RestoreColumns();
  // The transaction filter window's reports.
  bool OffersTransactionFilter() const;

  DisplayFlags workingFlags_{};
  std::int32_t page_ = kCustomiseDatesPage;
  bool keepInRecent_ = false;
  ReportColumnTable openedColumns_{};
  // 1: Select All ticks every column; 2: Clear All clears them. The Edit
  // menu's select-all item names the same step while the window is open.
  std::int32_t selectAllState_ = 1;
  std::unique_ptr<EditCommandState> selectAllMenu_;
};

// A button's rectangle in its window's coordinates, where a pop-up opens.
win::RECT ButtonRect(win::HWND button);
// The calendar month (1 to 12) of fiscal period 1 to 12 for a year whose
// last month is lastMonth; period 13, the year-end adjustment, stays 13.
std::int32_t PeriodMonth(std::int32_t period, std::int32_t lastMonth);
// The first and last calendar month of custom period choice v (1 to 12 a
// month, 13 to 16 the quarters, above 16 the year); false for 0.
bool CustomPeriodMonths(std::int32_t v, std::int32_t* first, std::int32_t* last);
// A range text of digits only filled on the left with zeros to 8
// characters; other texts as they are.
void ZeroFillDigits(char* text, std::size_t size);

// Whether the report's first record selection takes a pattern with
// wildcards instead of records, by its list, sub-key and report id.
bool AcceptsSelectionPattern(std::int32_t listNumber, std::int32_t subKey, std::int32_t reportId);
// The pattern the request's first selection holds.
sys::CString PatternOfRequest();
// Stores a typed selection text holding a wildcard as the request's
// pattern, emptying the slot; false, having said why, for a text holding
// the many-characters wildcard twice. *isPattern tells whether the text
// was a pattern (a text without wildcards clears the pattern).
bool StoreSelectionPattern(const sys::CString& text, bool* isPattern);
// Whether the current report runs as of one date (the from date), as the
// preview treats it.
bool IsSingleDateRequest();
// True when the amount is at most the limit; otherwise says so, with the
// limit, and sets the failure flag.
bool CheckAmountLimit(double amount, double limit);
// Opens the customise window for the report of the window kind (63 or 68).
void CustomiseReport(std::int32_t report, std::int32_t sourceKind);
void RegisterCustomiseReportWindow();

// The W-3 totals window; see w3_totals_window.h.
#include "payroll/w3_totals_window.h"

#include <cctype>
#include <string>

#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/record_cache.h"
#include "data/updates.h"
#include "objects/record_lists.h"
#include "payroll/employer_block.h"
#include "payroll/w2_box_amounts.h"
#include "payroll/w2_setup.h"
#include "payroll/w2_typed_amounts.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 502;
constexpr std::int16_t kRowsList = 245;
constexpr std::int16_t kTexts = 8100;
constexpr std::int16_t kCorrectedMarkItem = 7;
constexpr std::int16_t kSeveralStatesItem = 8;
constexpr std::int16_t kBoxNames = 8101;
constexpr std::int16_t kRowNames = 8102;
constexpr std::int32_t kOpenTable = 16;
constexpr std::int32_t kCompanyInformationKind = 2;
constexpr std::int16_t kFederalIdText = 3;
constexpr std::int32_t kFieldFederalId = 720;
constexpr std::int32_t kStateCodeText = 9;
constexpr std::int32_t kStateIdText = 10;
constexpr std::int32_t kTextLength = 19;
constexpr std::int32_t kStateCodeLength = 2;
constexpr std::int32_t kAmountWidth = 15;
constexpr std::int32_t kSickPayTaxRow = 13;  // its correction alone

W3TotalsWindow* Controller() {
  WindowController** slot = KindControllerSlot(kW3TotalsKind);
  if (*slot == nullptr) *slot = new W3TotalsWindow();
  return static_cast<W3TotalsWindow*>(*slot);
}

bool IsAmountRow(std::int32_t row) { return row >= 1 && row <= kW3Rows && row != kW3StateCodeRow && row != kW3StateIdRow; }

std::string Trimmed(const sys::CString& text) {
  sys::CString t = text;
  t.Trim();
  return t.c_str();
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

W3TotalsWindow::W3TotalsWindow() : LineGridWindow(kW3TotalsKind, kW3TotalsEmployerTextField, kRowsList, kW3TotalsColumns) {}

std::int32_t W3TotalsWindow::CellJustification(std::int32_t column) const {
  if (column == kW3TotalsMarkColumn) return 1;
  return column == 1 ? 0 : 2;
}

std::int32_t W3TotalsWindow::OnOpen() {
  const bool wasOpen = ControllerWindowIndex() >= 0;
  OpenControllerWindow(kW3TotalsKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  ShowEmployerFieldsOfCompany(CurrentWindow, {kW3TotalsFederalIdField, kW3TotalsCompanyField});
  std::int32_t rows[kW3Rows];
  for (std::int32_t n = 0; n < kW3Rows; ++n) rows[n] = n + 1;
  SetRecordListFromArray(rows, kW3Rows, kRowsList);
  AlignControlToField(kGrid, kAlignField);
  ForgetEdit();
  RefreshLines();
  BeginEditField(kW3TotalsEmployerTextField);
  return 1;
}

std::int32_t W3TotalsWindow::OnClose() {
  CommitCurrentField(1);
  ProgramFailureFlag = 0;
  ForgetEdit();
  return WindowController::OnClose();
}

std::vector<std::int32_t> W3TotalsWindow::Employees() const {
  const std::int32_t* block = RecordListBlock(kW3EmployeesList);
  const std::int32_t count = RecordListCount(kW3EmployeesList);
  return block != nullptr ? std::vector<std::int32_t>(block, block + count) : std::vector<std::int32_t>();
}

std::string W3TotalsWindow::StateCode() const {
  const std::string typed = W3_Text(kStateCodeText);
  if (!typed.empty()) return typed;
  bool differ = false;
  const std::string common = Employees_CommonStateCode(Employees(), &differ);
  return differ ? std::string(GetIndString(kTexts, kSeveralStatesItem).c_str()) : common;
}

bool W3TotalsWindow::IsCellEditable(std::int32_t line, std::int32_t column) const {
  const std::int32_t row = line + 1;
  if (column == kW3TotalsAmountColumn) return IsAmountRow(row);
  if (column == kW3TotalsStateCodeColumn) return row == kW3StateCodeRow;
  if (column == kW3TotalsStateIdColumn) return row == kW3StateIdRow;
  return false;
}

sys::CString W3TotalsWindow::CellText(std::int32_t line, std::int32_t column) const {
  const std::int32_t row = line + 1;
  if (row < 1 || row > kW3Rows) return {};
  switch (column) {
    case 0: return GetIndString(kBoxNames, static_cast<std::int16_t>(row));
    case 1: return GetIndString(kRowNames, static_cast<std::int16_t>(row));
    case kW3TotalsAmountColumn:
      return IsAmountRow(row) ? FormatCurrency(W3_RowAmount(row, Employees()), 2, 1) : sys::CString();
    case kW3TotalsStateCodeColumn: return row == kW3StateCodeRow ? StateCode().c_str() : "";
    case kW3TotalsStateIdColumn: return row == kW3StateIdRow ? W3_Text(kStateIdText).c_str() : "";
    case kW3TotalsMarkColumn: {
      bool corrected = IsAmountRow(row) && W3_RowCorrection(row) != 0.0;
      if (row == kW3StateCodeRow) corrected = !W3_Text(kStateCodeText).empty();
      if (row == kW3StateIdRow) corrected = !W3_Text(kStateIdText).empty();
      return corrected ? GetIndString(kTexts, kCorrectedMarkItem) : sys::CString();
    }
    default: return {};
  }
}

void W3TotalsWindow::RemoveCorrections() {
  if (CommitCurrentField(1) == 0) return;
  W3_RemoveCorrections();
  RefreshLines();
}

std::int32_t W3TotalsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field == kW3TotalsEmployerTextField || field == kW3TotalsFederalIdField) {
    ForgetEdit();
    AllowTextKeys(kTextLength);
    EditString = field == kW3TotalsEmployerTextField ? sys::CString(W2Setup_EmployerText().c_str())
                                                     : GetCompanyText(kFederalIdText);
  } else if (field > kListCellIdBase) {
    if (!TakeCellEdit(field)) return 0;
    const std::int32_t row = EditLine() + 1;
    if (EditColumn() == kW3TotalsAmountColumn) {
      AllowAmountKeysDefault(kAmountWidth, true);
      const double shown = row == kSickPayTaxRow ? W3_RowCorrection(row) : W3_RowAmount(row, Employees());
      EditString = FormatCurrency(shown, 2, 1);
    }
    if (EditColumn() == kW3TotalsStateCodeColumn) {
      AllowNonDigitTextKeys(kStateCodeLength);
      EditString = StateCode().c_str();
    }
    if (EditColumn() == kW3TotalsStateIdColumn) {
      AllowTextKeys(kTextLength);
      EditString = W3_Text(kStateIdText).c_str();
    }
  } else {
    return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t W3TotalsWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0 || ProgramFailureFlag != 0) return 0;
  const std::string text = Trimmed(EditString);
  const std::int32_t field = slot->editFieldId;
  if (field == kW3TotalsEmployerTextField) W2Setup_StoreEmployerText(text);
  if (field == kW3TotalsFederalIdField && text != GetCompanyText(kFederalIdText).c_str() && BeginUpdate()) {
    CompareCompanyText(kFederalIdText, kFieldFederalId, text.c_str());
    EndUpdate();
  }
  if (field > kListCellIdBase && IsCellEditable(EditLine(), EditColumn())) {
    const std::int32_t row = EditLine() + 1;
    if (EditColumn() == kW3TotalsAmountColumn) {
      W3_StoreTypedTotal(row, Employees(), RoundToDecimals(2, ParseDouble(text.c_str(), 2)));
    }
    // A state code left as shown (the employees' own) is not kept as typed.
    if (EditColumn() == kW3TotalsStateCodeColumn && UpperCase(text) != StateCode()) {
      W3_StoreText(kStateCodeText, UpperCase(text));
    }
    if (EditColumn() == kW3TotalsStateIdColumn) W3_StoreText(kStateIdText, text);
  }
  editing_ = 0;
  RefreshLines();
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t W3TotalsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kW3TotalsRemoveButton: RemoveCorrections(); return 1;
    case kW3TotalsCompanyButton:
      if (CommitCurrentField(1) != 0) PostAppEvent(kOpenKindQueue, kCompanyInformationKind);
      return 1;
    case kOkButtonId:
      if (CommitCurrentField(1) != 0) PostAppEvent(kCloseKindQueue, kW3TotalsKind);
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t W3TotalsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kW3TotalsEmployerTextField, kW3TotalsFederalIdField, kW3TotalsCompanyField}) {
    const std::int32_t i = FindFieldIndexById(field, CurrentWindow);
    if (i < 0 || field == slot->editFieldId) continue;
    gdi::RECT rect = slot->fields[i].rect;
    rect.left += 3;
    rect.right -= 3;
    if (field == kW3TotalsEmployerTextField) DrawTextJustified(W2Setup_EmployerText().c_str(), 0, &rect);
    if (field == kW3TotalsFederalIdField) DrawTextJustified(GetCompanyText(kFederalIdText).c_str(), 0, &rect);
    if (field == kW3TotalsCompanyField) DrawEmployerNameAndAddress(&rect);
  }
  // Each row reads every chosen employee's records: the cells are drawn
  // from one snapshot and copies kept for the paint.
  const bool caching = !IsRecordCacheMode() && IsInTransaction() == 0;
  if (caching) SetRecordCacheMode(true);
  W2_BeginBoxRun();
  PaintCells();
  W2_EndBoxRun();
  if (caching) FlushRecordCache();
  return 1;
}

void OpenW3TotalsWindow(std::int32_t) { Controller()->OnOpen(); }

void RegisterW3TotalsWindow() { RegisterKindProc(kOpenTable, kW3TotalsKind, OpenW3TotalsWindow); }

// The cash flow analysis window (see cash_flow_window.h).
#include "banking/cash_flow_window.h"

#include <cstdlib>

#include "banking/cash_services.h"
#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "objects/currency_records.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/report_print_order.h"
#include "objects/record_fields.h"
#include "win/messagebox.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kHeadingField = 1;
constexpr std::int32_t kAccountNameField = 163;
constexpr std::int32_t kAlignField = 165;
constexpr std::int32_t kFirstColumnHeading = 171;
constexpr std::int32_t kColumnHeadings = 4;
constexpr std::int16_t kFirstHeadingItem = 1;
constexpr std::int16_t kAnalyzeItem = 9;
constexpr std::int16_t kBackItem = 10;
constexpr std::int16_t kAnalysisTitleItem = 13;
constexpr std::int16_t kPlanTitleItem = 14;
constexpr std::int16_t kNoBankAccountItem = 15;
constexpr std::int16_t kAccountGoneItem = 16;
constexpr std::int32_t kDaysLength = 3;
constexpr std::int32_t kAmountKeys = 13;
constexpr std::int32_t kDefaultDaysAhead = 30;
constexpr std::int16_t kFieldTexts = 991;
constexpr std::int16_t kAnalyzeFirstItem = 22;
// The cash flow analysis report: run only from here, over the worksheet
// this window keeps while it shows its analysis.
constexpr std::int32_t kAnalysisReport = 141;
constexpr std::int32_t kHiddenReportGroup = -1;
constexpr std::int32_t kWorksheetList = 358;
constexpr std::int32_t kSpreadsheetDestination = 6;

ReportPrintOrder AnalysisReportOrder(std::int32_t destination) {
  ReportPrintOrder order;
  order.reportId = kAnalysisReport;
  order.group = kHiddenReportGroup;
  order.listNumber = kWorksheetList;
  order.destination = destination;
  return order;
}

sys::CString Amount(double x) { return x != 0 ? FormatCurrency(x, 2, 1) : sys::CString(); }

std::int32_t ColumnOf(std::int32_t cellId) { return (cellId - kGridFirstCellId) % kCashFlowColumns; }

bool PlanColumn(std::int32_t column) { return column <= kCashFlowColumnCurrency; }

bool RightAligned(std::int32_t column) {
  return column == kCashFlowColumnInflow || column == kCashFlowColumnOutflow || column == kCashFlowColumnNet ||
         column == kCashFlowColumnBalance;
}

// The list's rows are drawn afresh each time: the views share the rows'
// room, so whatever the other view drew there goes first.
void ClearList(const AppWindowSlot& slot) {
  const std::int32_t index = FindListControlIndex(kGrid, CurrentWindow);
  if (index < 0) return;
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
  gdi::RECT rect = slot.controls[index].rect;
  gdi::FillRect(dc, &rect, white);
  gdi::DeleteObject(white);
  if (release) ReleasePortDC(dc);
}

CashFlowWindow* Controller() {
  WindowController** slot = KindControllerSlot(kCashFlowKind);
  if (*slot == nullptr) *slot = new CashFlowWindow();
  return static_cast<CashFlowWindow*>(*slot);
}

}  // namespace

std::int32_t& CashFlowDaysAhead() {
  static std::int32_t days = kDefaultDaysAhead;
  return days;
}

CashFlowWindow::CashFlowWindow() : WindowController(kCashFlowKind, kCashFlowAccountField, kCashFlowDaysField) {}

// --- Opening, the account, filling ---------------------------------------------------------

std::int32_t CashFlowWindow::OnOpen() {
  const bool wasOpen = IsKindOpen(kCashFlowKind);
  OpenControllerWindow(kCashFlowKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
  const std::int32_t account = FindDefaultBankAccount();
  if (account == 0) {
    PostAppEvent(kCloseKindQueue, kCashFlowKind);
    AlertFromStringList(kCashFlowTexts, kNoBankAccountItem);
    ProgramFailureFlag = 1;
    return 0;
  }
  AlignControlToField(kGrid, kAlignField);
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  mode_ = 0;
  account_ = 0;
  SetAccount(account, false);
  SetMode(0);
  BeginEditField(kCashFlowDaysField);
  return 1;
}

// A different account, or the same one once rows were gathered, discards
// the rows; the list is gathered again when the field is left.
void CashFlowWindow::SetAccount(std::int32_t account, bool redraw) {
  if (account == account_ && !filled_) return;
  account_ = account;
  anticipated_.clear();
  analysis_.clear();
  balances_.clear();
  filled_ = false;
  currentRow_ = 0;
  ScrollListToRow(kGrid, 0);
  RefreshRows(redraw);
}

void CashFlowWindow::Fill() {
  const DayNumber end = TodayDayNumber + static_cast<DayNumber>(CashFlowDaysAhead());
  anticipated_ = CashFlow_FillAnticipated(account_, TodayDayNumber, end);
  filled_ = true;
  RefreshRows();
}

void CashFlowWindow::AppendEmptyRowIfUsed() {
  if (!filled_) return;
  if (anticipated_.empty() || !anticipated_.back().IsEmpty()) anticipated_.push_back(CashFlow_EmptyRow(account_));
}

void CashFlowWindow::SetMode(std::int32_t mode) {
  mode_ = mode;
  if (mode_ == 1) {
    // The analysis is read only: the editor goes until the list is shown again.
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::ShowWindow(slot->editHwnd, win::SW_HIDE);
    }
    analysis_ = CashFlow_BuildAnalysis(anticipated_, account_, TodayDayNumber);
    balances_ = CashFlow_RunningBalances(analysis_, CashFlow_AccountBalance(account_));
    SetCashFlowWorksheet({account_, CashFlowDaysAhead(), analysis_});
  } else {
    analysis_.clear();
    balances_.clear();
    ClearCashFlowWorksheet();
  }
  ScrollListToRow(kGrid, 0);
  currentRow_ = 0;
  SetItemVisible(kCashFlowPrintButton, mode_);
  SetItemVisible(kCashFlowSendButton, mode_);
  SetItemEnabled(kCashFlowPrintButton, mode_);
  SetItemEnabled(kCashFlowSendButton, mode_);
  RefreshHeader();
  RefreshRows();
}

// --- Layout --------------------------------------------------------------------------------

std::int32_t CashFlowWindow::AccountEditField() const {
  return accountsByName_ ? kCashFlowAccountByNameField : kCashFlowAccountField;
}

void CashFlowWindow::RefreshHeader() {
  SetTitle(GetIndString(kCashFlowTexts, mode_ == 1 ? kAnalysisTitleItem : kPlanTitleItem).c_str());
  const bool plan = mode_ == 0;
  for (const std::int32_t id : {kCashFlowAccountField, kAccountNameField, kCashFlowAccountArrow}) {
    SetFieldHiddenById(id, accountsByName_ ? 1 : 0, 0, CurrentWindow);
  }
  for (const std::int32_t id : {kCashFlowAccountByNameField, kCashFlowByNameArrow}) {
    SetFieldHiddenById(id, accountsByName_ ? 0 : 1, 0, CurrentWindow);
  }
  for (std::int32_t k = 0; k < 2 * kColumnHeadings; ++k) {
    SetFieldHiddenById(kFirstColumnHeading + k, (k < kColumnHeadings) == plan ? 0 : 1, 0, CurrentWindow);
  }
  if (win::HWND button = FindChildWindowById(kCashFlowSwitchButton, CurrentWindow)) {
    win::SetWindowText(button, GetIndString(kCashFlowTexts, plan ? kAnalyzeItem : kBackItem).c_str());
  }
  if (!plan) {
    SetFieldHiddenById(kCashFlowAccountArrow, 1, 0, CurrentWindow);
    SetFieldHiddenById(kCashFlowByNameArrow, 1, 0, CurrentWindow);
  }
  for (const std::int32_t id : {kCashFlowAccountField, kCashFlowAccountByNameField, kCashFlowDaysField}) {
    const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
    if (i < 0) continue;
    const bool hidden = (CurrentSlot()->fields[i].flags & kFieldHidden) != 0;
    SetFieldState(i, hidden ? 0 : 1, plan && !hidden ? 1 : 0, 0, CurrentWindow);
  }
}

std::int32_t CashFlowWindow::RowCount() const {
  return static_cast<std::int32_t>(mode_ == 1 ? analysis_.size() : anticipated_.size());
}

std::int32_t CashFlowWindow::RowOfCell(std::int32_t cellId) const {
  return ListRowOfCell(kGrid, kCashFlowColumns, cellId);
}

// Cells of the view's columns are shown; in the anticipated list the
// first four of a transaction row can be typed into.
void CashFlowWindow::RefreshRows(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  SetControlData(kGrid, RowCount());
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t column = ColumnOf(id);
    const std::int32_t row = RowOfCell(id);
    const bool ofMode = PlanColumn(column) == (mode_ == 0);
    const bool shown = ofMode && row >= 0 && row < RowCount();
    const bool editable = shown && mode_ == 0 && column < kCashFlowColumnCurrency;
    SetFieldHiddenById(id, ofMode ? 0 : 1, 0, CurrentWindow);
    SetFieldState(i, shown ? 1 : 0, editable ? 1 : 0, 0, CurrentWindow);
  }
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString CashFlowWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId < kGridFirstCellId) return HeaderText(fieldId);
  return CellText(RowOfCell(fieldId), ColumnOf(fieldId));
}

sys::CString CashFlowWindow::HeaderText(std::int32_t fieldId) const {
  if (fieldId >= kFirstColumnHeading && fieldId < kFirstColumnHeading + 2 * kColumnHeadings) {
    return GetIndString(kCashFlowTexts, static_cast<std::int16_t>(kFirstHeadingItem + fieldId - kFirstColumnHeading));
  }
  switch (fieldId) {
    case kHeadingField: return GetIndString(kCashFlowTexts, mode_ == 1 ? kAnalysisTitleItem : kPlanTitleItem);
    case kCashFlowAccountField: return account_ != 0 ? Account_GetNumberText(account_, true) : sys::CString();
    case kAccountNameField:
    case kCashFlowAccountByNameField: return account_ != 0 ? Account_GetName(account_) : sys::CString();
    case kCashFlowDaysField: {
      sys::CString days;
      days.Format("%d", CashFlowDaysAhead());
      return days;
    }
    default: return {};
  }
}

sys::CString CashFlowWindow::CellText(std::int32_t row, std::int32_t column) const {
  if (row < 0 || row >= RowCount() || PlanColumn(column) != (mode_ == 0)) return {};
  const CashFlowRow& r = mode_ == 1 ? analysis_[static_cast<std::size_t>(row)] : anticipated_[static_cast<std::size_t>(row)];
  if (r.kind != kCashFlowRowKind) return {};
  const bool firstOfDate = row == 0 || analysis_.empty() || analysis_[static_cast<std::size_t>(row - 1)].kind == kCashFlowSeparator;
  const bool credit = CashFlow_IsCreditNatured(account_);
  switch (column) {
    case kCashFlowColumnDescription:
    case kCashFlowColumnAnalysisDescription: return r.description.c_str();
    case kCashFlowColumnDate: return r.date != 0 ? FormatDate(r.date, r.dateFlag ? 1 : 0) : sys::CString();
    case kCashFlowColumnAnalysisDate: return firstOfDate ? FormatDate(r.date, r.dateFlag ? 1 : 0) : sys::CString();
    case kCashFlowColumnInflow: return Amount(r.inflow);
    case kCashFlowColumnOutflow: return Amount(r.outflow);
    case kCashFlowColumnNet: return Amount(RoundToDecimals(2, r.inflow - r.outflow));
    case kCashFlowColumnBalance: {
      if (static_cast<std::size_t>(row) >= balances_.size()) return {};
      const double balance = balances_[static_cast<std::size_t>(row)];
      return FormatCurrency(credit ? -balance : balance, 2, 1);
    }
    case kCashFlowColumnCurrency:
    case kCashFlowColumnAnalysisCurrency:
      return GetPreferenceFlag(kPrefMultiCurrency) != 0 ? GetCurrencyText(r.currency, true) : sys::CString();
    default: return {};
  }
}

std::int32_t CashFlowWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  ClearList(*slot);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    const bool cell = field.id >= kGridFirstCellId;
    if (cell && mode_ == 1 && ColumnOf(field.id) == kCashFlowColumnAnalysisDate) {
      const std::int32_t row = RowOfCell(field.id);
      if (row >= 0 && row < RowCount() && analysis_[static_cast<std::size_t>(row)].kind == kCashFlowSeparator) {
        gdi::RECT line = GetFieldRectById(kAlignField, CurrentWindow);
        line.top = line.bottom = (rect.top + rect.bottom) / 2;
        DrawEtchedLine(&line, true);
        continue;
      }
    }
    rect.left += 3;
    rect.right -= 3;
    DrawTextJustified(ShownText(field.id).c_str(), cell && RightAligned(ColumnOf(field.id)) ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t CashFlowWindow::LoadList(std::int32_t) {
  RefreshRows(false);
  return 1;
}

std::int32_t CashFlowWindow::RefreshList(std::int32_t) {
  RefreshRows();
  return 1;
}

// The account may have gone or stopped being a bank account meanwhile.
std::int32_t CashFlowWindow::OnRefresh() {
  if (account_ != 0 && !CashFlow_IsBankingAccount(account_)) AlertFromStringList(kCashFlowTexts, kAccountGoneItem);
  return 1;
}

// --- Editing -------------------------------------------------------------------------------

std::int32_t CashFlowWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const FieldEntry& field = slot->fields[fieldIndex];
  if (field.id == kCashFlowAccountArrow || field.id == kCashFlowByNameArrow) {
    if (mode_ != 0 || CommitCurrentField(1) == 0) return 1;
    if (BeginEditField(AccountEditField()) != 0) PostAppEvent(kMenuCommandQueue, 203, 16);
    return 1;
  }
  if ((field.flags & kFieldEnabled) == 0) {
    win::MessageBeep(0);
    return 1;
  }
  if (field.id >= kGridFirstCellId) currentRow_ = RowOfCell(field.id);
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t CashFlowWindow::OnFocusMoved(std::int32_t fieldId) {
  if (fieldId < kGridFirstCellId) return 0;
  const std::int32_t index = FindFieldIndexById(fieldId, CurrentWindow);
  if (index < 0 || (CurrentSlot()->fields[index].flags & kFieldEnabled) == 0) return 0;
  currentRow_ = RowOfCell(fieldId);
  return BeginEditField(fieldId);
}

bool CashFlowWindow::EditCell(std::int32_t row, std::int32_t column) {
  if (mode_ != 0 || row < 0 || row >= RowCount()) return false;
  currentRow_ = row;
  if (ScrollListToRow(kGrid, row)) RefreshRows();
  const std::int32_t cell = ListCellOfRow(kGrid, kCashFlowColumns, row, column);
  return cell != 0 && BeginEditField(cell) != 0;
}

std::int32_t CashFlowWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  std::int32_t out = 0;
  switch (id) {
    case kCashFlowAccountField:
    case kCashFlowAccountByNameField: AccountField_Handle(1, account_, -1, &out, "", false, false); break;
    case kCashFlowDaysField:
      AllowNumberKeys(kDaysLength, 0, false);
      EditString = HeaderText(kCashFlowDaysField);
      break;
    default: {
      const std::int32_t row = RowOfCell(id);
      if (mode_ != 0 || row < 0 || row >= RowCount()) return 0;
      currentRow_ = row;
      CashFlowRow& r = anticipated_[static_cast<std::size_t>(row)];
      switch (ColumnOf(id)) {
        case kCashFlowColumnDescription: {
          sys::CString description = r.description.c_str();
          TextField_Handle(1, &description, 1, static_cast<std::int32_t>(kCashFlowTypedDescription));
          break;
        }
        case kCashFlowColumnDate: {
          DayNumber date = r.date != 0 ? r.date : TodayDayNumber;
          std::int32_t yearEnd = r.dateFlag ? 1 : 0;
          WarnedDateField_Handle(1, &date, &yearEnd);
          break;
        }
        case kCashFlowColumnInflow:
        case kCashFlowColumnOutflow:
          AllowAmountKeys(kAmountKeys, 2, false);
          EditString = Amount(ColumnOf(id) == kCashFlowColumnInflow ? r.inflow : r.outflow);
          break;
        default: return 0;
      }
    }
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

void CashFlowWindow::CommitHeader(std::int32_t fieldId) {
  if (fieldId == kCashFlowDaysField) {
    const std::int32_t days = std::atoi(EditString.c_str());
    if (days == CashFlowDaysAhead()) return;
    CashFlowDaysAhead() = days;
    filled_ = true;  // the rows typed so far go
    SetAccount(account_, true);
    return;
  }
  if (EditString.IsEmpty()) {
    ProgramFailureFlag = 1;
    return;
  }
  std::int32_t out = account_;
  AccountField_Handle(0, account_, -1, &out, "", false, false);
  if (ProgramFailureFlag != 0 || out == account_) return;
  if (!CashFlow_IsBankingAccount(out)) {
    ShowLookupListInstead();
    return;
  }
  SetAccount(out, true);
}

void CashFlowWindow::CommitCell(std::int32_t row, std::int32_t column) {
  if (row < 0 || row >= RowCount() || mode_ != 0) return;
  CashFlowRow& r = anticipated_[static_cast<std::size_t>(row)];
  switch (column) {
    case kCashFlowColumnDescription: {
      sys::CString description = r.description.c_str();
      TextField_Handle(0, &description, 1, static_cast<std::int32_t>(kCashFlowTypedDescription));
      description.TrimRight();
      r.description = description.Left(static_cast<int>(kCashFlowTypedDescription)).c_str();
      break;
    }
    case kCashFlowColumnDate: {
      DayNumber date = r.date != 0 ? r.date : TodayDayNumber;
      std::int32_t yearEnd = r.dateFlag ? 1 : 0;
      WarnedDateField_Handle(0, &date, &yearEnd);
      if (ProgramFailureFlag != 0) return;
      r.date = date;
      r.dateFlag = yearEnd != 0;
      break;
    }
    case kCashFlowColumnInflow:
    case kCashFlowColumnOutflow: {
      const double amount = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
      (column == kCashFlowColumnInflow ? r.inflow : r.outflow) = amount < 0 ? 0 : amount;
      break;
    }
    default: break;
  }
  if (r.date == 0 && !r.IsEmpty()) r.date = TodayDayNumber;
}

std::int32_t CashFlowWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (id >= kGridFirstCellId) CommitCell(RowOfCell(id), ColumnOf(id));
    else CommitHeader(id);
  }
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  editing_ = 0;
  const bool navigated = NavigationState >= kNavigationForwardArrow;
  if (navigated && id < kGridFirstCellId && !filled_) Fill();
  if (navigated && id >= kGridFirstCellId) AppendEmptyRowIfUsed();
  RefreshRows();
  if (navigated) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t CashFlowWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (slot->editFieldId != kCashFlowAccountField && slot->editFieldId != kCashFlowAccountByNameField) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t CashFlowWindow::OnPrint() {
  if (mode_ == 0) {
    AlertFromStringList(kFieldTexts, kAnalyzeFirstItem);
    return 1;
  }
  RunReportPrintOrder(AnalysisReportOrder(kReportOrderToPrinter));
  return 1;
}

// --- Buttons and closing -------------------------------------------------------------------

std::int32_t CashFlowWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kCashFlowCloseButton: PostClose(); return 1;
    case kCashFlowSwitchButton: {
      if (mode_ == 0) {
        const AppWindowSlot* slot = CurrentSlot();
        const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
        if (CommitCurrentField(1) == 0) return 1;
        // Leaving the account or days field by the button gathers the rows.
        if (!filled_) Fill();
        if (anticipated_.empty()) {
          if (editField != 0) BeginEditField(editField);
          return 1;
        }
        SetMode(1);
        return 1;
      }
      SetMode(0);
      BeginEditField(kCashFlowDaysField);
      return 1;
    }
    case kCashFlowPrintButton: return OnPrint();
    case kCashFlowSendButton:
      if (mode_ == 1) RunReportPrintOrder(AnalysisReportOrder(kSpreadsheetDestination));
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t CashFlowWindow::OnClose() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  mode_ = 0;
  anticipated_.clear();
  analysis_.clear();
  balances_.clear();
  ClearCashFlowWorksheet();
  filled_ = false;
  account_ = 0;
  return WindowController::OnClose();
}

void RegisterCashFlowClass() {
  RegisterKindProc(16, kCashFlowKind, [](std::int32_t) { Controller()->OnOpen(); });
}

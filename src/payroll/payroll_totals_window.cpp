// The payroll totals window; see payroll_totals_window.h.
#include "payroll/payroll_totals_window.h"

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/pictures.h"
#include "core/string_lists.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/payroll_categories.h"
#include "objects/record_lists.h"
#include "objects/user_restrictions.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_totals.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kOpenTable = 16;
constexpr std::int32_t kCardWindowKind = 40;
constexpr std::int16_t kEmployeeChoices = 175;
constexpr std::int16_t kTotalsTexts = 7060;
constexpr std::int16_t kExpensesHeaderItem = 16;
constexpr std::int16_t kAccrualsHeaderItem = 17;
constexpr std::int32_t kNameColumn = 1;
constexpr std::int32_t kAmountColumn = 2;
constexpr std::int32_t kTotalFields = 8;
constexpr std::int32_t kHoursDecimals = 3;
constexpr std::int32_t kBarredPicture = 650;
constexpr std::int16_t kLastPaycheckFeature = 113;

PayrollTotalsWindow* Controller() {
  WindowController** slot = KindControllerSlot(kPayrollTotalsKind);
  if (*slot == nullptr) *slot = new PayrollTotalsWindow();
  return static_cast<PayrollTotalsWindow*>(*slot);
}

double TotalOfField(const PayrollTotals& t, std::int32_t field) {
  switch (field - kFirstTotalField) {
    case 0: return t.gross;
    case 1: return t.leftOutWages;
    case 2: return t.WagesPaid();
    case 3: return t.taxes;
    case 4: return t.deductions;
    case 5: return t.NetPay();
    case 6: return t.expenses;
    default: return t.Cost();
  }
}

std::vector<std::int32_t> ShownRows() {
  const std::int32_t* block = RecordListBlock(kTotalsRowsList);
  return block == nullptr ? std::vector<std::int32_t>{}
                          : std::vector<std::int32_t>(block, block + RecordListCount(kTotalsRowsList));
}

sys::CString AmountText(std::int32_t row, std::int32_t period) {
  const double amount = PayrollTotals_RowAmount(row, period);
  if (PayrollCategory_GetTypeCode(PayrollTotalsRowCategory(row, period)) == payroll_category::kAccruals) {
    return FormatGroupedNumber(amount, kHoursDecimals, 1);
  }
  return FormatAmount(amount, 0);
}

}  // namespace

PayrollTotalsWindow::PayrollTotalsWindow() : ListWindowController(kPayrollTotalsKind, kTotalsRowsList, -1) {}

std::int32_t PayrollTotalsWindow::OnOpen() {
  if (ControllerWindowIndex() != -1) {
    ActivateAppWindow(AppWindows[ControllerWindowIndex()].hwnd, 1);
    return 1;
  }
  employee_ = 0;
  PayrollTotals_SetListEmployee(0);
  PayrollTotals_SetListPeriod(period_);
  if (OpenBuiltList() == 0) return 0;
  SetFieldEnabledById(kTotalsCardLabelField, 0, 0, ControllerWindowIndex());
  BeginEditField(kTotalsEmployeeField);
  return 1;
}

std::int32_t PayrollTotalsWindow::OnClose() {
  CommitCurrentField(0);
  employee_ = 0;
  PayrollTotals_SetListEmployee(0);
  return ListWindowController::OnClose();
}

void PayrollTotalsWindow::SetEmployee(std::int32_t card) {
  if (card == employee_) return;
  employee_ = card;
  PayrollTotals_SetListEmployee(card);
  SetFieldEnabledById(kTotalsCardLabelField, card != 0 ? 1 : 0, 0, ControllerWindowIndex());
  RebuildShownList(true);
  InvalidateWindowClient(ControllerWindowIndex());
}

// The last paycheck lists journal lines instead of the history: moving to
// or from it builds the rows afresh, without a selection.
void PayrollTotalsWindow::SetPeriod(std::int32_t period) {
  if (period < 0 || period > kTotalsLastPaycheck || period == period_) return;
  const bool rowsChange = period == kTotalsLastPaycheck || period_ == kTotalsLastPaycheck;
  period_ = period;
  PayrollTotals_SetListPeriod(period);
  if (rowsChange && ControllerWindowIndex() != -1) {
    const std::int32_t saved = CurrentWindow;
    CurrentWindow = ControllerWindowIndex();
    SelectRecord(0);
    CurrentWindow = saved;
    RebuildShownList(true);
  }
  InvalidateWindowClient(ControllerWindowIndex());
}

bool PayrollTotalsWindow::ShowsBarredPicture() const {
  return period_ == kTotalsLastPaycheck && IsFeatureRestricted(kLastPaycheckFeature);
}

sys::CString PayrollTotalsWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kTotalsEmployeeField) return employee_ != 0 ? Card_GetDisplayName(employee_) : sys::CString();
  if (fieldId == kTotalsPeriodField) return GetIndString(kTotalsPeriodNames, static_cast<std::int16_t>(period_ + 1));
  if (fieldId >= kFirstTotalField && fieldId < kFirstTotalField + kTotalFields) {
    return FormatAmount(TotalOfField(PayrollTotalsOf(ShownRows(), period_), fieldId), 0);
  }
  return ListWindowController::FieldText(fieldId);
}

std::int32_t PayrollTotalsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  // The period is chosen from its pop-up, never typed.
  if (slot->editFieldId == kTotalsPeriodField) return 0;
  if (slot->editFieldId != kTotalsEmployeeField) return ListWindowController::OnFieldEditBegin(text);
  EditString = FieldText(kTotalsEmployeeField);
  std::int32_t unused = 0;
  CardField_HandleNoNew(1, employee_, kEmployeeChoices, &unused);
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// An emptied employee field shows nobody's totals and asks for the list;
// a field left empty as it was asks nothing.
std::int32_t PayrollTotalsWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (slot->editFieldId != kTotalsEmployeeField) return ListWindowController::OnFieldEditEnd(failed);
  if (failed != 0 || ProgramFailureFlag != 0) return 0;
  if (sys::CString typed = GetEditFieldText(CurrentWindow); typed.Trim().IsEmpty()) {
    SetEmployee(0);
    if (!IsLookupEditChanged()) return 1;
    ShowLookupListInstead();
    return 0;
  }
  std::int32_t chosen = employee_;
  CardField_HandleNoNew(0, employee_, kEmployeeChoices, &chosen);
  if (ProgramFailureFlag != 0) return 0;
  SetEmployee(chosen);
  editing_ = 0;
  return 1;
}

std::int32_t PayrollTotalsWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1 || AppWindows[own].editFieldId != kTotalsEmployeeField) {
    return ListWindowController::AcceptHandedRecord(text, value, queryOnly);
  }
  if (queryOnly != 0) return 1;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

void PayrollTotalsWindow::OpenEmployeeCard() {
  if (employee_ == 0 || CommitCurrentField(1) == 0 || ProgramFailureFlag != 0) return;
  PostRegistryCommand(kCardWindowKind, employee_);
}

std::int32_t PayrollTotalsWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) != kTotalsCardButton) return ListWindowController::OnItemHit(control);
  OpenEmployeeCard();
  return 1;
}

std::int32_t PayrollTotalsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, ControllerWindowIndex());
  if (id == kTotalsCardZoomField || id == kTotalsCardLabelField) {
    OpenEmployeeCard();
    return 1;
  }
  if (id != kTotalsPeriodField) return ListWindowController::OnFieldHit(fieldIndex);
  if (CommitCurrentField(1) == 0 || ProgramFailureFlag != 0) return 1;
  SetPeriod(PopupFieldSelectAt(fieldIndex, kTotalsPeriodNames, period_));
  return 1;
}

void PayrollTotalsWindow::CategoryWindowOf(std::int32_t category, std::int32_t* kind, std::int32_t* record) {
  *record = category;
  switch (PayrollCategory_GetTypeCode(category)) {
    case payroll_category::kWages: *kind = 104; break;
    case payroll_category::kDeductions: *kind = 106; break;
    case payroll_category::kExpenses: *kind = 108; break;
    case payroll_category::kAccruals: *kind = 127; break;
    case payroll_category::kContributions: *kind = 195; break;
    case payroll_category::kTaxes:
      *kind = 116;
      *record = PayrollTax_FindByCategory(category);
      break;
    default: *kind = 0; break;
  }
  if (*record == 0) *kind = 0;
}

std::int32_t PayrollTotalsWindow::OpenSelected() {
  std::int32_t kind = 0, record = 0;
  CategoryWindowOf(PayrollTotalsRowCategory(CurrentRecordId(), period_), &kind, &record);
  if (kind != 0) PostRegistryCommand(kind, record);
  return 1;
}

std::int32_t PayrollTotalsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  const PayrollTotals totals = PayrollTotalsOf(ShownRows(), period_);
  for (std::int32_t field = kTotalsPeriodField; field < kFirstTotalField + kTotalFields; ++field) {
    if (FindFieldIndexById(field, own) < 0 || AppWindows[own].editFieldId == field) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    const bool total = field >= kFirstTotalField;
    const sys::CString text = total ? FormatAmount(TotalOfField(totals, field), 0) : FieldText(field);
    DrawTextJustified(text, total ? 3 : 0, &inset);
  }
  if (AppWindows[own].editFieldId != kTotalsEmployeeField) {
    const gdi::RECT rect = GetFieldRectById(kTotalsEmployeeField, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(kTotalsEmployeeField), 0, &inset);
  }
  if (ShowsBarredPicture() && FindFieldIndexById(kTotalsBarredField, own) >= 0) {
    const gdi::RECT rect = GetFieldRectById(kTotalsBarredField, own);
    DrawPictureInRect(0, kBarredPicture, &rect, 0, true);
  }
  if (employee_ != 0 && FindFieldIndexById(kTotalsCardZoomField, own) >= 0) {
    const gdi::RECT arrow = GetFieldRectById(kTotalsCardZoomField, own);
    if (gdi::HDC dc = CurrentPortDC()) DrawZoomArrow(dc, arrow.left + 2, (arrow.top + arrow.bottom) / 2);
  }
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void PayrollTotalsWindow::DrawRows(std::int32_t first, std::int32_t last) {
  const std::int32_t period = period_;
  PaintRows(first, last, [period](const RowPaint& p) {
    win::RECT name = GetFieldRectById(p.firstCell + kNameColumn, CurrentWindow);
    win::RECT amount = GetFieldRectById(p.firstCell + kAmountColumn, CurrentWindow);
    gdi::FillRect(p.dc, &name, p.white);
    gdi::FillRect(p.dc, &amount, p.white);
    if (p.id == kAccrualsHeaderRow || p.id == kExpensesHeaderRow) {
      const std::int16_t item = p.id == kAccrualsHeaderRow ? kAccrualsHeaderItem : kExpensesHeaderItem;
      DrawCellText(p.dc, name, GetIndString(kTotalsTexts, item).c_str(), 0, gdi::DT_LEFT, true);
      return;
    }
    if (p.id == 0) return;
    const win::RECT arrow = GetFieldRectById(p.firstCell, CurrentWindow);
    DrawZoomArrow(p.dc, arrow.left + 4, (arrow.top + arrow.bottom) / 2);
    DrawCellText(p.dc, name, PayrollCategory_GetName(PayrollTotalsRowCategory(p.id, period)).c_str(), 0,
                 gdi::DT_LEFT, false);
    DrawCellText(p.dc, amount, AmountText(p.id, period).c_str(), 0, gdi::DT_RIGHT, false);
  });
}

std::int32_t PayrollTotals_ShownEmployee() { return Controller()->Employee(); }
std::int32_t PayrollTotals_ShownPeriod() { return Controller()->Period(); }

void RegisterPayrollTotalsWindow() {
  InstallPayrollTotalsList();
  RegisterKindProc(kOpenTable, kPayrollTotalsKind, [](std::int32_t) { Controller()->OnOpen(); });
}

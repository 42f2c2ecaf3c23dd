// The card window's standard pay sub-page of an employee: the pay lines of
// the employee's categories, each row with its hours, amount and job cells, the
// pay frequency and hours of a pay period they are for, and the Recalculate
// button. The lines are the window's own while the sub-page is shown; they
// are stored as a new chain when the person moves to another payroll
// sub-page or records the card with OK. A change of the employee's pay on
// the wages sub-page works the standard pay out again.
#include <cstdio>
#include <string>

#include "cards/card_window.h"
#include "cards/card_window_pages.h"
#include "cards/employee_standard_pay.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/resource_layouts.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/payroll_categories.h"
#include "objects/pay_rates.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_list_card_forms.h"
#include "win/controls.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kEmployee = 2;
constexpr std::int16_t kWindowTexts = kCardWindowKind;
constexpr std::int32_t kCategoryHeading = 50;  // "Payroll Category"
constexpr std::int32_t kAmountHeading = 52;    // "Amount"
constexpr std::int32_t kHoursHeading = 73;     // "Hours"
constexpr std::int32_t kJobHeading = 74;       // "Job"
constexpr std::int16_t kDetailJobs = 80;
constexpr std::int32_t kNoLinkedCategories = 58;
constexpr std::int32_t kFrequencyLabel = 42;
constexpr std::int32_t kHoursLabel = 43;
constexpr int kLabelWidth = 108;

bool IsHoursCell(std::int32_t field) {
  return field >= kFirstPayLineHoursCell && field < kFirstPayLineHoursCell + kPayrollRowCount;
}
bool IsJobCell(std::int32_t field) {
  return field >= kFirstPayLineJobCell && field < kFirstPayLineJobCell + kPayrollRowCount;
}
// The first cell of the cell's column.
std::int32_t FirstCellOfColumn(std::int32_t field) {
  if (IsHoursCell(field)) return kFirstPayLineHoursCell;
  return IsJobCell(field) ? kFirstPayLineJobCell : kFirstPayLineAmountCell;
}

// A line's amount as a person reads it: a credit shows negated.
double ShownAmount(const TransactionLine& line) {
  return line.credit != 0.0 ? -RoundToDecimals(2, line.credit) : line.debit;
}
void StoreAmount(TransactionLine* line, double value) {
  line->debit = value >= 0.0 ? value : 0.0;
  line->credit = value < 0.0 ? RoundToDecimals(2, -value) : 0.0;
}

}  // namespace

CardWindow::~CardWindow() { FreeStandardPay(); }

std::int32_t CardWindow::OnClose() {
  const std::int32_t closed = WindowController::OnClose();
  if (closed != 0) {
    FreeStandardPay();
    CardInfo_FreeFormList();
  }
  return closed;
}

// A standard pay stored anew elsewhere (after a payroll tax change, or by
// another user) is shown again, unless lines typed here wait to be stored.
std::int32_t CardWindow::OnRefresh() {
  if (card_ <= 0 || page_ != kSellingPage || subPage_ != kStandardPaySubPage || payLinesChanged_ ||
      Card_GetStandardPayChain(card_) == payrollRecord_) {
    return 0;
  }
  LoadStandardPay();
  ShowPageItems();
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) InvalidateWindowClient(own);
  return 1;
}

void CardWindow::CardInfo_LoadEmployeePayrollRecord() {
  payrollRecord_ = Card_GetStandardPayChain(card_);
  payrollCategory_ = PayrollRecord_GetCategory(payrollRecord_);
}

// On arrival at the sub-page the lines are built from the employee's
// categories and the stored chain, unless lines changed earlier are still
// waiting to be stored.
void CardWindow::LoadStandardPay() {
  if (payLinesChanged_ || !BeginUpdate()) return;
  CardInfo_LoadEmployeePayrollRecord();
  StandardPay_Rebuild(card_, payrollRecord_, &payLines_, false);
  CardInfo_LoadEmployeePayrollRecord();
  EndUpdate();
}

void CardWindow::SaveStandardPayIfChanged() {
  if (!payLinesChanged_ || card_ <= 0) return;
  payrollRecord_ = CardInfo_SaveStandardPay(card_, payLines_, payrollCategory_);
  payLinesChanged_ = false;
}

void CardWindow::FreeStandardPay() {
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &payLines_);
  payLinesChanged_ = false;
}

// After a change of the employee's pay: the lines (the window's, or the
// stored ones) are worked out again and stored.
void CardWindow::RecalculateShownStandardPay() {
  if (card_ <= 0 || !BeginUpdate()) return;
  RecalculateStandardPay(card_, &payLines_);
  CardInfo_LoadEmployeePayrollRecord();
  EndUpdate();
  payLinesChanged_ = false;
  if (page_ != kSellingPage || subPage_ != kStandardPaySubPage) FreeStandardPay();
}

// The rows are the lines that name a category; the group markers show none.
std::vector<std::int32_t> CardWindow::PayLineRows() const {
  std::vector<std::int32_t> rows;
  for (std::int32_t i = 0; i < LineCount(payLines_); ++i) {
    if (!IsPayLineMarker(payLines_[i].payrollCategory)) rows.push_back(i);
  }
  return rows;
}

bool CardWindow::IsPayLineCell(std::int32_t field) const {
  return CardSubPageOfField(field) == kStandardPaySubPage && field != kStandardPayFrequencyField &&
         field != kStandardPayHoursField && !IsStandardPayCategoryField(field);
}

// Hours are typed for hourly wages and accruals, amounts for wages,
// deductions and contributions whose amount is entered; computed lines
// take neither. Every line takes a job.
bool CardWindow::IsPayLineCellOpen(std::int32_t field) const {
  const std::vector<std::int32_t> rows = PayLineRows();
  const auto row = static_cast<std::size_t>(PayrollRowOf(field, FirstCellOfColumn(field)));
  if (row >= rows.size()) return false;
  const std::int32_t category = payLines_[rows[row]].payrollCategory;
  if (IsJobCell(field)) return true;
  if (IsHoursCell(field)) return PayrollCategory_TakesHours(category, true);
  return PayrollCategory_TakesHours(category, false) && !IsHoursPayrollCategory(category);
}

sys::CString CardWindow::PayLineCellText(std::int32_t field) const {
  const std::vector<std::int32_t> rows = PayLineRows();
  const auto row = static_cast<std::size_t>(PayrollRowOf(field, FirstCellOfColumn(field)));
  if (row >= rows.size()) return sys::CString();
  const TransactionLine& line = payLines_[rows[row]];
  if (IsJobCell(field)) return Job_GetText(line.job);
  if (IsHoursCell(field)) return IsHoursPayrollCategory(line.payrollCategory) ? HoursText(line.quantity).c_str() : "";
  // An accrual counts hours alone.
  if (PayrollCategory_GetTypeCode(line.payrollCategory) == payroll_category::kAccruals) return sys::CString();
  return FixedText(ShownAmount(line), 2).c_str();
}

bool CardWindow::BeginPayLineEdit(std::int32_t field) {
  if (!IsPayLineCellOpen(field)) return false;
  EditString = PayLineCellText(field);
  if (IsJobCell(field)) {
    // The job's lookup list serves the cell.
    std::int32_t unused = 0;
    const std::vector<std::int32_t> rows = PayLineRows();
    const auto row = static_cast<std::size_t>(PayrollRowOf(field, FirstCellOfColumn(field)));
    JobField_Handle(1, payLines_[rows[row]].job, kDetailJobs, &unused);
  } else if (IsHoursCell(field)) {
    AllowNumberKeys(8, 3, false);
  } else {
    AllowAmountKeys(15, 2, true);
  }
  return true;
}

// Typed hours of a wage line bring its amount for them; a negative amount
// is kept as a credit; a job is taken by its number, and a number that
// names none opens the job list.
bool CardWindow::EndPayLineEdit(std::int32_t field, double value) {
  const std::vector<std::int32_t> rows = PayLineRows();
  const auto row = static_cast<std::size_t>(PayrollRowOf(field, FirstCellOfColumn(field)));
  if (row >= rows.size()) return true;
  TransactionLine& line = payLines_[rows[row]];
  if (IsJobCell(field)) {
    std::int32_t job = 0;
    JobField_Handle(0, line.job, kDetailJobs, &job);
    if (ProgramFailureFlag != 0) return false;
    line.job = job;
  } else if (IsHoursCell(field)) {
    line.quantity = RoundToDecimals(3, value);
    if (PayrollCategory_GetTypeCode(line.payrollCategory) == payroll_category::kWages) {
      StoreAmount(&line, PayrollCategory_AmountForHours(card_, line.payrollCategory, line.quantity));
      RedrawField(kFirstPayLineAmountCell + field - kFirstPayLineHoursCell);
    }
  } else {
    StoreAmount(&line, value);
  }
  payLinesChanged_ = true;
  return true;
}

// The tracking category is a lookup field over the active categories; a
// name that names none opens their list and keeps the edit open. A new
// category waits in the window's copy and is stored with the lines.
bool CardWindow::BeginStandardPayCategoryEdit() {
  std::int32_t unused = 0;
  return CategoryField_Edit(true, payrollCategory_, &unused) != 0;
}

bool CardWindow::EndStandardPayCategoryEdit() {
  std::int32_t chosen = payrollCategory_;
  CategoryField_Edit(false, payrollCategory_, &chosen);
  if (ProgramFailureFlag != 0) return false;
  if (chosen != payrollCategory_) {
    payrollCategory_ = chosen;
    payLinesChanged_ = true;
  }
  EditString = GetCategoryName(payrollCategory_).c_str();
  return true;
}

void CardWindow::ShowStandardPayControls(std::int32_t own) {
  const bool shown = page_ == kSellingPage && copy_.typeIndex == kEmployee && subPage_ == kStandardPaySubPage;
  if (win::HWND button = FindChildWindowById(kRecalculatePayButton, own)) {
    win::ShowWindow(button, shown ? win::SW_SHOW : win::SW_HIDE);
  }
  for (const std::int32_t field : {kStandardPayCategoryField, kStandardPayCategoryArrow}) {
    SetFieldEnabledById(field, shown && IsFieldOnShownPage(field) ? 1 : 0, 0, own);
  }
  for (std::int32_t r = 0; r < kPayrollRowCount; ++r) {
    for (const std::int32_t field : {kFirstPayLineHoursCell + r, kFirstPayLineAmountCell + r, kFirstPayLineJobCell + r}) {
      SetFieldEnabledById(field, shown && IsPayLineCellOpen(field) ? 1 : 0, 0, own);
    }
  }
}

void CardWindow::AddStandardPayLabels(const AppWindowSlot& slot, std::vector<CardLabel>* labels) {
  const std::int32_t own = ControllerWindowIndex();
  for (const std::int32_t field : {kStandardPayFrequencyField, kStandardPayHoursField, kStandardPayCategoryField}) {
    const std::int32_t index = FindFieldIndexById(field, own);
    if (index < 0 || !IsFieldOnShownPage(field) || IsFieldHidden(index, own)) continue;
    const gdi::RECT rect = slot.fields[index].rect;
    const sys::CString text = field == kStandardPayFrequencyField ? GetIndString(kWindowTexts, kFrequencyLabel)
                              : field == kStandardPayHoursField   ? GetIndString(kWindowTexts, kHoursLabel)
                                                                  : GetIndString(kCategoryMessageList, kCategoryItemLabel);
    labels->push_back({text, gdi::RECT{rect.left - ScaleHorizontal(kLabelWidth), rect.top + 1, rect.left - 4, rect.bottom - 1}});
  }
}

// The category of each row, with the headings of the four columns over
// the first row; the hours, amounts and jobs are the cells' own texts.
void CardWindow::DrawStandardPayRows(const AppWindowSlot& slot) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t first = FindFieldIndexById(kFirstPayrollRowField, own);
  const std::int32_t hours = FindFieldIndexById(kFirstPayLineHoursCell, own);
  const std::int32_t amount = FindFieldIndexById(kFirstPayLineAmountCell, own);
  const std::int32_t job = FindFieldIndexById(kFirstPayLineJobCell, own);
  if (first < 0 || hours < 0 || amount < 0 || job < 0) return;
  const gdi::RECT top = slot.fields[first].rect;
  const int columns[] = {top.left, slot.fields[hours].rect.left, slot.fields[amount].rect.left,
                         slot.fields[job].rect.left, top.right};
  const std::int32_t headings[] = {kCategoryHeading, kHoursHeading, kAmountHeading, kJobHeading};
  SetTextStyle(LabelFont.fontNumber, 1, LabelFont.pointSize);
  for (int c = 0; c < 4; ++c) {
    const gdi::RECT cell{columns[c] + 3, top.top - ScaleVertical(20), columns[c + 1] - 3, top.top - 2};
    DrawTextJustified(GetIndString(kWindowTexts, headings[c]), 0, &cell);
  }
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  const std::vector<std::int32_t> rows = PayLineRows();
  if (rows.empty()) {
    const gdi::RECT note{columns[0] + 3, top.top + 1, top.right - 3, top.bottom - 1};
    DrawTextJustified(GetIndString(kWindowTexts, kNoLinkedCategories), 0, &note);
    return;
  }
  for (std::int32_t r = 0; r < kPayrollRowCount && payrollTop_ + r < static_cast<std::int32_t>(rows.size()); ++r) {
    const std::int32_t index = FindFieldIndexById(kFirstPayrollRowField + r, own);
    if (index < 0) break;
    const gdi::RECT rect = slot.fields[index].rect;
    const gdi::RECT cell{columns[0] + 3, rect.top + 1, columns[1] - 3, rect.bottom - 1};
    const std::size_t row = static_cast<std::size_t>(payrollTop_ + r);
    DrawTextJustified(PayrollCategory_GetName(payLines_[rows[row]].payrollCategory), 0, &cell);
  }
}

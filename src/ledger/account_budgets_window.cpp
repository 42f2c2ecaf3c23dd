// The account budgets window (see account_budgets_window.h).
#include "ledger/account_budgets_window.h"

#include <algorithm>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/account_routines.h"
#include "objects/balance_updaters.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/report_print_order.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/control_drawing.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

// Shows a year's monthly budgets as a scrolling grid, one account per row, and writes each edit
// back to the account as a difference. The chosen account and year sit in this global, while the
// set, month, account list and first visible row belong to the window. A selection is held as an
// account, not as a row, so it is looked up again after the list is rebuilt or scrolled. The year,
// set, copy and scroll commands first commit the cell being edited, then change their state,
// reapply the field states and restart the edit.
BudgetSelection SelectedBudget;

namespace {

constexpr std::int16_t kBudgetTexts = 16400;
constexpr std::int16_t kYearNames = 16401;
constexpr std::int16_t kSetNames = 16402;
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kItemReplaceBudgets = 19;
constexpr std::int16_t kSetPreference = 1015;
constexpr std::int16_t kBudgetChangedParameter = 1321;
constexpr std::int16_t kAccountsByNumber = 2;
constexpr std::int32_t kSpreadWindowKind = 18;
// A cell's field id is 1000 + 20 * visible row + column, so 1046 is the third visible row's first
// month. Rows count from the top of the window; add firstRow_ to get the index in accounts_.
constexpr std::int32_t kFirstCell = 1000;
constexpr std::int32_t kCellsPerRow = 20;
constexpr std::int32_t kTotalColumn = 4;
constexpr std::int32_t kFirstMonthColumn = 6;
constexpr std::int32_t kFirstHeading = 101;
constexpr std::int32_t kMonths = 12;
constexpr int kIndent = 12;
constexpr int kMonthAbbreviation = 3;
// Print prints the budgets of the set on show for the budget year: the
// balance sheet budgets over the balance sheet's accounts, dated over the
// year's periods, or the profit and loss budgets over its accounts.
constexpr std::int32_t kBalanceSheetBudgetsReport = 84;
constexpr std::int32_t kProfitAndLossBudgetsReport = 85;
constexpr std::int32_t kAccountReports = 1;
constexpr std::int32_t kBalanceSheetBudgetsSubKey = 3;
constexpr std::int32_t kBalanceSheetReportList = 339;
constexpr std::int32_t kProfitAndLossReportList = 340;
constexpr std::int32_t kDeepestAccountLevel = 4;

// A negative classification belongs to neither set, so such an account gets no row.
bool InSet(std::int16_t classification, std::int32_t set) {
  return set == 0 ? classification >= 3 : classification >= 0 && classification <= 2;
}

// A copy of what the window needs from an account, so that the record is released before anything
// is drawn or posted. Amounts keep the stored sign; callers negate them for credit-normal accounts
// when showing them.
struct AccountRow {
  std::int16_t level = 0;
  bool detail = false;
  bool creditNormal = false;
  double budgets[13] = {};
  double actuals[13] = {};  // the periods of the fiscal year before the budget year
};

// When the account is 0 or its record cannot be had, the blank row comes back. Its detail flag is
// false, so a caller that tests the flag refuses a missing account as well.
AccountRow ReadRow(std::int32_t account, std::int32_t year) {
  AccountRow row;
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return row;
  row.level = GetField<std::int16_t>(r, account::kLevel);
  row.detail = GetField<std::int16_t>(r, account::kDetail) != 0;
  row.creditNormal = (GetField<std::uint32_t>(r, account::kFlags) & account::kCreditNormalBit) != 0;
  const int budgets = year == 0 ? account::kFirstBudgets : account::kSecondBudgets;
  // Budget year 0 is the current fiscal year, so its preceding actuals are last year's periods;
  // budget year 1 follows the current year's periods.
  const int actuals = year == 0 ? account::kLastYearPeriods : account::kCurrentYearPeriods;
  for (int i = 0; i < 13; ++i) {
    row.budgets[i] = GetField<double>(r, budgets + 8 * i);
    row.actuals[i] = GetField<double>(r, actuals + 8 * i);
  }
  ReleaseRecord(kRecordTypeAccount, account);
  return row;
}

// Months count from 1, so month 3 is the first field plus 2. Month 13 is valid too and is used
// when actuals are copied.
std::int32_t BudgetField(std::int32_t year, std::int32_t month) {
  return (year == 0 ? account::kFieldFirstBudget : account::kFieldSecondBudget) + month - 1;
}

void NotifyBudgetWindows(std::int32_t account) {
  void* block = nullptr;
  std::int64_t value = account;
  AppendPackedParameter(&block, kBudgetChangedParameter, kCompareEqual, &value);
  NotifyCheckWindow(kAccountBudgetsKind, block);
}

// Adds the difference that brings a month's stored budget to the wanted
// one (stored sign); the caller holds the update.
void StoreBudget(std::int32_t account, std::int32_t year, std::int32_t month, double stored, double wanted) {
  // Both the wanted amount and the difference are rounded, so that binary remainders do not get
  // posted as tiny changes. A stored 100.10 and a wanted 250.10 post 150.00; equal amounts post
  // nothing.
  const double change = RoundToDecimals(2, RoundToDecimals(2, wanted) - stored);
  if (change != 0) AddToAccountPeriodField(account, change, BudgetField(year, month), false);
}

// A set and year for one opening only. The pending flag tells a real preset from the zero
// defaults, which are themselves a valid choice.
struct OpeningPreset {
  bool pending = false;
  std::int32_t set = 0;
  std::int32_t year = 0;
};
OpeningPreset NextOpening;

// Clearing the flag makes the preset work once; later openings go back to the set preference and
// to the year last selected.
void TakeOpeningPreset(std::int32_t* set) {
  if (!NextOpening.pending) return;
  *set = NextOpening.set;
  SelectedBudget.year = NextOpening.year;
  NextOpening.pending = false;
}

}  // namespace

// Any value other than 1 counts as 0. The preset stays pending if the base class refuses to open
// the window, and is then taken by the next opening that succeeds.
void AccountBudgets_PresetNextOpening(std::int32_t set, std::int32_t year) {
  NextOpening = OpeningPreset{true, set == 1 ? 1 : 0, year == 1 ? 1 : 0};
}

std::int32_t AccountBudgetsWindow::OnOpen() { return OnOpenWithRecord(0, 1); }

std::int32_t AccountBudgetsWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  if (WindowController::OnOpen() == 0) return 0;
  // The set is settled in rising priority: the preference, then a pending preset, then the
  // classification of the account the window is opened on. The last must win, or that account
  // would have no row in the list.
  set_ = GetPreferenceValue(kSetPreference) == 1 ? 1 : 0;
  TakeOpeningPreset(&set_);
  SelectedBudget.account = parameter > 0 ? parameter : 0;
  bool selectFirst = true;
  if (SelectedBudget.account != 0) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, SelectedBudget.account, account::kSize);
    if (r != nullptr) {
      set_ = GetField<std::int16_t>(r, account::kClassification) <= 2 ? 1 : 0;
      // A header account has no cells to edit, so opening on one selects the first detail account
      // of its set instead.
      selectFirst = GetField<std::int16_t>(r, account::kDetail) == 0;
      ReleaseRecord(kRecordTypeAccount, SelectedBudget.account);
    }
  }
  BuildAccounts();
  firstRow_ = 0;
  Load(selectFirst);
  return 1;
}

void AccountBudgetsWindow::BuildAccounts() {
  accounts_.clear();
  std::int32_t id = FirstRecordId(kRecordTypeAccount, kAccountsByNumber);
  std::int32_t guard = 0;
  // Following the account number order gives the rows their order. The counter ends the walk even
  // if the navigation never came back to 0, and the search before adding keeps an account from
  // getting two rows, which RowOf could not tell apart.
  while (id != 0 && guard++ < 100000) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    if (r == nullptr) break;
    const std::int16_t classification = GetField<std::int16_t>(r, account::kClassification);
    ReleaseRecord(kRecordTypeAccount, id);
    if (InSet(classification, set_) && std::find(accounts_.begin(), accounts_.end(), id) == accounts_.end()) {
      accounts_.push_back(id);
    }
    id = NextRecordId(kRecordTypeAccount, kAccountsByNumber);
  }
}

std::int32_t AccountBudgetsWindow::RowOf(std::int32_t account) const {
  auto it = std::find(accounts_.begin(), accounts_.end(), account);
  return it == accounts_.end() ? -1 : static_cast<std::int32_t>(it - accounts_.begin());
}

std::int32_t AccountBudgetsWindow::FirstDetailRow() const {
  for (std::size_t i = 0; i < accounts_.size(); ++i) {
    // The year passed does not matter here, as only the detail flag is used and it is the same for
    // both years.
    if (ReadRow(accounts_[i], 0).detail) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// Settles the selection after the list was built, so BuildAccounts must come first. The selected
// account and month are kept only if the account is a detail account in the list; otherwise the
// first detail account and month 1 are taken. With no detail account at all, the selection becomes
// 0, the three buttons are disabled and no edit starts.
void AccountBudgetsWindow::Load(bool selectFirst) {
  std::int32_t row = RowOf(SelectedBudget.account);
  if (selectFirst || row < 0 || !ReadRow(SelectedBudget.account, 0).detail) {
    row = FirstDetailRow();
    month_ = 1;
  }
  SelectedBudget.account = row >= 0 ? accounts_[static_cast<std::size_t>(row)] : 0;
  const std::int32_t n = ControllerWindowIndex();
  for (std::int32_t id : {kSpreadButton, kCopyForwardButton, kCopyActualsButton}) {
    if (win::HWND h = FindChildWindowById(id, n)) win::EnableWindow(h, row >= 0 ? 1 : 0);
  }
  // Scrolling comes before the states, because which cells are enabled depends on the rows on
  // show, and the edit comes last, as it needs an enabled cell.
  ScrollIntoView();
  ApplyStates();
  if (row >= 0) StartEdit();
}

// Moves the rows no further than needed: a row above the window becomes the first, one below
// becomes the last. If ten rows were visible, selecting row 14 from the top would make row 5 the
// first.
void AccountBudgetsWindow::ScrollIntoView() {
  const std::int32_t row = RowOf(SelectedBudget.account);
  if (row < 0) return;
  if (row < firstRow_) firstRow_ = row;
  if (row >= firstRow_ + kVisibleRows) firstRow_ = row - kVisibleRows + 1;
}

// Gives 0 for a row that is scrolled out of view or beyond the list; StartEdit then leaves the
// window without an edit.
std::int32_t AccountBudgetsWindow::CellOf(std::int32_t row, std::int32_t column) const {
  if (row < firstRow_ || row >= firstRow_ + kVisibleRows || row >= static_cast<std::int32_t>(accounts_.size())) return 0;
  return kFirstCell + (row - firstRow_) * kCellsPerRow + column;
}

void AccountBudgetsWindow::ApplyStates() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    FieldEntry& field = slot->fields[i];
    // The two popups are enabled throughout. Of the grid, only month cells on detail rows are;
    // names, totals, header accounts and rows past the end of the list stay disabled. This has to
    // run again whenever firstRow_ or the list changes, since the same field then stands for
    // another account.
    bool enabled = field.id == kYearPopup || field.id == kSetPopup;
    if (field.id >= kFirstCell) {
      const std::int32_t row = firstRow_ + (field.id - kFirstCell) / kCellsPerRow;
      const std::int32_t column = (field.id - kFirstCell) % kCellsPerRow;
      enabled = column >= kFirstMonthColumn && row < static_cast<std::int32_t>(accounts_.size()) &&
                ReadRow(accounts_[static_cast<std::size_t>(row)], 0).detail;
    }
    SetFieldState(i, field.value, enabled ? 1 : 0, 1, CurrentWindow);
  }
  RebuildFieldRegions();
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

void AccountBudgetsWindow::StartEdit() {
  const std::int32_t cell = CellOf(RowOf(SelectedBudget.account), kFirstMonthColumn + month_ - 1);
  if (cell != 0) BeginEditField(cell);
}

bool AccountBudgetsWindow::SelectCell(std::int32_t account, std::int32_t month) {
  const std::int32_t row = RowOf(account);
  if (row < 0 || month < 1 || month > kMonths || !ReadRow(account, 0).detail) return false;
  // The commit must precede any scrolling: ending an edit finds its account from the cell id and
  // firstRow_, so a moved firstRow_ would store the amount on another account. A refused commit
  // leaves the selection as it was.
  if (CommitCurrentField(1) == 0) return false;
  SelectedBudget.account = account;
  month_ = month;
  const std::int32_t first = firstRow_;
  ScrollIntoView();
  // Without scrolling every field still stands for the same account, so the states already fit.
  if (first != firstRow_) ApplyStates();
  StartEdit();
  return true;
}

sys::CString AccountBudgetsWindow::FieldText(std::int32_t id) {
  if (id == kYearPopup) {
    sys::CString year;
    year.Format("%d", GetCurrentFiscalYear() + SelectedBudget.year);
    sys::CString text = GetIndString(kYearNames, static_cast<std::int16_t>(SelectedBudget.year + 1));
    text.Replace("^0", year);
    return text;
  }
  if (id == kSetPopup) return GetIndString(kSetNames, static_cast<std::int16_t>(set_ + 1));
  if (id >= kFirstHeading && id < kFirstHeading + kMonths) {
    // The headings start with the month after the last fiscal month. If that is 6, the first
    // heading is month 7, and the seventh gives 6 + 6 + 1 = 13, which wraps to month 1.
    std::int32_t month = GetLastFiscalMonth() + id - kFirstHeading + 1;
    if (month > 12) month -= 12;
    return GetIndString(kMonthNames, static_cast<std::int16_t>(month)).Left(kMonthAbbreviation);
  }
  if (id < kFirstCell) return {};
  const std::int32_t row = firstRow_ + (id - kFirstCell) / kCellsPerRow;
  const std::int32_t column = (id - kFirstCell) % kCellsPerRow;
  if (row >= static_cast<std::int32_t>(accounts_.size())) return {};
  const std::int32_t account = accounts_[static_cast<std::size_t>(row)];
  const AccountRow a = ReadRow(account, SelectedBudget.year);
  if (column == 0) return a.detail ? Account_GetNumberAndName(account, true) : Account_GetName(account);
  // The total covers the twelve months on show and leaves out period 13, even though CopyActuals
  // can fill it.
  if (column == kTotalColumn) {
    double total = 0;
    for (int m = 0; m < kMonths; ++m) total += a.budgets[m];
    return FormatAmount(NegateIf(a.creditNormal ? 1 : 0, RoundToDecimals(2, total)), 0);
  }
  // The columns between the name, the total and the months hold no text. A month with a zero
  // budget is also left blank rather than shown as 0.
  if (column < kFirstMonthColumn || column >= kFirstMonthColumn + kMonths) return {};
  const double budget = a.budgets[column - kFirstMonthColumn];
  // The months leave out the currency text so that a budget fits its cell.
  return budget != 0 ? FormatCurrency(NegateIf(a.creditNormal ? 1 : 0, budget), 2, 1) : sys::CString();
}

std::int32_t AccountBudgetsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  TextFace(0);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left out, so that the stored amount is not painted over the text
    // being typed.
    if (field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    if (field.id == kYearPopup || field.id == kSetPopup) {
      DrawPopupFieldDefault(&rect, FieldText(field.id).c_str(), 0);
      continue;
    }
    if ((field.flags & kFieldFilled) == 0) EraseRect(&rect);
    const bool amount = field.id >= kFirstCell && (field.id - kFirstCell) % kCellsPerRow != 0;
    const bool account = field.id >= kFirstCell && !amount;
    std::int32_t indent = 3;
    bool bold = false;
    if (account) {
      const std::int32_t row = firstRow_ + (field.id - kFirstCell) / kCellsPerRow;
      if (row < static_cast<std::int32_t>(accounts_.size())) {
        const AccountRow a = ReadRow(accounts_[static_cast<std::size_t>(row)], 0);
        // Levels 0 and 1 start at the margin and each deeper level adds 12: level 3 is drawn at 3
        // + 24 = 27. Header accounts are bold.
        indent += kIndent * std::max<std::int32_t>(0, a.level - 1);
        bold = !a.detail;
      }
    }
    rect.left += indent;
    rect.right -= 3;
    if (bold) TextFace(1);
    const bool heading = field.id >= kFirstHeading && field.id < kFirstHeading + kMonths;
    DrawTextJustified(FieldText(field.id).c_str(), heading ? 1 : amount ? 2 : 0, &rect);
    if (bold) TextFace(0);
  }
  return 1;
}

std::int32_t AccountBudgetsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr ? slot->editFieldId : 0;
  text = FieldText(id);
  const std::int32_t row = firstRow_ + (id - kFirstCell) / kCellsPerRow;
  const std::int32_t column = (id - kFirstCell) % kCellsPerRow;
  // The selection follows the cell in which an edit begins, however it was reached, so the copy
  // commands and the Tab key work from the right account and month. With no edit field the id is
  // 0, which this test keeps out.
  if (id >= kFirstCell && column >= kFirstMonthColumn && row < static_cast<std::int32_t>(accounts_.size())) {
    SelectedBudget.account = accounts_[static_cast<std::size_t>(row)];
    month_ = column - kFirstMonthColumn + 1;
  }
  AllowAmountKeys(15, 2, true);
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t AccountBudgetsWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  // Nothing is stored when the edit failed or the failure flag is already set. The account comes
  // from the cell's own id, not from the selection, which a click may already have moved to
  // another cell.
  if (slot != nullptr && failed == 0 && ProgramFailureFlag == 0 && slot->editFieldId >= kFirstCell) {
    const std::int32_t id = slot->editFieldId;
    const std::int32_t row = firstRow_ + (id - kFirstCell) / kCellsPerRow;
    const std::int32_t month = (id - kFirstCell) % kCellsPerRow - kFirstMonthColumn + 1;
    if (row < static_cast<std::int32_t>(accounts_.size()) && month >= 1 && month <= kMonths) {
      const std::int32_t account = accounts_[static_cast<std::size_t>(row)];
      const AccountRow a = ReadRow(account, SelectedBudget.year);
      // The comparison uses the shown sign and two decimals, the form in which the amount was
      // typed. Leaving a cell unchanged therefore starts no update and sends no notification.
      const double shown = NegateIf(a.creditNormal ? 1 : 0, RoundToDecimals(2, a.budgets[month - 1]));
      const double typed = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
      if (a.detail && typed != shown && BeginUpdate()) {
        StoreBudget(account, SelectedBudget.year, month, a.budgets[month - 1], NegateIf(a.creditNormal ? 1 : 0, typed));
        NotifyBudgetWindows(account);
        EndUpdate();
      }
    }
  }
  const std::int32_t r = WindowController::OnFieldEditEnd(failed);
  // The whole content is redrawn, since a changed month also changes the total of its row.
  if (slot != nullptr) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return r;
}

// Tab moves through the visible cells; past the last visible detail row
// the rows move on by one and the edit goes to the next account's first
// month.
std::int32_t AccountBudgetsWindow::OnTabKey() {
  std::int32_t row = RowOf(SelectedBudget.account);
  // Within a row the base class does the moving; only the step after the last month needs the
  // search for the next detail row.
  if (row < 0 || month_ < kMonths) return WindowController::OnTabKey();
  for (++row; row < static_cast<std::int32_t>(accounts_.size()); ++row) {
    if (ReadRow(accounts_[static_cast<std::size_t>(row)], 0).detail) break;
  }
  // After the last detail account the search starts over at the first one, so Tab runs round the
  // list.
  if (row >= static_cast<std::int32_t>(accounts_.size())) row = FirstDetailRow();
  // If the next detail row is already visible, its cells are enabled fields and the base class can
  // reach them without scrolling.
  if (row >= firstRow_ && row < firstRow_ + kVisibleRows) return WindowController::OnTabKey();
  SelectedBudget.account = accounts_[static_cast<std::size_t>(row)];
  month_ = 1;
  ScrollIntoView();
  ApplyStates();
  StartEdit();
  return 1;
}

std::int32_t AccountBudgetsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id == kYearPopup || id == kSetPopup) {
    if (CommitCurrentField(1) == 0) return 1;
    const std::int32_t current = id == kYearPopup ? SelectedBudget.year : set_;
    const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, id == kYearPopup ? kYearNames : kSetNames, current);
    if (chosen != current) {
      if (id == kYearPopup) ChooseYear(chosen);
      else ChooseSet(chosen);
    } else {
      // The commit above ended the edit, so it is started again when the popup's choice stays the
      // same. Otherwise ChooseYear or ChooseSet restarts it.
      StartEdit();
    }
    return 1;
  }
  if (id >= kFirstCell) {
    const std::int32_t row = firstRow_ + (id - kFirstCell) / kCellsPerRow;
    const std::int32_t column = (id - kFirstCell) % kCellsPerRow;
    if (row < static_cast<std::int32_t>(accounts_.size())) {
      SelectedBudget.account = accounts_[static_cast<std::size_t>(row)];
      // A click on the name or total column selects the account but keeps the month.
      if (column >= kFirstMonthColumn) month_ = column - kFirstMonthColumn + 1;
    }
  }
  return WindowController::OnFieldHit(fieldIndex);
}

bool AccountBudgetsWindow::ChooseYear(std::int32_t year) {
  if (year < 0 || year > 1) return false;
  // The edit is committed while the old year is still selected, because ending it stores into the
  // selected year. The account list stays, as both years share the same accounts.
  if (CommitCurrentField(1) == 0) return false;
  SelectedBudget.year = year;
  ApplyStates();
  StartEdit();
  return true;
}

bool AccountBudgetsWindow::ChooseSet(std::int32_t set) {
  if (set < 0 || set > 1) return false;
  if (CommitCurrentField(1) == 0) return false;
  set_ = set;
  // The preference gets an update of its own. If the update cannot begin, the window still
  // switches sets, but the choice is not remembered for later openings.
  if (BeginUpdate()) {
    SetPreferenceValue(kSetPreference, set);
    EndUpdate();
  }
  BuildAccounts();
  firstRow_ = 0;
  // The selected account belongs to the set just left, so the first detail account of the new list
  // is selected.
  Load(true);
  return true;
}

// Copies the selected month's budget to the months after it: from month 10 it fills 11 and 12,
// from month 12 nothing. The commit comes first so that an amount still being typed is the one
// read back and copied. Source and targets are on one account and both in the stored sign, so
// nothing is negated.
bool AccountBudgetsWindow::CopyForward() {
  if (CommitCurrentField(1) == 0) return false;
  const std::int32_t account = SelectedBudget.account;
  const AccountRow a = ReadRow(account, SelectedBudget.year);
  if (!a.detail || !BeginUpdate()) return false;
  const double v = RoundToDecimals(2, a.budgets[month_ - 1]);
  for (std::int32_t m = month_ + 1; m <= kMonths; ++m) StoreBudget(account, SelectedBudget.year, m, a.budgets[m - 1], v);
  NotifyBudgetWindows(account);
  EndUpdate();
  ApplyStates();
  StartEdit();
  return true;
}

bool AccountBudgetsWindow::CopyActuals() {
  if (CommitCurrentField(1) == 0) return false;
  const std::int32_t account = SelectedBudget.account;
  const AccountRow a = ReadRow(account, SelectedBudget.year);
  if (!a.detail) return false;
  bool any = false;
  for (double budget : a.budgets) any = any || static_cast<long long>(budget) != 0;
  // The question is asked before the update begins, so no update is held open while the user
  // decides. Declining goes back to the cell with the budgets untouched.
  if (any && !AskQuestion(Account_GetNumberAndName(account, true).c_str(), "", "", "", kBudgetTexts,
                          kItemReplaceBudgets, 0, 1, false)) {
    StartEdit();
    return false;
  }
  if (!BeginUpdate()) return false;
  // All thirteen periods are copied, though the grid shows twelve. Actuals and budgets of one
  // account share the stored sign, so they go over as they are.
  for (std::int32_t m = 1; m <= 13; ++m) StoreBudget(account, SelectedBudget.year, m, a.budgets[m - 1], a.actuals[m - 1]);
  NotifyBudgetWindows(account);
  EndUpdate();
  ApplyStates();
  StartEdit();
  return true;
}

std::int32_t AccountBudgetsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kSpreadButton:
      // The amount being typed is stored before the spread window is asked for. Without a selected
      // account there is nothing to spread, and the hit counts as handled.
      if (CommitCurrentField(1) == 0 || SelectedBudget.account == 0) return 1;
      PostOpenWindowOfKind(kSpreadWindowKind);
      return 1;
    case kCopyForwardButton: CopyForward(); return 1;
    case kCopyActualsButton: CopyActuals(); return 1;
    case kRowsUpButton:
    case kRowsDownButton: {
      if (CommitCurrentField(1) == 0) return 1;
      const std::int32_t step = GetControlId(control) == kRowsUpButton ? -kVisibleRows : kVisibleRows;
      const std::int32_t last = std::max<std::int32_t>(0, static_cast<std::int32_t>(accounts_.size()) - kVisibleRows);
      // The last page stays full: with 25 accounts and ten visible rows, paging down from row 10
      // would stop at 15, not 20. The selection does not move, so StartEdit finds no cell if its
      // row has left the window.
      firstRow_ = std::clamp(firstRow_ + step, 0, last);
      ApplyStates();
      StartEdit();
      return 1;
    }
    case kPrintButtonId:
      // A report reads stored budgets, so the amount being typed is committed first, and a refused
      // commit stops the printing.
      if (CommitCurrentField(1) == 0) return 1;
      return WindowController::OnItemHit(control);
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t AccountBudgetsWindow::OnPrint() {
  ReportPrintOrder order;
  order.group = kAccountReports;
  // The order counts fiscal years from 1, so budget year 0 is passed as 1.
  order.fiscalYear = SelectedBudget.year + 1;
  order.accountLevel = kDeepestAccountLevel;
  if (set_ == 1) {
    order.reportId = kBalanceSheetBudgetsReport;
    order.subKey = kBalanceSheetBudgetsSubKey;
    order.listNumber = kBalanceSheetReportList;
    const auto yearIndex = static_cast<std::int16_t>(order.fiscalYear);
    std::int32_t period13 = 0;
    order.datesSet = true;
    // The dates run from the start of period 1 to the end of period 12 of the budget year; the
    // period 13 result is required by the call but not used.
    FiscalPeriodToDate(1, yearIndex, true, &order.fromDate, &period13);
    FiscalPeriodToDate(kMonths, yearIndex, false, &order.toDate, &period13);
  } else {
    order.reportId = kProfitAndLossBudgetsReport;
    order.listNumber = kProfitAndLossReportList;
  }
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t AccountBudgetsWindow::OnRefresh() {
  BuildAccounts();
  // Accounts may have gone since the list was last built. The first row is held to the last
  // remaining account, or to 0 for an empty list. Neither the selection nor the edit is set anew
  // here.
  firstRow_ = std::min<std::int32_t>(firstRow_, std::max<std::int32_t>(0, static_cast<std::int32_t>(accounts_.size()) - 1));
  ApplyStates();
  return 1;
}

std::int32_t AccountBudgetsWindow::OnClose() {
  // Only the account is cleared; the year stays selected for the next opening unless a preset
  // replaces it.
  SelectedBudget.account = 0;
  return WindowController::OnClose();
}

namespace {

// One controller is created on first use and kept in its slot for later openings. Its members
// therefore outlive a closed window, which is why opening sets the set, the list and the first row
// afresh.
WindowController* BudgetsController() {
  WindowController** slot = KindControllerSlot(kAccountBudgetsKind);
  if (*slot == nullptr) *slot = new AccountBudgetsWindow();
  return *slot;
}

}  // namespace

// The first procedure opens the window with no account, the second passes its parameter on as the
// account to select. Both go through the same controller.
void RegisterAccountBudgetsProcedures() {
  RegisterKindProc(16, kAccountBudgetsKind, [](std::int32_t) { BudgetsController()->OnOpen(); });
  RegisterKindProc(1, kAccountBudgetsKind, [](std::int32_t parameter) { BudgetsController()->OnOpenWithRecord(parameter, 1); });
}

// The Reconcile Accounts window (see reconcile_accounts_window.h).
#include "banking/reconcile_accounts_window.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "banking/bank_statement_window.h"
#include "banking/reconciliation.h"
#include "banking/undo_reconciliation_window.h"
#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/bank_charges.h"
#include "objects/change_rules.h"
#include "objects/currency_records.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/lookup_fields.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/record_lookup.h"
#include "objects/lookup_list_window.h"
#include "objects/report_print_order.h"
#include "objects/reversal.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"
#include "objects/window_messages.h"
#include "windows/event_queues.h"
#include "windows/field_state.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"
#include "win/painting.h"

namespace {

constexpr std::int16_t kTexts = 1420;
// Shown instead of the amount of a payment line of no amount.
constexpr std::int16_t kZeroPaymentItem = 13;
constexpr std::int32_t kAccountField = 101;
constexpr std::int32_t kAccountNameField = 111;
constexpr std::int32_t kAccountArrow = 104;
constexpr std::int32_t kAccountByNameField = 117;
constexpr std::int32_t kAccountByNameArrow = 118;
constexpr std::int32_t kAccountNumberShownField = 112;
// The currency codes beside the closing balance, the cleared totals and
// the balances.
constexpr std::int32_t kBalanceCurrencyField = 211;
constexpr std::int32_t kTotalsCurrencyField = 212;
constexpr std::int32_t kBalancesCurrencyField = 213;
constexpr std::int32_t kBalanceField = 102;
constexpr std::int32_t kDateField = 103;
constexpr std::int32_t kCalculatedField = 106;
constexpr std::int32_t kOutOfBalanceField = 108;
constexpr std::int32_t kDepositsField = 109;
constexpr std::int32_t kWithdrawalsField = 110;
constexpr std::int32_t kRecordButton = 1;
constexpr std::int32_t kByDateRadio = 2;
constexpr std::int32_t kByNumberRadio = 3;
constexpr std::int32_t kMarkAllButton = 4;
constexpr std::int32_t kPrintButton = 5;
constexpr std::int32_t kChargesButton = 6;
constexpr std::int32_t kUndoButton = 7;
constexpr std::int32_t kMarkLineButton = 8;
constexpr std::int32_t kOpenLineButton = 10;
constexpr std::int32_t kImportButton = 12;
constexpr std::int32_t kColumns = 7;
constexpr std::int32_t kDisplayListMenu = 203;
constexpr std::int32_t kDisplayListItem = 16;
constexpr std::int16_t kCardAccountType = 6;
// The labels of the two sides (column headings and cleared totals), and
// over them those a credit-card account shows instead.
constexpr std::int16_t kSideLabels[] = {8, 9, 10, 11};
constexpr std::int16_t kCardSideLabels[] = {14, 15, 16, 17};
constexpr std::int32_t kAmountKeys = 14;
constexpr std::int16_t kDateContext = 3;
constexpr std::int16_t kBankAccountLookup = 224;
constexpr std::int16_t kBankAccountFallback = 212;
constexpr std::int16_t kDateBeforeLastItem = 14;
constexpr std::int16_t kDateAfterTodayItem = 15;
constexpr std::int16_t kNoAccountItem = 16;
constexpr std::int16_t kAccountReplacedItem = 17;
constexpr std::int16_t kAccountInactiveItem = 18;
constexpr std::int16_t kNoAccountLeftItem = 21;
constexpr std::int16_t kClosedReason = 1;
constexpr std::int16_t kNoDateItem = 19;
constexpr std::int16_t kNothingToUndoItem = 22;
// Recording: the question when it balances (1 records) and, out of
// balance, alerts 1421 or 1422; answer 3 prints the report instead.
constexpr std::int16_t kRecordAlert = 1420;
constexpr std::int16_t kRecordAnswer = 1;
constexpr std::int16_t kPrintReportAnswer = 3;
constexpr std::int16_t kMarkAllItem = 26;
constexpr std::int16_t kUnmarkAllItem = 27;
// The reconciliation report: a hidden catalogue entry over the searched
// account lines of every journal.
constexpr std::int32_t kReconciliationReport = 345;
constexpr std::int32_t kHiddenReportGroup = -1;
constexpr std::int32_t kReconciliationReportKey = 2;
constexpr std::int32_t kAccountLinesReportList = 343;
constexpr std::int32_t kEveryJournal = 6;
// The report's lines run from the first day there is, so that a line of
// any earlier year still outstanding is in.
constexpr DayNumber kFirstDay = 1;

std::int32_t FirstBankAccount() { return FirstRecordOfLookups({kBankAccountLookup, kBankAccountFallback}); }

// The account's detail and inactive flags; false for one that is gone.
bool AccountFlag(std::int32_t account, int offset) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool set = GetField<std::int16_t>(r, offset) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return set;
}

std::int16_t AccountType(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int16_t type = GetField<std::int16_t>(r, account::kType);
  ReleaseRecord(kRecordTypeAccount, account);
  return type;
}

// The account's own currency while multiple currencies are on and it is a
// foreign one; 0 for the local one.
std::int32_t ForeignCurrencyOf(std::int32_t account) {
  const std::int32_t currency = account != 0 ? GetAccountCurrency(account) : 0;
  return IsLocalCurrency(currency) ? 0 : currency;
}

void ShowLabels(const std::int16_t (&ids)[4], bool shown) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (std::int32_t i = 0; i < slot->itemCount; ++i) {
    if (std::find(std::begin(ids), std::end(ids), slot->items[i].id) != std::end(ids)) {
      SetItemState(i, shown ? 1 : 0, 0, 1);
    }
  }
}

// The typed statement date, checked as a transaction date is, but without
// the date fields' general warning for a date after today: the window asks
// its own question about that.
void TakeTypedStatementDate(DayNumber* date, std::int32_t* yearEnd) {
  if (ParsedDayNumber == *date && ParsedDateMarker == *yearEnd) return;
  ValidateTransactionDate(ParsedDayNumber, ParsedDateMarker != 0, kDateContext);
  if (ProgramFailureFlag != 0) return;
  *date = ParsedDayNumber;
  *yearEnd = ParsedDateMarker;
}

// A statement date before the account's last reconciliation, or after
// today, is taken only when the user says so.
bool StatementDateAccepted(std::int32_t account, DayNumber date) {
  if (date < Account_LastReconciledDate(account) && !AskQuestionFromList(kTexts, kDateBeforeLastItem, 0, 1)) {
    return false;
  }
  return date <= TodayDayNumber || AskQuestionFromList(kTexts, kDateAfterTodayItem, 0, 1);
}

std::int16_t LineStatus(std::int32_t line) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  if (r == nullptr) return -1;
  const std::int16_t status = GetField<std::int16_t>(r, journal::kReconciliation);
  ReleaseRecord(kRecordTypeJournal, line);
  return status;
}

// The window's controller, made with the first opening and kept in the
// kind's slot, so that the account and statement date stay between
// openings.
ReconcileAccountsWindow* Controller() {
  WindowController** slot = KindControllerSlot(kReconcileAccountsKind);
  if (*slot == nullptr) *slot = new ReconcileAccountsWindow();
  return static_cast<ReconcileAccountsWindow*>(*slot);
}

}  // namespace

// The zoom column takes clicks beside the check column.
ReconcileAccountsWindow::ReconcileAccountsWindow() : ListWindowController(kReconcileAccountsKind, kReconcileList, -1) {
  SetExtraEnabledColumn(kZoomColumn);
}

sys::CString ReconcileAccountsWindow::Amount(double amount) const {
  if (currency_ == 0) return FormatCurrency(amount, 2, 0);
  return FormatCurrencyAmount(amount, CurrencyDecimals(currency_), currency_);
}

// A foreign line of a local account holds its amount in the currency of
// its transaction (its exchange line, cleared with it, holds the rest of
// its local value), so it shows in that currency. A payment line of no
// amount says it is a payment.
sys::CString ReconcileAccountsWindow::LineAmount(std::int32_t line, double amount, bool carriesCurrency,
                                                 bool paid) const {
  if (paid && amount == 0) return GetIndString(kTexts, kZeroPaymentItem);
  if (currency_ == 0 && carriesCurrency && IsMultiCurrencyEnabled()) {
    const std::int32_t lineCurrency = GetRecordCurrency(kRecordTypeJournal, line, true);
    if (lineCurrency != 0 && !IsLocalCurrency(lineCurrency)) {
      return FormatCurrencyAmount(amount, CurrencyDecimals(lineCurrency), lineCurrency);
    }
  }
  return Amount(amount);
}

// The texts of a line's cells between the check and the zoom arrow: ID,
// date, memo, deposit, withdrawal.
sys::CString ReconcileAccountsWindow::CellText(std::int32_t line, std::int32_t column) const {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  if (r == nullptr) return {};
  const char* reference = reinterpret_cast<const char*>(r + journal::kReference);
  const sys::CString id(reference, static_cast<int>(strnlen(reference, journal::kReferenceLength)));
  const DayNumber date = GetField<DayNumber>(r, journal::kDate);
  const std::int32_t texts = GetField<std::int32_t>(r, journal::kHeaderText);
  const double amount = GetField<double>(r, journal::kAmount);
  const bool credit = journal::IsCredit(r);
  const bool carriesCurrency = GetField<std::int32_t>(r, journal::kCurrencyRecord) != 0;
  const bool paid = GetField<std::int32_t>(r, journal::kPaymentMethod) != 0;
  ReleaseRecord(kRecordTypeJournal, line);
  switch (column) {
    case 1: return id;
    case 2: return FormatDate(date, 0);
    case 3: {
      if (texts == 0) return {};
      sys::CString memo = GetType3Text(2, texts);
      if (memo.IsEmpty()) memo = GetType3Text(1, texts);
      const int end = memo.FindOneOf("\r\n");
      return end >= 0 ? memo.Left(end) : memo;
    }
    case 4: return credit ? sys::CString() : LineAmount(line, amount, carriesCurrency, paid);
    case 5: return credit ? LineAmount(line, amount, carriesCurrency, paid) : sys::CString();
    default: return {};
  }
}

std::int32_t ReconcileAccountsWindow::OnOpen() {
  if (opening_) return WindowController::OnOpen();
  // Chosen again while open, the window only comes to the front, its
  // statement as typed.
  if (IsKindOpen(kReconcileAccountsKind)) {
    OpenControllerWindow(kReconcileAccountsKind);
    return 1;
  }
  return OpenOnAccount();
}

std::int32_t ReconcileAccountsWindow::OpenOnAccount() {
  if (account_ == 0 || GetKey(kRecordTypeAccount, account_) == 0) account_ = FirstBankAccount();
  if (account_ == 0) {
    AlertFromStringList(kTexts, 20);
    ProgramFailureFlag = 1;
    return 0;
  }
  if (statementDate_ == 0) statementDate_ = TodayDayNumber;
  accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
  SetAccount(account_);
  opening_ = true;
  const std::int32_t r = OpenList(kReconcileList);
  opening_ = false;
  if (ProgramFailureFlag == 0 && CurrentSlot() != nullptr) {
    ShowListOrder();
    ShowAccountFields();
    ShowAccountKind();
    BeginEditField(kDateField);
  }
  return r;
}

std::int32_t ReconcileAccountsWindow::OnOpenWithRecord(std::int32_t account, std::int32_t /*doOpen*/) {
  account_ = account < 0 ? -account : account;
  return OpenOnAccount();
}

void ReconcileAccountsWindow::SetAccount(std::int32_t account) {
  account_ = account;
  currency_ = ForeignCurrencyOf(account);
  statementBalance_ = Reconcile_StartingStatementBalance(account);
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.reconcileAccount = account;
  settings.statementDate = statementDate_;
  settings.reconcileSortOption = listOrder_;
}

void ReconcileAccountsWindow::Rebuild() {
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.reconcileAccount = account_;
  settings.statementDate = statementDate_;
  settings.reconcileSortOption = listOrder_;
  RebuildShownList(true);
  ShowAccountKind();
  RedrawWindow();
}

std::int32_t ReconcileAccountsWindow::AccountField() const {
  return accountsByName_ ? kAccountByNameField : kAccountField;
}

// The account typed by number with its name beside it, or by name with
// its number; the currency codes only while multiple currencies are on.
void ReconcileAccountsWindow::ShowAccountFields() {
  for (const std::int32_t id : {kAccountField, kAccountArrow, kAccountNameField}) {
    SetFieldHiddenById(id, accountsByName_ ? 1 : 0, 1, CurrentWindow);
  }
  for (const std::int32_t id : {kAccountByNameField, kAccountByNameArrow, kAccountNumberShownField}) {
    SetFieldHiddenById(id, accountsByName_ ? 0 : 1, 1, CurrentWindow);
  }
  for (const std::int32_t id : {kBalanceCurrencyField, kTotalsCurrencyField, kBalancesCurrencyField}) {
    SetFieldHiddenById(id, IsMultiCurrencyEnabled() ? 0 : 1, 1, CurrentWindow);
  }
}

// What the account is shown as: a credit card's deposits are payments to
// it and its withdrawals charges; the buttons follow what it may do.
void ReconcileAccountsWindow::ShowAccountKind() {
  const bool card = AccountType(account_) == kCardAccountType;
  ShowLabels(kSideLabels, !card);
  ShowLabels(kCardSideLabels, card);
  EnableButtons();
}

// Bank Charges and Import Statement need a bank account, Undo an account
// that has been reconciled.
void ReconcileAccountsWindow::EnableButtons() {
  const bool bank = AccountFlag(account_, account::kBanking);
  const struct {
    std::int32_t id;
    bool enabled;
  } buttons[] = {{kChargesButton, bank}, {kImportButton, bank}, {kUndoButton, Account_IsReconciled(account_)}};
  for (const auto& b : buttons) {
    if (win::HWND button = FindChildWindowById(b.id, CurrentWindow)) win::EnableWindow(button, b.enabled ? 1 : 0);
  }
}

void ReconcileAccountsWindow::ShowListOrder() {
  SetItemCheck(kByDateRadio, listOrder_ ? 0 : 1);
  SetItemCheck(kByNumberRadio, listOrder_ ? 1 : 0);
}

void ReconcileAccountsWindow::SetListOrder(bool byNumber) {
  if (CommitCurrentField(1) == 0) return;
  ShowListOrder();
  if (byNumber == listOrder_) return;
  listOrder_ = byNumber;
  ShowListOrder();
  Rebuild();
}

void ReconcileAccountsWindow::RedrawWindow() {
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t ReconcileAccountsWindow::IsCellChecked(std::int32_t line, std::int32_t /*cellId*/) {
  return line != 0 && LineStatus(line) == kLineCleared ? 1 : 0;
}

void ReconcileAccountsWindow::ComputeTotals() {
  totals_ = account_ != 0 ? Reconcile_Totals(account_, statementDate_) : ReconcileTotals{};
}

std::int32_t ReconcileAccountsWindow::RefreshList(std::int32_t flag) {
  ComputeTotals();
  ShowMarkAllChoice();
  return ListWindowController::RefreshList(flag);
}

// Mark All unless every listed line is cleared already: a list emptied by
// recording, or shown afresh with uncleared lines, offers Mark All again.
void ReconcileAccountsWindow::ShowMarkAllChoice() {
  const std::int32_t count = RecordListCount(kReconcileList);
  const std::int32_t* lines = RecordListBlock(kReconcileList);
  bool allCleared = count > 0;
  for (std::int32_t i = 0; i < count && allCleared; ++i) allCleared = LineStatus(lines[i]) == kLineCleared;
  markAll_ = !allCleared;
  if (win::HWND button = FindChildWindowById(kMarkAllButton, CurrentWindow)) {
    win::SetWindowText(button, GetIndString(kTexts, markAll_ ? kMarkAllItem : kUnmarkAllItem).c_str());
  }
}

std::int32_t ReconcileAccountsWindow::SetCellChecked(std::int32_t line, std::int32_t cellId, std::int32_t checked) {
  if (line != 0 && BeginUpdate()) {
    ClearedChange change{statementDate_};
    Reconcile_SetLineCleared(line, checked != 0, &change);
    EndUpdate();
    // A failed update wrote nothing: the totals are summed again instead.
    if (IsCellChecked(line, cellId) == (checked != 0 ? 1 : 0)) {
      totals_.deposits = RoundToDecimals(2, totals_.deposits + change.deposits);
      totals_.withdrawals = RoundToDecimals(2, totals_.withdrawals + change.withdrawals);
    } else {
      ComputeTotals();
    }
    RedrawWindow();
  }
  return IsCellChecked(line, cellId);
}

std::int32_t ReconcileAccountsWindow::OnButtonHit(std::int32_t id) {
  return id == kCellControlId ? 0 : ListWindowController::OnButtonHit(id);
}

sys::CString ReconcileAccountsWindow::ShownText(std::int32_t fieldId) {
  if (account_ == 0) return {};
  const ReconcileTotals& totals = totals_;
  switch (fieldId) {
    case kAccountField: return Account_GetNumberText(account_, true);
    case kAccountNameField:
    case kAccountByNameField: return Account_GetName(account_);
    case kAccountNumberShownField: return Account_GetNumberText(account_, true);
    case kBalanceCurrencyField:
    case kTotalsCurrencyField:
    case kBalancesCurrencyField: return GetCurrencyText(currency_, true);
    case kBalanceField: return Amount(statementBalance_);
    case kDateField: return statementDate_ != 0 ? FormatDate(statementDate_, dateFlag_) : sys::CString();
    case kDepositsField: return Amount(totals.deposits);
    case kWithdrawalsField: return Amount(totals.withdrawals);
    case kCalculatedField:
      return Amount(Reconcile_CalculatedBalance(account_, totals.reconciledBalance, totals.deposits, totals.withdrawals));
    case kOutOfBalanceField: return Amount(Reconcile_Difference(account_, totals, statementBalance_));
    default: return {};
  }
}

std::int32_t ReconcileAccountsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawRows(0, VisibleRows() - 1);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id > 4000 || (field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    const sys::CString text = ShownText(field.id);
    if (text.IsEmpty()) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const bool amount = field.id == kBalanceField || (field.id >= kCalculatedField && field.id <= kWithdrawalsField);
    DrawTextJustified(text.c_str(), amount ? 2 : 0, &rect);
  }
  return 1;
}

void ReconcileAccountsWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& row) {
    for (std::int32_t k = 0; k < kColumns; ++k) {
      win::RECT cell = GetFieldRectById(row.firstCell + k, CurrentWindow);
      gdi::FillRect(row.dc, &cell, row.white);
      if (row.id == 0) continue;
      if (k == 0) {
        if (IsCellChecked(row.id, row.firstCell) != 0) DrawCellCheck(row.firstCell, 1);
        continue;
      }
      if (k == kZoomColumn) {
        DrawTransactionZoomArrow(row.dc, cell.left + 4, (cell.top + cell.bottom) / 2,
                                 IsTransactionChangeable(kRecordTypeJournal, row.id) != 0);
        continue;
      }
      DrawCellText(row.dc, cell, CellText(row.id, k).c_str(), 0, k >= 4 ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
  });
}

std::int32_t ReconcileAccountsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  std::int32_t out = account_;
  switch (slot->editFieldId) {
    case kAccountField:
    case kAccountByNameField: AccountField_Handle(1, account_, -1, &out, "", true, false); break;
    case kDateField: DateField_HandleValidated(1, &statementDate_, &dateFlag_, kDateContext); break;
    case kBalanceField:
      // A foreign account's balance is typed in its currency's format.
      if (currency_ == 0) {
        AllowAmountKeys(kAmountKeys, 2, true);
        EditString = FormatNumberString(2, statementBalance_);
      } else {
        AllowAmountKeysForFormat(kAmountKeys, currency_, true);
        EditString = Amount(statementBalance_);
      }
      break;
    default: return ListWindowController::OnFieldEditBegin(text);
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t ReconcileAccountsWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (id == kAccountField || id == kAccountByNameField) {
      std::int32_t out = account_;
      AccountField_Handle(0, account_, -1, &out, "", true, false);
      if (ProgramFailureFlag == 0 && out != 0 && out != account_) {
        SetAccount(out);
        Rebuild();
      }
    } else if (id == kDateField) {
      const DayNumber before = statementDate_;
      const std::int32_t beforeFlag = dateFlag_;
      TakeTypedStatementDate(&statementDate_, &dateFlag_);
      if (statementDate_ != before && ProgramFailureFlag == 0 && !StatementDateAccepted(account_, statementDate_)) {
        statementDate_ = before;
        dateFlag_ = beforeFlag;
      }
      if (statementDate_ != before) Rebuild();
    } else if (id == kBalanceField) {
      statementBalance_ = ParseDouble(EditString.c_str(), 2);
      RedrawWindow();
    }
  }
  return WindowController::OnFieldEditEnd(failed);
}

bool ReconcileAccountsWindow::Record() {
  if (CommitCurrentField(1) == 0) return false;
  if (account_ == 0) {
    AlertFromStringList(kTexts, kNoAccountItem);
    return false;
  }
  if (statementDate_ == 0) {
    AlertFromStringList(kTexts, kNoDateItem);
    return false;
  }
  if (!BeginUpdate()) return false;
  const ReconcileTotals totals = Reconcile_Totals(account_, statementDate_);
  const double difference = Reconcile_Difference(account_, totals, statementBalance_);
  bool recorded = false;
  std::int16_t answer = 0;
  if (difference != 0) {
    ParamText(Amount(difference < 0 ? -difference : difference).c_str(), "", "", "");
    answer = AlertKind2(Reconcile_OutOfBalanceAlert(account_, difference));
  } else {
    answer = AlertKind2(kRecordAlert);
    if (answer == kRecordAnswer) recorded = Reconcile_Write(account_, statementDate_, statementBalance_, totals);
  }
  EndUpdate();
  if (recorded) Rebuild();
  if (answer == kPrintReportAnswer) OnPrint();
  return recorded;
}

std::int32_t ReconcileAccountsWindow::OnPrint() {
  if (CommitCurrentField(1) == 0) return 1;
  if (account_ == 0) {
    AlertFromStringList(kTexts, kNoAccountItem);
    return 1;
  }
  if (statementDate_ == 0) {
    AlertFromStringList(kTexts, kNoDateItem);
    return 1;
  }
  ReportPrintOrder order;
  order.reportId = kReconciliationReport;
  order.group = kHiddenReportGroup;
  order.subKey = kReconciliationReportKey;
  order.listNumber = kAccountLinesReportList;
  order.reportMode = kEveryJournal;
  order.filterSlot = 0;
  order.filterRecord = account_;
  order.datesSet = true;
  order.fromDate = kFirstDay;
  order.toDate = statementDate_;
  order.asOfSet = true;
  order.asOfDate = statementDate_;
  order.statementOnly = true;
  RunReportPrintOrder(order);
  return 1;
}

// After changes elsewhere: an account gone or no longer a detail account
// gives way to the first bank account (the window closes when none is
// left); one made inactive closes the window.
std::int32_t ReconcileAccountsWindow::OnRefresh() {
  if (CurrentSlot() == nullptr || account_ == 0) return 0;
  if (AccountFlag(account_, account::kInactive)) {
    ShowOptionalListMessage(kTexts, kAccountInactiveItem, kReconcileAccountsKind, kClosedReason);
    return 1;
  }
  if (!AccountFlag(account_, account::kDetail)) {
    const std::int32_t replacement = FirstBankAccount();
    if (replacement == 0) {
      ShowOptionalListMessage(kTexts, kNoAccountLeftItem, kReconcileAccountsKind, kClosedReason);
      return 1;
    }
    SetAccount(replacement);
    AlertFromStringList(kTexts, kAccountReplacedItem);
  }
  currency_ = ForeignCurrencyOf(account_);
  Rebuild();
  return 1;
}

// The account's last reconciliation is taken back in the Undo
// Reconciliation window, which shows what it undoes first.
bool ReconcileAccountsWindow::Undo() {
  if (CommitCurrentField(1) == 0) return false;
  if (account_ == 0 || !Account_IsReconciled(account_)) {
    AlertFromStringList(kTexts, kNothingToUndoItem);
    return false;
  }
  Reconcile_WarnOldReconciliation(Account_LastReconciledDate(account_));
  PostRegistryCommand(kUndoReconciliationKind, account_);
  return true;
}

bool ReconcileAccountsWindow::ImportStatement() {
  if (CommitCurrentField(1) == 0 || account_ == 0) return false;
  const bool read = BankStatement_ImportForAccount(account_);
  if (read) Rebuild();
  return read;
}

void ReconcileAccountsWindow::ToggleSelectedLine() {
  const std::int32_t line = SelectedRecord();
  if (CommitCurrentField(1) == 0 || line == 0) return;
  SetCellChecked(line, 0, IsCellChecked(line, 0) == 0 ? 1 : 0);
  ShowMarkAllChoice();
}

void ReconcileAccountsWindow::OpenLineTransaction(std::int32_t line) {
  if (line != 0) OpenTransactionFromJournalLine(line);
}

// Charges and interest on the statement are entered for the account on
// the statement date.
bool ReconcileAccountsWindow::OpenBankCharges() {
  if (CommitCurrentField(1) == 0) return false;
  if (statementDate_ == 0) {
    BeginEditField(kDateField);
    AlertFromStringList(kTexts, kNoDateItem);
    return false;
  }
  BankCharges_SetOpener(account_, statementDate_, kReconcileAccountsKind);
  PostOpenWindowOfKind(kBankChargesKind);
  return true;
}

void ReconcileAccountsWindow::ListAccounts() {
  if (CommitCurrentField(1) == 0) return;
  if (BeginEditField(AccountField()) != 0) PostAppEvent(kMenuCommandQueue, kDisplayListMenu, kDisplayListItem);
}

// The arrow beside the account field lists the accounts; a row's zoom
// arrow opens its transaction.
std::int32_t ReconcileAccountsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) {
    return ListWindowController::OnFieldHit(fieldIndex);
  }
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id == kAccountArrow || id == kAccountByNameArrow) {
    ListAccounts();
    return 1;
  }
  if (IsGridCellId(id, CurrentWindow) && GridCellColumn(id, CurrentWindow) == ZoomColumn()) {
    const std::int32_t line = RecordIdAtVisibleRow(VisibleRowOfCell(id));
    if (line != 0) {
      ClickRow(id, 0);
      OpenLineTransaction(line);
    }
    return 1;
  }
  return ListWindowController::OnFieldHit(fieldIndex);
}

// Only the list's cells move its current row: a field above the list
// that Tab reaches keeps the focus and shows its own text.
std::int32_t ReconcileAccountsWindow::OnFocusMoved(std::int32_t fieldId) {
  return IsGridCellId(fieldId, CurrentWindow) ? ListWindowController::OnFocusMoved(fieldId) : 0;
}

// The account chosen in the lookup list goes into the account field.
std::int32_t ReconcileAccountsWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                         std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != AccountField()) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t ReconcileAccountsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kImportButton: ImportStatement(); return 1;
    case kChargesButton: OpenBankCharges(); return 1;
    case kMarkLineButton: ToggleSelectedLine(); return 1;
    case kOpenLineButton:
      if (CommitCurrentField(1) != 0) OpenLineTransaction(SelectedRecord());
      return 1;
    case kRecordButton: Record(); return 1;
    case kPrintButton: return OnPrint();
    case kUndoButton: Undo(); return 1;
    case kByDateRadio: SetListOrder(false); return 1;
    case kByNumberRadio: SetListOrder(true); return 1;
    case kMarkAllButton: {
      if (CommitCurrentField(1) == 0 || !BeginUpdate()) return 1;
      Reconcile_MarkAll(RecordListBlock(kReconcileList), RecordListCount(kReconcileList), markAll_);
      EndUpdate();
      ComputeTotals();
      ShowMarkAllChoice();
      RedrawWindow();
      return 1;
    }
    default: return ListWindowController::OnItemHit(control);
  }
}

void RegisterReconcileAccountsClass() {
  RegisterKindProc(16, kReconcileAccountsKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kReconcileAccountsKind, [](std::int32_t account) { Controller()->OnOpenWithRecord(account, 1); });
}

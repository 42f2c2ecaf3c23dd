// The Prepare Bank Deposit window (see prepare_bank_deposit_window.h).
#include "banking/prepare_bank_deposit_window.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "banking/bank_deposit.h"
#include "banking/cash_services.h"
#include "core/alerts.h"
#include "core/delay.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/pictures.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/bank_charges.h"
#include "ledger/find_transactions_window.h"
#include "ledger/transaction_journal_list.h"
#include "ledger/transaction_journal_window.h"
#include "ledger/transaction_search.h"
#include "objects/change_rules.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/posted_snapshot.h"
#include "objects/record_texts.h"
#include "objects/restricted_kinds.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/reversal.h"
#include "objects/window_messages.h"
#include "sys/ticks.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/progress_window.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 1560;
constexpr std::int16_t kSourceTexts = 1561;
constexpr std::int16_t kSelectorTexts = 1562;
constexpr std::int32_t kTotalField = 8;
constexpr std::int32_t kCountField = 9;
constexpr std::int32_t kAccountNameField = 10;
constexpr std::int32_t kBalanceField = 117;
constexpr std::int32_t kColumns = 8;
constexpr std::int32_t kUndepositedFundsRole = 4;
constexpr std::int32_t kSourceCount = 2;
constexpr std::int32_t kSelectorCount = 3;
constexpr std::int16_t kRecordBeforePrintingItem = 40;
constexpr std::int16_t kSeveralMethodsItem = 41;
constexpr std::int16_t kQuestionStyle = 2;
// The deposit report: the deposit lines of the banking group, every journal.
constexpr std::int32_t kDepositReport = 156;
constexpr std::int32_t kBankingReportGroup = 2;
constexpr std::int32_t kDepositLinesList = 412;
constexpr std::int32_t kEveryJournal = 6;
constexpr std::int16_t kFirstEditTextItem = 19;  // + the mode: 21 erase, 22 reverse, 23 discard
constexpr std::int16_t kDefaultMemoItem = 20;
constexpr std::int16_t kPreparingReversalItem = 24;
constexpr std::int16_t kReversalDatedItem = 25;
constexpr std::int16_t kReversalOfItem = 26;
constexpr std::int16_t kNoAccountItem = 28;
constexpr std::int16_t kNoDateItem = 29;
constexpr std::int16_t kNothingTickedItem = 30;
constexpr std::int16_t kNoBankAccountItem = 32;
constexpr std::int16_t kNoUndepositedItem = 34;
constexpr std::int16_t kEndShowingItem = 35;
constexpr std::int16_t kRecordItem = 36;
constexpr std::int16_t kRecordReversalItem = 37;
constexpr std::int16_t kChangedElsewhereItem = 38;
constexpr std::int16_t kSelectAllItem = 42;
constexpr std::int16_t kDeselectAllItem = 43;
constexpr std::int16_t kReversedAlreadyItem = 44;
constexpr std::int16_t kAccountUnusableItem = 27;
constexpr std::int16_t kUndepositedChangedItem = 33;
constexpr std::int16_t kMarkedForChange = 1;
constexpr std::int32_t kReceiptsJournalTab = 4;
constexpr std::int32_t kRestrictionPicture = 650;
// The kinds of window whose transactions put receipts into undeposited
// funds; any restricted one hides receipts from the list.
constexpr std::int32_t kReceiptKinds[] = {8, 9, 19, 22, 23, 26, 27, 30, 35, 36, 98, 113, 185, 232};
constexpr std::int16_t kDateCheckNew = 15;
constexpr std::int16_t kDateCheckShown = 16;
constexpr std::int16_t kDateCheckReversal = 35;
constexpr std::int32_t kIdLength = 8;
constexpr std::int32_t kMemoLength = 255;
// The notice of a reversal being prepared stays up this many 60ths of a
// second, so that it can be read.
constexpr std::uint32_t kNoticeTicks = 120;

sys::CString Amount(double amount) { return FormatCurrency(amount, 2, 1); }

std::vector<std::int32_t> ListedLines() {
  const std::int32_t* block = RecordListBlock(kDepositList);
  const std::int32_t count = RecordListCount(kDepositList);
  return block != nullptr ? std::vector<std::int32_t>(block, block + count) : std::vector<std::int32_t>{};
}

struct LineFacts {
  bool found = false;
  std::string reference;
  DayNumber date = 0;
  std::int32_t yearEnd = 0;
  std::int32_t texts = 0;
  std::int32_t method = 0;
  std::int32_t linked = 0;
  std::int32_t account = 0;
  std::int16_t status = 0;
  double amount = 0;
  bool credit = false;
};

LineFacts ReadLine(std::int32_t line) {
  LineFacts f;
  const std::uint8_t* r = line > 0 ? UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize) : nullptr;
  if (r == nullptr) return f;
  f.found = true;
  const char* reference = reinterpret_cast<const char*>(r + journal::kReference);
  f.reference.assign(reference, strnlen(reference, journal::kReferenceLength));
  f.date = GetField<DayNumber>(r, journal::kDate);
  f.yearEnd = (journal::Flags(r) & journal::kYearEnd) != 0 ? 1 : 0;
  f.texts = GetField<std::int32_t>(r, journal::kHeaderText);
  f.method = GetField<std::int32_t>(r, journal::kPaymentMethod);
  f.linked = GetField<std::int32_t>(r, journal::kLinkedLine);
  f.account = GetField<std::int32_t>(r, journal::kAccount);
  f.status = GetField<std::int16_t>(r, journal::kPaymentStatus);
  f.amount = GetField<double>(r, journal::kAmount);
  f.credit = journal::IsCredit(r);
  ReleaseRecord(kRecordTypeJournal, line);
  return f;
}

// Whether the transaction of the row (of the receipt a deposit line stands
// for) may still be changed.
bool RowChangeable(std::int32_t line) {
  const LineFacts row = ReadLine(line);
  return IsTransactionChangeable(kRecordTypeJournal, row.linked != 0 ? row.linked : line) != 0;
}

// A receipt's memo: the second text, else the first, to its first line
// break.
sys::CString Memo(std::int32_t texts) {
  if (texts == 0) return {};
  sys::CString memo = GetType3Text(2, texts);
  if (memo.IsEmpty()) memo = GetType3Text(1, texts);
  const int end = memo.FindOneOf("\r\n");
  return end >= 0 ? memo.Left(end) : memo;
}

double AccountBalance(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double balance = GetField<double>(r, account::kBalance);
  ReleaseRecord(kRecordTypeAccount, account);
  return balance;
}

// An account the deposit may be made to: a detail account of the bank.
bool UsableBankAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool usable = GetField<std::int16_t>(r, account::kBanking) != 0 && GetField<std::int16_t>(r, account::kHeader) == 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return usable;
}

bool UsableDetailAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool usable = GetField<std::int16_t>(r, account::kHeader) == 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return usable;
}

// The window's controller, kept in the kind's slot.
PrepareBankDepositWindow* Controller() {
  WindowController** slot = KindControllerSlot(kDepositKind);
  if (*slot == nullptr) *slot = new PrepareBankDepositWindow();
  return static_cast<PrepareBankDepositWindow*>(*slot);
}

bool FocusOwnWindow() {
  const std::int32_t n = FindWindowSlot(kDepositKind);
  if (n < 0) return false;
  CurrentWindow = n;
  return true;
}

}  // namespace

// The zoom column takes clicks beside the focus, marker and tick columns.
PrepareBankDepositWindow::PrepareBankDepositWindow() : ListWindowController(kDepositKind, kDepositList, -1) {
  SetExtraEnabledColumn(kZoomColumn);
}

bool PrepareBankDepositWindow::LoadAccounts() {
  undepositedAccount_ = GetLinkedAccount(kUndepositedFundsRole, 0);
  if (undepositedAccount_ == 0) {
    AlertFromStringList(kTexts, kNoUndepositedItem);
    ProgramFailureFlag = 1;
    return false;
  }
  if (depositAccount_ == 0) depositAccount_ = FindDefaultBankAccount();
  if (depositAccount_ == 0) {
    AlertFromStringList(kTexts, kNoBankAccountItem);
    ProgramFailureFlag = 1;
    return false;
  }
  return true;
}

std::int32_t PrepareBankDepositWindow::OnOpen() {
  // Opening the list comes back here for the window itself.
  if (opening_) return WindowController::OnOpen();
  if (FocusOwnWindow() && mode_ == kDepositNew) return 1;
  depositAccount_ = 0;
  if (!LoadAccounts()) return 0;
  date_ = TodayDayNumber;
  yearEnd_ = 0;
  mode_ = kDepositNew;
  shownLine_ = 0;
  openedForRecorded_ = false;
  choice_ = {};
  ResetEntry();
  Deposit_ListWaiting(undepositedAccount_, date_, false, choice_);
  opening_ = true;
  const std::int32_t r = OpenList(kDepositList);
  opening_ = false;
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return r;
  // A list kept from an earlier opening is built again for today's receipts.
  Rebuild();
  ShowMode();
  BeginEditField(kDepositDateField);
  return r;
}

std::int32_t PrepareBankDepositWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  const std::int32_t first = parameter > 0 ? GetTransactionFirstLine(parameter) : 0;
  if (first == 0) return OnOpen();
  const bool open = FocusOwnWindow();
  if (open) CommitCurrentField(0);
  if (mode_ == kDepositNew) {
    savedDate_ = date_;
    savedYearEnd_ = yearEnd_;
  }
  const LineFacts bank = ReadLine(first);
  const std::vector<std::int32_t> ids = TransactionLineIds(first);
  if (!bank.found || ids.size() < 2) return OnOpen();
  shownLine_ = first;
  mode_ = IsTransactionChangeable(kRecordTypeJournal, first) != 0 ? kDepositChangeable : kDepositFixed;
  if (!open) openedForRecorded_ = true;
  ResetEntry();
  idNumber_ = bank.reference;
  depositAccount_ = bank.account;
  date_ = bank.date;
  yearEnd_ = bank.yearEnd;
  memo_ = bank.texts != 0 ? GetType3Text(1, bank.texts).c_str() : "";
  undepositedAccount_ = ReadLine(ids[1]).account;
  choice_ = {};
  Deposit_ListRecorded(first);
  if (!open) {
    opening_ = true;
    OpenList(kDepositList);
    opening_ = false;
    if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  }
  Rebuild();
  ShowMode();
  // Nothing of a recorded deposit is typed into: no field keeps an edit.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (mode_ == kDepositChangeable) AlertIfTransactionMarked(kMarkedForChange, first);
  return 1;
}

std::int32_t PrepareBankDepositWindow::OnClose() {
  if (mode_ != kDepositNew) {
    date_ = savedDate_;
    yearEnd_ = savedYearEnd_;
  }
  mode_ = kDepositNew;
  shownLine_ = 0;
  openedForRecorded_ = false;
  choice_ = {};
  if (AppWindowSlot* slot = CurrentSlot()) ClearLookupChoices(slot->hwnd);
  return ListWindowController::OnClose();
}

// A new entry lists every waiting receipt again, with no methods chosen.
void PrepareBankDepositWindow::ResetEntry() {
  choice_.source = 0;
  choice_.methods.clear();
  idNumber_.clear();
  memo_ = GetIndString(kTexts, kDefaultMemoItem).c_str();
  selectAll_ = true;
}

// Record's caption, Select All and the fields that may be typed into, by
// the mode.
void PrepareBankDepositWindow::ShowMode() {
  if (CurrentSlot() == nullptr) return;
  const bool fresh = mode_ == kDepositNew;
  const std::int16_t caption = fresh ? kRecordItem : mode_ == kDepositReversal ? kRecordReversalItem : kEndShowingItem;
  if (win::HWND button = FindChildWindowById(kDepositRecordButton, CurrentWindow)) {
    win::SetWindowText(button, GetIndString(kTexts, caption).c_str());
  }
  if (win::HWND button = FindChildWindowById(kDepositSelectAllButton, CurrentWindow)) {
    win::SetWindowText(button, GetIndString(kTexts, selectAll_ ? kSelectAllItem : kDeselectAllItem).c_str());
    win::EnableWindow(button, fresh ? 1 : 0);
  }
  const bool typed = fresh || mode_ == kDepositReversal;
  for (const std::int32_t id : {kDepositAccountField, kDepositSourceField, kDepositSelectorField}) {
    SetFieldEnabledById(id, fresh ? 1 : 0, 1, CurrentWindow);
  }
  for (const std::int32_t id : {kDepositMethodField, kDepositMethodArrow}) {
    SetFieldEnabledById(id, fresh && choice_.source == 1 ? 1 : 0, 1, CurrentWindow);
  }
  for (const std::int32_t id : {kDepositIdField, kDepositDateField, kDepositMemoField}) {
    SetFieldEnabledById(id, typed ? 1 : 0, 1, CurrentWindow);
  }
  sys::CString text;
  SetEraseItemText(text);
  RedrawWindow();
}

void PrepareBankDepositWindow::Rebuild() {
  if (mode_ == kDepositNew) {
    Deposit_ListWaiting(undepositedAccount_, date_, yearEnd_ != 0, choice_);
  } else {
    Deposit_ListRecorded(shownLine_);
  }
  RebuildShownList(true);
  RedrawWindow();
}

void PrepareBankDepositWindow::RedrawWindow() {
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// A waiting receipt shows its tick; a recorded deposit's line always shows
// one.
std::int32_t PrepareBankDepositWindow::IsCellChecked(std::int32_t line, std::int32_t /*cellId*/) {
  if (line == 0) return 0;
  return ReadLine(line).status != kDepositWaiting ? 1 : 0;
}

std::int32_t PrepareBankDepositWindow::SetCellChecked(std::int32_t receipt, std::int32_t cellId, std::int32_t checked) {
  if (receipt != 0 && mode_ == kDepositNew && BeginUpdate()) {
    Deposit_SetMark(receipt, checked != 0);
    EndUpdate();
    RedrawWindow();
  }
  return IsCellChecked(receipt, cellId);
}

std::int32_t PrepareBankDepositWindow::OnButtonHit(std::int32_t id) {
  return id == kCellControlId ? 0 : ListWindowController::OnButtonHit(id);
}

// A deposit's line shows the receipt it stands for; the amount is what the
// bank takes from the row (a receipt's debit, a deposit line's credit).
sys::CString PrepareBankDepositWindow::CellText(std::int32_t line, std::int32_t column) {
  const LineFacts row = ReadLine(line);
  if (!row.found) return {};
  const LineFacts shown = row.linked != 0 ? ReadLine(row.linked) : row;
  if (column == 5) {
    const bool negated = mode_ == kDepositNew || mode_ == kDepositReversal ? row.credit : !row.credit;
    return Amount(negated ? -row.amount : row.amount);
  }
  if (!shown.found) return {};
  switch (column) {
    case 1: return shown.reference.c_str();
    case 2: return FormatDate(shown.date, 0);
    case 3: return Memo(shown.texts);
    case 4: return shown.method > 0 ? ListEntry_GetName(shown.method) : sys::CString();
    default: return {};
  }
}

sys::CString PrepareBankDepositWindow::ShownText(std::int32_t fieldId) {
  switch (fieldId) {
    // Accounts shown by name take the name in the account field itself.
    case kDepositAccountField: return Account_GetDisplayName(depositAccount_);
    case kAccountNameField:
      return GetPreferenceValue(kPrefAccountsByName) != 0 ? sys::CString() : Account_GetName(depositAccount_);
    case kBalanceField: return Amount(AccountBalance(depositAccount_));
    case kDepositSourceField:
      return mode_ == kDepositNew ? GetIndString(kSourceTexts, static_cast<std::int16_t>(choice_.source + 1))
                                  : sys::CString();
    case kDepositMethodField: return choice_.source == 1 ? MethodsText() : sys::CString();
    case kDepositSelectorField:
      return GetIndString(kSelectorTexts, static_cast<std::int16_t>(choice_.selector + 1));
    case kDepositIdField: return idNumber_.empty() ? FormatNextDocumentNumber(kDocumentDeposit).c_str() : idNumber_.c_str();
    case kDepositDateField: return date_ != 0 ? FormatDate(date_, yearEnd_) : sys::CString();
    case kDepositMemoField: return memo_.c_str();
    case kTotalField:
    case kCountField: {
      std::int32_t count = 0;
      double total = 0;
      if (mode_ == kDepositNew) {
        total = Deposit_SelectedTotal(ListedLines(), &count);
      } else {
        total = Deposit_RecordedTotal(ListedLines(), &count);
        if (mode_ == kDepositReversal) total = -total;
      }
      if (fieldId == kTotalField) return Amount(total);
      char text[16];
      std::snprintf(text, sizeof text, "%d", count);
      return text;
    }
    default: return {};
  }
}

std::int32_t PrepareBankDepositWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawRows(0, VisibleRows() - 1);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id > 4000 || (field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId ||
        field.id == kDepositMethodArrow) {
      continue;
    }
    gdi::RECT rect = field.rect;
    if (field.id == kDepositSourceField || field.id == kDepositSelectorField) {
      DrawPopupFieldDefault(&rect, ShownText(field.id).c_str(), 0);
      continue;
    }
    if (field.id == kDepositHiddenReceiptsField) {
      if (HidesRestrictedReceipts()) DrawPictureInRect(0, kRestrictionPicture, &rect, 0, true);
      continue;
    }
    rect.left += 3;
    rect.right -= 3;
    const bool amount = field.id == kTotalField || field.id == kCountField || field.id == kBalanceField;
    DrawTextJustified(ShownText(field.id).c_str(), amount ? 2 : 0, &rect);
  }
  return 1;
}

void PrepareBankDepositWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& row) {
    for (std::int32_t k = 0; k < kColumns; ++k) {
      win::RECT cell = GetFieldRectById(row.firstCell + k, CurrentWindow);
      gdi::FillRect(row.dc, &cell, row.white);
      if (row.id == 0 || k == 0) continue;
      if (k == kZoomColumn) {
        DrawTransactionZoomArrow(row.dc, cell.left + 4, (cell.top + cell.bottom) / 2, RowChangeable(row.id));
        continue;
      }
      if (k == kTickColumn) {
        if (IsCellChecked(row.id, row.firstCell + k) != 0) DrawCellCheck(row.firstCell + k, 1);
        continue;
      }
      DrawCellText(row.dc, cell, CellText(row.id, k).c_str(), 0, k == 5 ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
  });
}

std::int32_t PrepareBankDepositWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) {
    return ListWindowController::OnFieldHit(fieldIndex);
  }
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (IsGridCellId(id, CurrentWindow) && GridCellColumn(id, CurrentWindow) == kZoomColumn) {
    OpenRowTransaction(RecordIdAtVisibleRow(VisibleRowOfCell(id)));
    return 1;
  }
  if (id == kDepositMethodArrow) {
    if ((slot->fields[fieldIndex].flags & kFieldEnabled) != 0) OpenMethodList();
    return 1;
  }
  if (id != kDepositSourceField && id != kDepositSelectorField) return ListWindowController::OnFieldHit(fieldIndex);
  if (mode_ != kDepositNew || CommitCurrentField(1) == 0) return 1;
  if (id == kDepositSourceField) {
    std::int32_t source = choice_.source;
    if (TrackFieldPopup(fieldIndex, kSourceTexts, &source, 0) != 0) ChooseSource(source);
  } else {
    std::int32_t selector = choice_.selector;
    if (TrackFieldPopup(fieldIndex, kSelectorTexts, &selector, 0) != 0) ChooseSelector(selector);
  }
  return 1;
}

// Only the list's cells move its current row: a field above the list
// that Tab reaches keeps the focus and shows its own text.
std::int32_t PrepareBankDepositWindow::OnFocusMoved(std::int32_t fieldId) {
  return IsGridCellId(fieldId, CurrentWindow) ? ListWindowController::OnFocusMoved(fieldId) : 0;
}

void PrepareBankDepositWindow::ChooseSource(std::int32_t source) {
  if (source < 0 || source >= kSourceCount || mode_ != kDepositNew) return;
  choice_.source = source;
  if (source == 0) choice_.methods.clear();
  Rebuild();
  ShowMode();
  if (source == 1) BeginEditField(kDepositMethodField);
}

sys::CString PrepareBankDepositWindow::MethodsText() const {
  if (choice_.methods.size() > 1) return GetIndString(kTexts, kSeveralMethodsItem);
  return choice_.methods.empty() ? sys::CString() : ListEntry_GetName(choice_.methods.front());
}

void PrepareBankDepositWindow::CommitMethods(const sys::CString& typed) {
  if (typed == MethodsText()) return;
  if (typed.IsEmpty()) {
    TakeMethods({});
    return;
  }
  std::int32_t out = 0;
  ListEntryField_Handle(0, choice_.methods.size() == 1 ? choice_.methods.front() : 0, &out);
  if (ProgramFailureFlag == 0 && out != 0) TakeMethods({out});
}

void PrepareBankDepositWindow::TakeMethods(const std::vector<std::int32_t>& methods) {
  if (methods == choice_.methods) return;
  choice_.methods = methods;
  if (choice_.source == 1) Rebuild();
  InvalidateFieldById(kDepositMethodField, 0);
}

void PrepareBankDepositWindow::OpenMethodList() {
  if (mode_ != kDepositNew || CommitCurrentField(1) == 0) return;
  if (BeginEditField(kDepositMethodField) != 0) PostAppEvent(kMenuCommandQueue, 203, 16);
}

std::int32_t PrepareBankDepositWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                          std::int32_t queryOnly) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != kDepositMethodField) {
    return ListWindowController::AcceptHandedRecord(text, value, queryOnly);
  }
  if (queryOnly != 0) return 1;
  // The methods ticked in the list; none ticked, the one chosen by a
  // double click or Return.
  std::vector<std::int32_t> methods = CurrentLookupSelection();
  if (methods.empty() && value > 0) methods = {value};
  // The text typed before the list opened is not taken as a method.
  if (slot->editHwnd != nullptr) win::SetWindowText(slot->editHwnd, MethodsText().c_str());
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  TakeMethods(methods);
  text = MethodsText();
  BeginEditField(kDepositMethodField);
  return 1;
}

void PrepareBankDepositWindow::ChooseSelector(std::int32_t selector) {
  if (selector < 0 || selector >= kSelectorCount || mode_ != kDepositNew) return;
  choice_.selector = static_cast<std::int16_t>(selector);
  Rebuild();
}

std::int32_t PrepareBankDepositWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  std::int32_t out = depositAccount_;
  const std::int16_t dateCheck = mode_ == kDepositReversal ? kDateCheckReversal
                                 : mode_ == kDepositNew    ? kDateCheckNew
                                                           : kDateCheckShown;
  switch (slot->editFieldId) {
    case kDepositAccountField: AccountField_HandleB(1, depositAccount_, &out); break;
    case kDepositMethodField:
      ListEntryField_Handle(1, choice_.methods.size() == 1 ? choice_.methods.front() : 0, &out);
      EditString = MethodsText();
      // The method list takes several methods at once.
      if (AppWindowSlot* edited = CurrentSlot()) SetLookupChoices(edited->hwnd, LookupChoices{choice_.methods, true});
      break;
    case kDepositIdField:
      AllowTextKeys(kIdLength);
      EditString = idNumber_.c_str();
      break;
    case kDepositDateField: DateField_HandleValidated(1, &date_, &yearEnd_, dateCheck); break;
    case kDepositMemoField:
      AllowTextKeys(kMemoLength);
      EditString = memo_.c_str();
      break;
    default: return ListWindowController::OnFieldEditBegin(text);
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t PrepareBankDepositWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    sys::CString typed = EditString;
    typed.TrimLeft();
    typed.TrimRight();
    if (id == kDepositAccountField) {
      std::int32_t out = depositAccount_;
      AccountField_HandleB(0, depositAccount_, &out);
      if (ProgramFailureFlag == 0 && out != 0) depositAccount_ = out;
    } else if (id == kDepositMethodField) {
      CommitMethods(typed);
    } else if (id == kDepositIdField) {
      if (typed != FormatNextDocumentNumber(kDocumentDeposit).c_str()) idNumber_ = typed.c_str();
    } else if (id == kDepositDateField) {
      const DayNumber before = date_;
      const std::int32_t beforeYearEnd = yearEnd_;
      const std::int16_t check = mode_ == kDepositReversal ? kDateCheckReversal : kDateCheckNew;
      DateField_HandleValidated(0, &date_, &yearEnd_, check);
      if (ProgramFailureFlag == 0 && mode_ == kDepositNew && (date_ != before || yearEnd_ != beforeYearEnd)) {
        Rebuild();
      }
    } else if (id == kDepositMemoField) {
      memo_ = typed.c_str();
    }
    RedrawWindow();
  }
  return WindowController::OnFieldEditEnd(failed);
}

void PrepareBankDepositWindow::TickCurrentReceipt() {
  const std::int32_t receipt = SelectedRecord();
  if (mode_ != kDepositNew || receipt == 0 || CommitCurrentField(1) == 0) return;
  SetCellChecked(receipt, 0, IsCellChecked(receipt, 0) == 0 ? 1 : 0);
}

void PrepareBankDepositWindow::SelectAll() {
  if (mode_ != kDepositNew || CommitCurrentField(1) == 0 || !BeginUpdate()) return;
  Deposit_SelectAll(ListedLines(), selectAll_);
  EndUpdate();
  selectAll_ = !selectAll_;
  ShowMode();
}

DepositRequest PrepareBankDepositWindow::Request() const {
  return DepositRequest{depositAccount_, undepositedAccount_, date_, yearEnd_ != 0, idNumber_, memo_};
}

// Inside one update: a deposit that fails writes nothing and takes no
// number.
bool PrepareBankDepositWindow::Record() {
  if (CommitCurrentField(1) == 0) return false;
  ProgramFailureFlag = 0;
  if (mode_ == kDepositChangeable || mode_ == kDepositFixed) {
    BackToNew();
    return false;
  }
  if (depositAccount_ == 0) {
    AlertFromStringList(kTexts, kNoAccountItem);
    return false;
  }
  if (date_ == 0) {
    AlertFromStringList(kTexts, kNoDateItem);
    return false;
  }
  if (mode_ == kDepositReversal) return RecordReversal();
  std::int32_t count = 0;
  Deposit_SelectedTotal(ListedLines(), &count);
  if (count == 0) {
    AlertFromStringList(kTexts, kNothingTickedItem);
    return false;
  }
  if (!BeginUpdate()) return false;
  DepositRequest request = Request();
  const std::int32_t first = Deposit_Record(request, ListedLines());
  const bool failed = first == 0 || ProgramFailureFlag != 0 || UpdateAbortMark;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (failed) return false;
  recorded_ = request;
  BackToNew();
  return true;
}

// The reversal is refused when the deposit has become changeable or gone
// meanwhile; the window then shows it again as it now stands.
bool PrepareBankDepositWindow::RecordReversal() {
  ValidateTransactionDate(date_, yearEnd_ != 0, kDateCheckReversal);
  if (ProgramFailureFlag != 0) return false;
  if (!BeginUpdate()) return false;
  DepositRequest request = Request();
  const std::int32_t first = Deposit_RecordReversal(request, shownLine_);
  const bool failed = first == 0 || ProgramFailureFlag != 0 || UpdateAbortMark;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (failed) {
    AlertFromStringList(kTexts, Deposit_IsReversed(shownLine_) ? kReversedAlreadyItem : kChangedElsewhereItem);
    BackToNew();
    return false;
  }
  recorded_ = request;
  BackToNew();
  return true;
}

bool PrepareBankDepositWindow::HasSomethingToRecord() const {
  if (mode_ == kDepositReversal) return true;
  if (mode_ != kDepositNew) return false;
  std::int32_t count = 0;
  Deposit_SelectedTotal(ListedLines(), &count);
  return count > 0;
}

ReportPrintOrder PrepareBankDepositWindow::PrintOrder(const DepositRequest& deposit) {
  ReportPrintOrder order;
  order.reportId = kDepositReport;
  order.group = kBankingReportGroup;
  order.listNumber = kDepositLinesList;
  order.reportMode = kEveryJournal;
  order.filterSlot = 0;
  order.filterRecord = deposit.depositAccount;
  order.datesSet = true;
  order.fromDate = deposit.date;
  order.toDate = deposit.date;
  order.fromYearEnd = order.toYearEnd = deposit.yearEnd;
  order.referenceFrom = deposit.idNumber;
  order.referenceTo = deposit.idNumber;
  return order;
}

std::int32_t PrepareBankDepositWindow::OnPrint() {
  if (CommitCurrentField(1) == 0) return 1;
  DepositRequest deposit = Request();
  if (HasSomethingToRecord()) {
    if (!AskQuestionFromList(kTexts, kRecordBeforePrintingItem, kQuestionStyle, 1) || !Record()) return 1;
    deposit = recorded_;
  }
  RunReportPrintOrder(PrintOrder(deposit));
  return 1;
}

// Ends any showing: a window opened for a recorded deposit closes, another
// goes back to preparing a new deposit on the date it had before.
void PrepareBankDepositWindow::BackToNew() {
  if (mode_ != kDepositNew) {
    date_ = savedDate_;
    yearEnd_ = savedYearEnd_;
  }
  mode_ = kDepositNew;
  shownLine_ = 0;
  if (openedForRecorded_) {
    openedForRecorded_ = false;
    PostClose();
    return;
  }
  const std::int32_t undeposited = GetLinkedAccount(kUndepositedFundsRole, 0);
  if (undeposited != 0) undepositedAccount_ = undeposited;
  ResetEntry();
  Rebuild();
  ShowMode();
  BeginEditField(kDepositDateField);
}

// While the reversal is prepared a notice says so; it stays up long enough
// to be read.
void PrepareBankDepositWindow::PrepareReversal() {
  const std::uint32_t start = sys::GetTickCount60();
  const std::int32_t self = CurrentWindow;
  const bool notice = OpenProgressWindow(nullptr) != 0;
  if (notice) {
    SetProgressTitle(GetIndString(kTexts, kPreparingReversalItem).c_str(), 0, true, "");
    SetProgressMessage(GetIndString(kTexts, kPreparingReversalItem).c_str(), false);
    DrawProgressWindow();
  }
  memo_ = std::string(GetIndString(kTexts, kReversalOfItem).c_str()) + idNumber_ +
          GetIndString(kTexts, kReversalDatedItem).c_str() + FormatDate(date_, yearEnd_).c_str();
  idNumber_.clear();
  mode_ = kDepositReversal;
  selectAll_ = true;
  if (notice) {
    const std::uint32_t shown = sys::GetTickCount60() - start;
    if (shown < kNoticeTicks) Delay(kNoticeTicks - shown);
    CloseProgressWindow();
  }
  CurrentWindow = self;
}

std::int32_t PrepareBankDepositWindow::SetEraseItemText(sys::CString& text) {
  if (mode_ == kDepositNew) return 0;
  const auto item = static_cast<std::int16_t>(kFirstEditTextItem + mode_);
  text = GetIndString(kTexts, item);
  SetEditMenuItemText(kTexts, item);
  return 1;
}

bool PrepareBankDepositWindow::EditCommand() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (mode_ == kDepositChangeable) {
    if (!BeginUpdate()) return false;
    ValidateTransactionDate(date_, yearEnd_ != 0, kDateCheckShown);
    const bool erased = ProgramFailureFlag == 0 && Deposit_Erase(shownLine_);
    if (!erased) MarkUpdateForAbort();
    EndUpdate();
    if (!erased) {
      if (ProgramFailureFlag == 0) OnOpenWithRecord(shownLine_, 1);
      return false;
    }
    BackToNew();
    return true;
  }
  if (mode_ == kDepositFixed) {
    if (GetTransactionFirstLine(shownLine_) == 0 || IsTransactionChangeable(kRecordTypeJournal, shownLine_) != 0) {
      AlertFromStringList(kTexts, kChangedElsewhereItem);
      BackToNew();
      return false;
    }
    if (Deposit_IsReversed(shownLine_)) {
      AlertFromStringList(kTexts, kReversedAlreadyItem);
      return false;
    }
    PrepareReversal();
    ShowMode();
    BeginEditField(kDepositDateField);
    return true;
  }
  if (mode_ == kDepositReversal) {
    BackToNew();
    return true;
  }
  return false;
}

std::int32_t PrepareBankDepositWindow::OnRecap(std::int32_t query) {
  if (mode_ == kDepositChangeable || mode_ == kDepositFixed) return 0;
  if (query != 0) return 1;
  CommitCurrentField(1);
  ProgramFailureFlag = 0;
  Deposit_BuildRecap(Request(), ListedLines(), mode_ == kDepositReversal ? shownLine_ : 0);
  return 1;
}

std::int32_t PrepareBankDepositWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kDepositSelectAllButton: SelectAll(); return 1;
    case kDepositTickButton: TickCurrentReceipt(); return 1;
    case kDepositJournalButton:
      TransactionJournal.requestedTab = kReceiptsJournalTab;
      PostOpenWindowOfKind(kTransactionJournalKind);
      return 1;
    case kDepositFindButton:
      FindCriteria.requestedType = kFindAccount;
      PostRegistryCommand(kFindTransactionsKind, depositAccount_);
      return 1;
    case kDepositOpenReceiptButton: OpenRowTransaction(SelectedRecord()); return 1;
    case kDepositBankChargesButton: OpenBankCharges(); return 1;
    case kDepositRecordButton: Record(); return 1;
    case kDepositCancelButton:
      CommitCurrentField(0);
      ProgramFailureFlag = 0;
      PostClose();
      return 1;
    default: return ListWindowController::OnItemHit(control);
  }
}

void PrepareBankDepositWindow::OpenRowTransaction(std::int32_t line) {
  const LineFacts row = ReadLine(line);
  if (!row.found) return;
  OpenTransactionFromJournalLine(row.linked != 0 ? row.linked : line);
}

bool PrepareBankDepositWindow::HidesRestrictedReceipts() const {
  if (mode_ != kDepositNew) return false;
  for (const std::int32_t kind : kReceiptKinds) {
    if (IsKindRestricted(kind)) return true;
  }
  return false;
}

// Charges taken from the receipts before they reach the bank are recorded
// against undeposited funds on the deposit's date.
void PrepareBankDepositWindow::OpenBankCharges() {
  if (mode_ != kDepositNew || CommitCurrentField(1) == 0) return;
  BankCharges_SetOpener(undepositedAccount_, date_, kDepositKind);
  PostOpenWindowOfKind(kBankChargesKind);
}

// A shown deposit that became changeable or fixed, or went, ends the
// showing with a message.
bool PrepareBankDepositWindow::RecheckShownDeposit() {
  if (mode_ == kDepositNew) return true;
  const std::int32_t first = GetTransactionFirstLine(shownLine_);
  const bool changeable = first != 0 && IsTransactionChangeable(kRecordTypeJournal, first) != 0;
  const bool stillFits = mode_ == kDepositChangeable ? changeable : !changeable;
  if (first != 0 && stillFits) return true;
  ShowOptionalListMessage(kTexts, kChangedElsewhereItem, kDepositKind, 1);
  return false;
}

// The deposit account must still be a detail bank account and undeposited
// funds a detail account; a new undeposited-funds account is taken.
bool PrepareBankDepositWindow::RecheckAccounts() {
  if (!UsableBankAccount(depositAccount_) || !UsableDetailAccount(undepositedAccount_)) {
    ShowOptionalListMessage(kTexts, kAccountUnusableItem, kDepositKind, 1);
    return false;
  }
  const std::int32_t linked = GetLinkedAccount(kUndepositedFundsRole, 0);
  if (mode_ == kDepositNew && linked != 0 && linked != undepositedAccount_) {
    undepositedAccount_ = linked;
    Rebuild();
    AlertFromStringList(kTexts, kUndepositedChangedItem);
  }
  return true;
}

std::int32_t PrepareBankDepositWindow::OnRefresh() {
  if (depositAccount_ == 0 || CurrentSlot() == nullptr) return 0;
  if (!RecheckShownDeposit() || !RecheckAccounts()) return 1;
  RedrawWindow();
  return 1;
}

void RegisterPrepareBankDepositClass() {
  RegisterKindProc(16, kDepositKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kDepositKind, [](std::int32_t parameter) { Controller()->OnOpenWithRecord(parameter, 1); });
  // File > Print prints the deposit report.
  RegisterKindProc(19, kDepositKind, [](std::int32_t) { Controller()->OnPrint(); });
}

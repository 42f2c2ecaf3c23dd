// The bank register (see bank_register_window.h).
#include "banking/bank_register_window.h"

#include <cstring>

#include "banking/cash_services.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "ledger/account_period_balances.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/record_fields.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/reversal.h"
#include "objects/transaction_amounts.h"
#include "win/painting.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 2700;
constexpr std::int16_t kJournalCodeTexts = 522;
constexpr std::int16_t kNoAccountItem = 23;
constexpr std::int32_t kAccountNameField = 10;
constexpr std::int32_t kBalanceField = 14;
constexpr std::int16_t kDateCheck = 0;
constexpr std::int32_t kLiabilityClass = 1;

sys::CString Amount(double amount) { return FormatCurrency(amount, 2, 1); }

std::int32_t Classification(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t classification = GetField<std::int16_t>(r, account::kClassification);
  ReleaseRecord(kRecordTypeAccount, account);
  return classification;
}

// The balance as the account's nature reads it.
double NaturalBalance(std::int32_t account, double debitPositive) {
  return Classification(account) == kLiabilityClass ? -debitPositive : debitPositive;
}

// The one other account of the line's transaction, 0 when there are
// several or none.
std::int32_t OtherAccount(std::int32_t line) {
  const std::uint8_t* first = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  if (first == nullptr) return 0;
  std::uint8_t key[4];
  std::memcpy(key, first + journal::kSetId, 4);
  ReleaseRecord(kRecordTypeJournal, line);
  std::int32_t other = 0;
  bool several = false;
  const std::uint8_t* r = FindRecord(kRecordTypeJournal, journal::kIndexSet, key, 4, kRelationEqual);
  while (r != nullptr) {
    const std::int32_t id = RecordImageId(r);
    const std::int32_t account = GetField<std::int32_t>(r, journal::kAccount);
    const bool linked = (journal::Flags(r) & 0x8800) != 0;
    ReleaseRecord(kRecordTypeJournal, id);
    if (id != line && account != 0 && !linked) {
      if (other != 0 && other != account) several = true;
      other = account;
    }
    r = NextMatchingRecord(kRecordTypeJournal, journal::kIndexSet, key, 4, kRelationEqual);
  }
  return several ? 0 : other;
}

DayNumber FirstDayOfMonth(DayNumber day) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  return DayNumberOf(rec.year, rec.month, 1);
}

BankRegisterWindow* Controller() {
  WindowController** slot = KindControllerSlot(kBankRegisterKind);
  if (*slot == nullptr) *slot = new BankRegisterWindow();
  return static_cast<BankRegisterWindow*>(*slot);
}

}  // namespace

BankRegisterWindow::BankRegisterWindow() : ListWindowController(kBankRegisterKind, kBankRegisterList, -1) {}

std::int32_t BankRegisterWindow::OnOpen() {
  // Opening the list comes back here for the window itself.
  if (opening_) return WindowController::OnOpen();
  if (account_ == 0 || GetKey(kRecordTypeAccount, account_) == 0) account_ = FindDefaultBankAccount();
  if (account_ == 0) {
    AlertFromStringList(kTexts, kNoAccountItem);
    ProgramFailureFlag = 1;
    return 0;
  }
  if (to_ == 0) to_ = TodayDayNumber;
  if (from_ == 0) from_ = FirstDayOfMonth(TodayDayNumber);
  SetAccount(account_);
  opening_ = true;
  const std::int32_t r = OpenList(kBankRegisterList);
  opening_ = false;
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return r;
  Rebuild();
  return r;
}

std::int32_t BankRegisterWindow::OnOpenWithRecord(std::int32_t account, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  if (account > 0) account_ = account;
  return OnOpen();
}

void BankRegisterWindow::SetAccount(std::int32_t account) {
  account_ = account;
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.bankAccount = account_;
  settings.bankStart = from_;
  settings.bankStartYearEnd = fromFlag_ != 0;
  settings.bankEnd = to_;
  settings.bankEndYearEnd = toFlag_ != 0;
}

void BankRegisterWindow::Rebuild() {
  SetAccount(account_);
  RebuildShownList(true);
  ComputeBalances();
  RedrawWindow();
}

// The opening balance is the balance at the end of the last day less every
// listed line; each line then carries the balance after it.
void BankRegisterWindow::ComputeBalances() {
  const std::int32_t* lines = RecordListBlock(kBankRegisterList);
  const std::int32_t count = RecordListCount(kBankRegisterList);
  double balance = GetAccountPeriodBalance(account_, to_, toFlag_);
  std::vector<double> amounts(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lines[i], journal::kSize);
    if (r == nullptr) continue;
    amounts[i] = journal::SignedAmount(r);
    ReleaseRecord(kRecordTypeJournal, lines[i]);
    balance -= amounts[i];
  }
  // Sums of cents are kept to cents, so that no -0.00 is ever shown.
  balance = RoundToDecimals(2, balance);
  openingBalance_ = balance;
  balanceAfter_.assign(static_cast<std::size_t>(count), 0);
  for (std::int32_t i = 0; i < count; ++i) {
    balance = RoundToDecimals(2, balance + amounts[i]);
    balanceAfter_[i] = balance;
  }
}

void BankRegisterWindow::RedrawWindow() {
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

sys::CString BankRegisterWindow::ShownText(std::int32_t fieldId) {
  switch (fieldId) {
    case kRegisterAccountField: return Account_GetNumberText(account_, true);
    case kAccountNameField: return Account_GetName(account_);
    case kBalanceField: {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account_, account::kSize);
      if (r == nullptr) return {};
      const double balance = GetField<double>(r, account::kBalance);
      ReleaseRecord(kRecordTypeAccount, account_);
      return Amount(NaturalBalance(account_, balance));
    }
    case kRegisterFromField: return from_ != 0 ? FormatDate(from_, fromFlag_) : sys::CString();
    case kRegisterToField: return to_ != 0 ? FormatDate(to_, toFlag_) : sys::CString();
    default: return {};
  }
}

// Cells: 2 date, 3 journal code, 4 ID number, 5 memo, 6 the other account,
// 8 a withdrawal, 9 a deposit, 10 the balance after the line.
sys::CString BankRegisterWindow::CellText(std::int32_t line, std::int32_t column) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  if (r == nullptr) return {};
  const char* reference = reinterpret_cast<const char*>(r + journal::kReference);
  const sys::CString id(reference, static_cast<int>(strnlen(reference, journal::kReferenceLength)));
  const DayNumber date = GetField<DayNumber>(r, journal::kDate);
  const std::int32_t yearEnd = (journal::Flags(r) & journal::kYearEnd) != 0 ? 1 : 0;
  const std::int32_t texts = GetField<std::int32_t>(r, journal::kHeaderText);
  const std::int16_t code = GetField<std::int16_t>(r, journal::kJournalClass);
  const double amount = journal::SignedAmount(r);
  ReleaseRecord(kRecordTypeJournal, line);
  switch (column) {
    case 2: return FormatDate(date, yearEnd);
    case 3: return GetIndString(kJournalCodeTexts, static_cast<std::int16_t>(code + 1));
    case 4: return id;
    case 5: {
      if (texts == 0) return {};
      sys::CString memo = GetType3Text(1, texts);
      if (memo.IsEmpty()) memo = GetType3Text(2, texts);
      const int end = memo.FindOneOf("\r\n");
      return end >= 0 ? memo.Left(end) : memo;
    }
    case 6: {
      const std::int32_t other = OtherAccount(line);
      return other != 0 ? Account_GetNumberText(other, true) : sys::CString();
    }
    case 8: return amount < 0 ? Amount(-amount) : sys::CString();
    case 9: return amount > 0 ? Amount(amount) : sys::CString();
    case 10: {
      const std::int32_t index = FindInRecordList(line, kBankRegisterList);
      if (index < 0 || index >= static_cast<std::int32_t>(balanceAfter_.size())) return {};
      return Amount(NaturalBalance(account_, balanceAfter_[index]));
    }
    default: return {};
  }
}

std::int32_t BankRegisterWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawRows(0, VisibleRows() - 1);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id > 4000 || (field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    DrawTextJustified(ShownText(field.id).c_str(), field.id == kBalanceField ? 2 : 0, &rect);
  }
  return 1;
}

void BankRegisterWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& row) {
    for (std::int32_t k = 0; k < kColumns; ++k) {
      win::RECT cell = GetFieldRectById(row.firstCell + k, CurrentWindow);
      if (cell.right <= cell.left) continue;
      gdi::FillRect(row.dc, &cell, row.white);
      if (row.id == 0) continue;
      const bool amount = k >= 8 && k <= 10;
      DrawCellText(row.dc, cell, CellText(row.id, k).c_str(), 0, amount ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
  });
}

std::int32_t BankRegisterWindow::OpenSelected() {
  const std::int32_t line = SelectedRecord();
  if (line == 0) return 0;
  OpenTransactionFromJournalLine(line);
  return 1;
}

std::int32_t BankRegisterWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  std::int32_t out = account_;
  switch (slot->editFieldId) {
    case kRegisterAccountField: AccountField_HandleB(1, account_, &out); break;
    case kRegisterFromField: DateField_HandleValidated(1, &from_, &fromFlag_, kDateCheck); break;
    case kRegisterToField: DateField_HandleValidated(1, &to_, &toFlag_, kDateCheck); break;
    default: return ListWindowController::OnFieldEditBegin(text);
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t BankRegisterWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (id == kRegisterAccountField) {
      std::int32_t out = account_;
      AccountField_HandleB(0, account_, &out);
      if (ProgramFailureFlag == 0 && out != 0 && out != account_) {
        account_ = out;
        Rebuild();
      }
    } else if (id == kRegisterFromField || id == kRegisterToField) {
      const DayNumber from = from_;
      const DayNumber to = to_;
      DateField_HandleValidated(0, id == kRegisterFromField ? &from_ : &to_,
                                id == kRegisterFromField ? &fromFlag_ : &toFlag_, kDateCheck);
      if (ProgramFailureFlag == 0 && (from != from_ || to != to_)) Rebuild();
    }
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t BankRegisterWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) == kRegisterCloseButton) {
    CommitCurrentField(0);
    ProgramFailureFlag = 0;
    PostClose();
    return 1;
  }
  return ListWindowController::OnItemHit(control);
}

void RegisterBankRegisterClass() {
  RegisterKindProc(16, kBankRegisterKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kBankRegisterKind, [](std::int32_t account) { Controller()->OnOpenWithRecord(account, 1); });
}

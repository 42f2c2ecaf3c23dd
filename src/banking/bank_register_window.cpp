// The bank register (see bank_register_window.h).
#include "banking/bank_register_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "banking/bank_statement_window.h"
#include "banking/cash_services.h"
#include "banking/receive_money_window.h"
#include "banking/spend_money_payment.h"
#include "banking/spend_money_window.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/pictures.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "ledger/account_period_balances.h"
#include "ledger/account_checks.h"
#include "ledger/account_window.h"
#include "ledger/find_transactions_window.h"
#include "ledger/job_field.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "ledger/transaction_search.h"
#include "objects/currency_records.h"
#include "objects/transaction_currency.h"
#include "objects/date_text_fields.h"
#include "objects/change_rules.h"
#include "objects/shared_operations.h"
#include "objects/display_names.h"
#include "objects/list_window_controller.h"
#include "objects/lookup_list_window.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/lookup_fields.h"
#include "objects/tax_codes.h"
#include "objects/window_messages.h"
#include "objects/record_fields.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/restricted_kinds.h"
#include "objects/reversal.h"
#include "objects/payment_text_popup.h"
#include "objects/transaction_amounts.h"
#include "trade/payment_credits.h"
#include "trade/payment_window.h"
#include "trade/sales_window_lookups.h"
#include "windows/menu_command_list.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/focus_navigation.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 2700;
constexpr std::int16_t kJournalCodeTexts = 522;
constexpr std::int16_t kNoAccountItem = 23;
constexpr std::int16_t kNoRunningBalanceItem = 78;
constexpr std::int16_t kEmptyListItem = 27;
// The account-use reason of the account the open register shows.
constexpr std::int32_t kUseRegisterAccount = 402;
// The File menu's Print command, which the Print button posts.
constexpr std::int32_t kFileMenuNumber = 202;
constexpr std::int32_t kPrintItem = 8;
// The report's journal choice that takes the lines of every journal.
constexpr std::int32_t kEveryJournal = 6;
constexpr std::int32_t kBarredPicture = 650;
// The windows whose lines the register lists; a user barred from any of
// them sees the barred picture.
constexpr std::int32_t kLineEntryKinds[] = {8, 9, 19, 22, 23, 26, 27, 35, 36, 98, 113, 149, 185, 206, 232};
// What a refresh says when it finds the account or a value of the entry
// gone.
constexpr std::int16_t kAccountReplacedItem = 24;
constexpr std::int16_t kNoAccountLeftItem = 25;
constexpr std::int16_t kCardGoneItem = 29;
constexpr std::int16_t kAllocationGoneItem = 30;
constexpr std::int16_t kTaxCodeGoneItem = 31;
constexpr std::int16_t kJobGoneItem = 82;
// The question whether to record without a job while jobs are in use.
constexpr std::int16_t kJobsTexts = 20107;
constexpr std::int16_t kNoJobQuestionItem = 13;
constexpr std::int16_t kQuestionStyle = 2;
// The company record's flag word and its bit saying the purge date is the
// year-end adjustment day.
constexpr int kCompanyFlagWordOffset = 28;
constexpr std::uint32_t kPurgeDateYearEndBit = 1u << 8;
constexpr std::int32_t kAccountNameField = 10;
constexpr std::int32_t kBalanceField = 14;
constexpr std::int16_t kDateCheck = 0;
constexpr std::int32_t kLiabilityClass = 1;
// The entry types a bank account (class 0) and a credit-card account
// (class 1) offer: 'Ints' 2701 + class lists their codes, string list
// 2701 + class names them in that order.
constexpr std::int16_t kEntryTypeLists = 2701;
constexpr std::size_t kMostEntryTypes = 7;
constexpr std::int16_t kEntryDateCheck = 3;
constexpr std::int16_t kCardLookupAll = 177;
constexpr std::int16_t kCardLookupCustomers = 173;
constexpr std::int16_t kCardLookupVendors = 174;
constexpr std::int32_t kAmountKeys = 13;
constexpr std::int32_t kNumberLength = 8;
constexpr std::int32_t kMemoLength = 255;
// The Use Recurring lists of Spend Money's and Receive Money's templates.
constexpr std::int32_t kUseRecurringPayments = 3;
constexpr std::int32_t kUseRecurringReceipts = 4;
// Lines whose records are read in one go when the balances are summed.
constexpr std::int32_t kLinesReadAtOnce = 64;

bool IsEntryField(std::int32_t id) {
  switch (id) {
    case kEntryNumberField:
    case kEntryDateField:
    case kEntryCardField:
    case kEntryAmountField:
    case kEntryAccountField:
    case kEntryAccountByNameField:
    case kEntryTaxField:
    case kEntryJobField:
    case kEntryMemoField: return true;
    default: return false;
  }
}

bool IsAccountField(std::int32_t id) { return id == kRegisterAccountField || id == kRegisterAccountByNameField; }

bool BarredFromAnyLineKind() {
  for (const std::int32_t kind : kLineEntryKinds) {
    if (IsKindRestricted(kind)) return true;
  }
  return false;
}

std::int16_t CardLookup(RegisterEntryType type) {
  if (type == kEntryCustomerPayment || type == kEntryPaidSale) return kCardLookupCustomers;
  if (type == kEntryBillPayment || type == kEntryPaidPurchase) return kCardLookupVendors;
  return kCardLookupAll;
}

sys::CString Amount(double amount) { return FormatCurrency(amount, 2, 1); }

std::int32_t Classification(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t classification = GetField<std::int16_t>(r, account::kClassification);
  ReleaseRecord(kRecordTypeAccount, account);
  return classification;
}

// The entry types offered for an account class, as 'Ints' 2701 + class
// lists them (a count, then at most seven codes); every type when the list
// is missing.
std::vector<RegisterEntryType> EntryTypesOfClass(std::int32_t entryClass) {
  std::vector<RegisterEntryType> types;
  if (void* list = GetResource(MakeResType("Ints"), static_cast<std::int16_t>(kEntryTypeLists + entryClass))) {
    std::int16_t count = 0;
    std::memcpy(&count, list, sizeof count);
    const std::int32_t stored = (GetHandleSize(list) - 2) / 2;
    for (std::int32_t i = 0; i < count && i < stored && types.size() < kMostEntryTypes; ++i) {
      std::int16_t code = 0;
      std::memcpy(&code, static_cast<const std::uint8_t*>(list) + 2 + 2 * i, sizeof code);
      if (code >= kEntrySpendCheck && code <= kEntryPaidPurchase) types.push_back(static_cast<RegisterEntryType>(code));
    }
    ReleaseResource(list);
  }
  for (std::int32_t code = kEntrySpendCheck; types.empty() && code <= kEntryPaidPurchase; ++code) {
    types.push_back(static_cast<RegisterEntryType>(code));
  }
  return types;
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

bool RecordExists(std::int16_t recordType, std::int32_t id) { return id != 0 && GetKey(recordType, id) != 0; }

bool LocalAccount(std::int32_t account) { return IsLocalCurrency(GetAccountCurrency(account)); }

// A bank or credit-card account the register may show: the register
// lists and enters amounts in the local currency only.
bool UsableAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool usable = GetField<std::int16_t>(r, account::kBanking) != 0 && GetField<std::int16_t>(r, account::kHeader) == 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return usable && LocalAccount(account);
}

// An account an entry may post to: it exists, is not a header and is kept
// in the local currency.
bool DetailAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool detail = GetField<std::int16_t>(r, account::kHeader) == 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return detail && LocalAccount(account);
}

// A card an entry may name: it exists and deals in the local currency.
bool LocalCard(std::int32_t card) {
  return RecordExists(kRecordTypeCard, card) && IsLocalCurrency(GetCardCurrency(card));
}

bool IsZoomField(std::int32_t id) { return id == kRegisterAccountZoom || id == kRegisterFindZoom; }

BankRegisterWindow* Controller() {
  WindowController** slot = KindControllerSlot(kBankRegisterKind);
  if (*slot == nullptr) *slot = new BankRegisterWindow();
  return static_cast<BankRegisterWindow*>(*slot);
}

// Lines of pay runs, paychecks and paid liabilities are not opened from
// the register.
bool LineOpens(std::int32_t line) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  if (r == nullptr) return false;
  const std::int16_t kind = GetField<std::int16_t>(r, journal::kSourceKind);
  ReleaseRecord(kRecordTypeJournal, line);
  return SourceKindIsNot98_113_232(kind);
}

}  // namespace

bool BankRegister_RunningBalanceAllowed(DayNumber from, std::int32_t fromFlag) {
  if (GetPreferenceFlag(kPrefLockPeriods) != 0 &&
      FiscalDateBefore(from, fromFlag, static_cast<DayNumber>(GetLockPeriodDate()), IsLockPeriodYearEnd() ? 1 : 0) != 0) {
    return false;
  }
  const bool purgeYearEnd = (static_cast<std::uint32_t>(GetCompanyLong(kCompanyFlagWordOffset)) & kPurgeDateYearEndBit) != 0;
  if (FiscalDateBefore(from, fromFlag, static_cast<DayNumber>(GetCompanyLong(kCompanyPurgeDateOffset)),
                       purgeYearEnd ? 1 : 0) != 0) {
    return false;
  }
  return FiscalDateBefore(from, fromFlag, static_cast<DayNumber>(GetCompanyLong(kCompanyFiscalYearStartOffset)), 0) == 0;
}

BankRegisterWindow::BankRegisterWindow() : ListWindowController(kBankRegisterKind, kBankRegisterList, -1) {}

std::int32_t BankRegisterWindow::OnOpen() {
  // Opening the list comes back here for the window itself.
  if (opening_) return WindowController::OnOpen();
  // An open register is only brought to the front, its entry as typed.
  if (IsKindOpen(kBankRegisterKind)) {
    OpenControllerWindow(kBankRegisterKind);
    return 1;
  }
  if (!UsableAccount(account_)) account_ = FindDefaultBankAccount();
  if (account_ == 0) {
    AlertFromStringList(kTexts, kNoAccountItem);
    ProgramFailureFlag = 1;
    return 0;
  }
  if (to_ == 0) to_ = TodayDayNumber;
  if (from_ == 0) from_ = FirstDayOfMonth(TodayDayNumber);
  accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
  barred_ = BarredFromAnyLineKind();
  SetAccount(account_);
  OfferEntryTypesOfAccount(true);
  FreeRecordList(kBankRegisterList);
  opening_ = true;
  const std::int32_t r = OpenList(kBankRegisterList);
  opening_ = false;
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return r;
  for (const std::int32_t id : {kRegisterAccountField, kAccountNameField, kEntryAccountField, kEntryAccountNameField}) {
    SetFieldHiddenById(id, accountsByName_ ? 1 : 0, 0, CurrentWindow);
  }
  for (const std::int32_t id : {kRegisterAccountByNameField, kEntryAccountByNameField}) {
    SetFieldHiddenById(id, accountsByName_ ? 0 : 1, 0, CurrentWindow);
  }
  ComputeBalances();
  RedrawWindow();
  if (!balanceAvailable_) AlertFromStringList(kTexts, kNoRunningBalanceItem);
  return r;
}

std::int32_t BankRegisterWindow::OnOpenWithRecord(std::int32_t account, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  if (account < 0) return TakeTemplate(-account) ? 1 : 0;
  if (!IsKindOpen(kBankRegisterKind)) {
    if (account > 0) account_ = account;
    return OnOpen();
  }
  OpenControllerWindow(kBankRegisterKind);
  if (account > 0 && account != account_) ShowAccount(account);
  return 1;
}

// Another account asked for while the register is open: refused while
// something is typed into the entry, which it would not fit.
bool BankRegisterWindow::ShowAccount(std::int32_t account) {
  if (RegisterEntry_HasData(entry_)) {
    AlertInvalidEntry();
    ProgramFailureFlag = 1;
    return false;
  }
  if (CommitCurrentField(1) == 0) return false;
  account_ = account;
  OfferEntryTypesOfAccount(false);
  Rebuild();
  return true;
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

namespace {

// The signed amounts of the listed lines: those read as the list was built
// while it still holds those lines, else each line read again.
std::vector<double> ListedAmounts(const std::int32_t* lines, std::int32_t count) {
  const DocumentListSettings& settings = DocumentListSettingsNow();
  if (settings.bankLines.size() == static_cast<std::size_t>(count) &&
      std::equal(lines, lines + count, settings.bankLines.begin())) {
    return settings.bankAmounts;
  }
  std::vector<double> amounts(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    if (i % kLinesReadAtOnce == 0) {
      ReadRecordsAhead(kRecordTypeJournal, lines + i, std::min(kLinesReadAtOnce, count - i));
    }
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lines[i], journal::kSize);
    if (r == nullptr) continue;
    amounts[i] = journal::SignedAmount(r);
    ReleaseRecord(kRecordTypeJournal, lines[i]);
  }
  return amounts;
}

}  // namespace

// The balance before the first day (with its year-end flag) from the
// period balances, which are kept for last year and this year: the balance
// at the end of the day before (of the year with its year-end lines when
// the first day opens a year), or, for the year-end flag, at the end of the
// day without it.
bool BankRegisterWindow::BalanceBeforeFrom(double* balance) const {
  const DayNumber day = fromFlag_ != 0 ? from_ : from_ - 1;
  std::int32_t year = 0, fromYear = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, false, &year, &period);
  if (year != 0 && year != 1) return false;
  Date_ToFiscalPeriod(from_, false, &fromYear, &period);
  const bool yearEnd = fromFlag_ == 0 && fromYear != year;
  *balance = GetAccountPeriodBalance(account_, day, yearEnd ? 1 : 0);
  return true;
}

// The opening balance is the balance at the end of the last day less every
// listed line; each line then carries the balance after it.
void BankRegisterWindow::ComputeBalances() {
  balanceAvailable_ = BankRegister_RunningBalanceAllowed(from_, fromFlag_);
  if (!balanceAvailable_) {
    balanceAfter_.clear();
    return;
  }
  const std::int32_t* lines = RecordListBlock(kBankRegisterList);
  const std::int32_t count = RecordListCount(kBankRegisterList);
  // Reading the balances may draw rows; what they summed is dropped after.
  double before = 0;
  if (DocumentListSettingsNow().bankListedByKeys && BalanceBeforeFrom(&before)) {
    openingBalance_ = RoundToDecimals(2, before);
    balanceAfter_.clear();
    return;
  }
  double balance = GetAccountPeriodBalance(account_, to_, toFlag_);
  std::vector<double> amounts = ListedAmounts(lines, count);
  for (const double amount : amounts) balance -= amount;
  // Sums of cents are kept to cents, so that no -0.00 is ever shown.
  balance = RoundToDecimals(2, balance);
  openingBalance_ = balance;
  balanceAfter_.assign(static_cast<std::size_t>(count), 0);
  for (std::int32_t i = 0; i < count; ++i) {
    balance = RoundToDecimals(2, balance + amounts[i]);
    balanceAfter_[i] = balance;
  }
}

// The balances after the listed lines up to the index, read from the lines
// not yet summed, 64 at a time.
void BankRegisterWindow::SumBalancesThrough(std::int32_t index) {
  const std::int32_t* lines = RecordListBlock(kBankRegisterList);
  const std::int32_t count = std::min(index + 1, RecordListCount(kBankRegisterList));
  auto k = static_cast<std::int32_t>(balanceAfter_.size());
  double balance = k == 0 ? openingBalance_ : balanceAfter_.back();
  for (; k < count; ++k) {
    if (k % kLinesReadAtOnce == 0) ReadRecordsAhead(kRecordTypeJournal, lines + k, std::min(kLinesReadAtOnce, count - k));
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lines[k], journal::kSize);
    if (r != nullptr) {
      balance = RoundToDecimals(2, balance + journal::SignedAmount(r));
      ReleaseRecord(kRecordTypeJournal, lines[k]);
    }
    balanceAfter_.push_back(balance);
  }
}

// The empty list's message stands over the list only while it is empty,
// so that it takes no click meant for a row.
void BankRegisterWindow::RedrawWindow() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  SetFieldHiddenById(kRegisterEmptyField, RecordListCount(kBankRegisterList) > 0 ? 1 : 0, 0, CurrentWindow);
  ShowEntryButtons();
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

void BankRegisterWindow::ShowEntryButtons() {
  const bool simple = entry_.type <= kEntryDeposit;
  SetItemVisible(kRegisterHandOverButton, entry_.type < kEntryPaidSale ? 1 : 0);
  SetItemVisible(kRegisterSaveRecurringButton, simple ? 1 : 0);
  SetItemVisible(kRegisterUseRecurringButton, simple ? 1 : 0);
  SetItemEnabled(kRegisterSaveRecurringButton, RegisterEntry_HasData(entry_) ? 1 : 0);
}

sys::CString BankRegisterWindow::ShownText(std::int32_t fieldId) {
  switch (fieldId) {
    case kRegisterAccountField: return Account_GetNumberText(account_, true);
    case kAccountNameField:
    case kRegisterAccountByNameField: return Account_GetName(account_);
    case kRegisterEmptyField:
      return RecordListCount(kBankRegisterList) == 0 ? GetIndString(kTexts, kEmptyListItem) : sys::CString();
    case kBalanceField: {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account_, account::kSize);
      if (r == nullptr) return {};
      const double balance = GetField<double>(r, account::kBalance);
      ReleaseRecord(kRecordTypeAccount, account_);
      return Amount(NaturalBalance(account_, balance));
    }
    case kRegisterFromField: return from_ != 0 ? FormatDate(from_, fromFlag_) : sys::CString();
    case kRegisterToField: return to_ != 0 ? FormatDate(to_, toFlag_) : sys::CString();
    default: return EntryText(fieldId);
  }
}

sys::CString BankRegisterWindow::EntryText(std::int32_t fieldId) {
  const RegisterEntry& e = entry_;
  switch (fieldId) {
    case kEntryTypeField:
      return GetIndString(static_cast<std::int16_t>(kEntryTypeLists + entryClass_),
                          static_cast<std::int16_t>(EntryTypeIndex() + 1));
    case kEntryNumberField: {
      if (e.number != SpendMoney_ToBeAssignedMarker()) return e.number.c_str();
      if (!RegisterEntry_IsMoneyOut(e.type)) return FormatNextDocumentNumber(kDocumentReceive).c_str();
      char text[16] = {};
      NextFreeNumberText(account_, text, sizeof text);
      return text;
    }
    case kEntryDateField: return e.date != 0 ? FormatDate(e.date, e.dateFlag ? 1 : 0) : sys::CString();
    case kEntryCardField: return e.card != 0 ? Card_GetName(e.card) : sys::CString();
    case kEntryAmountField: return e.amount != 0 ? Amount(e.amount) : sys::CString();
    case kEntryAccountField: return e.allocation != 0 ? Account_GetNumberText(e.allocation, true) : sys::CString();
    case kEntryAccountNameField:
    case kEntryAccountByNameField: return e.allocation != 0 ? Account_GetName(e.allocation) : sys::CString();
    case kEntryTaxField: return e.taxCode != 0 ? sys::CString(GetTaxCodeName(e.taxCode).c_str()) : sys::CString();
    case kEntryJobField: return Job_GetText(e.job);
    case kEntryMemoField: return e.memo.c_str();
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
      if (!balanceAvailable_) return {};
      const std::int32_t index = FindInRecordList(line, kBankRegisterList);
      if (index >= static_cast<std::int32_t>(balanceAfter_.size())) SumBalancesThrough(index);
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
    if (IsZoomField(field.id)) {
      if (gdi::HDC dc = CurrentPortDC()) DrawZoomArrow(dc, rect.left + 2, (rect.top + rect.bottom) / 2);
      continue;
    }
    if (field.id == kRegisterBarredField) {
      if (barred_) DrawPictureInRect(0, kBarredPicture, &rect, 0, true);
      continue;
    }
    if (field.id == kRegisterEmptyField) {
      FrameRect(&rect);
      rect.top += (rect.bottom - rect.top - 14) / 2;
      DrawTextJustified(ShownText(field.id).c_str(), 1, &rect);
      continue;
    }
    rect.left += 3;
    rect.right -= 3;
    const bool right = field.id == kBalanceField || field.id == kEntryAmountField;
    DrawTextJustified(ShownText(field.id).c_str(), right ? 2 : 0, &rect);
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
      if (k == kZoomColumn) {
        if (LineOpens(row.id)) DrawTransactionZoomArrow(row.dc, cell.left + 4, (cell.top + cell.bottom) / 2, IsTransactionChangeable(kRecordTypeJournal, row.id) != 0);
        continue;
      }
      const bool amount = k >= 8 && k <= 10;
      DrawCellText(row.dc, cell, CellText(row.id, k).c_str(), 0, amount ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
  });
}

std::int32_t BankRegisterWindow::OpenSelected() {
  const std::int32_t line = SelectedRecord();
  if (line == 0 || !LineOpens(line)) return 0;
  OpenTransactionFromJournalLine(line);
  return 1;
}

std::int32_t BankRegisterWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  std::int32_t out = account_;
  switch (slot->editFieldId) {
    case kRegisterAccountField:
    case kRegisterAccountByNameField: AccountField_HandleB(1, account_, &out); break;
    case kRegisterFromField: DateField_HandleValidated(1, &from_, &fromFlag_, kDateCheck); break;
    case kRegisterToField: DateField_HandleValidated(1, &to_, &toFlag_, kDateCheck); break;
    default:
      if (!IsEntryField(slot->editFieldId)) return ListWindowController::OnFieldEditBegin(text);
      BeginEntryEdit(slot->editFieldId);
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t BankRegisterWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (IsAccountField(id)) {
      std::int32_t out = account_;
      AccountField_HandleB(0, account_, &out);
      // A foreign-currency account typed in is not taken: the register
      // keeps the account it shows.
      if (ProgramFailureFlag == 0 && out != 0 && out != account_ && UsableAccount(out)) {
        account_ = out;
        OfferEntryTypesOfAccount(false);
        Rebuild();
      }
    } else if (id == kRegisterFromField || id == kRegisterToField) {
      const DayNumber from = from_;
      const DayNumber to = to_;
      DateField_HandleValidated(0, id == kRegisterFromField ? &from_ : &to_,
                                id == kRegisterFromField ? &fromFlag_ : &toFlag_, kDateCheck);
      if (ProgramFailureFlag == 0 && (from != from_ || to != to_)) {
        Rebuild();
        if (from != from_ && !balanceAvailable_) AlertFromStringList(kTexts, kNoRunningBalanceItem);
      }
    } else if (IsEntryField(id)) {
      CommitEntry(id);
    }
  }
  return WindowController::OnFieldEditEnd(failed);
}

void BankRegisterWindow::BeginEntryEdit(std::int32_t fieldId) {
  RegisterEntry& e = entry_;
  std::int32_t out = 0;
  switch (fieldId) {
    case kEntryNumberField:
      AllowTextKeys(kNumberLength);
      EditString = EntryText(kEntryNumberField);
      break;
    case kEntryDateField: {
      std::int32_t flag = e.dateFlag ? 1 : 0;
      DateField_HandleValidated(1, &e.date, &flag, kEntryDateCheck);
      break;
    }
    case kEntryCardField: CardField_HandleNoNew(1, e.card, CardLookup(e.type), &out); break;
    case kEntryAmountField:
      AllowAmountKeys(kAmountKeys, 2, true);
      EditString = e.amount != 0 ? Amount(e.amount) : sys::CString();
      break;
    case kEntryAccountField:
    case kEntryAccountByNameField: AccountField_Handle(1, e.allocation, -1, &out, "", true, false); break;
    case kEntryTaxField: TaxCodeField_HandleList47(1, e.taxCode, &out); break;
    case kEntryJobField: JobField_Handle(1, e.job, 0, &out); break;
    case kEntryMemoField: {
      sys::CString memo = e.memo.c_str();
      TextField_Handle(1, &memo, 1, kMemoLength);
      break;
    }
    default: break;
  }
}

void BankRegisterWindow::CommitEntry(std::int32_t fieldId) {
  RegisterEntry& e = entry_;
  std::int32_t out = 0;
  switch (fieldId) {
    case kEntryNumberField: {
      // An empty number, or the one shown, stays to be assigned at recording.
      sys::CString number = EditString;
      number.Trim();
      if (!number.IsEmpty() && number != EntryText(kEntryNumberField)) e.number = number.c_str();
      break;
    }
    case kEntryDateField: {
      std::int32_t flag = e.dateFlag ? 1 : 0;
      DateField_HandleValidated(0, &e.date, &flag, kEntryDateCheck);
      e.dateFlag = flag != 0 && e.type <= kEntryDeposit;
      break;
    }
    case kEntryCardField:
      if (EditString.IsEmpty()) {
        e.card = 0;
        break;
      }
      CardField_HandleNoNew(0, e.card, CardLookup(e.type), &out);
      if (ProgramFailureFlag == 0 && out != e.card) ChooseCard(out);
      break;
    case kEntryAmountField: e.amount = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2)); break;
    case kEntryAccountField:
    case kEntryAccountByNameField:
      // The receivables and payables accounts are taken only when the user
      // says so; otherwise the account chosen before stays.
      AccountField_Handle(0, e.allocation, -1, &out, "", true, false);
      if (ProgramFailureFlag != 0 || RegisterEntry_IsPayment(e.type) || out == e.allocation) break;
      // A header or foreign-currency account is not taken.
      if (out != 0 && !DetailAccount(out)) break;
      if (SalesWindow_ConfirmLineAccount(out, 0)) {
        e.allocation = out;
      } else {
        ProgramFailureFlag = 0;
      }
      break;
    case kEntryTaxField:
      TaxCodeField_HandleList47(0, e.taxCode, &out);
      if (ProgramFailureFlag == 0 && RegisterEntry_CheckTaxCode(e.type, out)) e.taxCode = out;
      break;
    case kEntryJobField:
      JobField_Handle(0, e.job, 0, &out);
      if (ProgramFailureFlag == 0) e.job = out;
      break;
    case kEntryMemoField: {
      sys::CString memo = e.memo.c_str();
      TextField_Handle(0, &memo, 1, kMemoLength);
      memo.TrimRight();
      e.memo = memo.c_str();
      break;
    }
    default: break;
  }
  RedrawWindow();
}

// The card's name is the memo; a customer's or vendor's default account
// becomes the other side's account. A customer or bill payment offers the
// card's credits first.
void BankRegisterWindow::ChooseCard(std::int32_t card) {
  entry_.card = card;
  if (card == 0) return;
  entry_.memo = Card_GetFullName(card).c_str();
  const std::int32_t account = Card_GetDefaultAccount(card);
  if (account != 0 && !RegisterEntry_IsPayment(entry_.type)) entry_.allocation = account;
  if (entry_.type == kEntryCustomerPayment || entry_.type == kEntryBillPayment) {
    Payments_OfferCardCredits(entry_.type == kEntryBillPayment ? 1 : 0, card);
  }
}

void BankRegisterWindow::SetEntryType(RegisterEntryType type) {
  RegisterEntry_Reset(&entry_, type, account_, entry_.date != 0 ? entry_.date : TodayDayNumber);
  rememberedTypes_[entryClass_] = type;
  RedrawWindow();
}

// The account's class offers its own entry types; a new entry takes the
// type last chosen for that class, else the first the class offers. An
// account of the same class keeps the entry being typed, now for it.
void BankRegisterWindow::OfferEntryTypesOfAccount(bool newEntry) {
  const std::int32_t entryClass = Classification(account_) == kLiabilityClass ? 1 : 0;
  if (!newEntry && entryClass == entryClass_ && !entryTypes_.empty()) {
    entry_.account = account_;
    return;
  }
  entryClass_ = entryClass;
  entryTypes_ = EntryTypesOfClass(entryClass_);
  const std::int32_t remembered = rememberedTypes_[entryClass_];
  const auto kept = std::find(entryTypes_.begin(), entryTypes_.end(), remembered);
  SetEntryType(kept != entryTypes_.end() ? *kept : entryTypes_.front());
}

std::int32_t BankRegisterWindow::EntryTypeIndex() const {
  const auto at = std::find(entryTypes_.begin(), entryTypes_.end(), entry_.type);
  return at != entryTypes_.end() ? static_cast<std::int32_t>(at - entryTypes_.begin()) : 0;
}

// Records the transaction typed in; the register shows it and a new entry
// of the same type starts on the same date.
bool BankRegisterWindow::RecordEntry() {
  if (CommitCurrentField(1) == 0) return false;
  // While jobs are in use an entry without one is recorded only when the
  // user says so; otherwise the job field is next.
  if (!RegisterEntry_IsPayment(entry_.type) && JobsOptionEnabled(false) && entry_.job == 0 &&
      !AskQuestionFromList(kJobsTexts, kNoJobQuestionItem, kQuestionStyle, 1)) {
    ProgramFailureFlag = 0;
    BeginEditField(kEntryJobField);
    return false;
  }
  entry_.account = account_;
  if (RegisterEntry_Record(&entry_) == 0) {
    ProgramFailureFlag = 0;
    return false;
  }
  SetEntryType(entry_.type);
  Rebuild();
  BeginEditField(kEntryDateField);
  return true;
}

// A check, another payment or a deposit goes on to its full window, with
// its other side's account whenever one is chosen; a customer payment to
// Receive Payments and a bill payment to Pay Bills, for the entry's card,
// with the register's account, date, number, memo and amount.
bool BankRegisterWindow::HandOverEntry() {
  if (CommitCurrentField(1) == 0) return false;
  entry_.account = account_;
  if (entry_.type == kEntryCustomerPayment || entry_.type == kEntryBillPayment) {
    ReceiptHandOver handOver;
    handOver.card = entry_.card;
    handOver.account = account_;
    handOver.date = entry_.date;
    handOver.dateFlag = entry_.dateFlag;
    if (entry_.number != SpendMoney_ToBeAssignedMarker()) handOver.number = entry_.number;
    handOver.memo = entry_.memo;
    handOver.amount = entry_.amount;
    if (entry_.card != 0) Payments_SetReceiptHandOver(handOver);
    PostRegistryCommand(entry_.type == kEntryCustomerPayment ? kReceivePaymentsKind : kPayBillsKind, -entry_.card);
  } else if (entry_.type == kEntrySpendCheck || entry_.type == kEntrySpendOther) {
    SpendMoney_FreePayment(&SpendMoneyHandOver());
    RegisterEntry_ToPayment(entry_, true, &SpendMoneyHandOver());
    PostRegistryCommand(kSpendMoneyWindowKind, 0);
  } else if (entry_.type == kEntryDeposit) {
    ReceiveMoney_FreeReceipt(&ReceiveMoneyHandOver());
    RegisterEntry_ToReceipt(entry_, true, &ReceiveMoneyHandOver());
    PostRegistryCommand(kReceiveMoneyWindowKind, 0);
  } else {
    return false;
  }
  SetEntryType(entry_.type);
  return true;
}

bool BankRegisterWindow::SaveAsRecurring() {
  if (entry_.type > kEntryDeposit || CommitCurrentField(1) == 0 || !RegisterEntry_HasData(entry_)) return false;
  entry_.account = account_;
  return RegisterEntry_OfferTemplate(entry_);
}

bool BankRegisterWindow::UseRecurring() {
  if (entry_.type > kEntryDeposit || CommitCurrentField(1) == 0) return false;
  if (RegisterEntry_HasData(entry_)) {
    AlertInvalidEntry();
    ProgramFailureFlag = 1;
    return false;
  }
  OpenUseRecurring(kBankRegisterKind, RegisterEntry_TemplateKind(entry_.type) == kReceiveMoneyWindowKind
                                          ? kUseRecurringReceipts
                                          : kUseRecurringPayments);
  return true;
}

// A Spend Money template comes back as a check (another payment where the
// account offers no checks, or when that was being typed), a Receive Money
// one as a deposit; a template the entry cannot hold goes to its window.
bool BankRegisterWindow::TakeTemplate(std::int32_t templateId) {
  TakeRecurringUseFlag(kBankRegisterKind);
  if (!IsKindOpen(kBankRegisterKind) && OnOpen() == 0) return false;
  OpenControllerWindow(kBankRegisterKind);
  if (CommitCurrentField(1) == 0) return false;
  const std::int32_t kind = RegisterEntry_KindOfTemplate(templateId);
  if (kind != kSpendMoneyWindowKind && kind != kReceiveMoneyWindowKind) return false;
  RegisterEntryType type = kEntryDeposit;
  if (kind == kSpendMoneyWindowKind) {
    const bool offersChecks = std::find(entryTypes_.begin(), entryTypes_.end(), kEntrySpendCheck) != entryTypes_.end();
    type = entry_.type == kEntrySpendOther || !offersChecks ? kEntrySpendOther : kEntrySpendCheck;
  }
  if (std::find(entryTypes_.begin(), entryTypes_.end(), type) == entryTypes_.end()) return false;
  SetEntryType(type);
  entry_.account = account_;
  const RegisterTemplateUse use = RegisterEntry_UseTemplate(&entry_, templateId);
  if (use == kTemplateNeedsFullWindow) {
    SetRecurringUseFlag(kind, true);
    PostRegistryCommand(kind, -templateId);
  }
  RedrawWindow();
  BeginEditField(kEntryDateField);
  return use == kTemplateTaken;
}

std::int32_t BankRegisterWindow::OnRecap(std::int32_t query) {
  if (query != 0) return 1;
  CommitCurrentField(1);
  ProgramFailureFlag = 0;
  entry_.account = account_;
  RegisterEntry_BuildRecap(entry_);
  return 1;
}

// The report of the account's lines of every journal between the
// register's dates, the account in filter slot 0.
std::int32_t BankRegisterWindow::OnPrint() {
  ReportPrintOrder order;
  order.reportId = kBankRegisterReport;
  order.group = kBankRegisterReportGroup;
  order.listNumber = kBankRegisterReportList;
  order.reportMode = kEveryJournal;
  order.filterSlot = 0;
  order.filterRecord = account_;
  order.datesSet = true;
  order.fromDate = from_;
  order.toDate = to_;
  RunReportPrintOrder(order);
  return 1;
}

// The zoom arrows open the account's information and its transactions.
void BankRegisterWindow::Zoom(std::int32_t fieldId) {
  if (CommitCurrentField(1) == 0) return;
  if (fieldId == kRegisterFindZoom) {
    FindCriteria.requestedType = kFindAccount;
    PostRegistryCommand(kFindTransactionsKind, account_);
  } else {
    PostRegistryCommand(kAccountWindowKind, account_);
  }
}

std::int32_t BankRegisterWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount && IsZoomField(slot->fields[fieldIndex].id)) {
    Zoom(slot->fields[fieldIndex].id);
    return 1;
  }
  if (slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount &&
      slot->fields[fieldIndex].id == kEntryTypeField) {
    if (CommitCurrentField(1) == 0) return 1;
    const std::int32_t current = EntryTypeIndex();
    const std::int32_t chosen =
        PopupFieldSelectAt(fieldIndex, static_cast<std::int16_t>(kEntryTypeLists + entryClass_), current);
    if (chosen != current && chosen >= 0 && chosen < static_cast<std::int32_t>(entryTypes_.size())) {
      SetEntryType(entryTypes_[static_cast<std::size_t>(chosen)]);
    }
    return 1;
  }
  return ListWindowController::OnFieldHit(fieldIndex);
}

std::int32_t BankRegisterWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) == kRegisterRecordButton) {
    RecordEntry();
    return 1;
  }
  if (GetControlId(control) == kRegisterHandOverButton) {
    HandOverEntry();
    return 1;
  }
  if (GetControlId(control) == kRegisterPrintButton) {
    if (CommitCurrentField(0) == 0) return 1;
    PostAppEvent(kMenuCommandQueue, kFileMenuNumber, kPrintItem);
    return 1;
  }
  if (GetControlId(control) == kRegisterSaveRecurringButton) {
    SaveAsRecurring();
    return 1;
  }
  if (GetControlId(control) == kRegisterUseRecurringButton) {
    UseRecurring();
    return 1;
  }
  if (GetControlId(control) == kRegisterImportButton) {
    if (CommitCurrentField(1) != 0) BankStatement_ImportForAccount(account_);
    return 1;
  }
  if (GetControlId(control) == kRegisterCloseButton) {
    CommitCurrentField(0);
    ProgramFailureFlag = 0;
    PostClose();
    return 1;
  }
  return ListWindowController::OnItemHit(control);
}

// After changes by this or another user: an account no longer usable (now
// kept in a foreign currency among them) is replaced by the first bank
// account (or the register says none is left); a card, other side's
// account, tax code or job of the entry that is gone or no longer fits
// (a card or account now in a foreign currency) is cleared, each with its
// message; the list is built again. A payment type keeps no other side's
// account of its own: its recording takes the linked control account.
std::int32_t BankRegisterWindow::OnRefresh() {
  if (!UsableAccount(account_)) {
    const std::int32_t replacement = FindDefaultBankAccount();
    if (replacement == 0) {
      AlertFromStringList(kTexts, kNoAccountLeftItem);
    } else {
      // An account of the other class offers its own entry types; the
      // entry being typed stays otherwise.
      const bool otherClass = (Classification(replacement) == kLiabilityClass ? 1 : 0) != entryClass_;
      account_ = replacement;
      if (otherClass) OfferEntryTypesOfAccount(true);
      AlertFromStringList(kTexts, kAccountReplacedItem);
    }
  }
  RegisterEntry& e = entry_;
  const struct {
    bool gone;
    std::int32_t* value;
    std::int16_t item;
  } checks[] = {
      {e.card != 0 && !LocalCard(e.card), &e.card, kCardGoneItem},
      {e.allocation != 0 && !DetailAccount(e.allocation) && !RegisterEntry_IsPayment(e.type), &e.allocation,
       kAllocationGoneItem},
      {e.taxCode != 0 && (!RecordExists(kRecordTypeTaxCode, e.taxCode) || !RegisterEntry_TaxCodeFits(e.type, e.taxCode)),
       &e.taxCode, kTaxCodeGoneItem},
      {e.job != 0 && !RecordExists(kRecordTypeJob, e.job), &e.job, kJobGoneItem},
  };
  for (const auto& check : checks) {
    if (!check.gone) continue;
    *check.value = 0;
    AlertFromStringList(kTexts, check.item);
  }
  Rebuild();
  return 1;
}

// A record chosen in the lookup list of the account, the entry's card,
// other side's account, tax code or job goes into the edit and is
// committed at once.
std::int32_t BankRegisterWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  switch (slot->editFieldId) {
    case kRegisterAccountField:
    case kRegisterAccountByNameField:
    case kEntryCardField:
    case kEntryAccountField:
    case kEntryAccountByNameField:
    case kEntryTaxField:
    case kEntryJobField: break;
    default: return 0;
  }
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

void RegisterBankRegisterClass() {
  // The account the open register shows may not be deleted, change its
  // currency or stop being a bank account.
  Account_RegisterChosenAccount(kBankRegisterKind, kUseRegisterAccount,
                                [](std::int32_t) { return Controller()->ShownAccount(); });
  RegisterKindProc(16, kBankRegisterKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kBankRegisterKind, [](std::int32_t account) { Controller()->OnOpenWithRecord(account, 1); });
}

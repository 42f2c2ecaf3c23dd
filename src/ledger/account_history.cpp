// Opening balances, history and the current-earnings entry (see
// account_history.h).
#include "ledger/account_history.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/account_routines.h"
#include "ledger/category_object.h"
#include "objects/job_accounts.h"
#include "objects/audit_log.h"
#include "objects/balance_updaters.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/transaction_lines.h"

namespace {

constexpr std::int32_t kEarningsRole = 0;
constexpr std::int32_t kEarningsCounterRole = 1;
constexpr std::int32_t kBalancingRole = 2;
constexpr std::int16_t kItemHistoryOnBalancing = 104;
constexpr std::int16_t kItemEntryMemo = 102;
constexpr std::int16_t kItemEntryText = 103;
constexpr std::int16_t kAuditOpeningBalance = 12;
constexpr std::int16_t kJournalByAccountPeriod = 5;
constexpr std::int16_t kGeneralJournalKind = 19;

bool UsesPeriod13() { return CompanyFiscal.periodCount == 13; }

std::int32_t SlotField(std::int32_t slot) { return account::kFieldLastYearFirst + slot; }

// Last year's profit-and-loss history goes to the current-earnings entry
// only when the books start within the current fiscal year; started earlier,
// it offsets in the period before the books start.
bool BooksStartInCurrentYear() {
  return static_cast<DayNumber>(GetEarliestEntryDate()) >= GetFiscalYearStartDate(1);
}

bool BooksStartOnYearStart() { return static_cast<DayNumber>(GetEarliestEntryDate()) == GetFiscalYearStartDate(1); }

bool CreditNormal(const std::uint8_t* record) {
  return (GetField<std::uint32_t>(record, account::kFlags) & account::kCreditNormalBit) != 0;
}

// Adds to the opening balance of the account and every ancestor.
void AddOpeningBalance(std::int32_t account, double amount) {
  std::int32_t id = account;
  for (int steps = 0; id != 0 && steps < 16; ++steps) {
    std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    if (record == nullptr) return;
    PutField<double>(record, account::kOpeningBalance,
                     RoundToDecimals(2, GetField<double>(record, account::kOpeningBalance) + amount));
    MarkRecordChanged(account::kFieldOpeningBalance, id);
    std::int32_t parent = GetField<std::int32_t>(record, account::kParent);
    ReleaseRecord(kRecordTypeAccount, id);
    id = parent == id ? 0 : parent;
  }
}

// What one category holds on the account from before the current fiscal
// year: its opening balance, the years before last and last year's periods.
double CategoryAmountBeforeThisYear(const std::uint8_t* record) {
  constexpr int kSlotsBeforeThisYear = 15;  // opening, years before last, last year's 13 periods
  double total = 0;
  for (int slot = 0; slot < kSlotsBeforeThisYear; ++slot) {
    total += GetField<double>(record, job_account::kActivity + 8 * slot);
  }
  return RoundToDecimals(2, total);
}

// The category shares of the current-earnings entry's two lines: one per
// category holding an amount from before this year on the earnings
// account, on the side the entry's first line takes for a positive amount.
void GiveEntryCategories(std::int32_t earnings, TransactionLine* lines) {
  std::vector<AllocationEntry> first;
  std::vector<AllocationEntry> second;
  std::uint8_t key[6];
  std::memcpy(key, &kKindCategoryAccount, 2);
  std::memcpy(key + 2, &earnings, 4);
  constexpr std::int16_t kIndex = job_account::kIndexKindAccountJob;
  for (std::int32_t id = FindRecordId(kRecordTypeJobAccount, kIndex, key, 6, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeJobAccount, kIndex, key, 6, kRelationEqual)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJobAccount, id, job_account::kSize);
    if (r == nullptr) continue;
    const double t = CategoryAmountBeforeThisYear(r);
    const std::int32_t category = GetField<std::int32_t>(r, job_account::kJob);
    ReleaseRecord(kRecordTypeJobAccount, id);
    if (t == 0) continue;
    AllocationEntry credited{};
    credited.credit = t >= 0 ? t : 0;
    credited.debit = t >= 0 ? 0 : -t;
    credited.target = category;
    AllocationEntry debited = credited;
    std::swap(debited.debit, debited.credit);
    first.push_back(credited);
    second.push_back(debited);
  }
  for (auto [line, list] : {std::pair{&lines[0], &first}, std::pair{&lines[1], &second}}) {
    if (list->empty()) continue;
    NewHandleFromBytes(list->data(), static_cast<std::int32_t>(list->size() * sizeof(AllocationEntry)),
                       reinterpret_cast<void**>(&line->categoryAllocations));
  }
}

bool LinkedAccountsPresent() {
  LinkedAccountBlock block = LinkedAccounts_Construct(0);
  return LinkedAccounts_CheckRange(block, kEarningsCounterRole, kBalancingRole) != 0;
}

}  // namespace

std::int32_t HistoryCellSlot(std::int32_t fieldId) {
  if (fieldId >= 614 && fieldId <= 626) return fieldId - 614 + 13;
  if (fieldId >= 627 && fieldId <= 639) return fieldId - 627;
  return -1;
}

std::int32_t CurrentPeriodSlot() {
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(GetEarliestEntryDate(), false, &yearIndex, &period);
  if (period == 13 && !UsesPeriod13()) period = 12;
  return period + 13 * yearIndex - 1;
}

double Account_HistoryCellValue(const std::uint8_t* record, bool balanceSheet, std::int32_t slot) {
  if (slot < 0 || slot >= kHistorySlotCount) return 0;
  double value = GetField<double>(record, account::AmountOffset(SlotField(slot)));
  if (balanceSheet) {
    value = GetField<double>(record, account::kOpeningBrought) + GetField<double>(record, account::kEarlierYears);
    for (std::int32_t s = 0; s <= slot; ++s) value += GetField<double>(record, account::AmountOffset(SlotField(s)));
  }
  return RoundToDecimals(2, NegateIf(CreditNormal(record) ? 1 : 0, value));
}

bool Account_ChangeHistoryCell(std::int32_t account, std::int32_t slot, double typed) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (record == nullptr || slot < 0 || slot >= kHistorySlotCount) {
    if (record != nullptr) ReleaseRecord(kRecordTypeAccount, account);
    return false;
  }
  bool balanceSheet = GetField<std::int16_t>(record, account::kClassification) < 3;
  bool creditNormal = CreditNormal(record);
  double old = Account_HistoryCellValue(record, balanceSheet, slot);
  ReleaseRecord(kRecordTypeAccount, account);
  if (RoundToDecimals(2, typed) == old) return true;
  if (!LinkedAccountsPresent()) {
    ProgramFailureFlag = 1;
    return false;
  }
  std::int32_t balancing = GetLinkedAccount(kBalancingRole, 0);
  if (account == balancing) {
    AlertListStringParams(kAccountMessages, kItemHistoryOnBalancing, "", "", "", "");
    ProgramFailureFlag = 1;
    return false;
  }
  double delta = NegateIf(creditNormal ? 1 : 0, RoundToDecimals(2, RoundToDecimals(2, typed) - old));
  std::int32_t e = SlotField(slot);
  std::int32_t f;
  if (balanceSheet) {
    f = e + 1;
  } else if (e <= account::kFieldLastYearFirst + 12 && BooksStartInCurrentYear()) {
    f = account::kFieldOpeningBrought;
  } else {
    f = account::kFieldEarlierYears + CurrentPeriodSlot();  // the period before the books start
  }
  if (f == account::kFieldLastYearFirst + 12 && !UsesPeriod13()) f = account::kFieldCurrentYearFirst;
  if (!BeginUpdate()) return false;
  AddToAccountPeriodField(account, delta, e, false);
  AddToAccountPeriodField(account, -delta, f, false);
  AddToAccountPeriodField(balancing, -delta, e, false);
  if (f != account::kFieldOpeningBrought) {
    AddToAccountPeriodField(balancing, delta, f, false);
  } else {
    std::int32_t g = account::kFieldCurrentYearFirst;
    if (BooksStartOnYearStart()) g = UsesPeriod13() ? account::kFieldLastYearFirst + 12 : account::kFieldLastYearFirst + 11;
    AddToAccountPeriodField(balancing, delta, g, false);
    AddToAccountPeriodField(GetLinkedAccount(kEarningsCounterRole, 0), -delta, g, false);
    std::int32_t line = FindCurrentEarningsEntry();
    double current = 0;
    if (line != 0) {
      const std::uint8_t* r = UseRecord(kRecordTypeJournal, line);
      current = r != nullptr ? -journal::SignedAmount(r) : 0;
      if (r != nullptr) ReleaseRecord(kRecordTypeJournal, line);
    }
    PostCurrentEarningsEntry(RoundToDecimals(2, current + delta));
  }
  EndUpdate();
  return true;
}

std::int32_t Account_ChangeOpeningBalance(std::int32_t account, double change) {
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(GetEarliestEntryDate() - 1, false, &yearIndex, &period);
  if (period == 12 && UsesPeriod13()) period = 13;
  std::int32_t field = yearIndex < 0 ? account::kFieldOpeningBrought : account::kFieldEarlierYears + period + 13 * yearIndex;
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (record == nullptr) return 0;
  std::int16_t classification = GetField<std::int16_t>(record, account::kClassification);
  double oldOpening = GetField<double>(record, account::kOpeningBalance);
  bool creditNormal = CreditNormal(record);
  std::int32_t currency = GetField<std::int32_t>(record, account::kCurrency);
  ReleaseRecord(kRecordTypeAccount, account);
  if (classification >= 3 && yearIndex < 1) return 0;
  if (change == 0) return 1;
  std::int32_t balancing = GetLinkedAccount(kBalancingRole, 0);
  if (!BeginUpdate()) return 0;
  AddOpeningBalance(account, change);
  AddToAccountPeriodField(account, change, field, false);
  if (HasTransactions()) {
    int sign = creditNormal ? 1 : 0;
    LogAuditMessage2(kAuditOpeningBalance, Account_GetNumberAndName(account, true),
                     FormatCurrencyAmount(NegateIf(sign, oldOpening), 2, currency),
                     FormatCurrencyAmount(NegateIf(sign, RoundToDecimals(2, oldOpening + change)), 2, currency));
  }
  if (balancing != 0) {
    AddOpeningBalance(balancing, -change);
    AddToAccountPeriodField(balancing, -change, field, false);
  }
  EndUpdate();
  return 1;
}

std::int32_t FindCurrentEarningsEntry() {
  std::int32_t earnings = GetLinkedAccount(kEarningsRole, 0);
  if (earnings == 0) return 0;
  std::uint8_t key[8];
  std::int16_t yearIndex = 1;
  std::int16_t period = 1;
  std::memcpy(key, &earnings, 4);
  std::memcpy(key + 4, &yearIndex, 2);
  std::memcpy(key + 6, &period, 2);
  for (std::int32_t line = FindRecordId(kRecordTypeJournal, kJournalByAccountPeriod, key, 8, kRelationEqual);
       line != 0; line = NextMatchingRecordId(kRecordTypeJournal, kJournalByAccountPeriod, key, 8, kRelationEqual)) {
    if (GetRecordFlag(kRecordTypeJournal, line, kEarningsEntryFlag) != 0) return line;
  }
  return 0;
}

void PostCurrentEarningsEntry(double target) {
  std::int32_t earnings = GetLinkedAccount(kEarningsRole, 0);
  std::int32_t counter = GetLinkedAccount(kEarningsCounterRole, 0);
  if (earnings == 0 || counter == 0) return;
  if (!BeginUpdate()) return;
  std::int32_t found = FindCurrentEarningsEntry();
  double amount = 0;
  if (found != 0) {
    const std::uint8_t* line = UseRecord(kRecordTypeJournal, found);
    if (line != nullptr) {
      amount = -journal::SignedAmount(line);
      ReleaseRecord(kRecordTypeJournal, found);
    }
  }
  // The entry is replaced by one of the target amount; only the entry this
  // routine posted (marked on its lines) is ever taken back.
  if (RoundToDecimals(2, target - amount) != 0) {
    if (found != 0) UnpostTransactionWithCopy(found, false, false);
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = GetFiscalYearStartDate(1);
    header->sourceKind = kGeneralJournalKind;
    header->secondKind = kGeneralJournalKind;
    header->memo = NewTextBlock(GetIndString(kAccountMessages, kItemEntryMemo));
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = earnings;
    lines[1].account = counter;
    double whole = RoundToDecimals(2, target);
    (whole >= 0 ? lines[0].credit : lines[0].debit) = whole >= 0 ? whole : -whole;
    (whole >= 0 ? lines[1].debit : lines[1].credit) = whole >= 0 ? whole : -whole;
    std::strncpy(lines[0].text, GetIndString(kAccountMessages, kItemEntryText), sizeof lines[0].text - 1);
    if (CategoryTrackingOn()) GiveEntryCategories(earnings, lines);
    std::int32_t first = whole != 0 ? PostTransactionLinesWithCurrency(header, &lines, TransactionCurrency{}) : 0;
    FreeTransaction(&header, &lines);
    if (first != 0) SetRecordFlag(kRecordTypeJournal, first, kEarningsEntryFlag);
  }
  EndUpdate();
}

void RebalanceCurrentEarnings() {
  std::int32_t earnings = GetLinkedAccount(kEarningsRole, 0);
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, earnings, account::kSize);
  if (record == nullptr) return;
  double x = RoundToDecimals(2, GetField<double>(record, account::kOpeningBrought) +
                                    GetField<double>(record, account::kEarlierYears));
  for (int p = 0; p < 13; ++p) x = RoundToDecimals(2, x + GetField<double>(record, account::kLastYearPeriods + 8 * p));
  x = RoundToDecimals(2, x + GetField<double>(record, account::kCurrentYearPeriods));
  ReleaseRecord(kRecordTypeAccount, earnings);
  for (const std::int32_t top : GetProfitAndLossTopAccounts()) {
    const std::uint8_t* topRecord = UseRecordAtLeast(kRecordTypeAccount, top, account::kSize);
    if (topRecord == nullptr) continue;
    x = RoundToDecimals(2, x - GetField<double>(topRecord, account::kCurrentYearPeriods));
    ReleaseRecord(kRecordTypeAccount, top);
  }
  // x counts the entry already standing at the year's start (its first
  // period); the replacement is x without it.
  std::int32_t standing = FindCurrentEarningsEntry();
  if (const std::uint8_t* line = standing != 0 ? UseRecord(kRecordTypeJournal, standing) : nullptr) {
    x = RoundToDecimals(2, x - journal::SignedAmount(line));
    ReleaseRecord(kRecordTypeJournal, standing);
  }
  PostCurrentEarningsEntry(x);
}

// The electronic payments reports' record lists (report_payment_lists.h).
#include "reports/engine/report_payment_lists.h"

#include <cstring>
#include <vector>

#include "data/company_record.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_selection_tests.h"
#include "objects/restricted_kinds.h"
#include "objects/transaction_currency.h"
#include "ledger/transaction_row_matchers.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kLinesOfEntry = 2;
constexpr std::int16_t kLinesByGroup = 17;
constexpr std::int16_t kBankAccountsList = 139;
constexpr std::int32_t kClearingRole = 3;
constexpr std::int16_t kWaitingGroup = 0;
constexpr std::int16_t kSelectedGroup = 1;
constexpr std::int16_t kPaymentTransactionGroup = 3;
constexpr std::int16_t kElectronicPaymentsKind = 149;
constexpr std::int16_t kDepositKind = 185;
constexpr std::int32_t kEveryJournal = 6;
// Kinds of payment.
constexpr std::int16_t kSpendMoney = 22;
constexpr std::int16_t kPayBills = 31;
constexpr std::int16_t kPayEmployee = 113;
constexpr std::int16_t kPayLiabilities = 232;

const ReportRequest& Request() { return CurrentReportRequest; }

bool LineYearEnd(const RecordImage& line) { return (line.Get<std::uint32_t>(journal::kFlags) & journal::kYearEnd) != 0; }

// The kinds of payment the option word takes.
bool PaymentKindChosen(std::int16_t kind, std::int32_t option) {
  switch (option) {
    case 0:
      return kind == kSpendMoney || kind == kPayBills ||
             (PayrollAvailable && (kind == kPayEmployee || kind == kPayLiabilities));
    case 1: return kind == kSpendMoney;
    case 2: return kind == kPayBills;
    case 3: return kind == kPayEmployee;
    case 4: return kind == kPayLiabilities;
    default: return false;
  }
}

// The tests both lists take on a line: reference, amount, memo and the
// transaction filter's currency, entry dates, job, user, journal and
// currency.
bool PassesPaymentLineTests(std::int32_t id, const RecordImage& line) {
  const ReportRequest& r = Request();
  if ((r.numberFromText[0] != '\0' || r.numberToText[0] != '\0') &&
      !IsTextInRange(line.Text(journal::kReference, journal::kReferenceLength).c_str(), r.numberFromText,
                     r.numberToText, true)) {
    return false;
  }
  if ((r.rangeFromAmount != 0 || r.rangeToAmount != 0) && !MatchAmountRange(id, r.rangeFromAmount, r.rangeToAmount))
    return false;
  if (!LinePassesMemoAndCurrency(id)) return false;
  const auto entered = line.Get<DayNumber>(journal::kEntryDate);
  if ((r.secondToDate != 0 && entered > r.secondToDate) || (r.secondFromDate != 0 && entered < r.secondFromDate))
    return false;
  if (!SlotAccepts(4, line.IdAt(journal::kJob)) || !SlotAccepts(8, line.Get<std::int32_t>(journal::kUser))) return false;
  if (r.reportMode != kEveryJournal && line.Get<std::int16_t>(journal::kJournalClass) != r.reportMode) return false;
  return SlotAccepts(9, GetRecordCurrency(kRecordTypeJournal, id, false));
}

std::vector<std::int32_t> GroupLines(std::int32_t account, std::int16_t group) {
  std::uint8_t key[6];
  std::memcpy(key, &account, 4);
  std::memcpy(key + 4, &group, 2);
  return RecordIdsUnder(kRecordTypeJournal, kLinesByGroup, key, 6);
}

void SortByDateAndReference() { SortListBy({3691, 3707, 3744}, kRecordTypeJournal); }

void BuildClearingPayments(std::int16_t n) {
  const ReportRequest& r = Request();
  const std::int32_t clearing = GetLinkedAccount(kClearingRole, 0);
  if (clearing == 0) return;
  for (const std::int16_t group : {kWaitingGroup, kSelectedGroup}) {
    for (const std::int32_t id : GroupLines(clearing, group)) {
      const RecordImage line(kRecordTypeJournal, id);
      if (FiscalDateAfter(line.Get<DayNumber>(journal::kDate), LineYearEnd(line) ? 1 : 0, r.asOfDate, r.toAdjustment))
        continue;
      if (line.Get<std::int32_t>(journal::kLineNumber) != 0) continue;
      if (!PaymentKindChosen(line.Get<std::int16_t>(journal::kSecondKind), r.yearChoice)) continue;
      if (!SlotAccepts(3, line.IdAt(journal::kCard)) || !PassesPaymentLineTests(id, line)) continue;
      AppendToRecordList(n, id);
    }
  }
  SortByDateAndReference();
}

// The other lines of the transaction of an electronic payment's own line,
// those whose card slot 3 takes.
void AppendPaidLines(std::int16_t n, std::int32_t setId) {
  for (const std::int32_t id : RecordIdsUnder(kRecordTypeJournal, kLinesOfEntry, &setId, 4)) {
    const RecordImage line(kRecordTypeJournal, id);
    if (line.Get<std::int32_t>(journal::kLineNumber) == 0) continue;
    if (SlotAccepts(3, line.IdAt(journal::kCard)) && !IsInRecordList(id, n)) AppendToRecordList(n, id);
  }
}

void AppendPaymentLinesOfAccount(std::int16_t n, std::int32_t account) {
  for (const std::int32_t id : GroupLines(account, kPaymentTransactionGroup)) {
    const RecordImage line(kRecordTypeJournal, id);
    if (!InReportDateRange(line.Get<DayNumber>(journal::kDate), LineYearEnd(line))) continue;
    if (line.Get<std::int32_t>(journal::kLineNumber) != 0 || line.IdAt(journal::kLinkedLine) != 0) continue;
    if (line.Get<std::int16_t>(journal::kSourceKind) != kElectronicPaymentsKind) continue;
    if (PassesPaymentLineTests(id, line)) AppendPaidLines(n, line.Get<std::int32_t>(journal::kSetId));
  }
}

// The accounts of slot 0, or every bank account the pattern takes.
std::vector<std::int32_t> ChosenBankAccounts() {
  std::vector<std::int32_t> accounts = Request().filterSlots[0];
  if (accounts.empty() || Request().textFilterPattern != 0) {
    if (RecordListBlock(kBankAccountsList) == nullptr) BuildRecordList(kBankAccountsList);
    const std::int32_t* ids = RecordListBlock(kBankAccountsList);
    accounts.assign(ids, ids + (ids != nullptr ? RecordListCount(kBankAccountsList) : 0));
    std::erase_if(accounts, [](std::int32_t id) { return !AccountPassesPattern(id); });
  }
  return accounts;
}

void BuildElectronicPaymentLines(std::int16_t n) {
  if (IsKindRestricted(kElectronicPaymentsKind)) return;
  for (const std::int32_t account : ChosenBankAccounts()) AppendPaymentLinesOfAccount(n, account);
}

// Whether the card slots take the receipt a deposit line stands for: its
// card for slot 1, its payee for slot 3; the job of slot 4 is the line's.
bool ReceiptPassesCardSlots(const RecordImage& line) {
  const ReportRequest& r = Request();
  if (r.filterSlots[1].empty() && r.filterSlots[3].empty() && r.filterSlots[4].empty()) return true;
  const RecordImage receipt(kRecordTypeJournal, line.IdAt(journal::kLinkedLine));
  return SlotAccepts(1, receipt.IdAt(journal::kBalanceCard)) && SlotAccepts(3, receipt.IdAt(journal::kCard));
}

// The lines after the bank line of the deposit whose bank line is given.
void AppendDepositedLines(std::int16_t n, std::int32_t setId) {
  for (const std::int32_t id : RecordIdsUnder(kRecordTypeJournal, kLinesOfEntry, &setId, 4)) {
    const RecordImage line(kRecordTypeJournal, id);
    if (line.Get<std::int32_t>(journal::kLineNumber) == 0 || IsInRecordList(id, n)) continue;
    if (IsKindRestricted(line.Get<std::int16_t>(journal::kSourceKind))) continue;
    if (ReceiptPassesCardSlots(line) && PassesPaymentLineTests(id, line)) AppendToRecordList(n, id);
  }
}

void AppendDepositLinesOfAccount(std::int16_t n, std::int32_t account) {
  for (const std::int32_t id : GroupLines(account, kPaymentTransactionGroup)) {
    const RecordImage line(kRecordTypeJournal, id);
    if (!InReportDateRange(line.Get<DayNumber>(journal::kDate), LineYearEnd(line))) continue;
    if (line.Get<std::int32_t>(journal::kLineNumber) != 0) continue;
    if (line.Get<std::int16_t>(journal::kSourceKind) != kDepositKind) continue;
    AppendDepositedLines(n, line.Get<std::int32_t>(journal::kSetId));
  }
}

void BuildDepositLines(std::int16_t n) {
  if (IsKindRestricted(kDepositKind)) return;
  for (const std::int32_t account : ChosenBankAccounts()) AppendDepositLinesOfAccount(n, account);
}

}  // namespace

void RegisterReportPaymentLists() {
  SetRecordListCase(kClearingPaymentsList, BuildClearingPayments);
  SetRecordListCase(kElectronicPaymentLinesList, BuildElectronicPaymentLines);
  SetRecordListCase(kDepositLinesList, BuildDepositLines);
}

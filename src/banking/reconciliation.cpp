// Reconciling an account against its bank statement (see reconciliation.h).
#include "banking/reconciliation.h"

#include <cstring>

#include "core/alerts.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/audit_log.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/record_list_documents.h"
#include "windows/progress_window.h"

namespace {

constexpr std::int16_t kRecordTypeAccount4 = 4;
constexpr std::int16_t kRecordTypeJournal7 = 7;
constexpr std::int16_t kLinesByStatus = 14;  // account, status, reconciled date
constexpr std::int16_t kLinesBySet = 2;      // set id, line number
constexpr std::int16_t kUndoAuditMessage = 16;
constexpr std::int16_t kUndoTexts = 1440;
constexpr std::int16_t kReadingLinesTitle = 11;
constexpr std::int16_t kUndoingLinesTitle = 12;
constexpr std::int16_t kOldReconciliationAlert = 1440;

// Amounts are doubles, so sums pick up tiny errors. Rounding to two decimals turns 0.1 + 0.2 back
// into 0.30, and lets a difference that should be nothing come out as 0.
double R2(double x) { return RoundToDecimals(2, x); }

// Copies one field out and releases the record before returning, so callers hold nothing. An
// account that can't be read gives T{}, which callers can't tell from a stored zero.
template <typename T>
T ReadAccount(std::int32_t account, int offset) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount4, account, account::kSize);
  if (r == nullptr) return T{};
  const T value = GetField<T>(r, offset);
  ReleaseRecord(kRecordTypeAccount4, account);
  return value;
}

// Balances are held debit-positive. For an account with this bit the functions below turn the sign
// round, so that a balance normally on the credit side reads as positive.
bool SignBitSet(std::int32_t account) {
  return (ReadAccount<std::uint32_t>(account, account::kFlags) & account::kCreditNormalBit) != 0;
}

// The opening balance where it stands apart from the lines, else 0.
double SeparateOpeningBalance(std::int32_t account) {
  if (!Account_OpeningBalanceApplies(ReadAccount<std::int16_t>(account, account::kClassification))) return 0;
  return ReadAccount<double>(account, account::kOpeningBalance);
}

// The first day of the month the company's books start in.
DayNumber CompanyStartDate() {
  const std::int16_t month = CompanyReloaded.conversionMonth;
  // A month outside 1 to 12 gives day 0, which Account_OpeningBalanceApplies takes as no start
  // date.
  if (month < 1 || month > 12) return 0;
  const std::int16_t last = CompanyReloaded.lastFiscalMonth;
  // The fiscal year is named after the calendar year it ends in. With year 2024 ending in month 6,
  // a start in month 9 falls in 2023 and one in month 3 in 2024. A year ending in month 12 needs
  // no shift.
  const std::int32_t year = CompanyReloaded.fiscalYear - (last >= 1 && last < 12 && month > last ? 1 : 0);
  return DayNumberOf(year, month, 1);
}

// The account is widened to 64 bits first because the parameter is passed by address as a 64-bit
// value.
void* AccountParameter(std::int32_t account) {
  void* block = nullptr;
  const std::int64_t value = account;
  AppendPackedParameter(&block, kParamAccount, kCompareEqual, &value);
  return block;
}

// Sent when an account without the banking field gets its first reconciliation, and again when its
// last remaining one is undone.
void NotifyFirstReconciliation() {
  void* block = nullptr;
  const std::int64_t one = 1;
  AppendPackedParameter(&block, kParamFirstReconciliation, kCompareEqual, &one);
  NotifyListUpdate(kBankAccountsList, block, false);
}

std::int16_t LineStatus(const std::uint8_t* line) { return GetField<std::int16_t>(line, journal::kReconciliation); }

// Status and date are both parts of index 14's key, so they are written together and both marked
// changed. The caller must hold the record in use. An open line carries date 0.
void WriteLineStatus(std::uint8_t* line, std::int32_t id, std::int16_t status, DayNumber date) {
  PutField<std::int16_t>(line, journal::kReconciliation, status);
  PutField<std::int32_t>(line, journal::kValueO, static_cast<std::int32_t>(date));
  MarkRecordChanged(kFieldLineStatus, id);
  MarkRecordChanged(kFieldLineReconciledDate, id);
}

// The exchange line posted right after a line of a foreign transaction, to
// the same account; 0 when there is none.
std::int32_t CompanionLine(std::int32_t setId, std::int32_t lineNumber, std::int32_t account) {
  std::uint8_t key[8];
  const std::int32_t next = lineNumber + 1;
  std::memcpy(key, &setId, 4);
  std::memcpy(key + 4, &next, 4);
  const std::uint8_t* r = FindRecord(kRecordTypeJournal7, kLinesBySet, key, 8, kRelationEqual);
  if (r == nullptr) return 0;
  // The id is taken while the image is still held, since both the release and the result need it.
  const std::int32_t id = RecordImageId(r);
  const bool companion =
      (journal::Flags(r) & journal::kExchangeLine) != 0 && GetField<std::int32_t>(r, journal::kAccount) == account;
  ReleaseRecord(kRecordTypeJournal7, id);
  return companion ? id : 0;
}

// What SetOpenLineStatus copies out of a line before releasing it, so that the exchange line can
// be looked up afterwards without holding the first record.
struct LinePlace {
  std::int32_t setId = 0;
  std::int32_t lineNumber = 0;
  std::int32_t account = 0;
  bool foreign = false;
};

// Counts a line that moved to status in the change, when dated in it.
void CountMove(const std::uint8_t* line, std::int16_t status, ClearedChange* change) {
  // A null change means the caller keeps no running totals. Lines dated after upTo are left out,
  // as Reconcile_Totals leaves out those after the statement date.
  if (change == nullptr || GetField<DayNumber>(line, journal::kDate) > change->upTo) return;
  // Clearing a credit line of 40.00 adds 40.00 to withdrawals; unclearing it takes the same 40.00
  // off. Debit lines move deposits in the same way.
  const double amount = status == kLineCleared ? GetField<double>(line, journal::kAmount)
                                               : -GetField<double>(line, journal::kAmount);
  double& total = journal::IsCredit(line) ? change->withdrawals : change->deposits;
  total = R2(total + amount);
}

// Sets one line's status between 0 and 1 when it is at one of them; gives
// where its exchange line would be, when it carries a currency.
bool SetOpenLineStatus(std::int32_t id, std::int16_t status, LinePlace* place, ClearedChange* change) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, id, journal::kSize);
  if (r == nullptr) return false;
  const bool open = LineStatus(r) == kLineUncleared || LineStatus(r) == kLineCleared;
  // A line already at the wanted status is neither written nor counted, so marking it twice does
  // not add its amount twice. The function still returns true for it.
  if (open && LineStatus(r) != status) {
    WriteLineStatus(r, id, status, 0);
    CountMove(r, status, change);
  }
  // Filled for a reconciled line too, though the result is then false. If the line can't be read,
  // place keeps what it held before.
  place->setId = GetField<std::int32_t>(r, journal::kSetId);
  place->lineNumber = GetField<std::int32_t>(r, journal::kLineNumber);
  place->account = GetField<std::int32_t>(r, journal::kAccount);
  place->foreign = GetField<std::int32_t>(r, journal::kCurrencyRecord) != 0;
  ReleaseRecord(kRecordTypeJournal7, id);
  return open;
}

// Gives -1 when the line can't be read, a value Reconcile_ToggleLine rejects along with reconciled
// lines.
std::int16_t ReadLineStatus(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, id, journal::kSize);
  if (r == nullptr) return -1;
  const std::int16_t status = LineStatus(r);
  ReleaseRecord(kRecordTypeJournal7, id);
  return status;
}

// Walks the account's lines of one status on index 14, in key order.
template <typename Visit>
void ForEachLineWithStatus(std::int32_t account, std::int16_t status, DayNumber date, bool withDate,
                           Visit visit) {
  // Packed without gaps: account at 0, status at 4, date at 6. Matching on the first 6 bytes takes
  // the lines of that status whatever their date; 10 bytes takes one date only.
  std::uint8_t key[10];
  std::memcpy(key, &account, 4);
  std::memcpy(key + 4, &status, 2);
  std::memcpy(key + 6, &date, 4);
  const std::int16_t length = withDate ? 10 : 6;
  std::uint8_t* r = FindRecord(kRecordTypeJournal7, kLinesByStatus, key, length, kRelationEqual);
  while (r != nullptr) {
    const std::int32_t id = RecordImageId(r);
    // The image is valid only during the visit. A visitor must not change the line's status or
    // reconciled date, because that would move the line within the index being walked; code here
    // that changes lines works from a collected list of ids instead.
    visit(id, r);
    ReleaseRecord(kRecordTypeJournal7, id);
    r = NextMatchingRecord(kRecordTypeJournal7, kLinesByStatus, key, length, kRelationEqual);
  }
}

// The signed amounts of the account's unreconciled lines.
double UnreconciledSum(std::int32_t account) {
  double sum = 0;
  // Counts through the two open statuses, which relies on them being neighbouring values, 0 and 1.
  for (std::int16_t status = kLineUncleared; status <= kLineCleared; ++status) {
    ForEachLineWithStatus(account, status, 0, false,
                          [&sum](std::int32_t, const std::uint8_t* r) { sum += journal::SignedAmount(r); });
  }
  return sum;
}

// Works backwards from the book balance. With a balance of 1000, open lines summing to 150 and a
// separate opening balance of 200, it gives 650. The 200 is added back in
// Reconcile_CalculatedBalance, so the two must treat the opening balance alike.
double ReconciledBalance(std::int32_t account) {
  const double balance = ReadAccount<double>(account, account::kBalance);
  return R2(balance - UnreconciledSum(account) - SeparateOpeningBalance(account));
}

// The reconciled date of the account's latest reconciled line, 0 for none.
DayNumber LatestReconciledLineDate(std::int32_t account) {
  std::uint8_t key[6];
  const std::int16_t status = kLineReconciled;
  std::memcpy(key, &account, 4);
  std::memcpy(key + 4, &status, 2);
  // Within one account and status the index runs by reconciled date, so the last match on the
  // 6-byte prefix has the latest date.
  const std::uint8_t* r = FindLastRecord(kRecordTypeJournal7, kLinesByStatus, key, 6, kRelationEqual);
  if (r == nullptr) return 0;
  const DayNumber date = GetField<std::int32_t>(r, journal::kValueO);
  ReleaseRecord(kRecordTypeJournal7, RecordImageId(r));
  return date;
}

// To be called inside a transaction. If the account can't be read, the update is marked for abort,
// so the line changes made before it are not kept without the account's own date and balance.
void WriteAccountReconciliation(std::int32_t account, DayNumber date, double statementBalance, bool reconciled) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount4, account, account::kSize);
  if (r == nullptr) {
    MarkUpdateForAbort();
    return;
  }
  PutField<std::int32_t>(r, account::kReconciledDate, static_cast<std::int32_t>(date));
  PutField<double>(r, account::kReconciledBalance, statementBalance);
  std::uint32_t flags = GetField<std::uint32_t>(r, account::kFlags);
  flags = reconciled ? (flags | account::kReconciledBit) : (flags & ~account::kReconciledBit);
  PutField<std::uint32_t>(r, account::kFlags, flags);
  MarkRecordChanged(kFieldLastReconciledDate, account);
  MarkRecordChanged(kFieldStatementBalance, account);
  MarkRecordChanged(kFieldAccountFlags, account);
  MarkRecordChanged(kFieldAccountReconcileView, account);
  ReleaseRecord(kRecordTypeAccount4, account);
}

bool HasBankFlag(std::int32_t account) { return ReadAccount<std::int16_t>(account, account::kBanking) != 0; }

sys::CString DateText(DayNumber day) { return day == 0 ? sys::CString() : FormatDate(day, 0); }

}  // namespace

// Classifications 1 and 2 qualify whatever the dates. For others it depends on the day before the
// books start: that day must fall in a fiscal year with index 1 or higher. Without a valid start
// month the answer is no.
bool Account_OpeningBalanceApplies(std::int16_t classification) {
  if (classification == 1 || classification == 2) return true;
  const DayNumber start = CompanyStartDate();
  if (start == 0) return false;
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(start - 1, false, &yearIndex, &period);
  return yearIndex >= 1;
}

// The book balance in the sign a statement would show: -250 on a credit-normal account becomes
// 250.
double Reconcile_StartingStatementBalance(std::int32_t account) {
  const double balance = ReadAccount<double>(account, account::kBalance);
  return R2(SignBitSet(account) ? -balance : balance);
}

ReconcileTotals Reconcile_Totals(std::int32_t account, DayNumber statementDate) {
  ReconcileTotals t;
  t.reconciledBalance = ReconciledBalance(account);
  ForEachLineWithStatus(account, kLineCleared, 0, false, [&](std::int32_t id, const std::uint8_t* r) {
    // Cleared lines dated after the statement stay out of both the sums and the list, so
    // Reconcile_Write, which works from that list, leaves them cleared for a later statement.
    if (GetField<DayNumber>(r, journal::kDate) > statementDate) return;
    const double amount = GetField<double>(r, journal::kAmount);
    if (journal::IsCredit(r)) {
      t.withdrawals += amount;
    } else {
      t.deposits += amount;
    }
    t.lines.push_back(id);
  });
  t.deposits = R2(t.deposits);
  t.withdrawals = R2(t.withdrawals);
  return t;
}

// Continuing with 650 reconciled, deposits of 300, withdrawals of 100 and an opening balance of
// 200 gives 1050, or -1050 for a credit-normal account. The sign is turned last, after everything
// is summed debit-positive.
double Reconcile_CalculatedBalance(std::int32_t account, double reconciledBalance, double deposits,
                                   double withdrawals) {
  const double balance = reconciledBalance + deposits - withdrawals + SeparateOpeningBalance(account);
  return R2(SignBitSet(account) ? -balance : balance);
}

// Above 0 when the calculated balance is higher than the statement's, below 0 when it is lower.
double Reconcile_Difference(std::int32_t account, const ReconcileTotals& totals, double statementBalance) {
  return R2(Reconcile_CalculatedBalance(account, totals.reconciledBalance, totals.deposits, totals.withdrawals) -
            statementBalance);
}

std::int16_t Reconcile_OutOfBalanceAlert(std::int32_t account, double difference) {
  constexpr std::int16_t kMoreAlert = 1421;
  constexpr std::int16_t kLessAlert = 1422;
  // For an ordinary account a difference of 5 gives false == false, the "more" alert, and -5 the
  // "less" one. A credit-normal account swaps them, since its balance has its sign turned. The
  // answer means something only for a difference other than 0.
  return (difference < 0) == SignBitSet(account) ? kMoreAlert : kLessAlert;
}

// Sums the given lines by their status as stored now. It applies no date limit, so the caller's
// list decides which lines can count. Lines that can't be read or aren't cleared add nothing.
void Reconcile_SumCleared(const std::int32_t* lines, std::int32_t count, double* deposits, double* withdrawals) {
  double in = 0;
  double out = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, lines[i], journal::kSize);
    if (r == nullptr) continue;
    if (LineStatus(r) == kLineCleared) (journal::IsCredit(r) ? out : in) += GetField<double>(r, journal::kAmount);
    ReleaseRecord(kRecordTypeJournal7, lines[i]);
  }
  *deposits = R2(in);
  *withdrawals = R2(out);
}

bool Reconcile_SetLineCleared(std::int32_t line, bool cleared, ClearedChange* change) {
  const std::int16_t status = cleared ? kLineCleared : kLineUncleared;
  LinePlace place;
  // Reconciled or unreadable lines are refused here, before their exchange line is looked for or
  // the list is notified.
  if (!SetOpenLineStatus(line, status, &place, change)) return false;
  // Only a line in a foreign currency has an exchange line posted after it.
  const std::int32_t companion = place.foreign ? CompanionLine(place.setId, place.lineNumber, place.account) : 0;
  // The exchange line follows its foreign line, so that both parts of the amount in this account
  // are cleared together. It is counted in change by its own side, amount and date. Overwriting
  // place does no harm, as it is no longer needed.
  if (companion != 0) SetOpenLineStatus(companion, status, &place, change);
  NotifyListUpdate(kClearedLinesList, nullptr, false);
  return true;
}

// Returns the line's new status, or -1 with nothing changed when it is reconciled or can't be
// read.
std::int16_t Reconcile_ToggleLine(std::int32_t line) {
  const std::int16_t status = ReadLineStatus(line);
  if (status != kLineUncleared && status != kLineCleared) return -1;
  const bool clear = status == kLineUncleared;
  Reconcile_SetLineCleared(line, clear);
  return clear ? kLineCleared : kLineUncleared;
}

// The first row is toggled and its new state is given to the rest, so rows that were mixed end up
// alike. If the first row can't be toggled, the others are left alone.
void Reconcile_ToggleRows(const std::int32_t* rows, std::int32_t first, std::int32_t last) {
  const std::int16_t status = Reconcile_ToggleLine(rows[first]);
  if (status < 0) return;
  const std::int32_t step = last >= first ? 1 : -1;
  // Runs either way: from 5 to 2 the step is -1 and rows 4, 3 and 2 are set, stopping at 1. With
  // first equal to last the loop does not run.
  for (std::int32_t i = first + step; i != last + step; i += step) Reconcile_SetLineCleared(rows[i], status != 0);
}

// Sets a state rather than toggling: lines already at it are not rewritten, and reconciled ones
// are passed over.
void Reconcile_MarkAll(const std::int32_t* lines, std::int32_t count, bool mark) {
  for (std::int32_t i = 0; i < count; ++i) Reconcile_SetLineCleared(lines[i], mark);
}

bool Reconcile_Write(std::int32_t account, DayNumber statementDate, double statementBalance,
                     const ReconcileTotals& totals) {
  if (!BeginTransactionChecked()) return false;
  // Must be read before WriteAccountReconciliation stores the new date, after which the account
  // would no longer look unreconciled.
  const bool firstTime = !HasBankFlag(account) && Account_LastReconciledDate(account) == 0;
  for (const std::int32_t id : totals.lines) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, id, journal::kSize);
    if (r == nullptr) continue;
    // The status is checked again because the list was gathered earlier; a line uncleared since
    // then is not reconciled. The statement date written here is what later groups these lines as
    // one reconciliation for undoing.
    if (LineStatus(r) == kLineCleared) WriteLineStatus(r, id, kLineReconciled, statementDate);
    ReleaseRecord(kRecordTypeJournal7, id);
  }
  NotifyListUpdate(kReconciledLinesList, nullptr, false);
  WriteAccountReconciliation(account, statementDate, R2(statementBalance), true);
  NotifyListUpdate(kReconcileList, AccountParameter(account), false);
  if (firstTime) NotifyFirstReconciliation();
  // False when the changes were not kept, including when the account record couldn't be read
  // above.
  return CommitOrAbortTransaction() != 0;
}

// 0 when the account has no reconciliation on record.
DayNumber Account_LastReconciledDate(std::int32_t account) {
  return ReadAccount<std::int32_t>(account, account::kReconciledDate);
}

bool Account_IsReconciled(std::int32_t account) {
  return (ReadAccount<std::uint32_t>(account, account::kFlags) & account::kReconciledBit) != 0;
}

namespace {

// The key (account, reconciled, date) of one reconciliation's lines on
// index 14.
struct ReconciliationKey {
  std::uint8_t bytes[10];
};
// Same byte layout as in ForEachLineWithStatus, but with the date always part of the match, so
// only lines recorded with that statement date are found.
ReconciliationKey KeyOfReconciliation(std::int32_t account, DayNumber reconciled) {
  ReconciliationKey key{};
  const std::int16_t status = kLineReconciled;
  std::memcpy(key.bytes, &account, 4);
  std::memcpy(key.bytes + 4, &status, 2);
  std::memcpy(key.bytes + 6, &reconciled, 4);
  return key;
}

// The number of one reconciliation's lines, from the index's keys alone (no
// line is read): the length of the reading step's bar.
std::int32_t CountReconciledLines(const ReconciliationKey& prefix) {
  const std::int16_t flags = kKeyPrefixNative | kKeyResultNative;
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t count = 0;
  for (std::int32_t found = FindByKey(kRecordTypeJournal7, kLinesByStatus, flags, prefix.bytes, 10, kRelationEqual,
                                      key, &length, nullptr);
       found != 0; found = FindNextKeyMatch(kRecordTypeJournal7, kLinesByStatus, flags, prefix.bytes, 10,
                                            kRelationEqual, key, &length, nullptr)) {
    ++count;
    // The length is passed by address along with the buffer, so it is set back to the full buffer
    // size before the next key is fetched.
    length = kKeyBufferSize;
  }
  return count;
}

// Moves the bar on in the middle of a walk of index 14: the messages the
// move lets through may walk the index too, so the walk's place is kept.
void MoveBarDuringWalk(std::int32_t done, std::int32_t total) {
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeJournal7, kLinesByStatus, &position);
  SetProgressPosition(done, total);
  SetCurrentPosition(kRecordTypeJournal7, kLinesByStatus, position);
}

// Starts a step of the progress window: its title over an empty bar.
void StartProgressStep(std::int16_t title) {
  SetProgressTitle(GetIndString(kUndoTexts, title).c_str(), 0, true, "");
  SetProgressMessage("", true);
}

// Takes a list read beforehand, so only the rewriting happens inside the transaction. The lines go
// back to uncleared, not cleared, and have to be marked again for a new reconciliation.
bool UndoReconciledLines(std::int32_t account, DayNumber undone, const ReconciledLines& read) {
  if (!BeginTransactionChecked()) return false;
  StartProgressStep(kUndoingLinesTitle);
  const auto count = static_cast<std::int32_t>(read.lines.size());
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t id = read.lines[static_cast<std::size_t>(i)];
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, id, journal::kSize);
    if (r == nullptr) continue;
    if (LineStatus(r) == kLineReconciled) WriteLineStatus(r, id, kLineUncleared, 0);
    ReleaseRecord(kRecordTypeJournal7, id);
    SetProgressPosition(i + 1, count);
  }
  NotifyListUpdate(kReconciledLinesList, nullptr, false);
  // Looked up only after the lines have been reopened; before that, the search would find the
  // reconciliation being undone. A result of 0 means none is left, and the account then loses its
  // reconciled flag too.
  const DayNumber earlier = LatestReconciledLineDate(account);
  const double oldBalance = ReadAccount<double>(account, account::kReconciledBalance);
  const double balance = earlier != 0 ? R2(oldBalance - read.debits + read.credits) : 0;
  WriteAccountReconciliation(account, earlier, balance, earlier != 0);
  // The log entry names the account, the date undone and the date now in force, which is empty
  // text when no earlier reconciliation remains.
  LogAuditMessage2(kUndoAuditMessage, Account_GetNumberAndName(account, true).c_str(), DateText(undone).c_str(),
                   DateText(earlier).c_str());
  NotifyListUpdate(kReconcileList, AccountParameter(account), false);
  if (earlier == 0 && !HasBankFlag(account)) NotifyFirstReconciliation();
  return CommitOrAbortTransaction() != 0;
}

}  // namespace

// The keys are counted first, so the bar knows its length before the
// first line is read.
ReconciledLines UndoReconciliation_ReadLines(std::int32_t account, DayNumber reconciled) {
  StartProgressStep(kReadingLinesTitle);
  const ReconciliationKey key = KeyOfReconciliation(account, reconciled);
  // Counting costs an extra walk of the keys, so it is done only when a progress window is there
  // to show it.
  const std::int32_t count = CurrentProgress != nullptr ? CountReconciledLines(key) : 0;
  ReconciledLines read;
  // The search starts after the count, because counting walks the same index and would move its
  // current place.
  std::uint8_t* r = FindRecord(kRecordTypeJournal7, kLinesByStatus, key.bytes, 10, kRelationEqual);
  while (r != nullptr) {
    const std::int32_t id = RecordImageId(r);
    (journal::IsCredit(r) ? read.credits : read.debits) += GetField<double>(r, journal::kAmount);
    // Ids are only collected here. Changing a line's status now would take it out of the key range
    // this loop is following.
    read.lines.push_back(id);
    ReleaseRecord(kRecordTypeJournal7, id);
    MoveBarDuringWalk(static_cast<std::int32_t>(read.lines.size()), count);
    r = NextMatchingRecord(kRecordTypeJournal7, kLinesByStatus, key.bytes, 10, kRelationEqual);
  }
  read.debits = R2(read.debits);
  read.credits = R2(read.credits);
  return read;
}

bool UndoReconciliation_Run(std::int32_t account) {
  // Read first, because the undo replaces the account's date with the earlier one. Each run thus
  // takes back just the latest reconciliation.
  const DayNumber undone = Account_LastReconciledDate(account);
  return UndoReconciledLines(account, undone, UndoReconciliation_ReadLines(account, undone));
}

bool Reconcile_WarnOldReconciliation(DayNumber reconciled) {
  // No alert for an account never reconciled, or for a date on or after the fiscal year start; the
  // start day itself counts as recent. The result tells the caller whether the alert was shown.
  if (reconciled == 0 || reconciled >= GetFiscalYearStartDate(1)) return false;
  AlertKind2(kOldReconciliationAlert);
  return true;
}

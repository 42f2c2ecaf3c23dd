// Operations on a block of transaction lines: inserting and deleting lines,
// removing exchange lines, the checks a transaction passes before it is
// recorded, and freeing a transaction with every block hanging off it.
#include "objects/transaction_lines.h"

#include <cstring>

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/rounding.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kRecordableAlertList = 20070;
constexpr std::int16_t kRecordableAlertItem = 4;
constexpr std::int16_t kRecordTypePayrollCategory = 24;
constexpr std::int16_t kRecordTypeListEntry = 20;

// Reads one 16-bit word of a stored record; false when the record is missing.
bool ReadRecordWord(std::int16_t recordType, std::int32_t id, int offset, std::int16_t* value) {
  const std::uint8_t* record = UseRecord(recordType, id);
  if (record == nullptr) return false;
  *value = GetRecordSize(record) >= offset + 2 ? GetField<std::int16_t>(record, offset) : 0;
  ReleaseRecord(recordType, id);
  return true;
}

bool RecordExists(std::int16_t recordType, std::int32_t id) {
  if (UseRecord(recordType, id) == nullptr) return false;
  ReleaseRecord(recordType, id);
  return true;
}

bool JobUsable(std::int32_t jobId) {
  std::int16_t inactive = 0;
  return ReadRecordWord(kRecordTypeJob, jobId, job::kHeader, &inactive) && inactive == 0;
}

// Whether the account's currency fits the transaction: it is the
// transaction's or the local one, it names its exchange account and the
// currency record exists.
bool AccountCurrencyFits(const std::uint8_t* record, std::int32_t currency) {
  std::int32_t own = GetField<std::int32_t>(record, account::kCurrency);
  if (own == 0) return true;
  if (own != currency && CompanyIsLocalCurrency(own) == 0) return false;
  if (GetField<std::int32_t>(record, account::kExchangeAccount) == 0) return false;
  return RecordExists(kRecordTypeCurrency, own);
}

bool CheckOneLineAccount(const TransactionLine& line, bool underCheck, bool required, std::int32_t currency) {
  if (line.account == 0) return !required;
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, line.account, account::kSize);
  if (record == nullptr) return false;
  bool ok = true;
  if (underCheck && GetField<std::int16_t>(record, account::kBanking) == 0) ok = false;
  if (ok && GetField<std::int16_t>(record, account::kHeader) != 0) ok = false;
  if (ok && IsMultiCurrencyEnabled()) ok = AccountCurrencyFits(record, currency);
  ReleaseRecord(kRecordTypeAccount, line.account);
  return ok;
}

bool LineRecordable(const TransactionLine& line, std::int32_t sourceKind) {
  std::int32_t posting = line.alternativeAccount != 0 ? line.alternativeAccount : line.account;
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, posting, account::kSize);
  if (record == nullptr) return false;
  bool ok = GetField<std::int16_t>(record, account::kDetail) != 0;
  if (ok && (line.flagF != 0 || line.flagG != 0)) ok = GetField<std::int16_t>(record, account::kBanking) != 0;
  if (ok && line.alternativeAccount != 0) ok = GetField<std::int32_t>(record, account::kCurrency) == 0;
  ReleaseRecord(kRecordTypeAccount, posting);
  if (!ok) return false;
  if (line.card != 0) {
    const std::uint8_t* card = UseRecord(kRecordTypeCard, line.card);
    if (card == nullptr) return false;
    bool employee = RecordImageKind(card) == kKindEmployeeCard;
    ReleaseRecord(kRecordTypeCard, line.card);
    if (sourceKind == kSourcePayRun && !employee) return false;
  }
  if (line.job != 0 && !JobUsable(line.job)) return false;
  std::int32_t category = line.payrollCategory < 0 ? -line.payrollCategory : line.payrollCategory;
  if (category != 0 && !RecordExists(kRecordTypePayrollCategory, category)) return false;
  return line.taxCode == 0 || RecordExists(kRecordTypeTaxCode, line.taxCode);
}

}  // namespace

bool IsMultiCurrencyEnabled() { return GetPreferenceFlag(kPrefMultiCurrency) != 0; }

void Lines_InsertOrDelete(TransactionLine** lines, std::int32_t index, bool insert) {
  std::int32_t n = LineCount(*lines);
  constexpr std::int32_t size = sizeof(TransactionLine);
  if (insert) {
    if (index < 0) index = 0;
    if (index > n) index = n;
    SetHandleSize(lines, (n + 1) * size);
    TransactionLine* block = *lines;
    std::memmove(block + index + 1, block + index, static_cast<size_t>(n - index) * size);
    std::memset(block + index, 0, size);
    return;
  }
  if (index < 0 || index >= n) return;
  TransactionLine* block = *lines;
  std::memmove(block + index, block + index + 1, static_cast<size_t>(n - index - 1) * size);
  SetHandleSize(lines, (n - 1) * size);
}

void Lines_Insert(TransactionLine** lines, std::int32_t index) { Lines_InsertOrDelete(lines, index, true); }

void Lines_Delete(TransactionLine** lines, std::int32_t index) { Lines_InsertOrDelete(lines, index, false); }

void RemoveExchangeLines(TransactionLine** lines) {
  if (!IsMultiCurrencyEnabled()) return;
  for (std::int32_t i = LineCount(*lines) - 1; i >= 0; --i) {
    if ((*lines)[i].exchangeLine == 1) Lines_Delete(lines, i);
  }
}

double GetLineAmount(const TransactionLine& line) {
  return RoundToDecimals(2, line.credit) > 0 ? -line.credit : line.debit;
}

bool CheckLineAccounts(const TransactionLine* lines, std::int32_t mode, std::int32_t currency) {
  std::int32_t n = LineCount(lines);
  for (std::int32_t i = 0; i < n; ++i) {
    bool underCheck = mode == 2 || (mode == 1 && i == 0);
    if (!CheckOneLineAccount(lines[i], underCheck, underCheck, currency)) return false;
  }
  return true;
}

bool CheckLineAccountsForMode(const TransactionLine* lines, bool flag, std::int32_t currency) {
  return CheckLineAccounts(lines, flag ? 1 : 0, currency);
}

bool CheckLineJobs(const TransactionLine* lines) {
  std::int32_t n = LineCount(lines);
  for (std::int32_t i = 0; i < n; ++i) {
    const AllocationEntry* jobs = lines[i].jobAllocations;
    if (AllocationCount(jobs) > 0 && !JobUsable(jobs[0].target)) return false;
  }
  return true;
}

bool CheckLinesRecordable(const TransactionLine* lines, std::int32_t sourceKind, bool alert,
                          std::int32_t windowCurrency, std::int32_t windowListEntry) {
  bool ok = true;
  std::int32_t n = LineCount(lines);
  for (std::int32_t i = 0; i < n; ++i) {
    if (!LineRecordable(lines[i], sourceKind)) ok = false;
  }
  if (windowCurrency != 0 && !RecordExists(kRecordTypeCurrency, windowCurrency)) ok = false;
  if (windowListEntry != 0 && !RecordExists(kRecordTypeListEntry, windowListEntry)) ok = false;
  if (!ok && alert) AlertFromStringList(kRecordableAlertList, kRecordableAlertItem);
  return ok;
}

void FreeTransaction(TransactionHeader** header, TransactionLine** lines) {
  bool hadSummary = false;
  if (*header != nullptr) {
    TransactionHeader* h = *header;
    hadSummary = h->taxSummary != nullptr;
    DisposeHandle(h->taxSummary);
    DisposeHandle(h->codeLinks);
    DisposeHandle(h->memo);
    DisposeHandle(h->secondText);
    DisposeAndClear(header);
  }
  std::int32_t n = LineCount(*lines);
  bool sharedFreed = hadSummary;
  for (std::int32_t i = 0; i < n; ++i) {
    TransactionLine& line = (*lines)[i];
    DisposeHandle(line.jobAllocations);
    DisposeHandle(line.categoryAllocations);
    DisposeHandle(line.memo);
    for (char* text : line.extraTexts) DisposeHandle(text);
    DisposeHandle(line.slips);
    DisposeHandle(line.payrollDetail);
    if (!sharedFreed) {
      bool last = line.shared[0] != nullptr;
      DisposeHandle(line.shared[0]);
      DisposeHandle(line.shared[1]);
      sharedFreed = last;
    }
  }
  DisposeAndClear(lines);
}

char* NewTextBlock(const char* text) {
  if (text == nullptr || text[0] == '\0') return nullptr;
  void* block = nullptr;
  NewHandleFromBytes(text, static_cast<std::int32_t>(std::strlen(text) + 1), &block);
  return static_cast<char*>(block);
}

std::int32_t AllocationCount(const AllocationEntry* entries) {
  return entries == nullptr ? 0 : static_cast<std::int32_t>(GetHandleSize(entries) / sizeof(AllocationEntry));
}

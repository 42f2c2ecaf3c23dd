// Renumbering a batch's checks (batch_renumbering.h).
#include "forms/batch_renumbering.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>

#include "core/collation.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/change_rules.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"

namespace {

constexpr std::int16_t kJournalBySet = 2;
constexpr std::int16_t kAllocationsByLine = 2;
constexpr std::int16_t kJobAllocationKind = 12;
constexpr std::int32_t kFieldLineReference = 3707;
constexpr std::int32_t kFieldAllocationReference = 4738;
// The largest number given, 999999999, has nine digits, so it fits these ten bytes uncut.
constexpr int kAllocationReferenceLength = 10;
// The journal class of receipts.
constexpr std::int16_t kReceiptsClass = 4;

bool IsDigitsOnly(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Collects ids only: each record is released before the next is asked for, so none is still held
// when the caller goes on to read or write them.
std::vector<std::int32_t> IdsUnder(std::int16_t type, std::int16_t index, const std::uint8_t* prefix,
                                   std::int16_t length) {
  std::vector<std::int32_t> ids;
  for (const std::uint8_t* r = FindRecord(type, index, prefix, length, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(type, index, prefix, length, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    ReleaseRecord(type, id);
    ids.push_back(id);
  }
  return ids;
}

std::vector<std::int32_t> LinesOfTransaction(std::int32_t setId) {
  std::uint8_t key[4];
  std::memcpy(key, &setId, 4);
  return IdsUnder(kRecordTypeJournal, kJournalBySet, key, 4);
}

std::vector<std::int32_t> JobAllocationsOf(std::int32_t line) {
  // The index key is the two-byte kind followed directly by the four-byte line id. It is put
  // together byte by byte because a struct of the two would normally have padding between them,
  // and the look-up would not match.
  std::uint8_t key[6];
  std::memcpy(key, &kJobAllocationKind, 2);
  std::memcpy(key + 2, &line, 4);
  return IdsUnder(kRecordTypeAllocation, kAllocationsByLine, key, 6);
}

void WriteReference(std::int16_t type, std::int32_t id, int offset, int length, std::int32_t field,
                    const std::string& text) {
  std::uint8_t* r = UseRecordAtLeast(type, id, offset + length);
  if (r == nullptr) return;
  // Clearing the whole field first removes the tail of a longer old reference: 105 written over
  // 20417 would otherwise read 10517. A text as long as the field fills it with no zero byte after
  // it, so readers must stop at the length.
  std::memset(r + offset, 0, static_cast<std::size_t>(length));
  std::memcpy(r + offset, text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(length)));
  MarkRecordChanged(field, id);
  ReleaseRecord(type, id);
}

// The records a check's number goes into: every journal record of its
// transaction and each one's job allocations.
struct TransactionRecords {
  std::vector<std::int32_t> lines;
  std::vector<std::int32_t> allocations;
};

TransactionRecords RecordsOfTransaction(std::int32_t cheque) {
  TransactionRecords records;
  const std::int32_t setId = RecordImage(kRecordTypeJournal, cheque).IdAt(journal::kSetId);
  // A set id of 0 names no transaction, so it is not looked up; the record is then numbered alone.
  records.lines = setId != 0 ? LinesOfTransaction(setId) : std::vector<std::int32_t>{cheque};
  for (const std::int32_t line : records.lines) {
    const std::vector<std::int32_t> allocations = JobAllocationsOf(line);
    records.allocations.insert(records.allocations.end(), allocations.begin(), allocations.end());
  }
  return records;
}

// The lines and their allocations take the same text so that they keep agreeing on the reference.
// A record that cannot be opened is passed over without stopping the others.
void GiveTransactionNumber(const TransactionRecords& records, const std::string& number) {
  for (const std::int32_t id : records.lines)
    WriteReference(kRecordTypeJournal, id, journal::kReference, journal::kReferenceLength, kFieldLineReference, number);
  for (const std::int32_t id : records.allocations)
    WriteReference(kRecordTypeAllocation, id, allocation::kReference, kAllocationReferenceLength,
                   kFieldAllocationReference, number);
}

// An unchanged number leaves the account unmarked. An account that cannot be opened is passed
// over, and the new numbers on the checks stay as written.
void KeepLastChequeNumber(std::int32_t bankAccount, std::int32_t last) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, bankAccount, account::kSize);
  if (r == nullptr) return;
  if (GetField<std::int32_t>(r, account::kLastChequeNumber) != last) {
    PutField<std::int32_t>(r, account::kLastChequeNumber, last);
    MarkRecordChanged(account::kFieldLastCheque, bankAccount);
  }
  ReleaseRecord(kRecordTypeAccount, bankAccount);
}

void KeepLastReceiptNumber(std::int32_t last) {
  SetCompanyLong(kCompanyLastReceiptOffset, kFieldLastReceiptNumber, last);
}

// Sorts the records by reference and gives each transaction its number
// from next on, leaving one whose reference already is its number
// untouched. The records in their new order; the last number given in
// last.
std::vector<std::int32_t> RenumberTransactions(const std::vector<std::int32_t>& records, std::int32_t next,
                                               std::int32_t largest, std::size_t width, std::int32_t* last) {
  std::vector<std::string> references;
  references.reserve(records.size());
  for (const std::int32_t record : records) references.push_back(ChequeReference(record));
  const std::vector<std::int32_t> sorted = SortedByReference(records, references, width);
  const std::vector<std::int32_t> numbers = NumbersFrom(next, sorted.size(), largest);
  // Every index walk comes before the first write: a walk after writes
  // would first look over every record written so far in the update.
  std::vector<TransactionRecords> transactions;
  transactions.reserve(sorted.size());
  for (const std::int32_t record : sorted) transactions.push_back(RecordsOfTransaction(record));
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    const std::string number = std::to_string(numbers[k]);
    // The comparison is of text, not value: a reference 0105 is rewritten as 105. Only the listed
    // record's own reference is looked at; when it already matches, the transaction's other lines
    // and allocations are not compared.
    if (CompareNoCase(ChequeReference(sorted[k]).c_str(), number.c_str()) != 0)
      GiveTransactionNumber(transactions[k], number);
  }
  // With no records nothing is stored in last, so the callers test for an empty result before
  // keeping it.
  if (!numbers.empty()) *last = numbers.back();
  return sorted;
}

// True when one of the numbers from next on is the reference of a record
// the look-up gives that is neither one of the batch's records nor of
// their transactions.
bool NumbersTaken(const std::vector<std::int32_t>& batch, std::int32_t next, std::int32_t largest,
                  const std::function<std::vector<std::int32_t>(const std::string&)>& holders) {
  // Sorted, so that each line found is one search, not a pass over the batch.
  std::vector<std::int32_t> ownLines = batch;
  std::sort(ownLines.begin(), ownLines.end());
  std::vector<std::int32_t> ownSets;
  // Records without a set put 0 in this list, which is why isOwn tests for 0 before searching it:
  // otherwise an outside record without a set would pass as the batch's own.
  for (const std::int32_t record : batch) ownSets.push_back(RecordImage(kRecordTypeJournal, record).IdAt(journal::kSetId));
  std::sort(ownSets.begin(), ownSets.end());
  const auto isOwn = [&](std::int32_t line) {
    const std::int32_t setId = RecordImage(kRecordTypeJournal, line).IdAt(journal::kSetId);
    return std::binary_search(ownLines.begin(), ownLines.end(), line) ||
           (setId != 0 && std::binary_search(ownSets.begin(), ownSets.end(), setId));
  };
  // The start, count and limit are the ones the renumbering uses, so these are the numbers it will
  // give, wrap included.
  for (const std::int32_t number : NumbersFrom(next, batch.size(), largest)) {
    const std::vector<std::int32_t> lines = holders(std::to_string(number));
    if (!std::all_of(lines.begin(), lines.end(), isOwn)) return true;
  }
  return false;
}

// The receipts' journal records whose reference is the number.
std::vector<std::int32_t> ReceiptsNumbered(const std::string& number) {
  std::vector<std::int32_t> receipts = JournalRecordsWithText(number.c_str());
  // The look-up takes no class, so records of other journal classes with the same text are dropped
  // here and do not count as taken numbers.
  std::erase_if(receipts, [](std::int32_t line) {
    return RecordImage(kRecordTypeJournal, line).Get<std::int16_t>(journal::kJournalClass) != kReceiptsClass;
  });
  return receipts;
}

}  // namespace

// Blanks on the left make text order follow value: at width 8, 99 gets six blanks and 105 gets
// five, so 99 comes first, whereas unpadded 105 would. The size test also keeps the unsigned
// subtraction from wrapping.
std::string ReferenceSortKey(const std::string& reference, std::size_t width) {
  if (!IsDigitsOnly(reference) || reference.size() >= width) return reference;
  return std::string(width - reference.size(), ' ') + reference;
}

// The references must hold one entry per record, in the same order: positions up to the number of
// records index the keys, so a shorter list would be read past its end.
std::vector<std::int32_t> SortedByReference(const std::vector<std::int32_t>& records,
                                            const std::vector<std::string>& references, std::size_t width) {
  std::vector<std::string> keys(references.size());
  std::transform(references.begin(), references.end(), keys.begin(),
                 [width](const std::string& r) { return ReferenceSortKey(r, width); });
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
    return CompareNoCase(keys[a].c_str(), keys[b].c_str()) < 0;
  });
  std::vector<std::int32_t> sorted;
  sorted.reserve(records.size());
  for (const std::size_t k : order) sorted.push_back(records[k]);
  return sorted;
}

// From 9999998 with the check limit, three numbers are 9999998, 9999999 and 1. A start below 1 or
// above the limit begins at 1, and a count beyond the limit would repeat numbers.
std::vector<std::int32_t> NumbersFrom(std::int32_t next, std::size_t count, std::int32_t largest) {
  std::vector<std::int32_t> numbers;
  numbers.reserve(count);
  std::int32_t number = next < 1 || next > largest ? 1 : next;
  for (std::size_t k = 0; k < count; ++k) {
    numbers.push_back(number);
    number = number >= largest ? 1 : number + 1;
  }
  return numbers;
}

std::string ChequeReference(std::int32_t line) {
  return RecordImage(kRecordTypeJournal, line).Text(journal::kReference, journal::kReferenceLength);
}

std::vector<std::int32_t> RenumberCheques(const std::vector<std::int32_t>& cheques, std::int32_t next,
                                          std::int32_t bankAccount) {
  std::int32_t last = 0;
  const std::vector<std::int32_t> sorted =
      RenumberTransactions(cheques, next, kLargestChequeNumber, kChequeReferenceWidth, &last);
  // An empty batch gave no number; without this test the account's last number would be
  // overwritten with 0.
  if (!sorted.empty()) KeepLastChequeNumber(bankAccount, last);
  return sorted;
}

std::vector<std::int32_t> RenumberReceipts(const std::vector<std::int32_t>& receipts, std::int32_t next) {
  std::int32_t last = 0;
  const std::vector<std::int32_t> sorted =
      RenumberTransactions(receipts, next, kLargestReceiptNumber, kReceiptReferenceWidth, &last);
  if (!sorted.empty()) KeepLastReceiptNumber(last);
  return sorted;
}

std::int32_t LastReceiptNumber() { return GetCompanyLong(kCompanyLastReceiptOffset); }

// A second pass changes nothing further: the results 0 and 3 are returned as they are.
std::int16_t DeliveryStatusAfterEmail(std::int16_t status) {
  if (status == 2) return 0;
  return status == 1 ? 3 : status;
}

// The look-up is bound to the bank account, so the same number on another account's check is not
// reported.
bool ChequeNumbersTaken(const std::vector<std::int32_t>& cheques, std::int32_t next, std::int32_t bankAccount) {
  return NumbersTaken(cheques, next, kLargestChequeNumber, [bankAccount](const std::string& number) {
    return JournalRecordsWithReference(bankAccount, number.c_str());
  });
}

bool ReceiptNumbersTaken(const std::vector<std::int32_t>& receipts, std::int32_t next) {
  return NumbersTaken(receipts, next, kLargestReceiptNumber, ReceiptsNumbered);
}

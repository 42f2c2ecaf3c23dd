// Preparing a bank deposit (see bank_deposit.h).
#include "banking/bank_deposit.h"

#include <cstring>

#include "core/failure.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "objects/document_numbers.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/reversal.h"

namespace {

constexpr std::int16_t kRecordTypeJournal7 = 7;
constexpr std::int32_t kDepositJournalClass = 4;
constexpr std::int32_t kFieldReceiptEntry = 3749;

std::int16_t Status(const std::uint8_t* r) { return GetField<std::int16_t>(r, journal::kPaymentStatus); }

// Exchanges a receipt's status between from and to; false when it holds
// neither from nor to, or is gone.
bool MoveStatus(std::int32_t receipt, std::int16_t from, std::int16_t to) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, receipt, journal::kSize);
  if (r == nullptr) return false;
  const std::int16_t status = Status(r);
  const bool movable = status == from || status == to;
  if (status == from) {
    PutField<std::int16_t>(r, journal::kPaymentStatus, to);
    MarkRecordChanged(kFieldDepositStatus, receipt);
  }
  ReleaseRecord(kRecordTypeJournal7, receipt);
  return movable;
}

struct Receipt {
  std::int32_t id;
  double amount;
  bool credit;
};

bool ReadTicked(std::int32_t id, Receipt* receipt) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, id, journal::kSize);
  if (r == nullptr) return false;
  *receipt = {id, GetField<double>(r, journal::kAmount), journal::IsCredit(r)};
  const bool ticked = Status(r) == kDepositTicked;
  ReleaseRecord(kRecordTypeJournal7, id);
  return ticked;
}

// Line 0 for the bank, then one line per receipt on the other side of the
// undeposited-funds account, linked to it; the bank takes the balance.
TransactionLine* DepositLines(const DepositRequest& request, const std::vector<Receipt>& receipts) {
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  lines[0].account = request.depositAccount;
  lines[0].valueE = kDepositLineOfReceipt;
  double total = 0;
  for (const Receipt& receipt : receipts) {
    const std::int32_t n = LineCount(lines);
    Lines_Insert(&lines, n);
    TransactionLine& line = lines[n];
    line.account = request.undepositedAccount;
    (receipt.credit ? line.debit : line.credit) = receipt.amount;
    line.valueE = kDepositLineOfReceipt;
    line.valueA = receipt.id;
    total = RoundToDecimals(2, total + line.credit - line.debit);
  }
  if (total >= 0) {
    lines[0].debit = total;
  } else {
    lines[0].credit = RoundToDecimals(2, -total);
  }
  return lines;
}

}  // namespace

std::vector<std::int32_t> Deposit_WaitingReceipts(std::int32_t undepositedAccount, DayNumber date, bool yearEnd) {
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.depositMode = 0;
  settings.depositAccount = undepositedAccount;
  settings.depositDate = date;
  settings.depositYearEnd = yearEnd;
  FreeRecordList(kDepositList);
  BuildRecordList(kDepositList);
  const std::int32_t* block = RecordListBlock(kDepositList);
  return {block, block + RecordListCount(kDepositList)};
}

bool Deposit_SetMark(std::int32_t receipt, bool tick) {
  return tick ? MoveStatus(receipt, kDepositWaiting, kDepositTicked)
              : MoveStatus(receipt, kDepositTicked, kDepositWaiting);
}

void Deposit_SelectAll(const std::vector<std::int32_t>& receipts, bool select) {
  for (const std::int32_t receipt : receipts) Deposit_SetMark(receipt, select);
}

double Deposit_SelectedTotal(const std::vector<std::int32_t>& receipts, std::int32_t* count) {
  double total = 0;
  *count = 0;
  for (const std::int32_t id : receipts) {
    Receipt receipt{};
    if (!ReadTicked(id, &receipt)) continue;
    total += receipt.credit ? -receipt.amount : receipt.amount;
    ++*count;
  }
  return RoundToDecimals(2, total);
}

std::int32_t Deposit_Record(DepositRequest& request, const std::vector<std::int32_t>& receipts) {
  std::vector<Receipt> ticked;
  for (const std::int32_t id : receipts) {
    Receipt receipt{};
    if (ReadTicked(id, &receipt)) ticked.push_back(receipt);
  }
  if (ticked.empty()) return 0;
  if (request.idNumber.empty()) {
    request.idNumber = FormatNextDocumentNumber(kDocumentDeposit);
    SetNextDocumentNumber(kDocumentDeposit, request.idNumber.c_str());
  }
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = request.date;
  header->yearEnd = request.yearEnd ? 1 : 0;
  header->memo = request.memo.empty() ? nullptr : NewTextBlock(request.memo.c_str());
  header->journalClass = kDepositJournalClass;
  header->sourceKind = kDepositKind;
  header->secondKind = kDepositKind;
  std::strncpy(header->reference, request.idNumber.c_str(), sizeof header->reference - 1);
  TransactionLine* lines = DepositLines(request, ticked);
  Transaction_AssignCategories(lines, -1);
  const std::int32_t first = PostTransactionLinesForCurrentWindow(header, &lines);
  FreeTransaction(&header, &lines);
  if (first == 0 || ProgramFailureFlag != 0) {
    MarkUpdateForAbort();
    return 0;
  }
  for (const Receipt& receipt : ticked) {
    MoveStatus(receipt.id, kDepositTicked, kDepositDone);
    NotifyFieldChanged(kFieldReceiptEntry, GetTransactionFirstLine(receipt.id));
  }
  NotifyListUpdate(kDepositList, nullptr, false);
  return first;
}

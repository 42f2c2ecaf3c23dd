// Preparing a bank deposit (see bank_deposit.h).
#include "banking/bank_deposit.h"

#include <cstring>
#include <string>

#include "banking/cash_services.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/document_numbers.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/change_rules.h"
#include "objects/reversal.h"
#include "ledger/general_journal_recap.h"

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

// Marks a deposit's bank line reversed, whatever status it had.
void MarkReversed(std::int32_t bankLine) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, bankLine, journal::kSize);
  if (r == nullptr) return;
  PutField<std::int16_t>(r, journal::kPaymentStatus, kDepositDone);
  MarkRecordChanged(kFieldDepositStatus, bankLine);
  ReleaseRecord(kRecordTypeJournal7, bankLine);
}

struct Receipt {
  std::int32_t id;
  double amount;
  bool credit;
};

Receipt ReadLine(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, id, journal::kSize);
  if (r == nullptr) return {0, 0, false};
  const Receipt line{id, GetField<double>(r, journal::kAmount), journal::IsCredit(r)};
  ReleaseRecord(kRecordTypeJournal7, id);
  return line;
}

bool ReadTicked(std::int32_t id, Receipt* receipt) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, id, journal::kSize);
  if (r == nullptr) return false;
  *receipt = {id, GetField<double>(r, journal::kAmount), journal::IsCredit(r)};
  const bool ticked = Status(r) == kDepositTicked;
  ReleaseRecord(kRecordTypeJournal7, id);
  return ticked;
}

// Line 0 for the bank, then one line per receipt (or per line of the
// deposit reversed) on the other side of the undeposited-funds account;
// a deposit's lines are linked to their receipts, a reversal's to
// nothing. The bank takes the balance.
TransactionLine* DepositLines(const DepositRequest& request, const std::vector<Receipt>& receipts, bool linked) {
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  lines[0].account = request.depositAccount;
  if (linked) lines[0].valueE = kDepositLineOfReceipt;
  double total = 0;
  for (const Receipt& receipt : receipts) {
    const std::int32_t n = LineCount(lines);
    Lines_Insert(&lines, n);
    TransactionLine& line = lines[n];
    line.account = request.undepositedAccount;
    (receipt.credit ? line.debit : line.credit) = receipt.amount;
    if (linked) {
      line.valueE = kDepositLineOfReceipt;
      line.valueA = receipt.id;
    }
    total = RoundToDecimals(2, total + line.credit - line.debit);
  }
  if (total >= 0) {
    lines[0].debit = total;
  } else {
    lines[0].credit = RoundToDecimals(2, -total);
  }
  return lines;
}

TransactionHeader* NewHeader(const DepositRequest& request) {
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = request.date;
  header->yearEnd = request.yearEnd ? 1 : 0;
  header->memo = request.memo.empty() ? nullptr : NewTextBlock(request.memo.c_str());
  header->journalClass = kDepositJournalClass;
  header->sourceKind = kDepositKind;
  header->secondKind = kDepositKind;
  std::strncpy(header->reference, request.idNumber.c_str(), sizeof header->reference - 1);
  return header;
}

// Takes the next deposit number when the request has none.
void TakeNumber(DepositRequest& request) {
  if (!request.idNumber.empty()) return;
  request.idNumber = FormatNextDocumentNumber(kDocumentDeposit);
  SetNextDocumentNumber(kDocumentDeposit, request.idNumber.c_str());
}

std::int32_t Post(const DepositRequest& request, TransactionLine* lines) {
  return PostCashTransaction(NewHeader(request), lines);
}

// The lines of a recorded deposit after its bank line.
std::vector<Receipt> RecordedLines(std::int32_t shownLine) {
  std::vector<Receipt> lines;
  const std::int32_t first = GetTransactionFirstLine(shownLine);
  if (first == 0) return lines;
  for (const std::int32_t id : TransactionLineIds(first)) {
    if (id != first) lines.push_back(ReadLine(id));
  }
  return lines;
}

std::vector<std::int32_t> BuiltList() {
  FreeRecordList(kDepositList);
  BuildRecordList(kDepositList);
  const std::int32_t* block = RecordListBlock(kDepositList);
  return block != nullptr ? std::vector<std::int32_t>(block, block + RecordListCount(kDepositList))
                          : std::vector<std::int32_t>{};
}

}  // namespace

void Deposit_ListWaiting(std::int32_t undepositedAccount, DayNumber date, bool yearEnd,
                         const DepositListChoice& choice) {
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.depositMode = 0;
  settings.depositAccount = undepositedAccount;
  settings.depositDate = date;
  settings.depositYearEnd = yearEnd;
  settings.depositSelectionOn = choice.source == 1;
  settings.depositSelection = choice.methods;
  settings.depositGroup = choice.selector;
}

void Deposit_ListRecorded(std::int32_t shownLine) {
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.depositMode = -1;
  settings.depositLine = GetTransactionFirstLine(shownLine);
}

std::vector<std::int32_t> Deposit_WaitingReceipts(std::int32_t undepositedAccount, DayNumber date, bool yearEnd,
                                                  const DepositListChoice& choice) {
  Deposit_ListWaiting(undepositedAccount, date, yearEnd, choice);
  return BuiltList();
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

double Deposit_RecordedTotal(const std::vector<std::int32_t>& lines, std::int32_t* count) {
  double total = 0;
  *count = 0;
  for (const std::int32_t id : lines) {
    const Receipt line = ReadLine(id);
    if (line.id == 0) continue;
    total += line.credit ? line.amount : -line.amount;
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
  TakeNumber(request);
  const std::int32_t first = Post(request, DepositLines(request, ticked, true));
  if (first == 0) return 0;
  for (const Receipt& receipt : ticked) {
    MoveStatus(receipt.id, kDepositTicked, kDepositDone);
    NotifyFieldChanged(kFieldReceiptEntry, GetTransactionFirstLine(receipt.id));
  }
  NotifyListUpdate(kDepositList, nullptr, false);
  return first;
}

bool Deposit_Erase(std::int32_t shownLine) {
  const std::int32_t first = GetTransactionFirstLine(shownLine);
  if (first == 0 || IsTransactionChangeable(kRecordTypeJournal7, first) == 0) return false;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, first, journal::kSize);
  if (r == nullptr) return false;
  const char* text = reinterpret_cast<const char*>(r + journal::kReference);
  const std::string reference(text, strnlen(text, journal::kReferenceLength));
  ReleaseRecord(kRecordTypeJournal7, first);
  UnpostTransactionWithCopy(first, true, false);
  if (ProgramFailureFlag != 0) {
    MarkUpdateForAbort();
    return false;
  }
  if (!reference.empty()) ReleaseDocumentNumber(kDocumentDeposit, reference.c_str());
  NotifyListUpdate(kDepositList, nullptr, false);
  return true;
}

bool Deposit_IsReversed(std::int32_t shownLine) {
  const std::int32_t first = GetTransactionFirstLine(shownLine);
  const std::uint8_t* r = first != 0 ? UseRecordAtLeast(kRecordTypeJournal7, first, journal::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool reversed = Status(r) == kDepositDone;
  ReleaseRecord(kRecordTypeJournal7, first);
  return reversed;
}

std::int32_t Deposit_RecordReversal(DepositRequest& request, std::int32_t shownLine) {
  const std::int32_t shownFirst = GetTransactionFirstLine(shownLine);
  if (shownFirst == 0 || IsTransactionChangeable(kRecordTypeJournal7, shownFirst) != 0) return 0;
  if (Deposit_IsReversed(shownFirst)) return 0;
  const std::vector<Receipt> reversed = RecordedLines(shownLine);
  if (reversed.empty() || request.depositAccount == 0 || request.date == 0) return 0;
  TakeNumber(request);
  const std::int32_t first = Post(request, DepositLines(request, reversed, false));
  if (first == 0) return 0;
  MarkReversed(shownFirst);
  NotifyListUpdate(kDepositList, nullptr, false);
  return first;
}

void Deposit_BuildRecap(const DepositRequest& request, const std::vector<std::int32_t>& receipts,
                        std::int32_t shownLine) {
  std::vector<Receipt> taken;
  if (shownLine != 0) {
    taken = RecordedLines(shownLine);
  } else {
    for (const std::int32_t id : receipts) {
      Receipt receipt{};
      if (ReadTicked(id, &receipt)) taken.push_back(receipt);
    }
  }
  if (request.depositAccount == 0 || taken.empty()) return;
  DepositRequest shown = request;
  if (shown.idNumber.empty()) shown.idNumber = FormatNextDocumentNumber(kDocumentDeposit);
  TransactionHeader* header = NewHeader(shown);
  TransactionLine* lines = DepositLines(shown, taken, shownLine == 0);
  Recap_BuildFromDocument(header, lines);
  FreeTransaction(&header, &lines);
}

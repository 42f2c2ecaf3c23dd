// Money received that pays no invoice (see receive_money_receipt.h).
#include "banking/receive_money_receipt.h"

#include <cstring>
#include <utility>

#include "banking/spend_money_payment.h"
#include "cards/card_fields.h"
#include "cards/payment_details.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/general_journal_recap.h"
#include "ledger/recurring_templates.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int32_t kReceiveJournalClass = 4;
constexpr std::int16_t kNoUndepositedItem = 55;
constexpr std::int16_t kReversalMemoBefore = 38;
constexpr std::int16_t kReversalMemoBetween = 37;
// Text numbers of the payment texts posting stores with the first line.
constexpr int kTextNotes = 1;
constexpr int kTextCardNumber = 4;
constexpr int kTextNameOnCard = 5;
constexpr int kTextExpiry = 6;
// Their items in the transaction's header text record.
constexpr std::int16_t kItemMemo = 1;
constexpr std::int16_t kItemNameOnCard = 4;
constexpr std::int16_t kItemNotes = 6;
constexpr std::int16_t kItemExpiry = 7;

double R2(double x) { return RoundToDecimals(2, x); }

std::int32_t RowCount(const ReceiveMoneyReceipt& r) { return LineCount(r.lines); }

void AppendBlankRow(ReceiveMoneyReceipt* r) { Lines_Insert(&r->lines, RowCount(*r)); }

// Puts a signed amount on a line: above 0 on the side given, below 0 on
// the other as its absolute value.
void SetSides(TransactionLine& line, double amount, bool credit) {
  line.debit = line.credit = line.taxDebit = line.taxCredit = 0;
  const double value = R2(amount < 0 ? -amount : amount);
  if ((amount >= 0) == credit) line.credit = value;
  else line.debit = value;
}

double AllocatedTotal(const ReceiveMoneyReceipt& r) {
  double sum = 0;
  for (std::int32_t i = 1; i < RowCount(r); ++i) sum += ReceiveMoney_RowAmount(r.lines[i]);
  return sum;
}

void Recount(ReceiveMoneyReceipt* r) { r->outOfBalance = R2(r->amountReceived - AllocatedTotal(*r)); }

void AssignNumber(ReceiveMoneyReceipt* r) {
  if (!r->idNumber.empty() && r->idNumber != SpendMoney_ToBeAssignedMarker()) return;
  r->idNumber = FormatNextDocumentNumber(kDocumentReceive);
  SetNextDocumentNumber(kDocumentReceive, r->idNumber.c_str());
}

// Lines without an account, or with nothing on them, are not recorded;
// the deposit line always is.
void DropEmptyRows(ReceiveMoneyReceipt* r) {
  for (std::int32_t i = RowCount(*r) - 1; i >= 1; --i) {
    const TransactionLine& line = r->lines[i];
    const bool empty = line.debit == 0 && line.credit == 0 && line.taxDebit == 0 && line.taxCredit == 0 &&
                       line.taxCode == 0;
    if (line.account != 0 && !empty) continue;
    DisposeAndClear(&r->lines[i].jobAllocations);
    DisposeAndClear(&r->lines[i].memo);
    Lines_Delete(&r->lines, i);
  }
}

void CopyText(PaymentDetails* details, int n, const std::string& text) {
  std::strncpy(details->texts[n], text.c_str(), sizeof details->texts[n] - 1);
}

// The payment details posting stores: the method and the card's texts,
// whose number is masked already; nothing else of the card is written.
PaymentDetails* NewPaymentDetails(const ReceiveMoneyReceipt& r) {
  PaymentDetails* details = nullptr;
  NewZeroedBlock(&details, sizeof(PaymentDetails));
  if (details == nullptr) return nullptr;
  details->method = r.method > 0 ? r.method : 0;
  CopyText(details, kTextNotes, r.cardTexts.notes);
  CopyText(details, kTextCardNumber, r.cardTexts.maskedNumber);
  CopyText(details, kTextNameOnCard, r.cardTexts.nameOnCard);
  CopyText(details, kTextExpiry, r.cardTexts.expiry);
  return details;
}

void ReadFirstLine(ReceiveMoneyReceipt* r, const std::uint8_t* record) {
  const char* reference = reinterpret_cast<const char*>(record + journal::kReference);
  r->idNumber.assign(reference, strnlen(reference, journal::kReferenceLength));
  r->date = GetField<DayNumber>(record, journal::kDate);
  r->dateFlag = (journal::Flags(record) & journal::kYearEnd) != 0;
  r->card = GetField<std::int32_t>(record, journal::kCard);
  r->method = GetField<std::int32_t>(record, journal::kPaymentMethod);
  const std::int32_t texts = GetField<std::int32_t>(record, journal::kHeaderText);
  if (texts == 0) return;
  r->memo = GetType3Text(kItemMemo, texts).c_str();
  r->cardTexts.maskedNumber = GetStoredScrambledText(3, texts, 3).c_str();
  r->cardTexts.nameOnCard = GetType3Text(kItemNameOnCard, texts).c_str();
  r->cardTexts.notes = GetType3Text(kItemNotes, texts).c_str();
  r->cardTexts.expiry = GetType3Text(kItemExpiry, texts).c_str();
}

}  // namespace

double ReceiveMoney_RowAmount(const TransactionLine& line) { return line.credit - line.debit; }

void ReceiveMoney_NewReceipt(ReceiveMoneyReceipt* r, std::int32_t depositAccount, bool toUndeposited,
                             DayNumber date) {
  ReceiveMoney_FreeReceipt(r);
  r->depositAccount = depositAccount;
  r->undepositedAccount = GetLinkedAccount(kRoleUndepositedFunds, 0);
  r->toUndeposited = toUndeposited && r->undepositedAccount != 0;
  r->date = date;
  r->idNumber = SpendMoney_ToBeAssignedMarker();
  AppendBlankRow(r);
  r->lines[0].account = ReceiveMoney_AccountInUse(*r);
  r->lines[0].flagG = 1;
  AppendBlankRow(r);
}

void ReceiveMoney_FreeReceipt(ReceiveMoneyReceipt* r) {
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &r->lines);
  *r = ReceiveMoneyReceipt{};
}

std::int32_t ReceiveMoney_AccountInUse(const ReceiveMoneyReceipt& r) {
  return r.toUndeposited ? r.undepositedAccount : r.depositAccount;
}

void ReceiveMoney_SetDepositChoice(ReceiveMoneyReceipt* r, bool toUndeposited) {
  r->toUndeposited = toUndeposited && r->undepositedAccount != 0;
  if (RowCount(*r) > 0) r->lines[0].account = ReceiveMoney_AccountInUse(*r);
}

void ReceiveMoney_SetDepositAccount(ReceiveMoneyReceipt* r, std::int32_t account) {
  r->depositAccount = account;
  if (RowCount(*r) > 0) r->lines[0].account = ReceiveMoney_AccountInUse(*r);
}

void ReceiveMoney_SetAmountReceived(ReceiveMoneyReceipt* r, double amount) {
  amount = R2(amount);
  const double old = r->amountReceived;
  if (amount == old) return;
  SetSides(r->lines[0], amount, false);
  r->amountReceived = amount;
  std::int32_t allocated = -1;
  int count = 0;
  for (std::int32_t i = 1; i < RowCount(*r); ++i) {
    if (r->lines[i].account == 0) continue;
    allocated = i;
    ++count;
  }
  if (count == 1) SetSides(r->lines[allocated], amount, true);
  Recount(r);
}

void ReceiveMoney_SetRowAccount(ReceiveMoneyReceipt* r, std::int32_t row, std::int32_t account) {
  TransactionLine& line = r->lines[row];
  if (line.account == account) return;
  line.account = account;
  if (account == 0) {
    SetSides(line, 0, true);
    DisposeAndClear(&line.jobAllocations);
    Recount(r);
  } else if (row == RowCount(*r) - 1) {
    AppendBlankRow(r);
  }
}

void ReceiveMoney_SetRowAmount(ReceiveMoneyReceipt* r, std::int32_t row, double amount) {
  SetSides(r->lines[row], amount, true);
  Recount(r);
}

void ReceiveMoney_SetCard(ReceiveMoneyReceipt* r, std::int32_t card) {
  r->card = card;
  r->cardTexts = ReceiptCardTexts{};
  r->method = 0;
  if (card == 0) return;
  r->method = Card_GetLong(card, card::kPaymentMethod);
  r->cardTexts.maskedNumber = Card_CardNumberForDisplay(card).c_str();
  r->cardTexts.nameOnCard = Card_GetTextItem(card, card::kItemNameOnCard).c_str();
  r->cardTexts.expiry = Card_GetTextItem(card, card::kItemCardExpiry).c_str();
  r->cardTexts.notes = Card_GetTextItem(card, card::kItemPaymentNotes).c_str();
}

std::int32_t ReceiveMoney_Record(ReceiveMoneyReceipt* r) {
  if (r->outOfBalance != 0) {
    AlertFromStringList(kReceiveMoneyTexts, kReceiveOutOfBalanceItem);
    ProgramFailureFlag = 1;
    return 0;
  }
  if (r->toUndeposited && GetLinkedAccount(kRoleUndepositedFunds, 0) == 0) {
    AlertFromStringList(kReceiveMoneyTexts, kNoUndepositedItem);
    ProgramFailureFlag = 1;
    return 0;
  }
  AssignNumber(r);
  DropEmptyRows(r);
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = r->date;
  header->yearEnd = r->dateFlag ? 1 : 0;
  header->memo = r->memo.empty() ? nullptr : NewTextBlock(r->memo.c_str());
  header->journalClass = kReceiveJournalClass;
  header->sourceKind = kReceiveMoneyWindowKind;
  header->secondKind = kReceiveMoneyWindowKind;
  header->payment = NewPaymentDetails(*r);
  std::strncpy(header->reference, r->idNumber.c_str(), sizeof header->reference - 1);
  r->lines[0].account = ReceiveMoney_AccountInUse(*r);
  r->lines[0].flagG = 1;
  for (std::int32_t i = 0; i < RowCount(*r); ++i) r->lines[i].card = r->card;
  const std::int32_t first = PostTransactionLinesForCurrentWindow(header, &r->lines);
  DisposeAndClear(&header->payment);
  TransactionLine* noLines = nullptr;
  FreeTransaction(&header, &noLines);
  if (first == 0 || ProgramFailureFlag != 0) {
    MarkUpdateForAbort();
    return 0;
  }
  if (r->mode == 1 && r->recordId != 0) AdvanceRecurringSchedule(r->recordId, r->date);
  return first;
}

bool ReceiveMoney_LoadTemplate(ReceiveMoneyReceipt* r, std::int32_t templateId, DayNumber date) {
  TransactionLine* lines = nullptr;
  std::string memo;
  if (LoadRecurringLines(templateId, &lines, &memo) == 0) {
    TransactionHeader* noHeader = nullptr;
    FreeTransaction(&noHeader, &lines);
    return false;
  }
  ReceiveMoney_FreeReceipt(r);
  r->lines = lines;
  r->mode = 1;
  r->recordId = templateId;
  r->undepositedAccount = GetLinkedAccount(kRoleUndepositedFunds, 0);
  TransactionLine& deposit = r->lines[0];
  r->toUndeposited = r->undepositedAccount != 0 && deposit.account == r->undepositedAccount;
  if (!r->toUndeposited) r->depositAccount = deposit.account;
  deposit.flagG = 1;
  r->amountReceived = R2(deposit.debit - deposit.credit);
  for (std::int32_t i = 1; i < RowCount(*r); ++i) {
    TransactionLine& line = r->lines[i];
    if (line.job == 0) continue;
    NewZeroedBlock(&line.jobAllocations, sizeof(AllocationEntry));
    if (line.jobAllocations != nullptr) line.jobAllocations[0] = {line.debit, line.credit, line.job, 0, 0};
    line.job = 0;
  }
  const std::int32_t card = deposit.card;
  ReceiveMoney_SetCard(r, card);
  r->memo = memo;
  r->date = date;
  r->idNumber = SpendMoney_ToBeAssignedMarker();
  Recount(r);
  AppendBlankRow(r);
  return true;
}

void ReceiveMoney_BuildRecap(const ReceiveMoneyReceipt& r) {
  TransactionHeader header{};
  header.date = r.date;
  header.yearEnd = r.dateFlag ? 1 : 0;
  header.memo = const_cast<char*>(r.memo.c_str());
  header.journalClass = kReceiveJournalClass;
  header.sourceKind = kReceiveMoneyWindowKind;
  std::strncpy(header.reference, r.idNumber.c_str(), sizeof header.reference - 1);
  // The copies share the memo and job blocks of the receipt's lines, which
  // the receipt keeps owning; only the array is freed.
  TransactionLine* lines = nullptr;
  for (std::int32_t i = 0; i < RowCount(r); ++i) {
    const TransactionLine& line = r.lines[i];
    if (line.debit == 0 && line.credit == 0) continue;
    const std::int32_t n = LineCount(lines);
    Lines_Insert(&lines, n);
    lines[n] = line;
    if (i == 0) lines[n].account = ReceiveMoney_AccountInUse(r);
  }
  if (lines == nullptr) return;
  Recap_BuildFromDocument(&header, lines);
  DisposeAndClear(&lines);
}

TransactionLine* ReceiveMoney_CopyForRecurring(const ReceiveMoneyReceipt& r) {
  TransactionLine* copy = nullptr;
  for (std::int32_t i = 0; i < RowCount(r); ++i) {
    const TransactionLine& line = r.lines[i];
    if (i > 0 && line.account == 0) continue;
    const std::int32_t n = LineCount(copy);
    Lines_Insert(&copy, n);
    TransactionLine& out = copy[n];
    out.account = i == 0 ? ReceiveMoney_AccountInUse(r) : line.account;
    out.debit = line.debit;
    out.credit = line.credit;
    out.card = r.card;
    if (AllocationCount(line.jobAllocations) > 0) out.job = line.jobAllocations[0].target;
    if (line.memo != nullptr) out.memo = NewTextBlock(line.memo);
  }
  return copy;
}

bool ReceiveMoney_Load(ReceiveMoneyReceipt* r, std::int32_t firstLine) {
  ReceiveMoney_FreeReceipt(r);
  const std::uint8_t* first = UseRecordAtLeast(kRecordTypeJournal, firstLine, journal::kSize);
  if (first == nullptr) return false;
  std::uint8_t key[4];
  std::memcpy(key, first + journal::kSetId, 4);
  ReleaseRecord(kRecordTypeJournal, firstLine);
  r->recordId = firstLine;
  r->mode = IsTransactionChangeable(kRecordTypeJournal, firstLine) != 0 ? 2 : 3;
  r->undepositedAccount = GetLinkedAccount(kRoleUndepositedFunds, 0);
  const std::uint8_t* rec = FindRecord(kRecordTypeJournal, journal::kIndexSet, key, 4, kRelationEqual);
  while (rec != nullptr) {
    const std::int32_t id = RecordImageId(rec);
    const std::int32_t n = RowCount(*r);
    Lines_Insert(&r->lines, n);
    TransactionLine& line = r->lines[n];
    line.account = GetField<std::int32_t>(rec, journal::kAccount);
    line.card = GetField<std::int32_t>(rec, journal::kCard);
    SetSides(line, journal::SignedAmount(rec), false);
    if (id == firstLine) {
      ReadFirstLine(r, rec);
      line.flagG = 1;
      r->toUndeposited = r->undepositedAccount != 0 && line.account == r->undepositedAccount;
      if (!r->toUndeposited) r->depositAccount = line.account;
    }
    ReleaseRecord(kRecordTypeJournal, id);
    rec = NextMatchingRecord(kRecordTypeJournal, journal::kIndexSet, key, 4, kRelationEqual);
  }
  if (RowCount(*r) == 0) return false;
  r->amountReceived = R2(r->lines[0].debit - r->lines[0].credit);
  Recount(r);
  AppendBlankRow(r);
  return true;
}

bool ReceiveMoney_PrepareReversal(ReceiveMoneyReceipt* r) {
  if (r->mode != 3) return false;
  r->memo = std::string(GetIndString(kReceiveMoneyTexts, kReversalMemoBefore).c_str()) + r->idNumber +
            GetIndString(kReceiveMoneyTexts, kReversalMemoBetween).c_str() + FormatDate(r->date, r->dateFlag).c_str();
  r->idNumber = SpendMoney_ToBeAssignedMarker();
  for (std::int32_t i = 0; i < RowCount(*r); ++i) {
    TransactionLine& line = r->lines[i];
    std::swap(line.debit, line.credit);
    std::swap(line.taxDebit, line.taxCredit);
  }
  r->amountReceived = -r->amountReceived;
  Recount(r);
  r->recordId = 0;
  r->mode = 4;
  return true;
}

// Electronic payments (see electronic_payments.h).
#include "banking/electronic_payments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "banking/cash_services.h"
#include "cards/card_fields.h"
#include "cards/employee_details.h"
#include "cards/payment_details.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "ledger/general_journal_recap.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"
#include "objects/transaction_amounts.h"
#include "objects/transaction_lines.h"
#include "trade/payment_application.h"

namespace {

// Gathers the payments waiting in a clearing account into one transaction that moves them to the
// pay-from account, and lists, totals, checks, reverses, previews or deletes such transactions.
// Callers first set the shared list settings and rebuild the list; the ids copied from it then go
// through selection, totals, payee checks and posting. Progress is kept in the status on the
// journal lines, which is read from the record again before it is changed. Posting, reversal and
// preview all build their lines through BalancedLines, so they share one way of adding up and
// balancing. Payments change status only after their transaction has posted.
constexpr int kServiceAccountOffset = 628;
constexpr std::int32_t kEPayJournalClass = 3;
constexpr std::int16_t kItemNotAPayee = 41;
constexpr std::int16_t kItemNoBankDetails = 43;
// Bit 16 of the vendor card's 32-bit flags; employees answer the same question through a call of
// their own.
constexpr std::uint32_t kSavingsBit = 1u << 16;

// A copy of the journal fields needed here, so that no record stays in use while other calls run.
// With found false the other members keep their defaults, and status 0 then looks like a waiting
// payment, so found has to be tested first.
struct PaymentLine {
  bool found = false;
  std::int16_t status = 0;
  bool credit = false;
  bool carriesCurrency = false;
  // On a line of an electronic payment transaction, the payment line that it pays; a reversal
  // follows it back to the payment.
  std::int32_t linked = 0;
  std::int32_t setId = 0;
  std::int32_t account = 0;
};

PaymentLine Read(std::int32_t line) {
  PaymentLine p;
  // Ids of zero or below are never looked up and come back as not found.
  const std::uint8_t* r = line > 0 ? UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize) : nullptr;
  if (r == nullptr) return p;
  p.found = true;
  p.status = GetField<std::int16_t>(r, journal::kPaymentStatus);
  p.credit = journal::IsCredit(r);
  p.carriesCurrency = GetField<std::int32_t>(r, journal::kCurrencyRecord) != 0;
  p.linked = GetField<std::int32_t>(r, journal::kLinkedLine);
  p.setId = GetField<std::int32_t>(r, journal::kSetId);
  p.account = GetField<std::int32_t>(r, journal::kAccount);
  ReleaseRecord(kRecordTypeJournal, line);
  return p;
}

// Stores the status, marked, and announces the payment's entry.
void StoreStatus(std::int32_t line, std::int16_t status) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  // A line whose record cannot be had is passed over: nothing is stored, marked or announced.
  if (r == nullptr) return;
  PutField<std::int16_t>(r, journal::kPaymentStatus, status);
  ReleaseRecord(kRecordTypeJournal, line);
  MarkRecordChanged(kFieldPaymentStatus, line);
  // The announcement names the entry by its first line, whichever of its lines holds the status.
  const std::int32_t first = GetTransactionFirstLine(line);
  if (first != 0) NotifyFieldChanged(kFieldPaymentOfEntry, first);
}

// The status of a payment and of its twin when it carries a currency.
void SetPaymentStatus(std::int32_t line, const PaymentLine& p, std::int16_t status) {
  StoreStatus(line, status);
  // Only carriesCurrency is taken from the copy, so it does not matter that its status is out of
  // date by now.
  if (p.carriesCurrency && IsMultiCurrencyEnabled()) ElectronicPayment_SetTwinStatus(line, status);
}

// Moves a payment's status from one value to another; false when it holds
// neither.
bool MoveStatus(std::int32_t line, std::int16_t from, std::int16_t to) {
  const PaymentLine p = Read(line);
  // Holding the target status already counts as success. Moving 0 to 1 gives true for a payment at
  // 0 or 1, and false for one at 2, which stays paid.
  if (!p.found || (p.status != from && p.status != to)) return false;
  // A payment already at the target is not written again, so nothing is marked or announced for
  // it.
  if (p.status == from) SetPaymentStatus(line, p, to);
  return true;
}

// The flag handed on is true under the same two conditions that send a status to the twin line:
// the line carries a currency record and multiple currencies are on.
double PaymentAmount(std::int32_t line, const PaymentLine& p) {
  return JournalLine_GetAmountValue(line, p.carriesCurrency && IsMultiCurrencyEnabled());
}

// Copies the ids out, because the block belongs to the list and goes when the list is freed. A
// list without a block gives an empty vector.
std::vector<std::int32_t> ListRows() {
  const std::int32_t* block = RecordListBlock(kElectronicPaymentsList);
  const std::int32_t count = RecordListCount(kElectronicPaymentsList);
  return block != nullptr ? std::vector<std::int32_t>(block, block + count) : std::vector<std::int32_t>{};
}

// Builds from whatever the shared settings say at this moment, so one of the two settings methods
// has to run first.
std::vector<std::int32_t> Rebuild() {
  FreeRecordList(kElectronicPaymentsList);
  BuildRecordList(kElectronicPaymentsList);
  return ListRows();
}

TransactionLine* FirstLine(std::int32_t payFrom) {
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  lines[0].account = payFrom;
  lines[0].valueE = kPaymentLineOfTransaction;
  return lines;
}

void Balance(TransactionLine* lines, double total) {
  if (total >= 0) {
    lines[0].debit = total;
  } else {
    lines[0].credit = RoundToDecimals(2, -total);
  }
}

// The pay-from line, then one line for each payment still there, made by
// fill, and the pay-from line balancing them.
template <typename Fill>
TransactionLine* BalancedLines(std::int32_t payFrom, const std::vector<std::int32_t>& payments, Fill fill) {
  TransactionLine* lines = FirstLine(payFrom);
  double total = 0;
  for (const std::int32_t id : payments) {
    const PaymentLine row = Read(id);
    // A payment that is gone adds neither a line nor an amount, so the rest still balance.
    if (!row.found) continue;
    const std::int32_t n = LineCount(lines);
    Lines_Insert(&lines, n);
    // Taken only after the insert, which is given the address of the pointer and may replace the
    // block.
    TransactionLine& line = lines[n];
    fill(id, row, &line);
    // Rounding at each step keeps binary fractions from piling up: 0.10 + 0.20 is brought back to
    // 0.30 before the next amount is added.
    total = RoundToDecimals(2, total + line.credit - line.debit);
  }
  Balance(lines, total);
  return lines;
}

// One clearing line per payment, on the side that reverses it, linked.
TransactionLine* PaymentLines(const ElectronicPaymentEntry& entry, const std::vector<std::int32_t>& payments) {
  // A payment that credited the clearing account with 120.00 gets a debit of 120.00 here, which
  // takes it out of that account again.
  return BalancedLines(entry.payFrom, payments, [&entry](std::int32_t id, const PaymentLine& p, TransactionLine* line) {
    line->account = entry.clearing;
    (p.credit ? line->debit : line->credit) = PaymentAmount(id, p);
    line->valueE = kPaymentLineOfTransaction;
    // The payment's own line id, the link a later reversal needs to find it.
    line->valueA = id;
  });
}

// The reversal of a recorded transaction's payment lines: each on the
// other side, linked to the payment it paid.
TransactionLine* ReversalLines(std::int32_t payFrom, const std::vector<std::int32_t>& rows) {
  return BalancedLines(payFrom, rows, [](std::int32_t id, const PaymentLine& row, TransactionLine* line) {
    // The account comes from the recorded line, not from the entry, so a reversal needs no
    // clearing account in its entry.
    line->account = row.account;
    (row.credit ? line->debit : line->credit) = PaymentAmount(id, row);
    line->valueE = kPaymentLineOfTransaction;
    // Links to the original payment, not to the transaction line being reversed.
    line->valueA = row.linked;
  });
}

// A recorded transaction's payment lines as they stand.
TransactionLine* RecordedLines(std::int32_t payFrom, const std::vector<std::int32_t>& rows) {
  // Amounts keep their recorded side, and status and link are left unset, as these lines serve
  // only the recap.
  return BalancedLines(payFrom, rows, [](std::int32_t id, const PaymentLine& row, TransactionLine* line) {
    line->account = row.account;
    (row.credit ? line->credit : line->debit) = PaymentAmount(id, row);
  });
}

TransactionHeader* NewHeader(const ElectronicPaymentEntry& entry) {
  TransactionHeader* header = nullptr;
  // Starting from zeroes leaves every member not set below at zero.
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = entry.date;
  header->memo = entry.memo.empty() ? nullptr : NewTextBlock(entry.memo.c_str());
  header->journalClass = kEPayJournalClass;
  header->sourceKind = kElectronicPaymentsKind;
  header->secondKind = kElectronicPaymentsKind;
  header->flagW = 1;
  // Copies at most one character less than the field holds; the last byte stays zero from the
  // zeroed block, so a long number is cut but still ends properly.
  std::strncpy(header->reference, entry.idNumber.c_str(), sizeof header->reference - 1);
  return header;
}

// Takes the next list number when the entry has none.
void TakeNumber(ElectronicPaymentEntry& entry) {
  // A number already in the entry is kept and the counter is left alone. Otherwise the number
  // taken is written back to the entry, where the header and the caller find it.
  if (!entry.idNumber.empty()) return;
  entry.idNumber = FormatNextListNumber(1);
  SetNextListNumber(entry.idNumber.c_str());
}

// The header copies the number from the entry, so TakeNumber has to run before this.
std::int32_t PostLines(ElectronicPaymentEntry& entry, TransactionLine* lines) {
  return PostCashTransaction(NewHeader(entry), lines);
}

// Gives 0 both when there is no card and when its record cannot be had.
std::int16_t CardKind(std::int32_t card) {
  const std::uint8_t* r = card > 0 ? UseRecord(kRecordTypeCard, card) : nullptr;
  if (r == nullptr) return 0;
  const std::int16_t kind = RecordImageKind(r);
  ReleaseRecord(kRecordTypeCard, card);
  return kind;
}

}  // namespace

std::string ElectronicPayment_KindText(std::int16_t kind) {
  // The order here is the order of the texts in the list, whose items count from 1: kind 31 is
  // found at index 1 and gives item 2.
  const std::int16_t kinds[4] = {kPaymentKindSpendMoney, kPaymentKindPayBills, kPaymentKindPayEmployee,
                                 kPaymentKindPayLiabilities};
  for (std::int16_t i = 0; i < 4; ++i) {
    if (kinds[i] == kind) return GetIndString(kElectronicPaymentKindTexts, static_cast<std::int16_t>(i + 1)).c_str();
  }
  return {};
}

std::int32_t GetElectronicPaymentsBankAccount() { return GetCompanyLong(kServiceAccountOffset); }

// Only changes the shared settings; the list itself stays as it is until it is next built.
void ElectronicPayments_ListWaiting(std::int32_t clearing, DayNumber date, std::int32_t filter) {
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.electronicMode = false;
  settings.electronicAccount = clearing;
  settings.electronicDate = date;
  settings.electronicYearEnd = false;
  settings.electronicKind = filter;
}

// Leaves the account, date and filter of the waiting list as they were.
void ElectronicPayments_ListTransaction(std::int32_t shownLine) {
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.electronicMode = true;
  settings.electronicLine = shownLine;
}

// Replaces the one shared list, while vectors returned earlier keep their ids.
std::vector<std::int32_t> ElectronicPayments_Listed(std::int32_t clearing, DayNumber date, std::int32_t filter) {
  ElectronicPayments_ListWaiting(clearing, date, filter);
  return Rebuild();
}

std::vector<std::int32_t> ElectronicPayments_LinesOf(std::int32_t shownLine) {
  ElectronicPayments_ListTransaction(shownLine);
  return Rebuild();
}

// A missing line also gives 0, the same value as a waiting payment; callers that must tell them
// apart check that the line exists.
std::int16_t ElectronicPayment_GetStatus(std::int32_t line) { return Read(line).status; }

void ElectronicPayment_SetTwinStatus(std::int32_t line, std::int16_t status) {
  ElectronicPayment_UpdateCurrency(line, status);
}

bool ElectronicPayment_SetSelected(std::int32_t line, bool select) {
  return select ? MoveStatus(line, kPaymentWaiting, kPaymentSelected)
                : MoveStatus(line, kPaymentSelected, kPaymentWaiting);
}

bool ElectronicPayments_SelectAll(const std::vector<std::int32_t>& lines, bool select) {
  bool changed = false;
  for (const std::int32_t line : lines) {
    const std::int16_t before = ElectronicPayment_GetStatus(line);
    // Success alone does not prove a change, since a payment that already stood that way also
    // gives true; hence the status before and after is compared.
    if (ElectronicPayment_SetSelected(line, select) && before != ElectronicPayment_GetStatus(line)) changed = true;
  }
  return changed;
}

double ElectronicPayments_Total(const std::vector<std::int32_t>& rows, std::int32_t mode, std::int32_t* count) {
  double total = 0;
  *count = 0;
  const bool shown = mode == kEPayChangeable || mode == kEPayLocked;
  for (const std::int32_t id : rows) {
    const PaymentLine p = Read(id);
    // Only the new mode leaves out rows that are not selected; the other modes count every row
    // still there.
    if (!p.found || (mode == kEPayNew && p.status != kPaymentSelected)) continue;
    const double amount = PaymentAmount(id, p);
    // A payment credited with 80.00 adds 80.00 in the new mode. Once recorded, its transaction
    // line is a debit of 80.00, and with shown true that adds 80.00 as well.
    total += p.credit != shown ? amount : -amount;
    ++*count;
  }
  return RoundToDecimals(2, total);
}

std::vector<std::int32_t> ElectronicPayments_Selected(const std::vector<std::int32_t>& rows) {
  std::vector<std::int32_t> selected;
  for (const std::int32_t id : rows) {
    if (ElectronicPayment_GetStatus(id) == kPaymentSelected) selected.push_back(id);
  }
  return selected;
}

bool ElectronicPayments_IsReversed(std::int32_t shownLine) {
  // Only the first line carries the reversed mark, so any line of the transaction may be given.
  // Without a first line the status reads 0 and the answer is false.
  return ElectronicPayment_GetStatus(GetTransactionFirstLine(shownLine)) == kPaymentTransactionReversed;
}

std::int32_t ElectronicPayment_Payee(std::int32_t line) { return JournalLine_GetCardId(line); }

bool ElectronicPayment_PayeeBank(std::int32_t line, PayeeBank* bank) {
  *bank = PayeeBank{};
  const std::int32_t card = ElectronicPayment_Payee(line);
  const std::int16_t kind = CardKind(card);
  if (kind == card::kEmployee) {
    bank->routing = Employee_GetBankItem(card, 0, BankItem::kRouting).c_str();
    bank->account = Employee_GetBankItem(card, 0, BankItem::kNumber).c_str();
    bank->savings = Employee_IsSavingsAccount(card, 0);
  } else if (kind == card::kVendor) {
    // Asks for enough bytes to cover the whole 32-bit flags field read below.
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kFlags + 4);
    if (r == nullptr) return false;
    bank->savings = (GetField<std::uint32_t>(r, card::kFlags) & kSavingsBit) != 0;
    ReleaseRecord(kRecordTypeCard, card);
    bank->routing = Card_GetTextItem(card, card::kItemBankRouting).c_str();
    bank->account = Card_GetTextItem(card, card::kItemBankAccount).c_str();
  } else {
    return false;
  }
  // When one of the two numbers is missing the answer is false, but what was found stays in bank;
  // callers go by the result.
  return !bank->routing.empty() && !bank->account.empty();
}

std::int32_t ElectronicPayments_CheckPayees(const std::vector<std::int32_t>& payments) {
  for (const std::int32_t line : payments) {
    const std::int32_t card = ElectronicPayment_Payee(line);
    const std::int16_t kind = CardKind(card);
    // ElectronicPayment_PayeeBank gives false for a wrong kind of payee too, so the kind is tested
    // first to choose the right message.
    if (kind != card::kVendor && kind != card::kEmployee) {
      AlertFromStringList(kElectronicPaymentTexts, kItemNotAPayee);
      return line;
    }
    PayeeBank bank;
    if (!ElectronicPayment_PayeeBank(line, &bank)) {
      AlertListStringParams(kElectronicPaymentTexts, kItemNoBankDetails, Card_GetFullName(card).c_str(), "", "", "");
      return line;
    }
  }
  return 0;
}

std::int32_t ElectronicPayments_Post(ElectronicPaymentEntry& entry, const std::vector<std::int32_t>& payments) {
  std::vector<std::int32_t> payable;
  for (const std::int32_t id : payments) {
    const std::int16_t status = ElectronicPayment_GetStatus(id);
    // The line must be found as well, because a missing one reads as status 0. Of payments at 0, 1
    // and 2 the first two are payable, whether selected or not.
    if (Read(id).found && (status == kPaymentWaiting || status == kPaymentSelected)) payable.push_back(id);
  }
  // These checks come before TakeNumber, so a refused posting uses up no number.
  if (payable.empty() || entry.payFrom == 0 || entry.clearing == 0 || entry.date == 0) return 0;
  TakeNumber(entry);
  const std::int32_t first = PostLines(entry, PaymentLines(entry, payable));
  if (first == 0) return 0;
  // Reached only once the transaction stands; a failed posting leaves the payments' statuses as
  // they were.
  for (const std::int32_t id : payable) SetPaymentStatus(id, Read(id), kPaymentPaid);
  NotifyListUpdate(kElectronicPaymentsList, nullptr, false);
  return first;
}

std::int32_t ElectronicPayments_PostReversal(ElectronicPaymentEntry& entry, std::int32_t shownLine) {
  const std::int32_t shownFirst = GetTransactionFirstLine(shownLine);
  if (shownFirst == 0 || ElectronicPayments_IsReversed(shownLine) || entry.payFrom == 0 || entry.date == 0) return 0;
  // This also points the shared list at the shown transaction; the loop below works on its own
  // copy of the ids.
  const std::vector<std::int32_t> rows = ElectronicPayments_LinesOf(shownLine);
  TransactionLine* lines = ReversalLines(entry.payFrom, rows);
  TakeNumber(entry);
  const std::int32_t first = PostLines(entry, lines);
  if (first == 0) return 0;
  for (const std::int32_t id : rows) {
    // Each row is a line of the transaction; its link leads to the payment whose status has to go
    // back.
    const std::int32_t paid = Read(id).linked;
    const PaymentLine p = Read(paid);
    if (!p.found) continue;
    if (p.status == kPaymentPaid) {
      SetPaymentStatus(paid, p, kPaymentWaiting);
    } else {
      std::fprintf(stderr, "zorv: reversing an electronic payment left payment line %d at status %d\n", paid,
                   p.status);
    }
  }
  // The mark goes on the shown transaction, not on the new one, and makes a second call stop at
  // the check above.
  StoreStatus(shownFirst, kPaymentTransactionReversed);
  NotifyListUpdate(kElectronicPaymentsList, nullptr, false);
  return first;
}

void ElectronicPayments_BuildRecap(const ElectronicPaymentEntry& entry, std::int32_t mode,
                                   const std::vector<std::int32_t>& rows) {
  if (entry.payFrom == 0 || rows.empty()) return;
  TransactionLine* lines = nullptr;
  if (mode == kEPayReversal) {
    lines = ReversalLines(entry.payFrom, rows);
  } else if (mode == kEPayNew) {
    lines = PaymentLines(entry, rows);
  } else {
    lines = RecordedLines(entry.payFrom, rows);
  }
  ElectronicPaymentEntry shown = entry;
  // The number is only formatted, into a copy of the entry, and the counter is not moved, so a
  // preview uses up no number.
  if (shown.idNumber.empty()) shown.idNumber = FormatNextListNumber(1);
  TransactionHeader* header = NewHeader(shown);
  // A single line is the pay-from line alone, which means that none of the rows was found.
  if (LineCount(lines) > 1) Recap_BuildFromDocument(header, lines);
  // Nothing was posted, so the header and lines built here are freed here.
  FreeTransaction(&header, &lines);
}

bool ElectronicPayments_Delete(std::int32_t shownLine) {
  const std::int32_t first = GetTransactionFirstLine(shownLine);
  if (first == 0) return false;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, first, journal::kSize);
  const char* text = reinterpret_cast<const char*>(r + journal::kReference);
  // Copied before the transaction is unposted, since the number is needed afterwards; the length
  // is bounded in case the text fills its field with no closing zero.
  const std::string reference(text, strnlen(text, journal::kReferenceLength));
  ReleaseRecord(kRecordTypeJournal, first);
  UnpostTransactionWithCopy(first, true, false);
  if (ProgramFailureFlag != 0) {
    MarkUpdateForAbort();
    return false;
  }
  // Given back only after unposting succeeded; otherwise a transaction still recorded could share
  // its number with a new one.
  if (!reference.empty()) ReleaseListNumber(reference.c_str());
  NotifyListUpdate(kElectronicPaymentsList, nullptr, false);
  return true;
}

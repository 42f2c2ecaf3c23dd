// Money received that pays no invoice (see receive_money_receipt.h).
#include "banking/receive_money_receipt.h"

#include <cstring>
#include <utility>
#include <vector>

#include "banking/spend_money_payment.h"
#include "cards/card_fields.h"
#include "cards/payment_details.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "ledger/general_journal_recap.h"
#include "ledger/recurring_templates.h"
#include "objects/change_rules.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"

namespace {

// Record and ReceiveMoney_BuildRecap both put this class in the header, so the recap shows the
// journal class that posting uses.
constexpr std::int32_t kReceiveJournalClass = 4;
constexpr std::int16_t kPrefTaxInclusive = 900;
constexpr std::int16_t kNoUndepositedItem = 55;
constexpr std::int16_t kReversalMemoBefore = 38;
constexpr std::int16_t kReversalMemoBetween = 37;
constexpr std::int16_t kItemMemo = 1;
constexpr std::int32_t kFieldJournalFlags = 3746;
// Line 0 must be a bank account when the lines are checked, unless it is
// undeposited funds.
constexpr std::int32_t kCheckBankLine = 1;
// Undeposited funds need not be a bank account, so ReceiveMoney_LinesUsable passes this value
// while the receipt goes there.
constexpr std::int32_t kCheckAnyLine = 0;
// Re-check messages of list 1410.
constexpr std::int16_t kNoDepositAccountLeftItem = 27;
// ReceiveMoney_Recheck uses the items below in two ways. Some are handed back as closeItem, which
// ends the check at once; the others are queued as messages and the check goes on.
constexpr std::int16_t kChangedElsewhereItem = 40;
constexpr std::int16_t kDeletedItem = 41;
constexpr std::int16_t kCardGoneItem = 42;
constexpr std::int16_t kJobGoneItem = 43;
constexpr std::int16_t kAccountGoneItem = 44;
constexpr std::int16_t kDepositAccountReplacedItem = 45;
constexpr std::int16_t kCurrencyGoneItem = 47;
constexpr std::int16_t kDepositAccountCurrencyItem = 48;
constexpr std::int16_t kLineAccountCurrencyItem = 49;

// Amounts are rounded to two decimals before they are stored or compared. Without this, sums of
// binary fractions could leave a tiny remainder, and the test of outOfBalance against 0 in
// ReceiveMoney_Record would refuse a balanced receipt.
double R2(double x) { return RoundToDecimals(2, x); }

std::int32_t RowCount(const ReceiveMoneyReceipt& r) { return LineCount(r.lines); }

// Lines_Insert is given the address of the array pointer, so the array may move. Don't use a
// TransactionLine reference taken before this call after it.
void AppendBlankRow(ReceiveMoneyReceipt* r) { Lines_Insert(&r->lines, RowCount(*r)); }

// Puts a signed amount on a line: above 0 on the side given, below 0 on
// the other as its absolute value. Without a tax code the amount is its
// own tax base: the tax-inclusive pair holds the same.
void SetSides(TransactionLine& line, double amount, bool credit) {
  // All four sides are cleared first, so a line that changes sign keeps nothing on its former
  // side.
  line.debit = line.credit = line.taxDebit = line.taxCredit = 0;
  const double value = R2(amount < 0 ? -amount : amount);
  // With credit true, 25 goes to credit and -25 becomes a debit of 25. With credit false, 25 goes
  // to debit and -25 becomes a credit of 25.
  if ((amount >= 0) == credit) {
    line.credit = line.taxCredit = value;
  } else {
    line.debit = line.taxDebit = value;
  }
}

double AllocatedTotal(const ReceiveMoneyReceipt& r) {
  double sum = 0;
  for (std::int32_t i = 1; i < RowCount(r); ++i) sum += ReceiveMoney_RowAmount(r.lines[i]);
  return sum;
}

// With 100 received and rows of 60 and 30, outOfBalance is 10. It is a stored value, so any change
// to the amount received or to a row's amount must be followed by this call.
void Recount(ReceiveMoneyReceipt* r) { r->outOfBalance = R2(r->amountReceived - AllocatedTotal(*r)); }

// A receipt carries the to-be-assigned marker until it is recorded, so the next number is drawn
// here and not when the receipt is started. A number already on the receipt is kept.
void AssignNumber(ReceiveMoneyReceipt* r) {
  if (!r->idNumber.empty() && r->idNumber != SpendMoney_ToBeAssignedMarker()) return;
  r->idNumber = FormatNextDocumentNumber(kDocumentReceive);
  SetNextDocumentNumber(kDocumentReceive, r->idNumber.c_str());
}

// Lines without an account, or with nothing on them, are not recorded;
// the deposit line always is.
void DropEmptyRows(ReceiveMoneyReceipt* r) {
  // The loop runs from the end because deleting a line moves the later ones down; going forward
  // would skip the line after each deleted one. It stops at 1 to spare the deposit line.
  for (std::int32_t i = RowCount(*r) - 1; i >= 1; --i) {
    const TransactionLine& line = r->lines[i];
    // A tax code alone counts as content, so a line with an account and a tax code stays even when
    // its amounts are all zero.
    const bool empty = line.debit == 0 && line.credit == 0 && line.taxDebit == 0 && line.taxCredit == 0 &&
                       line.taxCode == 0;
    if (line.account != 0 && !empty) continue;
    // The line owns these two blocks. They are freed while the line still holds the pointers to
    // them.
    DisposeAndClear(&r->lines[i].jobAllocations);
    DisposeAndClear(&r->lines[i].memo);
    Lines_Delete(&r->lines, i);
  }
}

// The payment details posting stores: the method and its texts, the card
// number masked; never the security code or the track.
PaymentDetails* NewPaymentDetails(const ReceiveMoneyReceipt& r) {
  PaymentDetails* details = nullptr;
  NewZeroedBlock(&details, sizeof(PaymentDetails));
  if (details == nullptr) return nullptr;
  // Masking and wiping are done on a copy, so the receipt keeps its full details if posting fails
  // and the user tries again.
  PaymentDetailsBlock kept = r.details;
  if (kept.method < 0) kept.method = 0;
  const sys::CString methodName = kept.method > 0 ? ListEntry_GetName(kept.method) : sys::CString();
  // The number is masked before the copy is wiped and written to the posting block, so the full
  // number does not reach what is stored.
  kept.cardNumber = MaskNumberText(kept.cardNumber.c_str(), methodName.c_str()).c_str();
  PaymentDetails_WipeSecrets(&kept);
  PaymentDetails_FillPosting(kept, details);
  return details;
}

// Fills the fields that belong to the whole receipt from its first journal line; ReceiveMoney_Load
// calls it for that line alone. It expects a freshly reset receipt, since the memo is left as it
// is when the record has no header text.
void ReadFirstLine(ReceiveMoneyReceipt* r, const std::uint8_t* record) {
  const char* reference = reinterpret_cast<const char*>(record + journal::kReference);
  // The reference is a fixed-length field that may fill its whole length without a terminating
  // zero, so its length is bounded here.
  r->idNumber.assign(reference, strnlen(reference, journal::kReferenceLength));
  r->date = GetField<DayNumber>(record, journal::kDate);
  r->dateFlag = (journal::Flags(record) & journal::kYearEnd) != 0;
  r->taxInclusive = (journal::Flags(record) & journal::kFlagK) != 0;
  r->card = GetField<std::int32_t>(record, journal::kCard);
  TransactionCurrency_Construct(&r->currency, GetField<std::int32_t>(record, journal::kCurrencyRecord));
  const std::int32_t texts = GetField<std::int32_t>(record, journal::kHeaderText);
  if (texts != 0) r->memo = GetType3Text(kItemMemo, texts).c_str();
}

// A recorded line's tax-inclusive amount, on the side of its amount; lines
// recorded without one take their amount.
void ReadTaxPair(TransactionLine& line, const std::uint8_t* record) {
  // SetSides has already copied the plain amount into the tax-inclusive pair, so returning on 0
  // leaves that amount in place.
  const double tax = GetField<double>(record, journal::kTax);
  if (tax == 0) return;
  const bool credit = journal::IsCredit(record);
  line.taxDebit = line.taxCredit = 0;
  const double value = R2(tax < 0 ? -tax : tax);
  // The sign is read relative to the record's own side. On a credit record 110 becomes a taxCredit
  // of 110 and -110 a taxDebit of 110; on a debit record it is the other way round.
  if ((tax >= 0) == credit) {
    line.taxCredit = value;
  } else {
    line.taxDebit = value;
  }
}

// The setting is held on the receipt and repeated on its lines. Call this again after adding a
// row, or the new row may differ from the rest.
void SetLinesTaxInclusive(ReceiveMoneyReceipt* r) {
  for (std::int32_t i = 0; i < RowCount(*r); ++i) r->lines[i].flagK = r->taxInclusive ? 1 : 0;
}

}  // namespace

// This is the reverse of SetSides with credit true: a credit of 25 reads as 25 and a debit of 25
// as -25.
double ReceiveMoney_RowAmount(const TransactionLine& line) { return line.credit - line.debit; }

// The receipt must already be initialised, because its old lines are freed first. The linked
// account is read before the choice that depends on it, and undeposited funds are chosen only when
// such an account exists.
void ReceiveMoney_NewReceipt(ReceiveMoneyReceipt* r, std::int32_t depositAccount, bool toUndeposited,
                             DayNumber date) {
  ReceiveMoney_FreeReceipt(r);
  r->depositAccount = depositAccount;
  r->undepositedAccount = GetLinkedAccount(kRoleUndepositedFunds, 0);
  r->toUndeposited = toUndeposited && r->undepositedAccount != 0;
  r->date = date;
  r->idNumber = SpendMoney_ToBeAssignedMarker();
  r->taxInclusive = GetPreferenceFlag(kPrefTaxInclusive) != 0;
  AppendBlankRow(r);
  r->lines[0].flagG = 1;
  AppendBlankRow(r);
  ReceiveMoney_SetDepositAccount(r, depositAccount);
  SetLinesTaxInclusive(r);
}

// Frees the lines and returns the receipt to its default state. The card secrets are wiped before
// the assignment, which by itself need not overwrite the old characters in memory.
void ReceiveMoney_FreeReceipt(ReceiveMoneyReceipt* r) {
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &r->lines);
  PaymentDetails_WipeSecrets(&r->details);
  *r = ReceiveMoneyReceipt{};
}

std::int32_t ReceiveMoney_AccountInUse(const ReceiveMoneyReceipt& r) {
  return r.toUndeposited ? r.undepositedAccount : r.depositAccount;
}

void ReceiveMoney_SetDepositChoice(ReceiveMoneyReceipt* r, bool toUndeposited) {
  // A request for undeposited funds falls back to the bank account when no linked account is set
  // or the receipt has a currency record of its own. Callers should read toUndeposited afterwards
  // and not assume their choice was taken.
  r->toUndeposited = toUndeposited && r->undepositedAccount != 0 && r->currency.currency == 0;
  if (RowCount(*r) > 0) r->lines[0].account = ReceiveMoney_AccountInUse(*r);
}

// The receipt takes over the currency of the bank account. An account with a currency record also
// rules out undeposited funds, and rows whose accounts can't be used in that currency are emptied.
void ReceiveMoney_SetDepositAccount(ReceiveMoneyReceipt* r, std::int32_t account) {
  r->depositAccount = account;
  const std::int32_t currency = Cash_AccountCurrency(account);
  TransactionCurrency_SetCurrency(&r->currency, currency, true);
  // A recorded receipt given a bank account is deposited to it.
  if (currency != 0 || r->mode > 1) r->toUndeposited = false;
  if (RowCount(*r) > 0) r->lines[0].account = ReceiveMoney_AccountInUse(*r);
  // Clearing a row neither adds nor removes lines, so the row numbers stay valid during the loop.
  // It does zero the row's amount, which can put the receipt out of balance.
  for (std::int32_t i = 1; i < RowCount(*r); ++i) {
    const std::int32_t row = r->lines[i].account;
    if (row != 0 && currency != 0 && !IsAccountInCurrency(row, currency, true)) ReceiveMoney_SetRowAccount(r, i, 0);
  }
}

bool ReceiveMoney_LinesUsable(const ReceiveMoneyReceipt& r) {
  return CheckLineAccounts(r.lines, r.toUndeposited ? kCheckAnyLine : kCheckBankLine, r.currency.currency);
}

// Checks the receipt against the current records and repairs what it can. The order matters: a
// changed or deleted transaction and a missing currency end the check, and the deposit account is
// settled before the rows are examined.
CashRecheck ReceiveMoney_Recheck(ReceiveMoneyReceipt* r) {
  CashRecheck found;
  if ((r->mode == 2 || r->mode == 3) &&
      !Cash_ShownTransactionStands(kRecordTypeJournal, r->recordId, r->mode == 2, kDeletedItem,
                                   kChangedElsewhereItem, &found)) {
    return found;
  }
  if (r->card != 0 && !Cash_RecordExists(kRecordTypeCard, r->card)) {
    // Setting card 0 reloads the payment details too, so nothing from the missing card stays on
    // the receipt. The lines hold their own card field and are cleared separately.
    ReceiveMoney_SetCard(r, 0);
    for (std::int32_t i = 0; i < RowCount(*r); ++i) r->lines[i].card = 0;
    found.messages.push_back({kCardGoneItem, 0});
  }
  if (Cash_CurrencyGone(r->lines, r->currency.currency) ||
      (r->depositAccount != 0 && Cash_CurrencyGone(nullptr, Cash_AccountCurrency(r->depositAccount)))) {
    found.closeItem = kCurrencyGoneItem;
    return found;
  }
  // Once a message about the deposit account is queued, the message about rows is held back. The
  // rows themselves are still cleared.
  bool said = false;
  // A recorded receipt grouped with undeposited funds names no bank account
  // and keeps the account it was recorded to.
  const bool groupedRecord = r->mode > 1 && r->toUndeposited;
  if (!groupedRecord && !Cash_BankAccountUsable(r->depositAccount, r->currency.currency)) {
    const std::int32_t replacement = DefaultBankAccountForCurrency(r->currency.currency, kReceiveMoneyWindowKind);
    // The default account gets the same test as the one it replaces. If it fails too, there is
    // nowhere to deposit the money and the check ends with a closeItem.
    if (!Cash_BankAccountUsable(replacement, r->currency.currency)) {
      found.closeItem = kNoDepositAccountLeftItem;
      return found;
    }
    r->depositAccount = replacement;
    if (RowCount(*r) > 0) r->lines[0].account = ReceiveMoney_AccountInUse(*r);
    found.messages.push_back({kDepositAccountReplacedItem, 0});
    said = true;
  } else if (!groupedRecord && !IsAccountUsableForCurrencies(r->depositAccount, true)) {
    found.messages.push_back({kDepositAccountCurrencyItem, r->depositAccount});
    said = true;
  }
  const std::int32_t undeposited = GetLinkedAccount(kRoleUndepositedFunds, 0);
  if (r->toUndeposited && !groupedRecord && undeposited != 0 && undeposited != r->undepositedAccount) {
    r->undepositedAccount = undeposited;
    r->lines[0].account = undeposited;
  }
  const CashRowRecheck rows = Cash_RecheckRows(r->lines, r->currency.currency);
  // An emptied row loses its amount as well, so with 100 received and a cleared row of 40,
  // outOfBalance becomes 40 and the receipt can't be recorded until that is allocated again.
  for (const std::int32_t row : rows.cleared) ReceiveMoney_SetRowAccount(r, row, 0);
  if (!said) Cash_AddRowMessage(rows, kAccountGoneItem, kJobGoneItem, kLineAccountCurrencyItem, &found);
  return found;
}

void ReceiveMoney_SetAmountReceived(ReceiveMoneyReceipt* r, double amount) {
  // Rounding comes before the comparison, so entering 10.001 over 10.00 counts as no change and
  // leaves the rows alone.
  amount = R2(amount);
  const double old = r->amountReceived;
  if (amount == old) return;
  SetSides(r->lines[0], amount, false);
  r->amountReceived = amount;
  // If exactly one row has an account, it takes the whole amount: a single row of 80 becomes 150
  // when 150 is received. With two or more such rows none is altered, and the difference shows in
  // outOfBalance.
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

// Gives a row its account and keeps a blank row at the end. Clearing the account also zeroes the
// amount and frees the job allocations; changing from one account to another leaves both as they
// are.
void ReceiveMoney_SetRowAccount(ReceiveMoneyReceipt* r, std::int32_t row, std::int32_t account) {
  TransactionLine& line = r->lines[row];
  if (line.account == account) return;
  line.account = account;
  if (account == 0) {
    SetSides(line, 0, true);
    DisposeAndClear(&line.jobAllocations);
    // Only clearing changes an amount here, so the other branch needs no recount.
    Recount(r);
  } else if (row == RowCount(*r) - 1) {
    // Filling the last row adds a new one. The reference taken above must not be used after this,
    // because the array may have moved.
    AppendBlankRow(r);
    SetLinesTaxInclusive(r);
  }
}

void ReceiveMoney_SetRowAmount(ReceiveMoneyReceipt* r, std::int32_t row, double amount) {
  SetSides(r->lines[row], amount, true);
  Recount(r);
}

void ReceiveMoney_SetCard(ReceiveMoneyReceipt* r, std::int32_t card) {
  r->card = card;
  const std::int32_t method = r->details.method;
  // For an employee the details are loaded from card 0, so no payment details come from the
  // employee's card. The payment method is passed along in both cases.
  if (card != 0 && Card_GetType(card) == card::kEmployee) {
    PaymentDetails_LoadFromCard(0, method, &r->details);
  } else {
    PaymentDetails_LoadFromCard(card, method, &r->details);
  }
  // Set after loading, since for an employee the load was made with card 0 and the receipt must
  // still name the employee.
  r->details.card = card;
}

void ReceiveMoney_SetPaymentMethod(ReceiveMoneyReceipt* r, std::int32_t method) {
  PaymentDetailsBlock& d = r->details;
  if (method == d.method) return;
  const std::int32_t oldKind = PaymentMethodKind(d.method);
  const std::int32_t newKind = PaymentMethodKind(method);
  // Details entered for one kind of method don't fit another, so a change of kind keeps just the
  // card and the notes. Between two methods of the same kind the entered details stay.
  if (oldKind != newKind) {
    PaymentDetailsBlock emptied;
    emptied.card = d.card;
    emptied.notes = d.notes;
    // The old block is wiped before it is overwritten, for the same reason as in
    // ReceiveMoney_FreeReceipt.
    PaymentDetails_WipeSecrets(&d);
    d = emptied;
  }
  d.method = method;
  d.methodKind = static_cast<std::int16_t>(newKind);
}

// This changes the flag alone; the amounts on the lines are not recalculated.
void ReceiveMoney_SetTaxInclusive(ReceiveMoneyReceipt* r, bool taxInclusive) {
  r->taxInclusive = taxInclusive;
  SetLinesTaxInclusive(r);
}

// Changes the tax-inclusive flag on the journal records of a posted receipt without posting it
// again. It returns false when the record named by recordId can't be read.
bool ReceiveMoney_RecordTaxInclusiveOnly(const ReceiveMoneyReceipt& r) {
  const std::uint8_t* first = UseRecordAtLeast(kRecordTypeJournal, r.recordId, journal::kSize);
  if (first == nullptr) return false;
  std::uint8_t key[4];
  // The key is copied out because the record's memory must not be relied on after its release.
  std::memcpy(key, first + journal::kSetId, 4);
  ReleaseRecord(kRecordTypeJournal, r.recordId);
  // The ids are collected first and the records changed in a second pass, so no record is altered
  // while the index search is still running.
  std::vector<std::int32_t> ids;
  for (const std::uint8_t* rec = FindRecord(kRecordTypeJournal, journal::kIndexSet, key, 4, kRelationEqual);
       rec != nullptr; rec = NextMatchingRecord(kRecordTypeJournal, journal::kIndexSet, key, 4, kRelationEqual)) {
    ids.push_back(RecordImageId(rec));
    ReleaseRecord(kRecordTypeJournal, ids.back());
  }
  for (const std::int32_t id : ids) {
    std::uint8_t* rec = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (rec == nullptr) continue;
    const std::uint32_t flags = journal::Flags(rec);
    // Only the one flag bit is set or cleared; the other bits are written back as they were.
    const std::uint32_t wanted = r.taxInclusive ? flags | journal::kFlagK : flags & ~journal::kFlagK;
    // Records that already have the wanted flag are not marked as changed.
    if (wanted != flags) {
      PutField<std::uint32_t>(rec, journal::kFlags, wanted);
      MarkRecordChanged(kFieldJournalFlags, id);
    }
    ReleaseRecord(kRecordTypeJournal, id);
  }
  return true;
}

// Posts the receipt and returns the id of its first journal line, or 0 on failure. The three
// checks come before anything is altered, so a refused receipt uses up no document number and
// keeps its rows. Call it inside an update, because a failed posting marks that update to be
// aborted.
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
  if (!ReceiveMoney_LinesUsable(*r)) {
    ProgramFailureFlag = 1;
    return 0;
  }
  AssignNumber(r);
  DropEmptyRows(r);
  // A receipt made from a recurring template (mode 1) offers its changes back to the template.
  // This follows DropEmptyRows, so the copy holds the same lines that are posted.
  if (r->mode == 1 && r->recordId != 0) {
    Cash_KeepChangesInTemplate(r->recordId, ReceiveMoney_CopyForRecurring(*r), r->memo, r->category);
  }
  SetLinesTaxInclusive(r);
  // ReceiveMoney_NewReceipt reads this preference, so the next new receipt starts with the setting
  // last recorded.
  if (r->mode != 3) SetPreferenceFlag(kPrefTaxInclusive, r->taxInclusive ? 1 : 0);
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = r->date;
  header->yearEnd = r->dateFlag ? 1 : 0;
  header->memo = r->memo.empty() ? nullptr : NewTextBlock(r->memo.c_str());
  header->journalClass = kReceiveJournalClass;
  header->sourceKind = kReceiveMoneyWindowKind;
  header->secondKind = kReceiveMoneyWindowKind;
  header->payment = NewPaymentDetails(*r);
  // The header block was zeroed, so copying at most one character less than the field's size
  // leaves a terminating zero. A longer number is cut off.
  std::strncpy(header->reference, r->idNumber.c_str(), sizeof header->reference - 1);
  r->lines[0].account = ReceiveMoney_AccountInUse(*r);
  r->lines[0].flagG = 1;
  for (std::int32_t i = 0; i < RowCount(*r); ++i) r->lines[i].card = r->card;
  Transaction_AssignCategories(r->lines, r->category);
  const std::int32_t first = PostTransactionLinesWithCurrency(header, &r->lines, r->currency);
  // The payment block made by NewPaymentDetails is freed here, separately from the header.
  DisposeAndClear(&header->payment);
  // An empty line pointer is passed so that just the header is freed. The lines still belong to
  // the receipt.
  TransactionLine* noLines = nullptr;
  FreeTransaction(&header, &noLines);
  // Both signs of failure are tested, because the failure flag can be set even when a line id came
  // back.
  if (first == 0 || ProgramFailureFlag != 0) {
    MarkUpdateForAbort();
    return 0;
  }
  // The schedule moves on only after a successful posting, so a failed attempt leaves the template
  // due.
  if (r->mode == 1 && r->recordId != 0) AdvanceRecurringSchedule(r->recordId, r->date);
  return first;
}

bool ReceiveMoney_LoadTemplate(ReceiveMoneyReceipt* r, std::int32_t templateId, DayNumber date) {
  TransactionLine* lines = nullptr;
  std::string memo;
  // The template is read into local variables, and the receipt is reset only once that has worked.
  // A failed load leaves the current receipt untouched.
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
    // A template line holds a single job, while the receipt works with allocation entries. The job
    // becomes one entry carrying the line's full amount, and the line's own job field is cleared
    // so it isn't held twice.
    NewZeroedBlock(&line.jobAllocations, sizeof(AllocationEntry));
    if (line.jobAllocations != nullptr) line.jobAllocations[0] = {line.debit, line.credit, line.job, 0, 0};
    line.job = 0;
  }
  r->taxInclusive = deposit.flagK != 0;
  for (std::int32_t i = 0; i < RowCount(*r); ++i) {
    TransactionLine& line = r->lines[i];
    // Lines stored without a tax-inclusive amount take their plain amount, the same rule
    // ReadTaxPair applies to recorded lines.
    if (line.taxDebit == 0 && line.taxCredit == 0) {
      line.taxDebit = line.debit;
      line.taxCredit = line.credit;
    }
  }
  const std::int32_t card = deposit.card;
  ReceiveMoney_SetCard(r, card);
  r->memo = memo;
  r->date = date;
  r->idNumber = SpendMoney_ToBeAssignedMarker();
  Recount(r);
  // This comes after the last use of the deposit reference, which may be stale once a row is
  // added.
  AppendBlankRow(r);
  SetLinesTaxInclusive(r);
  return true;
}

void ReceiveMoney_BuildRecap(const ReceiveMoneyReceipt& r) {
  TransactionHeader header{};
  header.date = r.date;
  header.yearEnd = r.dateFlag ? 1 : 0;
  // The header borrows the receipt's own text, so it is valid only while the receipt's memo is
  // unchanged and must not be passed to code that frees it.
  header.memo = const_cast<char*>(r.memo.c_str());
  header.journalClass = kReceiveJournalClass;
  header.sourceKind = kReceiveMoneyWindowKind;
  std::strncpy(header.reference, r.idNumber.c_str(), sizeof header.reference - 1);
  // The copies share the memo and job blocks of the receipt's lines, which
  // the receipt keeps owning; only the array is freed.
  TransactionLine* lines = nullptr;
  for (std::int32_t i = 0; i < RowCount(r); ++i) {
    const TransactionLine& line = r.lines[i];
    // Lines without an amount, such as the blank row at the end, would add nothing to the journal.
    // If no line is left, no recap is built.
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
    out.taxDebit = line.taxDebit;
    out.taxCredit = line.taxCredit;
    out.flagK = r.taxInclusive ? 1 : 0;
    out.card = r.card;
    // A template line has room for one job, so of several allocations just the first job is kept,
    // and on reloading it gets the whole amount.
    if (AllocationCount(line.jobAllocations) > 0) out.job = line.jobAllocations[0].target;
    if (line.memo != nullptr) out.memo = NewTextBlock(line.memo);
  }
  return copy;
}

// Rebuilds a receipt from the journal records that share the first line's set id. The record given
// must be the first one the set index returns, since the amount received is taken from row 0.
bool ReceiveMoney_Load(ReceiveMoneyReceipt* r, std::int32_t firstLine) {
  ReceiveMoney_FreeReceipt(r);
  const std::uint8_t* first = UseRecordAtLeast(kRecordTypeJournal, firstLine, journal::kSize);
  if (first == nullptr) return false;
  std::uint8_t key[4];
  std::memcpy(key, first + journal::kSetId, 4);
  ReleaseRecord(kRecordTypeJournal, firstLine);
  r->recordId = firstLine;
  // Mode 2 is a transaction that may still be changed, mode 3 one that can only be reversed;
  // ReceiveMoney_PrepareReversal accepts mode 3 alone.
  r->mode = IsTransactionChangeable(kRecordTypeJournal, firstLine) != 0 ? 2 : 3;
  r->undepositedAccount = GetLinkedAccount(kRoleUndepositedFunds, 0);
  const std::uint8_t* rec = FindRecord(kRecordTypeJournal, journal::kIndexSet, key, 4, kRelationEqual);
  while (rec != nullptr) {
    const std::int32_t id = RecordImageId(rec);
    // Exchange lines are not rows of the receipt. The record is released before moving on, as on
    // the normal path.
    if ((journal::Flags(rec) & journal::kExchangeLine) != 0) {
      ReleaseRecord(kRecordTypeJournal, id);
      rec = NextMatchingRecord(kRecordTypeJournal, journal::kIndexSet, key, 4, kRelationEqual);
      continue;
    }
    const std::int32_t n = RowCount(*r);
    Lines_Insert(&r->lines, n);
    TransactionLine& line = r->lines[n];
    line.account = GetField<std::int32_t>(rec, journal::kAccount);
    line.card = GetField<std::int32_t>(rec, journal::kCard);
    line.taxCode = GetField<std::int32_t>(rec, journal::kTaxCode);
    // The signed amount is positive for a debit: 100 gives a debit of 100 and -60 a credit of 60.
    // ReadTaxPair must come after this, because SetSides overwrites the tax-inclusive pair.
    SetSides(line, journal::SignedAmount(rec), false);
    ReadTaxPair(line, rec);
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
  PaymentDetails_LoadFromLine(firstLine, &r->details);
  r->details.card = r->card;
  r->amountReceived = R2(r->lines[0].debit - r->lines[0].credit);
  // A deposit debit of 100 with row credits of 60 and 40 gives an outOfBalance of 0.
  Recount(r);
  AppendBlankRow(r);
  SetLinesTaxInclusive(r);
  return true;
}

// Turns a loaded mode 3 receipt into an unposted one with opposite sides. Nothing is written here;
// ReceiveMoney_Record posts it later.
bool ReceiveMoney_PrepareReversal(ReceiveMoneyReceipt* r) {
  if (r->mode != 3) return false;
  // The memo quotes the original ID number, so it has to be built before the number is replaced by
  // the marker.
  r->memo = std::string(GetIndString(kReceiveMoneyTexts, kReversalMemoBefore).c_str()) + r->idNumber +
            GetIndString(kReceiveMoneyTexts, kReversalMemoBetween).c_str() + FormatDate(r->date, r->dateFlag).c_str();
  r->idNumber = SpendMoney_ToBeAssignedMarker();
  // The reversal is a new payment: nothing of the card's charge goes with it.
  const std::int32_t method = r->details.method;
  PaymentDetails_LoadFromCard(0, method, &r->details);
  r->details.card = r->card;
  for (std::int32_t i = 0; i < RowCount(*r); ++i) {
    TransactionLine& line = r->lines[i];
    // A deposit debit of 100 becomes a credit of 100 and a row credit of 60 a debit of 60. The
    // amount received turns to -100 and the rows sum to -100, so the balance stays 0.
    std::swap(line.debit, line.credit);
    std::swap(line.taxDebit, line.taxCredit);
  }
  r->amountReceived = -r->amountReceived;
  Recount(r);
  // Without a record id the reversal is no longer tied to the original, and in mode 4
  // ReceiveMoney_Recheck skips the test whether the shown transaction still stands.
  r->recordId = 0;
  r->mode = 4;
  return true;
}

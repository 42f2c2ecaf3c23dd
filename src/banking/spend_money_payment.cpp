// One payment out of a bank account (see spend_money_payment.h).
#include "banking/spend_money_payment.h"

#include <cstring>
#include <utility>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "ledger/general_journal_recap.h"
#include "ledger/recurring_templates.h"
#include "objects/change_rules.h"
#include "objects/currency_records.h"
#include "objects/document_numbers.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"

namespace {

constexpr std::int16_t kRecordTypeJournal7 = 7;
constexpr std::int16_t kMarkerTexts = 20045;
constexpr std::int16_t kMarkerItem = 46;
constexpr std::int32_t kSpendJournalClass = 3;
constexpr std::int16_t kReversalMemoBefore = 45;
constexpr std::int16_t kReversalMemoBetween = 46;
constexpr int kChequeNumberSize = 16;
// Line 0 must be a bank account when the lines are checked.
constexpr std::int32_t kCheckBankLine = 1;
// Re-check messages of list 1400.
constexpr std::int16_t kChangedElsewhereItem = 56;
constexpr std::int16_t kDeletedItem = 57;
constexpr std::int16_t kCardGoneItem = 58;
constexpr std::int16_t kJobGoneItem = 59;
constexpr std::int16_t kAccountGoneItem = 60;
constexpr std::int16_t kBankAccountReplacedItem = 61;
constexpr std::int16_t kNoBankAccountLeftItem = 63;
constexpr std::int16_t kCurrencyGoneItem = 64;
constexpr std::int16_t kBankAccountCurrencyItem = 65;
constexpr std::int16_t kRowAccountCurrencyItem = 66;
// The user's last choice of grouping payments with the electronic ones.
constexpr std::int16_t kPrefElectronicChoice = 916;
// The card's remittance choice is its delivery field.
constexpr std::int32_t kCardDeliveryField = card::FieldId(413);
constexpr std::int16_t kRemittanceChoices = 4;
constexpr std::int32_t kJournalRemittanceField = 3782;
// The amount side: the last one recorded, and the lines' flags field.
constexpr std::int16_t kPrefAmountSide = 899;
constexpr std::int32_t kJournalFlagsField = 3746;
// The user's default of the printed mark, and the mark's field.
constexpr std::int16_t kPrefPrintedDefault = 749;
constexpr std::int32_t kJournalPrintedField = 3699;

double R2(double x) { return RoundToDecimals(2, x); }

std::int32_t RowCount(const SpendMoneyPayment& p) { return LineCount(p.lines); }

void AppendBlankRow(SpendMoneyPayment* p) {
  const std::int32_t n = RowCount(*p);
  Lines_Insert(&p->lines, n);
  // Each line carries the payment's amount side as its own flag, so amountSide must be set before
  // rows are added, or SetLineSides called afterwards.
  p->lines[n].flagK = p->amountSide ? 1 : 0;
}

void SetLineSides(SpendMoneyPayment* p) {
  for (std::int32_t i = 0; i < RowCount(*p); ++i) p->lines[i].flagK = p->amountSide ? 1 : 0;
}

// Debits less credits of one line.
double LineBalance(const TransactionLine& line) { return line.debit - line.credit; }

void Recount(SpendMoneyPayment* p) {
  double sum = 0;
  for (std::int32_t i = 0; i < RowCount(*p); ++i) sum += LineBalance(p->lines[i]);
  // Rounding removes the tiny remainders of adding doubles; Record compares the result with
  // exactly 0.
  p->outOfBalance = R2(sum);
}

// Puts a signed amount on both pairs of the line: 0 or more a debit, below
// 0 a credit. Without a tax code the amount is its own tax base.
void SetLineAmount(TransactionLine& line, double amount) {
  line.debit = line.credit = line.taxDebit = line.taxCredit = 0;
  if (amount >= 0) {
    line.debit = line.taxDebit = amount;
  } else {
    line.credit = line.taxCredit = -amount;
  }
}

// A check is numbered from the account that pays it (the clearing account
// for a grouped payment), any other payment from the document counter.
void AssignNumber(SpendMoneyPayment* p) {
  // An empty number and the marker text both mean that the user typed none.
  const bool toAssign = p->chequeNumber.empty() || p->chequeNumber == SpendMoney_ToBeAssignedMarker();
  const std::int32_t paying = p->lines[0].account;
  if (p->cheque) {
    if (toAssign) {
      char text[kChequeNumberSize];
      NextFreeNumberText(paying, text, sizeof text);
      p->chequeNumber = text;
    }
    // A number typed by the user on a new payment or one from a template also moves the account's
    // next cheque number. On a recorded payment a typed number leaves it alone.
    if (toAssign || p->entryState <= 1) Account_SetNextChequeNumber(paying, p->chequeNumber.c_str());
  } else if (toAssign) {
    p->chequeNumber = FormatNextDocumentNumber(kDocumentSpend);
    SetNextDocumentNumber(kDocumentSpend, p->chequeNumber.c_str());
  }
}

// Rows without an account, or with nothing on them, are not recorded; the
// cheque line always is.
void DropEmptyRows(SpendMoneyPayment* p) {
  for (std::int32_t i = RowCount(*p) - 1; i >= 1; --i) {
    const TransactionLine& line = p->lines[i];
    const bool empty = line.debit == 0 && line.credit == 0 && line.taxDebit == 0 && line.taxCredit == 0 &&
                       line.taxCode == 0;
    if (line.account != 0 && !empty) continue;
    // The allocations and the memo are separate blocks hanging on the line, so they are released
    // before the line that points to them goes.
    DisposeAndClear(&p->lines[i].jobAllocations);
    DisposeAndClear(&p->lines[i].memo);
    Lines_Delete(&p->lines, i);
  }
}

}  // namespace

std::string SpendMoney_ToBeAssignedMarker() { return GetIndString(kMarkerTexts, kMarkerItem).c_str(); }

void SpendMoney_NewPayment(SpendMoneyPayment* p, std::int32_t bankAccount, DayNumber date) {
  // Releases whatever the payment held before and puts the fields back to their defaults, so only
  // what differs is set below.
  SpendMoney_FreePayment(p);
  p->bankAccount = bankAccount;
  p->date = date;
  p->amountSide = GetPreferenceFlag(kPrefAmountSide) != 0;
  p->printed = GetPreferenceFlag(kPrefPrintedDefault) != 0;
  p->chequeNumber = SpendMoney_ToBeAssignedMarker();
  AppendBlankRow(p);
  AppendBlankRow(p);
  SpendMoney_SetBankAccount(p, bankAccount);
}

void SpendMoney_SetBankAccount(SpendMoneyPayment* p, std::int32_t account) {
  p->bankAccount = account;
  if (p->payFromAccount) p->lines[0].account = account;
  const std::int32_t currency = Cash_AccountCurrency(account);
  TransactionCurrency_SetCurrency(&p->currency, currency, true);
  // The currency follows the bank account, so rows whose account does not fit the new currency
  // lose their account and amount. Clearing adds no row, and the loop's count stays the same.
  for (std::int32_t i = 1; i < RowCount(*p); ++i) {
    const std::int32_t row = p->lines[i].account;
    if (row != 0 && IsMultiCurrencyEnabled() && !IsAccountInCurrency(row, currency, true)) {
      SpendMoney_SetRowAccount(p, i, 0);
    }
  }
}

bool SpendMoney_LinesUsable(const SpendMoneyPayment& p) {
  const bool grouped = p.lines[0].account != 0 && p.lines[0].account == GetRequiredLinkedAccount(false);
  return CheckLineAccounts(p.lines, grouped ? 0 : kCheckBankLine, p.currency.currency);
}

void SpendMoney_SetClearingAccount(SpendMoneyPayment* p, std::int32_t clearing) {
  p->payFromAccount = clearing == 0;
  p->lines[0].account = clearing != 0 ? clearing : p->bankAccount;
}

ElectronicCheck SpendMoney_CheckElectronic(SpendMoneyPayment* p) {
  if (p->payFromAccount) return ElectronicCheck::kPasses;
  const std::int32_t clearing = GetRequiredLinkedAccount(false);
  if (clearing == 0) return ElectronicCheck::kNoClearingAccount;
  p->lines[0].account = clearing;
  return CheckCardForElectronicPayment(p->card, 1, true) ? ElectronicCheck::kPasses : ElectronicCheck::kPayeeRefused;
}

namespace {

// Writes the side flag to each line of the payment's journal set that
// holds the other.
void StoreSideInPlace(const SpendMoneyPayment& p) {
  for (const std::int32_t id : TransactionLineIds(p.recordId)) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, id, journal::kSize);
    if (r == nullptr) continue;
    const std::uint32_t flags = journal::Flags(r);
    // Sets or clears just this one bit, leaving the other flags as stored. A line that already has
    // the wanted side is neither written nor marked as changed.
    const std::uint32_t wanted = p.amountSide ? flags | journal::kFlagK : flags & ~journal::kFlagK;
    if (wanted != flags) {
      PutField<std::uint32_t>(r, journal::kFlags, wanted);
      MarkRecordChanged(kJournalFlagsField, id);
    }
    ReleaseRecord(kRecordTypeJournal7, id);
  }
}

}  // namespace

bool SpendMoney_StoreSettingsInPlace(const SpendMoneyPayment& p) {
  std::uint8_t* r = p.recordId > 0 ? UseRecordAtLeast(kRecordTypeJournal7, p.recordId, journal::kSize) : nullptr;
  if (r == nullptr) return false;
  // The card is updated only when the payment's own choice changed, so saving an unchanged payment
  // does not overwrite a newer choice on the card.
  if (GetField<std::int16_t>(r, journal::kValueR) != p.remittanceChoice) {
    PutField<std::int16_t>(r, journal::kValueR, p.remittanceChoice);
    MarkRecordChanged(kJournalRemittanceField, p.recordId);
    SpendMoney_StoreCardRemittance(p.card, p.remittanceChoice);
  }
  const std::uint32_t flags = journal::Flags(r);
  // The printed mark counts for a cheque only; a payment that is no longer a cheque loses it here.
  const bool marked = p.printed && p.cheque;
  if (((flags & journal::kFlagH) != 0) != marked) {
    PutField<std::uint32_t>(r, journal::kFlags, marked ? flags | journal::kFlagH : flags & ~journal::kFlagH);
    MarkRecordChanged(kJournalPrintedField, p.recordId);
  }
  ReleaseRecord(kRecordTypeJournal7, p.recordId);
  // Comes after the record is released and reads the flags afresh, so the printed mark just
  // written is kept when the side bit is changed.
  StoreSideInPlace(p);
  return true;
}

std::int16_t SpendMoney_CardRemittance(std::int32_t card) {
  // Asks for a record reaching two bytes past the start of the field, enough for the 16-bit value
  // read below.
  const std::uint8_t* r = card > 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kDelivery + 2) : nullptr;
  if (r == nullptr) return 0;
  const std::int16_t choice = GetField<std::int16_t>(r, card::kDelivery);
  ReleaseRecord(kRecordTypeCard, card);
  // Values outside 0 to 3 count as choice 0.
  return choice >= 0 && choice < kRemittanceChoices ? choice : 0;
}

void SpendMoney_StoreCardRemittance(std::int32_t card, std::int16_t choice) {
  std::uint8_t* r = card > 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kDelivery + 2) : nullptr;
  if (r == nullptr) return;
  if (GetField<std::int16_t>(r, card::kDelivery) != choice) {
    PutField<std::int16_t>(r, card::kDelivery, choice);
    MarkRecordChanged(kCardDeliveryField, card);
  }
  ReleaseRecord(kRecordTypeCard, card);
}

CashRecheck SpendMoney_Recheck(SpendMoneyPayment* p) {
  CashRecheck found;
  // Only recorded payments can have been changed or deleted elsewhere; new ones, templates and
  // reversals skip this test.
  if ((p->entryState == 2 || p->entryState == 3) &&
      !Cash_ShownTransactionStands(kRecordTypeJournal7, p->recordId, p->entryState == 2, kDeletedItem,
                                   kChangedElsewhereItem, &found)) {
    return found;
  }
  if (p->card != 0 && !Cash_RecordExists(kRecordTypeCard, p->card)) {
    p->card = 0;
    // Each line carries the card as well, so it is cleared on them together with the payment's
    // own.
    for (std::int32_t i = 0; i < RowCount(*p); ++i) p->lines[i].card = 0;
    found.messages.push_back({kCardGoneItem, 0});
  }
  // Without its currency the payment cannot go on, so this ends the check with a closing message
  // before any account is looked at.
  if (Cash_CurrencyGone(p->lines, p->currency.currency)) {
    found.closeItem = kCurrencyGoneItem;
    return found;
  }
  bool said = false;
  if (!p->payFromAccount) {
    // A grouped payment is paid from the clearing account, looked up again
    // when it is recorded.
  } else if (!Cash_BankAccountUsable(p->bankAccount, p->currency.currency)) {
    const std::int32_t replacement = DefaultBankAccountForCurrency(p->currency.currency, kSpendMoneyWindowKind);
    // The replacement is tested like the account it replaces; if it fails as well, the window has
    // to close.
    if (!Cash_BankAccountUsable(replacement, p->currency.currency)) {
      found.closeItem = kNoBankAccountLeftItem;
      return found;
    }
    p->bankAccount = replacement;
    p->lines[0].account = replacement;
    found.messages.push_back({kBankAccountReplacedItem, 0});
    said = true;
  } else if (!IsAccountUsableForCurrencies(p->bankAccount, true)) {
    found.messages.push_back({kBankAccountCurrencyItem, p->bankAccount});
    said = true;
  }
  const CashRowRecheck rows = Cash_RecheckRows(p->lines, p->currency.currency);
  // Clearing a row also zeroes its amount and recounts, so the payment may be out of balance after
  // the check.
  for (const std::int32_t row : rows.cleared) SpendMoney_SetRowAccount(p, row, 0);
  // A message about the bank account takes the place of the one about rows; the rows are cleared
  // in either case.
  if (!said) Cash_AddRowMessage(rows, kAccountGoneItem, kJobGoneItem, kRowAccountCurrencyItem, &found);
  return found;
}

void SpendMoney_FreePayment(SpendMoneyPayment* p) {
  // FreeTransaction takes a header and lines together; the payment owns only lines, so a null
  // header goes with them. This must precede the reset, which would lose the pointer to the lines.
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &p->lines);
  *p = SpendMoneyPayment{};
}

void SpendMoney_SetChequeAmount(SpendMoneyPayment* p, double amount) {
  TransactionLine& cheque = p->lines[0];
  const double old = cheque.credit - cheque.debit;
  // Entering the same amount again leaves the rows alone, including one the user has set to
  // something else.
  if (amount == old) return;
  SetLineAmount(cheque, -amount);
  p->chequeAmount = amount;
  p->outOfBalance = R2(p->outOfBalance - (amount - old));
  std::int32_t allocated = -1;
  int count = 0;
  for (std::int32_t i = 1; i < RowCount(*p); ++i) {
    if (p->lines[i].account == 0) continue;
    allocated = i;
    ++count;
  }
  // With exactly one row in use that row follows the amount, and 130 there brings the balance back
  // to 0. With none or several, the difference is left for the user to allocate.
  if (count != 1) return;
  SetLineAmount(p->lines[allocated], amount);
  Recount(p);
}

void SpendMoney_SetRowAccount(SpendMoneyPayment* p, std::int32_t row, std::int32_t account) {
  TransactionLine& line = p->lines[row];
  line.account = account;
  if (account == 0) {
    SetLineAmount(line, 0);
    // The line reference is used only before AppendBlankRow, since adding a line may move the
    // array.
    Recount(p);
  } else if (row == RowCount(*p) - 1) {
    AppendBlankRow(p);
  }
}

void SpendMoney_SetRowAmount(SpendMoneyPayment* p, std::int32_t row, double amount) {
  // Recount reads the stored amounts, so rounding to two decimals comes first.
  SetLineAmount(p->lines[row], R2(amount));
  Recount(p);
}

double SpendMoney_LineAmount(const SpendMoneyPayment& p, const TransactionLine& line) {
  // The two views differ only where a line's tax base differs from its amount; SetLineAmount
  // writes the same value to both.
  return p.amountSide ? line.taxDebit - line.taxCredit : line.debit - line.credit;
}

std::int32_t SpendMoney_Record(SpendMoneyPayment* p) {
  // Both checks run before anything is numbered or removed, so a refused payment stays as the user
  // left it.
  if (p->outOfBalance != 0) {
    AlertFromStringList(kSpendMoneyTexts, kOutOfBalanceItem);
    ProgramFailureFlag = 1;
    return 0;
  }
  if (!SpendMoney_LinesUsable(*p)) {
    ProgramFailureFlag = 1;
    return 0;
  }
  AssignNumber(p);
  // The rows go after the checks and before the template copy and the posting, so neither of these
  // sees them.
  DropEmptyRows(p);
  // Done while the lines are still as entered, before they are stamped for posting and handed over
  // by address.
  if (p->entryState == 1 && p->recordId != 0) {
    Cash_KeepChangesInTemplate(p->recordId, SpendMoney_CopyForRecurring(*p), p->memo, p->category);
  }
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = p->date;
  header->yearEnd = p->dateFlag ? 1 : 0;
  header->memo = p->memo.empty() ? nullptr : NewTextBlock(p->memo.c_str());
  header->secondText = p->address.empty() ? nullptr : NewTextBlock(p->address.c_str());
  header->journalClass = kSpendJournalClass;
  header->sourceKind = kSpendMoneyWindowKind;
  header->secondKind = kSpendMoneyWindowKind;
  header->valueR = p->remittanceChoice;
  // The header block starts zeroed and the copy stops one byte short, so a long number is cut and
  // still ends in a zero.
  std::strncpy(header->reference, p->chequeNumber.c_str(), sizeof header->reference - 1);
  for (std::int32_t i = 0; i < RowCount(*p); ++i) p->lines[i].card = p->card;
  p->lines[0].flagF = p->cheque ? 1 : 0;
  // Posting keeps the printed mark of a check line only.
  p->lines[0].flagH = p->printed ? 1 : 0;
  SetLineSides(p);
  Transaction_AssignCategories(p->lines, p->category);
  const std::int32_t first = PostTransactionLinesWithCurrency(header, &p->lines, p->currency);
  // The header and its text blocks are released here; passing null lines leaves the payment's own
  // lines out of it.
  TransactionLine* noLines = nullptr;
  FreeTransaction(&header, &noLines);
  if (first == 0 || ProgramFailureFlag != 0) {
    // Numbers and the template may already have been changed by now, so the update as a whole is
    // marked for abort.
    MarkUpdateForAbort();
    return 0;
  }
  // The choices made here become the defaults for later payments, except when the payment was one
  // that may not be changed.
  if (p->entryState != 3) {
    SetPreferenceFlag(kPrefElectronicChoice, p->payFromAccount ? 0 : 1);
    SetPreferenceFlag(kPrefAmountSide, p->amountSide ? 1 : 0);
  }
  SpendMoney_StoreCardRemittance(p->card, p->remittanceChoice);
  // Only a payment that was posted moves the template's schedule on.
  if (p->entryState == 1 && p->recordId != 0) AdvanceRecurringSchedule(p->recordId, p->date);
  return first;
}

bool SpendMoney_LoadTemplate(SpendMoneyPayment* p, std::int32_t templateId, DayNumber date) {
  TransactionLine* lines = nullptr;
  std::string memo;
  // The payment itself is not touched until the template proves readable, so a failure leaves it
  // as it was.
  if (LoadRecurringLines(templateId, &lines, &memo) == 0 || LineCount(lines) == 0) {
    TransactionHeader* noHeader = nullptr;
    FreeTransaction(&noHeader, &lines);
    return false;
  }
  // Must come before the new lines are attached, as it frees the lines the payment holds.
  SpendMoney_FreePayment(p);
  p->lines = lines;
  p->entryState = 1;
  p->recordId = templateId;
  p->card = p->lines[0].card;
  p->memo = memo;
  p->date = date;
  p->chequeNumber = SpendMoney_ToBeAssignedMarker();
  p->amountSide = GetPreferenceFlag(kPrefAmountSide) != 0;
  p->printed = GetPreferenceFlag(kPrefPrintedDefault) != 0;
  // Rewrites each amount as a debit or a credit and fills in the tax base: a debit of 20 with a
  // credit of 50 becomes a credit of 30 on both pairs.
  for (std::int32_t i = 0; i < RowCount(*p); ++i) SetLineAmount(p->lines[i], p->lines[i].debit - p->lines[i].credit);
  SetLineSides(p);
  for (std::int32_t i = 1; i < RowCount(*p); ++i) {
    TransactionLine& line = p->lines[i];
    if (line.job == 0) continue;
    // A template line names one job, while a payment line keeps its jobs in an allocation block.
    // The whole amount goes to that job, and job is cleared so that it is held in one place only.
    NewZeroedBlock(&line.jobAllocations, sizeof(AllocationEntry));
    if (line.jobAllocations != nullptr) line.jobAllocations[0] = {line.debit, line.credit, line.job, 0, 0};
    line.job = 0;
  }
  p->chequeAmount = R2(p->lines[0].credit - p->lines[0].debit);
  Recount(p);
  AppendBlankRow(p);
  const std::int32_t paying = p->lines[0].account;
  const std::int32_t clearing = GetRequiredLinkedAccount(false);
  if (paying != 0 && paying == clearing) {
    // A grouped template: the bank account stays the default one.
    SpendMoney_SetBankAccount(p, FindDefaultBankAccount());
    SpendMoney_SetClearingAccount(p, clearing);
  } else {
    SpendMoney_SetBankAccount(p, paying);
  }
  return true;
}

TransactionLine* SpendMoney_CopyForRecurring(const SpendMoneyPayment& p) {
  TransactionLine* copy = nullptr;
  for (std::int32_t i = 0; i < RowCount(p); ++i) {
    const TransactionLine& line = p.lines[i];
    if (i > 0 && line.account == 0) continue;
    const std::int32_t n = LineCount(copy);
    Lines_Insert(&copy, n);
    TransactionLine& out = copy[n];
    // Line 0 keeps the account paying: the clearing account of a payment
    // grouped with the electronic payments.
    out.account = i == 0 ? p.lines[0].account : line.account;
    out.debit = line.debit;
    out.credit = line.credit;
    out.card = p.card;
    // The reverse of the step in SpendMoney_LoadTemplate: the line's first allocation supplies the
    // job.
    if (AllocationCount(line.jobAllocations) > 0) out.job = line.jobAllocations[0].target;
    // The memo gets a block of its own, so the copy and the payment can be freed separately.
    if (line.memo != nullptr) out.memo = NewTextBlock(line.memo);
  }
  return copy;
}

void SpendMoney_BuildRecap(const SpendMoneyPayment& p) {
  TransactionHeader header{};
  header.date = p.date;
  header.yearEnd = p.dateFlag ? 1 : 0;
  header.memo = const_cast<char*>(p.memo.c_str());
  header.journalClass = kSpendJournalClass;
  header.sourceKind = kSpendMoneyWindowKind;
  std::strncpy(header.reference, p.chequeNumber.c_str(), sizeof header.reference - 1);
  // The copies share the memo and job blocks of the payment's lines, which
  // the payment keeps owning; only the array is freed.
  TransactionLine* lines = nullptr;
  for (std::int32_t i = 0; i < RowCount(p); ++i) {
    const TransactionLine& line = p.lines[i];
    // Lines without an amount add nothing to the recap; if none is left, no recap is built.
    if (line.debit == 0 && line.credit == 0) continue;
    const std::int32_t n = LineCount(lines);
    Lines_Insert(&lines, n);
    lines[n] = line;
  }
  if (lines == nullptr) return;
  Recap_BuildFromDocument(&header, lines);
  DisposeAndClear(&lines);
}

bool SpendMoney_Load(SpendMoneyPayment* p, std::int32_t firstLine) {
  SpendMoney_FreePayment(p);
  const std::uint8_t* first = UseRecordAtLeast(kRecordTypeJournal7, firstLine, journal::kSize);
  if (first == nullptr) return false;
  std::uint8_t key[4];
  // The set id is copied out because it serves as the search key after this record has been
  // released.
  std::memcpy(key, first + journal::kSetId, 4);
  ReleaseRecord(kRecordTypeJournal7, firstLine);
  p->recordId = firstLine;
  p->entryState = IsTransactionChangeable(kRecordTypeJournal7, firstLine) != 0 ? 2 : 3;
  const std::uint8_t* r = FindRecord(kRecordTypeJournal7, journal::kIndexSet, key, 4, kRelationEqual);
  while (r != nullptr) {
    const std::int32_t id = RecordImageId(r);
    // Lines flagged as exchange lines are not shown as rows. The record is still released before
    // moving on, as on the normal path.
    if ((journal::Flags(r) & journal::kExchangeLine) != 0) {
      ReleaseRecord(kRecordTypeJournal7, id);
      r = NextMatchingRecord(kRecordTypeJournal7, journal::kIndexSet, key, 4, kRelationEqual);
      continue;
    }
    const std::int32_t n = RowCount(*p);
    Lines_Insert(&p->lines, n);
    TransactionLine& line = p->lines[n];
    line.account = GetField<std::int32_t>(r, journal::kAccount);
    line.card = GetField<std::int32_t>(r, journal::kCard);
    SetLineAmount(line, journal::SignedAmount(r));
    line.flagK = (journal::Flags(r) & journal::kFlagK) != 0 ? 1 : 0;
    if (id == firstLine) {
      p->amountSide = line.flagK != 0;
      const char* reference = reinterpret_cast<const char*>(r + journal::kReference);
      // The reference field may be filled to its full width without an ending zero, so the length
      // is limited to the field.
      p->chequeNumber.assign(reference, strnlen(reference, journal::kReferenceLength));
      p->bankAccount = line.account;
      p->cheque = (GetField<std::int16_t>(r, journal::kFlagsFG) & 1) != 0;
      p->printed = (journal::Flags(r) & journal::kFlagH) != 0;
      p->card = line.card;
      p->remittanceChoice = GetField<std::int16_t>(r, journal::kValueR);
      // Grouping is not read from a field: a paying line on the present clearing account counts as
      // grouped.
      p->payFromAccount = line.account != GetRequiredLinkedAccount(false);
      p->date = GetField<DayNumber>(r, journal::kDate);
      p->dateFlag = (journal::Flags(r) & journal::kYearEnd) != 0;
      TransactionCurrency_Construct(&p->currency, GetField<std::int32_t>(r, journal::kCurrencyRecord));
      const std::int32_t texts = GetField<std::int32_t>(r, journal::kHeaderText);
      if (texts != 0) p->memo = GetType3Text(1, texts).c_str();
    }
    ReleaseRecord(kRecordTypeJournal7, id);
    r = NextMatchingRecord(kRecordTypeJournal7, journal::kIndexSet, key, 4, kRelationEqual);
  }
  if (RowCount(*p) == 0) return false;
  p->chequeAmount = p->lines[0].credit - p->lines[0].debit;
  Recount(p);
  AppendBlankRow(p);
  return true;
}

bool SpendMoney_PrepareReversal(SpendMoneyPayment* p) {
  if (p->entryState != 3) return false;
  // The memo quotes the original number, so it is put together before the number is replaced by
  // the marker.
  p->memo = std::string(GetIndString(kSpendMoneyTexts, kReversalMemoBefore).c_str()) + p->chequeNumber +
            GetIndString(kSpendMoneyTexts, kReversalMemoBetween).c_str() + FormatDate(p->date, p->dateFlag).c_str();
  p->chequeNumber = SpendMoney_ToBeAssignedMarker();
  p->address.clear();
  // With no cheque, AssignNumber takes the number from the document counter instead of the
  // account's cheque numbers.
  p->cheque = false;
  p->printed = false;
  for (std::int32_t i = 0; i < RowCount(*p); ++i) {
    TransactionLine& line = p->lines[i];
    std::swap(line.debit, line.credit);
    std::swap(line.taxDebit, line.taxCredit);
  }
  p->chequeAmount = -p->chequeAmount;
  Recount(p);
  // Cuts the tie to the original, so the reversal is recorded as a transaction of its own; state 4
  // also skips the template steps in SpendMoney_Record.
  p->recordId = 0;
  p->entryState = 4;
  return true;
}

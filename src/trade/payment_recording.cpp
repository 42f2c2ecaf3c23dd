// Entering and recording one payment (see payment_recording.h).
#include "trade/payment_recording.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/reversal.h"
#include "objects/sale_purchase_records.h"

namespace {

constexpr std::int16_t kAutoApplyPreference[2] = {742, 743};
// The linked accounts customer payments go to and bill payments come from.
constexpr std::int32_t kRoleMoneyAccount[2] = {7, 13};
constexpr std::int16_t kItemDefaultMemo = 1;
constexpr std::int16_t kItemOutOfBalance = 5;
constexpr std::int16_t kItemZeroAmount = 6;
constexpr std::int16_t kItemReversalMemo = 35;
constexpr std::int16_t kItemReversalMemoBetween = 36;
constexpr std::int16_t kItemOrderDocument = 12;  // less the side: "invoice", "bill"
constexpr std::int16_t kItemNoLongerChangeable = 13;
constexpr std::int16_t kItemStillChangeable = 14;
constexpr std::int16_t kItemNoLongerOrder = 15;
// The word a locked-period refusal names the entry with (20069/6).
constexpr std::int16_t kDateRestrictionNoun = 6;
constexpr std::int16_t kCardMemoText = 1;
constexpr std::int16_t kPrefWarnUsedNumbers = 750;
constexpr int kNumberSize = 16;
// Receive Money's message for a receipt changed by another user.
constexpr std::int16_t kReceiveMoneyTexts = 1410;
constexpr std::int16_t kItemReceiptGone = 40;

double R2(double x) { return RoundToDecimals(2, x); }

void UpdateExchange(PaymentEntry* e) { PaymentSet_UpdateExchangeDifference(&e->set, e->side, e->currency); }

}  // namespace

TransactionCurrency Payments_RecordedCurrency(std::int32_t firstLine) {
  TransactionCurrency currency;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, firstLine, journal::kSize);
  if (r == nullptr) return currency;
  const std::int32_t record = GetField<std::int32_t>(r, journal::kCurrencyRecord);
  ReleaseRecord(kRecordTypeJournal, firstLine);
  TransactionCurrency_Construct(&currency, record);
  currency.recordId = 0;
  currency.state = 0;
  return currency;
}

namespace {

std::int16_t ListOf(std::int32_t side) { return static_cast<std::int16_t>(kReceivePaymentsList + side); }

// Number kind of the payment's own transaction: 4 customer payments, 3 bill
// payments.
std::int32_t NumberKind(std::int32_t side) { return 4 - side; }

std::string DefaultMemo(std::int32_t card) {
  const std::string own = Card_GetText(card, kCardMemoText);
  if (!own.empty()) return own;
  return std::string(GetIndString(kPaymentWindowTexts, kItemDefaultMemo).c_str()) + Card_GetFullName(card).c_str();
}

// Takes the number still to be assigned: the account's next cheque or the
// next document number of the payment's kind, each stored as used.
void AssignNumber(PaymentEntry* e) {
  if (e->cheque) {
    if (e->number.empty()) {
      char text[kNumberSize];
      NextFreeNumberText(e->account, text, sizeof text);
      e->number = text;
      Account_SetNextChequeNumber(e->account, e->number.c_str());
    } else if (GetPreferenceFlag(kPrefWarnUsedNumbers) != 0 &&
               IsReferenceNumberUsed(e->account, e->number.c_str(), e->mode == 2 ? e->payment : 0)) {
      WarnIfNumberUsed(e->account, e->number.c_str(), e->mode == 2 ? e->payment : 0);
      ProgramFailureFlag = 1;
    } else if (e->mode == 0) {
      Account_SetNextChequeNumber(e->account, e->number.c_str());
    }
    return;
  }
  if (!e->number.empty()) return;
  e->number = FormatNextDocumentNumber(NumberKind(e->side));
  SetNextDocumentNumber(NumberKind(e->side), e->number.c_str());
}

TransactionHeader* NewPaymentHeader(const PaymentEntry& e) {
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = e.date;
  header->yearEnd = e.dateFlag ? 1 : 0;
  header->journalClass = NumberKind(e.side);
  header->sourceKind = kReceivePaymentsKind + e.side;
  header->secondKind = header->sourceKind;
  header->memo = e.memo.empty() ? nullptr : NewTextBlock(e.memo.c_str());
  header->secondText = e.payee.empty() ? nullptr : NewTextBlock(e.payee.c_str());
  std::strncpy(header->reference, e.number.c_str(), sizeof header->reference - 1);
  return header;
}

std::int32_t WriteNew(PaymentEntry* e) {
  TransactionHeader* header = NewPaymentHeader(*e);
  PaymentDetails details;
  if (e->side == 0 && e->details.method != 0) {
    PaymentDetails_FillPosting(e->details, &details);
    header->payment = &details;
  }
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  PaymentEntry_FillMoneyLine(*e, &lines[0]);
  const std::int32_t first =
      PaymentLines_Build(e->side, e->set, e->financeCharge, header, &lines, e->card, kApplyPayment, true,
                         e->currency, true);
  FreeTransaction(&header, &lines);
  return first;
}

// The exchange pair of a recorded payment's or settlement's lines replaced
// by one for the difference, with the category of the credit a settlement
// settles.
void ReplaceExchangePair(double difference, TransactionLine** lines, std::int32_t side,
                         const TransactionCurrency& currency) {
  PaymentLines_AddCurrencyExchangeLines(difference, lines, side, currency);
  const std::int32_t category = LineCount(*lines) > 0 ? PaymentDocument_Read((*lines)[0].document).category : 0;
  if (category > 0) AddExchangeLineCategory(*lines, category);
}

// A changeable recorded payment posted again as the window shows it: its
// own transaction, with the account, date, number, memo and payee shown
// and the exchange pair of the rate shown. Its discounts and its finance
// charge keep the transactions they were first given.
std::int32_t RepostShown(PaymentEntry* e) {
  TransactionHeader* recorded = nullptr;
  TransactionLine* lines = nullptr;
  LoadPostedTransaction(e->payment, &recorded, &lines, nullptr);
  UnpostTransactionWithCopy(e->payment, true, false);
  if (ProgramFailureFlag == 0) AssignNumber(e);
  std::int32_t first = 0;
  if (ProgramFailureFlag == 0 && LineCount(lines) > 0) {
    lines[0].account = e->account;
    ReplaceExchangePair(e->set.exchangeDifference, &lines, e->side, e->currency);
    TransactionHeader* header = NewPaymentHeader(*e);
    PaymentDetails details;
    if (e->side == 0 && e->details.method != 0) {
      PaymentDetails_FillPosting(e->details, &details);
      header->payment = &details;
    }
    first = PostTransactionLines(header, &lines, e->currency);
    header->payment = nullptr;
    TransactionLine* none = nullptr;
    FreeTransaction(&header, &none);
  }
  FreeTransaction(&recorded, &lines);
  return first;
}

// Posts the shown payment's lines swapped, as a new transaction.
std::int32_t WriteReversal(PaymentEntry* e) {
  if (e->discountsLeft != 0) Payments_AlertDiscountsLeft(e->side, e->discountsLeft);
  TransactionLine* lines = PaymentLines_LoadReversed(e->payment);
  TransactionHeader* header = NewPaymentHeader(*e);
  const std::int32_t first = PostTransactionLines(header, &lines, Payments_RecordedCurrency(e->payment));
  FreeTransaction(&header, &lines);
  return first;
}

// The checks made inside the update, in order; false at the first failure.
bool CheckInsideUpdate(PaymentEntry* e) {
  if (e->mode >= 2 && e->mode <= 3) {
    const bool changeable = IsTransactionChangeable(kRecordTypeJournal, e->payment) != 0;
    if (GetTransactionFirstLine(e->payment) == 0 || changeable != (e->mode == 2)) return false;
  }
  if (e->mode == 4 && GetTransactionFirstLine(e->payment) == 0) return false;
  if (!PaymentDocument_CardFits(e->card, e->side) || e->account == 0) return false;
  if (Payments_CardCurrency(e->card).currency != e->currency.currency) return false;
  if (!Payments_AccountFitsCurrency(e->account, e->currency.currency)) return false;
  if (e->mode != 4) {
    if (!PaymentSet_CheckDocuments(e->set, e->side)) return false;
    if (!Payments_CheckLinkedAccounts(e->set, e->financeCharge, e->side, e->currency.currency)) return false;
  }
  ValidateTransactionDate(e->date, e->dateFlag, kDateRestrictionNoun);
  return ProgramFailureFlag == 0;
}

}  // namespace

void PaymentEntry_New(PaymentEntry* e, std::int32_t side, std::int32_t account, DayNumber date) {
  PaymentDetails_WipeSecrets(&e->details);
  *e = PaymentEntry{};
  e->side = side;
  e->account = account;
  e->date = date;
  e->cheque = side == 1;
}

void PaymentEntry_RefreshDocuments(PaymentEntry* e) {
  DocumentListSettingsNow().paymentCard[e->side] = e->card;
  FreeRecordList(ListOf(e->side));
  PaymentSet_SyncWithList(&e->set, ListOf(e->side), e->date, &e->outOfBalance);
  UpdateExchange(e);
}

std::int32_t Payments_AccountForCurrency(std::int32_t side, std::int32_t currency) {
  const std::int32_t linked = GetLinkedAccount(kRoleMoneyAccount[side], currency);
  if (linked != 0 && Payments_AccountFitsCurrency(linked, currency)) return linked;
  return DefaultBankAccountForCurrency(currency, kReceivePaymentsKind + side);
}

bool Payments_AccountFitsCurrency(std::int32_t account, std::int32_t currency) {
  return !IsMultiCurrencyEnabled() || IsAccountInCurrency(account, currency, true);
}

void PaymentEntry_SetCard(PaymentEntry* e, std::int32_t card) {
  if (card == e->card) return;
  e->card = card;
  e->memo = card == 0 ? std::string() : DefaultMemo(card);
  if (e->side == 1 && card != 0) e->payee = Card_GetFullName(card).c_str();
  PaymentSet_Clear(&e->set);
  e->outOfBalance = R2(e->amount - e->financeCharge);
  e->set.exchangeDifference = 0;
  const std::int32_t before = e->currency.currency;
  TransactionCurrency_SetCurrency(&e->currency, Payments_CardCurrency(card).currency, true);
  const bool switched = before != e->currency.currency;
  if (card != 0 && (switched || !Payments_AccountFitsCurrency(e->account, e->currency.currency))) {
    const std::int32_t replacement = Payments_AccountForCurrency(e->side, e->currency.currency);
    if (replacement != 0 || !Payments_AccountFitsCurrency(e->account, e->currency.currency)) e->account = replacement;
  }
  PaymentEntry_RefreshDocuments(e);
}

bool PaymentEntry_SetRate(PaymentEntry* e, double rate) {
  if (!TransactionCurrency_SetRate(&e->currency, rate, false)) return false;
  UpdateExchange(e);
  return true;
}

void PaymentEntry_SetExchangeDifference(PaymentEntry* e, double difference) {
  e->set.exchangeDifference = R2(difference);
}

bool PaymentEntry_RateChanged(const PaymentEntry& e) {
  return e.mode >= 2 && (e.currency.rate != e.recordedRate || e.set.exchangeDifference != e.recordedExchangeDifference);
}

void PaymentEntry_SetAmount(PaymentEntry* e, double amount, bool quiet) {
  amount = R2(amount);
  if (amount == e->amount) return;
  e->outOfBalance = R2(e->outOfBalance - e->amount + amount);
  e->amount = amount;
  if (e->outOfBalance != 0 && GetPreferenceFlag(kAutoApplyPreference[e->side]) != 0) {
    PaymentSet_AutoApply(e->side, &e->outOfBalance, &e->financeCharge, &e->set, quiet);
  }
  UpdateExchange(e);
}

void PaymentEntry_SetApplied(PaymentEntry* e, std::int32_t i, double amount) {
  double& applied = e->set.applied[static_cast<std::size_t>(i)];
  amount = R2(amount);
  if (amount == applied) return;
  e->outOfBalance = R2(e->outOfBalance + applied - amount);
  applied = amount;
  UpdateExchange(e);
}

void PaymentEntry_SetDiscount(PaymentEntry* e, std::int32_t i, double shown) {
  e->set.discount[static_cast<std::size_t>(i)] = R2(NegateIf(e->side == 0, shown));
}

void PaymentEntry_SetFinanceCharge(PaymentEntry* e, double amount) {
  amount = R2(amount);
  if (amount == e->financeCharge) return;
  e->outOfBalance = R2(e->outOfBalance + e->financeCharge - amount);
  e->financeCharge = amount;
}

bool PaymentEntry_SetDate(PaymentEntry* e, DayNumber date) {
  if (date == e->date) return false;
  e->date = date;
  const std::int32_t count = PaymentSet_Count(e->set);
  std::vector<double> dueBefore(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    dueBefore[static_cast<std::size_t>(i)] = PaymentSet_DueAfterDiscount(e->side, i, e->set);
  }
  if (!PaymentSet_UpdateDiscounts(&e->set, date)) return false;
  double change = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    double& applied = e->set.applied[static_cast<std::size_t>(i)];
    if (applied == 0 || applied != dueBefore[static_cast<std::size_t>(i)]) continue;
    const double due = PaymentSet_DueAfterDiscount(e->side, i, e->set);
    change = R2(change + due - applied);
    applied = due;
  }
  if (change == 0) return true;
  if (e->side == 1) e->amount = R2(e->amount + change);
  else e->outOfBalance = R2(e->outOfBalance - change);
  UpdateExchange(e);
  return true;
}

void PaymentEntry_PayAll(PaymentEntry* e) {
  e->amount = PaymentSet_PayAll(e->side, &e->financeCharge, &e->set);
  e->outOfBalance = 0;
  UpdateExchange(e);
}

bool PaymentEntry_PayOneDocument(PaymentEntry* e, std::int32_t document) {
  const std::int32_t i = PaymentSet_IndexOf(e->set.documents, document);
  if (i < 0) return false;
  for (double& applied : e->set.applied) applied = 0;
  e->financeCharge = 0;
  const double owed = PaymentSet_DueAfterDiscount(e->side, i, e->set);
  e->set.applied[static_cast<std::size_t>(i)] = owed;
  e->amount = owed;
  e->outOfBalance = 0;
  UpdateExchange(e);
  return true;
}

void PaymentEntry_FillMoneyLine(const PaymentEntry& e, TransactionLine* line) {
  line->account = e.account;
  line->card = e.card;
  line->debit = e.side == 0 ? e.amount : 0;
  line->credit = e.side == 0 ? 0 : e.amount;
  line->flagF = e.cheque ? 1 : 0;
  line->flagG = e.side == 0 ? 1 : 0;
}

// The receipt the payment is entered instead of goes in the payment's own
// update; one that another user fixed or deleted meanwhile refuses it.
bool DeleteReplacedReceipt(const PaymentEntry& e) {
  if (e.replacesReceipt == 0) return true;
  if (IsTransactionChangeable(kRecordTypeJournal, e.replacesReceipt) == 0) {
    AlertFromStringList(kReceiveMoneyTexts, kItemReceiptGone);
    ProgramFailureFlag = 1;
    return false;
  }
  UnpostTransactionWithCopy(e.replacesReceipt, true, false);
  return ProgramFailureFlag == 0;
}

std::int32_t Payments_Record(PaymentEntry* e) {
  if (e->card == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  if (e->mode != 4 && e->outOfBalance != 0) {
    AlertFromStringList(kPaymentWindowTexts, kItemOutOfBalance);
    ProgramFailureFlag = 1;
    return 0;
  }
  if (e->amount == 0) {
    AlertFromStringList(kPaymentWindowTexts, kItemZeroAmount);
    ProgramFailureFlag = 1;
    return 0;
  }
  if (BeginUpdate() == 0) return 0;
  const std::string typed = e->number;
  std::int32_t first = 0;
  if (CheckInsideUpdate(e) && DeleteReplacedReceipt(*e)) {
    if (e->mode == 3) {
      first = PaymentEntry_RateChanged(*e)
                  ? Payments_RepostForRate(e->payment, e->set, e->financeCharge, e->side, e->currency)
                  : 0;
    } else if (e->mode == 2) {
      first = RepostShown(e);
    } else {
      AssignNumber(e);
      if (ProgramFailureFlag == 0) first = e->mode == 4 ? WriteReversal(e) : WriteNew(e);
    }
    if (first != 0 && GetCardProcessingMode() == kCardProcessingCharge) CardPayment_ChargeAfterCommit(first);
  }
  const bool failed = first == 0 || ProgramFailureFlag != 0 || UpdateAbortMark;
  if (failed) {
    MarkUpdateForAbort();
    e->number = typed;
    ProgramFailureFlag = 1;
  } else {
    // The register of the side lists the documents by a status that changed.
    NotifyListUpdate(static_cast<std::int16_t>(kSalesRegisterList + e->side), nullptr, false);
  }
  EndUpdate();
  if (failed) return 0;
  // The card is charged only once nothing of the recording can roll back.
  if (IsInTransaction() == 0) CardPayment_ChargeCommitted();
  return first;
}

bool PaymentEntry_Load(PaymentEntry* e, std::int32_t line) {
  const std::int32_t firstLine = GetTransactionFirstLine(line);
  if (firstLine == 0) return false;
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  LoadPostedTransaction(firstLine, &header, &lines, nullptr);
  if (header == nullptr || LineCount(lines) == 0) {
    FreeTransaction(&header, &lines);
    return false;
  }
  const std::int32_t side = header->sourceKind == kPayBillsKind ? 1 : 0;
  PaymentEntry_New(e, side, lines[0].account, header->date);
  e->payment = firstLine;
  // A deposit on an order that has since become an invoice belongs to the invoice.
  const bool changeable = IsTransactionChangeable(kRecordTypeJournal, firstLine) != 0;
  e->mode = changeable && PaymentLines_OrdersStillOrders(lines) ? 2 : 3;
  if (side == 0) PaymentDetails_LoadFromLine(firstLine, &e->details);
  e->currency = Payments_RecordedCurrency(firstLine);
  e->recordedRate = e->currency.rate;
  e->dateFlag = header->yearEnd != 0;
  e->number.assign(header->reference, strnlen(header->reference, sizeof header->reference));
  if (header->memo != nullptr) e->memo = header->memo;
  if (header->secondText != nullptr) e->payee = header->secondText;
  e->cheque = lines[0].flagF != 0;
  e->amount = R2(std::fabs(lines[0].debit - lines[0].credit));
  for (std::int32_t i = 1; i < LineCount(lines); ++i) {
    const TransactionLine& l = lines[i];
    if (l.card != 0) e->card = l.card;
    const double amount = R2(NegateIf(side == 0, l.debit - l.credit));
    if (l.document == 0) {
      if (l.card != 0 && l.exchangeLine == 0) e->financeCharge = R2(e->financeCharge + amount);
      continue;
    }
    PaymentSet_Append(&e->set, l.document, 0, false);
    e->set.applied.back() = amount;
  }
  const std::int32_t pair = PaymentLines_FindExchangePair(lines);
  if (pair >= 0) e->set.exchangeDifference = R2(lines[pair].debit - lines[pair].credit);
  e->recordedExchangeDifference = e->set.exchangeDifference;
  FreeTransaction(&header, &lines);
  return true;
}

bool PaymentLines_OrdersStillOrders(const TransactionLine* lines) {
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    if (lines[i].documentBalanceIndex != kApplyOrderDeposit || lines[i].document == 0) continue;
    const PaymentDocument d = PaymentDocument_Read(lines[i].document);
    if (d.found && d.status != kStatusOrder) return false;
  }
  return true;
}

bool Payments_CheckOrderApplications(std::int32_t side, std::int32_t payment) {
  const std::int32_t firstLine = GetTransactionFirstLine(payment);
  if (firstLine == 0) return true;
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  LoadPostedTransaction(firstLine, &header, &lines, nullptr);
  const bool orders = PaymentLines_OrdersStillOrders(lines);
  FreeTransaction(&header, &lines);
  if (orders) return true;
  const bool changeable = IsTransactionChangeable(kRecordTypeJournal, firstLine) != 0;
  ParamText(GetIndString(kPaymentTexts, static_cast<std::int16_t>(kItemOrderDocument - side)),
            GetIndString(kPaymentTexts, changeable ? kItemStillChangeable : kItemNoLongerChangeable), "", "");
  AlertFromStringList(kPaymentTexts, kItemNoLongerOrder);
  return false;
}

bool Payments_Delete(PaymentEntry* e) {
  if (e->mode != 2 || BeginUpdate() == 0) return false;
  const bool fits = GetTransactionFirstLine(e->payment) != 0 &&
                    IsTransactionChangeable(kRecordTypeJournal, e->payment) != 0 &&
                    Payments_CheckOrderApplications(e->side, e->payment);
  if (fits) {
    PaymentSet_CheckDiscountsLeft(e->side, e->set);
    UnpostTransactionWithCopy(e->payment, true, false);
    if (!e->number.empty() && !e->cheque) ReleaseDocumentNumber(NumberKind(e->side), e->number.c_str());
  }
  const bool failed = !fits || ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  return !failed;
}

bool Payments_BuildReversal(PaymentEntry* e) {
  if (e->mode != 3 || !Payments_CheckOrderApplications(e->side, e->payment)) return false;
  e->memo = Payments_ReversalMemo(e->number, e->card);
  e->number.clear();
  e->payee.clear();
  e->cheque = false;
  e->discountsLeft = PaymentSet_Reverse(e->side, &e->set);
  e->financeCharge = R2(-e->financeCharge);
  e->amount = R2(-e->amount);
  e->mode = 4;
  return true;
}

TransactionLine* PaymentLines_LoadReversed(std::int32_t firstLine) {
  TransactionHeader* old = nullptr;
  TransactionLine* lines = nullptr;
  LoadPostedTransaction(firstLine, &old, &lines, nullptr);
  TransactionLine* none = nullptr;
  FreeTransaction(&old, &none);
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    TransactionLine& line = lines[i];
    std::swap(line.debit, line.credit);
    // A check paid out comes back as money received.
    if (line.flagF != 0) {
      line.flagF = 0;
      line.flagG = 1;
    }
    line.flagH = 0;
  }
  return lines;
}

std::int32_t Payments_RepostForRate(std::int32_t firstLine, const PaymentApplicationSet& set, double financeCharge,
                                    std::int32_t side, const TransactionCurrency& currency) {
  if (!Payments_CheckLinkedAccounts(set, financeCharge, side, currency.currency)) return 0;
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  LoadPostedTransaction(firstLine, &header, &lines, nullptr);
  UnpostTransactionWithCopy(firstLine, true, false);
  ReplaceExchangePair(set.exchangeDifference, &lines, side, currency);
  const std::int32_t first = ProgramFailureFlag == 0 ? PostTransactionLines(header, &lines, currency) : 0;
  FreeTransaction(&header, &lines);
  return first;
}

std::string Payments_ReversalMemo(const std::string& number, std::int32_t card) {
  return std::string(GetIndString(kPaymentTexts, kItemReversalMemo).c_str()) + number +
         GetIndString(kPaymentTexts, kItemReversalMemoBetween).c_str() + Card_GetFullName(card).c_str();
}

double PaymentSet_Reverse(std::int32_t side, PaymentApplicationSet* set) {
  double discountsLeft = 0;
  for (std::int32_t i = 0; i < PaymentSet_Count(*set); ++i) {
    double& applied = set->applied[static_cast<std::size_t>(i)];
    applied = R2(-applied);
    const PaymentDocument d = PaymentDocument_Read(set->documents[static_cast<std::size_t>(i)]);
    if (applied < 0 && NegateIf(side == 0, d.discountTaken) > 0 && NegateIf(side, d.balance) - applied > 0) {
      discountsLeft = R2(discountsLeft + NegateIf(side == 0, d.discountTaken));
    }
    double& discount = set->discount[static_cast<std::size_t>(i)];
    discount = R2(-discount);
  }
  return discountsLeft;
}

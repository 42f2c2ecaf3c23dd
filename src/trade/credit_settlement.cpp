// Settling a customer credit or vendor debit (see credit_settlement.h).
#include "trade/credit_settlement.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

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
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"
#include "objects/sale_purchase_records.h"
#include "objects/text_scrambler.h"
#include "trade/payment_recording.h"
#include "windows/menu_command_list.h"

namespace {

constexpr std::int16_t kAutoApplyPreference[2] = {742, 743};
constexpr std::int16_t kPrefGroupWithUndeposited = 860;
constexpr std::int16_t kItemMemo[2] = {2, 1};
constexpr std::int16_t kItemNotApplied = 3;
constexpr std::int16_t kItemNothingToSettle[2] = {5, 4};
constexpr std::int16_t kDateRestrictionNoun = 6;
constexpr std::int32_t kRoleRefundAccount[2] = {7, 13};
constexpr std::int32_t kRoleUndeposited = 4;
constexpr int kNumberSize = 16;
constexpr std::int32_t kLineClassPayment = 1;
constexpr std::int32_t kFieldPaymentMethod = 3732;
constexpr std::int32_t kFieldFirstText = 3685;
constexpr std::int32_t kFieldSecondText = 3759;

double R2(double x) { return RoundToDecimals(2, x); }

std::int16_t ListOf(std::int32_t side) { return static_cast<std::int16_t>(kSaleSettlementList + side); }

// Number kinds: 1 customer applications, 2 vendor applications, 3 customer
// refunds (money paid out), 4 vendor refunds (money received).
std::int32_t NumberKind(const CreditSettlement& s) { return s.side + (s.refund ? 3 : 1); }

// A new customer refund is paid by check: its number is the account's.
bool TakesCheckNumber(const CreditSettlement& s) { return s.refund && s.side == 0 && s.mode != 4; }

bool UsableAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool header = GetField<std::int16_t>(r, account::kHeader) != 0;
  const bool inactive = GetField<std::int16_t>(r, account::kInactive) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return !header && !inactive;
}

void UpdateExchange(CreditSettlement* s) { PaymentSet_UpdateExchangeDifference(&s->set, s->side, s->currency); }

void RefreshDocuments(CreditSettlement* s) {
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.settlementCard[s->side] = s->card;
  settings.settledDocument[s->side] = s->credit;
  FreeRecordList(ListOf(s->side));
  PaymentSet_SyncWithList(&s->set, ListOf(s->side), s->date, &s->outOfBalance);
  UpdateExchange(s);
}

void AssignNumber(CreditSettlement* s) {
  if (TakesCheckNumber(*s)) {
    const std::int32_t account = CreditSettlement_BankAccount(*s);
    if (s->number.empty()) {
      char text[kNumberSize];
      NextFreeNumberText(account, text, sizeof text);
      s->number = text;
    } else {
      // A typed number used before is only warned of.
      WarnIfNumberUsed(account, s->number.c_str(), 0);
    }
    Account_SetNextChequeNumber(account, s->number.c_str());
    return;
  }
  if (!s->number.empty()) return;
  s->number = FormatNextDocumentNumber(NumberKind(*s));
  SetNextDocumentNumber(NumberKind(*s), s->number.c_str());
}

TransactionHeader* NewHeader(const CreditSettlement& s) {
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = s.date;
  header->yearEnd = s.dateFlag ? 1 : 0;
  header->journalClass = NumberKind(s);
  header->sourceKind = kSettleCreditKind + s.side;
  header->secondKind = header->sourceKind;
  header->memo = s.memo.empty() ? nullptr : NewTextBlock(s.memo.c_str());
  header->secondText = s.payee.empty() ? nullptr : NewTextBlock(s.payee.c_str());
  std::strncpy(header->reference, s.number.c_str(), sizeof header->reference - 1);
  return header;
}

// The credit's own line: the trade account, the card and the credit,
// application kind 4.
void FillCreditLine(const CreditSettlement& s, std::int32_t trade, TransactionLine* line) {
  line->account = trade;
  line->card = s.card;
  line->document = s.credit;
  line->cardBalanceKind = kLineClassPayment;
  line->documentBalanceIndex = kApplySettlement;
}

std::int32_t WriteRefund(const CreditSettlement& s, std::int32_t trade, TransactionHeader* header) {
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  Lines_Insert(&lines, 1);
  std::memset(lines, 0, 2 * sizeof *lines);
  // A customer refund pays money out of the account; a vendor refund brings it in.
  lines[0].account = CreditSettlement_BankAccount(s);
  (s.side == 1 ? lines[0].debit : lines[0].credit) = s.creditAmount;
  lines[0].flagF = s.side == 0 ? 1 : 0;
  lines[0].flagG = s.side == 1 ? 1 : 0;
  FillCreditLine(s, trade, &lines[1]);
  lines[1].debit = lines[0].credit;
  lines[1].credit = lines[0].debit;
  PaymentLines_AddCurrencyExchangeLines(s.set.exchangeDifference, &lines, s.side, s.currency);
  Transaction_AssignCategories(lines, PaymentDocument_Read(s.credit).category);
  PaymentDetails details;
  if (s.side == 0 && s.details.method != 0) {
    PaymentDetails_FillPosting(s.details, &details);
    header->payment = &details;
  }
  const std::int32_t first = PostTransactionLines(header, &lines, s.currency);
  FreeTransaction(&header, &lines);
  return first;
}

std::int32_t WriteApplication(const CreditSettlement& s, std::int32_t trade, TransactionHeader* header) {
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  std::memset(lines, 0, sizeof *lines);
  FillCreditLine(s, trade, &lines[0]);
  (s.side == 0 ? lines[0].debit : lines[0].credit) = s.creditAmount;
  const std::int32_t first = PaymentLines_Build(s.side, s.set, s.financeCharge, header, &lines, s.card,
                                                kApplySettlement, true, s.currency, true);
  FreeTransaction(&header, &lines);
  return first;
}

std::int32_t WriteNew(const CreditSettlement& s) {
  const LinkedAccountBlock linked = LinkedAccounts_Construct(s.currency.currency);
  const std::int32_t trade = LinkedAccounts_Get(linked, kRoleTrade[s.side]);
  if (trade == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  TransactionHeader* header = NewHeader(s);
  return s.refund ? WriteRefund(s, trade, header) : WriteApplication(s, trade, header);
}

std::int32_t WriteReversal(const CreditSettlement& s) {
  if (s.discountsLeft != 0) Payments_AlertDiscountsLeft(s.side, s.discountsLeft);
  TransactionLine* lines = PaymentLines_LoadReversed(s.journalId);
  TransactionHeader* header = NewHeader(s);
  const std::int32_t first = PostTransactionLines(header, &lines, Payments_RecordedCurrency(s.journalId));
  FreeTransaction(&header, &lines);
  return first;
}

// The checks made inside the update before a new settlement or a reversal
// is written, in order; false at the first failure.
bool CheckInsideUpdate(const CreditSettlement& s) {
  if (s.mode == 4 && GetTransactionFirstLine(s.journalId) == 0) return false;
  if (!PaymentDocument_CardFits(s.card, s.side) || !PaymentDocument_Read(s.credit).found) return false;
  if (s.mode != 4) {
    if (Payments_CardCurrency(s.card).currency != s.currency.currency) return false;
    if (s.refund && !UsableAccount(CreditSettlement_BankAccount(s))) return false;
    if (s.refund && !Payments_AccountFitsCurrency(CreditSettlement_BankAccount(s), s.currency.currency)) return false;
    if (!s.refund && !PaymentSet_CheckDocuments(s.set, s.side)) return false;
    if (!Payments_CheckLinkedAccounts(s.set, s.financeCharge, s.side, s.currency.currency)) return false;
  }
  ValidateTransactionDate(s.date, s.dateFlag, kDateRestrictionNoun);
  return ProgramFailureFlag == 0;
}

bool Refuse(std::int16_t item) {
  AlertFromStringList(kSettlementTexts, item);
  ProgramFailureFlag = 1;
  return false;
}

// The amounts must settle the credit exactly before anything is written.
bool CheckAmounts(const CreditSettlement& s) {
  if (s.mode == 4) return true;
  if (!s.refund && s.outOfBalance != 0) return Refuse(kItemNotApplied);
  if (s.creditAmount == 0) return Refuse(kItemNothingToSettle[s.side]);
  return true;
}

// Ends the recording's update: a failure aborts it, a success tells the
// side's register. After a success the card is refunded once nothing of
// the recording can roll back.
bool EndRecording(CreditSettlement* s, std::int32_t first) {
  const bool failed = first == 0 || ProgramFailureFlag != 0 || UpdateAbortMark;
  if (failed) {
    MarkUpdateForAbort();
    ProgramFailureFlag = 1;
  } else {
    NotifyListUpdate(static_cast<std::int16_t>(kSalesRegisterList + s->side), nullptr, false);
  }
  EndUpdate();
  if (failed) return false;
  if (IsInTransaction() == 0) CardPayment_ChargeCommitted();
  return true;
}

// Inside the caller's update: writes the payment details over those of
// the recorded settlement's first journal line, marking what changed.
void StorePaymentDetails(const PaymentDetailsBlock& details, std::int32_t journalId) {
  const std::int32_t line = GetTransactionFirstLine(journalId);
  std::uint8_t* r = line != 0 ? UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize) : nullptr;
  if (r == nullptr) return;
  const bool methodChanged = GetField<std::int32_t>(r, journal::kPaymentMethod) != details.method;
  if (methodChanged) PutField<std::int32_t>(r, journal::kPaymentMethod, details.method);
  ReleaseRecord(kRecordTypeJournal, line);
  if (methodChanged) MarkRecordChanged(kFieldPaymentMethod, line);
  const struct {
    std::int16_t item;
    std::string text;
  } first[] = {{3, ScrambleCString(details.cardNumber)}, {4, details.nameOnCard}, {5, details.reference},
               {6, details.notes},  {7, details.expiry},  {9, details.methodReference}},
    second[] = {{1, details.billingAddress}, {2, details.postalCode}, {6, details.approvalCode}};
  for (const auto& t : first) JournalLine_SetFirstText(line, t.item, kFieldFirstText, t.text.c_str());
  for (const auto& t : second) JournalLine_SetText(line, t.item, kFieldSecondText, t.text.c_str());
}

// A recorded settlement keeps its entry: only a changed rate posts it
// again (as it stands, with the new exchange pair); changed payment
// details are written over its first line's and a card checked for
// charging is refunded for it. Its number, date and memo stay.
std::int32_t RecordRecorded(CreditSettlement* s) {
  const bool rate = CreditSettlement_RateChanged(*s);
  const bool charge = GetCardProcessingMode() == kCardProcessingCharge;
  if (!rate && !s->detailsChanged && !charge) return s->journalId;
  if (BeginUpdate() == 0) return 0;
  std::int32_t first = 0;
  const bool fits = GetTransactionFirstLine(s->journalId) != 0 &&
                    (IsTransactionChangeable(kRecordTypeJournal, s->journalId) != 0) == (s->mode == 2);
  if (fits && rate) {
    ValidateTransactionDate(s->date, s->dateFlag, kDateRestrictionNoun);
    if (ProgramFailureFlag == 0) {
      first = Payments_RepostForRate(s->journalId, s->set, s->financeCharge, s->side, s->currency);
    }
  } else if (fits) {
    first = s->journalId;
  }
  if (first != 0 && s->detailsChanged) StorePaymentDetails(s->details, first);
  if (first != 0 && charge) CardPayment_ChargeAfterCommit(first);
  return EndRecording(s, first) ? first : 0;
}

}  // namespace

void CreditSettlement_Reset(CreditSettlement* s, std::int32_t side) {
  PaymentDetails_WipeSecrets(&s->details);
  *s = CreditSettlement{};
  s->side = side;
}

bool CreditSettlement_LoadCredit(CreditSettlement* s, std::int32_t side, std::int32_t signedCredit, DayNumber date) {
  CreditSettlement_Reset(s, side);
  s->date = date;
  s->credit = std::abs(signedCredit);
  s->refund = signedCredit < 0;
  const PaymentDocument c = PaymentDocument_Read(s->credit);
  if (!c.found || !PaymentDocument_CardFits(c.card, side)) {
    CreditSettlement_Reset(s, side);
    return false;
  }
  s->card = c.card;
  s->creditAmount = R2(NegateIf(side == 0, c.balance));
  s->outOfBalance = s->refund ? 0 : s->creditAmount;
  s->set.settledAmount = R2(-s->creditAmount);
  s->set.settledDocument = s->credit;
  s->currency = Payments_CardCurrency(s->card);
  const bool foreign = TransactionCurrency_IsActive(s->currency);
  s->memo = std::string(Card_GetDisplayName(s->card).c_str()) + GetIndString(kSettlementTexts, kItemMemo[side]).c_str() +
            Document_GetNumber(s->credit);
  s->undepositedAccount = GetLinkedAccount(kRoleUndeposited, 0);
  if (s->refund) {
    s->chosenAccount = foreign ? Payments_AccountForCurrency(side, s->currency.currency)
                               : GetLinkedAccount(kRoleRefundAccount[side], 0);
    if (side == 0) s->payee = Card_FormatNameAndAddress1(s->card).c_str();
    s->depositChoice = side == 1 && !foreign && GetPreferenceValue(kPrefGroupWithUndeposited) != 0 &&
                               s->undepositedAccount != 0
                           ? 0
                           : 1;
    UpdateExchange(s);
    return true;
  }
  RefreshDocuments(s);
  if (GetPreferenceFlag(kAutoApplyPreference[side]) != 0 && s->outOfBalance != 0 &&
      CreditSettlement_HasOpenDocument(s->card)) {
    CreditSettlement_AutoApply(s, true);
  }
  UpdateExchange(s);
  return true;
}

bool CreditSettlement_HasOpenDocument(std::int32_t card) {
  for (const std::int16_t status : {kStatusOrder, kStatusOpen, kStatusClosed}) {
    if (!Card_DocumentsWithStatus(card, status).empty()) return true;
  }
  return false;
}

void CreditSettlement_SetApplied(CreditSettlement* s, std::int32_t i, double amount) {
  double& applied = s->set.applied[static_cast<std::size_t>(i)];
  amount = R2(amount);
  if (s->mode != 0 || amount == applied) return;
  s->outOfBalance = R2(s->outOfBalance + applied - amount);
  applied = amount;
  UpdateExchange(s);
}

void CreditSettlement_SetFinanceCharge(CreditSettlement* s, double charge) {
  charge = R2(charge);
  if (charge == s->financeCharge) return;
  s->outOfBalance = R2(s->outOfBalance + s->financeCharge - charge);
  s->financeCharge = charge;
}

void CreditSettlement_AutoApply(CreditSettlement* s, bool quiet) {
  PaymentSet_AutoApply(s->side, &s->outOfBalance, &s->financeCharge, &s->set, quiet);
  UpdateExchange(s);
}

bool CreditSettlement_RateChanged(const CreditSettlement& s) {
  return s.mode >= 2 && (s.currency.rate != s.recordedRate || s.set.exchangeDifference != s.exchangeAtLoad);
}

bool CreditSettlement_SetRate(CreditSettlement* s, double rate) {
  if (!TransactionCurrency_SetRate(&s->currency, rate, false)) return false;
  UpdateExchange(s);
  return true;
}

std::int32_t CreditSettlement_BankAccount(const CreditSettlement& s) {
  return s.side == 1 && s.depositChoice == 0 ? s.undepositedAccount : s.chosenAccount;
}

std::string CreditSettlement_NextNumber(const CreditSettlement& s) {
  if (!TakesCheckNumber(s)) return FormatNextDocumentNumber(NumberKind(s));
  char text[kNumberSize];
  NextFreeNumberText(CreditSettlement_BankAccount(s), text, sizeof text);
  return text;
}

std::int32_t CreditSettlement_Record(CreditSettlement* s) {
  if (s->card == 0 || s->credit == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  if (s->mode == 2 || s->mode == 3) return RecordRecorded(s);
  if (!CheckAmounts(*s) || BeginUpdate() == 0) return 0;
  const std::string typed = s->number;
  std::int32_t first = 0;
  if (CheckInsideUpdate(*s)) {
    AssignNumber(s);
    if (ProgramFailureFlag == 0) first = s->mode == 4 ? WriteReversal(*s) : WriteNew(*s);
    if (first != 0 && GetCardProcessingMode() == kCardProcessingCharge) CardPayment_ChargeAfterCommit(first);
  }
  if (!EndRecording(s, first)) {
    s->number = typed;
    return 0;
  }
  return first;
}

bool CreditSettlement_LoadRecorded(CreditSettlement* s, std::int32_t line) {
  const std::int32_t firstLine = GetTransactionFirstLine(line);
  if (firstLine == 0) return false;
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  LoadPostedTransaction(firstLine, &header, &lines, nullptr);
  const bool settlement = header != nullptr && LineCount(lines) >= 2 &&
                          (header->sourceKind == kSettleCreditKind || header->sourceKind == kSettleCreditKind + 1);
  if (!settlement) {
    FreeTransaction(&header, &lines);
    return false;
  }
  const std::int32_t side = header->sourceKind - kSettleCreditKind;
  CreditSettlement_Reset(s, side);
  s->journalId = firstLine;
  const bool changeable = IsTransactionChangeable(kRecordTypeJournal, firstLine) != 0;
  s->mode = changeable && PaymentLines_OrdersStillOrders(lines) ? 2 : 3;
  s->date = header->date;
  s->dateFlag = header->yearEnd != 0;
  s->number.assign(header->reference, strnlen(header->reference, sizeof header->reference));
  if (header->memo != nullptr) s->memo = header->memo;
  if (header->secondText != nullptr) s->payee = header->secondText;
  s->undepositedAccount = GetLinkedAccount(kRoleUndeposited, 0);
  // An application's line 0 is the credit's own line; a refund's is the bank side.
  const TransactionLine& creditLine = lines[0].document != 0 ? lines[0] : lines[1];
  s->refund = lines[0].document == 0;
  if (s->refund && side == 0) PaymentDetails_LoadFromLine(firstLine, &s->details);
  s->card = creditLine.card;
  s->credit = creditLine.document;
  s->creditAmount = R2(std::fabs(creditLine.debit - creditLine.credit));
  s->set.settledAmount = R2(-s->creditAmount);
  s->set.settledDocument = s->credit;
  s->currency = Payments_RecordedCurrency(firstLine);
  s->recordedRate = s->currency.rate;
  if (s->refund) {
    s->chosenAccount = lines[0].account;
    if (side == 1 && lines[0].account == s->undepositedAccount) s->depositChoice = 0;
  }
  for (std::int32_t i = s->refund ? 2 : 1; i < LineCount(lines); ++i) {
    const TransactionLine& l = lines[i];
    const double amount = R2(NegateIf(side == 0, l.debit - l.credit));
    if (l.document == 0) {
      if (l.card != 0 && l.exchangeLine == 0) s->financeCharge = R2(s->financeCharge + amount);
      continue;
    }
    PaymentSet_Append(&s->set, l.document, 0, false);
    s->set.applied.back() = amount;
  }
  const std::int32_t pair = PaymentLines_FindExchangePair(lines);
  if (pair >= 0) s->set.exchangeDifference = R2(lines[pair].debit - lines[pair].credit);
  s->exchangeAtLoad = s->set.exchangeDifference;
  FreeTransaction(&header, &lines);
  return true;
}

bool CreditSettlement_Erase(CreditSettlement* s) {
  if (s->mode != 2 || BeginUpdate() == 0) return false;
  const bool fits = GetTransactionFirstLine(s->journalId) != 0 &&
                    IsTransactionChangeable(kRecordTypeJournal, s->journalId) != 0 &&
                    Payments_CheckOrderApplications(s->side, s->journalId);
  if (fits) {
    if (!s->refund) PaymentSet_CheckDiscountsLeft(s->side, s->set);
    UnpostTransactionWithCopy(s->journalId, true, false);
    if (!s->number.empty() && !TakesCheckNumber(*s)) ReleaseDocumentNumber(NumberKind(*s), s->number.c_str());
  }
  const bool failed = !fits || ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  else NotifyListUpdate(static_cast<std::int16_t>(kSalesRegisterList + s->side), nullptr, false);
  EndUpdate();
  return !failed;
}

bool CreditSettlement_BuildReversal(CreditSettlement* s) {
  if (s->mode != 3 || !Payments_CheckOrderApplications(s->side, s->journalId)) return false;
  s->memo = Payments_ReversalMemo(s->number, s->card);
  s->number.clear();
  s->payee.clear();
  s->discountsLeft = PaymentSet_Reverse(s->side, &s->set);
  s->financeCharge = R2(-s->financeCharge);
  s->creditAmount = R2(-s->creditAmount);
  s->set.settledAmount = R2(-s->set.settledAmount);
  s->mode = 4;
  return true;
}

// One transaction typed into the bank register (see register_entry.h).
#include "banking/register_entry.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "banking/receive_money_receipt.h"
#include "banking/spend_money_payment.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/general_journal_recap.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/line_tax.h"
#include "objects/linked_accounts.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_tax_summary.h"
#include "objects/window_kinds.h"
#include "trade/payment_application.h"
#include "trade/payment_recording.h"
#include "trade/sale_purchase_document_journal.h"
#include "trade/sale_purchase_journal_posting.h"
#include "trade/payment_with_document.h"
#include "trade/record_check_options.h"
#include "trade/sale_purchase_recording.h"

namespace {

constexpr std::int16_t kAmountWithoutAccountItem = 28;
constexpr std::int16_t kZeroAmountQuestion = 38;
constexpr std::int16_t kZeroDepositQuestion = 51;
constexpr std::int16_t kAboveOwedItem = 58;
constexpr std::int16_t kNoCardItem = 61;
constexpr std::int16_t kZeroPaymentItem = 62;
constexpr std::int16_t kZeroSaleItem = 65;
constexpr std::int16_t kZeroPurchaseItem = 66;
constexpr std::int16_t kSaleLineItem = 69;
constexpr std::int16_t kPurchaseLineItem = 70;
constexpr std::int16_t kNoAmountBeforeTaxItem = 72;
constexpr std::int16_t kDepositTaxItem = 34;
constexpr std::int16_t kSaleTaxItem = 71;
constexpr std::int16_t kTaxCheckTexts = 20071;
constexpr std::int16_t kNoComponentsItem = 42;
constexpr std::int16_t kNotPaymentAccountItem = 73;
// The sides' linked accounts that paid sales and purchases move money through.
constexpr std::int32_t kLinkedSalePayment = 7;
constexpr std::int32_t kLinkedPurchasePayment = 13;

double R2(double x) { return RoundToDecimals(2, x); }

std::int32_t SideOf(RegisterEntryType type) {
  return type == kEntryBillPayment || type == kEntryPaidPurchase ? 1 : 0;
}

bool IsMarker(const std::string& number) { return number.empty() || number == SpendMoney_ToBeAssignedMarker(); }

struct Message {
  std::int16_t list = 0;
  std::int16_t item = 0;
};

// What makes the code unfit for the entry type; no item when it fits.
Message TaxCodeMisfit(RegisterEntryType type, std::int32_t code) {
  if (code <= 0) return {};
  if (!TaxCode_HasComponents(code)) return {kTaxCheckTexts, kNoComponentsItem};
  // The not-taxable code itself is always allowed, as on a sale.
  const bool sideRefuses = type == kEntryDeposit || type == kEntryPaidSale;
  if (sideRefuses && code != kTaxCodeNotTaxable && !TaxCode_ExcludesTypes1_4_9(code)) {
    return {kRegisterEntryTexts, type == kEntryDeposit ? kDepositTaxItem : kSaleTaxItem};
  }
  if (std::fabs(1 + RegisterEntry_InclusiveRate(code)) < 1e-9) return {kRegisterEntryTexts, kNoAmountBeforeTaxItem};
  return {};
}

bool Refuse(std::int16_t item) {
  AlertFromStringList(kRegisterEntryTexts, item);
  ProgramFailureFlag = 1;
  return false;
}

// The window kind whose transactions an entry of the type records.
std::int32_t RecordedKind(RegisterEntryType type) {
  constexpr std::int32_t kSpendMoney = 22, kReceiveMoney = 23, kReceivePayments = 30, kPayBills = 31;
  constexpr std::int32_t kSales = 26, kPurchases = 27;
  constexpr std::int32_t kKinds[] = {kSpendMoney, kSpendMoney, kReceiveMoney, kReceivePayments,
                                     kPayBills,   kSales,      kPurchases};
  return kKinds[type];
}

// The checks that need no file: the user must not be barred from the kind
// the entry records, an amount needs the other side's account, the payment
// and document types a card and an amount, and an entry of nothing is
// recorded only when the user says so.
bool CheckEntry(const RegisterEntry& e) {
  if (IsWindowKindRestricted(RecordedKind(e.type), true)) {
    ProgramFailureFlag = 1;
    return false;
  }
  const bool payment = RegisterEntry_IsPayment(e.type);
  if (e.amount != 0 && !payment && e.allocation == 0) return Refuse(kAmountWithoutAccountItem);
  if (e.type >= kEntryCustomerPayment && e.card == 0) return Refuse(kNoCardItem);
  if (e.type >= kEntryCustomerPayment && e.amount == 0) {
    return Refuse(payment ? kZeroPaymentItem : e.type == kEntryPaidSale ? kZeroSaleItem : kZeroPurchaseItem);
  }
  if (e.type >= kEntryPaidSale && !RegisterEntry_CheckTaxCode(e.type, e.taxCode)) return false;
  if (e.amount == 0) {
    std::string number = e.number;
    if (IsMarker(number)) {
      char text[16] = {};
      if (RegisterEntry_IsMoneyOut(e.type)) NextFreeNumberText(e.account, text, sizeof text);
      number = RegisterEntry_IsMoneyOut(e.type) ? text : FormatNextDocumentNumber(kDocumentReceive);
    }
    const std::int16_t item = e.type == kEntryDeposit ? kZeroDepositQuestion : kZeroAmountQuestion;
    if (!AskQuestion(number.c_str(), "", "", "", kRegisterEntryTexts, item, 0, 1, false)) {
      ProgramFailureFlag = 1;
      return false;
    }
  }
  return true;
}

void SetRowJob(TransactionLine& line, std::int32_t job) {
  if (job == 0) return;
  NewZeroedBlock(&line.jobAllocations, sizeof(AllocationEntry));
  if (line.jobAllocations != nullptr) line.jobAllocations[0] = {line.debit, line.credit, job, 0, 0};
}

std::int32_t InUpdate(const std::function<std::int32_t()>& write) {
  if (!BeginUpdate()) return 0;
  const std::int32_t first = write();
  const bool failed = first == 0 || ProgramFailureFlag != 0 || UpdateAbortMark;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  return failed ? 0 : first;
}

// A check or other payment: Spend Money's payment with one allocation row.
std::int32_t RecordSpend(const RegisterEntry& e) {
  SpendMoneyPayment p;
  RegisterEntry_ToPayment(e, false, &p);
  const std::int32_t first = InUpdate([&p] { return SpendMoney_Record(&p); });
  SpendMoney_FreePayment(&p);
  return first;
}

// A deposit: Receive Money's receipt into the register's account.
std::int32_t RecordDeposit(const RegisterEntry& e) {
  ReceiveMoneyReceipt r;
  RegisterEntry_ToReceipt(e, false, &r);
  const std::int32_t first = InUpdate([&r] { return ReceiveMoney_Record(&r); });
  ReceiveMoney_FreeReceipt(&r);
  return first;
}

// What the card owes on its open documents after early-payment discounts,
// in the user's sign.
double TotalOwed(std::int32_t side, std::int32_t card, DayNumber date) {
  PaymentApplicationSet set;
  PaymentSet_AddOpenDocuments(&set, card, date);
  double total = 0;
  for (std::int32_t i = 0; i < PaymentSet_Count(set); ++i) {
    const double due = R2(PaymentSet_DueAfterDiscount(side, i, set));
    if (due > 0) total += due;
  }
  PaymentSet_Clear(&set);
  return R2(total);
}

// A customer or bill payment: the amount applied to the card's open
// documents in list order, as the payments windows enter it.
void FillPayment(const RegisterEntry& e, PaymentEntry* p) {
  const std::int32_t side = SideOf(e.type);
  PaymentEntry_New(p, side, e.account, e.date);
  p->dateFlag = e.dateFlag;
  p->cheque = e.type == kEntryBillPayment && IsMarker(e.number);
  if (!IsMarker(e.number)) p->number = e.number;
  PaymentEntry_SetCard(p, e.card);
  if (!e.memo.empty()) p->memo = e.memo;
  PaymentEntry_SetAmount(p, e.amount, true);
  if (p->outOfBalance != 0) PaymentSet_AutoApply(side, &p->outOfBalance, &p->financeCharge, &p->set, true);
}

// Recorded as the payments windows record it, refused above what the card
// owes.
std::int32_t RecordPayment(const RegisterEntry& e) {
  if (e.amount > TotalOwed(SideOf(e.type), e.card, e.date)) {
    Refuse(kAboveOwedItem);
    return 0;
  }
  PaymentEntry p;
  FillPayment(e, &p);
  return Payments_Record(&p);
}

// The amount before tax and the tax of a paid sale or purchase, made to
// add up to the amount typed.
struct TaxedAmount {
  double base = 0;
  TaxableLine line;
  TaxSummary summary;
  TaxCodeLinks links;
};

TaxedAmount SplitTax(double amount, std::int32_t code) {
  TaxedAmount t;
  t.base = RegisterEntry_AmountBeforeTax(amount, code);
  t.line.code = code;
  t.line.taxable = t.base;
  t.line.base = t.base;
  if (code == 0 || !TaxSummary_AddCode(&t.summary, &t.links, code)) return t;
  TaxSummary_CountUse(&t.summary, code, t.links);
  std::vector<TaxableLine> lines{t.line};
  const double tax = LineTaxes_Compute(&t.summary, t.links, lines, false);
  const double before = t.base;
  if (R2(t.base + tax) != amount) t.base = R2(amount - tax);
  lines[0].taxable = lines[0].base = t.base;
  LineTaxes_Allocate(&t.summary, t.links, &lines, false);
  t.line = lines[0];
  // Entries that held the old amount before tax hold the new one.
  for (std::size_t at = 0; at + kTaxLineEntrySize <= t.summary.size(); at += kTaxLineEntrySize) {
    std::uint8_t* entry = t.summary.data() + at;
    for (const int field : {tax_entry::kBase, tax_entry::kTaxable}) {
      if (GetField<double>(entry, field) == before) PutField<double>(entry, field, t.base);
    }
  }
  return t;
}

// A sale or purchase paid in full: one line on the other side's account,
// as the sales and purchases windows enter it.
SalePurchaseDocument PaidDocument(const RegisterEntry& e) {
  const std::int32_t side = SideOf(e.type);
  const double sign = side == 0 ? 1 : -1;
  const TaxedAmount taxed = SplitTax(e.amount, e.taxCode);
  SalePurchaseDocument d;
  SalePurchaseHeader& h = d.header;
  h.IsPurchase = side;
  h.CardId = e.card;
  h.Date = e.date;
  h.SourceKind = 26 + side;
  h.DocumentStage = kStageInvoice;
  h.Subtotal = sign * taxed.base;
  h.TaxTotal = sign * taxed.line.tax[0];
  h.TaxCodeId = e.taxCode;
  h.TaxSummary = taxed.summary;
  h.TaxCodeLinks = taxed.links;
  h.PaidToday = side == 0 ? -e.amount : e.amount;
  h.BalanceDue = 0;
  h.JournalMemoText = e.memo;
  // Numbered inside the recording update, where other users' sales show.
  std::strncpy(h.DocumentNumber, SalePurchase_AutomaticNumberText().c_str(), kDocumentNumberSize - 1);
  std::strncpy(h.PaymentNumber, IsMarker(e.number) ? SalePurchase_AutomaticNumberText().c_str() : e.number.c_str(),
               kPaymentNumberSize - 1);
  SalePurchaseLine line;
  line.AccountId = e.allocation;
  line.JobId = e.job;
  line.TaxCodeId = e.taxCode;
  line.Amount = sign * taxed.base;
  line.LineTaxTotal = sign * taxed.line.tax[0];
  for (int k = 0; k < kTaxTypeCount; ++k) line.Tax[k] = sign * taxed.line.tax[k];
  line.DescriptionText = GetIndString(kRegisterEntryTexts, side == 0 ? kSaleLineItem : kPurchaseLineItem).c_str();
  d.lines = {line};
  return d;
}

// Paid through the side's linked payment account, which must be the
// register's; recorded as the sales and purchases windows record it.
std::int32_t RecordPaidDocument(const RegisterEntry& e) {
  const std::int32_t side = SideOf(e.type);
  const std::int32_t payment = GetLinkedAccount(side == 0 ? kLinkedSalePayment : kLinkedPurchasePayment, 0);
  if (payment != e.account) {
    Refuse(kNotPaymentAccountItem);
    return 0;
  }
  SalePurchaseDocument d = PaidDocument(e);
  RecordCheckOptions options;
  options.fromRegister = true;
  std::int32_t document = 0;
  const TransactionCurrency local{};
  options.currency = &local;
  return SalePurchase_CheckAndRecord(&d, local, options, &document) == kRecorded ? document : 0;
}

// The payment's lines as recording would build them, numbered and posted
// nothing.
void RecapPayment(const RegisterEntry& e) {
  PaymentEntry p;
  FillPayment(e, &p);
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = p.date;
  header->yearEnd = p.dateFlag ? 1 : 0;
  header->journalClass = kDocumentReceive - p.side;
  header->sourceKind = kReceivePaymentsKind + p.side;
  header->secondKind = header->sourceKind;
  header->memo = p.memo.empty() ? nullptr : NewTextBlock(p.memo.c_str());
  std::strncpy(header->reference, p.number.c_str(), sizeof header->reference - 1);
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  PaymentEntry_FillMoneyLine(p, &lines[0]);
  PaymentLines_Build(p.side, p.set, p.financeCharge, header, &lines, p.card, kApplyPayment, false,
                     TransactionCurrency{}, false);
  Recap_BuildFromDocument(header, lines);
  FreeTransaction(&header, &lines);
  PaymentSet_Clear(&p.set);
}

// The document's journal and its payment's, as recording would post them.
void RecapPaidDocument(const RegisterEntry& e) {
  SalePurchaseDocument d = PaidDocument(e);
  SalePurchaseHeader& h = d.header;
  const LinkedAccountBlock linked = LinkedAccounts_Construct(0);
  TransactionLine* lines = nullptr;
  double subtotal = 0;
  if (SalePurchase_BuildDocumentLines(d, 0, linked, &lines, &subtotal)) {
    TransactionHeader* header =
        SalePurchase_NewJournalHeader(h, h.IsPurchase + 1, h.SourceKind, &h.JournalMemoText, h.DocumentNumber);
    Recap_BuildFromDocument(header, lines);
    FreeTransaction(&header, &lines);
  }
  lines = nullptr;
  if (SalePurchase_BuildPaymentLines(d, 0, linked, &lines)) {
    TransactionHeader* header =
        SalePurchase_NewJournalHeader(h, h.IsPurchase + 1, h.SourceKind, &h.PaymentMemoText, h.PaymentNumber);
    Recap_BuildFromDocument(header, lines);
    FreeTransaction(&header, &lines);
  }
}

}  // namespace

bool RegisterEntry_IsPayment(RegisterEntryType type) {
  return type == kEntryCustomerPayment || type == kEntryBillPayment;
}

bool RegisterEntry_IsMoneyOut(RegisterEntryType type) {
  return type == kEntrySpendCheck || type == kEntrySpendOther || type == kEntryBillPayment ||
         type == kEntryPaidPurchase;
}

void RegisterEntry_Reset(RegisterEntry* e, RegisterEntryType type, std::int32_t account, DayNumber date) {
  const bool keepFlag = e->dateFlag && type <= kEntryDeposit;
  *e = RegisterEntry{};
  e->type = type;
  e->account = account;
  e->date = date;
  e->dateFlag = keepFlag;
  e->number = SpendMoney_ToBeAssignedMarker();
}

double RegisterEntry_InclusiveRate(std::int32_t code) {
  if (code <= 0) return 0;
  const std::int16_t type = GetTaxCodeType(code);
  if (type == tax_code::kNoTax) return 0;
  if (type != tax_code::kConsolidated) return GetTaxCodeRate(code) / 100.0;
  double rate = 0;
  for (const std::int32_t component : TaxCode_ComponentIds(code)) {
    if (GetTaxCodeType(component) != tax_code::kNoTax) rate += GetTaxCodeRate(component);
  }
  return rate / 100.0;
}

bool RegisterEntry_TaxCodeFits(RegisterEntryType type, std::int32_t code) {
  return TaxCodeMisfit(type, code).item == 0;
}

bool RegisterEntry_CheckTaxCode(RegisterEntryType type, std::int32_t code) {
  const Message misfit = TaxCodeMisfit(type, code);
  if (misfit.item == 0) return true;
  AlertFromStringList(misfit.list, misfit.item);
  ProgramFailureFlag = 1;
  return false;
}

double RegisterEntry_AmountBeforeTax(double amount, std::int32_t code) {
  return R2(amount / (1 + RegisterEntry_InclusiveRate(code)));
}

bool RegisterEntry_HasData(const RegisterEntry& e) {
  return e.card != 0 || e.amount != 0 || e.allocation != 0 || e.taxCode != 0 || !e.memo.empty();
}

std::int32_t RegisterEntry_TemplateKind(RegisterEntryType type) {
  return type == kEntryDeposit ? kReceiveMoneyWindowKind : kSpendMoneyWindowKind;
}

bool RegisterEntry_OfferTemplate(const RegisterEntry& e) {
  if (e.type == kEntryDeposit) {
    ReceiveMoneyReceipt r;
    RegisterEntry_ToReceipt(e, true, &r);
    const bool offered = Cash_OfferTemplate(kReceiveMoneyWindowKind, ReceiveMoney_CopyForRecurring(r), r.memo, r.date, 0);
    ReceiveMoney_FreeReceipt(&r);
    return offered;
  }
  SpendMoneyPayment p;
  RegisterEntry_ToPayment(e, true, &p);
  const bool offered = Cash_OfferTemplate(kSpendMoneyWindowKind, SpendMoney_CopyForRecurring(p), p.memo, p.date, p.category);
  SpendMoney_FreePayment(&p);
  return offered;
}

std::int32_t RegisterEntry_KindOfTemplate(std::int32_t templateId) {
  const std::uint8_t* r = templateId > 0 ? UseRecordAtLeast(kRecurringTemplateType, templateId, rtpl::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t kind = GetField<std::int16_t>(r, rtpl::kSourceKind);
  ReleaseRecord(kRecurringTemplateType, templateId);
  return kind;
}

RegisterTemplateUse RegisterEntry_UseTemplate(RegisterEntry* e, std::int32_t templateId) {
  TransactionLine* lines = nullptr;
  std::string memo;
  RegisterTemplateUse use = kTemplateGone;
  const std::int32_t count = LoadRecurringLines(templateId, &lines, &memo);
  std::int32_t rows = 0;
  std::int32_t row = 0;
  for (std::int32_t i = 1; i < count; ++i) {
    if (lines[i].account == 0) continue;
    ++rows;
    row = i;
  }
  if (count > 0) use = rows > 1 ? kTemplateNeedsFullWindow : kTemplateTaken;
  if (use == kTemplateTaken) {
    RegisterEntry_Reset(e, e->type, e->account, e->date);
    const double out = R2(lines[0].credit - lines[0].debit);
    e->amount = e->type == kEntryDeposit ? -out : out;
    e->card = lines[0].card;
    e->memo = memo;
    e->templateId = templateId;
    if (rows == 1) {
      e->allocation = lines[row].account;
      e->job = lines[row].job;
    }
  }
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  return use;
}

void RegisterEntry_ToPayment(const RegisterEntry& e, bool handOver, SpendMoneyPayment* p) {
  SpendMoney_NewPayment(p, e.account, e.date);
  p->dateFlag = e.dateFlag;
  p->cheque = e.type == kEntrySpendCheck;
  p->chequeNumber = IsMarker(e.number) ? SpendMoney_ToBeAssignedMarker() : e.number;
  p->card = e.card;
  p->memo = e.memo;
  if (e.card != 0) p->address = Card_GetName(e.card).c_str();
  if (e.amount != 0 || (handOver && e.allocation != 0)) SpendMoney_SetRowAccount(p, 1, e.allocation);
  SpendMoney_SetChequeAmount(p, e.amount);
  SetRowJob(p->lines[1], e.job);
  if (!handOver && e.templateId != 0) {
    p->entryState = 1;
    p->recordId = e.templateId;
  }
}

void RegisterEntry_ToReceipt(const RegisterEntry& e, bool handOver, ReceiveMoneyReceipt* r) {
  ReceiveMoney_NewReceipt(r, e.account, false, e.date);
  r->dateFlag = e.dateFlag;
  if (!IsMarker(e.number)) r->idNumber = e.number;
  ReceiveMoney_SetCard(r, e.card);
  r->memo = e.memo;
  if (e.amount != 0 || (handOver && e.allocation != 0)) ReceiveMoney_SetRowAccount(r, 1, e.allocation);
  ReceiveMoney_SetAmountReceived(r, e.amount);
  SetRowJob(r->lines[1], e.job);
  if (!handOver && e.templateId != 0) {
    r->mode = 1;
    r->recordId = e.templateId;
  }
}

void RegisterEntry_BuildRecap(const RegisterEntry& e) {
  switch (e.type) {
    case kEntrySpendCheck:
    case kEntrySpendOther: {
      SpendMoneyPayment payment;
      RegisterEntry_ToPayment(e, false, &payment);
      SpendMoney_BuildRecap(payment);
      SpendMoney_FreePayment(&payment);
      return;
    }
    case kEntryDeposit: {
      ReceiveMoneyReceipt receipt;
      RegisterEntry_ToReceipt(e, false, &receipt);
      ReceiveMoney_BuildRecap(receipt);
      ReceiveMoney_FreeReceipt(&receipt);
      return;
    }
    case kEntryCustomerPayment:
    case kEntryBillPayment: RecapPayment(e); return;
    case kEntryPaidSale:
    case kEntryPaidPurchase: RecapPaidDocument(e); return;
  }
}

std::int32_t RegisterEntry_Record(RegisterEntry* e) {
  if (!CheckEntry(*e)) return 0;
  switch (e->type) {
    case kEntrySpendCheck:
    case kEntrySpendOther: return RecordSpend(*e);
    case kEntryDeposit: return RecordDeposit(*e);
    case kEntryCustomerPayment:
    case kEntryBillPayment: return RecordPayment(*e);
    case kEntryPaidSale:
    case kEntryPaidPurchase: return RecordPaidDocument(*e);
  }
  return 0;
}

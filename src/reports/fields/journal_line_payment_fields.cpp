// Journal-line, payment-detail and reconciliation fields (journal_line_payment_fields.h).
#include "reports/fields/journal_line_payment_fields.h"

#include <cstring>

#include "core/intl_settings.h"
#include "core/rounding.h"
#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "data/record_layout.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"
#include "objects/shared_operations.h"
#include "objects/transaction_amounts.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kAllocationType = 9;
constexpr std::int16_t kDocumentType = 15;
constexpr std::int16_t kTaxRecordType = 19;
constexpr std::int16_t kPayrollCategoryType = 24;

// Journal record offsets.
constexpr int kAmount = 16;
constexpr int kAccount = 40;
constexpr int kDocument = 52;
constexpr int kPayrollCategory = 56;
constexpr int kText = 64;
constexpr int kLineNumber = 72;
constexpr int kDate = 84;
constexpr int kFlags = 96;
constexpr int kSourceKind = 106;
constexpr int kEntryKind = 108;
constexpr int kReference = 112;
constexpr int kReferenceLength = 9;
constexpr int kLineStatus = 122;
constexpr int kReconciledDate = 124;
constexpr int kCurrencyRecord = 128;
constexpr int kReconcileState = 132;
constexpr int kMethod = 136;
constexpr int kLinkedLine = 140;
constexpr int kPaymentKind = 144;
constexpr int kSecondText = 160;
constexpr std::uint32_t kCredit = 1u << 8;
constexpr std::uint32_t kYearEnd = 1u << 9;
constexpr std::uint32_t kSecondPaymentStyle = 1u << 27;
constexpr std::int16_t kNoCardPaymentKind = 3;

// Other records.
constexpr int kAllocationLine = 24;
constexpr int kTaxSourceType = 12;
constexpr int kTaxSource = 56;
constexpr int kOrderText = 150;
constexpr int kOrderTextLength = 20;
constexpr int kDocumentSourceKind = 130;
constexpr int kAccountBalance = 32;
constexpr int kAccountSideWord = 496;
constexpr int kCategoryKind = 12;
constexpr int kCategoryFlags = 16;

constexpr std::int16_t kJournalByAccountPeriod = 5;
constexpr std::int32_t kAccountRowsReport = 208;
constexpr std::int32_t kAllocationRowReport = 376;

constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kReconciledMarkItem = 2;
constexpr std::int16_t kMethodCaptionItem = 18;
constexpr std::int16_t kMethodCaption2Item = 96;
constexpr std::int16_t kPaymentStateTexts = 1110;
constexpr std::int16_t kEntryTexts = 9619;

// Payment method list kinds.
constexpr std::int32_t kCardMethods = 1;

const ReportRequest& Request() { return CurrentReportRequest; }

RecordImage Journal(std::int32_t id) { return RecordImage(kRecordTypeJournal, id); }

std::uint32_t Flags(const RecordImage& line) { return line.Get<std::uint32_t>(kFlags); }

bool IsCredit(const RecordImage& line) { return (Flags(line) & kCredit) != 0; }

std::int32_t LineAccountId(std::int32_t id) { return id < 0 ? -id : Journal(id).IdAt(kAccount); }

// Rows of allocation-based reports stand for allocation records: their
// journal line is the one the allocation carries.
std::int32_t MappedLineId(std::int32_t id) {
  const std::int32_t rows = Request().rowSource;
  if (rows != 5 && rows != 6 && Request().reportNumber != kAllocationRowReport) return id;
  return RecordImage(kAllocationType, id).IdAt(kAllocationLine);
}

struct Source {
  std::int32_t id = 0;
  std::int16_t kind = 0;
  std::int16_t type = kRecordTypeJournal;
};

Source LineSource(std::int32_t id) {
  Source source{id};
  const std::int32_t lineId = MappedLineId(id);
  const RecordImage line = Journal(lineId);
  if (!line.Exists()) return source;
  source.kind = line.Get<std::int16_t>(kSourceKind);
  const std::int32_t first = GetTransactionFirstLine(lineId);
  if (source.kind == 8 || source.kind == 9 || source.kind == 26 || source.kind == 27) {
    source.id = GetTransactionSourceDocument(first);
    source.type = kDocumentType;
  } else {
    source.id = first;
  }
  return source;
}

bool IsShownSource(std::int32_t lineId) {
  const RecordImage line = Journal(lineId);
  return line.Exists() && SourceKindIsNot98_113_232(line.Get<std::int16_t>(kSourceKind));
}

// The line whose payment details a payment field reads: the linked payment
// line when there is one, else the line itself.
struct PaymentLine {
  RecordImage line;
  bool linked = false;
};

PaymentLine ChosenLine(std::int32_t id) {
  const RecordImage line = Journal(id);
  const std::int32_t linked = line.IdAt(kLinkedLine);
  if (linked == 0) return {line, false};
  return {Journal(linked), true};
}

std::int32_t MethodOf(const RecordImage& line) { return line.Get<std::int32_t>(kMethod); }

std::int32_t MethodKind(const RecordImage& line) {
  const std::int32_t method = MethodOf(line);
  return method > 0 ? ListEntry_GetEntryKind(method) : 0;
}

bool IsChequeKind(std::int32_t kind) { return kind == 2 || kind == 3; }

// A detail read from a linked line only when its method is of the kind the
// field asks; from the line itself whatever the kind.
bool KindAllows(const PaymentLine& chosen, bool (*kindMatches)(std::int32_t)) {
  return !chosen.linked || kindMatches(MethodKind(chosen.line));
}

bool AnyKind(std::int32_t) { return true; }
bool CardKind(std::int32_t kind) { return kind == kCardMethods; }

void WritePaymentText(std::int32_t id, std::int16_t n, bool (*kindMatches)(std::int32_t), char* out) {
  const PaymentLine chosen = ChosenLine(id);
  if (!chosen.line.Exists() || !KindAllows(chosen, kindMatches)) return;
  const std::int32_t text = chosen.line.IdAt(kText);
  if (text != 0) WriteTextValue(GetType3Text(n, text), out);
}

// A detail kept only on a linked payment line.
void WriteLinkedText(std::int32_t id, std::int16_t cardText, std::int16_t chequeText, char* out) {
  const PaymentLine chosen = ChosenLine(id);
  if (!chosen.linked || !chosen.line.Exists()) return;
  const std::int32_t kind = MethodKind(chosen.line);
  const std::int32_t text = chosen.line.IdAt(kText);
  if (kind == kCardMethods && cardText != 0) WriteTextValue(GetType3Text(cardText, text), out);
  if (IsChequeKind(kind) && chequeText != 0) WriteTextValue(GetType3Text(chequeText, text), out);
}

void WriteMethodCaption(std::int32_t id, std::int16_t item, char* out) {
  const std::int32_t method = MethodOf(ChosenLine(id).line);
  if (method < 0) return;
  sys::CString text;
  LoadListStringParams(text, kFieldTexts, item, ListEntry_GetName(method).c_str(), "", "", "");
  WriteTextValue(text, out);
}

bool TransactionCurrencyShown(const RecordImage& line) {
  return IsMultiCurrencyEnabled() && line.Get<std::int32_t>(kCurrencyRecord) != 0;
}

// The account's balance at the request's as-of date: its current balance
// with the lines dated after that date taken back out.
double BalanceAtStatementDate(std::int32_t accountId) {
  const RecordImage account(kRecordTypeAccount, accountId);
  if (!account.Exists()) return 0;
  double balance = account.Get<double>(kAccountBalance);
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(Request().fromDate, false, &yearIndex, &period);
  std::uint8_t key[12];
  const auto year = static_cast<std::int16_t>(yearIndex);
  const DayNumber asOf = Request().asOfDate;
  std::memcpy(key, &accountId, 4);
  std::memcpy(key + 4, &year, 2);
  std::memcpy(key + 6, &period, 2);
  std::memcpy(key + 8, &asOf, 4);
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalByAccountPeriod, key, 12, kRelationGreater);
       id != 0; id = NextRecordId(kRecordTypeJournal, kJournalByAccountPeriod)) {
    const RecordImage line = Journal(id);
    if (line.Get<std::int32_t>(kAccount) != accountId) break;
    if (line.Get<DayNumber>(kDate) <= asOf) continue;
    if (Request().statusOnly != 0 && line.Get<std::int16_t>(kReconcileState) == 2) continue;
    const auto amount = line.Get<double>(kAmount);
    balance += IsCredit(line) ? amount : -amount;
  }
  return balance;
}

bool PayrollCategoryFlag(std::int32_t categoryId) {
  const RecordImage category(kPayrollCategoryType, categoryId);
  if (!category.Exists()) return true;
  const auto flags = category.Get<std::uint32_t>(kCategoryFlags);
  switch (category.Get<std::int16_t>(kCategoryKind)) {
    case 40: {
      if ((flags & 1u) != 0 || (flags & (3u << 13)) != 0) return true;
      const std::uint32_t basis = (flags >> 16) & 0xF;
      return !(basis == 0 || basis == 3 || basis == 4);
    }
    case 41: return (flags & (7u << 10)) != 0;
    default: return true;
  }
}

}  // namespace

void ReconciliationMarkField(std::int32_t id, char* out) {
  const RecordImage line = Journal(id);
  if (!line.Exists()) return;
  const std::int16_t state = line.Get<std::int16_t>(kReconcileState);
  const bool marked = Request().statusOnly != 0
                          ? state == 1
                          : state == 2 && line.Get<DayNumber>(kReconciledDate) == Request().asOfDate;
  if (marked) WriteTextValue(GetIndString(kFieldTexts, kReconciledMarkItem), out);
}

void LineCreditFlagField(std::int32_t id, char* out) {
  if (id > 0) WriteFlagValue(IsCredit(Journal(id)), out);
}

void JournalLineAccountNumberField(std::int32_t id, char* out) {
  const std::int32_t account = LineAccountId(id);
  if (account != 0) WriteTextValue(Account_GetNumberText(account, true), out);
}

void JournalLineAccountNameField(std::int32_t id, char* out) {
  const std::int32_t account = LineAccountId(id);
  if (account != 0) WriteTextValue(Account_GetName(account), out);
}

void LineStoredAmountField(std::int32_t id, char* out) {
  if (id < 0 && Request().reportId == kAccountRowsReport) id = -id;
  WriteMoneyValue(id > 0 ? Journal(id).Get<double>(kAmount) : 0, out);
}

void LineAccountField(std::int32_t id, char* out) { WriteLongValue(LineAccountId(id), out); }

void LinePayrollCategoryFlagField(std::int32_t id, char* out) {
  WriteShortValue(PayrollCategoryFlag(Journal(id).IdAt(kPayrollCategory)) ? 1 : 0, out);
}

void LineSourceIdField(std::int32_t id, char* out) { WriteLongValue(LineSource(id).id, out); }

void LineSourceTypeField(std::int32_t id, char* out) { WriteShortValue(LineSource(id).type, out); }

void AllocationLineShownField(std::int32_t id, char* out) {
  const RecordImage allocation(kAllocationType, id);
  WriteFlagValue(allocation.Exists() && IsShownSource(allocation.IdAt(kAllocationLine)), out);
}

void TaxRecordOrderTextField(std::int32_t id, char* out) {
  const RecordImage tax(kTaxRecordType, id);
  const std::int32_t source = tax.IdAt(kTaxSource);
  if (!tax.Exists() || source == 0) return;
  const RecordImage document = tax.Get<std::int16_t>(kTaxSourceType) == kRecordTypeJournal
                                   ? RecordImage(kDocumentType, Journal(source).IdAt(kDocument))
                                   : RecordImage(tax.Get<std::int16_t>(kTaxSourceType), source);
  if (document.Exists()) WriteTextValue(document.Text(kOrderText, kOrderTextLength), out);
}

void AccountBalanceAtStatementField(std::int32_t id, char* out) { WriteMoneyValue(BalanceAtStatementDate(id), out); }

void AccountSideBalanceAtStatementField(std::int32_t id, char* out) {
  const bool creditSide = (RecordImage(kRecordTypeAccount, id).Get<std::uint16_t>(kAccountSideWord) & 1u) != 0;
  WriteMoneyValue(NegateIf(creditSide ? 1 : 0, BalanceAtStatementDate(id)), out);
}

void LineAmountInAccountCurrencyField(std::int32_t id, char* out) {
  const RecordImage line = Journal(id);
  const bool inCurrency = TransactionCurrencyShown(line) && GetAccountCurrency(line.IdAt(kAccount)) == 0;
  WriteMoneyValue(JournalLine_GetAmountValue(id, inCurrency), out);
}

void LineAmountInAccountCurrencyReversedField(std::int32_t id, char* out) {
  const RecordImage line = Journal(id);
  const bool inCurrency = TransactionCurrencyShown(line) && GetAccountCurrency(line.IdAt(kAccount)) == 0;
  WriteMoneyValue(NegateIf(IsCredit(line) ? 0 : 1, JournalLine_GetAmountValue(id, inCurrency)), out);
}

void LineIsFirstField(std::int32_t id, char* out) {
  const RecordImage line = Journal(id);
  WriteFlagValue(line.Exists() && line.Get<std::int32_t>(kLineNumber) == 0, out);
}

void PaymentMemoField(std::int32_t id, char* out) {
  const std::int32_t text = ChosenLine(id).line.IdAt(kText);
  if (text == 0) return;
  sys::CString memo = GetType3Text(2, text);
  if (memo.IsEmpty()) memo = GetType3Text(1, text);
  WriteTextValue(GetNthFieldDefault(memo, 1), out);
}

void PaymentReferenceField(std::int32_t id, char* out) {
  WriteTextValue(ChosenLine(id).line.Text(kReference, kReferenceLength), out);
}

void PaymentMethodNameField(std::int32_t id, char* out) {
  const std::int32_t method = MethodOf(ChosenLine(id).line);
  if (method >= 0) WriteTextValue(ListEntry_GetName(method), out);
}

void PaymentSignedAmountField(std::int32_t id, char* out) {
  const RecordImage& line = ChosenLine(id).line;
  if (!line.Exists()) return;
  const double amount = JournalLine_GetAmountValue(line.Id(), false);
  WriteMoneyValue(RoundToDecimals(2, NegateIf(IsCredit(line) ? 1 : 0, amount)), out);
}

void PaymentDateTextField(std::int32_t id, char* out) {
  const RecordImage& line = ChosenLine(id).line;
  const auto day = line.Get<DayNumber>(kDate);
  if (day != 0) WriteTextValue(FormatDate(day, (Flags(line) & kYearEnd) != 0 ? 1 : 0), out);
}

void PaymentText6Field(std::int32_t id, char* out) { WritePaymentText(id, 6, AnyKind, out); }

void PaymentMaskedNumberField(std::int32_t id, char* out) {
  const RecordImage& line = ChosenLine(id).line;
  if (!IsChequeKind(MethodKind(line))) return;
  const sys::CString number = GetStoredScrambledText(3, line.IdAt(kText), 3);
  if (number.IsEmpty()) return;
  WriteTextValue(MaskNumberText(number.c_str(), ListEntry_GetName(MethodOf(line)).c_str()), out);
}

void PaymentText4Field(std::int32_t id, char* out) { WritePaymentText(id, 4, AnyKind, out); }
void PaymentText7Field(std::int32_t id, char* out) { WritePaymentText(id, 7, IsChequeKind, out); }
void PaymentText5Field(std::int32_t id, char* out) { WritePaymentText(id, 5, IsChequeKind, out); }
void PaymentText9Field(std::int32_t id, char* out) { WritePaymentText(id, 9, CardKind, out); }

void PaymentMethodCaptionField(std::int32_t id, char* out) { WriteMethodCaption(id, kMethodCaptionItem, out); }
void PaymentMethodCaption2Field(std::int32_t id, char* out) { WriteMethodCaption(id, kMethodCaption2Item, out); }

void LinkedPaymentText10Field(std::int32_t id, char* out) { WriteLinkedText(id, 10, 0, out); }
void LinkedPaymentText11Field(std::int32_t id, char* out) { WriteLinkedText(id, 11, 0, out); }
void LinkedPaymentText12Field(std::int32_t id, char* out) { WriteLinkedText(id, 12, 0, out); }

void LinkedPaymentNumberField(std::int32_t id, char* out) {
  const PaymentLine chosen = ChosenLine(id);
  if (!chosen.linked || !chosen.line.Exists()) return;
  const std::int32_t kind = MethodKind(chosen.line);
  const std::int32_t text = chosen.line.IdAt(kText);
  if (kind == kCardMethods) WriteTextValue(GetType3Text(11, text), out);
  if (IsChequeKind(kind)) WriteTextValue(GetStoredScrambledText(3, text, 3), out);
}

void JournalLineSignedAmountField(std::int32_t id, char* out) {
  WriteMoneyValue(NegateIf(IsCredit(Journal(id)) ? 1 : 0, JournalLine_GetAmountValue(id, false)), out);
}

void LineReverseSignedAmountField(std::int32_t id, char* out) {
  WriteMoneyValue(NegateIf(IsCredit(Journal(id)) ? 0 : 1, JournalLine_GetAmountValue(id, false)), out);
}

void LineShownSourceField(std::int32_t id, char* out) { WriteFlagValue(IsShownSource(MappedLineId(id)), out); }

void TaxRecordSourceKindField(std::int32_t id, char* out) {
  const RecordImage tax(kTaxRecordType, id);
  const std::int32_t source = tax.IdAt(kTaxSource);
  std::int16_t kind = 0;
  if (tax.Get<std::int16_t>(kTaxSourceType) == kRecordTypeJournal) {
    kind = Journal(source).Get<std::int16_t>(kSourceKind);
  } else if (tax.Exists()) {
    kind = RecordImage(kDocumentType, source).Get<std::int16_t>(kDocumentSourceKind);
  }
  WriteShortValue(kind, out);
}

void FirstLinePaymentStateField(std::int32_t id, char* out) {
  if (id <= 0) return;
  const RecordImage first = Journal(GetTransactionFirstLine(id));
  if (!first.Exists() || !IsChequeKind(MethodKind(first)) || first.Get<std::int16_t>(kLineStatus) < 2) return;
  const std::int16_t item = (Flags(first) & kSecondPaymentStyle) != 0 ? 31 : 30;
  WriteTextValue(GetIndString(kPaymentStateTexts, item), out);
}

void LinkedLineShownSourceField(std::int32_t id, char* out) {
  const std::int32_t linked = Journal(id).IdAt(kLinkedLine);
  WriteFlagValue(linked != 0 && IsShownSource(linked), out);
}

void PaymentSecondText4Field(std::int32_t id, char* out) {
  const PaymentLine chosen = ChosenLine(id);
  if (!KindAllows(chosen, IsChequeKind)) return;
  const std::int32_t text = chosen.line.IdAt(kSecondText);
  if (text != 0) WriteTextValue(GetType3Text(4, text), out);
}

void LinkedPaymentAccountTextField(std::int32_t id, char* out) { WriteLinkedText(id, 12, 4, out); }

void LinkedPaymentIsCardKindField(std::int32_t id, char* out) {
  const PaymentLine chosen = ChosenLine(id);
  WriteFlagValue(chosen.linked && MethodKind(chosen.line) == kCardMethods, out);
}

void LineSignedTransactionAmountField(std::int32_t id, char* out) {
  const RecordImage line = Journal(id);
  const double amount = JournalLine_GetAmountValue(id, TransactionCurrencyShown(line));
  WriteMoneyValue(NegateIf(IsCredit(line) ? 1 : 0, amount), out);
}

void LinkedPaymentFirstLineField(std::int32_t id, char* out) {
  const std::int32_t linked = Journal(id).IdAt(kLinkedLine);
  WriteLongValue(linked != 0 ? GetTransactionFirstLine(linked) : 0, out);
}

void PaymentEntryTextField(std::int32_t id, char* out) {
  const PaymentLine chosen = ChosenLine(id);
  std::int16_t kind = chosen.line.Get<std::int16_t>(kEntryKind);
  if (!chosen.linked && chosen.line.Get<std::int16_t>(kPaymentKind) == kNoCardPaymentKind) kind = 0;
  std::int16_t item = 0;
  switch (kind) {
    case 22: item = 1; break;
    case 31: item = 2; break;
    case 113: item = 3; break;
    case 232: item = 4; break;
    default: return;
  }
  WriteTextValue(GetIndString(kEntryTexts, item), out);
}

void AccountRowTransactionAmountField(std::int32_t id, char* out) {
  if (Request().reportId == kAccountRowsReport) {
    if (id >= 0) return WriteMoneyValue(0, out);
    id = -id;
  }
  WriteMoneyValue(JournalLine_GetAmountValue(id, TransactionCurrencyShown(Journal(id))), out);
}

void JournalLineStoredValueField(std::int32_t id, char* out) { WriteMoneyValue(JournalLine_GetAmountValue(id, false), out); }

void LineDebitFlagField(std::int32_t id, char* out) {
  if (id > 0) WriteFlagValue(!IsCredit(Journal(id)), out);
}

#include "forms/form_lines.h"

#include <algorithm>

#include "core/dates.h"
#include "data/record_access.h"
#include "forms/activity_statement_lines.h"
#include "forms/form_layout.h"
#include "forms/form_run_state.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/document_snapshot.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/sale_purchase_records.h"
#include "payroll/w2_box_amounts.h"

namespace {

constexpr std::int32_t kJournalFlags = 96;
constexpr std::uint16_t kFlagLeftOut = 1u << 15;
constexpr std::uint16_t kFlagZeroLine = 1u << 14;
constexpr std::uint16_t kFlagCountsTowardPay = 1u << 12;
constexpr std::uint32_t kCategoryPrintedBit = 1u << 15;  // the category prints on pay stubs
constexpr std::int32_t kSourceKind = 106;
constexpr std::int32_t kInvoiceStatementType = 15;
constexpr std::int32_t kActivityStatementType = 16;
constexpr std::int32_t kW2Type = 18;
constexpr std::int32_t kPayStubType = 28;
constexpr std::int16_t kIndexCardStatus = 4;  // sales by card and status
constexpr std::int16_t kIndexSetStatus = 6;   // sales by set id and status
constexpr std::int16_t kPayEmployeeSource = 113;
constexpr std::int16_t kPayBillsSource = 31;
constexpr std::int16_t kSettleCreditSource = 32;

bool IsDocumentLineFormType(std::int32_t formType) {
  return (formType >= 1 && formType <= 7) || (formType >= 12 && formType <= 14);
}

bool IsPaymentLineFormType(std::int32_t formType) {
  return formType == 0 || formType == 24 || (formType >= 28 && formType <= 31);
}

// A payment's line that its form leaves out: one marked left out, or an
// empty line of flags bit 14 (a paycheque's cheque keeps those).
bool IsLeftOutLine(std::int32_t line, std::int32_t formType, std::int16_t variant) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, 136);
  if (r == nullptr) return true;
  const auto flags = GetField<std::uint16_t>(r, kJournalFlags);
  const bool empty = GetField<std::int32_t>(r, 44) == 0 && GetField<std::int32_t>(r, 52) == 0 &&
                     GetField<std::int32_t>(r, 128) == 0;
  ReleaseRecord(kRecordTypeJournal, line);
  if (flags & kFlagLeftOut) return true;
  const bool keepsEmpty = formType == 0 && variant == kChequeVariantPaycheque;
  return (flags & kFlagZeroLine) && empty && !keepsEmpty;
}

// A paycheque's line its cheque and pay stub show: each payroll category
// once (an employer's expense by its line that counts toward the pay, a
// contribution the employer pays by its other line), and the expenses,
// contributions and accruals only when their category is to be printed.
bool PaychequeLineShows(std::int32_t line) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, 136);
  if (r == nullptr) return false;
  const bool counts = (GetField<std::uint16_t>(r, kJournalFlags) & kFlagCountsTowardPay) != 0;
  const std::int32_t category = GetField<std::int32_t>(r, journal::kPayrollCategory);
  ReleaseRecord(kRecordTypeJournal, line);
  const bool printed = (PayrollCategory_GetFlags(category) & kCategoryPrintedBit) != 0;
  switch (PayrollCategory_GetTypeCode(category)) {
    case payroll_category::kWages: return !counts;
    case payroll_category::kContributions:
      return (!PayrollModeIsCounted(PayrollCategory_GetModeBits(category)) || !counts) && printed;
    case payroll_category::kExpenses: return counts && printed;
    case payroll_category::kAccruals: return printed;
    default: return true;
  }
}

bool IsPaychequeLine(std::int32_t line) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, kSourceKind + 2);
  if (r == nullptr) return false;
  const bool paycheque = GetField<std::int16_t>(r, kSourceKind) == kPayEmployeeSource;
  ReleaseRecord(kRecordTypeJournal, line);
  return paycheque;
}

// The ids of the records of the type whose key of the index begins with the
// prefix, in key order.
std::vector<std::int32_t> RecordsWithKey(std::int16_t type, std::int16_t index, const std::uint8_t* prefix,
                                         std::int32_t length) {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(type, index, prefix, length, kRelationEqual); id != 0;
       id = NextMatchingRecordId(type, index, prefix, length, kRelationEqual))
    ids.push_back(id);
  return ids;
}

// The sales of a card of one status, on the card and status index.
std::vector<std::int32_t> CardSales(std::int32_t card, std::int16_t status) {
  std::uint8_t key[6];
  PutField<std::int32_t>(key, 0, card);
  PutField<std::int16_t>(key, 4, status);
  return RecordsWithKey(kRecordTypeDocument, kIndexCardStatus, key, 6);
}

// Whether the statement's sale lies in the run's statement date range:
// on or before the statement date and, when the range has a start, on or
// after it. A run without a statement date takes every sale.
bool InStatementRange(std::int32_t sale) {
  const FormRunState& run = CurrentFormRun();
  if (run.rangeEnd == 0) return true;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, sale, sale::kSize);
  if (r == nullptr) return false;
  const DayNumber date = GetField<DayNumber>(r, sale::kDate);
  const std::int32_t yearEnd = (GetField<std::uint32_t>(r, sale::kFlags) & sale::kFlagYearEnd) != 0 ? 1 : 0;
  ReleaseRecord(kRecordTypeDocument, sale);
  return FiscalDateInRange(date, yearEnd, run.rangeStart, run.rangeStartYearEnd, run.rangeEnd, run.rangeEndYearEnd) != 0;
}

// A customer's open sales, then its credits, in the statement date range.
std::vector<std::int32_t> StatementSaleIds(std::int32_t card) {
  std::vector<std::int32_t> sales;
  for (const std::int16_t status : {kStatusOpen, kStatusCredit}) {
    for (const std::int32_t sale : CardSales(card, status))
      if (InStatementRange(sale)) sales.push_back(sale);
  }
  return sales;
}

// A sale's lines, then, for an item sale (layout 1) that is not an order,
// the lines of the order it came from (the first sale of the same set id
// and status 1) as negative ids.
std::vector<std::int32_t> SaleLineIds(std::int32_t record) {
  std::vector<std::int32_t> lines = DocumentLineIds(record);
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, record, sale::kSize);
  if (r == nullptr) return lines;
  const std::int16_t layout = GetField<std::int16_t>(r, sale::kLayout);
  const std::int16_t status = GetField<std::int16_t>(r, sale::kStatus);
  std::uint8_t key[6];
  PutField<std::int32_t>(key, 0, GetField<std::int32_t>(r, sale::kSetId));
  PutField<std::int16_t>(key, 4, kStatusOrder);
  ReleaseRecord(kRecordTypeDocument, record);
  if (layout != kLayoutItem || status == kStatusOrder) return lines;
  const std::int32_t linked = FindRecordId(kRecordTypeDocument, kIndexSetStatus, key, 6, kRelationEqual);
  if (linked == 0 || linked == record) return lines;
  for (const std::int32_t line : DocumentLineIds(linked)) lines.push_back(-line);
  return lines;
}

// A W-2's lines by number, 1 to the larger of its counts of state and of
// local taxes.
std::vector<std::int32_t> W2LineNumbers(std::int32_t employee) {
  std::vector<std::int32_t> states, locals;
  Employee_W2StateAndLocalCategories(employee, &states, &locals);
  std::vector<std::int32_t> lines(std::max(states.size(), locals.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = static_cast<std::int32_t>(i + 1);
  return lines;
}

}  // namespace

std::vector<std::int32_t> FormLineIds(std::int32_t formType, std::int32_t record, std::int16_t variant) {
  if (record <= 0) return {};
  if (formType >= 1 && formType <= 4) return SaleLineIds(record);
  if (IsDocumentLineFormType(formType)) return DocumentLineIds(record);
  if (formType == kInvoiceStatementType) return StatementSaleIds(record);
  if (formType == kActivityStatementType) return ActivityStatementLineIds(record);
  if (formType == kW2Type) return W2LineNumbers(record);
  if (!IsPaymentLineFormType(formType)) return {};
  const std::int32_t first = GetTransactionFirstLine(record);
  const bool paycheque = (formType == 0 || formType == kPayStubType) && IsPaychequeLine(first);
  // The payment's own line is the form's face (its payee and total); its
  // lines are what it pays. A paycheque's own line is its net pay, which
  // its stub would show as an unnamed deduction.
  std::vector<std::int32_t> lines;
  for (const std::int32_t line : TransactionLineIds(first)) {
    if (line == first) continue;
    if (!IsLeftOutLine(line, formType, variant) && (!paycheque || PaychequeLineShows(line))) lines.push_back(line);
  }
  return lines;
}

std::int16_t FormVariantOf(std::int32_t formType, std::int32_t record) {
  if (formType != 0) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, record, kSourceKind + 2);
  if (r == nullptr) return kChequeVariantSpendMoney;
  const std::int16_t source = GetField<std::int16_t>(r, kSourceKind);
  ReleaseRecord(kRecordTypeJournal, record);
  switch (source) {
    case kPayEmployeeSource: return kChequeVariantPaycheque;
    case kPayBillsSource: return kChequeVariantBillPayment;
    case kSettleCreditSource: return kChequeVariantRefund;
    default: return kChequeVariantSpendMoney;
  }
}

DayNumber PaychequeDateOf(std::int32_t formType, std::int32_t record) {
  if (formType != 0 && formType != 28) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, record, kSourceKind + 2);
  if (r == nullptr) return 0;
  const bool paycheque = GetField<std::int16_t>(r, kSourceKind) == kPayEmployeeSource;
  const DayNumber date = paycheque ? GetField<DayNumber>(r, journal::kDate) : 0;
  ReleaseRecord(kRecordTypeJournal, record);
  return date;
}

bool IsVoucherLineFormType(std::int32_t formType) { return formType == 0 || formType == 24; }

// The receivables and payables reports' record lists
// (report_document_lists.h).
#include "reports/engine/report_document_lists.h"

#include <cstring>
#include <vector>

#include "core/rounding.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects/report_selection_tests.h"
#include "objects/restricted_kinds.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_type_tests.h"
#include "ledger/transaction_row_matchers.h"
#include "objects/reversal.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_currency_amounts.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kCardsOfKind = 4;
constexpr std::int16_t kDocumentsBySideStatus = 3;
constexpr std::int16_t kDocumentsByCardStatus = 4;
constexpr std::int16_t kSaleKind = 22;
constexpr std::int16_t kPurchaseKind = 23;
constexpr std::int16_t kRecordTypeDocumentLine = 16;
constexpr std::int16_t kLinesByDocument = 7;
constexpr std::int16_t kItemLayout = 3;
constexpr std::int16_t kPlainLayout = 1;
constexpr std::int16_t kOrderStatus = 1;
constexpr std::int16_t kActivityKind = 57;
// The status choice of closed documents.
constexpr std::int32_t kClosedChoice = 2;
constexpr int kCardBalance = 248;
// The report that ages by the day payment falls due, and the one that
// lists orders.
constexpr std::int32_t kDueDateReport = 86;
constexpr std::int32_t kOrdersReport = 217;
// Reports of list 347 that list each document's lines.
constexpr std::int32_t kLineReportA = 56;
constexpr std::int32_t kLineReportB = 100;

const ReportRequest& Request() { return CurrentReportRequest; }

std::int16_t CardKindOfSide() { return static_cast<std::int16_t>(Request().ledgerSide == 1 ? 16 : 15); }

// The cards of the report: slot 0 in its order, else the side's cards.
std::vector<std::int32_t> ReportCards() {
  if (!Request().filterSlots[0].empty()) return Request().filterSlots[0];
  const std::int16_t kind = CardKindOfSide();
  return RecordIdsUnder(kRecordTypeCard, kCardsOfKind, &kind, 2);
}

std::vector<std::int32_t> LinesOf(std::int32_t document) {
  return RecordIdsUnder(kRecordTypeDocumentLine, kLinesByDocument, &document, 4);
}

bool CardCurrencyChosen(const RecordImage& card) { return SlotAccepts(9, card.Get<std::int32_t>(card::kCurrency)); }

std::vector<std::int32_t> DocumentsOfCardStatus(std::int32_t card, std::int16_t status) {
  std::uint8_t key[6];
  std::memcpy(key, &card, 4);
  std::memcpy(key + 4, &status, 2);
  return RecordIdsUnder(kRecordTypeDocument, kDocumentsByCardStatus, key, 6);
}

bool WindowRestricted(const RecordImage& document) {
  return IsKindRestricted(document.Get<std::int16_t>(sale::kSourceKind));
}

bool DocumentDateInRange(const RecordImage& document, DayNumber day) {
  return InReportDateRange(day, (document.Get<std::uint32_t>(sale::kFlags) & sale::kFlagYearEnd) != 0);
}

// The transaction filter on a document: its currency, and the amount range
// and memo text on the first line of its transaction.
// The transaction filter's currency: 0 takes every document.
bool InFilterCurrency(std::int32_t documentId) {
  return Request().filterCurrency == 0 || GetDocumentCurrency(documentId) == Request().filterCurrency;
}

bool DocumentPassesTransactionFilter(std::int32_t documentId) {
  const ReportRequest& r = Request();
  if (!InFilterCurrency(documentId)) return false;
  const bool amounts = r.rangeFromAmount != 0 || r.rangeToAmount != 0;
  if (!amounts && r.filterMemo[0] == '\0') return true;
  const std::int32_t firstLine = FindTransactionFirstLine(documentId);
  if (amounts && !MatchAmountRange(firstLine, r.rangeFromAmount, r.rangeToAmount)) return false;
  return LinePassesMemoAndCurrency(firstLine);
}

// The report's document filters: a closed purchase of a register report
// that is not of a posted kind, the card in slot 1, the date range, the
// number range, slots 3, 5, 7 and 6 on the salesperson, referral source,
// category and shipping method, the second date range on the promised
// date, the second text range on the customer's reference, and slot 9 on
// the currency.
bool DocumentMatchesReportFilters(const RecordImage& document, bool testDate) {
  const ReportRequest& r = Request();
  // The registers' reports of closed purchases take only those posted.
  if (r.reportMode == kClosedChoice && IsPostedCheckReport(r.reportId) && document.Kind() == kPurchaseKind &&
      !IsPostedTransactionType(document.Get<std::int16_t>(sale::kReceiptCode), 0, nullptr)) {
    return false;
  }
  if (!SlotAccepts(1, document.IdAt(sale::kCard))) return false;
  if (testDate && !DocumentDateInRange(document, document.Get<DayNumber>(sale::kDate))) return false;
  if ((r.numberFromText[0] != '\0' || r.numberToText[0] != '\0') &&
      !IsTextInRange(document.Text(sale::kNumber, sale::kNumberLength - 1).c_str(), r.numberFromText, r.numberToText,
                     true)) {
    return false;
  }
  if (!SlotAccepts(3, document.Get<std::int32_t>(sale::kSalesperson)) ||
      !SlotAccepts(5, document.Get<std::int32_t>(sale::kReferralSource)) ||
      !SlotAccepts(7, document.Get<std::int32_t>(sale::kCategory)) ||
      !SlotAccepts(6, document.Get<std::int32_t>(sale::kShipVia))) {
    return false;
  }
  if (!InSecondDateRange(document.Get<DayNumber>(sale::kPromisedDate))) return false;
  if ((r.shortText1[0] != '\0' || r.shortText2[0] != '\0') &&
      !IsTextInRange(document.Text(sale::kCustomerReference, sale::kCustomerReferenceLength).c_str(), r.shortText1,
                     r.shortText2, true)) {
    return false;
  }
  if (!SlotAccepts(9, GetDocumentCurrency(document.Id()))) return false;
  return DocumentPassesTransactionFilter(document.Id());
}

// The aging reports age as of the from date; their heading shows it as the
// as-of date.
void TakeFromDateAsAgingDate() {
  CurrentReportRequest.asOfDate = CurrentReportRequest.fromDate;
  CurrentReportRequest.asOfAdjustment = CurrentReportRequest.fromAdjustment;
}

void BuildOpenCardDocuments(std::int16_t n) {
  TakeFromDateAsAgingDate();
  const bool zeroRows = Request().includeZeroRows != 0;
  for (std::int32_t card : ReportCards()) {
    const RecordImage record(kRecordTypeCard, card);
    if (!record.Exists() || !CardCurrencyChosen(record)) continue;
    if (!zeroRows && record.Get<double>(kCardBalance) == 0) continue;
    for (std::int16_t status = 2; status <= 3 + (zeroRows ? 1 : 0); ++status) {
      for (std::int32_t id : DocumentsOfCardStatus(card, status)) {
        if (!WindowRestricted(RecordImage(kRecordTypeDocument, id)) && InFilterCurrency(id)) AppendToRecordList(n, id);
      }
    }
  }
}

// Whether the sale or purchase counts in the due-date report: its total
// is not zero and the day it falls due lies in the range.
bool DueInRange(const RecordImage& document) {
  const double total = document.Get<double>(sale::kFreight) + document.Get<double>(sale::kTaxTotal) +
                       document.Get<double>(sale::kSubtotal);
  if (RoundToDecimals(2, total) == 0) return false;
  const DayNumber due = document.Get<DayNumber>(sale::kDate) + document.Get<std::int16_t>(sale::kPaymentCount);
  return DocumentDateInRange(document, due);
}

// The document itself, or for the line reports its lines (for the orders
// report only the lines of items whose stock is tracked).
void AppendCardDocumentOrLines(std::int16_t n, std::int32_t document, std::int32_t report) {
  if (report != kOrdersReport && report != kLineReportA && report != kLineReportB) {
    AppendToRecordList(n, document);
    return;
  }
  for (std::int32_t line : LinesOf(document)) {
    const RecordImage record(kRecordTypeDocumentLine, line);
    if (report == kOrdersReport &&
        RecordImage(kRecordTypeItem, record.IdAt(sale_line::kItem)).Get<std::int16_t>(item::kInventoried) == 0) {
      continue;
    }
    AppendToRecordList(n, line);
  }
}

void BuildCardDocuments(std::int16_t n) {
  const std::int32_t report = Request().reportId;
  StatusRange range = StatusRangeOfChoice(Request().reportMode, true);
  if (report == kDueDateReport) range = {4, 4};
  if (report == kOrdersReport) range = {1, 1};
  for (std::int32_t card : ReportCards()) {
    const RecordImage record(kRecordTypeCard, card);
    if (!record.Exists()) continue;
    for (std::int16_t status = range.first; status <= range.last; ++status) {
      for (std::int32_t id : DocumentsOfCardStatus(card, status)) {
        const RecordImage document(kRecordTypeDocument, id);
        bool taken = report == kDueDateReport ? CardCurrencyChosen(record) && DueInRange(document)
                                              : DocumentMatchesReportFilters(document, true);
        if (report == kOrdersReport) taken = taken && IsPostedTransactionType(document.Get<std::int16_t>(sale::kReceiptCode), 0, nullptr);
        if (taken) AppendCardDocumentOrLines(n, id, report);
      }
    }
  }
}

// Each card's sales or purchases of statuses 2 to 4 dated by the from date
// with a balance left then (any, with zero rows and withZeroRows); each
// walk ends at the first document dated later.
void AppendDocumentsOwedAtFromDate(std::int16_t n, bool withZeroRows) {
  const ReportRequest& r = Request();
  for (std::int32_t card : ReportCards()) {
    const RecordImage record(kRecordTypeCard, card);
    if (!record.Exists() || !CardCurrencyChosen(record)) continue;
    for (std::int16_t status = 2; status <= 4; ++status) {
      for (std::int32_t id : DocumentsOfCardStatus(card, status)) {
        const RecordImage document(kRecordTypeDocument, id);
        const bool yearEnd = (document.Get<std::uint32_t>(sale::kFlags) & sale::kFlagYearEnd) != 0;
        if (FiscalDateAfter(document.Get<DayNumber>(sale::kDate), yearEnd ? 1 : 0, r.fromDate, r.fromAdjustment)) break;
        if (WindowRestricted(document) || !InFilterCurrency(id)) continue;
        if ((withZeroRows && r.includeZeroRows != 0) || DocumentBalanceAsOfPlain(id) != 0) AppendToRecordList(n, id);
      }
    }
  }
}

void BuildAgedCardDocuments(std::int16_t n) {
  TakeFromDateAsAgingDate();
  AppendDocumentsOwedAtFromDate(n, true);
}

void BuildCardDocumentsWithBalance(std::int16_t n) { AppendDocumentsOwedAtFromDate(n, false); }

std::vector<std::int32_t> DocumentsOfKindStatus(std::int16_t kind, std::int16_t status) {
  std::uint8_t key[4];
  std::memcpy(key, &kind, 2);
  std::memcpy(key + 2, &status, 2);
  return RecordIdsUnder(kRecordTypeDocument, kDocumentsBySideStatus, key, 4);
}

// The sales of the choice's statuses, by status, that pass the document
// filters and the extra slot test.
template <typename Extra>
void AppendSalesByStatus(std::int16_t n, Extra extra) {
  const StatusRange range = StatusRangeOfChoice(Request().reportMode, false);
  for (std::int16_t status = range.first; status <= range.last; ++status) {
    for (std::int32_t id : DocumentsOfKindStatus(kSaleKind, status)) {
      const RecordImage document(kRecordTypeDocument, id);
      if (extra(document) && DocumentMatchesReportFilters(document, true)) AppendToRecordList(n, id);
    }
  }
}

void BuildSalesByStatus(std::int16_t n) {
  AppendSalesByStatus(n, [](const RecordImage& document) { return SlotAccepts(0, document.IdAt(sale::kCard)); });
}

void BuildSalesBySource(std::int16_t n) {
  AppendSalesByStatus(
      n, [](const RecordImage& document) { return SlotAccepts(5, document.Get<std::int32_t>(sale::kReferralSource)); });
}

// An item or amount line (not a header or subtotal line, whose kind word is
// set) without a job on an income or expense account (class above 2).
bool IsProfitLine(const RecordImage& line) {
  if (line.Get<std::int16_t>(sale_line::kLineKind) != 0 || line.Get<std::int32_t>(sale_line::kJob) != 0) return false;
  return RecordImage(kRecordTypeAccount, line.IdAt(sale_line::kAccount)).Get<std::int16_t>(account::kClassification) > 2;
}

void AppendProfitLinesOfKind(std::int16_t n, std::int16_t kind, std::int16_t status) {
  for (std::int32_t id : DocumentsOfKindStatus(kind, status)) {
    const RecordImage document(kRecordTypeDocument, id);
    if (!DocumentDateInRange(document, document.Get<DayNumber>(sale::kDate)) ||
        !SlotAccepts(3, document.IdAt(sale::kCard))) {
      continue;
    }
    for (std::int32_t line : LinesOf(id)) {
      if (IsProfitLine(RecordImage(kRecordTypeDocumentLine, line))) AppendToRecordList(n, line);
    }
  }
}

// The item lines (activity lines for list 390) of the side's item-layout
// sales or purchases of the status (also plain-layout ones for list 348),
// whose item the request chooses (slot 0 or the pattern) and whose amount lies in the amount range (an
// end of 0 is open); list 390 also applies the document filters.
void AppendReportDocumentLines(std::int16_t n, std::int32_t side, std::int16_t status) {
  const ReportRequest& r = Request();
  const auto kind = static_cast<std::int16_t>(kSaleKind + side);
  for (std::int32_t id : DocumentsOfKindStatus(kind, status)) {
    const RecordImage document(kRecordTypeDocument, id);
    const auto layout = document.Get<std::int16_t>(sale::kLayout);
    if (layout != kItemLayout && !(n == kOrderLinesList && layout == kPlainLayout)) continue;
    if (n == kActivityLinesList && !DocumentMatchesReportFilters(document, true)) continue;
    for (std::int32_t lineId : LinesOf(id)) {
      const RecordImage line(kRecordTypeDocumentLine, lineId);
      const std::int32_t item = line.IdAt(sale_line::kItem);
      if (item == 0 || !ItemChosen(item)) continue;
      if (n == kActivityLinesList && RecordImage(kRecordTypeItem, item).Kind() != kActivityKind) continue;
      const double amount = line.Get<double>(sale_line::kAmount);
      if ((r.rangeFromAmount != 0 && amount < r.rangeFromAmount) || (r.rangeToAmount != 0 && amount > r.rangeToAmount))
        continue;
      AppendToRecordList(n, lineId);
    }
  }
}

void BuildLinesByStatus(std::int16_t n) {
  const StatusRange range = StatusRangeOfChoice(Request().reportMode, false);
  for (std::int16_t status = range.first; status <= range.last; ++status)
    AppendReportDocumentLines(n, Request().ledgerSide, status);
}

void BuildOrderLines(std::int16_t n) {
  AppendReportDocumentLines(n, 0, kOrderStatus);
  AppendReportDocumentLines(n, 1, kOrderStatus);
}

void BuildProfitLinesOfDocuments(std::int16_t n) {
  const StatusRange range = StatusRangeOfChoice(Request().reportMode, false);
  const std::int32_t parts = Request().yearChoice;
  // Status by status, the sales then the purchases of each.
  for (std::int16_t status = range.first; status <= range.last; ++status) {
    if (parts == 0 || parts == 1) AppendProfitLinesOfKind(n, kSaleKind, status);
    if (parts == 0 || parts == 2) AppendProfitLinesOfKind(n, kPurchaseKind, status);
  }
}

}  // namespace

void RegisterReportDocumentLists() {
  SetRecordListCase(kOpenCardDocumentsList, BuildOpenCardDocuments);
  SetRecordListCase(kCardDocumentsList, BuildCardDocuments);
  SetRecordListCase(kAgedCardDocumentsList, BuildAgedCardDocuments);
  SetRecordListCase(kSalesByStatusList, BuildSalesByStatus);
  SetRecordListCase(kSalesBySourceList, BuildSalesBySource);
  SetRecordListCase(kDocumentLinesByStatusList, BuildLinesByStatus);
  SetRecordListCase(kActivityLinesList, BuildLinesByStatus);
  SetRecordListCase(kOrderLinesList, BuildOrderLines);
  SetRecordListCase(kProfitLinesOfDocumentsList, BuildProfitLinesOfDocuments);
  SetRecordListCase(kCardDocumentsWithBalanceList, BuildCardDocumentsWithBalance);
}

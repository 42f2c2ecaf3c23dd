// Sale and purchase amounts in the report's currency (report_currency_amounts.h).
#include "reports/fields/report_currency_amounts.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/dates.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/currency_cache.h"
#include "objects/record_fields.h"
#include "objects/transaction_amounts.h"
#include "objects/transaction_currency.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

// Works out what a sale or purchase, or one of its lines, amounts to in the currency and up to the
// date the report request asks for. Amounts come from the stored document when no conversion is
// needed, and otherwise from converting at the document's rate or from adding up its journal
// lines. Line amounts are shares of the converted subtotal, so they build on the document
// routines. The request must be filled in first: its currency mode, dates and report number steer
// nearly every choice here.
constexpr std::int16_t kDocumentType = 15;
constexpr std::int16_t kLineType = 16;
constexpr std::int16_t kJournalType = 7;
constexpr std::int16_t kTransactionCurrencyType = 35;
constexpr std::int16_t kPurchaseKind = 23;
constexpr std::int16_t kPurchaseLineKind = 25;
constexpr std::int16_t kJournalByDocument = 7;
constexpr std::int16_t kLinesByDocument = 2;

// Document offsets: amounts 1 to 8 at 16 + 8 (k - 1).
constexpr int kAmountsOffset = 16;
constexpr int kStatus = 136;
constexpr int kCurrencyRecord = 172;
// Line offsets.
constexpr int kLineAmount = 40;
constexpr int kLineDocument = 56;

const ReportRequest& Request() { return CurrentReportRequest; }

double Round2(double value) { return RoundToDecimals(2, value); }

// Holds its own copy of the record, so none stays in use while other records are searched. For a
// missing document every amount reads 0 and Converts is false.
struct Document {
  explicit Document(std::int32_t id) : record(kDocumentType, id) {}
  // Amount 1 is at offset 16, amount 4 at 40 and amount 8 at 72.
  double Amount(int k) const { return record.Get<double>(kAmountsOffset + 8 * (k - 1)); }
  bool IsPurchase() const { return record.Kind() == kPurchaseKind; }
  double Signed(double value) const { return IsPurchase() ? -value : value; }
  std::int32_t CurrencyRecord() const { return record.IdAt(kCurrencyRecord); }
  std::int16_t Status() const { return record.Get<std::int16_t>(kStatus); }
  // Conversion is asked for and the document is in a foreign currency.
  bool Converts() const { return Request().currencyMode == 1 && CurrencyRecord() != 0; }
  RecordImage record;
};

double ConvertWithDocumentRate(double value, const Document& document) {
  // Without conversion the value goes back as it came, not rounded.
  if (!document.Converts()) return value;
  const std::int32_t currency = GetRecordCurrency(kTransactionCurrencyType, document.CurrencyRecord(), true);
  return Round2(GetCurrencyObject(currency)->ApplyRate(value));
}

// What the walks need of one journal line of the document.
struct PostedLine {
  std::int32_t id;
  DayNumber date;
  std::int32_t yearEnd;
  std::int32_t kind;
  bool negated;
  double amount;
};

// The document's journal lines, oldest first.
std::vector<PostedLine> PostedLinesOf(std::int32_t documentId) {
  std::vector<PostedLine> lines;
  std::uint8_t key[4];
  std::memcpy(key, &documentId, 4);
  // The values are copied out before the record is released, and each record found is released
  // even when it is too short to be used.
  for (std::uint8_t* r = FindRecord(kJournalType, kJournalByDocument, key, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kJournalType, kJournalByDocument, key, 4, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    const std::int32_t size = GetRecordSize(r);
    if (size >= journal::kFlags + 4) {
      const std::uint32_t flags = GetField<std::uint32_t>(r, journal::kFlags);
      lines.push_back({id, GetField<DayNumber>(r, journal::kDate), (flags & journal::kYearEnd) != 0 ? 1 : 0,
                       static_cast<std::int32_t>((flags >> journal::kDocumentIndexShift) & 0xF),
                       (flags & journal::kCredit) != 0, GetField<double>(r, journal::kAmount)});
    }
    ReleaseRecord(kJournalType, id);
  }
  return lines;
}

bool AfterDate(const PostedLine& line, DayNumber limit) {
  return FiscalDateAfter(line.date, line.yearEnd, limit, Request().fromAdjustment) != 0;
}

DayNumber LimitDate(std::initializer_list<std::int32_t> toDateReports) {
  const std::int32_t number = Request().reportNumber;
  // Reports in the given list count up to the request's end date, all others only to its start
  // date.
  return std::find(toDateReports.begin(), toDateReports.end(), number) != toDateReports.end() ? Request().toDate
                                                                                               : Request().fromDate;
}

// The posted lines of the kinds up to the limit date, in the report's
// currency, each addition rounded to cents.
double PostedSumToDate(std::int32_t documentId, std::initializer_list<std::int32_t> kinds, DayNumber limit) {
  double sum = 0;
  for (const PostedLine& line : PostedLinesOf(documentId)) {
    // Stopping here relies on the lines being oldest first; in another order, earlier lines would
    // be lost.
    if (AfterDate(line, limit)) break;
    if (std::find(kinds.begin(), kinds.end(), line.kind) == kinds.end()) continue;
    // The amount is fetched by line id because the one in PostedLine is not in the report's
    // currency.
    const double amount = JournalLine_GetAmountValue(line.id, Request().currencyMode == 1);
    sum = Round2(sum + (line.negated ? -amount : amount));
  }
  return sum;
}

// Takes a stored amount as it is when nothing is to be converted, converts it at the document's
// rate in the cases tested below, and otherwise adds up the posted lines of one kind. The amount
// number k and lineKind must name the same part of the document, or the result would change its
// meaning with the currency mode.
double AmountToDate(std::int32_t documentId, int k, std::int32_t lineKind,
                    std::initializer_list<std::int32_t> toDateReports) {
  const Document document(documentId);
  if (!document.record.Exists()) return 0;
  if (!document.Converts()) return document.Signed(document.Amount(k));
  const std::int16_t status = document.Status();
  // The subtotal, k 1, is also converted directly for status 0 and in report 408; other amounts
  // need status 1.
  if (status == 1 || (k == 1 && (status == 0 || Request().reportNumber == 408))) {
    return ConvertWithDocumentRate(document.Signed(document.Amount(k)), document);
  }
  const double sum = PostedSumToDate(documentId, {lineKind}, LimitDate(toDateReports));
  return Round2(document.Signed(sum));
}

double SubtotalToDate(std::int32_t documentId) {
  return AmountToDate(documentId, 1, 0, {346, 347, 363, 377, 383, 390, 411, 438});
}
double FreightToDate(std::int32_t documentId) { return AmountToDate(documentId, 6, 5, {346, 347, 363, 377, 383, 411}); }
double TaxToDate(std::int32_t documentId) { return AmountToDate(documentId, 4, 3, {347, 363, 377}); }

double ComponentsToDate(std::int32_t documentId) {
  const Document document(documentId);
  if (!document.record.Exists()) return 0;
  double sum = 0;
  if (document.Converts()) {
    // Freight and tax, kinds 5 and 3, and the subtotal's kind 0 are left out, as they have
    // routines of their own.
    sum = PostedSumToDate(documentId, {1, 2, 4, 6}, LimitDate({346, 347, 363, 390}));
  } else {
    sum = document.Amount(2) + document.Amount(3) + document.Amount(5) + document.Amount(7);
  }
  // The sign is the reverse of Document::Signed: purchases stay as summed and the others are
  // negated.
  return document.IsPurchase() ? sum : -sum;
}

double DocumentTotal(std::int32_t documentId) {
  const Document document(documentId);
  if (!document.record.Exists()) return 0;
  // Adds the subtotal, tax and freight before converting, so rounding happens once on the sum.
  const double total = document.Amount(1) + document.Amount(4) + document.Amount(6);
  return ConvertWithDocumentRate(document.Signed(total), document);
}

double DocumentAmountDue(std::int32_t documentId) {
  const Document document(documentId);
  if (!document.record.Exists()) return 0;
  return ConvertWithDocumentRate(document.Signed(document.Amount(8)), document);
}

// Starts from the stored amount 8 and takes back what was posted after the request's start date.
// With 70 stored and a later negated line of 30, the balance as of that date is 70 + 30 = 100.
double BalanceAsOf(std::int32_t documentId, bool convert) {
  const Document document(documentId);
  if (!document.record.Exists()) return 0;
  double value = document.Amount(8);
  const std::vector<PostedLine> lines = PostedLinesOf(documentId);
  // Walks from the newest line and stops at the first one that is not after the date.
  for (auto line = lines.rbegin(); line != lines.rend() && AfterDate(*line, Request().fromDate); ++line) {
    value = Round2(value - (line->negated ? -line->amount : line->amount));
  }
  // The sign is applied only after the walk, because the journal amounts are taken from the
  // unsigned stored value.
  value = Round2(document.Signed(value));
  return convert ? ConvertWithDocumentRate(value, document) : value;
}

double SignedLineAmount(const RecordImage& line) {
  const double amount = line.Get<double>(kLineAmount);
  return line.Kind() == kPurchaseLineKind ? -amount : amount;
}

// The ids of the document's lines in their order.
std::vector<std::int32_t> LineIdsOf(std::int32_t documentId) {
  std::vector<std::int32_t> ids;
  std::uint8_t key[4];
  std::memcpy(key, &documentId, 4);
  // The search goes by the id's four bytes and ends when it returns 0.
  for (std::int32_t id = FindRecordId(kLineType, kLinesByDocument, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kLineType, kLinesByDocument, key, 4, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

double LineAmount(std::int32_t lineId) {
  const RecordImage line(kLineType, lineId);
  if (!line.Exists()) return 0;
  double value = SignedLineAmount(line);
  const std::int32_t documentId = line.IdAt(kLineDocument);
  const Document document(documentId);
  if (!document.Converts()) return value;
  double total = document.Signed(document.Amount(1));
  if (line.Kind() == kPurchaseLineKind) total = Round2(total);
  // A zero subtotal cannot be divided into shares, so the line is multiplied by the currency rate
  // instead.
  if (total == 0) {
    TransactionCurrency currency;
    TransactionCurrency_Construct(&currency, document.CurrencyRecord());
    return value * TransactionCurrency_GetRate(&currency, document.Status() == 1);
  }
  const double converted = SubtotalToDate(documentId);
  const std::vector<std::int32_t> ids = LineIdsOf(documentId);
  // Each line but the last gets its rounded share of the converted subtotal. For a purchase line,
  // -40 of -100 with -150 converted gives -60: the signs of value and total cancel, and the
  // converted subtotal supplies the sign.
  if (ids.empty() || ids.back() != lineId) return Round2(value / total * converted);
  double others = 0;
  for (const std::int32_t other : ids) {
    if (other == lineId) continue;
    others += Round2(SignedLineAmount(RecordImage(kLineType, other)) / total * converted);
  }
  // The last line takes what the others leave, so the lines add up to the subtotal. Three lines of
  // 100 with a converted subtotal of 100 give 33.33, 33.33 and 33.34.
  return converted - others;
}

}  // namespace

double DocumentBalanceAsOf(std::int32_t documentId) { return BalanceAsOf(documentId, true); }
double DocumentBalanceAsOfPlain(std::int32_t documentId) { return BalanceAsOf(documentId, false); }
void DocumentAmountToDate(std::int32_t documentId, double* out) { *out = FreightToDate(documentId); }
void LineAmountInReportCurrency(std::int32_t lineId, double* out) { *out = LineAmount(lineId); }

void BalanceAsOfField(std::int32_t id, char* out) { WriteMoneyValue(DocumentBalanceAsOf(id), out); }
void SubtotalToDateField(std::int32_t id, char* out) { WriteMoneyValue(SubtotalToDate(id), out); }
void FreightToDateField(std::int32_t id, char* out) { WriteMoneyValue(FreightToDate(id), out); }
void TaxToDateField(std::int32_t id, char* out) { WriteMoneyValue(TaxToDate(id), out); }
void ComponentsToDateField(std::int32_t id, char* out) { WriteMoneyValue(ComponentsToDate(id), out); }
void DocumentTotalField(std::int32_t id, char* out) { WriteMoneyValue(DocumentTotal(id), out); }
void DocumentAmountDueField(std::int32_t id, char* out) { WriteMoneyValue(DocumentAmountDue(id), out); }
void LineAmountField(std::int32_t id, char* out) { WriteMoneyValue(LineAmount(id), out); }
void LineOrFreightField(std::int32_t id, char* out) {
  // A positive id is a line; a negative one is a document's id negated, so -12 gives the freight
  // of document 12. Id 0 finds no document and gives 0.
  WriteMoneyValue(id > 0 ? LineAmount(id) : FreightToDate(-id), out);
}

// Tax summary rows and the fields of tax lines and tax codes
// (tax_summary_fields.h).
#include "reports/fields/tax_summary_fields.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/keys.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/tax_summary.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/reversal.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/statement_amount_fields.h"
#include "reports/fields/transaction_job_fields.h"

namespace {

// Tax line (record type 19) offsets.
constexpr int kLineAmount = 16;
// Offsets are bytes into the stored tax line. The owner's record type, which says which table
// kLineOwner points into, is the 16-bit value at offset 12.
constexpr int kLineTaxable = 24;
constexpr int kLineTax = 32;
constexpr int kLineRate = 40;
constexpr int kLineSecondRate = 48;
constexpr int kLineOwner = 56;
constexpr int kLineCode = 60;
// Index keyed on owner type, owner id and tax code, in that order; FindTaxLine packs the matching
// key.
constexpr std::int16_t kLineIndexByOwner = 2;

// Sale or purchase offsets.
constexpr int kDocumentTotalA = 16;
constexpr int kDocumentTotalB = 40;
constexpr int kDocumentTotalC = 56;
constexpr int kDocumentReference = 140;
constexpr int kReferenceWidth = 8;
constexpr std::int16_t kPurchaseKind = 23;

constexpr std::int16_t kJournalIndexByDocument = 7;
// Flag in the journal record that makes ShareOfDocument reverse the sign of the record's amount
// before it is shared out.
constexpr std::uint32_t kNegatedAmountBit = 1u << 8;

constexpr std::int16_t kTaxCodeIndexByCode = 2;
constexpr std::int16_t kRowsOfCodeList = 375;
// The summary report lists each code and rate once.
constexpr std::int32_t kMergingReport = 78;
constexpr std::int32_t kChosenCodesReport = 113;
constexpr std::int16_t kPaidSideType = 9;
constexpr std::int16_t kCollectedSideType = 10;

// Account record offsets: the opening balance, and 13 period amounts of two
// year slots.
constexpr int kAccountOpening = 24;
constexpr int kAccountPeriods = 40;
constexpr int kAccountYearStride = 104;
constexpr std::int32_t kPeriodsPerYear = 13;

// Card, memo and item texts.
constexpr int kCardText = 160;
constexpr std::int16_t kCardTextA = 20;
constexpr std::int16_t kCardTextB = 21;
// The job's number text as the row shows it.
constexpr int kJobNumberWidth = 15;
constexpr std::int16_t kTransferEntryKinds[] = {22, 23};
constexpr std::int16_t kItemTexts = 522;

// The tax reconciliation.
constexpr std::int32_t kTaxRecordsReport = 208;
constexpr std::int16_t kTaxRecordsList = 458;
constexpr std::int16_t kLastCodeType = 10;
constexpr std::int16_t kCodeTypeNames = 1706;
constexpr std::int16_t kCodeTypeNumbers = 1700;
constexpr std::int16_t kCodeTypeCount = 1701;
constexpr int kDescriptionWidth = 31;

// Shared by the build, the list case and the row fields. Element 0 is a zero row made with the
// first real one, so real rows are numbered from 1 and a vector of size 1 never arises here.
std::vector<TaxSummaryRow> rows;

double Round2(double x) { return RoundToDecimals(2, x); }

// Kind 22 is in both of these sets: it puts a journal record on the purchases side and also makes
// ShareOfJournalRecord take the tax line's stored amounts whole.
bool IsPurchasesSourceKind(std::int16_t kind) { return kind == 22 || kind == 31 || kind == 33; }
bool IsStoredSignSourceKind(std::int16_t kind) { return kind == 19 || kind == 22 || kind == 23; }

// Whether the tax line is on the purchases side, by its owner; the journal
// record in hand is used when it is the owner.
bool IsPurchasesSide(const RecordImage& line, const RecordImage* ownerJournal) {
  // The owner type selects the table in which ownerId is looked up, so the two must be read
  // together. An owner that is neither a journal record nor a document counts as the sales side.
  const auto ownerType = line.Get<std::int16_t>(12);
  const std::int32_t ownerId = line.IdAt(kLineOwner);
  if (ownerType == kRecordTypeJournal) {
    if (ownerJournal != nullptr && ownerJournal->Id() == ownerId && ownerJournal->Exists()) {
      return IsPurchasesSourceKind(ownerJournal->Get<std::int16_t>(journal::kSourceKind));
    }
    return IsPurchasesSourceKind(RecordImage(kRecordTypeJournal, ownerId).Get<std::int16_t>(journal::kSourceKind));
  }
  if (ownerType == kRecordTypeDocument) return RecordImage(kRecordTypeDocument, ownerId).Kind() == kPurchaseKind;
  return false;
}

// Packs the key as 2 + 4 + 4 bytes with no gaps. A plain struct of these three fields would get
// two padding bytes after the type and would no longer match the 10-byte key.
std::int32_t FindTaxLine(std::int16_t ownerType, std::int32_t ownerId, std::int32_t code) {
  std::uint8_t key[10];
  std::memcpy(key, &ownerType, 2);
  std::memcpy(key + 2, &ownerId, 4);
  std::memcpy(key + 6, &code, 4);
  return FindRecordId(kRecordTypeTaxSummary, kLineIndexByOwner, key, sizeof key, kRelationEqual);
}

// Picks the tax codes to report on. A non-empty first filter slot is used as it stands, so
// consolidated and no-tax codes listed there are kept; without one, or in report 113, the walk
// takes each code in index order except those two types.
std::vector<std::int32_t> CodesToWalk() {
  const ReportRequest& request = CurrentReportRequest;
  if (request.reportId != kChosenCodesReport && !request.filterSlots[0].empty()) {
    return request.filterSlots[0];
  }
  // NextRecordId takes no current id, so the walk depends on a position held between calls. The
  // ids are gathered first and the types looked up afterwards, which keeps other reads out of the
  // walk.
  std::vector<std::int32_t> all;
  for (std::int32_t id = FirstRecordId(kRecordTypeTaxCode, kTaxCodeIndexByCode); id != 0;
       id = NextRecordId(kRecordTypeTaxCode, kTaxCodeIndexByCode)) {
    all.push_back(id);
  }
  std::vector<std::int32_t> codes;
  for (std::int32_t id : all) {
    const std::int16_t type = GetTaxCodeType(id);
    if (type != tax_code::kConsolidated && type != tax_code::kNoTax) codes.push_back(id);
  }
  return codes;
}

// One journal record's part of a tax line. It passes from ShareOfJournalRecord through the
// currency conversion to a row; the zero defaults are what a record without a tax line
// contributes.
struct LineShare {
  bool purchases = false;
  double rate = 0;
  double amount = 0;
  double tax = 0;
};

// The journal record's share of a sale's or purchase's tax line: the line's
// amount over the document's total.
void ShareOfDocument(const RecordImage& journalRecord, const RecordImage& line, LineShare* share) {
  // With a missing document or a zero total the function returns early, and the share keeps zero
  // amounts but also the side and rate its caller has already set.
  const RecordImage document(kRecordTypeDocument, journalRecord.IdAt(journal::kDocument));
  if (!document.Exists()) return;
  double lineAmount = journalRecord.Get<double>(journal::kAmount);
  if ((journalRecord.Get<std::uint32_t>(journal::kFlags) & kNegatedAmountBit) != 0) lineAmount = -lineAmount;
  // Rounding the sum first turns a tiny floating-point remainder into an exact 0, so the test
  // below catches it before the division.
  const double total = Round2(document.Get<double>(kDocumentTotalC) + document.Get<double>(kDocumentTotalB) +
                              document.Get<double>(kDocumentTotalA));
  if (total == 0) return;
  // For example, a journal amount of 100 in a document of 400, with a tax line of amount 200 and
  // tax 20, gets 100 * 200 / 400 = 50 and tax 100 * 20 / 400 = 5.
  share->amount = Round2(lineAmount * line.Get<double>(kLineAmount) / total);
  share->tax = Round2(lineAmount * line.Get<double>(kLineTax) / total);
}

// Finds the tax line that covers the journal record and works out the record's part of it. Records
// of a document share the document's tax line and are prorated; a record without a document owns
// its tax line itself.
LineShare ShareOfJournalRecord(const RecordImage& journalRecord, std::int32_t code, std::int16_t codeType) {
  LineShare share;
  const std::int32_t document = journalRecord.IdAt(journal::kDocument);
  const std::int16_t ownerType = document != 0 ? kRecordTypeDocument : kRecordTypeJournal;
  const std::int32_t ownerId = document != 0 ? document : journalRecord.Id();
  const RecordImage line(kRecordTypeTaxSummary, FindTaxLine(ownerType, ownerId, code));
  const auto sourceKind = journalRecord.Get<std::int16_t>(journal::kSourceKind);
  // Without a tax line the share stays at rate 0 and amount 0, and only the side is set, here from
  // the source kind. AddRowsOfCode still passes such a share on, so it can produce a row of zeros.
  if (!line.Exists()) {
    share.purchases = IsPurchasesSourceKind(sourceKind);
    return share;
  }
  share.purchases = IsPurchasesSide(line, &journalRecord);
  // Codes of type 9 and 10 are reported at the line's second rate; the others use the first.
  const bool secondRate = codeType == kPaidSideType || codeType == kCollectedSideType;
  share.rate = line.Get<double>(secondRate ? kLineSecondRate : kLineRate);
  // For these kinds the tax line's full amount is taken instead of a proportion. It is negated
  // here and again below on the sales side, so a stored 100 ends as 100 for sales and -100 for
  // purchases.
  if (IsStoredSignSourceKind(sourceKind)) {
    share.amount = -line.Get<double>(kLineAmount);
    share.tax = -line.Get<double>(kLineTax);
  } else {
    ShareOfDocument(journalRecord, line, &share);
  }
  if (!share.purchases) {
    share.amount = Round2(-share.amount);
    share.tax = Round2(-share.tax);
  }
  return share;
}

// Applies the rate of the transaction's currency to the amount and the tax, passing 2 as the
// number of decimals. The tax rate is a percentage and stays as it is. A currency id of 0 means
// there is nothing to convert.
void ConvertToTransactionCurrency(std::int32_t journalRecordId, LineShare* share) {
  const std::int32_t currencyId = GetRecordTransactionCurrencyId(kRecordTypeJournal, journalRecordId);
  if (currencyId == 0) return;
  TransactionCurrency currency;
  TransactionCurrency_Construct(&currency, currencyId);
  share->amount = TransactionCurrency_ApplyRate(currency, share->amount, 2);
  share->tax = TransactionCurrency_ApplyRate(currency, share->tax, 2);
}

// Adds to one of four amount and tax pairs, chosen by side and code type. Type 9 is split out only
// on the purchases side and type 10 only on the sales side; a type 10 code on the purchases side
// goes into the ordinary purchases pair.
void AddToRow(TaxSummaryRow* row, bool purchases, double amount, double tax, std::int16_t codeType) {
  if (purchases && codeType == kPaidSideType) {
    row->purchasesAmountType9 += amount;
    // The tax is worked out from the row's rate and the tax argument is not used, so row->rate
    // must be set before the call. An amount of 200 at a rate of 7.5 adds 15.
    row->purchasesTaxType9 += Round2(amount * row->rate / 100);
  } else if (purchases) {
    row->purchasesAmount += amount;
    row->purchasesTax += tax;
  } else if (codeType == kCollectedSideType) {
    row->salesAmountType10 += amount;
    row->salesTaxType10 += tax;
  } else {
    row->salesAmount += amount;
    row->salesTax += tax;
  }
}

// Adds the share into every row of the code at the same rate; false when
// no row matched.
bool MergeIntoRows(std::int32_t code, const LineShare& share, std::int16_t codeType) {
  // Only report 78 merges. Fewer than two elements means there is no real row yet, since element 0
  // is the zero row.
  if (CurrentReportRequest.reportId != kMergingReport || rows.size() < 2) return false;
  bool matched = false;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // Rates are compared exactly, without rounding, so two rates that differ in a far decimal
    // place get separate rows. A merged row keeps the journalRecordId of the record that first
    // created it.
    if (rows[i].taxCodeId != code || rows[i].rate != share.rate) continue;
    AddToRow(&rows[i], share.purchases, share.amount, share.tax, codeType);
    matched = true;
  }
  return matched;
}

// Adds the rows of one tax code. Each journal record in the code's list goes through the share,
// the currency conversion and then either a merge or a new row; the conversion comes first so that
// merged sums hold converted amounts.
void AddRowsOfCode(std::int32_t code) {
  // The code has to be in the request before the list is built, because BuildRecordList is given
  // nothing but the list number.
  CurrentReportRequest.currentTaxCode = code;
  BuildRecordList(kRowsOfCodeList);
  const std::int16_t codeType = GetTaxCodeType(code);
  // The loop works on a copy of the ids, so it does not depend on the list's block staying in
  // place while records are read.
  const std::vector<std::int32_t> journalRecords(RecordListBlock(kRowsOfCodeList),
                                                 RecordListBlock(kRowsOfCodeList) + RecordListCount(kRowsOfCodeList));
  for (std::int32_t j : journalRecords) {
    const RecordImage journalRecord(kRecordTypeJournal, j);
    if (!journalRecord.Exists()) continue;
    LineShare share = ShareOfJournalRecord(journalRecord, code, codeType);
    ConvertToTransactionCurrency(j, &share);
    if (MergeIntoRows(code, share, codeType)) continue;
    AppendTaxSummaryRow(share.purchases, code, share.rate, share.amount, share.tax, j, codeType);
  }
  FreeRecordList(kRowsOfCodeList);
}

// Row 0 passes the check once rows exist and reads as zeros. Other numbers outside the range give
// null, which the row fields turn into 0.
const TaxSummaryRow* RowOrNull(std::int32_t row) { return IsTaxSummaryRow(row) ? &rows[row] : nullptr; }

template <typename Value>
void WriteRowMoney(std::int32_t row, char* out, Value value) {
  const TaxSummaryRow* r = RowOrNull(row);
  WriteMoneyValue(r != nullptr ? value(*r) : 0.0, out);
}

// The tax line's amount at the offset, negated on the purchases side.
double SignedLineAmount(const RecordImage& line, int offset) {
  // The owner is read from its own record to find the side, as no journal record is in hand here.
  // A stored 50 gives 50 for sales and -50 for purchases.
  const double value = line.Get<double>(offset);
  return IsPurchasesSide(line, nullptr) ? -value : value;
}

void TaxSummaryRowsListCase(std::int16_t n) {
  // BuildTaxSummaryRows only appends, so without this step a second run would add its rows to
  // those of the previous run.
  DisposeTaxSummaryRows();
  BuildTaxSummaryRows();
  // Starts at 1 to leave the zero row out of the report. With no rows the count is 0 and the list
  // stays empty.
  for (std::int32_t row = 1; row < TaxSummaryRowCount(); ++row) AppendToRecordList(n, row);
}

// The card of a journal record: for a transfer entry, the card of its
// transaction's first line.
std::int32_t JournalRecordCard(std::int32_t journalRecordId) {
  const RecordImage record(kRecordTypeJournal, journalRecordId);
  // Kinds 22 and 23 in the second kind field mark a transfer entry. Its card is taken from the
  // transaction's first line, whatever card the record itself holds.
  const auto kind = record.Get<std::int16_t>(journal::kSecondKind);
  for (std::int16_t transfer : kTransferEntryKinds) {
    if (kind == transfer) {
      return RecordImage(kRecordTypeJournal, GetTransactionFirstLine(journalRecordId)).IdAt(journal::kBalanceCard);
    }
  }
  return record.IdAt(journal::kBalanceCard);
}

// Follows journal record to card to text id, and gives an empty text when the record id is not
// positive or there is no card.
sys::CString JournalRecordCardText(std::int32_t journalRecordId, std::int16_t number) {
  if (journalRecordId <= 0) return {};
  const std::int32_t card = JournalRecordCard(journalRecordId);
  if (card == 0) return {};
  return GetType2Text(number, RecordImage(kRecordTypeCard, card).IdAt(kCardText));
}

sys::CString JournalRecordMemo(std::int32_t journalRecordId) {
  if (journalRecordId <= 0) return {};
  return GetType3Text(1, RecordImage(kRecordTypeJournal, journalRecordId).IdAt(journal::kHeaderText));
}

// Gives 0 for a row that does not exist; the card text and memo helpers answer 0 with an empty
// text.
std::int32_t RowJournalRecord(std::int32_t row) {
  const TaxSummaryRow* r = RowOrNull(row);
  return r != nullptr ? r->journalRecordId : 0;
}

// The account a reconciliation row names: the tax line's, or for the tax
// records report a journal record given as -id.
std::int32_t RowAccount(std::int32_t id) {
  // A positive id is a tax line in any report. A negative id stands for a journal record only in
  // report 208, and elsewhere it names no account.
  if (id > 0) return TaxRecord_GetAccount(id);
  if (CurrentReportRequest.reportId != kTaxRecordsReport) return 0;
  const RecordImage record(kRecordTypeJournal, -id);
  // When the record has a linked line, that line's account is shown instead of the record's own.
  const std::int32_t linked = record.IdAt(journal::kLinkedLine);
  if (linked != 0) return RecordImage(kRecordTypeJournal, linked).IdAt(journal::kAccount);
  return record.IdAt(journal::kAccount);
}

// Class 6 is in neither this set nor the next. LedgerBalance therefore leaves its sign alone,
// WorkingBalance handles it like a credit class, and TaxRecordsTotal does not negate it.
bool IsDebitClassification(std::int16_t c) { return c == 0 || c == 4 || c == 5 || c == 8; }
bool IsCreditClassification(std::int16_t c) { return c == 1 || c == 2 || c == 3 || c == 7; }

// The account's ledger balance over the report's periods; false when the
// line names no account.
bool LedgerBalance(std::int32_t id, double* balance) {
  *balance = 0;
  // A journal record row has a balance of 0 and still counts as success, so its field prints 0. A
  // false result makes the ledger balance field write nothing.
  if (id <= 0) return true;
  const std::int32_t account = TaxRecord_GetAccount(id);
  if (account == 0) return false;
  ReportRequest& request = CurrentReportRequest;
  // Year slots 0 and 1 are stored in the account record. The range total plus the balance before
  // it gives the balance at the end of the last period: for periods 3 to 5, the opening part and
  // periods 1 and 2 come from the second call.
  if (request.fiscalYear == 0 || request.fiscalYear == 1) {
    double sum = Account_PeriodRangeTotal(account, request.firstPeriod, request.lastPeriod, request.fiscalYear) +
                 Account_BalanceBeforePeriod(account, request.firstPeriod, request.fiscalYear);
    // Flips accounts of a credit class, so a stored balance of -80 shows as 80.
    if (IsCreditClassification(Account_GetClassification(account))) sum = -sum;
    *balance = sum;
    return true;
  }
  // StatementAccountAmount gets no dates as arguments, so the shared request is narrowed for the
  // call: its start is moved onto its end. The three saved values must go back before returning,
  // or later fields of the report would see the narrowed range.
  const DayNumber fromDate = request.fromDate;
  const std::int32_t fromAdjustment = request.fromAdjustment;
  const std::int32_t firstPeriod = request.firstPeriod;
  request.fromDate = request.toDate;
  request.fromAdjustment = request.toAdjustment;
  request.firstPeriod = request.lastPeriod;
  *balance = StatementAccountAmount(account, request.fiscalYear, -1, false, false);
  request.fromDate = fromDate;
  request.fromAdjustment = fromAdjustment;
  request.firstPeriod = firstPeriod;
  return true;
}

// The id only selects the account, and with it the sign; the figures are whatever
// ReportWorkingValues holds at the time of the call. With 30 in the first and 100 in the second, a
// debit class gives 70 and another class gives -70.
double WorkingBalance(std::int32_t id) {
  const std::int32_t account = id > 0 ? TaxRecord_GetAccount(id) : 0;
  if (account == 0) return 0;
  const double v0 = ReportWorkingValues[0];
  const double v1 = ReportWorkingValues[1];
  return Round2(IsDebitClassification(Account_GetClassification(account)) ? v1 - v0 : v0 - v1);
}

// Sums the tax of the lines in list 458 that share this line's account, so rows of the same
// account show the same total. The list must already be built, since only its present contents are
// read.
double TaxRecordsTotal(std::int32_t id) {
  if (id <= 0) return 0;
  const std::int32_t account = TaxRecord_GetAccount(id);
  const bool negate = IsDebitClassification(Account_GetClassification(account));
  const std::vector<std::int32_t> entries(RecordListBlock(kTaxRecordsList),
                                          RecordListBlock(kTaxRecordsList) + RecordListCount(kTaxRecordsList));
  double sum = 0;
  for (std::int32_t entry : entries) {
    // Negative entries stand for journal records, which have no tax line to add.
    if (entry < 0 || TaxRecord_GetAccount(entry) != account) continue;
    const RecordImage line(kRecordTypeTaxSummary, entry);
    double tax = line.Get<double>(kLineTax);
    if (negate) tax = -tax;
    // Each tax is converted with the currency of its own owner before it is added, because lines
    // of one account can belong to transactions in different currencies.
    const std::int32_t currencyId = GetRecordTransactionCurrencyId(line.Kind(), line.IdAt(kLineOwner));
    if (currencyId != 0) {
      TransactionCurrency currency;
      TransactionCurrency_Construct(&currency, currencyId);
      tax = TransactionCurrency_ApplyRate(currency, tax, 2);
    }
    sum += tax;
  }
  return sum;
}

// The item read as a whole number; false when it is not a number.
bool ItemNumber(std::int16_t list, std::int32_t item, double* value) {
  sys::CString text = GetIndString(list, item);
  // The parser leaves its result in the shared ParsedNumberValue, so it is copied out at once,
  // before another parse can replace it. On failure the caller's value is left unchanged.
  if (text.IsEmpty() || ParseFractionNumber(text, 0) == 0) return false;
  *value = ParsedNumberValue;
  return true;
}

// The code type's name: the name whose position in the type list holds the type.
sys::CString CodeTypeName(std::int16_t type) {
  // Position 1 is the fallback: a type outside 0 to 10, an unreadable count or a type not found in
  // the list shows the first name.
  std::int32_t k = 1;
  double count = 0;
  if (type >= 0 && type <= kLastCodeType && ItemNumber(kCodeTypeCount, 2, &count)) {
    // Searches the number list for the type and uses its position in the name list. If item 4 of
    // the numbers reads 7, type 7 gets name 4. Items that are not numbers are passed over.
    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(count); ++i) {
      double number = 0;
      if (ItemNumber(kCodeTypeNumbers, i, &number) && number == type) {
        k = i;
        break;
      }
    }
  }
  return GetIndString(kCodeTypeNames, k);
}

}  // namespace

void RegisterTaxSummaryRowsList() { SetRecordListCase(kReportBlockList, TaxSummaryRowsListCase); }

// Appends the rows of each code in turn without clearing earlier ones, so a caller wanting a fresh
// set calls DisposeTaxSummaryRows first. The current code is reset to 0 at the end so that it does
// not stay set after the build.
void BuildTaxSummaryRows() {
  for (std::int32_t code : CodesToWalk()) AddRowsOfCode(code);
  CurrentReportRequest.currentTaxCode = 0;
}

// Appending can move the vector's storage, so a reference from TaxSummaryRowAt must not be held
// across this call.
void AppendTaxSummaryRow(bool onPurchasesSide, std::int32_t taxCodeId, double rate, double amount, double tax,
                         std::int32_t journalRecordId, std::int16_t codeType) {
  // The vector grows geometrically, so a report of many rows stays linear.
  if (rows.empty()) rows.emplace_back();
  TaxSummaryRow& row = rows.emplace_back();
  row.taxCodeId = taxCodeId;
  row.journalRecordId = journalRecordId;
  // The rate has to be in place before AddToRow, which computes the type 9 purchases tax from it.
  row.rate = rate;
  AddToRow(&row, onPurchasesSide, amount, tax, codeType);
}

// Swapping with an empty vector gives the memory back; clear() would keep the capacity of the
// largest report.
void DisposeTaxSummaryRows() { std::vector<TaxSummaryRow>().swap(rows); }

std::int32_t TaxSummaryRowCount() { return static_cast<std::int32_t>(rows.size()); }

// Row 0 is accepted as soon as there are rows, although the report list never contains it.
bool IsTaxSummaryRow(std::int32_t row) { return !rows.empty() && row >= 0 && row < TaxSummaryRowCount(); }

const TaxSummaryRow& TaxSummaryRowAt(std::int32_t row) { return rows[static_cast<std::size_t>(row)]; }

std::int32_t TaxRecord_GetAccount(std::int32_t taxRecordId) {
  const RecordImage line(kRecordTypeTaxSummary, taxRecordId);
  const RecordImage code(kRecordTypeTaxCode, line.IdAt(kLineCode));
  if (!code.Exists()) return 0;
  // The side decides which of the code's two accounts applies, so the owner's record is read on
  // each call.
  return code.IdAt(IsPurchasesSide(line, nullptr) ? tax_code::kPurchasesAccount : tax_code::kSalesAccount);
}

bool TaxRecord_AmountsTurned(std::int32_t taxRecordId) {
  return IsPurchasesSide(RecordImage(kRecordTypeTaxSummary, taxRecordId), nullptr);
}

// A journal owner is returned only if its record still exists. For a document the id is searched
// in the journal's index by document, and the record that FindRecordId matches stands for the
// whole document.
std::int32_t TaxRecord_GetJournalRecord(std::int32_t taxRecordId) {
  const RecordImage line(kRecordTypeTaxSummary, taxRecordId);
  const auto ownerType = line.Get<std::int16_t>(12);
  const std::int32_t ownerId = line.IdAt(kLineOwner);
  if (ownerId == 0) return 0;
  if (ownerType == kRecordTypeJournal) return RecordImage(kRecordTypeJournal, ownerId).Exists() ? ownerId : 0;
  if (ownerType != kRecordTypeDocument) return 0;
  std::uint8_t key[4];
  std::memcpy(key, &ownerId, 4);
  return FindRecordId(kRecordTypeJournal, kJournalIndexByDocument, key, sizeof key, kRelationEqual);
}

// Accepts the periods in either order and cuts them to 1 to 13, so 5 to 3 equals 3 to 5 and 0 to
// 20 is the whole year. A year slot other than 0 or 1, or a missing account, gives 0.
double Account_PeriodRangeTotal(std::int32_t accountId, std::int32_t fromPeriod, std::int32_t toPeriod,
                                std::int32_t yearSlot) {
  if (yearSlot < 0 || yearSlot > 1) return 0;
  const RecordImage account(kRecordTypeAccount, accountId);
  if (!account.Exists()) return 0;
  if (toPeriod < fromPeriod) std::swap(fromPeriod, toPeriod);
  double sum = 0;
  for (std::int32_t p = std::max(fromPeriod, 1); p <= std::min(toPeriod, kPeriodsPerYear); ++p) {
    // Slot 1, period 3 is read at 40 + 104 + 24 = 168. Since p starts at 1, the amount at offset
    // 40 itself is not part of a range; Account_BalanceBeforePeriod adds it.
    sum += account.Get<double>(kAccountPeriods + kAccountYearStride * yearSlot + 8 * p);
  }
  return Round2(sum);
}

// For slot 1 and period 4 this adds the opening balance, the amount at offset 40, the 13 periods
// of slot 0 and periods 1 to 3 of slot 1.
double Account_BalanceBeforePeriod(std::int32_t accountId, std::int32_t period, std::int32_t yearSlot) {
  const RecordImage account(kRecordTypeAccount, accountId);
  if (!account.Exists()) return 0;
  double sum = account.Get<double>(kAccountOpening);
  // A negative year slot leaves this amount out, but the loop below still runs for slot 0 because
  // the slot is clamped to 0.
  if (yearSlot >= 0) sum += account.Get<double>(kAccountPeriods);
  for (std::int32_t slot = 0; slot <= std::clamp(yearSlot, 0, 1); ++slot) {
    // A slot before the requested year counts in full; the requested year stops just before the
    // period, so period 1 adds nothing from it. A year slot above 1 takes all 26 periods.
    const std::int32_t last = yearSlot > slot ? kPeriodsPerYear : std::min(period - 1, kPeriodsPerYear);
    for (std::int32_t p = 1; p <= last; ++p) {
      sum += account.Get<double>(kAccountPeriods + kAccountYearStride * slot + 8 * p);
    }
  }
  return Round2(sum);
}

void TaxRowCodeField(std::int32_t row, char* out) {
  const TaxSummaryRow* r = RowOrNull(row);
  WriteLongValue(r != nullptr ? r->taxCodeId : 0, out);
}

void TaxRowJournalRecordField(std::int32_t row, char* out) {
  const TaxSummaryRow* r = RowOrNull(row);
  WriteLongValue(r != nullptr ? r->journalRecordId : 0, out);
}

void TaxRowRateField(std::int32_t row, char* out) {
  WriteRowMoney(row, out, [](const TaxSummaryRow& r) { return r.rate; });
}

// Shows the ordinary sales amount only; what AddToRow put in the type 10 fields is not included.
void TaxRowSalesAmountField(std::int32_t row, char* out) {
  WriteRowMoney(row, out, [](const TaxSummaryRow& r) { return r.salesAmount; });
}

void TaxRowPurchasesAmountField(std::int32_t row, char* out) {
  WriteRowMoney(row, out, [](const TaxSummaryRow& r) { return r.purchasesAmount; });
}

void TaxRowSalesTaxField(std::int32_t row, char* out) {
  WriteRowMoney(row, out, [](const TaxSummaryRow& r) { return r.salesTax; });
}

void TaxRowPurchasesTaxField(std::int32_t row, char* out) {
  WriteRowMoney(row, out, [](const TaxSummaryRow& r) { return r.purchasesTax; });
}

// Adds the ordinary sales and purchases amounts. The separate type 9 and type 10 amounts are left
// out, and the total tax field does the same.
void TaxRowTotalAmountField(std::int32_t row, char* out) {
  WriteRowMoney(row, out, [](const TaxSummaryRow& r) { return r.purchasesAmount + r.salesAmount; });
}

void TaxRowTotalTaxField(std::int32_t row, char* out) {
  WriteRowMoney(row, out, [](const TaxSummaryRow& r) { return r.purchasesTax + r.salesTax; });
}

void TaxLineTaxableField(std::int32_t id, char* out) {
  WriteMoneyValue(SignedLineAmount(RecordImage(kRecordTypeTaxSummary, id), kLineTaxable), out);
}

void TaxLineTaxField(std::int32_t id, char* out) {
  WriteMoneyValue(SignedLineAmount(RecordImage(kRecordTypeTaxSummary, id), kLineTax), out);
}

// Computes the tax from the taxable amount instead of reading the stored one, so it can differ
// from TaxLineTaxField. It uses the line's first rate: 200 at 7.5 gives 15, or -15 on the
// purchases side.
void TaxLineTaxAtRateField(std::int32_t id, char* out) {
  const RecordImage line(kRecordTypeTaxSummary, id);
  WriteMoneyValue(Round2(SignedLineAmount(line, kLineTaxable) * line.Get<double>(kLineRate) / 100), out);
}

// A line without a tax code sets neither this flag nor the purchases one; with a code, exactly one
// of the two is true.
void TaxLineSalesSideField(std::int32_t id, char* out) {
  const RecordImage line(kRecordTypeTaxSummary, id);
  WriteFlagValue(line.IdAt(kLineCode) != 0 && !IsPurchasesSide(line, nullptr), out);
}

void TaxLinePurchasesSideField(std::int32_t id, char* out) {
  const RecordImage line(kRecordTypeTaxSummary, id);
  WriteFlagValue(line.IdAt(kLineCode) != 0 && IsPurchasesSide(line, nullptr), out);
}

void TaxLineAccountField(std::int32_t id, char* out) { WriteLongValue(TaxRecord_GetAccount(id), out); }

// Takes up to 8 characters of the reference from the owner, at an offset that depends on the
// owner's type. Another owner type gives an empty text.
void TaxLineReferenceField(std::int32_t id, char* out) {
  const RecordImage line(kRecordTypeTaxSummary, id);
  const auto ownerType = line.Get<std::int16_t>(12);
  const std::int32_t ownerId = line.IdAt(kLineOwner);
  if (ownerType == kRecordTypeJournal) {
    WriteTextValue(RecordImage(kRecordTypeJournal, ownerId).Text(journal::kReference, kReferenceWidth), out);
  } else if (ownerType == kRecordTypeDocument) {
    WriteTextValue(RecordImage(kRecordTypeDocument, ownerId).Text(kDocumentReference, kReferenceWidth), out);
  } else {
    WriteTextValue(std::string(), out);
  }
}

void TaxCodeRateField(std::int32_t id, char* out) { WriteMoneyValue(GetTaxCodeRate(id), out); }

void TaxRowCardText20Field(std::int32_t row, char* out) {
  WriteTextValue(JournalRecordCardText(RowJournalRecord(row), kCardTextA), out);
}

void TaxRowCardText21Field(std::int32_t row, char* out) {
  WriteTextValue(JournalRecordCardText(RowJournalRecord(row), kCardTextB), out);
}

void TaxRowMemoField(std::int32_t row, char* out) { WriteTextValue(JournalRecordMemo(RowJournalRecord(row)), out); }

// Writes the job's number text, at most 15 characters, and an empty text when the journal record
// has no job.
void TaxRowJobNameField(std::int32_t row, char* out) {
  const std::int32_t job = JobOfJournalLine(RowJournalRecord(row));
  WriteTextValue(job == 0 ? std::string() : RecordImage(kRecordTypeJob, job).Text(job::kNumber, kJobNumberWidth), out);
}

void JournalRecordCardText20Field(std::int32_t journalRecordId, char* out) {
  WriteTextValue(JournalRecordCardText(journalRecordId, kCardTextA), out);
}

void JournalRecordCardText21Field(std::int32_t journalRecordId, char* out) {
  WriteTextValue(JournalRecordCardText(journalRecordId, kCardTextB), out);
}

void TaxLineMemoField(std::int32_t id, char* out) {
  WriteTextValue(JournalRecordMemo(TaxRecord_GetJournalRecord(id)), out);
}

void TaxLineItemTextField(std::int32_t id, char* out) {
  const std::int32_t journalRecordId = TaxRecord_GetJournalRecord(id);
  if (journalRecordId == 0) {
    WriteTextValue(std::string(), out);
    return;
  }
  const auto item = RecordImage(kRecordTypeJournal, journalRecordId).Get<std::int16_t>(journal::kJournalClass);
  // Items of a string list count from 1 while the class value starts at 0, so class 0 shows item
  // 1.
  WriteTextValue(GetIndString(kItemTexts, item + 1), out);
}

void TaxLineAccountNumberField(std::int32_t id, char* out) {
  const std::int32_t account = RowAccount(id);
  WriteTextValue(account != 0 ? Account_GetNumberText(account, true) : sys::CString(), out);
}

void TaxLineAccountNameField(std::int32_t id, char* out) {
  const std::int32_t account = RowAccount(id);
  WriteTextValue(account != 0 ? Account_GetName(account) : sys::CString(), out);
}

// Unlike TaxLineAccountField, this goes through RowAccount and so also resolves the negative
// journal record ids of report 208.
void TaxLineAccountIdField(std::int32_t id, char* out) { WriteLongValue(RowAccount(id), out); }

// When the line names no account nothing is written, and out keeps what the caller had in it.
void TaxLineLedgerBalanceField(std::int32_t id, char* out) {
  double balance = 0;
  if (LedgerBalance(id, &balance)) WriteMoneyValue(balance, out);
}

void TaxLineWorkingBalanceField(std::int32_t id, char* out) { WriteMoneyValue(WorkingBalance(id), out); }

void TaxLineDifferenceField(std::int32_t id, char* out) {
  double difference = 0;
  if (id > 0) {
    double ledger = 0;
    // The result can be ignored because LedgerBalance sets the balance to 0 before it can fail.
    LedgerBalance(id, &ledger);
    const double first =
        CurrentReportRequest.reportId == kTaxRecordsReport ? TaxRecordsTotal(id) : WorkingBalance(id);
    difference = Round2(first - ledger);
  }
  WriteMoneyValue(difference, out);
}

void TaxLineRecordsTotalField(std::int32_t id, char* out) { WriteMoneyValue(TaxRecordsTotal(id), out); }

void TaxCodeTypeNameField(std::int32_t id, char* out) { WriteTextValue(CodeTypeName(GetTaxCodeType(id)), out); }

void TaxCodeDescriptionField(std::int32_t id, char* out) {
  // The description appears only when the request has a year choice set; otherwise the field is an
  // empty text.
  const bool shown = CurrentReportRequest.yearChoice != 0 && id > 0;
  WriteTextValue(shown ? RecordImage(kRecordTypeTaxCode, id).Text(tax_code::kDescription, kDescriptionWidth)
                       : std::string(),
                 out);
}

// Checks of the integrity check; see integrity_checks.h.
#include "setup/integrity_checks.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "core/failure.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/tax_summary.h"
#include "ledger/account_period_balances.h"
#include "objects/linked_accounts.h"
#include "objects/period_rollover.h"
#include "objects/transaction_currency.h"
#include "objects/window_kinds.h"
#include "objects/audit_log.h"
#include "objects/fiscal_periods.h"
#include "objects/item_as_of_date.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/payroll_categories.h"
#include "objects/sale_purchase_records.h"
#include "reports/engine/report_journal_kind_lists.h"
#include "reports/fields/payroll_line_fields.h"
#include "reports/fields/report_request.h"

// Hook through which the checks report how far they have got, as a percentage. It starts out null,
// so the checks also run with nothing installed; Progress makes that test in one place.
void (*IntegrityProgress)(double percent) = nullptr;

namespace {

// Journal lines by (journal kind, year index, period, day).
constexpr std::int16_t kJournalByKindAndDate = 4;
// Two bytes each for kind, year index and period, then four for the day: 2 + 2 + 2 + 4 = 10.
// KindDateKey writes exactly this many bytes, so the two must change together.
constexpr int kKindDateKeyLength = 10;
constexpr std::int16_t kLastJournalKind = 5;
constexpr std::uint32_t kLinkKindShift = 4;
// The link kind sits in bits 4 to 7 of a journal line's flags. Flags of 0x25, for example, shift
// to 0x2 and mask to 2, which is a deposit.
constexpr std::uint32_t kLinkKindMask = 0xF;
constexpr std::int32_t kLinkPayment = 1;
constexpr std::int32_t kLinkDeposit = 2;
constexpr int kDocumentDeposit = 32;
// Plays the same part in a document's flags as journal::kYearEnd does in a journal line's: it is
// passed to PlaceOf as the adjustment half of the date.
constexpr std::uint32_t kDocumentAdjustment = 1u;
// Audit log by day; entry kinds of the books' settings.
constexpr std::int16_t kAuditByDay = 2;
constexpr int kAuditDay = 16;
constexpr int kAuditKind = 12;
constexpr std::int16_t kFirstSettingsKind = 212;
constexpr std::int16_t kLastSettingsKind = 219;

// Tax lines: what they came from, their figures and their flags.
constexpr std::int16_t kTaxLinesInOrder = 3;
constexpr int kTaxSourceType = 12;
constexpr int kTaxRate = 24;
constexpr int kTaxAmount = 32;
constexpr int kTaxTaxable = 40;
constexpr int kTaxSource = 56;
constexpr int kTaxSkipWord = 64;
constexpr int kTaxFlags = 68;
constexpr std::uint8_t kTaxExamined = 1u;
// Two bits of the tax flags tell the side, and TaxSourceSide consults them for general journal
// entries alone. Flags 0x09 give 0x08 under the mask, the collected side; 0x11 gives 0x10, which
// is taken as paid, as is a value with neither bit set.
constexpr std::uint8_t kTaxSideMask = 0x18u;
constexpr std::uint8_t kTaxSideCollected = 0x08u;
constexpr std::int16_t kGeneralJournalEntry = 19;
constexpr std::int16_t kSpendMoneyEntry = 22;
constexpr std::int16_t kPurchaseKind = 23;
constexpr int kDocumentKind = 12;

// Cards by (currency, card kind); documents by (card, status, date); a
// document's journal lines by document.
constexpr std::int16_t kCardsByCurrencyAndKind = 18;
constexpr std::int16_t kCustomerCardKind = 15;
constexpr std::int16_t kDocumentsByCardAndStatus = 4;
constexpr std::int16_t kJournalByDocument = 7;
constexpr int kDocumentTransactionCurrency = 172;
// The statuses whose documents make up what a card owes. Quotes and orders are left out, so they
// add nothing to the total set against the linked account.
constexpr std::int16_t kTradeStatuses[] = {kStatusOpen, kStatusCredit, kStatusClosed};
constexpr std::int32_t kReceivablesRole = 6;
constexpr std::int32_t kPayablesRole = 12;

// Jobs on document lines: the preference that keeps jobs, documents by
// (kind, status), lines by document.
constexpr std::int16_t kJobsPreference = 953;
constexpr std::int16_t kDocumentsByKindAndStatus = 3;
constexpr std::int16_t kDocumentKindsForJobs[] = {kKindSale, kPurchaseKind, -1};
constexpr std::int16_t kLinesByDocument = 7;
constexpr int kLineJob = 64;
constexpr int kLineAccount = 72;
constexpr int kLineNoJobNeeded = 94;
// Both job checks compare with this value: lines on accounts classed 0 to 2 need no job, and those
// classed above it are the ones examined.
constexpr std::int16_t kLastIncomeStatementClass = 2;

// Nothing is reported once the failure flag is set, so the bar stops where it was while the loops
// unwind.
void Progress(double percent) {
  if (IntegrityProgress != nullptr && ProgramFailureFlag == 0) IntegrityProgress(percent);
}

// Where a date lies in fiscal order.
struct FiscalPlace {
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  DayNumber day = 0;
  // Year index is compared first, then period, then day. Because the period outranks the day, an
  // adjustment entry sorts by the period it is assigned rather than by its calendar day. The order
  // matches the fields of the journal's kind and date index, which lets a walk stop at the first
  // place past its end.
  auto Tuple() const { return std::tie(yearIndex, period, day); }
  bool operator<(const FiscalPlace& other) const { return Tuple() < other.Tuple(); }
};

// The adjustment flag takes part in the conversion, so the same day can lie in a different period
// with it than without it. Both the range's ends and the records must come through here to be
// comparable.
FiscalPlace PlaceOf(FiscalDate date) {
  FiscalPlace place;
  place.day = date.day;
  Date_ToFiscalPeriod(date.day, date.adjustment, &place.yearIndex, &place.period);
  return place;
}

// The key must hold its fields in the index's own order and widths, which is why the year index is
// narrowed to two bytes before the copy. The buffer needs kKindDateKeyLength bytes.
void KindDateKey(std::int16_t kind, const FiscalPlace& place, std::uint8_t* key) {
  const auto yearIndex = static_cast<std::int16_t>(place.yearIndex);
  std::memcpy(key, &kind, 2);
  std::memcpy(key + 2, &yearIndex, 2);
  std::memcpy(key + 4, &place.period, 2);
  std::memcpy(key + 6, &place.day, 4);
}

struct LineFacts {
  std::int32_t id = 0;
  // The defaults describe a line that could not be read: id 0 and kind -1, which equals none of
  // the kinds the checks ask for. Callers test these instead of a separate flag.
  std::int16_t kind = -1;
  FiscalPlace place;
  std::int32_t linkKind = 0;
  std::int32_t document = 0;
};

// Copies everything the checks need and releases the record before returning, so callers hold no
// journal record while they look up documents or move along the index.
LineFacts ReadLine(std::int32_t id) {
  LineFacts facts;
  const std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
  if (line == nullptr) return facts;
  const auto flags = GetField<std::uint32_t>(line, journal::kFlags);
  facts.id = id;
  facts.kind = GetField<std::int16_t>(line, journal::kJournalClass);
  facts.place = PlaceOf({GetField<DayNumber>(line, journal::kDate), (flags & journal::kYearEnd) != 0});
  facts.linkKind = static_cast<std::int32_t>((flags >> kLinkKindShift) & kLinkKindMask);
  facts.document = GetField<std::int32_t>(line, journal::kDocument);
  ReleaseRecord(kRecordTypeJournal, id);
  return facts;
}

struct DocumentFacts {
  bool found = false;
  FiscalPlace place;
  std::int16_t status = -1;
  double deposit = 0;
};

// An id of zero or less is turned away without a lookup, since a line may name no document. The
// caller must test found before trusting the other fields, which otherwise keep their defaults.
DocumentFacts ReadDocument(std::int32_t id) {
  DocumentFacts facts;
  const std::uint8_t* document = id > 0 ? UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize) : nullptr;
  if (document == nullptr) return facts;
  facts.found = true;
  const bool adjustment = (GetField<std::uint32_t>(document, sale::kFlags) & kDocumentAdjustment) != 0;
  facts.place = PlaceOf({GetField<DayNumber>(document, sale::kDate), adjustment});
  facts.status = GetField<std::int16_t>(document, sale::kStatus);
  facts.deposit = GetField<double>(document, kDocumentDeposit);
  ReleaseRecord(kRecordTypeDocument, id);
  return facts;
}

// Calls examine on each line of the journal kind in the range, in date
// order, until it answers true (a problem) or the failure flag is set.
template <typename Examine>
// The bar moves from `from` to `to` as the walk's dates go through the
// range, once a day.
bool AnyLineOfKindInRange(std::int16_t kind, const IntegrityRange& range, double from, double to, Examine examine) {
  const FiscalPlace first = PlaceOf(range.start);
  const FiscalPlace last = PlaceOf(range.end);
  // Both ends count: a range from day 100 to day 109 is 10 days. A line on day 105 is then 5 / 10
  // of the way, and with the bar going from 38 to 57 it shows 47.5.
  const double days = static_cast<double>(last.day) - static_cast<double>(first.day) + 1;
  DayNumber shown = 0;
  std::uint8_t key[kKindDateKeyLength];
  KindDateKey(kind, first, key);
  // The search lands on the kind's first line on or after the start. If the kind has none, it
  // lands on a line of a later kind, which the test inside the loop turns away.
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalByKindAndDate, key, kKindDateKeyLength,
                                      kRelationGreaterOrEqual);
       id != 0 && ProgramFailureFlag == 0; id = NextRecordId(kRecordTypeJournal, kJournalByKindAndDate)) {
    const LineFacts line = ReadLine(id);
    // The index runs by kind and then by fiscal place, so the first line of another kind or past
    // the end means no more can follow. A line that cannot be read has kind -1 and ends the walk
    // too.
    if (line.kind != kind || last < line.place) return false;
    if (line.place.day != shown && days > 0) {
      shown = line.place.day;
      // The day difference can fall outside the range for adjustment dates, which are ordered by
      // period and not by day; the clamp keeps the bar between from and to.
      const double part = (static_cast<double>(shown) - static_cast<double>(first.day)) / days;
      Progress(from + (to - from) * std::clamp(part, 0.0, 1.0));
    }
    if (examine(line)) return true;
  }
  return false;
}

// The side and place of a tax line's source; false when it cannot be read
// or is neither a journal line nor a sale or purchase. A document still a
// quote or an order has no side.
bool TaxSourceSide(std::int16_t sourceType, std::int32_t source, std::uint8_t taxFlags, int* side,
                   FiscalPlace* place) {
  if (sourceType == kRecordTypeJournal) {
    const std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, source, journal::kSize);
    if (line == nullptr) return false;
    const auto entryKind = GetField<std::int16_t>(line, journal::kSecondKind);
    const auto flags = GetField<std::uint32_t>(line, journal::kFlags);
    *place = PlaceOf({GetField<DayNumber>(line, journal::kDate), (flags & journal::kYearEnd) != 0});
    ReleaseRecord(kRecordTypeJournal, source);
    // Spend money entries are on the paid side whatever their flags say. A general journal entry
    // can be on either, so its tax line's own side bits decide. Other journal entries count as
    // collected. The caller compares the resulting 0 or 1 with its TaxSide, so the numbers must
    // stay in step with that enum.
    const bool paid = (entryKind == kGeneralJournalEntry && (taxFlags & kTaxSideMask) != kTaxSideCollected) ||
                      entryKind == kSpendMoneyEntry;
    *side = paid ? 1 : 0;
    return true;
  }
  if (sourceType != kRecordTypeDocument) return false;
  const std::uint8_t* document = UseRecordAtLeast(kRecordTypeDocument, source, sale::kSize);
  if (document == nullptr) return false;
  const auto status = GetField<std::int16_t>(document, sale::kStatus);
  const bool adjustment = (GetField<std::uint32_t>(document, sale::kFlags) & kDocumentAdjustment) != 0;
  *place = PlaceOf({GetField<DayNumber>(document, sale::kDate), adjustment});
  *side = status == kStatusQuote || status == kStatusOrder ? -1 : GetField<std::int16_t>(document, kDocumentKind) == kPurchaseKind ? 1 : 0;
  ReleaseRecord(kRecordTypeDocument, source);
  return true;
}

}  // namespace

// Turns a range with adjustment ends into plain calendar days, for records that carry a day but no
// adjustment mark. True means both ends are adjustments of the same fiscal year; start and end
// then hold the days as given and the caller has no calendar span to search.
bool ResolveAdjustmentDates(const IntegrityRange& range, DayNumber* start, DayNumber* end) {
  *start = range.start.day;
  *end = range.end.day;
  const FiscalPlace first = PlaceOf(range.start);
  const FiscalPlace last = PlaceOf(range.end);
  if (range.start.adjustment && range.end.adjustment && first.yearIndex == last.yearIndex) return true;
  // Year index 1 is the current fiscal year.
  const DayNumber yearStart = CompanyReloaded.fiscalYearStart;
  // An adjustment start becomes the first day of its fiscal year, an adjustment end the last day
  // of its own. With the current year starting in July 2023, index 1 gives 1 July 2023 as a start,
  // and as an end the day before 1 July 2024, which is 30 June 2024.
  DateRec rec;
  if (range.start.adjustment) {
    DayNumberToDateRec(yearStart, &rec);
    *start = DayNumberOf(rec.year + first.yearIndex - 1, rec.month, 1);
  }
  if (range.end.adjustment) {
    DayNumberToDateRec(yearStart, &rec);
    *end = DayNumberOf(rec.year + last.yearIndex, rec.month, 1) - 1;
  }
  return false;
}

// Looks past the end of the range only; the start has no effect. One index search per journal kind
// is enough, because any single later line is already a problem.
bool IntegrityCheck_FutureDated(const IntegrityRange& range) {
  Progress(20);
  const FiscalPlace end = PlaceOf(range.end);
  for (std::int16_t kind = 0; kind <= kLastJournalKind && ProgramFailureFlag == 0; ++kind) {
    Progress(10.0 * kind + 30);
    std::uint8_t key[kKindDateKeyLength];
    KindDateKey(kind, end, key);
    const std::int32_t id =
        FindRecordId(kRecordTypeJournal, kJournalByKindAndDate, key, kKindDateKeyLength, kRelationGreater);
    // The search can run off the end of this kind into the next one, so the line found counts only
    // if its kind is the one asked for. A line exactly at the end's place is not found, since the
    // relation is strictly greater.
    if (id != 0 && ReadLine(id).kind == kind) return true;
  }
  Progress(100);
  return false;
}

// The range limits the dates of the payment lines, not of the documents: a payment inside the
// range is reported even when its document is dated after the range's end.
bool IntegrityCheck_PaymentsBeforeDocuments(const IntegrityRange& range) {
  Progress(19);
  for (std::int16_t kind = 1; kind <= 4 && ProgramFailureFlag == 0; ++kind) {
    Progress(19.0 * kind + 19);
    const bool found = AnyLineOfKindInRange(kind, range, 19.0 * kind + 19, 19.0 * kind + 38, [](const LineFacts& line) {
      if (line.linkKind != kLinkPayment && line.linkKind != kLinkDeposit) return false;
      const DocumentFacts document = ReadDocument(line.document);
      // The comparison is by fiscal place and is strict, so a payment on the same day and in the
      // same period as its document is in order. A line whose document cannot be read is passed
      // over.
      if (!document.found || !(line.place < document.place)) return false;
      // A payment placed before its document is a problem whatever the document's status; a
      // deposit is one only while the document is still an order.
      return line.linkKind == kLinkPayment || document.status == kStatusOrder;
    });
    if (found) return true;
  }
  return false;
}

// A problem is an order that still carries a deposit and is named by some journal line in the
// range. The line's own link kind is not looked at; the document's status and deposit figure
// decide.
bool IntegrityCheck_OrderDeposits(const IntegrityRange& range) {
  for (std::int16_t kind = 1; kind <= 4 && ProgramFailureFlag == 0; ++kind) {
    Progress(25.0 * kind);
    const bool found = AnyLineOfKindInRange(kind, range, 25.0 * kind, 25.0 * kind + 25, [](const LineFacts& line) {
      const DocumentFacts document = ReadDocument(line.document);
      return document.found && document.status == kStatusOrder && document.deposit != 0;
    });
    if (found) return true;
  }
  return false;
}

bool IntegrityCheck_AuditEntries(const IntegrityRange& range) {
  DayNumber start = range.start.day;
  DayNumber end = range.end.day;
  // Audit entries are indexed by plain day, so adjustment ends must be resolved first. When
  // ResolveAdjustmentDates answers true there are no days to search, and the check finds none.
  if ((range.start.adjustment || range.end.adjustment) && ResolveAdjustmentDates(range, &start, &end)) return false;
  const std::int32_t count = GetRecordCount(kRecordTypeAudit);
  const double step = 100.0 / (count > 0 ? count : 1);
  double done = 0;
  std::uint8_t key[4];
  std::memcpy(key, &start, 4);
  for (std::int32_t id = FindRecordId(kRecordTypeAudit, kAuditByDay, key, 4, kRelationGreaterOrEqual);
       id != 0 && ProgramFailureFlag == 0; id = NextRecordId(kRecordTypeAudit, kAuditByDay)) {
    const std::uint8_t* entry = UseRecord(kRecordTypeAudit, id);
    if (entry == nullptr) continue;
    // A damaged entry too short to hold its day is passed over.
    const bool whole = GetRecordSize(entry) >= kAuditDay + static_cast<int>(sizeof(DayNumber));
    const auto day = whole ? GetField<DayNumber>(entry, kAuditDay) : 0;
    const auto kind = whole ? GetField<std::int16_t>(entry, kAuditKind) : 0;
    ReleaseRecord(kRecordTypeAudit, id);
    if (!whole) continue;
    // Entries come in day order from the start on, so the first one past the end finishes the
    // search with nothing found.
    if (day > end) return false;
    Progress(done += step);
    if (kind >= kFirstSettingsKind && kind <= kLastSettingsKind) return true;
  }
  return false;
}

// Tax lines are walked from first to last because the date and the side come from each line's
// source record. The source is looked up only for a line whose amount is wrong, which spares a
// second record read for all the others.
bool IntegrityCheck_TaxAmounts(TaxSide side, const IntegrityRange& range) {
  const FiscalPlace first = PlaceOf(range.start);
  const FiscalPlace last = PlaceOf(range.end);
  const std::int32_t count = GetRecordCount(kRecordTypeTaxSummary);
  const double step = 100.0 / (count > 0 ? count : 1);
  double done = 0;
  for (std::int32_t id = FirstRecordId(kRecordTypeTaxSummary, kTaxLinesInOrder); id != 0 && ProgramFailureFlag == 0;
       id = NextRecordId(kRecordTypeTaxSummary, kTaxLinesInOrder)) {
    Progress(done += step);
    // The flags byte is the last field read, so the record must reach one byte past its offset: 68
    // + 1 = 69 bytes.
    const std::uint8_t* tax = UseRecordAtLeast(kRecordTypeTaxSummary, id, kTaxFlags + 1);
    if (tax == nullptr) continue;
    const auto flags = GetField<std::uint8_t>(tax, kTaxFlags);
    const bool examined = (flags & kTaxExamined) != 0 && GetField<std::int16_t>(tax, kTaxSkipWord) == 0;
    // The rate is a percentage: 200.00 taxable at 10 gives 200 × 10 / 100 = 20.00. The stored
    // amount is compared exactly with this rounded figure, so a stored 20.01 is already a
    // mismatch.
    const double expected = RoundToDecimals(2, GetField<double>(tax, kTaxTaxable) * GetField<double>(tax, kTaxRate) / 100);
    const bool sound = !examined || GetField<double>(tax, kTaxAmount) == expected;
    const auto sourceType = GetField<std::int16_t>(tax, kTaxSourceType);
    const auto source = GetField<std::int32_t>(tax, kTaxSource);
    ReleaseRecord(kRecordTypeTaxSummary, id);
    if (sound) continue;
    int sourceSide = 0;
    FiscalPlace place;
    // With no readable source there is no side or date to filter by, so a wrong amount is reported
    // whichever side and range were asked for.
    if (!TaxSourceSide(sourceType, source, flags, &sourceSide, &place)) return true;
    // A quote or order has side -1 and so is not reported for either the collected or the paid
    // side. Both ends of the range are included.
    if (sourceSide == static_cast<int>(side) && !(place < first) && !(last < place)) return true;
  }
  return false;
}

namespace {

// What a sale or purchase owes now, and where it lies.
struct OwedDocument {
  bool found = false;
  FiscalPlace place;
  double balance = 0;
  bool purchase = false;
  std::int32_t currencyRecord = 0;
};

// The record is first made at least size bytes long.
OwedDocument ReadOwedDocument(std::int32_t id, std::int32_t size) {
  // The size passed must cover the last field read here, the currency at offset 172, so at least
  // 176 bytes.
  OwedDocument owed;
  const std::uint8_t* record = id > 0 ? UseRecordAtLeast(kRecordTypeDocument, id, size) : nullptr;
  if (record == nullptr) return owed;
  owed.found = true;
  const bool adjustment = (GetField<std::uint32_t>(record, sale::kFlags) & kDocumentAdjustment) != 0;
  owed.place = PlaceOf({GetField<DayNumber>(record, sale::kDate), adjustment});
  owed.balance = GetField<double>(record, sale::kBalanceDue);
  owed.purchase = GetField<std::int16_t>(record, kDocumentKind) == kPurchaseKind;
  owed.currencyRecord = GetField<std::int32_t>(record, kDocumentTransactionCurrency);
  ReleaseRecord(kRecordTypeDocument, id);
  return owed;
}

// The balance with the document's journal lines dated after the date taken
// back, latest first, until a line that is not.
double TakeBackLinesAfter(std::int32_t document, const FiscalPlace& atPlace, double balance) {
  std::uint8_t key[4];
  std::memcpy(key, &document, 4);
  // Starts at the document's last journal line and goes backwards. The early stop depends on the
  // index keeping a document's lines in date order.
  for (std::int32_t id = FindLastRecordId(kRecordTypeJournal, kJournalByDocument, key, 4, kRelationEqual); id != 0;
       id = PrevMatchingRecordId(kRecordTypeJournal, kJournalByDocument, key, 4, kRelationEqual)) {
    const std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (line == nullptr) break;
    const auto flags = GetField<std::uint32_t>(line, journal::kFlags);
    const FiscalPlace place = PlaceOf({GetField<DayNumber>(line, journal::kDate), (flags & journal::kYearEnd) != 0});
    const double amount = journal::SignedAmount(line);
    ReleaseRecord(kRecordTypeJournal, id);
    if (!(atPlace < place)) break;
    // Subtracting the signed amount undoes the line: a balance of 40.00 now, with a later line of
    // -60.00, was 40 - (-60) = 100.00 at the date. Rounding at each step keeps fractions of a cent
    // from building up.
    balance = RoundToDecimals(2, balance - amount);
  }
  return balance;
}

// The owed balance as the side sees it: a purchase's negated, a foreign
// document's converted at its transaction rate.
double SidedBalance(const OwedDocument& owed, double balance) {
  // The sign is turned before the rate is applied, so the conversion and its rounding to cents
  // work on the figure that is added to the total.
  if (owed.purchase) balance = RoundToDecimals(2, -balance);
  if (owed.currencyRecord != 0) {
    TransactionCurrency currency;
    TransactionCurrency_Construct(&currency, owed.currencyRecord);
    balance = TransactionCurrency_ApplyRate(currency, balance, 2);
  }
  return balance;
}

// The documents named by a journal line whose stored fiscal place is on or
// after the date, sorted: each journal kind's lines from the date on.
// Every other document has no line dated after the date, so what it owed
// then is its balance due; looking up its lines one document at a time
// would find that too, at the cost of an index search per document.
std::vector<std::int32_t> DocumentsWithLinesFrom(const FiscalPlace& atPlace) {
  std::vector<std::int32_t> documents;
  std::int32_t id = FirstRecordId(kRecordTypeJournal, kJournalByKindAndDate);
  while (id != 0 && ProgramFailureFlag == 0) {
    const LineFacts first = ReadLine(id);
    // Each pass of the outer loop deals with one journal kind. It reads the kind from the line it
    // stands on, then jumps by key to that kind's lines from the date on, so the earlier lines are
    // not visited.
    if (first.id == 0) {  // unreadable: its kind unknown, so step over it
      id = NextRecordId(kRecordTypeJournal, kJournalByKindAndDate);
      continue;
    }
    // The kind's lines from the date on; the walk ends on the next kind.
    std::uint8_t key[kKindDateKeyLength];
    KindDateKey(first.kind, atPlace, key);
    id = FindRecordId(kRecordTypeJournal, kJournalByKindAndDate, key, kKindDateKeyLength, kRelationGreaterOrEqual);
    for (; id != 0; id = NextRecordId(kRecordTypeJournal, kJournalByKindAndDate)) {
      const LineFacts line = ReadLine(id);
      // Leaves id on the first line of the next kind, which the outer loop takes up as its new
      // starting point. An unreadable line does not end the kind; its document is 0, so it adds
      // nothing.
      if (line.id != 0 && line.kind != first.kind) break;
      if (line.document != 0) documents.push_back(line.document);
    }
  }
  // Sorting is required by the binary search in TradeDocumentsTotal; dropping repeats shortens the
  // list, as a document can have many lines. Lines exactly on the date put a document here
  // needlessly, but TakeBackLinesAfter tests each date again and leaves such a balance unchanged.
  std::sort(documents.begin(), documents.end());
  documents.erase(std::unique(documents.begin(), documents.end()), documents.end());
  return documents;
}

}  // namespace

// Gives 0 for a document that cannot be read, which a caller cannot tell from one that owed
// nothing.
double DocumentBalanceAt(std::int32_t document, FiscalDate at) {
  const OwedDocument owed = ReadOwedDocument(document, kDocumentTransactionCurrency + 4);
  if (!owed.found) return 0;
  return SidedBalance(owed, TakeBackLinesAfter(document, PlaceOf(at), owed.balance));
}

double TradeDocumentsTotal(TradeSide side, FiscalDate at) {
  const FiscalPlace atPlace = PlaceOf(at);
  std::uint8_t cardKey[6] = {};
  // The card kind follows from the side's number: 15 plus the side. It fills the last two of the
  // key's six bytes, after the four of the currency.
  const auto cardKind = static_cast<std::int16_t>(kCustomerCardKind + static_cast<std::int16_t>(side));
  std::memcpy(cardKey + 4, &cardKind, 2);
  std::vector<std::int32_t> cards;
  for (std::int32_t id = FindRecordId(kRecordTypeCard, kCardsByCurrencyAndKind, cardKey, 6, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeCard, kCardsByCurrencyAndKind, cardKey, 6, kRelationEqual)) {
    // The card ids are gathered in full before any document is read, so the walk over cards is
    // finished when the walks over documents and journal lines begin.
    cards.push_back(id);
  }
  const std::vector<std::int32_t> laterLines = cards.empty() ? std::vector<std::int32_t>{} : DocumentsWithLinesFrom(atPlace);
  double total = 0;
  // The bar moves from a quarter to a half across the cards.
  const double step = 25.0 / static_cast<double>(std::max<std::size_t>(cards.size(), 1));
  double done = 25;
  for (std::int32_t card : cards) {
    Progress(done += step);
    if (ProgramFailureFlag != 0) break;
    for (std::int16_t status : kTradeStatuses) {
      std::uint8_t key[6];
      std::memcpy(key, &card, 4);
      std::memcpy(key + 4, &status, 2);
      std::vector<std::pair<std::int32_t, OwedDocument>> documents;
      for (std::int32_t id = FindRecordId(kRecordTypeDocument, kDocumentsByCardAndStatus, key, 6, kRelationEqual);
           id != 0; id = NextMatchingRecordId(kRecordTypeDocument, kDocumentsByCardAndStatus, key, 6, kRelationEqual)) {
        const OwedDocument owed = ReadOwedDocument(id, sale::kSize);
        // Within one card and status the index goes by date, so the first document placed after
        // the date ends the walk; later ones did not yet exist for this total.
        if (atPlace < owed.place) break;
        documents.emplace_back(id, owed);
      }
      for (const auto& [id, owed] : documents) {
        if (!owed.found) continue;
        // A document missing from the list has no line after the date, and its present balance is
        // what it owed then. Only the listed ones pay for a walk over their journal lines.
        const bool linesAfter = std::binary_search(laterLines.begin(), laterLines.end(), id);
        total += SidedBalance(owed, linesAfter ? TakeBackLinesAfter(id, atPlace, owed.balance) : owed.balance);
      }
    }
  }
  return RoundToDecimals(2, total);
}

// With no linked account set for the side the balance is 0, so IntegrityCheck_TradeTotals then
// reports a problem as soon as the documents add up to anything else.
double TradeAccountBalance(TradeSide side, FiscalDate at) {
  const std::int32_t account = GetLinkedAccount(side == TradeSide::kCustomers ? kReceivablesRole : kPayablesRole, 0);
  if (account == 0) return 0;
  return RoundToDecimals(2, GetAccountPeriodBalance(account, at.day, at.adjustment ? 1 : 0));
}

bool IntegrityCheck_TradeTotals(TradeSide side, const IntegrityRange& range) {
  Progress(25);
  const double documents = TradeDocumentsTotal(side, range.end);
  Progress(50);
  if (ProgramFailureFlag != 0) return false;
  const double account = TradeAccountBalance(side, range.end);
  Progress(75);
  Progress(100);
  // Both figures were rounded to two decimals, which is what makes the exact comparison usable:
  // 1250.00 against 1300.00 is a problem, a stray fraction of a cent is not. If the failure flag
  // is set the totals may be partial, so no problem is claimed.
  return ProgramFailureFlag == 0 && documents != account;
}

namespace {

// An item's asset account; 0 for an item not inventoried or not readable.
std::int32_t ItemAssetAccount(std::int32_t id) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
  if (record == nullptr) return 0;
  const bool inventoried = GetField<std::int16_t>(record, item::kInventoried) != 0;
  const auto account = GetField<std::int32_t>(record, item::kAssetAccount);
  ReleaseRecord(kRecordTypeItem, id);
  // The record is released before the answer is chosen; 0 then serves for both reasons to leave an
  // item out, and the caller needs a single test.
  return inventoried ? account : 0;
}

}  // namespace

bool IntegrityCheck_InventoryValue(const IntegrityRange& range) {
  // The items of each asset account, the accounts in the order of their
  // first item.
  std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> groups;
  for (std::int32_t id : RecordIdsOnIndex(kRecordTypeItem, item::kIndexEveryItem)) {
    const std::int32_t account = ItemAssetAccount(id);
    if (account == 0) continue;
    auto group = std::find_if(groups.begin(), groups.end(), [account](const auto& g) { return g.first == account; });
    if (group == groups.end()) group = groups.insert(groups.end(), {account, {}});
    group->second.push_back(id);
  }
  const double step = 100.0 / static_cast<double>(std::max<std::size_t>(groups.size(), 1));
  double done = 0;
  for (const auto& [account, items] : groups) {
    double value = 0;
    // An account can serve many items, so its balance can only be compared with their sum. The sum
    // is rounded once, at the comparison, and not item by item.
    for (std::int32_t id : items) value += ItemValueAsOf(id, range.end.day, range.end.adjustment);
    const double balance = GetAccountPeriodBalance(account, range.end.day, range.end.adjustment ? 1 : 0);
    Progress(done += step);
    if (ProgramFailureFlag != 0) return false;
    if (RoundToDecimals(2, value) != RoundToDecimals(2, balance)) return true;
  }
  return false;
}

namespace {

// Gives -1 when the account cannot be read or the id is not positive. The two job checks treat
// that value differently, so look at both before changing it.
std::int16_t AccountClassification(std::int32_t id) {
  const std::uint8_t* record = id > 0 ? UseRecordAtLeast(kRecordTypeAccount, id, account::kSize) : nullptr;
  if (record == nullptr) return -1;
  const auto classification = GetField<std::int16_t>(record, account::kClassification);
  ReleaseRecord(kRecordTypeAccount, id);
  return classification;
}

bool DocumentHasLineWithoutJob(std::int32_t document) {
  std::uint8_t key[4];
  std::memcpy(key, &document, 4);
  std::vector<std::int32_t> lines;
  for (std::int32_t id = FindRecordId(kRecordTypeDocumentLine, kLinesByDocument, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeDocumentLine, kLinesByDocument, key, 4, kRelationEqual)) {
    lines.push_back(id);
  }
  for (std::int32_t id : lines) {
    const std::uint8_t* line = UseRecordAtLeast(kRecordTypeDocumentLine, id, kLineNoJobNeeded + 2);
    if (line == nullptr) continue;
    const bool noJob = GetField<std::int16_t>(line, kLineNoJobNeeded) == 0 && GetField<std::int32_t>(line, kLineJob) == 0;
    const auto account = GetField<std::int32_t>(line, kLineAccount);
    ReleaseRecord(kRecordTypeDocumentLine, id);
    // A line is a problem when it has no job, is not marked as needing none, and its account is
    // classed above 2. An account that cannot be read gives -1 and so passes.
    if (noJob && AccountClassification(account) > kLastIncomeStatementClass) return true;
  }
  return false;
}

}  // namespace

bool IntegrityCheck_JobsOnDocumentLines(const IntegrityRange& range) {
  if (GetPreferenceFlag(kJobsPreference) == 0) return false;
  const FiscalPlace first = PlaceOf(range.start);
  const FiscalPlace last = PlaceOf(range.end);
  for (std::int16_t status = kStatusQuote; status <= kStatusClosed && ProgramFailureFlag == 0; ++status) {
    Progress(std::min(100.0, 25.0 * (status + 1)));
    bool found = false;
    for (std::int16_t kind : kDocumentKindsForJobs) {
      std::uint8_t key[4];
      std::memcpy(key, &kind, 2);
      std::memcpy(key + 2, &status, 2);
      std::vector<std::int32_t> documents;
      for (std::int32_t id = FindRecordId(kRecordTypeDocument, kDocumentsByKindAndStatus, key, 4, kRelationEqual);
           id != 0; id = NextMatchingRecordId(kRecordTypeDocument, kDocumentsByKindAndStatus, key, 4, kRelationEqual)) {
        const FiscalPlace place = ReadDocument(id).place;
        // This index orders documents by kind and status without regard to date, so each one's
        // place is tested and the walk cannot stop early.
        if (!(place < first) && !(last < place)) documents.push_back(id);
      }
      // Once one document has been found the short circuit skips reading the lines of the rest.
      // The remaining kinds of the same status are still gone through before the check answers.
      for (std::int32_t id : documents) found = found || DocumentHasLineWithoutJob(id);
    }
    if (found) return true;
  }
  return false;
}

namespace {

constexpr std::int16_t kJournalKindsForJobs[] = {3, 4, 0, 5};
constexpr int kLineItem = 152;

// An income or expense line without a job that its entry should carry
// (JournalLineWantsJob), entered through a window the user may use.
bool LineWantsJob(std::int32_t id) {
  const std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
  if (line == nullptr) return false;
  const auto job = GetField<std::int32_t>(line, journal::kJob);
  const auto account = GetField<std::int32_t>(line, journal::kAccount);
  const auto entry = GetField<std::int16_t>(line, journal::kSecondKind);
  const auto number = GetField<std::int32_t>(line, journal::kLineNumber);
  const auto flags = GetField<std::uint32_t>(line, journal::kFlags);
  const auto item = GetField<std::int32_t>(line, kLineItem);
  ReleaseRecord(kRecordTypeJournal, id);
  if (job != 0) return false;
  const std::int16_t classification = AccountClassification(account);
  // Only classes 0 to 2 are turned away here. An account that cannot be read gives -1 and goes on
  // to the tests on the entry itself.
  if (classification >= 0 && classification <= kLastIncomeStatementClass) return false;
  // The second test leaves out lines whose entry window the user is restricted from.
  return JournalLineWantsJob(entry, number, flags, item) && !IsWindowKindRestricted(entry, false);
}

}  // namespace

bool IntegrityCheck_JobsOnJournalLines(const IntegrityRange& range) {
  if (GetPreferenceFlag(kJobsPreference) == 0) return false;
  const double share = 100.0 / static_cast<double>(std::size(kJournalKindsForJobs));
  double percent = 0;
  for (std::int16_t kind : kJournalKindsForJobs) {
    if (ProgramFailureFlag != 0) return false;
    Progress(percent);
    bool found = false;
    // The callback answers false even after a find, so the bar runs on through the kind; found
    // carries the result out instead. With four kinds each one has 25 percent of the bar.
    AnyLineOfKindInRange(kind, range, percent, percent + share, [&found](const LineFacts& line) {
      found = found || LineWantsJob(line.id);
      return false;  // the kind's walk completes
    });
    percent += share;
    if (found) return ProgramFailureFlag == 0;
  }
  return false;
}

namespace {

constexpr std::int16_t kCategoriesByAccount = 3;

// The unpaid payroll liabilities posted to the account by the date: the
// report field routine reads the date from the report request, which is
// left as it was.
double PayrollLiabilitiesAt(std::int32_t account, FiscalDate at) {
  // The request is shared by the whole program, so it is copied first and put back after the call.
  // Both the from and the as-of fields are set to the same date. Nothing may return between the
  // change and the restore, or later reports would run with this date.
  ReportRequest& request = CurrentReportRequest;
  const ReportRequest saved = request;
  request.fromDate = request.asOfDate = at.day;
  request.fromAdjustment = request.asOfAdjustment = at.adjustment ? 1 : 0;
  const double total = Account_PayrollLiabilityTotal(account);
  request = saved;
  return total;
}

}  // namespace

// Finds no problem at once when payroll is not available. Otherwise it compares, account by
// account, the liabilities at the range's end with the account's balance; the range's start is not
// used.
bool IntegrityCheck_PayrollLiabilities(const IntegrityRange& range) {
  if (!PayrollAvailable) return false;
  const std::int32_t count = GetRecordCount(kRecordTypePayrollCategory);
  const double step = 100.0 / (count > 0 ? count : 1);
  double done = 0;
  // The categories' accounts in index order, one per category.
  std::vector<std::int32_t> accounts;
  for (std::int32_t id = FirstRecordId(kRecordTypePayrollCategory, kCategoriesByAccount); id != 0;
       id = NextRecordId(kRecordTypePayrollCategory, kCategoriesByAccount)) {
    const std::uint8_t* category = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFirstAccount + 4);
    if (category == nullptr) continue;
    // The accounts are kept in index order, which puts equal ones next to each other. That is why
    // looking at the previous entry is enough to skip repeats: for 410, 410, 500 the second 410 is
    // passed over.
    accounts.push_back(GetField<std::int32_t>(category, payroll_category::kFirstAccount));
    ReleaseRecord(kRecordTypePayrollCategory, id);
  }
  for (std::size_t k = 0; k < accounts.size(); ++k) {
    // Counted before the skip below, so categories that share an account or have none still move
    // the bar.
    Progress(done += step);
    if (ProgramFailureFlag != 0) return false;
    const std::int32_t account = accounts[k];
    // A category on the same account as the one before it is compared once.
    if (account == 0 || (k > 0 && accounts[k - 1] == account)) continue;
    const double liabilities = RoundToDecimals(2, PayrollLiabilitiesAt(account, range.end));
    const double balance =
        RoundToDecimals(2, GetAccountPeriodBalance(account, range.end.day, range.end.adjustment ? 1 : 0));
    if (liabilities != balance) return true;
  }
  return false;
}

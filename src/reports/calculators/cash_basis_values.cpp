// The cash-basis profit and loss values (see cash_basis_values.h).
//
// Every value is kept debit-positive until the last step, which turns the
// rows shown credit-side up (income, the profit rows) by their sign.
#include "reports/calculators/cash_basis_values.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "core/rounding.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "ledger/account_period_balances.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_document.h"
#include "objects/tax_codes.h"
#include "reports/calculators/cash_basis_calculators.h"
#include "reports/fields/report_request.h"

namespace {

// JournalLineIds walks this index, and its key decoding depends on the offsets below, so the index
// number and the offsets have to change together.
constexpr std::int16_t kJournalKindIndex = 4;
// Where the parts of a native key of the journal-kind index lie.
constexpr int kKindKeyJournal = 0;
// The journal, year and period take two bytes each and the date four, so the parts start at 0, 2,
// 4 and 6 and the date ends before byte 10.
constexpr int kKindKeyYear = 2;
constexpr int kKindKeyPeriod = 4;
constexpr int kKindKeyDate = 6;
// ShareLines walks journals 1 to this one and returns one list for each, journal j in entry j - 1.
constexpr std::int16_t kLastShareJournal = 4;
// Caps the ids handed to one VisitRecords call: 10,000 lines are read as 4096, 4096 and 1808.
constexpr std::size_t kLinesReadAtOnce = 4096;
// Length of a row's period table. Slots 1 to 13 belong to the periods; slot 0 is free for the
// prior-year column, which is why requested periods are clamped to start at 1.
constexpr std::int32_t kPeriodCount = 14;
constexpr std::int32_t kLinkedReceivables = 6;
constexpr std::int32_t kLinkedPayables = 12;
constexpr std::int32_t kAccrualLinkedRoles[] = {6, 9, 12, 16, 23};
// Offer admits classifications 0 to 2 to the accrual set and treats 0 as the asset side, 1 and 2
// as the liability side.
constexpr std::int32_t kLastBalanceSheetClass = 2;
constexpr std::int32_t kIncomeClass = 3;
constexpr std::int32_t kCostOfSalesClass = 4;
constexpr std::int32_t kExpensesClass = 5;
constexpr std::int32_t kOtherIncomeClass = 7;
constexpr std::int32_t kOtherExpensesClass = 8;
constexpr std::uint32_t kKindShift = 4;
constexpr std::uint32_t kKindMask = 0xF;
constexpr std::int32_t kDiscountKind = 6;

// Report ids whose columns differ.
constexpr std::int32_t kDateRangeReport = 31;
constexpr std::int32_t kYearToDateReport = 8;
// Report 13 is in this list and in the next one, so it fills both a budget column and a prior-year
// column.
constexpr std::int32_t kBudgetReports[] = {9, 13};
constexpr std::int32_t kPriorReports[] = {10, 12, 13};
constexpr std::int32_t kBudgetPeriodsReport = 85;

// Set once per ComputeCashBasisRows call from the report id. AccountValues, Distribute and the
// getters all test these flags, so a value is written and read back under the same column rules.
struct Columns {
  bool dateRange = false;
  bool yearToDateSecond = false;
  bool budgetSecond = false;
  bool secondColumn = false;
  bool priorColumn = false;
};

// Shared by both entry points: ComputeAccrualAdjustments and ComputeCashBasisRows each rebuild it,
// and IsAccrualAccount and DistributionRow answer from the latest build.
std::vector<AccrualAccount> accrualAccounts;
// What the accrual accounts held at the end of the year before the
// selected one, and how much each period's end differs from it.
double accrualOpening = 0;
// Indexed by period. Periods outside the requested range, and slot 0, stay 0, so an adjustment
// asked for one of them changes nothing.
double accrualPeriodChanges[14] = {};
// In list order. The table grows only in the first loop of ComputeCashBasisRows; later steps hold
// pointers into it, so nothing may add rows after that loop.
std::vector<CashBasisRow> rows;
// Keyed by the positive row id, giving the position in rows. Reordering rows without rebuilding
// this map would send amounts to the wrong rows.
std::map<std::int32_t, std::size_t> rowIndex;
Columns columns;

// Applied after each addition rather than once at the end, so that binary fractions do not build
// up and the comparisons with 0 and with the payment hold to the cent.
double R2(double x) { return RoundToDecimals(2, x); }

const ReportRequest& Request() { return CurrentReportRequest; }

template <std::size_t N>
bool IsIn(std::int32_t value, const std::int32_t (&set)[N]) {
  return std::find(std::begin(set), std::end(set), value) != std::end(set);
}

// A copy of the account fields needed here, so that the record can be released at once. With found
// false, the other members are just defaults.
struct AccountFacts {
  bool found = false;
  std::int16_t level = 0;
  std::int16_t classification = 0;
  std::int32_t parent = 0;
  bool header = false;
  bool credit = false;
};

AccountFacts AccountOf(std::int32_t id) {
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypeAccount, id, account::kSize) : nullptr;
  if (r == nullptr) return {};
  AccountFacts a;
  a.found = true;
  a.level = GetField<std::int16_t>(r, account::kLevel);
  a.classification = GetField<std::int16_t>(r, account::kClassification);
  a.parent = GetField<std::int32_t>(r, account::kParent);
  a.header = GetField<std::int16_t>(r, account::kHeader) != 0;
  a.credit = (GetField<std::uint32_t>(r, account::kFlags) & account::kCreditNormalBit) != 0;
  ReleaseRecord(kRecordTypeAccount, id);
  return a;
}

// Adds the account to the set if it exists, is a balance sheet account and is not there yet. The
// duplicate test matters because several tax codes or payroll categories can name one account, and
// a second entry would count its balance twice.
void Offer(std::int32_t id, std::vector<AccrualAccount>* set) {
  if (id <= 0) return;
  if (std::any_of(set->begin(), set->end(), [id](const AccrualAccount& a) { return a.id == id; })) return;
  const AccountFacts a = AccountOf(id);
  if (!a.found || a.classification < 0 || a.classification > kLastBalanceSheetClass) return;
  set->push_back({id, a.classification != 0});
}

// Finishes the walk before the caller opens any of the records, so the work done on each id takes
// place outside the walk.
std::vector<std::int32_t> AllIds(std::int16_t recordType) {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FirstRecordId(recordType, 1); id != 0; id = NextRecordId(recordType, 1)) ids.push_back(id);
  return ids;
}

// A header's total row carries the negated account id and shares the header's row: -120 and 120
// find the same entry. Null when the id was not on the list; id 0 is never indexed, so it gives
// null too.
CashBasisRow* RowOf(std::int32_t rowId) {
  const auto found = rowIndex.find(rowId < 0 ? -rowId : rowId);
  return found == rowIndex.end() ? nullptr : &rows[found->second];
}

// The period range of the request, clamped to the table.
std::int32_t FirstPeriod() { return std::clamp(Request().firstPeriod, 1, kPeriodCount - 1); }
// Both ends are clamped separately. If the first period is above the last, the loops over the
// range do nothing.
std::int32_t LastPeriod() { return std::clamp(Request().lastPeriod, 1, kPeriodCount - 1); }

// The budget amounts of periods first to last of budget year b.
double BudgetRange(const std::uint8_t* r, std::int32_t first, std::int32_t last, std::int32_t b) {
  // The budgets are doubles in a row with period 1 at the base, so period 3 is read 16 bytes after
  // it.
  const int base = b == 0 ? account::kFirstBudgets : account::kSecondBudgets;
  double sum = 0;
  for (std::int32_t p = first; p <= last; ++p) sum += GetField<double>(r, base + 8 * (p - 1));
  return R2(sum);
}

double RangeTotal(const std::uint8_t* r, std::int32_t yearIndex, std::int32_t first, std::int32_t last) {
  return R2(Account_PeriodsTotal(r, static_cast<std::int16_t>(yearIndex), static_cast<std::int16_t>(first),
                                 static_cast<std::int16_t>(last)));
}

// An account's own values of the columns in use, debit-positive.
CashBasisRow AccountValues(std::int32_t account) {
  // A missing account gives a row of zeros, which adds nothing wherever it is put.
  CashBasisRow v;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (r == nullptr) return v;
  const ReportRequest& q = Request();
  const std::int32_t from = FirstPeriod();
  const std::int32_t to = LastPeriod();
  const std::int32_t b = q.secondFiscalYear == 1 ? 1 : 0;
  // With a column per period, only the period slots are filled here. Report 85 takes them from the
  // second budget year whatever secondFiscalYear says; other reports take the account's own
  // totals.
  if (q.usePeriods != 0) {
    for (std::int32_t p = from; p <= to; ++p) {
      v.periods[p] = q.reportId == kBudgetPeriodsReport ? BudgetRange(r, p, p, 1) : RangeTotal(r, q.fiscalYear, p, p);
    }
  } else {
    if (columns.secondColumn) {
      // The second column is either the budget of the requested periods or the year from period 1
      // through the last one. With periods 4 to 6 requested, the latter covers 1 to 6.
      v.second = columns.budgetSecond ? BudgetRange(r, from, to, b) : RangeTotal(r, q.fiscalYear, 1, to);
    }
    // The prior-year value borrows slot 0 of the period table, where Distribute also puts the
    // prior year's shares.
    if (columns.priorColumn) v.periods[0] = RangeTotal(r, q.fiscalYear - 1, from, to);
    double current = Account_PeriodsTotal(r, static_cast<std::int16_t>(q.fiscalYear), static_cast<std::int16_t>(from),
                                          static_cast<std::int16_t>(to));
    // The total of the whole periods is worked out first and passed by address together with the
    // dates; it is rounded only after that call.
    if (columns.dateRange) {
      SumAccountBalanceRange(&current, r, static_cast<std::int16_t>(q.fiscalYear), static_cast<std::int16_t>(from),
                             static_cast<std::int16_t>(to), q.fromDate, q.fromAdjustment, q.toDate, q.toAdjustment);
    }
    v.current = R2(current);
  }
  ReleaseRecord(kRecordTypeAccount, account);
  return v;
}

// Adds amounts only. The target keeps its row id, header flag and sign side, so a total can be
// gathered in place.
void AddInto(CashBasisRow* target, const CashBasisRow& v) {
  target->current = R2(target->current + v.current);
  target->second = R2(target->second + v.second);
  for (std::int32_t p = 0; p < kPeriodCount; ++p) target->periods[p] = R2(target->periods[p] + v.periods[p]);
}

// The row an amount of the account goes to: its own, else the accrual row
// of its side; null when none.
CashBasisRow* DistributionRow(std::int32_t account) {
  // An account with its own row on the list takes the amount there, even if it is also an accrual
  // account. The accrual rows are the second choice.
  if (CashBasisRow* own = account > 0 ? RowOf(account) : nullptr) return own;
  const auto found = std::find_if(accrualAccounts.begin(), accrualAccounts.end(),
                                  [account](const AccrualAccount& a) { return a.id == account; });
  if (found == accrualAccounts.end()) return nullptr;
  return RowOf(found->liability ? kAccrualLiabilitiesRow : kAccrualAssetsRow);
}

// Adds a debit-positive amount to the columns its year and period belong to. When the account has
// no row, the fallback takes it; with no fallback either, the amount is dropped.
void Distribute(double x, std::int32_t account, std::int32_t year, std::int32_t period, CashBasisRow* fallback) {
  CashBasisRow* row = DistributionRow(account);
  if (row == nullptr) row = fallback;
  if (row == nullptr) return;
  // While a prior column is in use, year index 0 means the prior year, and its amounts go to slot
  // 0 whatever their period.
  if (columns.priorColumn && year == 0) {
    row->periods[0] = R2(row->periods[0] + x);
  } else if (period >= FirstPeriod()) {
    double& target = Request().usePeriods != 0 ? row->periods[std::clamp(period, 0, kPeriodCount - 1)] : row->current;
    target = R2(target + x);
  }
  // Report 8 reads lines from period 1 on. With first period 4, a share in period 2 reaches only
  // this column, while one in period 5 goes to the current value as well.
  if (columns.yearToDateSecond) row->second = R2(row->second + x);
}

// Holds what the share steps need from a journal record, so that no record stays in use while
// documents, items and other transactions are loaded.
struct Line {
  std::int32_t id = 0;
  std::int32_t account = 0;
  std::int32_t document = 0;
  std::int32_t item = 0;
  std::int32_t setId = 0;
  std::int16_t source = 0;
  std::int16_t period = 0;
  double amount = 0;
  bool credit = false;
  std::uint32_t flags = 0;
  DayNumber date = 0;
};

Line LineOf(const std::uint8_t* r) {
  Line l;
  l.id = GetField<std::int32_t>(r, 8);
  l.account = GetField<std::int32_t>(r, journal::kAccount);
  l.document = GetField<std::int32_t>(r, journal::kDocument);
  l.item = GetField<std::int32_t>(r, journal::kItem);
  l.setId = GetField<std::int32_t>(r, journal::kSetId);
  l.source = GetField<std::int16_t>(r, journal::kSourceKind);
  l.period = GetField<std::int16_t>(r, journal::kPeriod);
  l.amount = GetField<double>(r, journal::kAmount);
  l.flags = journal::Flags(r);
  l.credit = (l.flags & journal::kCredit) != 0;
  l.date = GetField<DayNumber>(r, journal::kDate);
  return l;
}

std::vector<Line> LinesOfSet(std::int32_t setId) {
  std::vector<Line> lines;
  std::uint8_t prefix[4];
  std::memcpy(prefix, &setId, 4);
  std::int32_t position = 0;
  // The position of the set index is saved here and put back below, so this lookup leaves the
  // index where it was for a caller that is using it.
  GetCurrentPosition(kRecordTypeJournal, journal::kIndexSet, &position);
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, journal::kIndexSet, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, journal::kIndexSet, prefix, 4, kRelationEqual)) {
    lines.push_back(LineOf(r));
    ReleaseRecord(kRecordTypeJournal, lines.back().id);
  }
  SetCurrentPosition(kRecordTypeJournal, journal::kIndexSet, position);
  return lines;
}

// The account a posted document line's share goes to.
std::int32_t TargetAccount(const Line& l) {
  // The reversal of an invoiced posting and the payment shares that replace it both pick their
  // account here, so they meet on the same row. A line without an item keeps its own account.
  if (l.item == 0) return l.account;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, l.item, item::kSize);
  std::int32_t account = 0;
  if (r != nullptr) {
    account = GetField<std::int32_t>(r, item::kCostAccount);
    ReleaseRecord(kRecordTypeItem, l.item);
  }
  // An item with no cost account, or whose record cannot be read, sends a line of source 27 to the
  // unassigned row; lines of other sources fall back to their own account.
  if (account == 0 && l.source == 27) return kUnassignedItemAccount;
  return account != 0 ? account : l.account;
}

// The opposite of the sign the rows use, so distributing this value takes the line back out: an
// income credit of 100 stands in its row as -100, and adding +100 leaves 0.
double CreditPositive(const Line& l) { return R2(l.credit ? l.amount : -l.amount); }

// The ids of journal j's lines of the year from the first period through
// the last (in date-range mode between the dates too), in key order, from
// the journal-kind index's keys alone: journal, year, period and date are
// in them.
std::vector<std::int32_t> JournalLineIds(std::int16_t j, std::int16_t year, std::int16_t firstPeriod) {
  const ReportRequest& q = Request();
  std::uint8_t key[kKeyBufferSize] = {};
  // Outside date-range mode the date part is 0, so the search starts at the beginning of the first
  // period.
  const DayNumber fromDay = columns.dateRange ? q.fromDate : 0;
  std::memcpy(key + kKindKeyJournal, &j, 2);
  std::memcpy(key + kKindKeyYear, &year, 2);
  std::memcpy(key + kKindKeyPeriod, &firstPeriod, 2);
  std::memcpy(key + kKindKeyDate, &fromDay, 4);
  std::vector<std::int32_t> ids;
  std::int16_t length = kKeyBufferSize;
  std::int32_t position = 0;
  // Starts at the first key not below the one built above. Keys come back in journal, year, period
  // and date order, so the lines wanted are read in one forward run.
  for (std::int32_t found = GTEKey(kRecordTypeJournal, kJournalKindIndex, kKeyPrefixNative | kKeyResultNative, key,
                                   &length, &position);
       found != 0;
       found = NextKey(kRecordTypeJournal, kJournalKindIndex, kKeyResultNative, key, &length, &position)) {
    // The length is passed by address to each key call, so it is set back to the full buffer size
    // before the next one.
    length = kKeyBufferSize;
    const auto date = GetField<DayNumber>(key, kKindKeyDate);
    const bool same = GetField<std::int16_t>(key, kKindKeyJournal) == j &&
                      GetField<std::int16_t>(key, kKindKeyYear) == year &&
                      GetField<std::int16_t>(key, kKindKeyPeriod) <= LastPeriod();
    // The first key of another journal or year, or past the last period, ends the walk, since the
    // later keys are further on still. In date-range mode a date after the range ends it too.
    if (!same || (columns.dateRange && date > q.toDate)) break;
    std::int32_t id = 0;
    // The start key skips early dates in the first period only. Each later period starts its own
    // run of dates, so the lower bound is tested for every key.
    if ((!columns.dateRange || date >= q.fromDate) &&
        KeyBufferRecordId(kRecordTypeJournal, kJournalKindIndex, key, &id) != 0) {
      ids.push_back(id);
    }
  }
  return ids;
}

// Flags of 0x62 give kind 6: the shift drops the low nibble and the mask drops everything above
// the next one.
std::int32_t KindOf(const Line& l) { return static_cast<std::int32_t>((l.flags >> kKindShift) & kKindMask); }

// Whether the line can add to the payment shares: posted by a sale or
// purchase, or naming a document as a payment (kinds 1 and 4) or a
// discount (kind 6).
bool MayShare(const Line& l) {
  // Must admit every line that PaymentShares acts on. A line turned down here is never seen there,
  // so a new case in that method needs its condition added here as well.
  const std::int32_t kind = KindOf(l);
  return l.source == 26 || l.source == 27 || (l.document != 0 && (kind == 1 || kind == 4 || kind == kDiscountKind));
}

// The lines of journals 1 to 4 of the year that can add to the payment
// shares, each journal's in key order (entry j - 1). The lines are read in
// id order, many at once, since a range's lines lie close together in the
// file; those that cannot add anything are not kept.
std::vector<std::vector<Line>> ShareLines(std::int16_t year, std::int16_t firstPeriod) {
  struct Place {
    std::int32_t id;
    std::int16_t journal;
    std::int32_t order;  // in the walk, journal by journal
  };
  // The order is the entry's place in the list at the time it is added, so it is unique and rises
  // through journal 1, then 2, and so on. The final sort uses it to undo the sort by id.
  std::vector<Place> places;
  for (std::int16_t j = 1; j <= kLastShareJournal; ++j) {
    for (const std::int32_t id : JournalLineIds(j, year, firstPeriod)) {
      places.push_back({id, j, static_cast<std::int32_t>(places.size())});
    }
  }
  // Also needed by the binary search below, which looks up each visited record among the ids of
  // its batch.
  std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.id < b.id; });
  struct Kept {
    std::int32_t order;
    std::int16_t journal;
    Line line;
  };
  std::vector<Kept> kept;
  std::vector<std::int32_t> ids;
  for (std::size_t first = 0; first < places.size(); first += kLinesReadAtOnce) {
    const std::size_t last = std::min(places.size(), first + kLinesReadAtOnce);
    ids.clear();
    for (std::size_t i = first; i < last; ++i) ids.push_back(places[i].id);
    const auto begin = places.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = places.begin() + static_cast<std::ptrdiff_t>(last);
    VisitRecords(kRecordTypeJournal, ids.data(), static_cast<std::int32_t>(ids.size()),
                 [&](const std::uint8_t* r, std::int32_t length) {
                   // A stored record may be shorter than the full layout. Copying it into a zeroed
                   // buffer makes the absent fields read as 0 and keeps LineOf inside the buffer.
                   std::uint8_t whole[journal::kSize] = {};
                   std::memcpy(whole, r, static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, journal::kSize)));
                   const Line l = LineOf(whole);
                   // Each record is matched by its own id and not by counting calls, so a record
                   // that is not visited cannot shift the journal and order of those after it.
                   const auto at = std::lower_bound(begin, end, l.id,
                                                    [](const Place& p, std::int32_t id) { return p.id < id; });
                   if (at != end && at->id == l.id && MayShare(l)) kept.push_back({at->order, at->journal, l});
                 });
  }
  // Back to key order: PaymentShares recognises a repeated discount transaction by comparing each
  // line with the one handled before.
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.order < b.order; });
  std::vector<std::vector<Line>> lines(kLastShareJournal);
  for (const Kept& k : kept) lines[static_cast<std::size_t>(k.journal - 1)].push_back(k.line);
  return lines;
}

// Whether the sale or purchase a transaction posted has been invoiced
// (status 2 or more).
bool IsInvoicedSet(std::int32_t setId) {
  // The first line that names a document decides. A transaction that names none, or whose document
  // cannot be loaded, counts as not invoiced.
  for (const Line& l : LinesOfSet(setId)) {
    if (l.document <= 0) continue;
    SalePurchaseDocument d;
    const bool invoiced = SalePurchase_LoadDocument(l.document, &d, nullptr) && d.header.Status >= 2;
    SalePurchase_FreeDocument(&d);
    return invoiced;
  }
  return false;
}

// The transaction that posted the document: the first of its lines posted
// by a sale or purchase.
std::int32_t PostingSetOf(std::int32_t document) {
  // Returns 0 when no sale or purchase line names the document. Payments name it as well, so the
  // source of each line is what tells the posting from them.
  std::uint8_t prefix[4];
  std::memcpy(prefix, &document, 4);
  std::int32_t set = 0;
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual)) {
    const Line l = LineOf(r);
    ReleaseRecord(kRecordTypeJournal, l.id);
    if (set == 0 && (l.source == 26 || l.source == 27)) set = l.setId;
  }
  return set;
}

// Puts the paid part of a document on the accounts its posting used, in the period of the payment.
// A sale of 110 with 100 income and 10 tax, paid by a credit of 55, has ratio 0.5: the receivable
// line adds +55, income -50 and tax -5.
void SharePayment(const Line& l, std::int32_t year, CashBasisRow* accrualRow) {
  const double payment = l.credit ? l.amount : -l.amount;
  SalePurchaseDocument d;
  if (!SalePurchase_LoadDocument(l.document, &d, nullptr)) return;
  const double total = d.header.Subtotal + d.header.TaxTotal + d.header.Freight;
  SalePurchase_FreeDocument(&d);
  const std::int32_t postedSet = PostingSetOf(l.document);
  // A document with total 0 has no proportion to share by, and dividing by it must be avoided.
  if (total == 0) return;
  const double ratio = payment / total;
  // Two running checks on the rounded shares: lines that name the document against the others, the
  // latter with the sign turned. In a balanced posting both come to the payment, 55 and 55 in the
  // example above.
  double documentSum = 0;
  double otherSum = 0;
  std::int32_t lastTarget = 0;
  for (const Line& posted : LinesOfSet(postedSet)) {
    const double share = R2((posted.credit ? -posted.amount : posted.amount) * ratio);
    if (posted.document != 0) {
      documentSum = R2(documentSum + share);
    } else {
      otherSum = R2(otherSum - share);
    }
    lastTarget = TargetAccount(posted);
    Distribute(share, lastTarget, year, l.period, accrualRow);
  }
  // Puts the rounding remainder on the last line's account. A payment of 10 over three income
  // lines of 10 gives -3.33 each, so otherSum is 9.99 and a further -0.01 brings the income to
  // -10.00.
  if (otherSum != R2(payment)) Distribute(R2(otherSum - payment), lastTarget, year, l.period, accrualRow);
  // Account 0 has no row, so this remainder goes straight to the accrual row. If the transaction
  // has no lines, both corrections land there, as minus and plus the payment, and cancel.
  if (documentSum != R2(payment)) Distribute(R2(payment - documentSum), 0, year, l.period, accrualRow);
}

// Turns the accrual amounts already in the rows into cash amounts for one year: postings of
// invoiced sales and purchases are taken out, and the payments of the range bring back their
// shares. The account values must therefore be loaded first.
void PaymentShares(std::int32_t year) {
  // Report 8 needs the whole year for its second column; Distribute keeps the periods before the
  // requested one out of the current value.
  const std::int32_t firstPeriod = Request().reportId == kYearToDateReport ? 1 : FirstPeriod();
  const LinkedAccountBlock linked = LinkedAccounts_Construct(0);
  // Remembers the answer for each transaction, since finding it loads all of the transaction's
  // lines and its document, and every line of a posting asks for it.
  std::map<std::int32_t, bool> invoicedSets;
  const std::vector<std::vector<Line>> lines =
      ShareLines(static_cast<std::int16_t>(year), static_cast<std::int16_t>(firstPeriod));
  for (const std::vector<Line>& journalLines : lines) {
    std::int32_t lastDiscountSet = 0;
    for (const Line& l : journalLines) {
      // The row for amounts whose account has none: the receivables side for sources 26, 30 and
      // 32, the payables side for 27, 31 and 33. Other sources have no fallback, so such amounts
      // are dropped.
      CashBasisRow* accrualRow = nullptr;
      if (l.source == 26 || l.source == 30 || l.source == 32) {
        accrualRow = DistributionRow(LinkedAccounts_Get(linked, kLinkedReceivables));
      } else if (l.source == 27 || l.source == 31 || l.source == 33) {
        accrualRow = DistributionRow(LinkedAccounts_Get(linked, kLinkedPayables));
      }
      const std::int32_t kind = KindOf(l);
      if (l.source == 26 || l.source == 27) {
        // The document is named on its transaction's first line.
        const auto known = invoicedSets.find(l.setId);
        const bool invoiced = known != invoicedSets.end() ? known->second : IsInvoicedSet(l.setId);
        invoicedSets[l.setId] = invoiced;
        // Takes the whole posting out again. What has been paid returns through SharePayment, so
        // an invoice of 100 with 40 paid in the range leaves 40.
        if (invoiced) Distribute(CreditPositive(l), TargetAccount(l), year, l.period, accrualRow);
        continue;
      }
      if (l.document == 0 || (kind != 1 && kind != 4 && kind != kDiscountKind)) continue;
      if (kind == kDiscountKind) {
        // The loop below reverses every line of the transaction at once, so further discount lines
        // of the same transaction must be passed over or it would be reversed again.
        if (l.setId == lastDiscountSet) continue;
        lastDiscountSet = l.setId;
        // Uses each line's own account and period, not the item's cost account as for posted
        // documents.
        for (const Line& s : LinesOfSet(l.setId)) Distribute(CreditPositive(s), s.account, year, s.period, accrualRow);
        continue;
      }
      SharePayment(l, year, accrualRow);
    }
  }
}

// A header's value: its children's rows (headers through their own sums)
// and, for a top header of income, cost of sales or expenses, that
// classification's extra row.
void SumHeaders() {
  // Built from the rows on the list, so an account left off the list adds nothing to its header,
  // and every child looked up below is sure to have a row.
  std::map<std::int32_t, std::vector<std::int32_t>> children;
  std::map<std::int32_t, AccountFacts> facts;
  for (const CashBasisRow& row : rows) {
    if (row.rowId <= 0 || row.rowId >= kGrossProfitRow) continue;
    facts[row.rowId] = AccountOf(row.rowId);
    if (facts[row.rowId].parent != 0) children[facts[row.rowId].parent].push_back(row.rowId);
  }
  std::map<std::int32_t, bool> done;
  // Works depth first: a child header is summed before it is added to its parent, whatever the
  // order of the list. Must run before SignPass, as amounts of opposite sides can be added only
  // while all are debit-positive.
  std::function<void(std::int32_t)> sum = [&](std::int32_t header) {
    // Marked before its children are visited, so a header reached both from the loop below and
    // from its parent is summed once, and parents that form a loop cannot recurse for ever.
    if (done[header]) return;
    done[header] = true;
    CashBasisRow* h = RowOf(header);
    CashBasisRow total;
    for (const std::int32_t child : children[header]) {
      if (facts[child].header) sum(child);
      AddInto(&total, *RowOf(child));
    }
    if (facts[header].level == 1) {
      const std::int16_t c = facts[header].classification;
      // An income header with children of -700 and -300 and an accrual assets row of 200 comes to
      // -800. Lower headers take no extra row, or it would be counted at several levels.
      const std::int32_t extra = c == kIncomeClass        ? kAccrualAssetsRow
                                 : c == kCostOfSalesClass ? kUnassignedItemAccount
                                 : c == kExpensesClass    ? kAccrualLiabilitiesRow
                                                          : 0;
      if (const CashBasisRow* e = extra != 0 ? RowOf(extra) : nullptr) AddInto(&total, *e);
    }
    // The total replaces the whole row, including whatever value the header had, so the id, the
    // header flag and the sign side are put back afterwards.
    const bool credit = h->creditNormal;
    *h = total;
    h->rowId = header;
    h->isHeader = true;
    h->creditNormal = credit;
  };
  for (const CashBasisRow& row : std::vector<CashBasisRow>(rows)) {
    if (row.isHeader && row.rowId > 0 && row.rowId < kGrossProfitRow) sum(row.rowId);
  }
}

// The first level 1 header of the classification in list order. The result 0 finds no row, so a
// class without a header counts as zero in the profit rows.
std::int32_t TopHeaderOf(std::int32_t classification) {
  for (const CashBasisRow& row : rows) {
    if (row.rowId <= 0 || row.rowId >= kGrossProfitRow || !row.isHeader) continue;
    const AccountFacts a = AccountOf(row.rowId);
    if (a.level == 1 && a.classification == classification) return row.rowId;
  }
  return 0;
}

// Plain sums work because the rows are still debit-positive: income -1000, cost of sales 400 and
// expenses 250 give gross -600 and operating -350. Other income of -50 and other expenses of 20
// then make net -380. Needs the header totals of SumHeaders.
void ProfitRows() {
  const CashBasisRow* inc = RowOf(TopHeaderOf(kIncomeClass));
  const CashBasisRow* cos = RowOf(TopHeaderOf(kCostOfSalesClass));
  const CashBasisRow* exp = RowOf(TopHeaderOf(kExpensesClass));
  const CashBasisRow none;
  const CashBasisRow& i = inc != nullptr ? *inc : none;
  const CashBasisRow& c = cos != nullptr ? *cos : none;
  const CashBasisRow& e = exp != nullptr ? *exp : none;
  if (CashBasisRow* gross = RowOf(kGrossProfitRow)) {
    AddInto(gross, i);
    AddInto(gross, c);
  }
  if (CashBasisRow* operating = RowOf(kOperatingProfitRow)) {
    AddInto(operating, i);
    AddInto(operating, c);
    AddInto(operating, e);
  }
  if (CashBasisRow* net = RowOf(kNetProfitRow)) {
    for (const std::int32_t k : {kIncomeClass, kCostOfSalesClass, kExpensesClass, kOtherIncomeClass,
                                 kOtherExpensesClass}) {
      if (const CashBasisRow* top = RowOf(TopHeaderOf(k))) AddInto(net, *top);
    }
  }
}

// Runs once, as the last step: a gross profit of -600 becomes 600. A second run would turn the
// credit-side rows back, and anything added afterwards would have the wrong sign.
void SignPass() {
  for (CashBasisRow& row : rows) {
    row.current = R2(NegateIf(row.creditNormal, row.current));
    row.second = R2(NegateIf(row.creditNormal, row.second));
    for (double& p : row.periods) p = R2(NegateIf(row.creditNormal, p));
  }
}

// True from the gross profit id, 2147483641, upwards. These ids stand for computed rows, so no
// account record may be looked up for them.
bool PseudoRow(std::int32_t id) { return id > kGrossProfitRow - 1; }

bool IsProfitRow(std::int32_t id) {
  return id == kGrossProfitRow || id == kOperatingProfitRow || id == kNetProfitRow;
}

double PeriodSum(const CashBasisRow& row) {
  double sum = 0;
  for (std::int32_t p = FirstPeriod(); p <= LastPeriod(); ++p) sum += row.periods[p];
  return R2(sum);
}

}  // namespace

// Gathers the accounts from linked accounts, tax codes and payroll categories. Offer drops unset
// ids, repeats and accounts outside the balance sheet, so the sources may overlap freely.
std::vector<AccrualAccount> BuildAccrualAccountSet() {
  std::vector<AccrualAccount> set;
  const LinkedAccountBlock linked = LinkedAccounts_Construct(0);
  for (const std::int32_t role : kAccrualLinkedRoles) Offer(LinkedAccounts_Get(linked, role), &set);
  for (const std::int32_t code : AllIds(kRecordTypeTaxCode)) {
    // Asks for just enough of the record to cover the purchases account, the last field read here.
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeTaxCode, code, tax_code::kPurchasesAccount + 4);
    if (r == nullptr) continue;
    const std::int32_t sales = GetField<std::int32_t>(r, tax_code::kSalesAccount);
    const std::int32_t purchases = GetField<std::int32_t>(r, tax_code::kPurchasesAccount);
    ReleaseRecord(kRecordTypeTaxCode, code);
    Offer(sales, &set);
    Offer(purchases, &set);
  }
  for (const std::int32_t category : AllIds(kRecordTypePayrollCategory)) {
    const std::int16_t type = PayrollCategory_GetTypeCode(category);
    // Only deductions, taxes and expenses contribute an account; the other category types are
    // skipped before their record is read.
    if (type != payroll_category::kDeductions && type != payroll_category::kTaxes &&
        type != payroll_category::kExpenses) {
      continue;
    }
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kSize);
    if (r == nullptr) continue;
    const std::int32_t account = GetField<std::int32_t>(r, payroll_category::kFirstAccount);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    Offer(account, &set);
  }
  return set;
}

// Fills the figures AdjustBalanceForCashBasis adds, so it has to run before that is called. An
// account at 1000 when the prior year closed and at 1300 at the end of period 3 adds 1000 to the
// opening and 300 to the change of period 3.
void ComputeAccrualAdjustments() {
  const ReportRequest& q = Request();
  accrualAccounts = BuildAccrualAccountSet();
  accrualOpening = 0;
  std::fill(std::begin(accrualPeriodChanges), std::end(accrualPeriodChanges), 0.0);
  for (const AccrualAccount& a : accrualAccounts) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, a.id, account::kSize);
    if (r == nullptr) continue;
    const double closing = Account_PeriodEndBalance(r, static_cast<std::int16_t>(q.fiscalYear - 1), 13);
    accrualOpening += closing;
    for (std::int32_t p = FirstPeriod(); p <= LastPeriod(); ++p) {
      double balance =
          Account_PeriodEndBalance(r, static_cast<std::int16_t>(q.fiscalYear), static_cast<std::int16_t>(p));
      SumChildAccountBalances(&balance, r, static_cast<std::int16_t>(q.fiscalYear), static_cast<std::int16_t>(p),
                              q.fromDate, q.fromAdjustment);
      accrualPeriodChanges[p] += balance - closing;
    }
    ReleaseRecord(kRecordTypeAccount, a.id);
  }
}

// One linked account takes the change up to the period, another the opening amount, and the rest
// come back as given. With earnings of -5000 and a change of 300, the result is -4700. The tests
// for 0 keep an unset link from matching account 0.
double AdjustBalanceForCashBasis(std::int32_t account, double value, std::int32_t period) {
  // Debit-positive: receivables that grew were earned but not received,
  // so the earnings (a credit) shrink by them.
  if (account != 0 && account == GetLinkedAccount(0, 0)) {
    return R2(value + accrualPeriodChanges[std::clamp(period, 0, kPeriodCount - 1)]);
  }
  if (account != 0 && account == GetLinkedAccount(1, 0)) return R2(value + accrualOpening);
  return value;
}

bool IsAccrualAccount(std::int32_t account) {
  return std::any_of(accrualAccounts.begin(), accrualAccounts.end(),
                     [account](const AccrualAccount& a) { return a.id == account; });
}

// Rebuilds the whole row table from the ids on the list. The order is fixed: create the rows, load
// account values, move them to cash basis by the payment shares, sum headers, derive the profit
// rows, and turn the signs last.
void ComputeCashBasisRows(std::int16_t list) {
  const ReportRequest& q = Request();
  columns = {};
  columns.dateRange = q.reportId == kDateRangeReport;
  columns.yearToDateSecond = q.reportId == kYearToDateReport;
  columns.budgetSecond = IsIn(q.reportId, kBudgetReports);
  columns.secondColumn = columns.yearToDateSecond || columns.budgetSecond;
  columns.priorColumn = IsIn(q.reportId, kPriorReports);
  rows.clear();
  rowIndex.clear();
  const std::int32_t count = RecordListCount(list);
  // Copied because the list is reset further down, once the rows have been created.
  const std::vector<std::int32_t> ids(RecordListBlock(list), RecordListBlock(list) + count);
  for (const std::int32_t id : ids) {
    // Blank rows get no entry, and a header together with its total row gets one. The first
    // appearance fixes the place in the table.
    if (id == 0 || rowIndex.count(id < 0 ? -id : id) != 0) continue;
    CashBasisRow row;
    row.rowId = id < 0 ? -id : id;
    if (PseudoRow(row.rowId)) {
      row.creditNormal = IsProfitRow(row.rowId) || row.rowId == kAccrualAssetsRow;
    } else {
      const AccountFacts a = AccountOf(row.rowId);
      row.isHeader = a.header;
      row.creditNormal = a.credit;
    }
    rowIndex[row.rowId] = rows.size();
    rows.push_back(row);
  }
  ResetRecordList(list);
  accrualAccounts = BuildAccrualAccountSet();
  for (const AccrualAccount& a : accrualAccounts) {
    // The balances of all accrual accounts of a side are gathered in one row, if that row is on
    // the list.
    if (CashBasisRow* target = RowOf(a.liability ? kAccrualLiabilitiesRow : kAccrualAssetsRow)) {
      AddInto(target, AccountValues(a.id));
    }
  }
  for (CashBasisRow& row : rows) {
    // Headers are summed from their children later, computed rows have no account, and the values
    // of accrual accounts belong to the row of their side above.
    if (PseudoRow(row.rowId) || row.isHeader || IsAccrualAccount(row.rowId)) continue;
    const CashBasisRow v = AccountValues(row.rowId);
    // Only the amounts are copied. Assigning the whole result would wipe the row id, header flag
    // and sign side set when the row was created.
    row.current = v.current;
    row.second = v.second;
    std::copy(std::begin(v.periods), std::end(v.periods), std::begin(row.periods));
  }
  PaymentShares(q.fiscalYear);
  if (columns.priorColumn) PaymentShares(0);
  SumHeaders();
  ProfitRows();
  SignPass();
}

// Null when the row is not in the table. The pointer holds until the next ComputeCashBasisRows,
// which clears the table.
const CashBasisRow* FindCashBasisRow(std::int32_t rowId) { return RowOf(rowId); }

// Pass 1 puts the class's extra row on the list unconditionally, so that it can be computed. Pass
// 2 reads the computed values and lists the row only if it has something to show, so it must
// follow ComputeCashBasisRows. Other classes and passes add nothing.
void AppendAccrualRows(std::int32_t pass, std::int32_t classification, std::int16_t list) {
  const std::int32_t id = classification == kIncomeClass        ? kAccrualAssetsRow
                          : classification == kCostOfSalesClass ? kUnassignedItemAccount
                          : classification == kExpensesClass    ? kAccrualLiabilitiesRow
                                                                : 0;
  if (id == 0 || (pass != 1 && pass != 2)) return;
  if (pass == 2) {
    const CashBasisRow* row = RowOf(id);
    if (row == nullptr) return;
    const bool any = Request().usePeriods != 0
                         ? std::any_of(row->periods + FirstPeriod(), row->periods + LastPeriod() + 1,
                                       [](double v) { return v != 0; })
                         : row->current != 0 || (columns.secondColumn && row->second != 0) ||
                               (columns.priorColumn && row->periods[0] != 0);
    // Just the columns in use are tested, so a row with nothing but a prior-year amount is still
    // listed on a report that shows that column. In period mode the requested periods decide.
    if (!any) return;
  }
  AppendToRecordList(list, id);
}

// The result says whether the row should be shown; the value is set in either case. Computed rows
// are shown even at 0, account rows only when the value is not 0 or zero rows are asked for.
bool GetCashBasisRowValue(std::int32_t rowId, double* value) {
  *value = GetCashBasisCurrent(rowId);
  const std::int32_t id = rowId < 0 ? -rowId : rowId;
  return PseudoRow(id) || *value != 0 || Request().includeZeroRows != 0;
}

// The first value that is not 0, looking through the requested periods, or else through current,
// prior and second in that order. Current 0, prior 12.40 and second 80 give 12.40, or 12 when
// checkOption506 asks for whole units.
double GetCashBasisFirstValue(std::int32_t rowId) {
  const CashBasisRow* row = RowOf(rowId);
  if (row == nullptr) return 0;
  double value = 0;
  if (Request().usePeriods != 0) {
    for (std::int32_t p = FirstPeriod(); p <= LastPeriod() && value == 0; ++p) value = row->periods[p];
  } else {
    value = row->current;
    if (value == 0 && columns.priorColumn) value = row->periods[0];
    if (value == 0 && columns.secondColumn) value = row->second;
  }
  return Request().checkOption506 != 0 ? RoundToDecimals(0, value) : value;
}

// In period mode the current value is the sum of the requested periods. A row that is not in the
// table gives 0, the same as a row without amounts.
double GetCashBasisCurrent(std::int32_t rowId) {
  const CashBasisRow* row = RowOf(rowId);
  if (row == nullptr) return 0;
  return Request().usePeriods != 0 ? PeriodSum(*row) : row->current;
}

double GetCashBasisSecond(std::int32_t rowId) {
  const CashBasisRow* row = RowOf(rowId);
  return row != nullptr ? row->second : 0;
}

// Meaningful for reports with a prior-year column, which is what slot 0 of the period table is
// used for.
double GetCashBasisPrior(std::int32_t rowId) {
  const CashBasisRow* row = RowOf(rowId);
  return row != nullptr ? row->periods[0] : 0;
}

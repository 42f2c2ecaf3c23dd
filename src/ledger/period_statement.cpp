// The period activity scan and the period statement (see
// period_statement.h).
//
// The scan walks the keys of index 4 of the journal (journal kind, fiscal
// year index, period, date) backwards for each journal kind, from the last
// key at or before the end of the range down to the start of the range, then
// reads the lines so found in batches and hands each over in that order.
#include "ledger/period_statement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/journal_line_copies.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"

namespace {

constexpr std::int16_t kJournalKindIndex = 4;
constexpr std::int16_t kRecordTypeCompany = 1;
constexpr std::uint32_t kStatusShift = 4;
constexpr std::uint32_t kStatusMask = 0xF;
// Largest number of lines Scan reads into copies at one time. 10000 ids are read as 4096, 4096 and
// 1808.
constexpr std::int32_t kLinesReadAtOnce = 4096;

// Lock and purge dates of the company information record and where their
// year-end flags are kept.
constexpr int kCompanyDatesFlagWord = 36;
// The purge date's year-end bit is in this word, apart from the bits of the two closed dates,
// which share word 36.
constexpr int kCompanyPurgeFlagWord = 28;
constexpr int kCompanyClosedDateA = 592;
constexpr int kCompanyClosedDateB = 596;
constexpr std::uint32_t kClosedDateAYearEnd = 1u << 24;
constexpr std::uint32_t kClosedDateBYearEnd = 1u << 25;
constexpr std::uint32_t kPurgeDateYearEnd = 1u << 8;

// Owned here. CurrentPeriodStatement fills it on first use and ForgetPeriodStatement empties it,
// so a pointer handed out earlier is dead after that call.
std::unique_ptr<PeriodStatement> statementInHand;

// The status is bits 4 to 7 of the flags word: flags 0x25 give status 2. The mask keeps it within
// 0 to 15, which is why SetStatuses::any has 16 entries and can be indexed with it directly.
std::int32_t StatusOf(const std::uint8_t* r) {
  return static_cast<std::int32_t>((journal::Flags(r) >> kStatusShift) & kStatusMask);
}

// Whether some line of the transaction has the status (any), or every line
// has status 0 (all zero; false when there is none).
struct SetStatuses {
  bool any[16] = {};
  bool allZero = false;
};

// Walks the lines of one transaction through the set index and notes which statuses occur. A set
// without lines leaves all of any false and allZero false, so the callers end up with no class
// rather than the all-zero one.
SetStatuses StatusesOfSet(std::int32_t setId) {
  SetStatuses s;
  std::uint8_t prefix[4];
  std::memcpy(prefix, &setId, 4);
  std::int32_t position = 0;
  // The walk below moves the current position of the set index. It is saved here and put back at
  // the end, so a caller that is itself stepping through that index goes on where it was.
  GetCurrentPosition(kRecordTypeJournal, journal::kIndexSet, &position);
  bool seen = false;
  bool nonZero = false;
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, journal::kIndexSet, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, journal::kIndexSet, prefix, 4, kRelationEqual)) {
    const std::int32_t status = StatusOf(r);
    s.any[status] = true;
    seen = true;
    nonZero = nonZero || status != 0;
    // Each record found is released by its own id, kept at offset 8, before the next one is
    // fetched.
    ReleaseRecord(kRecordTypeJournal, GetField<std::int32_t>(r, 8));
  }
  SetCurrentPosition(kRecordTypeJournal, journal::kIndexSet, position);
  s.allZero = seen && !nonZero;
  return s;
}

// Status of the transaction's first line, whichever of its lines is passed in. It gives 0 when
// that line cannot be read, and DocumentClass then decides by the statuses of the whole set.
std::int32_t OwnStatus(std::int32_t recordId) {
  const std::int32_t first = GetTransactionFirstLine(recordId);
  const std::uint8_t* r = UseRecord(kRecordTypeJournal, first);
  if (r == nullptr) return 0;
  const std::int32_t status = StatusOf(r);
  ReleaseRecord(kRecordTypeJournal, first);
  return status;
}

// Status 1 or 2 on some line wins over status 4. With paidClass 9, a set holding statuses 2 and 4
// gives 9, one holding only 4 gives 10, and one holding neither gives 13.
std::int32_t PaymentClass(const SetStatuses& s, std::int32_t paidClass) {
  if (s.any[1] || s.any[2]) return paidClass;
  if (s.any[4]) return paidClass + 1;
  return kActivityUnclassified;
}

// The first line's status decides when it is 2 or 4. Otherwise the document gets a class only if
// every line of the set has status 0.
std::int32_t DocumentClass(std::int32_t own, const SetStatuses& s, std::int32_t status2, std::int32_t status4,
                           std::int32_t allZero) {
  if (own == 2) return status2;
  if (own == 4) return status4;
  return s.allZero ? allZero : kActivityUnclassified;
}

// The native key of index 4 for (kind, year, period, date); the rest of the
// key filled with fill.
void KindKey(std::uint8_t* key, std::int16_t kind, std::int16_t year, std::int16_t period, DayNumber date,
             std::uint8_t fill) {
  // Filling the whole buffer first leaves the fill only in the bytes from offset 10 on, after kind
  // (0), year (2), period (4) and date (6). KeyBefore reads the same offsets, so the two must
  // change together.
  std::memset(key, fill, kKeyBufferSize);
  std::memcpy(key, &kind, 2);
  std::memcpy(key + 2, &year, 2);
  std::memcpy(key + 4, &period, 2);
  std::memcpy(key + 6, &date, 4);
}

struct FiscalPlace {
  std::int16_t year;
  std::int16_t period;
};

// The same day can belong to a different place when yearEnd is set, so the flag has to go with the
// date wherever a key is built or compared.
FiscalPlace PlaceOf(DayNumber day, std::int32_t yearEnd) {
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, yearEnd != 0, &year, &period);
  return {static_cast<std::int16_t>(year), period};
}

// Whether a native key of index 4 lies before (kind, place, date).
bool KeyBefore(const std::uint8_t* key, std::int16_t kind, FiscalPlace place, DayNumber date) {
  const auto k = GetField<std::int16_t>(key, 0);
  if (k != kind) return k < kind;
  const auto y = GetField<std::int16_t>(key, 2);
  if (y != place.year) return y < place.year;
  const auto p = GetField<std::int16_t>(key, 4);
  if (p != place.period) return p < place.period;
  return GetField<DayNumber>(key, 6) < date;
}

// The ids of a journal kind's lines from the end of the range back to its
// start, latest first, from the index's keys alone (no line is read).
std::vector<std::int32_t> KindLineIds(std::int16_t kind, FiscalPlace start, DayNumber startDate, FiscalPlace end,
                                      DayNumber endDate) {
  std::vector<std::int32_t> ids;
  std::uint8_t key[kKeyBufferSize];
  KindKey(key, kind, end.year, end.period, endDate, 0xFF);
  std::int16_t length = kKeyBufferSize;
  std::int32_t position = 0;
  for (std::int32_t found = LTEKey(kRecordTypeJournal, kJournalKindIndex, kKeyPrefixNative | kKeyResultNative, key,
                                   &length, &position);
       found != 0;
       found = PrevKey(kRecordTypeJournal, kJournalKindIndex, kKeyResultNative, key, &length, &position)) {
    // The key calls get the length by address, so it is set back to the full buffer size before
    // PrevKey uses the buffer again.
    length = kKeyBufferSize;
    // Keys come in descending order, so the first one before the start of the range ends the walk;
    // those after it would be earlier still.
    if (KeyBefore(key, kind, start, startDate)) break;
    std::int32_t id = 0;
    if (KeyBufferRecordId(kRecordTypeJournal, kJournalKindIndex, key, &id) != 0) ids.push_back(id);
  }
  return ids;
}

DayNumber LastDayOf(std::int32_t month, std::int32_t year) { return DayNumberOf(year, month, DaysInMonth(month, year)); }

// A limit of 0 means that no such date is set, and nothing is before it.
bool StartsBefore(DayNumber start, std::int32_t startFlag, DayNumber limit, std::int32_t limitFlag) {
  return limit != 0 && FiscalDateBefore(start, startFlag, limit, limitFlag) != 0;
}

}  // namespace

// --- PeriodActivityScan ------------------------------------------------------

void PeriodActivityScan::Scan() {
  const FiscalPlace end = PlaceOf(endDate, rangeCheck);
  const FiscalPlace start = PlaceOf(startDate, startYearEnd);
  JournalLineCopies copies;
  for (std::int16_t kind = firstJournal; kind < journalLimit; ++kind) {
    const std::vector<std::int32_t> ids = KindLineIds(kind, start, startDate, end, endDate);
    const auto count = static_cast<std::int32_t>(ids.size());
    for (std::int32_t first = 0; first < count; first += kLinesReadAtOnce) {
      const std::int32_t chunk = std::min(kLinesReadAtOnce, count - first);
      copies.Read(ids.data() + first, chunk);
      for (std::int32_t i = first; i < first + chunk; ++i) {
        // Lines are visited in the order of ids, not of the copies, which keeps them latest first.
        // An id without a copy is passed over.
        if (const std::uint8_t* r = copies.Find(ids[static_cast<std::size_t>(i)])) ProcessRecord(r);
      }
    }
  }
}

// With rangeCheck on, a year-end line is compared with both bounds flagged as year-end too. Any
// other line is compared with the bounds' own flags.
bool PeriodActivityScan::IsInPeriod(DayNumber date, std::int32_t yearEnd) const {
  const bool asAdjustments = rangeCheck != 0 && yearEnd != 0;
  const std::int32_t startFlag = asAdjustments ? 1 : startYearEnd;
  const std::int32_t endFlag = asAdjustments ? 1 : endYearEnd;
  return FiscalDateInRange(date, yearEnd, startDate, startFlag, endDate, endFlag) != 0;
}

std::int32_t PeriodActivityScan::Classify(std::int16_t windowKind, std::int16_t journalKind, std::int32_t setId,
                                          std::int32_t recordId) {
  switch (windowKind) {
    case 19:
    case 113: return kActivityGeneral;
    case 22: return kActivitySpendMoney;
    case 23: return kActivityReceiveMoney;
    default: break;
  }
  const bool sale = windowKind == 30 || windowKind == 32;
  const bool purchase = windowKind == 31 || windowKind == 33;
  if (!sale && !purchase) return kActivityUnclassified;
  if (sale && journalKind == 1) return DocumentClass(OwnStatus(recordId), StatusesOfSet(setId), 4, 5, 3);
  if (purchase && journalKind == 2) return DocumentClass(OwnStatus(recordId), StatusesOfSet(setId), 8, 6, 7);
  // The journal kinds are crossed: windows 30 and 33 pair with journal 4 for a payment, windows 31
  // and 32 with journal 3.
  if ((windowKind == 30 && journalKind == 4) || (windowKind == 32 && journalKind == 3)) {
    return PaymentClass(StatusesOfSet(setId), 9);
  }
  if ((windowKind == 31 && journalKind == 3) || (windowKind == 33 && journalKind == 4)) {
    return PaymentClass(StatusesOfSet(setId), 11);
  }
  return kActivityUnclassified;
}

void PeriodActivityScan::ProcessRecord(const std::uint8_t* r) {
  const std::int32_t setId = GetField<std::int32_t>(r, journal::kSetId);
  std::int32_t activityClass = kActivityUnclassified;
  // Raw mode skips classification, and with it the lookups of the whole set that Classify may make
  // for each line. A set id of -1 has no transaction to look up and stays unclassified.
  if (raw == 0 && setId != -1) {
    activityClass = Classify(GetField<std::int16_t>(r, journal::kSecondKind),
                             GetField<std::int16_t>(r, journal::kJournalClass), setId, GetField<std::int32_t>(r, 8));
  }
  // Unclassified lines are handed on before the date test, so class 13 tells nothing about the
  // date; only the key walk has bounded them.
  if (activityClass == kActivityUnclassified && raw == 0) {
    AddClassifiedRecord(activityClass, r);
    return;
  }
  const std::int32_t yearEnd = (journal::Flags(r) & journal::kYearEnd) != 0 ? 1 : 0;
  // The date test is made only with rangeCheck on. In raw mode a line arrives as class 13 or, when
  // it fails this test, as 14.
  if (rangeCheck != 0 && !IsInPeriod(GetField<DayNumber>(r, journal::kDate), yearEnd)) {
    activityClass = kActivityOutOfRange;
  }
  if (raw != 0) {
    AddRawRecord(activityClass, r);
  } else {
    AddClassifiedRecord(activityClass, r);
  }
}

// --- PeriodStatement ---------------------------------------------------------

PeriodStatement::PeriodStatement() { extra = 1; }

PeriodStatement::PeriodStatement(const std::uint8_t* options) : PeriodStatement() {
  basis = GetField<std::int16_t>(options, statement_options::kBasis);
  span = GetField<std::int16_t>(options, statement_options::kSpan);
  firstAccount = GetField<std::int32_t>(options, statement_options::kFirstAccount);
  secondAccount = GetField<std::int32_t>(options, statement_options::kSecondAccount);
  // The year-end option becomes rangeCheck, which both turns on the test of each line's date and
  // moves the end of the key walk to the year-end place. startYearEnd and endYearEnd stay 0.
  rangeCheck = (GetField<std::uint32_t>(options, statement_options::kFlags) & statement_options::kYearEndFlag) != 0;
  std::int32_t month = 0;
  std::int32_t year = 0;
  StatementMonthOfIndex(GetField<std::int16_t>(options, statement_options::kMonthIndex), &month, &year);
  endDate = LastDayOf(month, year);
  // A span outside 0 to 2 has no entry in kPeriodsBack, so the range shrinks to the last day of
  // the month.
  if (span < 0 || span > 2) {
    startDate = endDate;
    return;
  }
  static constexpr std::int16_t kPeriodsBack[] = {0, 1, 5};
  FiscalPlace place = PlaceOf(endDate, 0);
  place.period = static_cast<std::int16_t>(place.period - kPeriodsBack[span]);
  // Going back past period 1 continues in the year before: from period 3 with span 2, 3 - 5 = -2
  // becomes period 10 of the previous year.
  if (place.period < 1) {
    place.period = static_cast<std::int16_t>(place.period + 12);
    --place.year;
  }
  std::int32_t isPeriod13 = 0;
  FiscalPeriodToDate(place.period, place.year, true, &startDate, &isPeriod13);
}

void StatementMonthOfIndex(std::int32_t index, std::int32_t* month, std::int32_t* year) {
  // Index 11 is the last month of the current fiscal year. With a fiscal year ending in June,
  // index 0 gives 6 + 0 - 11 = -5, which becomes July of the year before, and index 23 gives 18,
  // which becomes June of the year after.
  std::int32_t m = GetLastFiscalMonth() + index - 11;
  std::int32_t y = GetCurrentFiscalYear();
  while (m < 1) {
    m += 12;
    --y;
  }
  while (m > 12) {
    m -= 12;
    ++y;
  }
  *month = m;
  *year = y;
}

// Scan adds onto amounts without clearing them, so each object is to be computed once; a second
// call would count the lines again. The derived figures follow in dependency order, each built
// from values already rounded.
void PeriodStatement::Compute() {
  if (basis == 0 || basis == 2 || firstAccount != 0 || secondAccount != 0) Scan();
  double* a = amounts;
  for (double& amount : amounts) amount = RoundToDecimals(2, amount);
  a[6] = RoundToDecimals(2, a[7] * 9);
  a[4] = RoundToDecimals(2, a[6] + a[5]);
  a[9] = RoundToDecimals(2, a[8] + a[7]);
  a[10] = RoundToDecimals(2, a[11] * 9);
  a[13] = RoundToDecimals(2, a[12] + a[11]);
  a[15] = RoundToDecimals(2, a[9] - a[13]);
  // The absolute difference must be taken before a[15] is cut off at 0. With a[9] = 100 and a[13]
  // = 130, a[14] becomes 30 and a[15] becomes 0.
  a[14] = std::fabs(a[15]);
  if (a[15] < 0) a[15] = 0;
}

void PeriodStatement::AddClassifiedRecord(std::int32_t activityClass, const std::uint8_t* r) {
  if (activityClass == kActivityOutOfRange || (journal::Flags(r) & journal::kExchangeLine) != 0) return;
  const std::int32_t account = GetField<std::int32_t>(r, journal::kAccount);
  // An account option of 0 means none chosen, so a line with account 0 must not match it.
  if (account == 0) return;
  // The two tests are independent: an account chosen for both options is added to both sums.
  if (account == firstAccount) amounts[8] += journal::SignedAmount(r);
  if (account == secondAccount) amounts[12] += journal::SignedAmount(r);
}

// The start date is tested against four limits in turn, each with its own year-end flag except the
// earliest date, which has none. Being before one of them is enough to refuse.
bool PeriodStatement::CheckStart() const {
  const std::int32_t flag = rangeCheck;
  const auto datesFlags = static_cast<std::uint32_t>(GetCompanyLong(kCompanyDatesFlagWord));
  const auto purgeFlags = static_cast<std::uint32_t>(GetCompanyLong(kCompanyPurgeFlagWord));
  if (StartsBefore(startDate, flag, GetCompanyLong(kCompanyEarliestDateOffset), 0)) return false;
  if (StartsBefore(startDate, flag, GetCompanyLong(kCompanyClosedDateA), (datesFlags & kClosedDateAYearEnd) != 0)) {
    return false;
  }
  if (StartsBefore(startDate, flag, GetCompanyLong(kCompanyClosedDateB), (datesFlags & kClosedDateBYearEnd) != 0)) {
    return false;
  }
  return !StartsBefore(startDate, flag, GetCompanyLong(kCompanyPurgeDateOffset), (purgeFlags & kPurgeDateYearEnd) != 0);
}

// A period ending in November is due on January 15, one ending in March on May 7, and others on
// the 28th of the following month. December has its own case because month + 1 would be 13.
DayNumber PeriodStatement::DueDate() const {
  DateRec end{};
  DayNumberToDateRec(endDate, &end);
  DayNumber due = 0;
  if (end.month == 11) {
    due = DayNumberOf(end.year + 1, 1, 15);
  } else if (end.month == 3) {
    due = DayNumberOf(end.year, 5, 7);
  } else {
    due = end.month == 12 ? DayNumberOf(end.year + 1, 1, 28) : DayNumberOf(end.year, end.month + 1, 28);
  }
  DateRec dueRec{};
  DayNumberToDateRec(due, &dueRec);
  // Moves weekday 1 by one day and weekday 7 by two, so both land on weekday 2: a 28th on weekday
  // 7 becomes the 30th.
  if (dueRec.weekday == 1) return due + 1;
  if (dueRec.weekday == 7) return due + 2;
  return due;
}

// Takes the difference afresh, because Compute has already raised a negative a[15] to 0. A
// difference of exactly 0 is not a refund.
bool PeriodStatement::IsRefund() const { return RoundToDecimals(2, amounts[9] - amounts[13]) < 0; }

const PeriodStatement* CurrentPeriodStatement() {
  if (statementInHand != nullptr) return statementInHand.get();
  std::uint8_t options[statement_options::kSize] = {};
  const std::int32_t id = GetSystemRecord129();
  if (const std::uint8_t* r = id != 0 ? UseRecord(kRecordTypeCompany, id) : nullptr) {
    const std::int32_t size = GetRecordSize(r);
    // A record shorter than the options fills only the front of the buffer, and the fields past
    // its end stay 0.
    std::memcpy(options, r, static_cast<std::size_t>(size < statement_options::kSize ? size : statement_options::kSize));
    ReleaseRecord(kRecordTypeCompany, id);
  }
  statementInHand = std::make_unique<PeriodStatement>(options);
  statementInHand->Compute();
  return statementInHand.get();
}

void ForgetPeriodStatement() { statementInHand.reset(); }

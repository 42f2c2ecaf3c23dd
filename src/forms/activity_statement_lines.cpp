// Activity statement rows (activity_statement_lines.h).
#include "forms/activity_statement_lines.h"

#include <algorithm>
#include <cstring>

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "forms/form_run_state.h"
#include "forms/statement_aging.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kJournalByBalanceCard = 6;
constexpr std::int16_t kSalesByCardAndStatus = 4;
constexpr std::int16_t kKeptClass = 3;
constexpr std::int32_t kBroughtForwardSlot = 6;

double Round2(double value) { return RoundToDecimals(2, value); }

std::uint32_t LineRole(std::uint32_t flags) { return (flags >> journal::kDocumentIndexShift) & 0xF; }

ActivityLine ReadLine(const std::uint8_t* r) {
  ActivityLine line;
  line.id = GetField<std::int32_t>(r, 8);
  line.transaction = GetField<std::int32_t>(r, journal::kSetId);
  line.date = GetField<DayNumber>(r, journal::kDate);
  line.flags = GetField<std::uint32_t>(r, journal::kFlags);
  line.yearEnd = (line.flags & journal::kYearEnd) != 0 ? 1 : 0;
  line.journalClass = GetField<std::int16_t>(r, journal::kJournalClass);
  return line;
}

// The customer's receivables lines dated within the period, in date order.
std::vector<ActivityLine> CustomerLinesInPeriod(std::int32_t customer, const FormRunState& run) {
  std::vector<ActivityLine> lines;
  std::uint8_t key[4];
  PutField<std::int32_t>(key, 0, customer);
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalByBalanceCard, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeJournal, kJournalByBalanceCard, key, 4, kRelationEqual)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    const ActivityLine line = ReadLine(r);
    ReleaseRecord(kRecordTypeJournal, id);
    if (FiscalDateInRange(line.date, line.yearEnd, run.rangeStart, run.rangeStartYearEnd, run.rangeEnd,
                          run.rangeEndYearEnd) != 0)
      lines.push_back(line);
  }
  std::stable_sort(lines.begin(), lines.end(), [](const ActivityLine& a, const ActivityLine& b) {
    return FiscalDateBefore(a.date, a.yearEnd, b.date, b.yearEnd) != 0;
  });
  return lines;
}

// The customer's sales of the three statuses that count, dated before the
// period start (or, with throughEnd, on or before the statement date).
std::vector<std::int32_t> CustomerSales(std::int32_t customer, const FormRunState& run, bool throughEnd) {
  std::vector<std::int32_t> sales;
  for (const std::int16_t status : {kStatusOpen, kStatusCredit, kStatusClosed}) {
    std::uint8_t key[6];
    PutField<std::int32_t>(key, 0, customer);
    PutField<std::int16_t>(key, 4, status);
    for (std::int32_t id = FindRecordId(kRecordTypeDocument, kSalesByCardAndStatus, key, 6, kRelationEqual); id != 0;
         id = NextMatchingRecordId(kRecordTypeDocument, kSalesByCardAndStatus, key, 6, kRelationEqual)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
      if (r == nullptr) continue;
      const DayNumber date = GetField<DayNumber>(r, sale::kDate);
      const std::int32_t yearEnd = (GetField<std::uint16_t>(r, sale::kFlags) & 1u) != 0 ? 1 : 0;
      ReleaseRecord(kRecordTypeDocument, id);
      const bool counts = throughEnd ? FiscalDateBefore(run.rangeEnd, run.rangeEndYearEnd, date, yearEnd) == 0
                                     : FiscalDateBefore(date, yearEnd, run.rangeStart, run.rangeStartYearEnd) != 0;
      if (counts) sales.push_back(id);
    }
  }
  return sales;
}

void AgeSales(const std::vector<std::int32_t>& sales) {
  char value[256];
  for (const std::int32_t id : sales) StatementAgeSaleField(id, value);
}

// Ages the sales dated before the period on the day before it; gives the
// balance brought forward.
double AgedBalanceBeforePeriod(std::int32_t customer) {
  FormRunState& run = CurrentFormRun();
  const FormRunState kept = run;
  const std::vector<std::int32_t> sales = CustomerSales(customer, run, false);
  run.rangeEnd = run.rangeStart - 1;
  run.rangeEndYearEnd = 0;
  AgeSales(sales);
  run.rangeEnd = kept.rangeEnd;
  run.rangeEndYearEnd = kept.rangeEndYearEnd;
  double balance = ReportWorkingValues[kTotalDueSlot];
  if ((run.options & kInterestInBalanceOption) != 0) balance -= ReportWorkingValues[kInterestSlot];
  return Round2(balance);
}

// The statement's foot ages what the customer owes on the statement date,
// from slots cleared of the ageing before the period.
void AgeOnStatementDate(std::int32_t customer) {
  for (std::int32_t slot = 0; slot <= kInterestSlot; ++slot) ReportWorkingValues[slot] = 0;
  ReportWorkingValues[kRowBalanceSlot] = 0;
  AgeSales(CustomerSales(customer, CurrentFormRun(), true));
}

}  // namespace

std::vector<std::int32_t> ReduceActivityLines(const std::vector<ActivityLine>& lines) {
  std::vector<std::int32_t> rows;
  std::vector<std::int32_t> seen;
  for (const ActivityLine& line : lines) {
    if (std::find(seen.begin(), seen.end(), line.transaction) != seen.end()) continue;
    seen.push_back(line.transaction);
    const std::uint32_t role = LineRole(line.flags);
    if (role >= 3 && role <= 5 && line.journalClass != kKeptClass) continue;
    rows.push_back(line.id);
  }
  return rows;
}

std::vector<std::int32_t> ActivityStatementLineIds(std::int32_t customer) {
  const double broughtForward = AgedBalanceBeforePeriod(customer);
  AgeOnStatementDate(customer);
  ReportWorkingValues[kBroughtForwardSlot] = broughtForward;
  // The rows are journal lines, which the row fields take by negated id.
  std::vector<std::int32_t> rows = ReduceActivityLines(CustomerLinesInPeriod(customer, CurrentFormRun()));
  for (std::int32_t& row : rows) row = -row;
  return rows;
}

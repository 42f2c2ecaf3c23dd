// The payroll history corrections; see payroll_history_repair.h.
#include "shell/payroll_history_repair.h"

#include <algorithm>
#include <vector>

#include "core/dates.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/preference_check_dialog.h"
#include "objects/record_fields.h"
#include "shell/post_open_checks.h"
#include "windows/progress_window.h"

namespace {

// Checks payroll history records against the payroll journal and rebuilds them from it. Line ids
// are collected first, by PayrollYearLines for the year or by PaycheckSets for one employee; each
// line is then read into a PayrollLine copy and passed through SignedLineAmounts, which alone
// decides its sign and whether it counts. PostLine writes the result into the history, while
// PaycheckTotal adds it up for comparison with MonthlyTotal. The corrections that write run as the
// work of RunOnceFixUp, so their changes and their done bit share one update.
constexpr std::int16_t kPayrollJournalClass = 3;
constexpr std::int16_t kPaycheckKind = 113;
constexpr std::int16_t kLiabilityPaymentKind = 232;
constexpr std::int16_t kJournalIndexClass = 4;     // class, year index, period, date
// The key begins with the four-byte card id, which PaycheckSets uses alone to find the lines of
// one employee.
constexpr std::int16_t kJournalIndexBalanceCard = 6;
constexpr std::int16_t kHistoryIndexEmployee = 3;
constexpr std::uint32_t kKeepsHistoryBit = 0x400000;
constexpr std::int32_t kPayrollReviewDialog = 9635;
constexpr std::int16_t kPrefNoPayrollReview = 1032;
constexpr std::int16_t kDeclineItem = 2;

// Picks the side of the journal that counts as positive: lines that are not credits for a
// paycheck, credits for a liability payment.
enum class LineRule { kPaycheck, kLiabilityPayment };

struct PayrollLine {
  std::int32_t category = 0;
  std::int32_t employee = 0;
  std::int32_t setId = 0;
  double amount = 0;
  double second = 0;
  DayNumber date = 0;
  std::uint32_t flags = 0;
  std::int16_t journalClass = 0;
  std::int16_t kind = 0;
  std::int16_t yearIndex = 0;
  std::int16_t period = 0;
};

// Copies the fields out and releases the record before returning, so callers can post or walk on
// without holding it. When the record cannot be had at journal::kSize the answer is false and the
// line keeps its former contents.
bool ReadPayrollLine(std::int32_t id, PayrollLine* line) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
  if (r == nullptr) return false;
  line->category = GetField<std::int32_t>(r, journal::kPayrollCategory);
  line->employee = GetField<std::int32_t>(r, journal::kCard);
  line->setId = GetField<std::int32_t>(r, journal::kSetId);
  line->amount = GetField<double>(r, journal::kAmount);
  line->second = GetField<double>(r, journal::kQuantity);
  line->date = GetField<DayNumber>(r, journal::kDate);
  line->flags = journal::Flags(r);
  line->journalClass = GetField<std::int16_t>(r, journal::kJournalClass);
  line->kind = GetField<std::int16_t>(r, journal::kSecondKind);
  line->yearIndex = GetField<std::int16_t>(r, journal::kYearIndex);
  line->period = GetField<std::int16_t>(r, journal::kPeriod);
  ReleaseRecord(kRecordTypeJournal, id);
  return true;
}

// The amounts the line counts with in the history; false when it is left out.
bool SignedLineAmounts(const PayrollLine& line, LineRule rule, double* amount, double* second) {
  // A credit of 100 with 8 hours gives -100 and 8 for a paycheck, but 100 and -8 for a liability
  // payment.
  const bool credit = (line.flags & journal::kCredit) != 0;
  if (rule == LineRule::kPaycheck) {
    *amount = credit ? -line.amount : line.amount;
    *second = line.second;
  } else {
    *amount = credit ? line.amount : -line.amount;
    *second = -line.second;
  }
  // This comes after the sign is chosen, so it is a second reversal: a paycheck credit of 50 is
  // first -50 and then 50. The outputs are already written when false is returned, so callers must
  // go by the result.
  if ((line.flags & journal::kFlagI) != 0) {
    *second = 0;
    if (!PayrollLine_WithheldPostsHistory(line.category)) return false;
    *amount = -*amount;
  }
  // One amount is enough to count: a line of 0 money and 8 hours is still posted. A negated zero
  // also compares equal to 0.
  return *amount != 0 || *second != 0;
}

// The posting steps of one payroll line with a category.
void PostLine(const PayrollLine& line, LineRule rule) {
  double amount = 0;
  double second = 0;
  if (line.category == 0 || !SignedLineAmounts(line, rule, &amount, &second)) return;
  // PostPayrollLineToHistory accepts any line id, so the year is tested here too and not just in
  // the walk of PayrollYearLines.
  if (!IsDateInCurrentPayrollYear(line.date)) return;
  DateRec rec;
  DayNumberToDateRec(line.date, &rec);
  // The history counts its months from 0, so a line of March, month 3, goes to month 2.
  PostPayrollHistoryAmount(line.employee, line.category, amount, second, rec.month - 1);
  // The offsets receive the signed second amount, so they follow the rule chosen for the line.
  if (PayrollCategory_GetTypeCode(line.category) == payroll_category::kWages) {
    PostWageHistoryOffsets(line.category, line.employee, line.date, second);
  }
  JournalLine_NotifyPayroll(line.category, line.yearIndex, line.period);
}

// The payroll journal lines from 1 January of the current payroll year to
// its end, in the order of the journal's class index.
std::vector<std::int32_t> PayrollYearLines() {
  const DayNumber first = JanuaryFirstOfYear(true);
  const DayNumber last = LastDayOfPayrollYear();
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  // The year index and the period stand before the date in the key, so both must be worked out for
  // the start date before the search.
  Date_ToFiscalPeriod(first, false, &yearIndex, &period);
  // Key layout: class in bytes 0 to 1, year index in 2 to 3, period in 4 to 5 and date in 6 to 9.
  std::uint8_t prefix[10];
  PutField<std::int16_t>(prefix, 0, kPayrollJournalClass);
  PutField<std::int16_t>(prefix, 2, static_cast<std::int16_t>(yearIndex));
  PutField<std::int16_t>(prefix, 4, period);
  PutField<DayNumber>(prefix, 6, first);
  std::vector<std::int32_t> lines;
  // The search for greater or equal finds the first line on or after the start date, even when no
  // line is dated 1 January.
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalIndexClass, prefix, 10, kRelationGreaterOrEqual);
       id != 0; id = NextRecordId(kRecordTypeJournal, kJournalIndexClass)) {
    PayrollLine line;
    if (!ReadPayrollLine(id, &line)) continue;
    // The index is sorted by class, year index, period and date, so the first line of another
    // class or past the last day ends the walk: nothing behind it can qualify.
    if (line.journalClass != kPayrollJournalClass || line.date > last) break;
    lines.push_back(id);
  }
  return lines;
}

bool PostLiabilityPayments() {
  for (std::int32_t id : PayrollYearLines()) {
    PayrollLine line;
    // The line is read here for its kind alone; PostPayrollLineToHistory reads it again by id.
    if (ReadPayrollLine(id, &line) && line.kind == kLiabilityPaymentKind) PostPayrollLineToHistory(id);
  }
  // True lets RunOnceFixUp set the done bit, also when the year has no liability payment.
  return true;
}

// The sets of the employee's paychecks of the current payroll year.
std::vector<std::int32_t> PaycheckSets(std::int32_t employee) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, employee);
  std::vector<std::int32_t> sets;
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalIndexBalanceCard, prefix, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeJournal, kJournalIndexBalanceCard, prefix, 4, kRelationEqual)) {
    PayrollLine line;
    if (!ReadPayrollLine(id, &line) || line.kind != kPaycheckKind || !IsDateInCurrentPayrollYear(line.date)) continue;
    // The lines of one paycheck share a set id. Each set is listed once, or PaycheckTotal would
    // add its lines again for every repeat.
    if (std::find(sets.begin(), sets.end(), line.setId) == sets.end()) sets.push_back(line.setId);
  }
  return sets;
}

// The sum of the signed amounts of the paycheck lines of the category.
double PaycheckTotal(const std::vector<std::int32_t>& sets, std::int32_t category) {
  double total = 0;
  for (std::int32_t set : sets) {
    std::uint8_t prefix[4];
    PutField<std::int32_t>(prefix, 0, set);
    std::vector<std::int32_t> lines;
    for (std::int32_t id = FindRecordId(kRecordTypeJournal, journal::kIndexSet, prefix, 4, kRelationEqual); id != 0;
         id = NextMatchingRecordId(kRecordTypeJournal, journal::kIndexSet, prefix, 4, kRelationEqual)) {
      lines.push_back(id);
    }
    for (std::int32_t id : lines) {
      PayrollLine line;
      double amount = 0;
      double second = 0;
      if (!ReadPayrollLine(id, &line) || line.category != category) continue;
      // Rounding after each addition keeps the total on whole cents. ReviewUpgradedFile compares
      // it exactly with MonthlyTotal, which rounds in the same way, so the two must stay alike.
      if (SignedLineAmounts(line, LineRule::kPaycheck, &amount, &second)) total = RoundToDecimals(2, total + amount);
    }
  }
  return total;
}

// The employee's current-year amount history records: (record, category).
std::vector<std::pair<std::int32_t, std::int32_t>> AmountHistoryRecords(std::int32_t employee) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, employee);
  std::vector<std::pair<std::int32_t, std::int32_t>> records;
  for (std::int32_t id = FindRecordId(kRecordTypePayrollHistory, kHistoryIndexEmployee, prefix, 4, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypePayrollHistory, kHistoryIndexEmployee, prefix, 4, kRelationEqual)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
    if (r == nullptr) continue;
    if (GetField<std::int16_t>(r, payroll_history::kSelector) == 0) {
      records.emplace_back(id, GetField<std::int32_t>(r, payroll_history::kCategory));
    }
    ReleaseRecord(kRecordTypePayrollHistory, id);
  }
  return records;
}

// Adds the twelve 8-byte monthly fields; month index 3, for example, is read at kMonthly + 24. The
// opening amount is not part of the total, and a record that cannot be read counts as 0.
double MonthlyTotal(std::int32_t record) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, record, payroll_history::kSize);
  if (r == nullptr) return 0;
  double total = 0;
  for (int month = 0; month < 12; ++month) {
    total = RoundToDecimals(2, total + GetField<double>(r, payroll_history::kMonthly + 8 * month));
  }
  ReleaseRecord(kRecordTypePayrollHistory, record);
  return total;
}

// The size asked for ends just behind the four-byte flag word. A category that cannot be read
// answers false, and ClearHistory then deletes its history records.
bool CategoryKeepsHistory(std::int32_t category) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFlags + 4);
  if (r == nullptr) return false;
  const bool keeps = (GetField<std::uint32_t>(r, payroll_category::kFlags) & kKeepsHistoryBit) != 0;
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return keeps;
}

// Clears the history of the year: the records of categories that keep
// history lose their monthly amounts and stay when they hold an opening
// amount; all others go.
void ClearHistory() {
  // The ids are gathered before the first deletion, so deleting records cannot disturb the walk.
  std::vector<std::int32_t> records;
  for (std::int32_t id = LastRecordId(kRecordTypePayrollHistory, 1); id != 0;
       id = PrevRecordId(kRecordTypePayrollHistory, 1)) {
    records.push_back(id);
  }
  for (std::int32_t id : records) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
    if (r == nullptr) continue;
    bool keep = CategoryKeepsHistory(GetField<std::int32_t>(r, payroll_history::kCategory));
    if (keep) {
      for (int month = 0; month < 12; ++month) PutField<double>(r, payroll_history::kMonthly + 8 * month, 0.0);
      // An opening amount of 250 keeps the record with twelve zero months; an opening amount of 0
      // turns keep off, and the record is deleted below.
      keep = GetField<double>(r, payroll_history::kOpening) != 0;
      MarkRecordChanged(payroll_history::kFieldWhole, id);
    }
    // The decision is held in keep by now, so the record can be released before it is deleted.
    ReleaseRecord(kRecordTypePayrollHistory, id);
    if (!keep) DeletePayrollHistoryRecord(id);
  }
}

// The old amounts are cleared before the posting, since PostLine adds to the history and the
// paychecks would otherwise count twice. It expects to run inside the update that RunOnceFixUp
// opens.
bool RebuildPayrollHistory() {
  OpenProgressWindow(nullptr);
  SetProgressTitle("Fixing Payroll History... Please Wait", 0, true, "");
  ClearHistory();
  for (std::int32_t id : PayrollYearLines()) {
    PayrollLine line;
    if (ReadPayrollLine(id, &line) && line.kind == kPaycheckKind) PostLine(line, LineRule::kPaycheck);
  }
  CloseProgressWindow();
  return true;
}

// The work for a file whose review found nothing to repair: its true makes RunOnceFixUp set the
// done bit while the history stays as it is.
bool SetBitOnly() { return true; }

}  // namespace

// Applies the liability rule without testing the line's kind, so the caller must pick the line, as
// PostLiabilityPayments does. A line that cannot be read posts nothing.
void PostPayrollLineToHistory(std::int32_t lineId) {
  PayrollLine line;
  if (ReadPayrollLine(lineId, &line)) PostLine(line, LineRule::kLiabilityPayment);
}

void RecordLiabilityHistory() { RunOnceFixUp(kFixUpLiabilityHistory, kFieldFixUpLiabilityHistory, PostLiabilityPayments); }

// One mismatch settles the answer, so both loops stop at the first. The history is only read here;
// the repair is left to the caller.
bool ReviewUpgradedFile() {
  OpenProgressWindow(nullptr);
  SetProgressTitle("Reviewing Upgraded File...Please Wait", 0, true, "");
  bool mismatch = false;
  for (std::int32_t employee : EmployeeCards()) {
    const std::vector<std::int32_t> sets = PaycheckSets(employee);
    for (const auto& [record, category] : AmountHistoryRecords(employee)) {
      if (MonthlyTotal(record) != PaycheckTotal(sets, category)) {
        mismatch = true;
        break;
      }
    }
    if (mismatch) break;
  }
  CloseProgressWindow();
  return mismatch;
}

void ReviewUpgradedPayroll() {
  // Both tests come before the review, so a file that is done or opted out is not walked and shows
  // no progress window.
  if (IsFixUpDone(kFixUpPayrollHistory) || GetPreferenceFlag(kPrefNoPayrollReview) != 0) return;
  if (!ReviewUpgradedFile()) {
    RunOnceFixUp(kFixUpPayrollHistory, kFieldFixUpPayrollHistory, SetBitOnly);
    return;
  }
  PreferenceCheckDialog question(kPayrollReviewDialog, kPrefNoPayrollReview);
  // The done bit stays clear on this path.
  if (question.Result() == kDeclineItem) {
    ProgramFailureFlag = 1;
    return;
  }
  FixPayrollHistory();
}

void FixPayrollHistory() { RunOnceFixUp(kFixUpPayrollHistory, kFieldFixUpPayrollHistory, RebuildPayrollHistory); }

// The payroll accrual rows (see payroll_accrual_rows.h).
#include "reports/calculators/payroll_accrual_rows.h"

#include <algorithm>
#include <cstring>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/fiscal_periods.h"
#include "objects/pay_rates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects/user_restrictions.h"
#include "reports/engine/report_format.h"
#include "reports/fields/report_request.h"

namespace {

// Builds the rows of two payroll accrual reports, one listing activity and one listing balances,
// from payroll journal lines and monthly history sums. BuildAccrualList makes the row object for
// the requested report and calls Build, which collects the employees, turns paycheck lines into
// rows through WalkPaychecks and AddLine, then lets BuildRows complete them from history. The walk
// has to come first, because BuildRows looks at the rows it left. The record list receives row
// numbers counted from 1, which the getters turn back into entries of rows_. Dates, filters and
// the year choice come from the current report request.
constexpr std::int16_t kJournalKindIndex = 4;
constexpr std::int16_t kPayrollJournal = 3;
constexpr std::int16_t kPayrollSource = 113;
constexpr std::int32_t kAccrualsRestrictedKind = 113;
constexpr std::int16_t kHoursSelector = 1;
constexpr std::int16_t kLinkedWagesKind = 224;
// A wage line with this bit set in its journal flags uses up no accrual hours; WalkPaychecks skips
// it.
constexpr std::uint32_t kNotCountedForAccrual = 1u << 12;
constexpr std::int16_t kScratchList = 0;
constexpr int kMonths = 12;

// Owns the rows of the latest build. Null until a list is built and again after
// DestroyPayrollAccrualRows.
std::unique_ptr<PayrollAccrualRows> current;

// Hours are rounded to three decimals after each addition, so that the later tests against 0 are
// not upset by tiny floating-point remainders.
double R3(double x) { return RoundToDecimals(3, x); }

const ReportRequest& Request() { return CurrentReportRequest; }

bool Contains(const std::vector<std::int32_t>& ids, std::int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

DateRec RecOf(DayNumber day) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  return rec;
}

DayNumber MonthStart(DayNumber day) {
  const DateRec r = RecOf(day);
  return DayNumberOf(r.year, r.month, 1);
}

DayNumber MonthEnd(DayNumber day) {
  const DateRec r = RecOf(day);
  return DayNumberOf(r.year, r.month, DaysInMonth(r.month, r.year));
}

// The key of the journal-kind index for a day of the payroll journal.
void PayrollKey(std::uint8_t* key, DayNumber day, std::uint8_t fill) {
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, false, &year, &period);
  const auto year16 = static_cast<std::int16_t>(year);
  std::memset(key, fill, kKeyBufferSize);
  std::memcpy(key, &kPayrollJournal, 2);
  std::memcpy(key + 2, &year16, 2);
  std::memcpy(key + 4, &period, 2);
  std::memcpy(key + 6, &day, 4);
}

AccrualLine LineOf(const std::uint8_t* r) {
  AccrualLine l;
  l.id = GetField<std::int32_t>(r, 8);
  l.employee = GetField<std::int32_t>(r, journal::kCard);
  l.category = GetField<std::int32_t>(r, journal::kPayrollCategory);
  l.detail = GetField<std::int32_t>(r, journal::kPayrollDetail);
  l.transaction = GetField<std::int32_t>(r, journal::kSetId);
  l.date = GetField<DayNumber>(r, journal::kDate);
  l.hours = GetField<double>(r, journal::kQuantity);
  return l;
}

// The payroll lines dated from one day to another, newest first, read
// whole before any is used.
std::vector<std::pair<AccrualLine, std::uint32_t>> PayrollLines(DayNumber from, DayNumber to) {
  std::vector<std::pair<AccrualLine, std::uint32_t>> lines;
  std::uint8_t key[kKeyBufferSize];
  PayrollKey(key, to, 0xFF);
  for (std::uint8_t* r = LTERecord(kRecordTypeJournal, kJournalKindIndex, key); r != nullptr;
       r = PrevRecord(kRecordTypeJournal, kJournalKindIndex)) {
    // The id is taken while the record is still held, since both ways out of the loop body need it
    // for the release.
    const std::int32_t id = GetField<std::int32_t>(r, 8);
    const bool inJournal = GetField<std::int16_t>(r, journal::kJournalClass) == kPayrollJournal;
    const DayNumber date = GetField<DayNumber>(r, journal::kDate);
    if (!inJournal || date < from) {
      ReleaseRecord(kRecordTypeJournal, id);
      break;
    }
    if (GetField<std::int16_t>(r, journal::kSourceKind) == kPayrollSource && date <= to) {
      lines.push_back({LineOf(r), journal::Flags(r)});
    }
    ReleaseRecord(kRecordTypeJournal, id);
  }
  return lines;
}

std::int16_t TypeCodeOf(std::int32_t category) {
  return category > 0 ? PayrollCategory_GetTypeCode(category) : static_cast<std::int16_t>(0);
}

// Two words the paycheck's detail record carries after its header.
void DetailWords(std::int32_t detail, AccrualActivityRow* row) {
  constexpr std::int16_t kRecordTypeJournalDetail = 45;
  constexpr int kFirstWord = 16;
  const std::uint8_t* r = detail > 0 ? UseRecordAtLeast(kRecordTypeJournalDetail, detail, kFirstWord + 8) : nullptr;
  if (r == nullptr) return;
  row->detailWord1 = GetField<std::int32_t>(r, kFirstWord);
  row->detailWord2 = GetField<std::int32_t>(r, kFirstWord + 4);
  ReleaseRecord(kRecordTypeJournalDetail, detail);
}

}  // namespace

// --- History sums -------------------------------------------------------------

double AccrualHistoryHours(std::int32_t employee, std::int32_t category, DayNumber from, DayNumber to) {
  if (employee <= 0 || category <= 0 || from > to) return 0;
  const std::int32_t id = FindPayrollHistoryRecord(employee, category, kHoursSelector);
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize) : nullptr;
  double sum = 0;
  if (r != nullptr) {
    // Month numbers become slot indexes 0 to 11: a range from 10 March to 20 April reads slots 2
    // and 3.
    const int first = std::clamp(RecOf(from).month - 1, 0, kMonths - 1);
    const int last = std::clamp(RecOf(to).month - 1, 0, kMonths - 1);
    for (int m = first; m <= last; ++m) sum = R3(sum + GetField<double>(r, payroll_history::kMonthly + 8 * m));
    ReleaseRecord(kRecordTypePayrollHistory, id);
  }
  // Whole months need no correction, which saves a walk through the journal. For 10 March to 20
  // April the lines of 1-9 March and 21-30 April come off below.
  if (from == MonthStart(from) && to == MonthEnd(to)) return sum;
  // Part months: the lines of the whole months outside the range come off.
  for (const auto& [line, flags] : PayrollLines(MonthStart(from), MonthEnd(to))) {
    if (line.employee != employee || line.category != category || (line.date >= from && line.date <= to)) continue;
    sum = R3(sum - line.hours);
  }
  return sum;
}

// The opening figure of the history record, read for accrual categories only; other types and
// pairs without a history record give 0.
double AccrualCarryOver(std::int32_t employee, std::int32_t category) {
  if (TypeCodeOf(category) != payroll_category::kAccruals) return 0;
  const std::int32_t id = FindPayrollHistoryRecord(employee, category, kHoursSelector);
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double carried = GetField<double>(r, payroll_history::kOpening);
  ReleaseRecord(kRecordTypePayrollHistory, id);
  return carried;
}

// --- PayrollAccrualRows -------------------------------------------------------

std::vector<std::int32_t> PayrollAccrualRows::RunCategories() const {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FirstRecordId(kRecordTypePayrollCategory, 1); id != 0;
       id = NextRecordId(kRecordTypePayrollCategory, 1)) {
    ids.push_back(id);
  }
  std::vector<std::int32_t> run;
  for (const std::int32_t c : ids) {
    if (TypeCodeOf(c) == payroll_category::kAccruals && CategoryChosen(c)) run.push_back(c);
  }
  return run;
}

// An empty filter slot means no choice was made, so every category passes; EmployeeChosen follows
// the same rule with slot 0.
bool PayrollAccrualRows::CategoryChosen(std::int32_t category) const {
  const std::vector<std::int32_t>& chosen = Request().filterSlots[1];
  return chosen.empty() || Contains(chosen, category);
}

bool PayrollAccrualRows::EmployeeChosen(std::int32_t employee) const {
  const std::vector<std::int32_t>& chosen = Request().filterSlots[0];
  return chosen.empty() || Contains(chosen, employee);
}

// 1 January of the payroll year, or of the year before when the choice is 0: with payroll year
// 2024, choice 0 gives 1 January 2023.
DayNumber PayrollAccrualRows::YearStart() const {
  const std::int32_t year = GetCurrentPayrollYear() - (Request().payrollYearChoice == 0 ? 1 : 0);
  return DayNumberOf(year, 1, 1);
}

// With the restriction bit set nothing is built and the list stays as it was. The list passed in
// must not be list 0, which serves as scratch space here and is freed at the end.
void PayrollAccrualRows::Build(std::int16_t list) {
  if (IsRestrictionBitSet(UserRestrictions.barredKinds, kAccrualsRestrictedKind)) return;
  Clear();
  ResetRecordList(kScratchList);
  CardKeyFind(kScratchList, card::kEmployee, 0, true);
  // A copy of the ids, so the walk and BuildRows don't depend on what happens to the scratch list
  // meanwhile.
  const std::vector<std::int32_t> employees(RecordListBlock(kScratchList),
                                            RecordListBlock(kScratchList) + RecordListCount(kScratchList));
  WalkPaychecks(employees);
  BuildRows(list, employees);
  FreeRecordList(kScratchList);
  // Sorts by employee first, then by category within the employee.
  LoadedReportFormat.sortLevels = {{kAccrualEmployeeSortField, -1, -1, 0}, {kAccrualCategorySortField, -1, -1, 0}};
}

// Sorts each paycheck line into hours earned, hours used or neither. A line of an accrual category
// is passed on with link 0; a wage line is passed on once for each accrual category it draws from.
void PayrollAccrualRows::WalkPaychecks(const std::vector<std::int32_t>& employees) {
  const std::vector<std::int32_t>& chosen = Request().filterSlots[1];
  std::vector<std::int32_t> accruals = chosen;
  if (accruals.empty()) accruals = RunCategories();
  // Wage categories linked to at least one of the accruals, each once. They let the loop below
  // drop unrelated wage lines before it loads any id lists.
  std::vector<std::int32_t> linkedWages;
  for (const std::int32_t accrual : accruals) {
    for (const std::int32_t wage : LoadIdList(kLinkedWagesKind, kRecordTypePayrollCategory, accrual)) {
      if (!Contains(linkedWages, wage)) linkedWages.push_back(wage);
    }
  }
  for (const auto& [line, flags] : PayrollLines(Request().fromDate, Request().toDate)) {
    if (!Contains(employees, line.employee) || line.category <= 0) continue;
    const std::int16_t type = TypeCodeOf(line.category);
    // When categories were chosen, being among them is enough and the type isn't checked; without
    // a choice the category must be of the accrual type.
    const bool accrual = chosen.empty() ? type == payroll_category::kAccruals : Contains(chosen, line.category);
    if (accrual) {
      AddLine(line, 0);
      continue;
    }
    if (type != payroll_category::kWages || (flags & kNotCountedForAccrual) != 0 ||
        !Contains(linkedWages, line.category)) {
      continue;
    }
    const std::vector<std::int32_t> own =
        LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, line.employee);
    // The accrual must be linked to the wage, belong to the employee and pass the filter. An
    // 8-hour wage line whose category has two such accruals makes two calls of 8 hours each.
    for (const std::int32_t linked :
         LoadIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, line.category)) {
      if (Contains(own, linked) && CategoryChosen(linked)) AddLine(line, linked);
    }
  }
}

// --- AccrualActivityRows ------------------------------------------------------

const AccrualActivityRow* AccrualActivityRows::Row(std::int32_t row) const {
  return row >= 1 && row <= RowCount() ? &rows_[static_cast<std::size_t>(row - 1)] : nullptr;
}

std::int32_t AccrualActivityRows::GetRowEmployee(std::int32_t row) const {
  const AccrualActivityRow* r = Row(row);
  return r != nullptr ? r->employee : 0;
}

std::int32_t AccrualActivityRows::GetRowCategory(std::int32_t row) const {
  const AccrualActivityRow* r = Row(row);
  return r != nullptr ? r->category : 0;
}

// Hours used are stored positive and get their minus sign here; a row counts as use when it has a
// wage category.
double AccrualActivityRows::SignedHours(std::int32_t row) const {
  const AccrualActivityRow* r = Row(row);
  if (r == nullptr) return 0;
  return r->wageCategory != 0 ? -r->hours : r->hours;
}

bool AccrualActivityRows::IsAccrual(std::int32_t row) const {
  const AccrualActivityRow* r = Row(row);
  return r != nullptr && r->wageCategory == 0;
}

void AccrualActivityRows::AddLine(const AccrualLine& line, std::int32_t linkedAccrual) {
  AccrualActivityRow row;
  row.employee = line.employee;
  row.date = line.date;
  row.transaction = line.transaction;
  row.hours = line.hours;
  // For hours used, the row goes under the accrual category and remembers the wage category it
  // came from, which is what SignedHours and IsAccrual test.
  if (linkedAccrual != 0) {
    row.category = linkedAccrual;
    row.wageCategory = line.category;
    row.detail = line.detail;
    DetailWords(line.detail, &row);
  } else {
    row.category = line.category;
  }
  rows_.push_back(row);
}

// Adds rows for one employee and category from history: one for each listed month with hours. When
// there are none, and the paychecks had no line for the pair either, a single row with 0 hours may
// stand in, marked as having only earlier activity or only an opening balance.
void AccrualActivityRows::ScanHistory(std::int32_t employee, std::int32_t category,
                                      const std::vector<DayNumber>& monthStarts, bool metInPaychecks,
                                      std::vector<AccrualActivityRow>* scan) const {
  const ReportRequest& r = Request();
  bool made = false;
  for (const DayNumber m : monthStarts) {
    const double hours = AccrualHistoryHours(employee, category, m, MonthEnd(m));
    if (hours == 0) continue;
    scan->push_back({employee, category, 0, 0, hours, m, 0, 0, -1, kAccrualRowLine});
    made = true;
  }
  if (made || metInPaychecks) return;
  const DayNumber y1 = YearStart();
  if (!monthStarts.empty()) {
    double earlier = 0;
    for (DayNumber m = y1; m < r.fromDate; m = MonthEnd(m) + 1) {
      // Only months that end before the period count: with a period from 15 March, January and
      // February are added and March is left out.
      if (MonthEnd(m) < r.fromDate) earlier = R3(earlier + AccrualHistoryHours(employee, category, m, MonthEnd(m)));
    }
    if (earlier != 0) {
      scan->push_back({employee, category, 0, 0, 0, r.fromDate, 0, 0, -1, kAccrualRowEarlierOnly});
      return;
    }
  }
  // The carried hours belong to the start of the year, so they count only if the period doesn't
  // begin before it.
  const double carried = r.fromDate >= y1 ? AccrualCarryOver(employee, category) : 0;
  const double opening = R3(carried + AccrualHistoryHours(employee, category, y1, r.fromDate));
  if (opening != 0) scan->push_back({employee, category, 0, 0, 0, r.fromDate, 0, 0, -1, kAccrualRowOpeningOnly});
}

void AccrualActivityRows::BuildRows(std::int16_t list, const std::vector<std::int32_t>& employees) {
  const ReportRequest& r = Request();
  std::vector<DayNumber> monthStarts;
  // First days of the months that begin within the period: 15 March to 10 May gives 1 April and 1
  // May. A period inside one month that starts after the 1st gives none.
  for (DayNumber m = r.fromDate == MonthStart(r.fromDate) ? r.fromDate : MonthEnd(r.fromDate) + 1; m <= r.toDate;
       m = MonthEnd(m) + 1) {
    monthStarts.push_back(m);
  }
  const std::vector<std::int32_t> categories = RunCategories();
  // History rows are kept apart until the loops are done, so met reflects paycheck rows alone and
  // rows_ doesn't change while it is being read.
  std::vector<AccrualActivityRow> scan;
  for (const std::int32_t employee : employees) {
    if (!EmployeeChosen(employee)) continue;
    std::vector<std::int32_t> met;
    for (const AccrualActivityRow& row : rows_) {
      if (row.employee == employee && !Contains(met, row.category)) met.push_back(row.category);
    }
    const std::vector<std::int32_t> own = LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee);
    for (const std::int32_t category : categories) {
      if (!Contains(own, category)) continue;
      // Keeps a pair from being scanned twice if an employee or category id turns up again; a pair
      // whose scan gave no row is simply tried again.
      const bool scanned = std::any_of(scan.begin(), scan.end(), [&](const AccrualActivityRow& s) {
        return s.employee == employee && s.category == category;
      });
      if (!scanned) ScanHistory(employee, category, monthStarts, Contains(met, category), &scan);
    }
  }
  rows_.insert(rows_.end(), scan.begin(), scan.end());
  for (std::int32_t n = 1; n <= RowCount(); ++n) AppendToRecordList(list, n);
}

// --- AccrualBalanceRows -------------------------------------------------------

const AccrualBalanceRow* AccrualBalanceRows::Row(std::int32_t row) const {
  return row >= 1 && row <= RowCount() ? &rows_[static_cast<std::size_t>(row - 1)] : nullptr;
}

std::int32_t AccrualBalanceRows::GetRowEmployee(std::int32_t row) const {
  const AccrualBalanceRow* r = Row(row);
  return r != nullptr ? r->employee : 0;
}

std::int32_t AccrualBalanceRows::GetRowCategory(std::int32_t row) const {
  const AccrualBalanceRow* r = Row(row);
  return r != nullptr ? r->category : 0;
}

// The pointer points into rows_ and holds only until another row is added.
AccrualBalanceRow* AccrualBalanceRows::FindRow(std::int32_t employee, std::int32_t category) {
  for (AccrualBalanceRow& row : rows_) {
    if (row.employee == employee && row.category == category) return &row;
  }
  return nullptr;
}

// Keeps one row per employee and accrual category; hours from wage lines add to used, those of the
// accrual category itself to accrued.
void AccrualBalanceRows::AddLine(const AccrualLine& line, std::int32_t linkedAccrual) {
  const std::int32_t category = linkedAccrual != 0 ? linkedAccrual : line.category;
  AccrualBalanceRow* row = FindRow(line.employee, category);
  if (row == nullptr) {
    rows_.push_back({line.employee, category, 0, 0, 0, 0, 0});
    row = &rows_.back();
  }
  double& sum = linkedAccrual != 0 ? row->used : row->accrued;
  sum = R3(sum + R3(line.hours));
}

// Brings each pair into line with history, so that accrued less used equals the history's change
// over the period, then works out balance and value. Pairs without paycheck lines get a row only
// when they have an opening balance or activity.
void AccrualBalanceRows::BuildRows(std::int16_t list, const std::vector<std::int32_t>& employees) {
  const ReportRequest& r = Request();
  const DayNumber y1 = YearStart();
  const std::vector<std::int32_t> categories = RunCategories();
  for (const std::int32_t employee : employees) {
    for (const std::int32_t category : categories) {
      const double carried = AccrualCarryOver(employee, category);
      // Hours from the start of the year to the day before the period; 0 when the period starts on
      // 1 January.
      const double before = AccrualHistoryHours(employee, category, y1, r.fromDate - 1);
      const double toEnd = AccrualHistoryHours(employee, category, y1, r.toDate);
      AccrualBalanceRow* row = FindRow(employee, category);
      if (row != nullptr) {
        // What history has beyond the paycheck lines. With 10 hours before, 18 to the end, 6
        // accrued and 2 used, the rest is 4 and accrued becomes 10. With 12 to the end the rest is
        // -2 and used becomes 4. Neither column is lowered by this.
        const double rest = R3(toEnd - before - row->accrued + row->used);
        if (rest >= 0) {
          row->accrued = R3(row->accrued + rest);
        } else {
          row->used = R3(row->used - rest);
        }
        row->opening = R3(carried + before);
      } else {
        const double activity = R3(toEnd - before);
        const double opening = R3(carried + before);
        if (activity == 0 && opening == 0) continue;
        // A negative change is shown as positive hours used: -3 gives 0 accrued and 3 used.
        rows_.push_back(
            {employee, category, opening, activity >= 0 ? activity : 0, activity < 0 ? -activity : 0, 0, 0});
      }
    }
  }
  // Done last, since opening, accrued and used are final only after the loop above. Value is the
  // balance in hours times the employee's hourly rate, to two decimals.
  for (AccrualBalanceRow& row : rows_) {
    row.balance = R3(row.opening + row.accrued - row.used);
    row.value = RoundToDecimals(2, row.balance * Employee_GetHourlyRate(row.employee));
  }
  for (std::int32_t n = 1; n <= RowCount(); ++n) AppendToRecordList(list, n);
}

// --- The current row builder --------------------------------------------------

PayrollAccrualRows* CurrentPayrollAccrualRows() { return current.get(); }

void DestroyPayrollAccrualRows() { current.reset(); }

namespace {

// Drops the previous rows before making new ones. Any report id other than the activity report's
// gets the balance rows.
void BuildAccrualList(std::int16_t n) {
  current.reset();
  if (Request().reportId == kAccrualActivityReport) {
    current = std::make_unique<AccrualActivityRows>();
  } else {
    current = std::make_unique<AccrualBalanceRows>();
  }
  current->Build(n);
}

}  // namespace

// Ties the builder to its list number; needed before that list is asked for.
void RegisterPayrollAccrualList() { SetRecordListCase(kPayrollAccrualList, BuildAccrualList); }

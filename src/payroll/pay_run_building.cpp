#include "payroll/pay_run_building.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_run.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "payroll/pay_run_time_entries.h"
#include "payroll/paycheck_lines.h"
#include "payroll/paycheck_standard_pay.h"
#include "timebilling/activity_slip_record.h"

namespace {

constexpr std::int16_t kPrefTimesheets = 1011;
constexpr std::int32_t kRecalculateFromWages = 39;
constexpr std::uint32_t kNotFromTimesheets = 1u << 21;
constexpr std::uint32_t kPayMethodMask = 3;
// Timesheet entry statuses: chosen for the run, taken into it.
constexpr std::int32_t kEntryChosen = 1;
constexpr std::int32_t kEntryTaken = 2;

PayRun* openRun = nullptr;

struct EmployeeCard {
  bool found = false;
  bool hourly = false;
  std::uint32_t flags = 0;
  std::int16_t delivery = 0;
};

EmployeeCard ReadEmployee(std::int32_t id) {
  EmployeeCard e;
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength) : nullptr;
  if (r == nullptr) return e;
  e.found = true;
  e.flags = GetField<std::uint32_t>(r, card::kFlags);
  e.hourly = (e.flags & card::kFlagHourly) != 0;
  e.delivery = GetField<std::int16_t>(r, card::kDelivery);
  ReleaseRecord(kRecordTypeCard, id);
  return e;
}

bool PaidFromTimesheets(const EmployeeCard& e) {
  return GetPreferenceFlag(kPrefTimesheets) != 0 && e.hourly && (e.flags & kNotFromTimesheets) == 0;
}

std::int32_t PayMethodOf(const EmployeeCard& e) {
  return static_cast<std::int32_t>((e.flags >> card::kPaymentKindShift) & kPayMethodMask);
}

struct TimeEntry {
  std::int32_t id;
  std::int32_t employee;
  DayNumber date;
  std::int32_t status;
};

// An active employee card in the local currency of the run's frequency
// (any for a run of every employee), or the run's one employee.
bool PaysEmployee(const PayRun& run, std::int32_t employee) {
  if (run.employee != 0) return employee == run.employee;
  const std::uint8_t* r = employee > 0 ? UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength) : nullptr;
  if (r == nullptr) return false;
  const bool pays = GetField<std::int16_t>(r, card::kType) == card::kEmployee &&
                    GetField<std::int16_t>(r, card::kInactive) == 0 && GetField<std::int32_t>(r, card::kCurrency) == 0 &&
                    (run.runCode == kRunEveryEmployee || GetField<std::int16_t>(r, card::kLayout) == run.runCode);
  ReleaseRecord(kRecordTypeCard, employee);
  return pays;
}

// The payroll entries (slips and timesheet entries with a payroll
// category, open, chosen or taken) of the run's employees dated inside its
// period, by employee and date.
std::vector<TimeEntry> RunTimeEntries(const PayRun& run) {
  std::vector<TimeEntry> entries;
  for (const std::int16_t kind : {activity_slip::kKindSlip, activity_slip::kKindTimesheetEntry}) {
    std::uint8_t key[2];
    std::memcpy(key, &kind, 2);
    for (std::int32_t id = FindRecordId(kRecordTypeActivitySlip, activity_slip::kIndexKindEmployee, key, 2, kRelationEqual);
         id != 0;
         id = NextMatchingRecordId(kRecordTypeActivitySlip, activity_slip::kIndexKindEmployee, key, 2, kRelationEqual)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
      if (r == nullptr) continue;
      const TimeEntry e{id, GetField<std::int32_t>(r, activity_slip::kEmployee), GetField<DayNumber>(r, activity_slip::kDate),
                        static_cast<std::int32_t>(GetField<std::uint32_t>(r, activity_slip::kPayrollFlags) &
                                                  activity_slip::kPayrollStatusMask)};
      const bool payroll = GetField<std::int32_t>(r, activity_slip::kPayrollCategory) != 0;
      ReleaseRecord(kRecordTypeActivitySlip, id);
      if (payroll && e.status <= kEntryTaken && e.date >= run.periodStart && e.date <= run.periodEnd) {
        entries.push_back(e);
      }
    }
  }
  std::erase_if(entries, [&run](const TimeEntry& e) { return !PaysEmployee(run, e.employee); });
  std::stable_sort(entries.begin(), entries.end(), [](const TimeEntry& a, const TimeEntry& b) {
    return a.employee != b.employee ? a.employee < b.employee : a.date < b.date;
  });
  return entries;
}

void BuildTimeEntries(std::int16_t n) {
  if (openRun == nullptr) return;
  for (const TimeEntry& e : RunTimeEntries(*openRun)) AppendToRecordList(n, e.id);
}

// An employee paid from timesheets joins the run only with entries chosen
// or taken for it.
void BuildRunEmployees(std::int16_t n) {
  if (openRun == nullptr) return;
  if (openRun->employee != 0) {
    AppendToRecordList(n, openRun->employee);
  } else {
    AppendCardsOfKindFiltered(n, card::kEmployee, true, false, static_cast<std::int16_t>(openRun->runCode), 0);
  }
  if (!openRun->timesheets) return;
  const std::vector<TimeEntry> entries = RunTimeEntries(*openRun);
  const std::vector<std::int32_t> cards(RecordListBlock(n), RecordListBlock(n) + RecordListCount(n));
  for (const std::int32_t employee : cards) {
    if (!PaidFromTimesheets(ReadEmployee(employee))) continue;
    const bool taken = std::any_of(entries.begin(), entries.end(), [employee](const TimeEntry& e) {
      return e.employee == employee && (e.status == kEntryChosen || e.status == kEntryTaken);
    });
    if (!taken) RemoveFromRecordList(n, employee);
  }
}

void BuildIncludedEmployees(std::int16_t n) {
  if (openRun == nullptr) return;
  for (const std::unique_ptr<PayRunLine>& line : openRun->lines) {
    if (line != nullptr && line->included) AppendToRecordList(n, line->paycheck.employee);
  }
}

bool RunHasEmployee(std::int32_t card) { return IsRecordListBuilt(kPayRunEmployees) && IsInRecordList(card, kPayRunEmployees); }

bool RunUsesCategory(std::int32_t category) {
  if (openRun == nullptr) return false;
  for (const std::unique_ptr<PayRunLine>& line : openRun->lines) {
    if (line == nullptr) continue;
    for (std::int32_t i = 1; i < LineCount(line->lines); ++i) {
      if (line->lines[i].payrollCategory == category) return true;
    }
  }
  return false;
}

// The employee's standard pay, made when it has none; 0 when it cannot be.
std::int32_t StandardPayOf(std::int32_t employee) {
  const std::int32_t chain = Card_GetStandardPayChain(employee);
  if (chain != 0) return chain;
  if (BeginUpdate() == 0) return 0;
  TransactionLine* scratch = nullptr;
  StandardPay_Rebuild(employee, 0, &scratch, false);
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &scratch);
  EndUpdate();
  return Card_GetStandardPayChain(employee);
}

void ClearLineAmounts(TransactionLine* lines) {
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    TransactionLine& line = lines[i];
    line.debit = line.credit = line.quantity = line.taxDebit = line.taxCredit = 0;
  }
}

std::unique_ptr<PayRunLine> BuildPaycheck(const PayRun& run, std::int32_t employee, std::int32_t chain) {
  auto line = std::make_unique<PayRunLine>();
  PaycheckModel& p = line->paycheck;
  const EmployeeCard card = ReadEmployee(employee);
  p.employee = employee;
  p.payeeAddress = Card_FormatAddressBlock(1, employee).c_str();
  p.baseWageCategory = CompanyBaseWageCategory(card.hourly);
  p.chequeFlag = true;
  p.frequency = run.runCode;
  p.payPeriods = run.payPeriods;
  p.payDate = run.payDate;
  p.periodStart = run.periodStart;
  p.periodEnd = run.periodEnd;
  const bool fromTimesheets = PaidFromTimesheets(card);
  p.payMethod = PayMethodOf(card);
  p.payFromAccount = PayRun_AccountOfMethod(run, p.payMethod);
  if (p.payMethod == kPayMethodElectronic) {
    p.paymentDetails = std::make_unique<BankDetails>(0);
    p.paymentDetails->LoadFromCard(employee, 0);
  }
  p.deliveryStatus = card.delivery;
  const std::vector<std::int32_t> entries = PaycheckLineEntries(employee);
  PaycheckModel_BeginLines(p, &line->lines, entries, fromTimesheets);
  TransactionLine* standard = nullptr;
  PaycheckModel_LoadStandardPayLines(p, chain, &standard, fromTimesheets);
  PaycheckModel_LoadStandardPayMemo(p, chain, line->lines);
  PaycheckModel_ScaleLines(p, line->lines, standard, true, run.payPeriods, fromTimesheets);
  PaycheckModel_Recalculate(p, line->lines, entries, kRecalculateFromWages, true);
  PaycheckModel_ScaleLines(p, line->lines, standard, false, run.payPeriods, false);
  PaycheckModel_Recalculate(p, line->lines, entries, kRecalculateFromWages, false);
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &standard);
  if (run.runCode == kRunEveryEmployee) ClearLineAmounts(line->lines);
  EmployeePaySnapshot_Load(&line->snapshot, employee);
  return line;
}

}  // namespace

void ProcessPayroll_SetOpenRun(PayRun* run) {
  openRun = run;
  SetProcessPayrollWindow(run != nullptr ? RunHasEmployee : nullptr);
  SetPayRunCategoryTest(run != nullptr ? RunUsesCategory : nullptr);
}

PayRun* ProcessPayroll_OpenRun() { return openRun; }

void ProcessPayroll_SetStandardPay(std::int32_t employee, std::int32_t standardPay) {
  if (openRun == nullptr || employee <= 0) return;
  for (const std::unique_ptr<PayRunLine>& line : openRun->lines) {
    if (line != nullptr && line->snapshot.employee == employee) line->snapshot.standardPay = standardPay;
  }
}

void InstallPayRunListCases() {
  SetRecordListCase(kPayRunEmployees, BuildRunEmployees);
  SetRecordListCase(kPayRunTimeEntries, BuildTimeEntries);
  SetRecordListCase(kPayRunIncluded, BuildIncludedEmployees);
}

void ProcessPayroll_BuildRun(PayRun* run, bool rebuild) {
  if (rebuild || !IsRecordListBuilt(kPayRunEmployees)) BuildRecordList(kPayRunEmployees);
  const std::int32_t count = RecordListCount(kPayRunEmployees);
  if (count == 0 || (!rebuild && !run->lines.empty())) return;
  const bool firstBuild = run->lines.empty();
  run->lines.clear();
  run->lines.resize(static_cast<std::size_t>(count));
  const std::vector<std::int32_t> employees(RecordListBlock(kPayRunEmployees),
                                            RecordListBlock(kPayRunEmployees) + count);
  // The paychecks read the file as it was when the run began, without a
  // look for other users' changes at each record read.
  BeginHeldReads();
  for (std::size_t i = 0; i < employees.size(); ++i) {
    const std::int32_t chain = StandardPayOf(employees[i]);
    if (chain != 0) run->lines[i] = BuildPaycheck(*run, employees[i], chain);
  }
  EndHeldReads();
  if (!IsRecordListBuilt(kPayRunTimeEntries)) BuildRecordList(kPayRunTimeEntries);
  std::vector<std::int32_t> timed;
  const std::vector<std::int32_t> entries(RecordListBlock(kPayRunTimeEntries),
                                          RecordListBlock(kPayRunTimeEntries) + RecordListCount(kPayRunTimeEntries));
  for (const std::int32_t entry : entries) {
    AddActivitySlipToPayRun(run, entry);
    const std::int32_t employee = PayRun_SlipEmployee(entry);
    if (std::find(timed.begin(), timed.end(), employee) == timed.end()) timed.push_back(employee);
  }
  ReduceSalaryByTimesheetHours(run, timed);
  if (!firstBuild) return;
  for (const std::unique_ptr<PayRunLine>& line : run->lines) {
    if (line != nullptr) line->included = run->runCode != kRunEveryEmployee;
  }
}

#include "payroll/pay_run_selection.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "payroll/paycheck_checks.h"
#include "timebilling/activity_slip_record.h"
#include "windows/posted_commands.h"

namespace {

constexpr std::int16_t kRunMessages = 16200;
constexpr std::int16_t kFrequencyNames = 16201;
constexpr std::int16_t kItemNoStateTax = 79;
constexpr std::int16_t kItemNoLocalTax = 82;
constexpr std::int32_t kCheckMode = 0;
constexpr std::int16_t kPayDateAlert = 7050;
constexpr std::int32_t kEntryStatusField = 16824;
constexpr std::uint32_t kEntryChosen = 1;
constexpr std::uint32_t kEntryTaken = 2;
constexpr std::int32_t kSlipWindowKind = 156;

struct CardFacts {
  bool found = false;
  bool employeeCard = false;
  bool foreign = false;
  bool inactive = false;
  std::int16_t frequency = 0;
  std::int32_t stateTax = 0;
  std::int32_t localTax = 0;
};

EmployeeTaxChoiceOpener taxChoiceOpener = nullptr;

CardFacts ReadCard(std::int32_t id) {
  CardFacts c;
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength) : nullptr;
  if (r == nullptr) return c;
  c.found = true;
  c.employeeCard = GetField<std::int16_t>(r, card::kType) == card::kEmployee;
  c.foreign = GetField<std::int32_t>(r, card::kCurrency) != 0;
  c.inactive = GetField<std::int16_t>(r, card::kInactive) != 0;
  c.frequency = GetField<std::int16_t>(r, card::kLayout);
  c.stateTax = GetField<std::int32_t>(r, card::kTaxRef312);
  c.localTax = GetField<std::int32_t>(r, card::kTaxRef308);
  ReleaseRecord(kRecordTypeCard, id);
  return c;
}

std::int32_t NobodyToPay(const PayRun& run) {
  if (run.employee != 0) return 12;
  if (run.runCode == kRunEveryEmployee) return 1;
  return run.timesheets ? 13 : 2;
}

// The first problem of an employee of the run's card: a pay frequency the
// tax tables do not know, then a missing state or local tax.
std::int32_t CheckEmployee(const CardFacts& c) {
  if (c.frequency < 1 || c.frequency > 4) return 8;
  if (c.stateTax == 0) return 6;
  return c.localTax == 0 ? 7 : 0;
}

// Whether a payroll entry the run holds, open or chosen, belongs to an
// employee card since made inactive and put on another pay frequency than
// the run's; a run of every employee counts as a frequency of its own.
bool IsEntryOfInactiveEmployeeElsewhere(const PayRun& run, std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
  if (r == nullptr) return false;
  const std::int32_t employee = GetField<std::int32_t>(r, activity_slip::kEmployee);
  const bool payroll = GetField<std::int32_t>(r, activity_slip::kPayrollCategory) != 0;
  const std::uint32_t flags = GetField<std::uint32_t>(r, activity_slip::kPayrollFlags);
  ReleaseRecord(kRecordTypeActivitySlip, id);
  if (employee == 0 || !payroll || (flags & activity_slip::kPayrollStatusMask) > kEntryChosen) return false;
  const CardFacts c = ReadCard(employee);
  return c.employeeCard && c.frequency != run.runCode && c.inactive;
}

bool HasEntryOfInactiveEmployeeElsewhere(const PayRun& run) {
  if (!IsRecordListBuilt(kPayRunTimeEntries)) return false;
  for (std::int32_t i = 0; i < RecordListCount(kPayRunTimeEntries); ++i) {
    if (IsEntryOfInactiveEmployeeElsewhere(run, RecordListBlock(kPayRunTimeEntries)[i])) return true;
  }
  return false;
}

}  // namespace

std::int32_t ProcessPayroll_CheckSelection(PayRun* run, std::int32_t* lacking) {
  *lacking = 0;
  if (run->employee == 0 && run->runCode < 1) return 3;
  if (run->employee != 0) {
    const CardFacts c = ReadCard(run->employee);
    if (!c.found || !c.employeeCard || c.foreign) return 8;
    if (c.inactive) return 9;
  }
  BuildRecordList(kPayRunEmployees);
  FreeRecordList(kPayRunIncluded);
  if (RecordListCount(kPayRunEmployees) == 0) return NobodyToPay(*run);
  if (CheckPayrollDate(run->payDate, kCheckMode, false) != 0) return 11;
  if (HasEntryOfInactiveEmployeeElsewhere(*run)) return 4;
  for (std::int32_t i = 0; i < RecordListCount(kPayRunEmployees); ++i) {
    const std::int32_t employee = RecordListBlock(kPayRunEmployees)[i];
    if (const std::int32_t code = CheckEmployee(ReadCard(employee)); code != 0) {
      *lacking = employee;
      return code;
    }
  }
  return 0;
}

void SetEmployeeTaxChoiceOpener(EmployeeTaxChoiceOpener opener) { taxChoiceOpener = opener; }

void ProcessPayroll_ShowSelectionMessage(const PayRun& run, std::int32_t code, std::int32_t lacking) {
  const std::string frequency = GetIndString(kFrequencyNames, static_cast<std::int16_t>(run.runCode)).c_str();
  switch (code) {
    case 1: AlertFromStringList(kRunMessages, 118); return;
    case 2: AlertListStringParams(kRunMessages, 64, frequency.c_str(), "", "", ""); return;
    case 3: AlertFromStringList(kRunMessages, 105); return;
    case 4: AlertFromStringList(kRunMessages, 65); return;
    case 6:
    case 7: {
      const std::string name = Card_GetDisplayName(lacking).c_str();
      AlertListStringParams(kRunMessages, code == 6 ? kItemNoStateTax : kItemNoLocalTax, name.c_str(), "", "", "");
      if (taxChoiceOpener != nullptr) taxChoiceOpener(lacking, code == 6);
      return;
    }
    case 8: AlertFromStringList(kRunMessages, 123); return;
    case 9: AlertFromStringList(kRunMessages, 124); return;
    case 11:
      // Outside the payroll year has its own alert; a date class shows its
      // date message.
      if (CheckPayrollDate(run.payDate, kCheckMode, false) == 14) {
        AlertKind2(kPayDateAlert);
      } else {
        CheckPayrollDate(run.payDate, kCheckMode, true);
      }
      ProgramFailureFlag = 0;
      return;
    case 12: AlertFromStringList(kRunMessages, 134); return;
    case 13: AlertListStringParams(kRunMessages, 136, frequency.c_str(), "", "", ""); return;
    default: return;
  }
}

void ProcessPayroll_TakeChosenTimeEntries() {
  BuildRecordList(kPayRunTimeEntries);
  bool changed = false;
  for (std::int32_t i = 0; i < RecordListCount(kPayRunTimeEntries); ++i) {
    const std::int32_t id = RecordListBlock(kPayRunTimeEntries)[i];
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    if (r == nullptr) continue;
    const std::uint32_t flags = GetField<std::uint32_t>(r, activity_slip::kPayrollFlags);
    if ((flags & activity_slip::kPayrollStatusMask) == kEntryChosen) {
      PutField<std::uint32_t>(r, activity_slip::kPayrollFlags, (flags & ~activity_slip::kPayrollStatusMask) | kEntryTaken);
      MarkRecordChanged(kEntryStatusField, id);
      changed = true;
    }
    ReleaseRecord(kRecordTypeActivitySlip, id);
  }
  if (!changed) return;
  PostRefreshWindowsOfKind(kSlipWindowKind);
  PostRefreshAndRecord(kPayRunTimeEntries, true);
}

// Fuzz target of the timesheet import's rows: the input is a comma file
// whose columns feed the 14 fields of kind 26 in order (the employee's
// names, wage category, job, the customer's names, notes, date, hours,
// the employee's card ID and record id, second text, the customer's card
// ID and record id). The file is imported into a company file with time
// sheets on, the employee Ruth Ames (card ID EMP-1) linked to the hourly
// wage category Hourly Wages, and the customer Acme Stores (C-1). Every
// entry must be a timesheet entry: no activity, not chargeable, paid as
// wages under Hourly Wages for Ruth Ames, with finite hours other than 0.
// No more entries than the file has bytes. An internal error ends the
// input's run and the next one starts on a company file made afresh.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_company.h"
#include "interchange/fuzz_import_file.h"
#include "cards/card_creation.h"
#include "cards/employee_payroll.h"
#include "core/dates.h"
#include "core/failure.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/record_importers.h"
#include "interchange/timesheet_import.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "timebilling/activity_slip_record.h"

namespace {

std::int32_t employee = 0;
std::int32_t hourly = 0;

void Require(bool held) {
  if (!held) std::abort();
}

void MakeCompany() {
  if (!BeginUpdate()) __builtin_trap();
  fuzzcompany::MakeTopHeaders();
  std::int32_t customer = 0;
  CreateCard(&employee, 3, "Ruth Ames", "EMP-1", false, false, false);
  CreateCard(&customer, 1, "Acme Stores", "C-1", false, false, false);
  if (employee == 0 || customer == 0) __builtin_trap();
  NewRecord(kRecordTypePayrollCategory, payroll_category::kWages, &hourly);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, hourly, payroll_category::kFullSize);
  if (r == nullptr) __builtin_trap();
  PutField<std::int16_t>(r, payroll_category::kTypeCode, payroll_category::kWages);
  PutField<std::uint32_t>(r, payroll_category::kFlags, payroll_category::kHourlyBit);
  PutFieldText(r, payroll_category::kName, "Hourly Wages", payroll_category::kNameLength);
  ReleaseRecord(kRecordTypePayrollCategory, hourly);
  AddCategoryToEmployee(employee, hourly);
  SetPreferenceFlag(1011, 1);
  EndUpdate();
  RegisterRecordImporters();
  TodayDayNumber = DayNumberOf(2025, 6, 15);
}

std::string FilePath() { return fuzzscratch::File("timesheets.csv"); }

void CheckEntry(const std::uint8_t* s) {
  Require(GetField<std::int32_t>(s, activity_slip::kActivity) == 0);
  Require(GetField<std::int16_t>(s, activity_slip::kStatus) == activity_slip::kStatusNonChargeable);
  Require((GetField<std::uint32_t>(s, activity_slip::kPayrollFlags) & (1u << 4)) != 0);
  Require(GetField<std::int32_t>(s, activity_slip::kPayrollCategory) == hourly);
  Require(GetField<std::int32_t>(s, activity_slip::kEmployee) == employee);
  const double hours = GetField<double>(s, activity_slip::kUnits);
  Require(std::isfinite(hours) && hours != 0);
}

// Checks every entry; answers how many there are.
std::size_t CheckEntries() {
  std::size_t count = 0;
  const std::int16_t kind = activity_slip::kKindTimesheetEntry;
  std::uint8_t* r = FindRecord(kRecordTypeActivitySlip, activity_slip::kIndexKindEmployee,
                               reinterpret_cast<const std::uint8_t*>(&kind), 2, kRelationEqual);
  while (r != nullptr) {
    const std::int32_t id = RecordImageId(r);
    if (GetRecordSize(r) >= activity_slip::kSize) CheckEntry(r);
    ++count;
    ReleaseRecord(kRecordTypeActivitySlip, id);
    r = NextMatchingRecord(kRecordTypeActivitySlip, activity_slip::kIndexKindEmployee,
                           reinterpret_cast<const std::uint8_t*>(&kind), 2, kRelationEqual);
  }
  return count;
}

// Column n feeds field-list position n.
void MatchInOrder(std::int32_t kind) {
  ImportFieldOrder.assign(static_cast<std::size_t>(CountImportFields(kind)), 0);
  for (std::size_t p = 0; p < ImportFieldOrder.size(); ++p) ImportFieldOrder[p] = static_cast<std::int16_t>(p + 1);
}

void ImportRows(const std::uint8_t* data, std::size_t size) {
  const std::size_t before = CheckEntries();
  ImportRunSettings settings;
  settings.importKind = kTimesheetImportKind;
  fuzzimport::ImportCommaFile(FilePath(), data, size, settings, MatchInOrder);
  Require(CheckEntries() <= before + size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 1) fuzzcompany::RunInput(data, size, nullptr, MakeCompany, ImportRows);
  return 0;
}

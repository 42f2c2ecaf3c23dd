// Fuzz target of the activity slips import's rows: the input is a comma
// file whose columns feed the 20 fields of kind 4 in order (the card's
// names, slip ID, date, activity ID, the customer's names, units, rate,
// job, notes, adjustment amount and units, billed amount and units, start
// and stop times, wage category, card ID, record id). The file is imported
// into a company file with the employee Ruth Ames (card ID EMP-1), the
// customer Acme Stores and the activities CONSULT (hourly, chargeable at
// 75), ADMIN (hourly, not chargeable) and COPIES (by the unit, 0.25).
// Every slip must keep the slip rules: its status is the one its values
// call for; a non-chargeable one has no rate, job, adjustments or billed
// values; one by the unit no times; elapsed time is under a day; its card
// is the employee; its slip ID ends inside its field; its figures are
// finite. No more slips than the file has bytes. An internal error ends
// the input's run and the next one starts on a company file made afresh.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_company.h"
#include "interchange/fuzz_import_file.h"
#include "cards/card_creation.h"
#include "core/dates.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/record_importers.h"
#include "interchange/slip_import.h"
#include "objects/record_fields.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"

namespace {

std::int32_t employee = 0;

void Require(bool held) {
  if (!held) std::abort();
}

void MakeActivity(const char* identifier, bool chargeable, bool hourly, double rate) {
  std::int32_t id = 0, account = 0, taxCode = 0;
  NewActivity values;
  values.identifier = identifier;
  values.chargeable = chargeable;
  values.hourly = hourly;
  values.rateSource = activity::kRateOwn;
  std::uint8_t* a = CreateActivityRecord(&id, &account, &taxCode, values);
  if (a == nullptr) __builtin_trap();
  if (chargeable) PutField<double>(a, activity::kRate, rate);
  ReleaseRecord(kRecordTypeItem, id);
}

void MakeCompany() {
  if (!BeginUpdate()) __builtin_trap();
  fuzzcompany::MakeTopHeaders();
  std::int32_t customer = 0;
  CreateCard(&employee, 3, "Ruth Ames", "EMP-1", false, false, false);
  CreateCard(&customer, 1, "Acme Stores", "", false, false, false);
  if (employee == 0 || customer == 0) __builtin_trap();
  MakeActivity("CONSULT", true, true, 75);
  MakeActivity("ADMIN", false, true, 0);
  MakeActivity("COPIES", true, false, 0.25);
  EndUpdate();
  RegisterRecordImporters();
  TodayDayNumber = DayNumberOf(2025, 6, 15);
}

std::string FilePath() { return fuzzscratch::File("slips.csv"); }

void CheckSlip(const std::uint8_t* s) {
  const std::int32_t activityId = GetField<std::int32_t>(s, activity_slip::kActivity);
  const bool chargeable = IsChargeableActivity(activityId);
  for (const int offset : {activity_slip::kUnits, activity_slip::kRate, activity_slip::kAdjustmentUnits,
                           activity_slip::kAdjustmentAmount, activity_slip::kUnitsBilled, activity_slip::kAmountBilled}) {
    Require(std::isfinite(GetField<double>(s, offset)));
    if (!chargeable && offset != activity_slip::kUnits) Require(GetField<double>(s, offset) == 0);
  }
  if (!chargeable) Require(GetField<std::int32_t>(s, activity_slip::kJob) == 0);
  if (!IsHourlyActivity(activityId)) {
    Require(GetField<std::uint32_t>(s, activity_slip::kStartTime) == 0);
    Require(GetField<std::uint32_t>(s, activity_slip::kStopTime) == 0);
  }
  Require(GetField<std::uint32_t>(s, activity_slip::kElapsedSeconds) < 86400);
  Require(GetField<std::int16_t>(s, activity_slip::kStatus) == ActivitySlip_StatusFor(s, chargeable));
  Require(GetField<std::int32_t>(s, activity_slip::kEmployee) == employee);
  Require(std::memchr(s + activity_slip::kSlipId, 0, activity_slip::kSlipIdLength) != nullptr);
}

// Checks every slip; answers how many there are.
std::size_t CheckSlips() {
  std::size_t count = 0;
  const std::int16_t kind = activity_slip::kKindSlip;
  std::uint8_t* r = FindRecord(kRecordTypeActivitySlip, activity_slip::kIndexKindEmployee,
                               reinterpret_cast<const std::uint8_t*>(&kind), 2, kRelationEqual);
  while (r != nullptr) {
    const std::int32_t id = RecordImageId(r);
    if (GetRecordSize(r) >= activity_slip::kSize) CheckSlip(r);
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
  const std::size_t before = CheckSlips();
  ImportRunSettings settings;
  settings.importKind = kSlipImportKind;
  fuzzimport::ImportCommaFile(FilePath(), data, size, settings, MatchInOrder);
  Require(CheckSlips() <= before + size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 1) fuzzcompany::RunInput(data, size, nullptr, MakeCompany, ImportRows);
  return 0;
}

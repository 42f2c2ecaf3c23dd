// Fuzz target of the activities import's rows: bit 0 of the first byte
// picks whether existing activities are updated, the rest is a comma file
// whose columns feed the fields of kind 3 in order (identifier, name,
// description, use description, not hourly, not chargeable, rate source,
// rate, income account, taxed, unit, inactive). The file is imported into
// a company file of fiscal year 2025 with the income account 4-1000.
// Every activity must keep the field rules: a non-chargeable one has no
// account, tax code or rate and rate source 2, a chargeable one no account
// but 4-1000; only an hourly chargeable
// one has rate source 0 or 1, and then no rate of its own; an hourly one's
// unit is the hour text; identifier, name and unit end inside their
// fields and the identifier is not empty; the rate is finite. No more
// activities than the file has bytes. An internal error ends the input's
// run and the next one starts on a company file made afresh.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_company.h"
#include "interchange/fuzz_import_file.h"
#include "core/dates.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "interchange/activity_import.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/record_importers.h"
#include "objects/record_fields.h"
#include "timebilling/activity_record.h"

namespace {

std::int32_t income = 0;

void MakeChart() {
  if (!BeginUpdate()) __builtin_trap();
  fuzzcompany::MakeTopHeaders();
  income = fuzzcompany::MakeDetailAccount(3, 1000);
  if (income == 0) __builtin_trap();
  EndUpdate();
  RegisterRecordImporters();
  TodayDayNumber = DayNumberOf(2025, 6, 15);
}

std::string FilePath() { return fuzzscratch::File("activities.csv"); }

void Require(bool held) {
  if (!held) std::abort();
}

bool EndsInside(const std::uint8_t* a, int offset, int length) {
  return std::memchr(a + offset, 0, static_cast<std::size_t>(length)) != nullptr;
}

void CheckActivity(const std::uint8_t* a, const std::string& hour) {
  const bool chargeable = GetField<std::int16_t>(a, activity::kChargeable) != 0;
  const bool hourly = GetField<std::int16_t>(a, activity::kHourly) != 0;
  const std::int16_t source = GetField<std::int16_t>(a, activity::kRateSource);
  const double rate = GetField<double>(a, activity::kRate);
  Require(std::isfinite(rate));
  Require(source >= activity::kRateFromEmployee && source <= activity::kRateOwn);
  Require(source == activity::kRateOwn || (hourly && chargeable && rate == 0));
  if (!chargeable) {
    Require(GetField<std::int32_t>(a, activity::kIncomeAccount) == 0 && GetField<std::int32_t>(a, activity::kTaxCode) == 0);
    Require(rate == 0 && source == activity::kRateOwn);
  } else {
    const std::int32_t account = GetField<std::int32_t>(a, activity::kIncomeAccount);
    Require(account == 0 || account == income);
  }
  Require(EndsInside(a, activity::kIdentifier, activity::kIdentifierLength) && a[activity::kIdentifier] != 0);
  Require(EndsInside(a, activity::kName, activity::kNameLength));
  Require(EndsInside(a, activity::kUnit, activity::kUnitLength));
  if (hourly) Require(reinterpret_cast<const char*>(a + activity::kUnit) == hour);
}

// Checks every activity; answers how many there are.
std::size_t CheckActivities() {
  const std::string hour = ActivityHourText();
  std::size_t count = 0;
  const std::int16_t kind = activity::kKind;
  std::uint8_t* r = FindRecord(kRecordTypeItem, activity::kIndexIdentifier, reinterpret_cast<const std::uint8_t*>(&kind),
                               2, kRelationEqual);
  while (r != nullptr) {
    const std::int32_t id = RecordImageId(r);
    if (GetRecordSize(r) >= activity::kSize) CheckActivity(r, hour);
    ++count;
    ReleaseRecord(kRecordTypeItem, id);
    r = NextMatchingRecord(kRecordTypeItem, activity::kIndexIdentifier, reinterpret_cast<const std::uint8_t*>(&kind), 2,
                           kRelationEqual);
  }
  return count;
}

void ImportRows(const std::uint8_t* data, std::size_t size) {
  const std::size_t before = CheckActivities();
  ImportRunSettings settings;
  settings.importKind = kActivityImportKind;
  settings.duplicateOption = data[0] & 1;
  fuzzimport::ImportCommaFile(FilePath(), data, size, settings, fuzzimport::MatchInOrder);
  Require(CheckActivities() <= before + size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 2) fuzzcompany::RunInput(data, size, nullptr, MakeChart, ImportRows);
  return 0;
}

// Calendar year records: finding them and moving the window of three years.
#include "data/fiscal_year_records.h"

#include <cstring>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"

namespace {

std::int32_t CreateBareYear(std::int16_t year) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeFiscalYear, kCalendarYearKind, &id);
  std::uint8_t* record = id == 0 ? nullptr : UseRecord(kRecordTypeFiscalYear, id);
  if (record != nullptr && GetRecordSize(record) < kCalendarYearLength) {
    ResizeRecordBody(kRecordTypeFiscalYear, id, &record, kCalendarYearLength);
  }
  if (record == nullptr) {
    MarkUpdateForAbort();
    return 0;
  }
  std::memcpy(record + kFiscalYearYearOffset, &year, 2);
  MarkRecordChanged(kRecordTypeFiscalYear * 525, id);
  ReleaseRecord(kRecordTypeFiscalYear, id);
  return id;
}

FiscalYearCreator creator = CreateBareYear;

void DeleteYear(std::int16_t year) {
  const std::int32_t id = FindFiscalYearRecord(year);
  if (id == 0) return;
  std::uint8_t* record = UseRecord(kRecordTypeFiscalYear, id);
  std::int32_t text = 0;
  if (record != nullptr) {
    std::memcpy(&text, record + kFiscalYearTextOffset, 4);
    ReleaseRecord(kRecordTypeFiscalYear, id);
  }
  if (text != 0) DeleteRecord(2, text);
  DeleteRecord(kRecordTypeFiscalYear, id);
}

}  // namespace

void SetFiscalYearCreator(FiscalYearCreator proc) { creator = proc == nullptr ? CreateBareYear : proc; }

std::int32_t FindFiscalYearRecord(std::int16_t year) {
  std::uint8_t key[2];
  std::memcpy(key, &year, 2);
  return FindRecordId(kRecordTypeFiscalYear, kCalendarYearIndex, key, 2, kRelationEqual);
}

void ShiftFiscalYearRecords(std::int16_t from, std::int16_t to) {
  for (std::int16_t year = from; year != to;) {
    if (year < to) {
      DeleteYear(static_cast<std::int16_t>(year - 1));
      creator(static_cast<std::int16_t>(year + 2));
      ++year;
    } else {
      DeleteYear(static_cast<std::int16_t>(year + 1));
      creator(static_cast<std::int16_t>(year - 2));
      --year;
    }
  }
  for (auto& id : CompanySettings.fiscalYearRecords) id = 0;
}

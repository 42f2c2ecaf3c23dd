// The business calendar (business_calendar.h).
#include "analysis/business_calendar.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/company_links.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/fiscal_year_records.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kMonthNoteTexts = 2151;
constexpr std::int32_t kMonths = 12;

static_assert(kYearDayBitsSize == kCalendarDayBitsSize);

std::int16_t YearOf(DayNumber day) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  return rec.year;
}

DayNumber FirstOfYear(std::int16_t year) { return DayNumberOf(year, 1, 1); }

void SetBit(std::uint8_t* bits, std::int32_t i, bool on) {
  const auto bit = static_cast<std::uint8_t>(1u << (i % 8));
  bits[i / 8] = static_cast<std::uint8_t>(on ? bits[i / 8] | bit : bits[i / 8] & ~bit);
}
bool BitOf(const std::uint8_t* bits, std::int32_t i) { return ((bits[i / 8] >> (i % 8)) & 1) != 0; }

std::uint8_t* UseYear(std::int32_t id) {
  return id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeFiscalYear, id, kCalendarYearLength);
}

std::int32_t CreateYearRecord(std::int16_t year) {
  return Calendar_CreateYear(year) ? Calendar_YearRecord(year) : 0;
}

// Every year record, in year order.
std::vector<std::int32_t> YearRecords() {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FirstRecordId(kRecordTypeFiscalYear, kCalendarYearIndex);
       id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end();
       id = NextRecordId(kRecordTypeFiscalYear, kCalendarYearIndex)) {
    ids.push_back(id);
  }
  return ids;
}

std::int32_t DayIndex(DayNumber day) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  return DayOfYearIndex(rec.month, rec.day, rec.year);
}

}  // namespace

void InstallBusinessCalendar() {
  YearDayBitsHook = Calendar_YearDayBits;
  SetFiscalYearCreator(CreateYearRecord);
}

std::int32_t Calendar_YearRecord(std::int16_t year) { return GetFiscalYearRecord(year); }

std::int32_t Calendar_Weekday(DayNumber day) { return static_cast<std::int32_t>((day + 1) % 7) + 1; }

std::int32_t Calendar_MonthNotes(std::int32_t yearRecord) {
  const std::uint8_t* record = UseYear(yearRecord);
  if (record == nullptr) return 0;
  std::int32_t texts = 0;
  std::memcpy(&texts, record + kFiscalYearTextOffset, 4);
  ReleaseRecord(kRecordTypeFiscalYear, yearRecord);
  return texts;
}

bool Calendar_CreateYear(std::int16_t year) {
  if (FindFiscalYearRecord(year) != 0) return true;
  const std::uint8_t closed = GetClosedWeekdays();
  std::int32_t id = 0;
  NewRecord(kRecordTypeFiscalYear, kCalendarYearKind, &id);
  std::uint8_t* record = UseYear(id);
  if (record == nullptr) return false;
  std::memcpy(record + kFiscalYearYearOffset, &year, 2);
  const std::int32_t w = Calendar_Weekday(FirstOfYear(year));
  for (std::int32_t i = 0; i < kCalendarDays; ++i) {
    if ((closed >> ((i + w - 1) % 7 + 1)) & 1u) SetBit(record + kCalendarDayBitsOffset, i, true);
  }
  ReleaseRecord(kRecordTypeFiscalYear, id);
  std::int32_t texts = 0;
  for (std::int16_t m = 1; m <= kMonths; ++m) {
    texts = SetType2Text(m, kRecordTypeFiscalYear, id, texts, GetIndString(kMonthNoteTexts, m).c_str());
  }
  record = UseYear(id);
  if (record == nullptr) return false;
  std::memcpy(record + kFiscalYearTextOffset, &texts, 4);
  MarkRecordChanged(RecordFieldId(kRecordTypeFiscalYear, 0), id);
  ReleaseRecord(kRecordTypeFiscalYear, id);
  return true;
}

std::int32_t Calendar_YearDayBits(std::int16_t year, std::uint8_t* bits) {
  const std::int32_t id = Calendar_YearRecord(year);
  const std::uint8_t* record = UseYear(id);
  if (record == nullptr) return 0;
  std::memcpy(bits, record + kCalendarDayBitsOffset, kCalendarDayBitsSize);
  ReleaseRecord(kRecordTypeFiscalYear, id);
  return 1;
}

bool Calendar_IsClosedDay(DayNumber day) {
  std::uint8_t bits[kCalendarDayBitsSize];
  return Calendar_YearDayBits(YearOf(day), bits) != 0 && BitOf(bits, DayIndex(day));
}

DayNumber Calendar_LastOpenDay(DayNumber day) {
  std::int16_t year = YearOf(day);
  std::uint8_t bits[kCalendarDayBitsSize];
  if (Calendar_YearDayBits(year, bits) == 0) return day;
  while (BitOf(bits, DayIndex(day))) {
    --day;
    if (YearOf(day) != year) {
      year = YearOf(day);
      if (Calendar_YearDayBits(year, bits) == 0) return day;
    }
  }
  return day;
}

std::uint8_t GetClosedWeekdays() {
  const std::int32_t id = GetCompanyInfoRecord();
  const std::uint8_t* company = id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeSystem, id, kClosedWeekdaysOffset + 1);
  if (company == nullptr) return 0;
  const std::uint8_t mask = company[kClosedWeekdaysOffset];
  ReleaseRecord(kRecordTypeSystem, id);
  return mask;
}

void SetClosedWeekdays(std::uint8_t mask) {
  const std::int32_t id = GetCompanyInfoRecord();
  std::uint8_t* company = id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeSystem, id, kClosedWeekdaysOffset + 1);
  if (company == nullptr) return;
  company[kClosedWeekdaysOffset] = mask;
  MarkRecordChanged(kFieldClosedWeekdays, id);
  ReleaseRecord(kRecordTypeSystem, id);
}

void Calendar_MarkWeekday(std::int32_t weekday, bool closed) {
  const auto bit = static_cast<std::uint8_t>(1u << weekday);
  const std::uint8_t mask = GetClosedWeekdays();
  SetClosedWeekdays(static_cast<std::uint8_t>(closed ? mask | bit : mask & ~bit));
  for (const std::int32_t id : YearRecords()) {
    std::uint8_t* record = UseYear(id);
    if (record == nullptr) continue;
    std::int16_t year = 0;
    std::memcpy(&year, record + kFiscalYearYearOffset, 2);
    std::int32_t first = weekday - Calendar_Weekday(FirstOfYear(year));
    if (first < 0) first += 7;
    bool changed = false;
    for (std::int32_t i = first; i < kCalendarDays; i += 7) {
      if (BitOf(record + kCalendarDayBitsOffset, i) == closed) continue;
      SetBit(record + kCalendarDayBitsOffset, i, closed);
      changed = true;
    }
    if (changed) MarkRecordChanged(kFieldCalendarDays, id);
    ReleaseRecord(kRecordTypeFiscalYear, id);
  }
}

bool Calendar_ToggleDay(DayNumber day) {
  const std::int32_t id = Calendar_YearRecord(YearOf(day));
  std::uint8_t* record = UseYear(id);
  if (record == nullptr) return false;
  const std::int32_t i = DayIndex(day);
  SetBit(record + kCalendarDayBitsOffset, i, !BitOf(record + kCalendarDayBitsOffset, i));
  MarkRecordChanged(kFieldCalendarDays, id);
  ReleaseRecord(kRecordTypeFiscalYear, id);
  return true;
}

sys::CString Calendar_MonthNote(std::int16_t year, std::int32_t month) {
  return GetType2Text(static_cast<std::int16_t>(month), Calendar_MonthNotes(Calendar_YearRecord(year)));
}

bool Calendar_SetMonthNote(std::int16_t year, std::int32_t month, const char* note) {
  const std::int32_t id = Calendar_YearRecord(year);
  if (id == 0) return false;
  const std::int32_t texts = Calendar_MonthNotes(id);
  if (GetType2Text(static_cast<std::int16_t>(month), texts) == note) return true;
  const std::int32_t stored = SetType2Text(static_cast<std::int16_t>(month), kRecordTypeFiscalYear, id, texts, note);
  if (stored != texts) {
    std::uint8_t* record = UseYear(id);
    if (record == nullptr) return false;
    std::memcpy(record + kFiscalYearTextOffset, &stored, 4);
    MarkRecordChanged(kFieldCalendarTexts, id);
    ReleaseRecord(kRecordTypeFiscalYear, id);
  }
  MarkRecordChanged(kFieldCalendarDays + month, id);
  return true;
}

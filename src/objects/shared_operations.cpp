// Small shared operations of the business objects.
#include "objects/shared_operations.h"

#include <cstring>

#include "core/memory.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/record_navigation.h"

std::vector<IdSubstitution> IdSubstitutionTable;

namespace {

constexpr std::int16_t kRecordTypeYearTotals = 6;
constexpr std::int16_t kYearTotalsIndex = 2;
constexpr std::int16_t kYearTotalsKind = 127;
constexpr std::int16_t kTermsDayOfMonth = 3;
constexpr std::int16_t kTermsAfterMonthEnd = 4;
constexpr std::int16_t kTermsDayOfNextMonth = 5;
constexpr int kCompanyFirstWeekday = 422;

// The target day in the given month, or the month's last day when shorter.
DayNumber DayInMonth(std::int32_t year, std::int32_t month, std::int32_t targetDay) {
  const std::int32_t length = DaysInMonth(month, year);
  return DayNumberOf(year, month, targetDay > length ? length : targetDay);
}

}  // namespace

void AdjustDateForSchedule(DayNumber date, std::int16_t termsKind, std::int32_t* days) {
  if (termsKind < kTermsDayOfMonth || termsKind > kTermsDayOfNextMonth) return;
  DateRec rec;
  DayNumberToDateRec(date, &rec);
  const std::int32_t targetDay = *days + 1;
  std::int32_t year = rec.year;
  std::int32_t month = rec.month;
  if (termsKind == kTermsAfterMonthEnd) {
    *days += static_cast<std::int32_t>(DayNumberOf(year, month, DaysInMonth(month, year)) - date);
    return;
  }
  if (termsKind == kTermsDayOfNextMonth || targetDay < rec.day) {
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  *days = static_cast<std::int32_t>(DayInMonth(year, month, targetDay)) - static_cast<std::int32_t>(date);
}

DayNumber GetWeekStart(DayNumber date, std::int32_t firstWeekday) {
  DateRec rec;
  DayNumberToDateRec(date, &rec);
  const std::int32_t weekday = (rec.weekday + 5) % 7;  // Monday 0 to Sunday 6
  const std::int32_t d = weekday - firstWeekday;
  return date - static_cast<DayNumber>(d >= 0 ? d : d + 7);
}

DayNumber GetWeekEnd(DayNumber date) { return date + 6; }

std::int32_t GetFirstWeekday() { return GetCompanyInfoRecord() == 0 ? 0 : GetCompanyShort(kCompanyFirstWeekday); }

void* NewHandleFromText(const char* text) {
  if (text == nullptr || text[0] == '\0') return nullptr;
  const auto size = static_cast<std::int32_t>(std::strlen(text) + 1);
  void* block = NewHandle(size);
  if (block != nullptr) MoveBytes(text, block, size);
  return block;
}

bool GetEntriesRecordedFlag() { return SessionEntriesFlag; }
void ClearEntriesRecordedFlag() { SessionEntriesFlag = false; }
void SetEntriesRecordedFlag() { SessionEntriesFlag = true; }

std::int32_t TakeSubstituteId(std::int32_t keyId, std::int32_t column) {
  if (column < 0 || column > 7) return keyId;
  for (IdSubstitution& entry : IdSubstitutionTable) {
    if (entry.keyId != keyId || entry.used[column] != 0) continue;
    entry.used[column] = 1;
    return entry.valueId;
  }
  return keyId;
}

std::int32_t FindYearRecord127(std::int32_t record, std::int32_t yearOffset) {
  std::uint8_t key[8];
  std::int16_t kind = kYearTotalsKind;
  auto year = static_cast<std::int16_t>(GetCurrentFiscalYear() + yearOffset - 1);
  std::memcpy(key, &kind, 2);
  std::memcpy(key + 2, &record, 4);
  std::memcpy(key + 6, &year, 2);
  return FindRecordId(kRecordTypeYearTotals, kYearTotalsIndex, key, sizeof key, kRelationEqual);
}

bool SourceKindIsNot98_113_232(std::int16_t sourceKind) {
  if (sourceKind == 0 || sourceKind == 98) return false;
  if (sourceKind == 113 || sourceKind == 232) return PayrollAvailable;
  return true;
}

std::int32_t ReturnOne() { return 1; }
std::int32_t ReturnZero() { return 0; }

// The company record and the settings records: lookups, the settings cache,
// field accessors, the reload after opening and the creation of new records.
#include "data/company_record.h"

#include <cmath>
#include <cstring>

#include "core/company_links.h"
#include "core/dates.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/font_names.h"
#include "core/intl_settings.h"
#include "core/port_text_style.h"
#include "core/resource_layouts.h"
#include "core/toolbox_windows.h"
#include "core/string_lists.h"
#include "core/rounding.h"
#include "data/company_file_state.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/fiscal_year_records.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/system_chunks.h"
#include "data/text_fields.h"
#include "data/text_records.h"
#include "data/updates.h"

// Keeps the program's view of the company record and the signed-on user's settings records, which
// are system records found by a key of kind, owner, marker and item. Lookups save the ids they
// find in CompanySettings, and field accessors go through them: use the record, copy bytes at an
// offset, release it. Setters work inside the caller's update, and values also held in the cache
// are brought up to date by RefreshCaches once that update commits. After a file is opened,
// ReloadCompanySettings fills CompanyReloaded and corrects choices this session cannot offer.
// Saved ids belong to one file and one user, so the cache must be cleared when either changes.
CompanySettingsCache CompanySettings = {};
CompanyReloadedValues CompanyReloaded = {};
// Both flags have to be set before ReloadCompanySettings, which drops a command centre or layout
// that needs the missing feature; CreateCompanyRecord reads the payroll flag too.
bool PayrollAvailable = false;
bool TimeBillingAvailable = false;

namespace {

constexpr std::int16_t kSystemIndex = 2;
constexpr std::int16_t kUserNameIndex = 3;
// Written by NewUserKindRecord and searched for by the item lookups; the two sides must agree or
// new records would not be found.
constexpr std::int16_t kSubKindMarker = 1;
// The step from 276 to 284 is eight bytes and the others are four, so the offsets are listed
// instead of computed from the first.
constexpr int kPayrollIdOffsets[7] = {276, 284, 288, 292, 296, 300, 304};
constexpr std::int16_t kCommandCentreCount = 8;
constexpr std::int16_t kPayrollCommandCentre = 7;
constexpr std::int16_t kTimeBillingCommandCentre = 8;
constexpr std::int16_t kTimeBillingLayout = 3;
constexpr std::int16_t kNewUserPattern = 23;
constexpr std::int16_t kNewUserCommandCentre = 6;

// A native prefix of key index 2 of record type 1.
struct SystemKey {
  // Kind takes bytes 0-1, owner 2-5, marker 6-7 and item 8-9. The parts are copied in one by one
  // because a plain struct would get padding before the 4-byte owner. Callers pass a length to say
  // how many parts must match: 2 for the kind alone, 6 with the owner, 8 with the marker, 10 with
  // the item.
  std::uint8_t bytes[10] = {};
  SystemKey(std::int16_t kind, std::int32_t owner = 0, std::int16_t marker = 0, std::int16_t item = 0) {
    std::memcpy(bytes, &kind, 2);
    std::memcpy(bytes + 2, &owner, 4);
    std::memcpy(bytes + 6, &marker, 2);
    std::memcpy(bytes + 8, &item, 2);
  }
};

// A record returned here is in use, and the caller must release it after taking its id.
// FindSystemRecordId is for callers that need nothing but the id and have nothing to release.
std::uint8_t* FindSystemRecord(const SystemKey& key, std::int16_t length) {
  return FindRecord(kRecordTypeSystem, kSystemIndex, key.bytes, length, kRelationEqual);
}

std::int32_t FindSystemRecordId(const SystemKey& key, std::int16_t length) {
  return FindRecordId(kRecordTypeSystem, kSystemIndex, key.bytes, length, kRelationEqual);
}

// Copies through memcpy because record offsets need not be aligned for T. The caller must know
// that the record reaches offset plus the size of T.
template <typename T>
T Read(const std::uint8_t* record, int offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

template <typename T>
void Write(std::uint8_t* record, int offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

// The record must already be in use. The first lookup, the reload and the refresh after an update
// all come through here, so a new cached company value needs adding in this one place.
void FillCompanyValues(const std::uint8_t* record) {
  CompanySettings.earliestDate = Read<std::int32_t>(record, kCompanyEarliestDateOffset);
  CompanySettings.payrollYear = Read<std::int16_t>(record, kCompanyPayrollYearOffset);
  for (int i = 0; i < 7; ++i) CompanySettings.payrollIds[i] = Read<std::int32_t>(record, kPayrollIdOffsets[i]);
  FillCompanyWordCache(record);
}

// Reads again only the records whose ids are already saved; a zero id is left alone, since its
// first lookup fills the cache anyway. The unused parameter is there to fit the AfterUpdateCommits
// callback.
void RefreshCaches(void*) {
  if (!IsCompanyFileOpen()) return;
  if (std::int32_t id = CompanySettings.companyRecord) {
    if (std::uint8_t* record = UseRecord(kRecordTypeSystem, id)) {
      FillCompanyValues(record);
      ReleaseRecord(kRecordTypeSystem, id);
    }
  }
  if (std::int32_t id = CompanySettings.userSettings) {
    if (std::uint8_t* record = UseRecord(kRecordTypeSystem, id)) {
      for (int i = 0; i < 2; ++i) CompanySettings.layouts[i] = Read<std::int16_t>(record, kUserLayoutOffset + 2 * i);
      FillUserPreferenceCache(record);
      ReleaseRecord(kRecordTypeSystem, id);
    }
  }
}

// Uses the company record for a setter; marks the update for abort when it
// cannot be used.
std::uint8_t* UseCompanyForWrite(std::int32_t* id) {
  *id = GetCompanyInfoRecord();
  // With no company record the setter simply does nothing; the abort mark is kept for a record
  // that was found but cannot be used.
  if (*id == 0) return nullptr;
  std::uint8_t* record = UseRecord(kRecordTypeSystem, *id);
  if (record == nullptr) MarkUpdateForAbort();
  return record;
}

// Gives zero when no file is open or the record cannot be used, so callers cannot tell that from a
// stored zero. CompanyDayStamp exists for callers that need the difference.
template <typename T>
T GetCompanyField(int offset) {
  std::int32_t id = GetCompanyInfoRecord();
  if (id == 0) return T{};
  std::uint8_t* record = UseRecord(kRecordTypeSystem, id);
  if (record == nullptr) return T{};
  T value = Read<T>(record, offset);
  ReleaseRecord(kRecordTypeSystem, id);
  return value;
}

// Writes and marks the record only when the value differs, so storing the same value again reports
// no change. It neither begins nor ends an update; that is the caller's part.
template <typename T>
void SetCompanyField(int offset, std::int32_t fieldId, T value) {
  std::int32_t id = 0;
  std::uint8_t* record = UseCompanyForWrite(&id);
  if (record == nullptr) return;
  if (Read<T>(record, offset) != value) {
    Write<T>(record, offset, value);
    MarkRecordChanged(fieldId, id);
  }
  ReleaseRecord(kRecordTypeSystem, id);
}

// Day 1 of the month after the last fiscal month, in the year before the
// fiscal year (January 1 of the fiscal year when the last month is 12).
std::int32_t FiscalYearStart(std::int16_t fiscalYear, std::int16_t lastMonth) {
  // A month outside 1 to 11 is treated as a calendar year. For fiscal year 2024, last month 6
  // gives 1 July 2023, while 12 or 0 gives 1 January 2024.
  if (lastMonth >= 12 || lastMonth < 1) return static_cast<std::int32_t>(DayNumberOf(fiscalYear, 1, 1));
  return static_cast<std::int32_t>(DayNumberOf(fiscalYear - 1, lastMonth + 1, 1));
}

void ReloadFromCompanyRecord() {
  std::int32_t id = GetCompanyInfoRecord();
  std::uint8_t* record = id == 0 ? nullptr : UseRecord(kRecordTypeSystem, id);
  // Without a usable record the other reloaded values stay as they were, and the fiscal year start
  // falls back to the purge date already held.
  if (record == nullptr) {
    CompanyReloaded.purged = false;
    CompanyReloaded.fiscalYearStart = CompanyReloaded.purgeDate;
    return;
  }
  FillCompanyValues(record);
  CompanyReloaded.fiscalYear = Read<std::int16_t>(record, kCompanyFiscalYearOffset);
  CompanyReloaded.lastFiscalMonth = Read<std::int16_t>(record, kCompanyLastFiscalMonthOffset);
  CompanyReloaded.conversionMonth = Read<std::int16_t>(record, kCompanyConversionMonthOffset);
  CompanyReloaded.purgeDate = Read<std::int32_t>(record, kCompanyPurgeDateOffset);
  ReleaseRecord(kRecordTypeSystem, id);
  CompanyReloaded.purged = GetPreferenceFlag(733) != 0;
  // Needs the fiscal year and last month read above, so it has to follow them.
  CompanyReloaded.fiscalYearStart = FiscalYearStart(CompanyReloaded.fiscalYear, CompanyReloaded.lastFiscalMonth);
  CompanyFiscal.currentYear = CompanyReloaded.fiscalYear;
  CompanyFiscal.lastMonth = CompanyReloaded.lastFiscalMonth;
  // The word at 342 holds the periods per year (12, or 13 with a year-end
  // adjustment period).
  CompanyFiscal.periodCount = CompanyReloaded.conversionMonth == 13 ? 13 : 12;
}

// When nobody is signed on or the record cannot be used, it returns early and the earlier reloaded
// values stay.
void ReloadFromUserSettings() {
  std::int32_t id = GetUserSettingsRecord();
  std::uint8_t* record = id == 0 ? nullptr : UseRecord(kRecordTypeSystem, id);
  if (record == nullptr) return;
  std::memcpy(CompanyReloaded.workingSettings, record + kUserWorkingSettingsOffset, kUserWorkingSettingsSize);
  CompanyReloaded.backgroundPattern = Read<std::int16_t>(record, kUserPatternOffset);
  CompanyReloaded.commandCentre = Read<std::int16_t>(record, kUserCommandCentreOffset);
  for (int i = 0; i < 2; ++i) CompanySettings.layouts[i] = Read<std::int16_t>(record, kUserLayoutOffset + 2 * i);
  FillUserPreferenceCache(record);
  ReleaseRecord(kRecordTypeSystem, id);
  CompanyReloaded.amountsWithoutSymbol = GetPreferenceFlag(kPrefAmountsWithoutSymbol) != 0;
  CompanyReloaded.batchPrintDefaults[0] = GetUserDisplayOption(802, false) != 0;
  CompanyReloaded.batchPrintDefaults[1] = GetUserDisplayOption(803, false) != 0;
}

// Must follow ReloadFromUserSettings, which reads the stored choice. A centre of 0 or 9, or 7
// without payroll, becomes 1. Only the session's copy changes; the user's record keeps its value.
void CorrectCommandCentre() {
  std::int16_t& centre = CompanyReloaded.commandCentre;
  if (centre < 1 || centre > kCommandCentreCount || (centre == kPayrollCommandCentre && !PayrollAvailable) ||
      (centre == kTimeBillingCommandCentre && !TimeBillingAvailable)) {
    centre = 1;
  }
  if (CompanySettings.layouts[0] == kTimeBillingLayout && !TimeBillingAvailable) CompanySettings.layouts[0] = 0;
}

}  // namespace

// Searches by kind alone the first time and answers from the saved id afterwards. The id is saved
// only after FillCompanyValues has run, so a nonzero result tells callers that the cached company
// values are filled. A failed search saves nothing and is tried again on the next call.
std::int32_t GetCompanyInfoRecord() {
  if (!IsCompanyFileOpen()) return 0;
  if (CompanySettings.companyRecord != 0) return CompanySettings.companyRecord;
  std::uint8_t* record = FindSystemRecord(SystemKey(kKindCompanyRecord), 2);
  if (record == nullptr) return 0;
  const std::int32_t id = RecordImageId(record);
  FillCompanyValues(record);
  ReleaseRecord(kRecordTypeSystem, id);
  CompanySettings.companyRecord = id;
  return id;
}

// The day is read as unsigned and widened to 64 bits, so -1 can mean "no record" without matching
// a stored value: four bytes of 0xFF come back as 4294967295.
std::int64_t CompanyDayStamp(int offset) {
  const std::int32_t id = GetCompanyInfoRecord();
  const std::uint8_t* record = id != 0 ? UseRecord(kRecordTypeSystem, id) : nullptr;
  if (record == nullptr) return -1;
  const auto day = Read<std::uint32_t>(record, offset);
  ReleaseRecord(kRecordTypeSystem, id);
  return day;
}

// The saved id carries no note of which user it belongs to. If CompanyFile.userId changes without
// the cache being cleared, the previous user's record is still returned.
std::int32_t GetUserSettingsRecord() {
  if (!IsCompanyFileOpen() || CompanyFile.userId == 0) return 0;
  if (CompanySettings.userSettings != 0) return CompanySettings.userSettings;
  std::uint8_t* record = FindSystemRecord(SystemKey(kKindUserSettings, CompanyFile.userId), 6);
  if (record == nullptr) return 0;
  const std::int32_t id = RecordImageId(record);
  FillUserPreferenceCache(record);
  ReleaseRecord(kRecordTypeSystem, id);
  CompanySettings.userSettings = id;
  return id;
}

// Items 0 to 3 have a cache slot; other items are searched for on each call. A miss leaves 0 in
// the slot, which reads as "not looked up", so a record created later is still found.
std::int32_t GetUserSettingsItem(std::int16_t item) {
  if (!IsCompanyFileOpen() || CompanyFile.userId == 0) return 0;
  const bool cached = item >= 0 && item < 4;
  if (cached && CompanySettings.windowPositions[item] != 0) return CompanySettings.windowPositions[item];
  std::int32_t id =
      FindSystemRecordId(SystemKey(kKindWindowPositions, CompanyFile.userId, kSubKindMarker, item), 10);
  if (cached) CompanySettings.windowPositions[item] = id;
  return id;
}

std::int32_t GetUserExtraRecord() {
  if (!IsCompanyFileOpen() || CompanyFile.userId == 0) return 0;
  if (CompanySettings.userExtra == 0) {
    // The length of 8 leaves the item out of the comparison, so a record with any item number
    // matches.
    CompanySettings.userExtra = FindSystemRecordId(SystemKey(kKindUserExtra, CompanyFile.userId, kSubKindMarker), 8);
  }
  return CompanySettings.userExtra;
}

std::int32_t GetSystemRecord129() {
  if (!IsCompanyFileOpen()) return 0;
  if (CompanySettings.record129 == 0) {
    CompanySettings.record129 = FindSystemRecordId(SystemKey(kKindSystemRecord129), 2);
  }
  return CompanySettings.record129;
}

// Forgets ids and cached values together, so the next lookups search the file again.
// CompanyReloaded is separate and keeps its contents until the next reload.
void ClearCompanySettingsCache() { CompanySettings = {}; }

// Setters of cached fields call this inside their update. Until RefreshCaches runs, getters that
// answer from the cache still give the old value.
void ScheduleSettingsCacheRefresh() { AfterUpdateCommits(RefreshCaches, nullptr); }

namespace {
// May stay null, as may the user menus callback below; ReloadCompanySettings skips whichever is
// not set.
CurrencySettingsProc currencySettingsProc = nullptr;
}  // namespace

void SetCurrencySettingsProc(CurrencySettingsProc proc) { currencySettingsProc = proc; }

UserMenusReloadProc userMenusReloadProc = nullptr;
void SetUserMenusReloadProc(UserMenusReloadProc proc) { userMenusReloadProc = proc; }

namespace {

// The company's font-name list becomes the one windows and ports draw with;
// a file without one uses the settings file's fonts. Names the program adds
// (the standard fonts) are kept in the company's list too, so that a font
// number means the same name everywhere.
void ReloadCompanyFontNames() {
  LoadCompanyStringList(&CompanyFontList);
  UseCompanyFontNames(CompanyFontList);
  // Rebuilt in index order from the names now in use, so that entry n of the company's list is
  // font number n.
  CompanyFontList.clear();
  for (std::int32_t n = 0; n < FontNameCount(); ++n) CompanyFontList.emplace_back(FontNameByIndex(n).c_str());
}

}  // namespace

// The order matters: CorrectCommandCentre works on what ReloadFromUserSettings has just read, and
// the two callbacks run last so that they see the finished settings.
void ReloadCompanySettings() {
  ResetBackgroundBrush();
  ReloadCompanyFontNames();
  ReloadFromCompanyRecord();
  ReloadFromUserSettings();
  CorrectCommandCentre();
  CompanyReloaded.preference939 = static_cast<std::int16_t>(GetPreferenceValue(939));
  SetNotificationsRequested(GetPreferenceValue(kPrefRefreshForOthers) != 0);
  if (currencySettingsProc != nullptr) currencySettingsProc();
  if (userMenusReloadProc != nullptr) userMenusReloadProc();
}

std::int32_t GetCompanyLong(int offset) { return GetCompanyField<std::int32_t>(offset); }
std::int16_t GetCompanyShort(int offset) { return GetCompanyField<std::int16_t>(offset); }
double GetCompanyDouble(int offset) { return GetCompanyField<double>(offset); }
// When the field is one that FillCompanyValues caches, the caller must also call
// ScheduleSettingsCacheRefresh, as SetEarliestEntryDate does; otherwise the cached copy stays old.
void SetCompanyLong(int offset, std::int32_t fieldId, std::int32_t value) { SetCompanyField(offset, fieldId, value); }
void SetCompanyShort(int offset, std::int32_t fieldId, std::int16_t value) { SetCompanyField(offset, fieldId, value); }
void SetCompanyDouble(int offset, std::int32_t fieldId, double value) { SetCompanyField(offset, fieldId, value); }

// A settings record too short for the word reads 0.
std::int16_t GetUserSettingsShort(int offset) {
  const std::int32_t id = GetUserSettingsRecord();
  const std::uint8_t* record = id != 0 ? UseRecord(kRecordTypeSystem, id) : nullptr;
  if (record == nullptr) return 0;
  const auto value = GetRecordSize(record) >= offset + 2 ? Read<std::int16_t>(record, offset) : std::int16_t{0};
  ReleaseRecord(kRecordTypeSystem, id);
  return value;
}

// A record too short for the word is lengthened first, through a pointer to the record pointer
// because resizing can change it. The null test after it therefore covers the resize as well.
// Unlike the company setters, this one also marks the update for abort when there is no settings
// record at all, for example with nobody signed on.
void SetUserSettingsShort(int offset, std::int32_t fieldId, std::int16_t value) {
  const std::int32_t id = GetUserSettingsRecord();
  std::uint8_t* record = id != 0 ? UseRecord(kRecordTypeSystem, id) : nullptr;
  if (record != nullptr && GetRecordSize(record) < offset + 2) ResizeRecordBody(kRecordTypeSystem, id, &record, offset + 2);
  if (record == nullptr) {
    MarkUpdateForAbort();
    return;
  }
  if (Read<std::int16_t>(record, offset) != value) {
    Write<std::int16_t>(record, offset, value);
    MarkRecordChanged(fieldId, id);
  }
  ReleaseRecord(kRecordTypeSystem, id);
}

// The references are 24 consecutive 4-byte ids, so n = 5 reads 20 bytes past the first. An n
// outside 0 to 23 gives 0 without reading unrelated fields.
std::int32_t GetCompanyRecordRef(std::int32_t n) {
  return n >= 0 && n < 24 ? GetCompanyLong(kCompanyLinkedAccountsOffset + 4 * n) : 0;
}

std::int32_t GetLockPeriodDate() { return GetCompanyLong(kCompanyLockPeriodDateOffset); }

// The call to GetCompanyInfoRecord is more than a test: on first use it fills the cache that the
// answer comes from.
std::int32_t GetEarliestEntryDate() { return GetCompanyInfoRecord() == 0 ? 0 : CompanySettings.earliestDate; }

void SetEarliestEntryDate(std::int32_t day) {
  SetCompanyLong(kCompanyEarliestDateOffset, kFieldEarliestDate, day);
  ScheduleSettingsCacheRefresh();
}

std::int32_t GetPayrollTaxTablesDate() { return GetCompanyLong(kCompanyTaxTablesDateOffset); }
std::int16_t GetCurrentFiscalYear() { return GetCompanyShort(kCompanyFiscalYearOffset); }
std::int16_t GetLastFiscalMonth() { return GetCompanyShort(kCompanyLastFiscalMonthOffset); }

// A stored year of 0 counts as not set, and the year of today's date is used instead.
std::int16_t GetCurrentPayrollYear() {
  if (GetCompanyInfoRecord() != 0 && CompanySettings.payrollYear != 0) return CompanySettings.payrollYear;
  DateRec today;
  DayNumberToDateRec(TodayDayNumber, &today);
  return today.year;
}

void SetCurrentPayrollYear(std::int16_t year) {
  SetCompanyShort(kCompanyPayrollYearOffset, kFieldPayrollYear, year);
  ScheduleSettingsCacheRefresh();
}

// Tests the stored year without the fallback of GetCurrentPayrollYear, so a year that is not set
// (0) counts as before 2007.
bool IsPayrollYearBefore2007() {
  return IsCompanyFileOpen() && GetCompanyInfoRecord() != 0 && CompanySettings.payrollYear < 2007;
}

// The record holds hundredths of an hour: 3750 is read as 37.5. A stored 0 means no choice was
// made and gives 40.
double GetDefaultHoursPerWeek() {
  std::int16_t stored = GetCompanyShort(kCompanyHoursPerWeekOffset);
  if (stored == 0) return 40.0;
  return RoundToDecimals(2, stored / 100.0);
}

// Stores hundredths, so 37.5 becomes 3750; even a full week of 168 hours gives 16800, which fits
// the 16-bit field. Storing 0 makes the getter answer 40 again.
void SetDefaultHoursPerWeek(double hours) {
  SetCompanyShort(kCompanyHoursPerWeekOffset, kFieldHoursPerWeek, static_cast<std::int16_t>(hours * 100));
}

std::int16_t GetAgingPeriod1() { return GetCompanyShort(kCompanyAgingPeriodOffset); }
std::int16_t GetAgingPeriod2() { return GetCompanyShort(kCompanyAgingPeriodOffset + 2); }
std::int16_t GetAgingPeriod3() { return GetCompanyShort(kCompanyAgingPeriodOffset + 4); }
std::int16_t GetAgingOptionA() { return GetCompanyShort(kCompanyAgingOptionAOffset); }
std::int16_t GetAgingOptionB() { return GetCompanyShort(kCompanyAgingOptionBOffset); }

// Entry 0 is the id at offset 276 and entry 6 the one at 304, following the order of
// kPayrollIdOffsets.
std::int32_t GetDefaultPayrollCategory() { return GetCompanyInfoRecord() == 0 ? 0 : CompanySettings.payrollIds[0]; }
std::int32_t GetExcludedPayrollCategory() { return GetCompanyInfoRecord() == 0 ? 0 : CompanySettings.payrollIds[6]; }
std::int32_t GetPayrollCategoryIdA() { return GetCompanyLong(kCompanyPayrollIdAOffset); }
std::int32_t GetCompanyRecordIdA() { return GetCompanyInfoRecord() == 0 ? 0 : GetCompanyLong(kCompanyPayrollTaxOffset); }
std::int32_t GetCompanyListHeadC() { return GetCompanyInfoRecord() == 0 ? 0 : GetCompanyLong(kCompanyListHeadCOffset); }
std::int32_t GetPayrollCategoryIdB() { return GetCompanyLong(kCompanyPayrollIdBOffset); }
std::int32_t GetPayrollCategoryIdC() { return GetCompanyLong(kCompanyPayrollIdCOffset); }

// With yearFlag set, year is the fiscal year, which begins in the calendar year before unless it
// starts in January; without it, year is already the calendar year of the start. For last month 6
// and year 2024 that gives 1 July 2023 or 1 July 2024; for last month 12 both give 1 January 2024.
void SetFiscalYearStartDate(bool yearFlag, std::int16_t year) {
  const std::int16_t lastMonth = GetLastFiscalMonth();
  std::int32_t month = lastMonth >= 12 ? 1 : lastMonth + 1;
  std::int32_t startYear = year;
  if (yearFlag && lastMonth >= 1 && lastMonth <= 11) --startYear;
  SetCompanyLong(kCompanyFiscalYearStartOffset, kFieldFiscalYearStart,
                 static_cast<std::int32_t>(DayNumberOf(startYear, month, 1)));
}

std::int32_t GetFiscalYearRecord(std::int16_t year) {
  if (!IsCompanyFileOpen()) return 0;
  const std::int16_t current = GetCurrentFiscalYear();
  // Three slots cover the previous, current and next year: with 2024 current, 2023 uses slot 0,
  // 2024 slot 1 and 2025 slot 2. Other years are searched for on each call.
  const int slot = year - current + 1;
  const bool cacheable = slot >= 0 && slot < 3;
  // The saved year is compared because the slots move with the current year. Once 2025 becomes
  // current, slot 1 may still hold the record of 2024; the mismatch forces a new search, which
  // overwrites the slot.
  if (cacheable && CompanySettings.fiscalYearRecords[slot] != 0 && CompanySettings.fiscalYearsCached[slot] == year) {
    return CompanySettings.fiscalYearRecords[slot];
  }
  std::int32_t id = FindFiscalYearRecord(year);
  if (cacheable && id != 0) {
    CompanySettings.fiscalYearRecords[slot] = id;
    CompanySettings.fiscalYearsCached[slot] = year;
  }
  return id;
}

namespace {

constexpr int kAccountClassification = 502;  // 16-bit, the first part of account index 2

// The first account at or after the key (classification, number 0, level)
// on account index 2, when it is of that classification: its top header for
// level 1, its first account for level 0. Found ids are kept until the
// settings cache is cleared.
std::int32_t FirstAccountWithKey(std::int16_t classification, std::int16_t level, std::int32_t* cache) {
  if (!IsCompanyFileOpen()) return 0;
  if (*cache != 0) return *cache;
  std::uint8_t key[8] = {};
  const std::int32_t number = 0;
  std::memcpy(key, &classification, 2);
  std::memcpy(key + 2, &number, 4);
  std::memcpy(key + 6, &level, 2);
  std::int32_t id = FindRecordId(kRecordTypeAccount, 2, key, 8, kRelationGreaterOrEqual);
  if (id == 0) return 0;
  const std::uint8_t* account = UseRecord(kRecordTypeAccount, id);
  // No caller asks for classification -1, so an account that cannot be read fails the comparison
  // below and gives 0.
  std::int16_t found = -1;
  // A damaged record too short to hold a classification has none.
  if (account != nullptr && GetRecordSize(account) >= kAccountClassification + 2) {
    std::memcpy(&found, account + kAccountClassification, 2);
  }
  ReleaseRecord(kRecordTypeAccount, id);
  // The search takes the next key when there is no exact match, so it can land in a later
  // classification. If class 4 has no accounts it may find one of class 5, which must not be
  // returned or saved.
  if (found != classification) return 0;
  *cache = id;
  return id;
}

}  // namespace

std::int32_t GetAccountByClassKey(std::int16_t accountClass) {
  // Must come before the next line, which uses the class as an index into the saved ids.
  if (accountClass < 0 || accountClass > 8) return 0;
  return FirstAccountWithKey(accountClass, 1, &CompanySettings.accountsByClass[accountClass]);
}

// Has its own cache slot, as does the class 3 lookup below, because level 0 gives a different
// account than the level 1 search that fills accountsByClass.
std::int32_t GetFirstAccountKey0() { return FirstAccountWithKey(0, 0, &CompanySettings.accountKey0); }

std::int32_t GetFirstAccountKey3() { return FirstAccountWithKey(3, 0, &CompanySettings.accountKey3); }

// The results are in class order 3 to 8, but a class without accounts is left out, so a position
// in the list does not tell the class.
std::vector<std::int32_t> GetProfitAndLossTopAccounts() {
  std::vector<std::int32_t> tops;
  for (std::int16_t c = 3; c <= 8; ++c) {
    const std::int32_t top = GetAccountByClassKey(c);
    if (top != 0) tops.push_back(top);
  }
  return tops;
}

namespace {

constexpr std::int16_t kJournalByUserAndEntryTime = 3;  // user, entry day, entry time, ...
constexpr int kJournalUser = 76;
// Set by RememberCompanyFileOpened and used as the starting point in GetFirstUserEntrySince. While
// both are 0, that search starts from the user's earliest entry.
DayNumber openedDay = 0;
std::int32_t openedTime = 0;

}  // namespace

void RememberCompanyFileOpened(DayNumber day, std::int32_t secondsSinceMidnight) {
  openedDay = day;
  openedTime = secondsSinceMidnight;
}

// Builds the key of user, day and time in the order of the journal index and takes the first entry
// at or after it.
std::int32_t GetFirstUserEntrySince() {
  std::uint8_t start[12];
  const std::int32_t user = CompanyFile.userId;
  const auto day = static_cast<std::int32_t>(openedDay);
  std::memcpy(start, &user, 4);
  std::memcpy(start + 4, &day, 4);
  std::memcpy(start + 8, &openedTime, 4);
  const std::int32_t id =
      FindRecordId(kRecordTypeJournal, kJournalByUserAndEntryTime, start, sizeof start, kRelationGreaterOrEqual);
  if (id == 0) return 0;
  const std::uint8_t* r = UseRecord(kRecordTypeJournal, id);
  if (r == nullptr) return 0;
  std::int32_t enteredBy = 0;
  std::memcpy(&enteredBy, r + kJournalUser, 4);
  ReleaseRecord(kRecordTypeJournal, id);
  // When the user has entered nothing since the file was opened, the search runs on into the next
  // user's entries. For user 5 it may find an entry of user 6, and the result must then be 0.
  return enteredBy == user ? id : 0;
}

std::int32_t GetPayrollCategoryByCode() {
  if (!IsCompanyFileOpen()) return 0;
  const std::int16_t code = 44;
  std::uint8_t key[2];
  std::memcpy(key, &code, 2);
  return FindRecordId(12, 2, key, 2, kRelationEqual);
}

sys::CString GetCompanyText(std::int16_t item) {
  return GetType2Text(item, GetCompanyLong(kCompanyFirstTextChainOffset));
}

sys::CString GetCompanyText1() { return GetCompanyText(1); }

sys::CString GetCompanyName() {
  const std::int32_t id = GetCompanyInfoRecord();
  const std::uint8_t* record = id == 0 ? nullptr : UseRecord(kRecordTypeSystem, id);
  if (record == nullptr) return sys::CString();
  sys::CString name;
  if (GetRecordSize(record) >= kCompanyNameOffset + kCompanyNameSize) {
    const char* text = reinterpret_cast<const char*>(record + kCompanyNameOffset);
    // The length is limited to one byte less than the field, so a name without a terminator cannot
    // pull in the bytes that follow it.
    name = sys::CString(text, static_cast<int>(strnlen(text, kCompanyNameSize - 1)));
  }
  ReleaseRecord(kRecordTypeSystem, id);
  return name;
}

sys::CString FormatTaxTableDate() {
  const std::int32_t day = GetPayrollTaxTablesDate();
  // Day 0 means that no date is stored or there is no company record; a fixed text takes the place
  // of a date.
  if (day == 0) return GetIndString(20045, 75);
  return FormatDate(static_cast<DayNumber>(day), 0);
}

// The layouts come from ReloadFromUserSettings, RefreshCaches or SetUserLayout, so the answer can
// differ from the stored record after CorrectCommandCentre has replaced one.
std::int16_t GetUserLayout(std::int16_t side) {
  if (side < 0 || side > 1 || GetUserSettingsRecord() == 0) return 0;
  return CompanySettings.layouts[side];
}

// The session keeps the layout even when the lock is refused and nothing is
// stored.
void SetUserLayout(std::int16_t side, std::int16_t layout) {
  const std::int32_t id = side < 0 || side > 1 ? 0 : GetUserSettingsRecord();
  if (id == 0) return;
  CompanySettings.layouts[side] = layout;
  if (!BeginUpdate()) {
    // Losing a layout choice is not worth reporting as a program failure, so the flag is cleared
    // before leaving.
    ProgramFailureFlag = 0;
    return;
  }
  SetUserSettingsShort(kUserLayoutOffset + 2 * side, 703 + side, layout);
  ScheduleSettingsCacheRefresh();
  EndUpdate();
}

// Despite the name it also stores: equal text returns 0 and changes nothing, different text is
// written and returns 1. It belongs inside an open update.
std::int32_t CompareCompanyText(std::int16_t item, std::int32_t notifyFieldId, const char* text) {
  const std::int32_t chain = GetCompanyLong(kCompanyFirstTextChainOffset);
  if (GetType2Text(item, chain) == sys::CString(text)) return 0;
  const std::int32_t stored = SetType2Text(item, kRecordTypeSystem, GetCompanyInfoRecord(), chain, text);
  // Storing the text can give the chain a new first record, for example when there was no chain
  // before. The company record must then point to it, or the text could not be found again.
  if (stored != chain) SetCompanyLong(kCompanyFirstTextChainOffset, kFieldCompanyTextChain, stored);
  NotifyFieldChanged(notifyFieldId, GetCompanyInfoRecord());
  return 1;
}

// Rectangles are spread over several records. With P kinds to an item, kind P + 2 is rectangle 2
// of item 1. When the record is missing or too short the result is false and rect is left
// untouched.
bool GetWindowPositionRect(std::int16_t windowKind, std::uint8_t rect[kWindowRectSize]) {
  if (windowKind < 0) return false;
  const auto item = static_cast<std::int16_t>(windowKind / kWindowKindsPerItem);
  std::int32_t id = GetUserSettingsItem(item);
  std::uint8_t* record = id == 0 ? nullptr : UseRecord(kRecordTypeSystem, id);
  if (record == nullptr) return false;
  const int offset = kWindowRectOffset + kWindowRectSize * (windowKind - kWindowKindsPerItem * item);
  const bool inside = offset + kWindowRectSize <= GetRecordSize(record);
  if (inside) std::memcpy(rect, record + offset, kWindowRectSize);
  ReleaseRecord(kRecordTypeSystem, id);
  return inside;
}

bool ReadWindowPlacement(std::int32_t kind, std::int16_t rect[4]) {
  std::uint8_t packed[kWindowRectSize];
  // The upper limit is tested before the cast to 16 bits, which could otherwise turn a large kind
  // into the number of another window.
  if (GetPreferenceFlag(kPreferenceRememberPlacements) == 0 || kind > INT16_MAX ||
      !GetWindowPositionRect(static_cast<std::int16_t>(kind), packed)) {
    return false;
  }
  std::memcpy(rect, packed, kWindowRectSize);
  return true;
}

void StoreWindowPlacement(std::int32_t kind, const win::RECT& client) {
  if (ProgramFailureFlag != 0 || kind < 0 || GetPreferenceFlag(kPreferenceRememberPlacements) == 0) return;
  if (!BeginUpdate()) {
    ProgramFailureFlag = 0;
    return;
  }
  const auto item = static_cast<std::int16_t>(kind / kWindowKindsPerItem);
  const std::int32_t id = GetUserSettingsItem(item);
  std::uint8_t* record = id == 0 ? nullptr : UseRecord(kRecordTypeSystem, id);
  const int offset = kWindowRectOffset + kWindowRectSize * (kind - kWindowKindsPerItem * item);
  // A missing or short record is passed over without an abort mark, so the placement is simply not
  // remembered.
  if (record != nullptr && offset + kWindowRectSize <= GetRecordSize(record)) {
    std::int16_t stored[4];
    std::memcpy(stored, record + offset, kWindowRectSize);
    win::RECT shown{stored[0], stored[1], stored[2], stored[3]};
    // The record holds unscaled units while client is in screen coordinates. The stored rectangle
    // is scaled before comparing, so a window that has not moved is not rewritten because of
    // rounding in the conversion.
    ScaleRect(&shown);
    if (shown.left != client.left || shown.top != client.top || shown.right != client.right ||
        shown.bottom != client.bottom) {
      win::RECT units = client;
      UnscaleRect(&units);
      const std::int16_t packed[4] = {static_cast<std::int16_t>(units.left), static_cast<std::int16_t>(units.top),
                                      static_cast<std::int16_t>(units.right), static_cast<std::int16_t>(units.bottom)};
      std::memcpy(record + offset, packed, kWindowRectSize);
      NotifyFieldChanged(kFieldWindowPlacements, id);
    }
  }
  if (record != nullptr) ReleaseRecord(kRecordTypeSystem, id);
  EndUpdate();
}

void InstallWindowPlacementHooks() {
  SetPlacementReader(ReadWindowPlacement);
  SetPlacementWriter(StoreWindowPlacement);
}

// Expects an open update. The new id is not put in the cache; GetCompanyInfoRecord finds the
// record by its kind when it is next needed.
std::int32_t CreateCompanyRecord(std::int16_t lastFiscalMonth, std::int16_t fiscalYear) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeSystem, kKindCompanyRecord, &id);
  std::uint8_t* record = id == 0 ? nullptr : UseRecord(kRecordTypeSystem, id);
  if (record == nullptr) {
    MarkUpdateForAbort();
    return 0;
  }
  // The record must have its full length before the defaults are written, since their offsets may
  // lie beyond the size it was created with.
  if (GetRecordSize(record) < kCompanyRecordLength) {
    ResizeRecordBody(kRecordTypeSystem, id, &record, kCompanyRecordLength);
  }
  for (std::int16_t n : {736, 746, 748, 765, 766, 775, 860, 974, 975, 976, 977, 978, 979, 1002}) {
    PutPreferenceBit(record, n, 1);
  }
  for (std::int16_t n = 784; n <= 790; ++n) PutPreferenceBit(record, n, 1);
  if (PayrollAvailable) PutPreferenceBit(record, 791, 1);
  Write<std::int16_t>(record, kCompanyLastFiscalMonthOffset, lastFiscalMonth);
  Write<std::int16_t>(record, kCompanyFiscalYearOffset, fiscalYear);
  // The purge date, earliest entry date and fiscal year start all begin as the same day. Fiscal
  // year 2024 ending in month 6 sets all three to 1 July 2023.
  const std::int32_t start = FiscalYearStart(fiscalYear, lastFiscalMonth);
  Write<std::int32_t>(record, kCompanyPurgeDateOffset, start);
  Write<std::int32_t>(record, kCompanyEarliestDateOffset, start);
  Write<std::int32_t>(record, kCompanyFiscalYearStartOffset, start);
  // Gives aging periods of 30, 60 and 90 days in three consecutive words.
  for (int k = 0; k < 3; ++k) Write<std::int16_t>(record, kCompanyAgingPeriodOffset + 2 * k, static_cast<std::int16_t>(30 * (k + 1)));
  Write<std::int16_t>(record, kCompanyAgingOptionAOffset, 1);
  MarkRecordChanged(RecordFieldId(kRecordTypeSystem, 0), id);
  ReleaseRecord(kRecordTypeSystem, id);
  return id;
}

// Compares all ten key bytes, the same owner, marker and item that NewUserKindRecord writes.
// Nothing is cached, so a record just created or removed is seen at once.
std::int32_t FindUserKindRecord(std::int16_t kind, std::int32_t userId, std::int16_t item) {
  if (!IsCompanyFileOpen()) return 0;
  return FindSystemRecordId(SystemKey(kind, userId, kSubKindMarker, item), 10);
}

// Creates the record, lengthens it to hold the header and body, then fills in the key parts that
// FindUserKindRecord looks for. It works inside an open update and marks it for abort on failure.
std::int32_t NewUserKindRecord(std::int16_t kind, std::int32_t userId, std::int16_t item,
                               const std::vector<std::uint8_t>& body) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeSystem, kind, &id);
  std::uint8_t* record = id == 0 ? nullptr : UseRecord(kRecordTypeSystem, id);
  if (record == nullptr) {
    MarkUpdateForAbort();
    return 0;
  }
  const auto length = static_cast<std::int32_t>(kSystemBodyOffset + body.size());
  if (GetRecordSize(record) < length) ResizeRecordBody(kRecordTypeSystem, id, &record, length);
  Write<std::int32_t>(record, kSystemOwnerOffset, userId);
  Write<std::int16_t>(record, kSystemItemOffset, item);
  Write<std::int16_t>(record, kSystemMarkerOffset, kSubKindMarker);
  if (!body.empty()) std::memcpy(record + kSystemBodyOffset, body.data(), body.size());
  MarkRecordChanged(RecordFieldId(kRecordTypeSystem, 0), id);
  ReleaseRecord(kRecordTypeSystem, id);
  return id;
}

// Returns everything after the header, which can be longer than the body given to
// NewUserKindRecord if the record was created larger. A missing record and an empty body both give
// an empty result.
std::vector<std::uint8_t> SystemRecordBody(std::int32_t id) {
  std::uint8_t* record = id == 0 ? nullptr : UseRecord(kRecordTypeSystem, id);
  if (record == nullptr) return {};
  const std::int32_t size = GetRecordSize(record);
  std::vector<std::uint8_t> body;
  if (size > kSystemBodyOffset) body.assign(record + kSystemBodyOffset, record + size);
  ReleaseRecord(kRecordTypeSystem, id);
  return body;
}

std::int32_t CreateUserSettingsRecord(const char* userName) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeSystem, kKindUserSettings, &id);
  std::uint8_t* record = id == 0 ? nullptr : UseRecord(kRecordTypeSystem, id);
  if (record == nullptr) {
    MarkUpdateForAbort();
    return 0;
  }
  // The record is its own owner, so a user's id is also the id of this record.
  // GetUserSettingsRecord relies on this when it searches by owner, and the password functions
  // when they use the user id as a record id.
  Write<std::int32_t>(record, kSystemOwnerOffset, id);
  for (std::int16_t n : {744, 745, 747, 774, 951, 952, 968, 969, 1009, 1023, 1024}) PutPreferenceBit(record, n, 1);
  PutPreferenceBit(record, 805, 2);
  Write<std::int16_t>(record, kUserPatternOffset, kNewUserPattern);
  Write<std::int16_t>(record, kUserSecondPatternOffset, kNewUserPattern);
  Write<std::int32_t>(record, kUserCreatedDateOffset, static_cast<std::int32_t>(TodayDayNumber));
  // Centre 6 depends on neither payroll nor time billing, so CorrectCommandCentre leaves a new
  // user's choice alone.
  Write<std::int16_t>(record, kUserCommandCentreOffset, kNewUserCommandCentre);
  CopyTextToField(record + kUserNameOffset, kUserNameSize, userName);
  MarkRecordChanged(RecordFieldId(kRecordTypeSystem, 0), id);
  ReleaseRecord(kRecordTypeSystem, id);
  return id;
}

// The key is the kind followed by the whole name field. The name goes through the same
// CopyTextToField call as in CreateUserSettingsRecord, so that both sides are prepared alike and
// can match exactly.
std::int32_t FindUserRecordByName(const char* userName) {
  if (!IsCompanyFileOpen()) return 0;
  std::uint8_t prefix[2 + kUserNameSize] = {};
  std::memcpy(prefix, &kKindUserSettings, 2);
  CopyTextToField(prefix + 2, kUserNameSize, userName);
  return FindRecordId(kRecordTypeSystem, kUserNameIndex, prefix, sizeof prefix, kRelationEqual);
}

sys::CString GetUserPasswordForm(std::int32_t userId) {
  std::uint8_t* record = userId == 0 ? nullptr : UseRecord(kRecordTypeSystem, userId);
  if (record == nullptr) return sys::CString();
  sys::CString form;
  // A record too short to reach the full user length has no password field to read and gives the
  // same empty text as a missing record.
  if (GetRecordSize(record) >= kUserRecordLength) {
    const char* text = reinterpret_cast<const char*>(record + kUserPasswordOffset);
    form = sys::CString(text, static_cast<int>(strnlen(text, kUserPasswordSize - 1)));
  }
  ReleaseRecord(kRecordTypeSystem, userId);
  return form;
}

bool SetUserPasswordForm(std::int32_t userId, const char* form) {
  const std::size_t length = std::strlen(form);
  std::uint8_t* record = userId == 0 ? nullptr : UseRecord(kRecordTypeSystem, userId);
  // The form must leave room for a terminating zero, so a length equal to the field size is
  // refused too. It is refused, never shortened, and a record already in use is released first.
  if (record == nullptr || length >= kUserPasswordSize) {
    if (record != nullptr) ReleaseRecord(kRecordTypeSystem, userId);
    MarkUpdateForAbort();
    return false;
  }
  if (GetRecordSize(record) < kUserRecordLength) ResizeRecordBody(kRecordTypeSystem, userId, &record, kUserRecordLength);
  // The whole field is cleared first, so nothing of a longer earlier form is left behind the new
  // one and the text ends in a zero.
  std::memset(record + kUserPasswordOffset, 0, kUserPasswordSize);
  std::memcpy(record + kUserPasswordOffset, form, length);
  MarkRecordChanged(RecordFieldId(kRecordTypeSystem, 0), userId);
  ReleaseRecord(kRecordTypeSystem, userId);
  return true;
}

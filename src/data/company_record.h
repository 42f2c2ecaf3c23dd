// The company record and the settings records of record type 1: how they
// are found, the fields this layer reads and writes, and the cache of their
// ids and much-read values.
//
// Records of type 1 are found on key index 2: kind (2 bytes), owner user id
// (4), the word at 22 (2), the word at 20 (2), then the record id. The
// company record is kind 2; each user has a settings record of kind 52
// (its id is the user id), up to four window-position records of kind 53
// and one record of kind 54; kind 129 is one company-wide record.
//
// Getters use the company record, read the field and release it; they give
// 0 (or the stated default) with no file open or no record. Setters run
// inside their caller's update: they write and mark the field only when the
// value differs, and mark the update for abort when the record cannot be
// used. Cached values change only once the outermost update has committed,
// so an aborted change never leaves the cache holding a value the file does
// not hold.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"
#include "sys/cstring.h"
#include "win/rects.h"

// Kinds of record type 1.
constexpr std::int16_t kKindCompanyRecord = 2;
constexpr std::int16_t kKindUserBlobChunk = 3;
constexpr std::int16_t kKindCompanyFontChunk = 5;
constexpr std::int16_t kKindUserSettings = 52;
constexpr std::int16_t kKindWindowPositions = 53;
constexpr std::int16_t kKindUserExtra = 54;
constexpr std::int16_t kKindSystemRecord129 = 129;

// Header of a type-1 record.
constexpr int kSystemOwnerOffset = 16;
constexpr int kSystemItemOffset = 20;
constexpr int kSystemMarkerOffset = 22;
constexpr int kSystemBodyOffset = 24;

// Fields of the company record (offset; the field id a setter marks).
constexpr int kCompanyFirstTextChainOffset = 60;
constexpr int kCompanySecondTextChainOffset = 64;
constexpr std::int32_t kFieldCompanyTextChain = 565;
constexpr int kCompanyLinkedAccountsOffset = 84;  // + 4n, linked account n (0 to 23)
constexpr int kCompanyDocumentNumberOffset = 212;  // + 4k, field 601 + k
constexpr int kCompanyList1LastOffset = 260;
constexpr int kCompanyList1FirstOffset = 264;
constexpr int kCompanyPayrollTaxOffset = 272;
constexpr int kCompanyPayrollRecordOffset = 276;
constexpr int kCompanyPayrollIdBOffset = 284;
constexpr int kCompanyPayrollIdAOffset = 288;
constexpr int kCompanyPayrollIdCOffset = 292;
constexpr int kCompanyPayrollIdNOffset = 296;
constexpr int kCompanyExcludedPayrollOffset = 304;
constexpr int kCompanyPurgeDateOffset = 308;
constexpr int kCompanyLockPeriodDateOffset = 312;
constexpr int kCompanyEarliestDateOffset = 316;
constexpr int kCompanyTaxTablesDateOffset = 320;
constexpr int kCompanyLastBackupOffset = 324;
constexpr int kCompanyLastFiscalMonthOffset = 338;
constexpr int kCompanyFiscalYearOffset = 340;
constexpr int kCompanyConversionMonthOffset = 342;
constexpr int kCompanyPayrollYearOffset = 344;
constexpr int kCompanyHoursPerWeekOffset = 346;
constexpr int kCompanyAgingPeriodOffset = 442;  // + 2k, field 675 + k
constexpr int kCompanyAgingOptionAOffset = 448;
constexpr int kCompanyAgingOptionBOffset = 450;
// The last receipt number a forms batch gave (1 to 999,999,999).
constexpr int kCompanyLastReceiptOffset = 492;
constexpr std::int32_t kFieldLastReceiptNumber = 893;
constexpr int kCompanyFiscalYearStartOffset = 580;
constexpr int kCompanyList2LastOffset = 608;
constexpr int kCompanyList2FirstOffset = 612;
constexpr int kCompanyList3LastOffset = 710;
constexpr int kCompanyList3FirstOffset = 714;
constexpr int kCompanyListHeadCOffset = 718;
constexpr std::int32_t kCompanyRecordLength = 736;

constexpr std::int32_t kFieldLockPeriodDate = 652;
constexpr std::int32_t kFieldEarliestDate = 653;
constexpr std::int32_t kFieldPayrollYear = 664;
constexpr std::int32_t kFieldHoursPerWeek = 665;
constexpr std::int32_t kFieldFiscalYearStart = 914;

// Fields of a user settings record.
constexpr int kUserPatternOffset = 288;
constexpr int kUserSecondPatternOffset = 290;
constexpr int kUserWorkingSettingsOffset = 292;
constexpr int kUserWorkingSettingsSize = 28;
constexpr int kUserCreatedDateOffset = 512;
constexpr int kUserCommandCentreOffset = 520;
constexpr int kUserLayoutOffset = 524;  // + 2i
constexpr int kUserNameOffset = 528;
constexpr int kUserNameSize = 26;
// The sign-on fields: the day of the last sign-on (field 682), the inactive
// and administrator words, the has-password mark (field 963) and the stored
// password form (a NUL-terminated text made by the salted password hashing
// of setup/passwords.h; never the password itself).
constexpr int kUserLastSignOnOffset = 284;
constexpr int kUserInactiveOffset = 516;
constexpr int kUserAdministratorOffset = 518;
constexpr int kUserHasPasswordOffset = 704;
constexpr int kUserPasswordOffset = 720;
constexpr int kUserPasswordSize = 128;
constexpr std::int32_t kUserRecordLength = kUserPasswordOffset + kUserPasswordSize;
constexpr std::int32_t kFieldPasswordDigest = 963;
constexpr std::int32_t kFieldLastSignOn = 682;

// Window-position records: item k holds kinds 71k to 71k + 70.
constexpr int kWindowKindsPerItem = 71;
constexpr int kWindowRectOffset = 56;
// The company's name in the company record.
constexpr int kCompanyNameOffset = 380;
constexpr int kCompanyNameSize = 42;
constexpr int kWindowRectSize = 8;
constexpr std::int16_t kPreferenceRememberPlacements = 727;
constexpr std::int32_t kFieldWindowPlacements = 713;

// The program-wide cached ids and values; all empty while no file is open.
struct CompanySettingsCache {
  std::int32_t companyRecord;
  std::int32_t userSettings;
  std::int32_t windowPositions[4];
  std::int32_t userExtra;
  std::int32_t record129;
  std::int32_t accountsByClass[9];
  std::int32_t accountKey0;
  std::int32_t accountKey3;
  std::int32_t fiscalYearRecords[3];  // the year before the current one, the current, the next
  std::int16_t fiscalYearsCached[3];
  std::int32_t earliestDate;
  std::int16_t payrollYear;
  std::int32_t payrollIds[7];  // 276, 284, 288, 292, 296, 300, 304
  std::int16_t layouts[2];
};
extern CompanySettingsCache CompanySettings;

// Program-wide values that the reload derives.
struct CompanyReloadedValues {
  std::int16_t fiscalYear;
  std::int16_t lastFiscalMonth;
  std::int16_t conversionMonth;
  std::int32_t purgeDate;
  bool purged;                         // preference 733
  std::int32_t fiscalYearStart;        // day number
  std::int16_t commandCentre;
  std::uint8_t workingSettings[kUserWorkingSettingsSize];
  std::int16_t backgroundPattern;
  bool amountsWithoutSymbol;           // preference 737
  bool batchPrintDefaults[2];          // display options 802, 803
  std::int16_t preference939;
};
extern CompanyReloadedValues CompanyReloaded;

// Whether the optional resource files are open.
extern bool PayrollAvailable;
extern bool TimeBillingAvailable;

std::int32_t GetCompanyInfoRecord();
// The day stamped at offset of the company information record (the last
// backup's, the last verification's); -1 when the record cannot be read.
std::int64_t CompanyDayStamp(int offset);
std::int32_t GetUserSettingsRecord();
std::int32_t GetUserSettingsItem(std::int16_t item);
std::int32_t GetUserExtraRecord();
// The id of the kind-129 record, cached apart from the kind-54 id.
std::int32_t GetSystemRecord129();

void ClearCompanySettingsCache();
void ReloadCompanySettings();
// Run at the end of ReloadCompanySettings: the currency layer's settings of
// the company just (re)loaded.
using CurrencySettingsProc = void (*)();
void SetCurrencySettingsProc(CurrencySettingsProc proc);
// The menus the signed-on user keeps (the recent reports), reloaded last by
// ReloadCompanySettings; set by the reports at start-up.
using UserMenusReloadProc = void (*)();
void SetUserMenusReloadProc(UserMenusReloadProc proc);
// Refreshes the cached preference words and company values from the records
// once the outermost update commits (at once outside an update).
void ScheduleSettingsCacheRefresh();

// Raw field access of the company record.
std::int32_t GetCompanyLong(int offset);
std::int16_t GetCompanyShort(int offset);
double GetCompanyDouble(int offset);
void SetCompanyLong(int offset, std::int32_t fieldId, std::int32_t value);
void SetCompanyShort(int offset, std::int32_t fieldId, std::int16_t value);
void SetCompanyDouble(int offset, std::int32_t fieldId, double value);

// The signed-on user's time-billing words of the user settings record: the
// time unit (its item of the unit lists less 1), the rounding mode (0 up,
// 1 down, 2 to the nearest) and the rounding increment in minutes.
constexpr int kUserTimeUnitOffset = 674;
constexpr int kUserRoundingModeOffset = 676;
constexpr int kUserRoundingIncrementOffset = 678;
constexpr std::int32_t kFieldUserTimeUnit = 706;
constexpr std::int32_t kFieldUserRoundingMode = 707;
constexpr std::int32_t kFieldUserRoundingIncrement = 708;
// A 16-bit word of the signed-on user's settings record, 0 without one. The
// setter runs inside an update and marks the field changed only when the
// value differs; a record that cannot be used marks the update for abort.
std::int16_t GetUserSettingsShort(int offset);
void SetUserSettingsShort(int offset, std::int32_t fieldId, std::int16_t value);

// Linked account n (0 to 23) of the company record; 0 for none or out of range.
std::int32_t GetCompanyRecordRef(std::int32_t n);
std::int32_t GetLockPeriodDate();
std::int32_t GetEarliestEntryDate();
void SetEarliestEntryDate(std::int32_t day);
std::int32_t GetPayrollTaxTablesDate();
std::int16_t GetCurrentFiscalYear();
std::int16_t GetLastFiscalMonth();
std::int16_t GetCurrentPayrollYear();
void SetCurrentPayrollYear(std::int16_t year);
bool IsPayrollYearBefore2007();
double GetDefaultHoursPerWeek();
void SetDefaultHoursPerWeek(double hours);
std::int16_t GetAgingPeriod1();
std::int16_t GetAgingPeriod2();
std::int16_t GetAgingPeriod3();
std::int16_t GetAgingOptionA();
std::int16_t GetAgingOptionB();
std::int32_t GetDefaultPayrollCategory();
std::int32_t GetExcludedPayrollCategory();
// The company's three default payroll categories that every new employee
// is linked to: the one at 292 (C), the employer expense paired with
// Medicare at 288 (A) and the one paired with Social Security at 284 (B);
// 0 for none or without a company file.
std::int32_t GetPayrollCategoryIdA();
// The payroll tax whose name gives the company's state (272) and the list
// entry new employees are paid by (718); 0 for none or without a company file.
std::int32_t GetCompanyRecordIdA();
std::int32_t GetCompanyListHeadC();
std::int32_t GetPayrollCategoryIdB();
std::int32_t GetPayrollCategoryIdC();
// Stores the first day of the fiscal year at 580 (field 914).
void SetFiscalYearStartDate(bool yearFlag, std::int16_t year);

std::int32_t GetFiscalYearRecord(std::int16_t year);
// The first top-level account of a class (0 to 8), and of the keys (0, 0, 0)
// and (3, 0, 0), cached once found; the payroll category record of key 44.
std::int32_t GetAccountByClassKey(std::int16_t accountClass);
std::int32_t GetFirstAccountKey0();
std::int32_t GetFirstAccountKey3();
// The top accounts of the profit-and-loss classifications (3 to 8) that
// exist: together they hold every income and expense amount, whether or not
// the chart has a profit-and-loss root above them.
std::vector<std::int32_t> GetProfitAndLossTopAccounts();
std::int32_t GetPayrollCategoryByCode();

// The day and time of day at which the signed-on user opened the company
// file; the first journal record that user entered since then, 0 for none.
void RememberCompanyFileOpened(DayNumber day, std::int32_t secondsSinceMidnight);
std::int32_t GetFirstUserEntrySince();

// Text item n of the company's first text chain; the setter stores it and
// gives 1 when it changed, notifying the given field id.
sys::CString GetCompanyText(std::int16_t item);
// Text item 1 of the first chain: the company name as payroll shows it.
sys::CString GetCompanyText1();
// The company's name as the new company assistant stored it (at most 40
// characters); empty when the company record cannot be read.
sys::CString GetCompanyName();
// The payroll tax tables' date as text, or string list 20045 item 75 when none.
sys::CString FormatTaxTableDate();
// The layout last used in the sales (0) or purchases (1) window: cached,
// and stored in the user's settings record under its own lock; when the
// lock cannot be taken the error flag is cleared and nothing changes.
std::int16_t GetUserLayout(std::int16_t side);
void SetUserLayout(std::int16_t side, std::int16_t layout);
std::int32_t CompareCompanyText(std::int16_t item, std::int32_t notifyFieldId, const char* text);

// The window rectangle of a kind from the user's window-position records:
// true when the record is there.
bool GetWindowPositionRect(std::int16_t windowKind, std::uint8_t rect[kWindowRectSize]);
// The kind's remembered placement for the window manager (packed left, top,
// right, bottom in resource units); false when there is none or company
// preference 727 (remember window placements) is off.
bool ReadWindowPlacement(std::int32_t kind, std::int16_t rect[4]);
// Stores a closing window's client rectangle (on the screen, in MDI client
// coordinates) as the kind's placement when it differs from the stored one,
// in an update of its own; nothing while a failure is pending, with
// preference 727 off or when the file cannot be locked.
void StoreWindowPlacement(std::int32_t kind, const win::RECT& client);
// Gives the window manager the two above.
void InstallWindowPlacementHooks();

// Creating the records of a new company file and of a new user, with the
// bits and values that new records start with; each runs inside an update
// and gives the new record's id.
std::int32_t CreateCompanyRecord(std::int16_t lastFiscalMonth, std::int16_t fiscalYear);
std::int32_t CreateUserSettingsRecord(const char* userName);

// A user's own record of a kind (window positions 53, user settings 54),
// keyed on key index 2 by (kind, user, marker 1, item); 0 when none.
std::int32_t FindUserKindRecord(std::int16_t kind, std::int32_t userId, std::int16_t item);
// Inside an update: a new such record whose bytes after the header (from
// offset 24) are body; 0 on failure, with the update marked for abort.
std::int32_t NewUserKindRecord(std::int16_t kind, std::int32_t userId, std::int16_t item,
                               const std::vector<std::uint8_t>& body);
// The bytes of a type-1 record after its header; empty when it cannot be used.
std::vector<std::uint8_t> SystemRecordBody(std::int32_t id);

// The settings record (kind 52) of the user of that name, found on key
// index 3; 0 when there is none.
std::int32_t FindUserRecordByName(const char* userName);
// The stored password form of a user's record; empty when none is stored.
sys::CString GetUserPasswordForm(std::int32_t userId);
// Inside an update: stores a password form (at most kUserPasswordSize - 1
// characters; a longer one is refused with false and the update marked for
// abort).
bool SetUserPasswordForm(std::int32_t userId, const char* form);

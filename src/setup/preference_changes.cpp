// Preference changes; see preference_changes.h.
#include "setup/preference_changes.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/category_object.h"
#include "objects/audit_log.h"
#include "inventory/cost_layer_checks.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "objects/fiscal_periods.h"
#include "objects/multi_currency.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "setup/timesheet_option.h"
#include "setup/users.h"
#include "sys/profile.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kPrefLedgerLink = 755;
// The open-with-value kind that sends the chart of accounts to the ledger
// transfer file when accounts changed since it was last sent.
constexpr std::int32_t kLedgerLinkSendKind = 119;
constexpr std::int16_t kDeleteCategoriesItem = 46;
constexpr std::int16_t kSetupTexts = 20044;
constexpr std::int16_t kSalesSetupItem = 14;
constexpr std::int16_t kPurchasesSetupItem = 16;
constexpr std::uint32_t kSalesConfirmedBit = 1u << 3;
constexpr std::uint32_t kPurchasesConfirmedBit = 1u << 5;

constexpr PreferenceOption kOptions[] = {
    // Tab 1: system. Items 4, 5, 8 and 12 (the ledger transfer link,
    // currencies, categories, time sheets) switch through their own
    // routines.
    {1, 1, 757, false, true, false},
    {1, 2, 728, false, false, false},
    {1, 3, 895, false, false, false},
    {1, 4, kPrefLedgerLink, false, false, false},
    {1, 5, kPrefMultiCurrency, false, false, false},
    {1, 6, 862, false, true, false},
    {1, 7, 953, false, false, false},
    {1, 8, kPrefCategoryTracking, false, false, false},
    {1, 9, 772, false, true, false},
    {1, 10, 773, false, true, false},
    {1, 11, 910, false, true, false},
    {1, 12, kPrefTimesheets, false, false, false},
    // Tab 2: windows and display.
    {2, 2, 727, false, false, false},
    {2, 3, 737, true, false, false},
    {2, 4, 903, false, true, false},
    {2, 5, 741, false, false, false},
    {2, 6, 861, false, true, false},
    {2, 7, 759, true, true, false},
    {2, 8, 774, false, true, false},
    {2, 9, 740, true, false, false},
    {2, 10, 915, false, false, false},
    {2, 11, 1040, false, false, false},
    // Tab 3: reports and forms.
    {3, 4, 738, true, false, false},
    {3, 5, 739, true, false, false},
    {3, 6, 760, false, true, false},
    {3, 7, 1000, false, false, false},
    {3, 8, 775, false, true, false},
    {3, 9, 913, false, false, false},
    // Tab 4: banking.
    {4, 1, 729, false, false, false},
    {4, 2, 730, false, false, false},
    {4, 3, 749, false, false, false},
    {4, 4, 746, false, false, false},
    {4, 5, 750, false, false, false},
    {4, 6, 860, false, true, false},
    // Tab 5: sales.
    {5, 1, 725, false, false, false},
    {5, 4, 744, false, false, false},
    {5, 5, 742, false, false, false},
    {5, 6, 764, false, true, false},
    {5, 7, 731, false, false, false},
    {5, 8, 751, false, false, false},
    {5, 9, 766, false, true, false},
    {5, 10, 781, false, true, false},
    {5, 11, 783, false, true, false},
    {5, 12, 1002, false, false, true},
    // Tab 6: purchases.
    {6, 1, 726, false, false, false},
    {6, 2, 745, false, false, false},
    {6, 3, 743, false, false, false},
    {6, 4, 761, false, true, false},
    {6, 5, 732, false, false, false},
    {6, 6, 752, false, false, false},
    {6, 7, 765, false, true, false},
    {6, 8, 780, false, true, false},
    {6, 9, 782, false, true, false},
    {6, 10, 902, false, true, false},
    // Tab 7: inventory.
    {7, 1, kPrefNegativeStock, false, false, false},
    {7, 2, 1020, false, false, false},
    // Tab 8: security and audit.
    {8, 1, 736, true, false, false},
    {8, 2, 754, false, false, false},
    {8, 3, 747, false, false, false},
    {8, 4, 748, false, false, false},
    {8, 5, 753, true, false, false},
    {8, 6, 767, false, true, false},
    {8, 7, 756, true, false, false},
    {8, 9, 1001, false, false, false},
    {8, 10, 1039, false, false, false},
};

constexpr std::int16_t kBeforeConversionItem = 32;
constexpr std::int16_t kNegativeStockHelpItem = 41;
constexpr std::int16_t kNegativeStockOnItem = 42;
constexpr std::int16_t kOpenInventoryEntriesItem = 43;
constexpr std::int16_t kNegativeLocationHelpItem = 44;
constexpr std::int16_t kNegativeLocationItem = 45;
constexpr std::int16_t kInventoryOptionAlert = 704;
constexpr std::int16_t kLockedInventoryAlert = 694;
constexpr std::int16_t kLockedInventoryTexts = 20203;
constexpr std::int16_t kLockedInventoryFirstItem = 17;
constexpr std::int16_t kBeforeFiscalYearItem = 33;
constexpr std::int16_t kCutoffYearItem = 34;
constexpr std::int32_t kFirstCutoffYear = 2001;
constexpr std::int16_t kLockDateAuditMessage = 7;
constexpr std::int16_t kBackupReminderOffAlert = 612;
constexpr std::int16_t kVerifyOffAlert = 627;
constexpr std::int16_t kLockedEditsOnAlert = 14404;
constexpr std::int16_t kLockedEditsOffAlert = 14405;
constexpr std::int16_t kDisableTransactionChangesAudit = 3;
constexpr std::int16_t kLockPeriodsAudit = 5;
constexpr std::int16_t kAuditTrailAudit = 1;
constexpr std::int16_t kLockedEditsAudit = 9;
constexpr std::int16_t kPasswordForSalesPref = 1003;
constexpr std::int32_t kFieldFirstAgingPeriod = 675;
constexpr std::int32_t kFieldAgingOptionA = 678;
constexpr std::int32_t kFieldAgingOptionB = 679;
constexpr std::int16_t kAgingWindowKinds[] = {10, 141, 52, 53};
constexpr const char* kSettingsSection = "ZORVT";
constexpr const char* kSettingsFile = "ZORVT.INI";
constexpr const char* kPortKey = "Port";

std::int32_t StoredPreference(const PreferenceOption& o) {
  return o.valueBit ? GetPreferenceValue(o.preference) : GetPreferenceFlag(o.preference);
}

void StorePreference(const PreferenceOption& o, std::int32_t stored) {
  if (o.valueBit) {
    SetPreferenceValue(o.preference, stored);
  } else {
    SetPreferenceFlag(o.preference, stored);
  }
}

// Cost records of items sold before they were in stock may belong to
// documents dated on or before a lock date, whose costs their later
// receipts still correct: the user is asked before such a date locks;
// false when not confirmed.
bool LockOverInventoryConfirmed(DayNumber date) {
  if (!AnyLayerDatedBefore(date, 0)) return true;
  const auto text = [](std::int16_t n) { return GetIndString(kLockedInventoryTexts, kLockedInventoryFirstItem + n); };
  ParamText(text(0).c_str(), text(1).c_str(), text(2).c_str(), text(3).c_str());
  return AlertKind3(kLockedInventoryAlert) == 1;
}

// The question some options ask before they change; false when cancelled.
bool Confirmed(const PreferenceOption& o, std::int32_t stored) {
  if (o.preference == kPrefLockPeriods && stored == 1 && GetPreferenceFlag(kPrefLockPeriods) == 0) {
    return LockOverInventoryConfirmed(static_cast<DayNumber>(GetLockPeriodDate()));
  }
  std::int16_t alert = 0;
  if (o.preference == 747 && stored == 0) alert = kBackupReminderOffAlert;
  if (o.preference == 756 && stored == 1) alert = kVerifyOffAlert;
  if (o.preference == 1039) alert = stored != 0 ? kLockedEditsOnAlert : kLockedEditsOffAlert;
  return alert == 0 || ShowAlert(alert, 3) == 1;
}

std::int16_t AuditPair(std::int16_t preference) {
  switch (preference) {
    case 736: return kDisableTransactionChangesAudit;
    case 754: return kLockPeriodsAudit;
    case 1001: return kAuditTrailAudit;
    case 1039: return kLockedEditsAudit;
    default: return 0;
  }
}

void PostListUpdates(std::initializer_list<std::int16_t> lists) {
  for (std::int16_t list : lists) PostAppEvent(kQueueListUpdate, list);
}

void PostListRange(std::int16_t first, std::int16_t last) {
  for (std::int16_t list = first; list <= last; ++list) PostAppEvent(kQueueListUpdate, list);
}

// The Window menu's command that refreshes every window.
constexpr std::int32_t kWindowMenu = 208;
constexpr std::int32_t kRefreshAllWindowsItem = 1;
// The windows that show entries by their journal: Find Transactions and the
// transaction journal.
constexpr std::int32_t kFindTransactionsKind = 57;
constexpr std::int32_t kTransactionJournalKind = 56;

// What a change posts for the windows that show what it changes.
void PostFollowUps(const PreferenceOption& o, bool on) {
  switch (o.preference) {
    case kRemoteRefreshPreference:
      // Other users' changes were not shown while it was off.
      if (on) PostAppEvent(kMenuCommandQueue, kWindowMenu, kRefreshAllWindowsItem);
      break;
    case 903:
      PostListRange(212, 235);
      PostListRange(246, 257);
      PostListUpdates({277, 278, 279, 303, 317});
      break;
    case 741: PostListUpdates({5, 142, 8, 6, 7, 316, 145, 143, 144, 322, 79}); break;
    case 861:
      PostListRange(173, 183);
      PostListRange(153, 157);
      PostListRange(161, 166);
      PostListUpdates({329, 184, 294, 306, 319});
      break;
    case 910: PostListUpdates({241, 242}); break;
    case 746:
      PostAppEvent(kCloseKindQueue, kFindTransactionsKind);
      PostAppEvent(kCloseKindQueue, kTransactionJournalKind);
      PostListUpdates({238});
      break;
    default: break;
  }
}

// The report cut-off date: the first day of the month after the fiscal
// year's last month, in the year given.
void StoreCutoff(bool fromFiscalYear, std::int32_t year) {
  SetFiscalYearStartDate(fromFiscalYear, static_cast<std::int16_t>(year));
}

DayNumber ConversionDate() { return static_cast<DayNumber>(GetEarliestEntryDate()); }

bool StoreUserWord(int offset, std::int32_t fieldId, std::int16_t value) {
  if (!BeginUpdate()) return false;
  SetUserSettingsShort(offset, fieldId, value);
  EndUpdate();
  return true;
}

bool StoreAgingOption(int offset, std::int32_t fieldId, std::int16_t value) {
  if (GetCompanyShort(offset) == value) return true;
  if (!BeginUpdate()) return false;
  SetCompanyShort(offset, fieldId, value);
  EndUpdate();
  for (std::int16_t kind : kAgingWindowKinds) NotifyCheckWindow(kind, nullptr);
  return true;
}

// Multiple currencies need the sales and purchases linked accounts set up
// first; the switch itself runs under exclusive access in its own update.
std::int32_t ChangeMultipleCurrencies(bool on) {
  if (on) {
    std::uint32_t word = 0;
    GetCompanyFlagWord3(&word);
    std::int16_t missing = 0;
    if ((word & kSalesConfirmedBit) == 0) {
      missing = kSalesSetupItem;
    } else if ((word & kPurchasesConfirmedBit) == 0) {
      missing = kPurchasesSetupItem;
    }
    if (missing != 0) {
      AlertFromStringList(kSetupTexts, missing);
      ProgramFailureFlag = 1;
      return 0;
    }
  }
  return SetMultiCurrencyEnabled(on) ? 1 : 0;
}

std::int32_t FirstCategory() {
  std::int32_t previous = 0;
  for (std::int32_t id = FirstRecordId(kRecordTypeJob, category::kIndexName); id != 0 && id != previous;
       id = NextRecordId(kRecordTypeJob, category::kIndexName)) {
    previous = id;
    if (CategoryExists(id)) return id;
  }
  return 0;
}

// Switching categories off deletes every category, each in its own update,
// after one question; tracking is then stored in an update of its own. All
// of it runs under exclusive access.
std::int32_t ChangeCategoryTracking(bool on) {
  if (on == CategoryTrackingOn()) return 1;
  if (!on && FirstCategory() != 0 && !AskQuestionFromList(kPreferenceTexts, kDeleteCategoriesItem, 1, 2)) return 0;
  if (BeginExclusiveAccess() == 0) return 0;
  bool failed = false;
  for (std::int32_t id = on ? 0 : FirstCategory(), previous = 0; id != 0 && id != previous && !failed;
       previous = id, id = FirstCategory()) {
    CategoryObject cat;
    CategoryObject_Construct(cat, id);
    failed = !CategoryObject_Delete(cat, false);
  }
  if (!failed && BeginUpdate()) {
    SetCategoryTracking(on);
    failed = ProgramFailureFlag != 0;
    if (failed) MarkUpdateForAbort();
    EndUpdate();
  }
  EndExclusiveAccess();
  return failed || CategoryTrackingOn() != on ? 0 : 1;
}

// Letting stock go below zero is explained when it is switched on; it may
// be switched off only while no cost layer is open and no item is below
// zero at a location, since the layers and such quantities would then be
// left without the rules that settle them.
std::int32_t ChangeNegativeStock(bool on) {
  if (!on && AnyShortfallLayer()) {
    AlertFromStringList(kPreferenceTexts, kOpenInventoryEntriesItem);
    return 0;
  }
  if (!on && AnyLocationQuantityNegative()) {
    if (!HasSeveralLocations()) {
      AlertFromStringList(kPreferenceTexts, kOpenInventoryEntriesItem);
      return 0;
    }
    ParamText(GetIndString(kPreferenceTexts, kNegativeLocationItem).c_str(),
              GetIndString(kPreferenceTexts, kNegativeLocationHelpItem).c_str(), "", "");
    ShowAlert(kInventoryOptionAlert, 0);
    return 0;
  }
  if (on) {
    ParamText(GetIndString(kPreferenceTexts, kNegativeStockOnItem).c_str(),
              GetIndString(kPreferenceTexts, kNegativeStockHelpItem).c_str(), "", "");
    ShowAlert(kInventoryOptionAlert, 0);
  }
  if (!BeginUpdate()) return 0;
  SetPreferenceFlag(kPrefNegativeStock, on ? 1 : 0);
  const bool failed = ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  return failed ? 0 : 1;
}

}  // namespace

std::int32_t SetLedgerLinkOption(bool on) {
  const std::int32_t stored = on ? 1 : 0;
  if (GetPreferenceFlag(kPrefLedgerLink) != stored && BeginUpdate()) {
    SetPreferenceFlag(kPrefLedgerLink, stored);
    if (ProgramFailureFlag != 0) MarkUpdateForAbort();
    EndUpdate();
  }
  const std::int32_t now = GetPreferenceFlag(kPrefLedgerLink);
  if (now != 0 && on) PostAppEvent(kOpenKindForValueQueue, kLedgerLinkSendKind, 0);
  return now;
}

const PreferenceOption* FindPreferenceOption(int tab, int item) {
  for (const PreferenceOption& o : kOptions) {
    if (o.tab == tab && o.item == item) return o.adminOnly && !IsSignedOnAdministrator() ? nullptr : &o;
  }
  return nullptr;
}

std::int32_t GetPreferenceItemState(int tab, int item) {
  const PreferenceOption* o = FindPreferenceOption(tab, item);
  if (o == nullptr) return 0;
  const std::int32_t stored = StoredPreference(*o) != 0 ? 1 : 0;
  return o->inverted ? 1 - stored : stored;
}

std::int32_t ApplyPreferenceChange(int tab, int item, std::int32_t value) {
  const PreferenceOption* o = FindPreferenceOption(tab, item);
  if (o == nullptr) return 0;
  const std::int32_t stored = (value != 0) != o->inverted ? 1 : 0;
  if (o->preference == kPrefMultiCurrency) return ChangeMultipleCurrencies(stored != 0);
  if (o->preference == kPrefCategoryTracking) return ChangeCategoryTracking(stored != 0);
  if (o->preference == kPrefNegativeStock) return ChangeNegativeStock(stored != 0);
  if (o->preference == kPrefTimesheets) return SetTimesheetsOption(stored != 0);
  // The link's change counts only when the stored bit then is the new one.
  if (o->preference == kPrefLedgerLink) return SetLedgerLinkOption(stored != 0) == stored ? 1 : 0;
  if (!Confirmed(*o, stored)) return 0;
  if (!BeginUpdate()) return 0;
  const bool changed = (StoredPreference(*o) != 0 ? 1 : 0) != stored;
  if (changed && o->preference == 913 && stored != 0) {
    const std::int32_t year = GetCurrentFiscalYear();
    StoreCutoff(year > kFirstCutoffYear, std::max(year, kFirstCutoffYear));
  }
  if (changed && o->preference == 1002 && stored == 0) SetPreferenceFlag(kPasswordForSalesPref, 0);
  if (changed) StorePreference(*o, stored);
  if (changed && AuditPair(o->preference) != 0) LogAuditSwitch(AuditPair(o->preference), stored != 0);
  const bool failed = ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (failed) return 0;
  if (changed) PostFollowUps(*o, stored != 0);
  return 1;
}

bool ChangeLockDate(DayNumber day) {
  if (day == 0 || FiscalDateBefore(day, 0, ConversionDate(), 0)) {
    AlertFromStringList(kPreferenceTexts, kBeforeConversionItem);
    ProgramFailureFlag = 1;
    return false;
  }
  if (FiscalDateBefore(day, 0, GetFiscalYearStartDate(1), 0)) {
    AlertFromStringList(kPreferenceTexts, kBeforeFiscalYearItem);
    ProgramFailureFlag = 1;
    return false;
  }
  const DayNumber old = static_cast<DayNumber>(GetLockPeriodDate());
  if (old == day) return true;
  if (!BeginUpdate()) return false;
  if (GetPreferenceFlag(kPrefLockPeriods) != 0 && !LockOverInventoryConfirmed(day)) {
    ProgramFailureFlag = 1;
    MarkUpdateForAbort();
    EndUpdate();
    return false;
  }
  const sys::CString oldText = FormatDate(old, 0);
  SetLockPeriodDate(static_cast<std::int32_t>(day), false);
  LogAuditMessage1(kLockDateAuditMessage, oldText.c_str(), FormatDate(day, 0).c_str());
  const bool failed = ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  return !failed;
}

bool ValidateCutoffYear(std::int32_t year) {
  if (year >= kFirstCutoffYear) return true;
  AlertListStringParams(kPreferenceTexts, kCutoffYearItem, "2001", "", "", "");
  ProgramFailureFlag = 1;
  return false;
}

bool SetReportCutoffYear(std::int32_t year) {
  if (!ValidateCutoffYear(year) || !BeginUpdate()) return false;
  StoreCutoff(false, year);
  EndUpdate();
  return true;
}

std::int32_t GetReportCutoffYear() {
  DateRec rec;
  DayNumberToDateRec(static_cast<DayNumber>(GetCompanyLong(kCompanyFiscalYearStartOffset)), &rec);
  return rec.year;
}

bool AgingPeriodsAscending() {
  if (GetAgingOptionA() == 0) return true;
  const std::int16_t p1 = GetAgingPeriod1(), p2 = GetAgingPeriod2(), p3 = GetAgingPeriod3();
  return p1 < p2 && p1 < p3 && p2 < p3;
}

bool SetAgingPeriod(int n, std::int16_t days) {
  if (n < 1 || n > 3 || !BeginUpdate()) return false;
  SetCompanyShort(kCompanyAgingPeriodOffset + 2 * (n - 1), kFieldFirstAgingPeriod + n - 1, days);
  EndUpdate();
  return true;
}

bool SetUserTimeUnit(std::int16_t index) {
  return StoreUserWord(kUserTimeUnitOffset, kFieldUserTimeUnit, index);
}

bool SetUserRoundingMode(std::int16_t mode) {
  return StoreUserWord(kUserRoundingModeOffset, kFieldUserRoundingMode, mode);
}

bool SetUserRoundingIncrement(std::int16_t minutes) {
  return StoreUserWord(kUserRoundingIncrementOffset, kFieldUserRoundingIncrement, minutes);
}

bool SetAgingOptionA(std::int16_t value) { return StoreAgingOption(kCompanyAgingOptionAOffset, kFieldAgingOptionA, value); }

bool SetAgingOptionB(std::int16_t value) { return StoreAgingOption(kCompanyAgingOptionBOffset, kFieldAgingOptionB, value); }

int ParseSerialPortIndex(const std::string& value) {
  if (value.size() < 4 || value.size() > 5 || (value.compare(0, 3, "COM") != 0 && value.compare(0, 3, "com") != 0)) {
    return -1;
  }
  int number = 0;
  for (std::size_t k = 3; k < value.size(); ++k) {
    if (value[k] < '0' || value[k] > '9') return -1;
    number = number * 10 + (value[k] - '0');
  }
  return number >= 1 && number <= kSerialPorts ? number - 1 : -1;
}

std::string SerialPortSettingValue(int index) {
  if (index < 0 || index >= kSerialPorts) return "";
  return "COM" + std::to_string(index + 1);
}

int ReadSerialPortIndex() {
  char value[256] = {};
  sys::GetPrivateProfileString(kSettingsSection, kPortKey, "COM1", value, sizeof value, kSettingsFile);
  return std::max(ParseSerialPortIndex(value), 0);
}

bool SaveSerialPortSetting(int index) {
  const std::string value = SerialPortSettingValue(index);
  if (value.empty()) return false;
  return sys::WritePrivateProfileString(kSettingsSection, kPortKey, value.c_str(), kSettingsFile) != 0;
}

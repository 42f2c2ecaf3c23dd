// The time-billing activity (activity_record.h).
#include "timebilling/activity_record.h"

#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_fields.h"
#include "objects/item_history.h"
#include "objects/record_fields.h"
#include "objects/transaction_type_tests.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_notices.h"

namespace {

constexpr std::int16_t kTexts = 11000;
constexpr std::int16_t kNewNameText = 19;
constexpr std::int16_t kHasHistoryQuestion = 25;
constexpr std::int16_t kHourText = 26;
constexpr std::int16_t kUsedBySlipText = 33;
constexpr std::int16_t kUsedByLineText = 34;
constexpr std::int16_t kUsedByRecurringText = 35;
constexpr std::int16_t kSlipKeepsNotChargeableText = 32;
constexpr std::int16_t kLosesHistoryQuestion = 36;
constexpr std::int16_t kSlipKeepsHourlyText = 37;
constexpr std::int16_t kSlipKeepsNotHourlyText = 38;
constexpr std::int16_t kSlipKeepsChargeableText = 40;
constexpr std::int16_t kHistoryQuestionAlert = 1599;
constexpr std::int16_t kRecordTypeLine = 16;
constexpr std::int16_t kRecordTypeRecurringLine = 22;
constexpr std::int16_t kIndexLineItem = 3;
constexpr std::int32_t kFieldIdentifier = 2650;
constexpr std::int16_t kIncomeAccountCode = 9;

constexpr std::int16_t kAllActivities = 136;
constexpr std::int16_t kActiveActivities = 168;
constexpr std::int16_t kActivitiesWindowList = 111;
constexpr std::int16_t kChargeableLists[] = {134, 167, 241, 242};
constexpr std::int16_t kHourlyLists[] = {300, 301};
constexpr std::int16_t kSalesWindowKind = 26;
constexpr std::int16_t kKind131 = 131;
constexpr std::int16_t kSlipWindowKind = 156;
constexpr std::int16_t kActivityWindowKind = 153;
constexpr std::int16_t kTimesheetWindowKind = 221;

void NotifyLists(const std::int16_t* lists, int count) {
  for (int i = 0; i < count; ++i) NotifyListUpdate(lists[i], nullptr, false);
}

void NotifyWindowList(bool hourly) {
  void* block = nullptr;
  AppendSlipParameter(&block, 605, hourly ? 2 : 1);
  NotifyListUpdate(kActivitiesWindowList, block, false);
}

// The posting flag alone, silently: a missing account, or one not marked
// for postings, gives false.
bool TakesPostings(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool detail = GetField<std::int16_t>(r, account::kDetail) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return detail;
}

bool AnyRecordKeyed(std::int16_t recordType, std::int16_t index, std::int32_t id) {
  std::uint8_t key[4];
  std::memcpy(key, &id, 4);
  return FindRecordId(recordType, index, key, 4, kRelationEqual) != 0;
}

bool HasHistory(std::int32_t id) {
  std::uint8_t key[6];
  std::memcpy(key, &kHistorySales, 2);
  std::memcpy(key + 2, &id, 4);
  return FindRecordId(kRecordTypeHistory, item_history::kIndexCodeOwnerYear, key, 6, kRelationEqual) != 0;
}

bool Refused(std::int16_t item) {
  AlertFromStringList(kTexts, item);
  ProgramFailureFlag = 1;
  return true;
}

bool HistoryQuestionRefuses(std::int16_t question) {
  ParamText(GetIndString(kTexts, question).c_str(), "", "", "");
  if (ShowAlert(kHistoryQuestionAlert, 0) != 2) return false;
  ProgramFailureFlag = 1;
  return true;
}

// The uses that keep an activity as it is, in order: a slip (its message
// given), a sale or purchase line, a recurring line, then history with
// its question.
void RefuseWhenUsed(std::int32_t id, std::int16_t slipText, std::int16_t historyQuestion) {
  if (AnyRecordKeyed(kRecordTypeActivitySlip, activity_slip::kIndexActivity, id)) {
    Refused(slipText);
  } else if (AnyRecordKeyed(kRecordTypeLine, kIndexLineItem, id)) {
    Refused(kUsedByLineText);
  } else if (AnyRecordKeyed(kRecordTypeRecurringLine, kIndexLineItem, id)) {
    Refused(kUsedByRecurringText);
  } else if (HasHistory(id)) {
    HistoryQuestionRefuses(historyQuestion);
  }
}

}  // namespace

std::uint8_t* CreateActivityRecord(std::int32_t* id, std::int32_t* incomeAccount, std::int32_t* taxCode,
                                   const NewActivity& values) {
  if (!TakesPostings(*incomeAccount)) *incomeAccount = 0;
  NewRecord(kRecordTypeItem, activity::kKind, id);
  std::uint8_t* a = *id != 0 ? UseRecordAtLeast(kRecordTypeItem, *id, activity::kSize) : nullptr;
  if (a == nullptr) {
    UseRecordOrFail(kRecordTypeItem, *id);
    return nullptr;
  }
  CopyUtf8TextToField(a + activity::kIdentifier, activity::kIdentifierLength, values.identifier);
  CopyUtf8TextToField(a + activity::kName, activity::kNameLength, GetIndString(kTexts, kNewNameText).c_str());
  PutField<std::int16_t>(a, activity::kReserved, 0);
  PutField<std::int32_t>(a, activity::kDescription, 0);
  PutField<std::int16_t>(a, activity::kCreated, 1);
  PutField<std::int16_t>(a, activity::kHourly, values.hourly ? 1 : 0);
  PutField<std::int16_t>(a, activity::kChargeable, values.chargeable ? 1 : 0);
  PutField<std::int16_t>(a, activity::kInactive, values.inactive ? 1 : 0);
  PutField<std::int16_t>(a, activity::kRateSource, activity::kRateOwn);
  if (values.chargeable) {
    if (Account_IsUnusable(*incomeAccount) || Account_IsForeignCurrency(*incomeAccount)) *incomeAccount = 0;
    PutField<std::int32_t>(a, activity::kTaxCode, *taxCode);
    PutField<std::int32_t>(a, activity::kIncomeAccount, *incomeAccount);
    PutField<std::uint32_t>(a, activity::kFlags, values.useDescription ? activity::kUseDescription : 0);
    if (values.hourly) PutField<std::int16_t>(a, activity::kRateSource, static_cast<std::int16_t>(values.rateSource));
  } else {
    *incomeAccount = 0;
    *taxCode = 0;
  }
  if (values.hourly) {
    CopyUtf8TextToField(a + activity::kUnit, activity::kUnitLength, ActivityHourText().c_str());
  }
  MarkRecordChanged(activity::kFieldWhole, *id);
  NotifyListUpdate(kAllActivities, nullptr, false);
  if (!values.inactive) NotifyListUpdate(kActiveActivities, nullptr, false);
  NotifyWindowList(values.hourly);
  if (values.chargeable) NotifyLists(kChargeableLists, 4);
  if (values.hourly) NotifyLists(kHourlyLists, 2);
  return a;
}

std::string ActivityHourText() { return GetIndString(kTexts, kHourText).c_str(); }

void NotifyActivityFieldChanged(std::int32_t id, std::int16_t code, bool flag) {
  void* block = nullptr;
  switch (code) {
    case 2:
    case 3:
      MarkRecordChanged(code == 2 ? 2652 : flag ? 2693 : 2698, id);
      AppendSlipParameter(&block, 604, code == 2 ? 1 : 2);
      NotifyListUpdate(kActivitiesWindowList, block, false);
      break;
    case 4: MarkRecordChanged(2643, id); break;
    case 7:
      MarkRecordChanged(2657, id);
      NotifySlipWindows(kSlipWindowKind, 1215, id);
      NotifySlipWindows(kActivityWindowKind, 1212, id);
      break;
    case 8: MarkRecordChanged(2628, id); break;
    case 9: MarkRecordChanged(2637, id); break;
    case 10: MarkRecordChanged(2642, id); break;
    case 11: MarkRecordChanged(2648, id); break;
    case 12:
      MarkRecordChanged(2700, id);
      NotifySlipWindows(kActivityWindowKind, 1212, id);
      NotifyListUpdate(kActiveActivities, nullptr, false);
      if (flag) {
        NotifyListUpdate(167, nullptr, false);
        NotifyListUpdate(242, nullptr, false);
      }
      break;
    default: break;
  }
}

void Activity_SetIdentifier(std::int32_t id, const char* identifier) {
  std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
  if (a == nullptr) return;
  CopyUtf8TextToField(a + activity::kIdentifier, activity::kIdentifierLength, identifier);
  const bool hourly = GetField<std::int16_t>(a, activity::kHourly) != 0;
  const bool chargeable = GetField<std::int16_t>(a, activity::kChargeable) != 0;
  MarkRecordChanged(kFieldIdentifier, id);
  ReleaseRecord(kRecordTypeItem, id);
  NotifyWindowList(hourly);
  if (chargeable) NotifyLists(kChargeableLists, 4);
  if (hourly) NotifyLists(kHourlyLists, 2);
  NotifyListUpdate(kAllActivities, nullptr, false);
  NotifyListUpdate(kActiveActivities, nullptr, false);
}

bool Activity_SetIncomeAccount(std::int32_t id, std::int32_t account) {
  const bool usable =
      TakesPostings(account) && !Account_IsUnusable(account) && !Account_IsForeignCurrency(account);
  std::uint8_t* a = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, activity::kSize) : nullptr;
  if (a == nullptr) return false;
  const bool chargeable = GetField<std::int16_t>(a, activity::kChargeable) != 0;
  if (chargeable) PutField<std::int32_t>(a, activity::kIncomeAccount, usable ? account : 0);
  ReleaseRecord(kRecordTypeItem, id);
  if (chargeable) NotifyActivityFieldChanged(id, kIncomeAccountCode, false);
  return chargeable;
}

std::int32_t Activity_GetIncomeAccount(std::int32_t id) {
  const std::uint8_t* a = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, activity::kSize) : nullptr;
  if (a == nullptr) return 0;
  const std::int32_t account = GetField<std::int32_t>(a, activity::kIncomeAccount);
  ReleaseRecord(kRecordTypeItem, id);
  return account;
}

namespace {

// Stores the value at the offset and marks its field when it changed.
template <typename T>
void PutChanged(std::uint8_t* a, int offset, T value, std::int32_t mark, std::int32_t id) {
  if (GetField<T>(a, offset) == value) return;
  PutField<T>(a, offset, value);
  MarkRecordChanged(mark, id);
}

}  // namespace

void CheckActivityHourlyChange(std::int32_t id, bool hourly) {
  if (AnyRecordKeyed(kRecordTypeActivitySlip, activity_slip::kIndexActivity, id)) {
    Refused(hourly ? kSlipKeepsNotHourlyText : kSlipKeepsHourlyText);
  }
}

void CheckActivityChargeableChange(std::int32_t id, bool chargeable) {
  if (!chargeable) {
    RefuseWhenUsed(id, kSlipKeepsChargeableText, kLosesHistoryQuestion);
  } else if (AnyRecordKeyed(kRecordTypeActivitySlip, activity_slip::kIndexActivity, id)) {
    Refused(kSlipKeepsNotChargeableText);
  }
}

void Activity_SetHourly(std::int32_t id, bool hourly, std::int16_t rateSource) {
  std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
  if (a == nullptr) return;
  PutField<std::int16_t>(a, activity::kHourly, hourly ? 1 : 0);
  MarkRecordChanged(2656, id);
  const std::string unit = hourly ? ActivityHourText() : std::string();
  if (unit != reinterpret_cast<const char*>(a + activity::kUnit)) {
    std::memset(a + activity::kUnit, 0, activity::kUnitLength);
    CopyUtf8TextToField(a + activity::kUnit, activity::kUnitLength, unit.c_str());
    MarkRecordChanged(2648, id);
  }
  const bool chargeable = GetField<std::int16_t>(a, activity::kChargeable) != 0;
  PutChanged<std::int16_t>(a, activity::kRateSource, chargeable && hourly ? rateSource : activity::kRateOwn, 2657, id);
  ReleaseRecord(kRecordTypeItem, id);
  void* block = nullptr;
  AppendSlipParameter(&block, 605, 0);
  NotifyListUpdate(kActivitiesWindowList, block, false);
  NotifySlipWindows(kSlipWindowKind, 1215, id);
  NotifySlipWindows(kActivityWindowKind, 1212, id);
  NotifyLists(kHourlyLists, 2);
  NotifySlipWindows(kTimesheetWindowKind, 1338, id);
}

std::int32_t Activity_SetChargeable(std::int32_t id, bool chargeable, const ChargeableValues& values) {
  std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
  if (a == nullptr) return 0;
  PutField<std::int16_t>(a, activity::kChargeable, chargeable ? 1 : 0);
  MarkRecordChanged(2644, id);
  const bool hourly = GetField<std::int16_t>(a, activity::kHourly) != 0;
  std::int32_t account = 0;
  if (chargeable) {
    const std::int32_t wanted = values.incomeAccount;
    if (wanted != 0 && TakesPostings(wanted) && !Account_IsUnusable(wanted) && !Account_IsForeignCurrency(wanted)) {
      account = wanted;
    }
    PutChanged<std::int32_t>(a, activity::kIncomeAccount, account, 2637, id);
    PutChanged<std::int32_t>(a, activity::kTaxCode, values.taxCode, 2642, id);
    const std::uint32_t flags = GetField<std::uint32_t>(a, activity::kFlags) & ~activity::kUseDescription;
    PutChanged<std::uint32_t>(a, activity::kFlags, flags | (values.useDescription ? activity::kUseDescription : 0),
                              2643, id);
    PutChanged<std::int16_t>(a, activity::kRateSource, hourly ? values.rateSource : activity::kRateOwn, 2657, id);
  } else {
    DeleteActivityHistory(id);
    PutChanged<std::int32_t>(a, activity::kIncomeAccount, 0, 2637, id);
    PutChanged<std::int32_t>(a, activity::kTaxCode, 0, 2642, id);
    PutChanged<double>(a, activity::kRate, 0, 2628, id);
    PutChanged<std::uint32_t>(a, activity::kFlags, GetField<std::uint32_t>(a, activity::kFlags) & ~activity::kUseDescription,
                              2643, id);
    PutChanged<std::int16_t>(a, activity::kRateSource, activity::kRateOwn, 2657, id);
  }
  ReleaseRecord(kRecordTypeItem, id);
  if (!chargeable) {
    NotifySlipWindows(kSalesWindowKind, 1281, id);
    NotifySlipWindows(kKind131, 1230, id);
  }
  NotifyLists(kChargeableLists, 4);
  NotifySlipWindows(kSlipWindowKind, 1215, id);
  NotifySlipWindows(kActivityWindowKind, 1212, id);
  return account;
}

void DeleteActivityHistory(std::int32_t id) { Type6Records_DeleteForOwner(kHistorySales, id); }

void CheckActivityDeletable(std::int32_t id) { RefuseWhenUsed(id, kUsedBySlipText, kHasHistoryQuestion); }

void DeleteActivity(std::int32_t id) {
  const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
  if (a == nullptr) return;
  const bool hourly = GetField<std::int16_t>(a, activity::kHourly) != 0;
  const bool chargeable = GetField<std::int16_t>(a, activity::kChargeable) != 0;
  const std::int32_t description = GetField<std::int32_t>(a, activity::kDescription);
  DeleteActivityHistory(id);
  if (description != 0) DeleteRecord(kRecordTypeText2, description);
  ReleaseRecord(kRecordTypeItem, id);
  DeleteRecord(kRecordTypeItem, id);
  NotifyListUpdate(kAllActivities, nullptr, false);
  NotifyListUpdate(kActiveActivities, nullptr, false);
  NotifyWindowList(hourly);
  if (chargeable) {
    NotifyLists(kChargeableLists, 4);
    NotifySlipWindows(kSalesWindowKind, 1281, id);
    NotifySlipWindows(kKind131, 1230, id);
  }
  if (hourly) {
    NotifyLists(kHourlyLists, 2);
    NotifySlipWindows(kTimesheetWindowKind, 1338, id);
  }
  NotifySlipWindows(kSlipWindowKind, 1215, id);
  NotifySlipWindows(kActivityWindowKind, 1212, id);
}

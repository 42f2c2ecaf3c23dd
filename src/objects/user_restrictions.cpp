// The restriction tests over UserRestrictions; see user_restrictions.h.
#include "objects/user_restrictions.h"

#include <initializer_list>

#include "core/alerts.h"
#include "data/company_record.h"

UserRestrictionSet UserRestrictions = {};

namespace {

constexpr std::int32_t kFirstMenu = 201;
constexpr std::int16_t kOtherImportKey = 16;
constexpr std::int16_t kOtherExportKey = 17;

struct CommandKey {
  std::int16_t menu;
  std::int16_t item;
  std::int16_t key;
};

// Single commands and their keys; the payroll and time-billing rows count
// only while their module is present.
constexpr CommandKey kCommandKeys[] = {
    {202, 12, 11}, {202, 13, 19}, {209, 14, 23}, {210, 6, 1},   {210, 7, 20}, {210, 14, 23}, {210, 16, 27},
    {211, 6, 2},   {211, 7, 3},   {211, 8, 20},  {211, 15, 23}, {212, 6, 4},  {212, 11, 18}, {212, 15, 23},
    {212, 16, 28}, {213, 14, 23}, {214, 6, 7},   {214, 7, 8},   {214, 10, 23}, {217, 12, 9}, {228, 1, 14},
    {228, 6, 15},  {228, 21, 13}};
constexpr CommandKey kPayrollCommandKeys[] = {{212, 7, 5}, {215, 6, 6}, {215, 16, 23}, {215, 19, 26}};
constexpr CommandKey kTimeBillingCommandKeys[] = {{216, 10, 23}};

bool IsOneOf(std::int32_t menu, std::initializer_list<std::int32_t> menus) {
  for (std::int32_t m : menus) {
    if (m == menu) return true;
  }
  return false;
}

template <std::size_t N>
std::int16_t LookUp(const CommandKey (&table)[N], std::int32_t menu, std::int32_t item) {
  for (const CommandKey& row : table) {
    if (row.menu == menu && row.item == item) return row.key;
  }
  return 0;
}

}  // namespace

bool IsRestrictionBitSet(const std::uint8_t set[kRestrictionSetBytes], std::int32_t n) {
  if (n < 0 || n >= kRestrictionSetBytes * 8) return false;
  return (set[n / 8] & (1u << (n % 8))) != 0;
}

void SetRestrictionBit(std::uint8_t set[kRestrictionSetBytes], std::int32_t n, bool on) {
  if (n < 0 || n >= kRestrictionSetBytes * 8) return;
  const auto bit = static_cast<std::uint8_t>(1u << (n % 8));
  set[n / 8] = static_cast<std::uint8_t>(on ? set[n / 8] | bit : set[n / 8] & ~bit);
}

void RestrictionHook() {}

bool IsFeatureRestricted(std::int16_t key, bool hook) {
  if (key == 0) return false;
  if (hook) RestrictionHook();
  for (std::int16_t slot : UserRestrictions.featureKeys) {
    if (slot == key) return true;
  }
  return false;
}

bool CheckFeatureRestricted(std::int16_t key, bool hook) {
  if (!IsFeatureRestricted(key, hook)) return false;
  AlertFromStringList(kFeatureRestrictionList, kFeatureRestrictionItem);
  return true;
}

bool IsContactLogRestricted(std::int32_t kind, bool hook) {
  return (kind == 42 || kind == 43) && IsFeatureRestricted(kRestrictedJournalFeature, hook);
}

bool IsReportRestricted(std::int32_t accessNumber) {
  RestrictionHook();
  return IsRestrictionBitSet(UserRestrictions.barredReports, accessNumber);
}

std::int16_t CommandFeatureKey(std::int32_t menuIndex, std::int32_t item) {
  const std::int32_t menu = menuIndex + kFirstMenu;
  if ((menu == 217 || menu == 218) && item == 10) return 0;
  if (std::int16_t key = LookUp(kCommandKeys, menu, item); key != 0) return key;
  if (PayrollAvailable) {
    if (std::int16_t key = LookUp(kPayrollCommandKeys, menu, item); key != 0) return key;
  }
  if (TimeBillingAvailable) {
    if (std::int16_t key = LookUp(kTimeBillingCommandKeys, menu, item); key != 0) return key;
  }
  if (IsOneOf(menu, {217, 222, 223, 224, 230, 241, 245, 246})) return kOtherImportKey;
  if (IsOneOf(menu, {218, 225, 226, 227, 231, 242})) return kOtherExportKey;
  return 0;
}

bool IsCommandRestricted(std::int32_t menuIndex, std::int32_t item) {
  return IsFeatureRestricted(CommandFeatureKey(menuIndex, item), true);
}

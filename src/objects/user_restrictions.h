// The signed-on user's access restrictions and the tests on them. After a
// sign-on the user's bars are copied into UserRestrictions (the setup area
// loads them; the administrator has none); every menu command, window open,
// report and guarded feature asks these tests first. A feature key bars
// when any of the 64 slots holds it (0 is an empty slot and never bars);
// menu commands map to feature keys through one table, and a command with
// no key is never barred. The tests allocate nothing and never fail.
#pragma once

#include <cstdint>

constexpr int kRestrictionSetBytes = 32;
constexpr int kFeatureKeySlots = 64;
struct UserRestrictionSet {
  std::uint8_t barredKinds[kRestrictionSetBytes];    // bit k bars window kind k
  std::uint8_t barredReports[kRestrictionSetBytes];  // bit n bars reports of access number n
  std::int16_t featureKeys[kFeatureKeySlots];
};
extern UserRestrictionSet UserRestrictions;

// The message of a barred command or feature: list 20044 item 22.
constexpr std::int16_t kFeatureRestrictionList = 20044;
constexpr std::int16_t kFeatureRestrictionItem = 22;
// The contact log windows (kinds 42 and 43) are guarded by feature key 42.
constexpr std::int16_t kRestrictedJournalFeature = 42;
// Mail merges into a word processor are guarded by feature key 8.
constexpr std::int16_t kMailMergeFeature = 8;

// Whether bit n of a 256-bit restriction set is set (false outside 0..255).
bool IsRestrictionBitSet(const std::uint8_t set[kRestrictionSetBytes], std::int32_t n);
// Sets or clears bit n of a 256-bit restriction set (ignored outside 0..255).
void SetRestrictionBit(std::uint8_t set[kRestrictionSetBytes], std::int32_t n, bool on);

// The shared hook every restriction test may call first; it does nothing.
void RestrictionHook();
bool IsFeatureRestricted(std::int16_t key, bool hook = false);
// IsFeatureRestricted, with the alert when barred.
bool CheckFeatureRestricted(std::int16_t key, bool hook = false);
bool IsContactLogRestricted(std::int32_t kind, bool hook = false);
bool IsReportRestricted(std::int32_t accessNumber);
// The feature key guarding the menu command (menu index = menu - 201,
// item); 0 when no key guards it.
std::int16_t CommandFeatureKey(std::int32_t menuIndex, std::int32_t item);
bool IsCommandRestricted(std::int32_t menuIndex, std::int32_t item);

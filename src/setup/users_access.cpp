// The users and access session; see users_access.h.
#include "setup/users_access.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/record_navigation.h"
#include "data/updates.h"

UsersAccessState UsersAccess;

namespace {

constexpr std::int16_t kJournalLineType = 7;
constexpr std::int16_t kJournalLineUserIndex = 3;
constexpr std::int16_t kNoSelectionDeleteItem = 28;
constexpr std::int16_t kEnteredTransactionsItem = 32;
constexpr std::int16_t kOwnsRecordsItem = 34;
constexpr std::int16_t kAdministratorNameList = 20045;
constexpr std::int16_t kAdministratorNameItem = 80;

struct OwnedIndex {
  std::int16_t type, index;
};
constexpr OwnedIndex kOwnedIndexes[] = {{8, 15}, {21, 11}};

// Reports whose access numbers bar a feature key of their own.
struct ReportKey {
  std::int16_t report, key;
};
constexpr ReportKey kReportKeys[] = {{41, 33}, {66, 34}, {80, 35}, {51, 36}, {42, 37}, {99, 38}, {48, 39}};
constexpr std::int16_t kCardInformationKind = 40;
constexpr std::int16_t kCardInformationSubtreeId = 41;

bool Kept(std::int16_t flags, const AccessModules& m) {
  if ((flags & kAccessWithPayroll) != 0 && !m.payroll) return false;
  if ((flags & kAccessWithoutPayroll) != 0 && m.payroll) return false;
  if ((flags & kAccessWithTimeBilling) != 0 && !m.timeBilling) return false;
  if ((flags & kAccessWithoutTimeBilling) != 0 && m.timeBilling) return false;
  return (flags & kAccessWithCurrencies) == 0 || m.multiCurrency;
}

bool HasKey(const UserEntry& entry, std::int16_t key) {
  for (std::int16_t slot : entry.featureKeys) {
    if (slot == 0) return false;
    if (slot == key) return true;
  }
  return false;
}

bool IsItemBarred(const UserEntry& entry, const AccessItem& item) {
  switch (item.type) {
    case kAccessWindowKind: return IsRestrictionBitSet(entry.barredKinds, item.id);
    case kAccessReport: return IsRestrictionBitSet(entry.barredReports, item.id);
    case kAccessFeatureKey:
    case kAccessRelatedFeatureKey:
    case kAccessPlainFeatureKey: return HasKey(entry, item.id);
    default: return false;
  }
}

void SetItemBarred(UserEntry& entry, const AccessItem& item, bool bar) {
  switch (item.type) {
    case kAccessWindowKind: SetRestrictionBit(entry.barredKinds, item.id, bar); break;
    case kAccessReport: SetRestrictionBit(entry.barredReports, item.id, bar); break;
    case kAccessFeatureKey:
    case kAccessRelatedFeatureKey:
    case kAccessPlainFeatureKey: AddOrRemoveFeatureKey(entry, item.id, bar); break;
    default: break;
  }
}

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

bool FindsUnder(std::int16_t type, std::int16_t index, std::int32_t userId) {
  return FindRecordId(type, index, reinterpret_cast<const std::uint8_t*>(&userId), 4, kRelationEqual) != 0;
}

void CopyText(char* field, std::size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

bool LoadAccessItems(const AccessModules& modules, std::vector<AccessItem>* items) {
  items->clear();
  const auto* block = static_cast<const std::uint8_t*>(GetResource(MakeResType("PInd"), kAccessItemsId));
  if (block == nullptr) return false;
  std::int16_t count = 0;
  std::memcpy(&count, block, 2);
  const std::int32_t size = GetHandleSize(block);
  for (std::int16_t n = 0; n < count && 2 + 8 * (n + 1) <= size; ++n) {
    std::int16_t v[4];
    std::memcpy(v, block + 2 + 8 * n, sizeof v);
    if (Kept(v[3], modules)) items->push_back(AccessItem{v[0], v[1], v[2], static_cast<std::int16_t>(n + 1)});
  }
  ReleaseResource(const_cast<std::uint8_t*>(block));
  return true;
}

std::size_t AccessSubtreeEnd(const std::vector<AccessItem>& items, std::size_t row) {
  std::size_t end = row + 1;
  while (end < items.size() && items[end].level > items[row].level) ++end;
  return end;
}

void AddOrRemoveFeatureKey(UserEntry& entry, std::int16_t key, bool add) {
  std::int16_t* slots = entry.featureKeys;
  int slot = 0;
  while (slot < kFeatureKeySlots && slots[slot] != key && slots[slot] != 0) ++slot;
  if (slot == kFeatureKeySlots) return;
  if (add) {
    slots[slot] = key;
  } else if (slots[slot] == key) {
    std::memmove(slots + slot, slots + slot + 1, sizeof(std::int16_t) * (kFeatureKeySlots - slot - 1));
    slots[kFeatureKeySlots - 1] = 0;
  }
}

void AddRelatedKeys(UserEntry& entry, const std::vector<AccessItem>& items, const AccessItem& item,
                    const AccessModules& modules, bool add) {
  if (item.type == kAccessWindowKind) {
    if (item.id == kCardInformationKind) {
      for (std::size_t row = 0; row < items.size(); ++row) {
        if (items[row].id != kCardInformationSubtreeId) continue;
        for (std::size_t k = row; k < AccessSubtreeEnd(items, row); ++k) AddOrRemoveFeatureKey(entry, items[k].id, add);
        break;
      }
    }
    if (item.id == 42) AddOrRemoveFeatureKey(entry, 32, add);
    if (item.id == 43) AddOrRemoveFeatureKey(entry, 31, add);
  } else if (item.type == kAccessReport) {
    for (const ReportKey& r : kReportKeys) {
      if (r.report == item.id) AddOrRemoveFeatureKey(entry, r.key, add);
    }
  } else if (item.type == kAccessRelatedFeatureKey && item.id == 22 && modules.payroll && modules.timeBilling) {
    AddOrRemoveFeatureKey(entry, 30, add);
  }
}

std::vector<bool> BuildCheckedSet(const std::vector<AccessItem>& items, const UserEntry* entry) {
  const UserEntry none{};
  const UserEntry& e = entry != nullptr ? *entry : none;
  std::vector<bool> checked(items.size());
  for (std::size_t row = 0; row < items.size(); ++row) checked[row] = IsItemBarred(e, items[row]);
  for (std::int16_t level = 2; level >= 0; --level) {
    for (std::size_t row = 0; row < items.size(); ++row) {
      if (items[row].type != kAccessHeading || items[row].level != level || checked[row]) continue;
      bool all = true;
      for (std::size_t k = row + 1; k < AccessSubtreeEnd(items, row); ++k) all = all && checked[k];
      checked[row] = all;
    }
  }
  return checked;
}

void ToggleAccessItem(UserEntry& entry, const std::vector<AccessItem>& items, const std::vector<bool>& checked,
                      std::size_t row, const AccessModules& modules) {
  if (row >= items.size()) return;
  const bool bar = !checked[row];
  for (std::size_t k = row; k < AccessSubtreeEnd(items, row); ++k) {
    SetItemBarred(entry, items[k], bar);
    if (bar && items[k].type >= kAccessWindowKind && items[k].type <= kAccessRelatedFeatureKey) {
      AddRelatedKeys(entry, items, items[k], modules, true);
    }
  }
}

bool UserEnteredTransactions(std::int32_t userId) {
  return FindsUnder(kJournalLineType, kJournalLineUserIndex, userId);
}

bool UserOwnsRecords(std::int32_t userId) {
  for (const OwnedIndex& owned : kOwnedIndexes) {
    if (FindsUnder(owned.type, owned.index, userId)) return true;
  }
  return false;
}

bool OpenUsersAccess(const AccessModules& modules) {
  if (UsersAccess.open) return true;
  if (!IsSignedOnAdministrator()) {
    ProgramFailureFlag = 1;
    return false;
  }
  if (BeginExclusiveAccess() == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  UsersAccess = UsersAccessState{};
  UsersAccess.modules = modules;
  if (!LoadAccessItems(modules, &UsersAccess.items)) {
    UsersAccess = UsersAccessState{};
    EndExclusiveAccess();
    ProgramFailureFlag = 1;
    return false;
  }
  UsersAccess.open = true;
  UsersAccess.entries = LoadUserEntries();
  UsersAccess.selected = UsersAccess.entries.empty() ? 0 : 1;
  RebuildCheckedSet();
  return true;
}

void CloseUsersAccess() {
  if (!UsersAccess.open) return;
  for (UserEntry& e : UsersAccess.entries) std::memset(e.password, 0, sizeof e.password);
  UsersAccess = UsersAccessState{};
  EndExclusiveAccess();
}

bool StoreUsersAccess() {
  if (!UsersAccess.open) return false;
  if (!UsersAccess.changed) return true;
  if (!SaveUserEntries(UsersAccess.entries, UsersAccess.deleted)) return false;
  UsersAccess.changed = false;
  return true;
}

UserEntry* SelectedUserEntry() {
  const std::size_t s = UsersAccess.selected;
  return s >= 1 && s <= UsersAccess.entries.size() ? &UsersAccess.entries[s - 1] : nullptr;
}

void SelectUserEntry(std::size_t position) {
  UsersAccess.selected = position <= UsersAccess.entries.size() ? position : 0;
  RebuildCheckedSet();
}

void RebuildCheckedSet() { UsersAccess.checked = BuildCheckedSet(UsersAccess.items, SelectedUserEntry()); }

void ToggleSelectedUserItem(std::size_t row) {
  UserEntry* entry = SelectedUserEntry();
  if (entry == nullptr || row >= UsersAccess.items.size()) return;
  ToggleAccessItem(*entry, UsersAccess.items, UsersAccess.checked, row, UsersAccess.modules);
  UsersAccess.changed = true;
  RebuildCheckedSet();
}

void InsertNewEntry(const std::string& name, const std::string& password) {
  UserEntry entry{};
  CopyText(entry.name, sizeof entry.name, name);
  CopyText(entry.password, sizeof entry.password, NormalizePassword(password));
  entry.passwordChanged = 1;
  auto at = std::find_if(UsersAccess.entries.begin(), UsersAccess.entries.end(),
                         [&](const UserEntry& e) { return strcasecmp(e.name, entry.name) >= 0; });
  at = UsersAccess.entries.insert(at, entry);
  UsersAccess.changed = true;
  SelectUserEntry(static_cast<std::size_t>(at - UsersAccess.entries.begin()) + 1);
}

void CopyRestrictionsFrom(std::size_t source) {
  UserEntry* target = SelectedUserEntry();
  if (target == nullptr || source < 1 || source > UsersAccess.entries.size()) return;
  const std::string name = UsersAccess.entries[source - 1].name;
  for (const UserEntry& e : UsersAccess.entries) {
    if (&e == target || !SameName(e.name, name.c_str())) continue;
    std::memcpy(target->barredKinds, e.barredKinds, sizeof e.barredKinds);
    std::memcpy(target->barredReports, e.barredReports, sizeof e.barredReports);
    std::memcpy(target->featureKeys, e.featureKeys, sizeof e.featureKeys);
    UsersAccess.changed = true;
    break;
  }
  RebuildCheckedSet();
}

bool DeleteSelectedEntry() {
  const UserEntry* entry = SelectedUserEntry();
  if (entry == nullptr) {
    AlertFromStringList(kUsersTexts, kNoSelectionDeleteItem);
    ProgramFailureFlag = 1;
    return false;
  }
  if (entry->userId != 0 && UserEnteredTransactions(entry->userId)) {
    AlertFromStringList(kUsersTexts, kEnteredTransactionsItem);
    ProgramFailureFlag = 1;
    return false;
  }
  if (entry->userId != 0 && UserOwnsRecords(entry->userId)) AlertFromStringList(kUsersTexts, kOwnsRecordsItem);
  if (entry->userId != 0) UsersAccess.deleted.push_back(*entry);
  UsersAccess.entries.erase(UsersAccess.entries.begin() + static_cast<std::ptrdiff_t>(UsersAccess.selected - 1));
  UsersAccess.changed = true;
  if (UsersAccess.selected > UsersAccess.entries.size()) UsersAccess.selected = UsersAccess.entries.size();
  RebuildCheckedSet();
  return true;
}

bool IsNewUserNameFree(const std::string& name) {
  const std::string administrator = GetIndString(kAdministratorNameList, kAdministratorNameItem).c_str();
  if (SameName(name.c_str(), administrator.substr(0, kUserNameLength + 1).c_str())) return false;
  return std::none_of(UsersAccess.entries.begin(), UsersAccess.entries.end(),
                      [&](const UserEntry& e) { return SameName(e.name, name.c_str()); });
}

// What the users and access window and the user details window work on:
// the users of the company file as an in-memory list of UserEntry items,
// the tree of things a user can be barred from ('PInd' 2050, its texts in
// string list 2055) and the check marks of the selected user. Nothing
// reaches the company file until Store, which checks again that the
// signed-on user is an active administrator.
//
// A session holds the company file exclusively from Open to Close; every
// way out of Open that leaves no session, failures included, gives the
// exclusive hold back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "setup/users.h"

constexpr std::int16_t kAccessItemsId = 2050;
constexpr std::int16_t kAccessItemTexts = 2055;
constexpr std::int16_t kUsersTexts = 2040;
constexpr std::int16_t kNoUserToEditItem = 27;

enum AccessItemType : std::int16_t {
  kAccessHeading = 0,
  kAccessWindowKind = 1,
  kAccessFeatureKey = 2,
  kAccessReport = 3,
  kAccessRelatedFeatureKey = 4,
  kAccessPlainFeatureKey = 5,
};

// Flags of an access item: which installations keep it.
constexpr std::int16_t kAccessWithPayroll = 0x02;
constexpr std::int16_t kAccessWithTimeBilling = 0x04;
constexpr std::int16_t kAccessWithCurrencies = 0x08;
constexpr std::int16_t kAccessWithoutPayroll = 0x20;
constexpr std::int16_t kAccessWithoutTimeBilling = 0x40;

struct AccessItem {
  std::int16_t level;
  std::int16_t type;
  std::int16_t id;
  std::int16_t text;  // item of string list 2055
};

// The modules of this installation, which decide the items kept.
struct AccessModules {
  bool payroll = true;
  bool timeBilling = true;
  bool multiCurrency = false;
};

// The items of 'PInd' 2050 the modules keep; false when the resource is
// missing.
bool LoadAccessItems(const AccessModules& modules, std::vector<AccessItem>* items);
// One past the last item of the subtree of items[row].
std::size_t AccessSubtreeEnd(const std::vector<AccessItem>& items, std::size_t row);

// Stores the key in the entry's slots (adding) or takes it out, moving the
// later slots down.
void AddOrRemoveFeatureKey(UserEntry& entry, std::int16_t key, bool add);
// The feature keys that barring an item also bars.
void AddRelatedKeys(UserEntry& entry, const std::vector<AccessItem>& items, const AccessItem& item,
                    const AccessModules& modules, bool add);
// One mark per item: barred for the entry; a heading once every item of its
// subtree is barred.
std::vector<bool> BuildCheckedSet(const std::vector<AccessItem>& items, const UserEntry* entry);
// Bars the item and its subtree, or unbars them when the item is checked;
// unbarring leaves the related keys that barring added.
void ToggleAccessItem(UserEntry& entry, const std::vector<AccessItem>& items, const std::vector<bool>& checked,
                      std::size_t row, const AccessModules& modules);

// Whether the user has entered transactions (journal lines under the user).
bool UserEnteredTransactions(std::int32_t userId);
// Whether the user owns records that are handed to the administrator when
// the user is deleted or made inactive.
bool UserOwnsRecords(std::int32_t userId);

struct UsersAccessState {
  bool open = false;
  std::vector<UserEntry> entries;
  std::vector<UserEntry> deleted;
  std::size_t selected = 0;  // 1-based; 0 for none
  std::vector<AccessItem> items;
  std::vector<bool> checked;
  AccessModules modules;
  bool changed = false;
  std::size_t restrictionSource = 0;  // 1-based; 0 for none
};
extern UsersAccessState UsersAccess;

// Checks the administrator, takes the file exclusively and loads the
// entries and the items; false (and no exclusive hold) when any step fails.
bool OpenUsersAccess(const AccessModules& modules);
// Ends the session and the exclusive hold; harmless when none is open.
void CloseUsersAccess();
// Writes the entries when anything changed; false when refused.
bool StoreUsersAccess();

UserEntry* SelectedUserEntry();
void SelectUserEntry(std::size_t position);
void RebuildCheckedSet();
void ToggleSelectedUserItem(std::size_t row);
// Inserts a new entry in name order and selects it.
void InsertNewEntry(const std::string& name, const std::string& password);
// Copies the bars of the entry at the source position into the selected one.
void CopyRestrictionsFrom(std::size_t source);
// Takes the selected entry out; false (with its message) for no selection
// or a user who entered transactions.
bool DeleteSelectedEntry();
// Whether a new user may take the name: not another entry's, not the
// administrator's default name (any case).
bool IsNewUserNameFree(const std::string& name);

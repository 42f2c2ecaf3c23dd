// The users and access session: the tree of bars (a heading bars its
// subtree and shows checked once all of it is barred, related keys stay
// after unbarring), new users in name order, copying bars, deleting with
// nothing selected refused, Cancel leaving the file alone, the administrator checked at
// open and at store, and the exclusive hold given back on every way out,
// a failed open included.
#include "setup/users_access.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"

namespace datatest {
namespace {

class UsersAccessTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    CreateCompanyRecord(12, 2025);
    admin_ = CreateUserRecord("Administrator", 1, 0);
    clerk_ = CreateUserRecord("Clerk", 0, 0);
    EndUpdate();
    CompanyFile.userId = admin_;
    alertsShown.clear();
  }
  void TearDown() override {
    CloseUsersAccess();
    ObjectsTest::TearDown();
  }

  // The row of the first item with that type and id.
  std::size_t Row(std::int16_t type, std::int16_t id) {
    const auto& items = UsersAccess.items;
    auto it = std::find_if(items.begin(), items.end(), [&](const AccessItem& i) { return i.type == type && i.id == id; });
    EXPECT_NE(it, items.end());
    return static_cast<std::size_t>(it - items.begin());
  }
  bool HasKey(std::int16_t key) {
    const UserEntry* e = SelectedUserEntry();
    return std::find(std::begin(e->featureKeys), std::end(e->featureKeys), key) != std::end(e->featureKeys);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const UserEntry& e : UsersAccess.entries) names.emplace_back(e.name);
    return names;
  }

  std::int32_t admin_ = 0, clerk_ = 0;
};

TEST_F(UsersAccessTest, TheExclusiveHoldIsGivenBackOnEveryWayOut) {
  ASSERT_TRUE(OpenUsersAccess({}));
  EXPECT_EQ(HasExclusiveAccess(), 1);
  CloseUsersAccess();
  EXPECT_EQ(HasExclusiveAccess(), 0);
  // The tree's resource missing: the open fails after the hold was taken.
  CloseResourceFiles();
  EXPECT_FALSE(OpenUsersAccess({}));
  EXPECT_EQ(HasExclusiveAccess(), 0);
  EXPECT_FALSE(UsersAccess.open);
  OpenApplicationResourceFiles();
  // A user who is not the administrator is refused before any hold.
  CompanyFile.userId = clerk_;
  EXPECT_FALSE(OpenUsersAccess({}));
  EXPECT_EQ(HasExclusiveAccess(), 0);
  EXPECT_TRUE(IsCompanyFileOpen());
}

TEST_F(UsersAccessTest, HeadingsBarTheirSubtreeAndRelatedKeysOutliveUnbarring) {
  ASSERT_TRUE(OpenUsersAccess({}));
  ASSERT_EQ(Names(), std::vector<std::string>{"Clerk"});
  const std::size_t banking = Row(kAccessWindowKind, 22) - 1;
  ASSERT_EQ(UsersAccess.items[banking].type, kAccessHeading);
  ToggleSelectedUserItem(banking);
  for (std::size_t k = banking; k < AccessSubtreeEnd(UsersAccess.items, banking); ++k) {
    EXPECT_TRUE(UsersAccess.checked[k]) << k;
  }
  EXPECT_TRUE(IsRestrictionBitSet(SelectedUserEntry()->barredKinds, 185));
  EXPECT_TRUE(HasKey(1));
  // Unbarring one item unchecks its heading; barring it again checks it.
  ToggleSelectedUserItem(Row(kAccessWindowKind, 185));
  EXPECT_FALSE(UsersAccess.checked[banking]);
  ToggleSelectedUserItem(Row(kAccessWindowKind, 185));
  EXPECT_TRUE(UsersAccess.checked[banking]);
  // Card information also bars the keys of the card details subtree; the
  // contact log kinds their keys; a report its character-code key.
  ToggleSelectedUserItem(Row(kAccessWindowKind, 40));
  EXPECT_TRUE(HasKey(41) && HasKey(21) && HasKey(22));
  ToggleSelectedUserItem(Row(kAccessWindowKind, 42));
  EXPECT_TRUE(HasKey(32));
  ToggleSelectedUserItem(Row(kAccessReport, 66));
  EXPECT_TRUE(HasKey(34));
  ToggleSelectedUserItem(Row(kAccessWindowKind, 40));
  EXPECT_FALSE(IsRestrictionBitSet(SelectedUserEntry()->barredKinds, 40));
  EXPECT_TRUE(HasKey(41)) << "related keys stay after unbarring";
  // Removing a key moves the later slots down.
  UserEntry entry{};
  for (std::int16_t key : {5, 6, 7}) AddOrRemoveFeatureKey(entry, key, true);
  AddOrRemoveFeatureKey(entry, 5, false);
  EXPECT_EQ(entry.featureKeys[0], 6);
  EXPECT_EQ(entry.featureKeys[1], 7);
  EXPECT_EQ(entry.featureKeys[2], 0);
}

TEST_F(UsersAccessTest, ItemsFollowTheModules) {
  std::vector<AccessItem> items;
  ASSERT_TRUE(LoadAccessItems({true, true, false}, &items));
  const auto has = [&](std::int16_t kind) {
    return std::any_of(items.begin(), items.end(), [&](const AccessItem& i) { return i.type == 1 && i.id == kind; });
  };
  EXPECT_FALSE(has(162)) << "currencies only with multiple currencies";
  EXPECT_TRUE(has(208));
  ASSERT_TRUE(LoadAccessItems({false, false, true}, &items));
  EXPECT_TRUE(has(162));
  EXPECT_FALSE(has(208));
  EXPECT_FALSE(has(221));
}

// The tree offers a bar for every window of sales, purchases and inventory
// whose transactions or records a user may be kept from, and for every
// feature key the checks ask for.
TEST_F(UsersAccessTest, TheTreeOffersTheSalesPurchasesAndInventoryWindowsAndEveryFeatureKey) {
  std::vector<AccessItem> items;
  ASSERT_TRUE(LoadAccessItems({true, true, true}, &items));
  const auto has = [&](std::int16_t type, std::int16_t id) {
    return std::any_of(items.begin(), items.end(), [&](const AccessItem& i) {
      return (i.type == type || (type == kAccessFeatureKey && i.type == 4)) && i.id == id;
    });
  };
  for (const std::int16_t kind : {26, 27, 30, 31, 8, 9, 183, 184, 61, 34, 35, 36, 37, 38, 84, 85, 194}) {
    EXPECT_TRUE(has(kAccessWindowKind, kind)) << "window kind " << kind;
  }
  for (std::int16_t key = 1; key <= 28; ++key) {
    // No check asks for 10 and 12, 13 guards no command of this program and
    // 24 is the account import's own check, under the import's bar.
    if (key == 10 || key == 12 || key == 13 || key == 24) continue;
    EXPECT_TRUE(has(kAccessFeatureKey, key)) << "feature key " << key;
  }
}

TEST_F(UsersAccessTest, NewUsersGoInNameOrderAndTakeNoTakenName) {
  ASSERT_TRUE(OpenUsersAccess({}));
  InsertNewEntry("Bookkeeper", "pw");
  InsertNewEntry("dora", "");
  InsertNewEntry("Aaron", "");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Aaron", "Bookkeeper", "Clerk", "dora"}));
  EXPECT_EQ(UsersAccess.selected, 1u);
  EXPECT_FALSE(IsNewUserNameFree("CLERK"));
  EXPECT_FALSE(IsNewUserNameFree(GetIndString(20045, 80).c_str()));
  EXPECT_TRUE(IsNewUserNameFree("Edith"));
  // The new user takes the clerk's bars.
  SelectUserEntry(3);
  ToggleSelectedUserItem(Row(kAccessWindowKind, 19));
  SelectUserEntry(2);
  CopyRestrictionsFrom(3);
  EXPECT_TRUE(IsRestrictionBitSet(SelectedUserEntry()->barredKinds, 19));
  ASSERT_TRUE(StoreUsersAccess());
  CloseUsersAccess();
  ASSERT_TRUE(OpenUsersAccess({}));
  EXPECT_EQ(Names().size(), 4u);
  EXPECT_TRUE(IsRestrictionBitSet(UsersAccess.entries[1].barredKinds, 19));
  EXPECT_TRUE(PasswordMatches(UsersAccess.entries[1].userId, "PW"));
}

TEST_F(UsersAccessTest, DeletingNeedsASelectionAndCancelKeepsTheFile) {
  ASSERT_TRUE(OpenUsersAccess({}));
  ASSERT_TRUE(DeleteSelectedEntry());
  EXPECT_TRUE(UsersAccess.entries.empty());
  EXPECT_EQ(UsersAccess.selected, 0u);
  EXPECT_FALSE(DeleteSelectedEntry());
  EXPECT_EQ(alertsShown.size(), 1u);
  CloseUsersAccess();  // Cancel
  ASSERT_TRUE(OpenUsersAccess({}));
  EXPECT_EQ(Names(), std::vector<std::string>{"Clerk"});
  // Store refuses a user who is no longer an active administrator.
  ASSERT_TRUE(DeleteSelectedEntry());
  CompanyFile.userId = clerk_;
  EXPECT_FALSE(StoreUsersAccess());
  CompanyFile.userId = admin_;
  CloseUsersAccess();
  EXPECT_NE(FindUserRecordByName("Clerk"), 0);
}

}  // namespace
}  // namespace datatest

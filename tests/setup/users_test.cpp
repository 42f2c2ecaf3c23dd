// Users of a company file: passwords checked without case and without
// hashing for a user who has none; users saved and loaded with their bars,
// deleted with their own system records; only an active
// administrator may save users; the signed-on user's restrictions found by
// id, the administrator never barred; the command table of the restrictions.
#include "setup/users.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/dates.h"
#include "data/company_record.h"
#include "data/record_navigation.h"
#include "objects/objects_fixture.h"
#include "objects/restricted_kinds.h"
#include "objects/window_kinds.h"

namespace datatest {
namespace {

class UsersTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    TodayDayNumber = 2460700;
    ASSERT_TRUE(BeginUpdate());
    company_ = CreateCompanyRecord(12, 2025);
    admin_ = CreateUserRecord("Administrator", 1, 0);
    EndUpdate();
    ASSERT_NE(admin_, 0);
    CompanyFile.userId = admin_;
    ClearAppEventQueues();
  }

  UserEntry NewEntry(const char* name, const char* password) {
    UserEntry entry{};
    std::memcpy(entry.name, name, std::min(std::strlen(name), sizeof entry.name - 1));
    std::memcpy(entry.password, password, std::min(std::strlen(password), sizeof entry.password - 1));
    return entry;
  }

  std::string PasswordForm(std::int32_t user) { return GetUserPasswordForm(user).c_str(); }

  std::int32_t company_ = 0;
  std::int32_t admin_ = 0;
};

TEST_F(UsersTest, PasswordsIgnoreCaseKeepElevenCharactersAndNeedNoHashWhenEmpty) {
  EXPECT_TRUE(PasswordMatches(admin_, ""));
  EXPECT_FALSE(UserHasPassword(admin_));
  EXPECT_TRUE(PasswordForm(admin_).empty()) << "no hash is stored for an empty password";
  ASSERT_TRUE(BeginUpdate());
  ASSERT_TRUE(StorePasswordDigest(admin_, "Open Sesame9"));
  EndUpdate();
  EXPECT_TRUE(UserHasPassword(admin_));
  EXPECT_TRUE(PasswordMatches(admin_, "open sesame"));
  EXPECT_TRUE(PasswordMatches(admin_, "OPEN SESAME"));
  EXPECT_FALSE(PasswordMatches(admin_, ""));
  EXPECT_FALSE(PasswordMatches(admin_, "open sesam"));
  EXPECT_EQ(PasswordForm(admin_).find("OPEN"), std::string::npos);
  // Storing the same password again keeps the stored form (and its salt).
  const std::string form = PasswordForm(admin_);
  ASSERT_TRUE(BeginUpdate());
  ASSERT_TRUE(StorePasswordDigest(admin_, "open sesame"));
  EndUpdate();
  EXPECT_EQ(PasswordForm(admin_), form);
  // A missing record never matches.
  EXPECT_FALSE(PasswordMatches(admin_ + 999, ""));
  EXPECT_FALSE(StorePasswordDigest(admin_ + 999, "x"));
}

TEST_F(UsersTest, UsersAreSavedLoadedAndDeletedWithTheirOwnRecords) {
  std::vector<UserEntry> entries = {NewEntry("Zoe", "pw1"), NewEntry("Bob", ""),
                                    NewEntry("A name of twenty-five chr", "")};
  SetRestrictionBit(entries[0].barredKinds, 107, true);
  SetRestrictionBit(entries[0].barredReports, 12, true);
  entries[0].featureKeys[40] = 16;
  ASSERT_TRUE(SaveUserEntries(entries, {}));
  std::vector<UserEntry> loaded = LoadUserEntries();
  ASSERT_EQ(loaded.size(), 3u) << "the administrator is never among the entries";
  EXPECT_STREQ(loaded[0].name, "A name of twenty-five chr");
  EXPECT_STREQ(loaded[1].name, "Bob");
  EXPECT_STREQ(loaded[2].name, "Zoe");
  EXPECT_STREQ(loaded[1].password, "");
  EXPECT_STREQ(loaded[2].password, "********");
  EXPECT_TRUE(IsRestrictionBitSet(loaded[2].barredKinds, 107));
  EXPECT_TRUE(IsRestrictionBitSet(loaded[2].barredReports, 12));
  EXPECT_EQ(loaded[2].featureKeys[40], 16);
  EXPECT_NE(loaded[2].restrictionsId, 0);
  EXPECT_NE(FindUserRecordByName("A name of twenty-five chr"), 0);
  // Saved again without retyping, the password stays; marked inactive, the
  // user can no longer sign on (checked by the sign-on) but keeps the bars.
  loaded[2].inactive = 1;
  ASSERT_TRUE(SaveUserEntries(loaded, {}));
  const std::int32_t zoe = loaded[2].userId;
  EXPECT_TRUE(PasswordMatches(zoe, "PW1"));
  std::int16_t inactive = 0, administrator = 0;
  ASSERT_TRUE(ReadUserFlags(zoe, &inactive, &administrator));
  EXPECT_EQ(inactive, 1);
  EXPECT_EQ(administrator, 0);
  // Deleting Bob removes his record and his own system records.
  const std::int32_t bob = loaded[1].userId;
  ASSERT_TRUE(BeginUpdate());
  ASSERT_NE(NewUserKindRecord(kKindWindowPositions, bob, 0, std::vector<std::uint8_t>(8, 0)), 0);
  EndUpdate();
  ASSERT_TRUE(SaveUserEntries({loaded[0], loaded[2]}, {loaded[1]}));
  EXPECT_EQ(FindUserRecordByName("Bob"), 0);
  EXPECT_EQ(FindUserKindRecord(kKindWindowPositions, bob, 0), 0);
  EXPECT_EQ(LoadUserEntries().size(), 2u);
  // The administrator cannot be deleted through the list.
  UserEntry adminEntry = NewEntry("Administrator", "");
  adminEntry.userId = admin_;
  ASSERT_TRUE(SaveUserEntries({}, {adminEntry}));
  EXPECT_NE(FindUserRecordByName("Administrator"), 0);
}

TEST_F(UsersTest, OnlyAnActiveAdministratorSavesUsers) {
  ASSERT_TRUE(SaveUserEntries({NewEntry("Clerk", "")}, {}));
  const std::int32_t clerk = FindUserRecordByName("Clerk");
  ASSERT_NE(clerk, 0);
  CompanyFile.userId = clerk;
  EXPECT_FALSE(SaveUserEntries({NewEntry("Intruder", "")}, {}));
  EXPECT_EQ(FindUserRecordByName("Intruder"), 0);
  CompanyFile.userId = 0;
  EXPECT_FALSE(SaveUserEntries({NewEntry("Intruder", "")}, {}));
  EXPECT_EQ(FindUserRecordByName("Intruder"), 0);
}

TEST_F(UsersTest, RestrictionsAreLoadedByIdAndNeverBarTheAdministrator) {
  UserEntry clerk = NewEntry("Clerk", "");
  SetRestrictionBit(clerk.barredKinds, 107, true);
  SetRestrictionBit(clerk.barredReports, 41, true);
  clerk.featureKeys[63] = 11;
  ASSERT_TRUE(SaveUserEntries({clerk}, {}));
  const std::int32_t clerkId = FindUserRecordByName("Clerk");

  CompanyFile.userId = clerkId;
  ASSERT_TRUE(LoadUserRestrictions());
  EXPECT_TRUE(IsWindowKindRestricted(107, false));
  EXPECT_FALSE(IsWindowKindRestricted(106, false));
  EXPECT_TRUE(IsKindRestricted(107)) << "the lists leave out the barred kinds' transactions";
  EXPECT_FALSE(IsKindRestricted(106));
  EXPECT_TRUE(IsReportRestricted(41));
  EXPECT_FALSE(IsReportRestricted(40));
  EXPECT_TRUE(IsFeatureRestricted(11));
  EXPECT_TRUE(IsCommandRestricted(202 - 201, 12)) << "verifying the file is key 11";
  EXPECT_FALSE(IsFeatureRestricted(0)) << "empty slots never bar";

  // The administrator is never barred, even with a restrictions record.
  const std::int32_t record = CreateUserSubtype206Record(admin_);
  ASSERT_NE(record, 0);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* bytes = UseRecord(kRecordTypeSystem, record);
  std::memset(bytes + kRestrictionKindsOffset, 0xFF, kRestrictionSetBytes);
  MarkRecordChanged(RecordFieldId(kRecordTypeSystem, 0), record);
  ReleaseRecord(kRecordTypeSystem, record);
  EndUpdate();
  CompanyFile.userId = admin_;
  ASSERT_TRUE(LoadUserRestrictions());
  EXPECT_FALSE(IsWindowKindRestricted(107, false));
  EXPECT_FALSE(IsKindRestricted(107));

  // A signed-on user who is not found is refused, with everything barred.
  CompanyFile.userId = clerkId + 500;
  EXPECT_FALSE(LoadUserRestrictions());
  EXPECT_TRUE(IsWindowKindRestricted(0, false));
  EXPECT_TRUE(IsKindRestricted(22));
  UserRestrictions = {};
  ClearRestrictedKinds();
}

TEST(UserRestrictionsTable, CommandsMapToTheirFeatureKeys) {
  struct Case {
    int menu, item, key;
    bool payroll, timeBilling;
  };
  const Case cases[] = {
      {202, 12, 11, false, false}, {202, 13, 19, false, false}, {210, 6, 1, false, false},
      {217, 10, 0, false, false},  {217, 12, 9, false, false},  {217, 3, 16, false, false},
      {218, 10, 0, false, false},  {218, 2, 17, false, false},  {241, 1, 16, false, false},
      {242, 4, 17, false, false},  {228, 21, 13, false, false}, {212, 7, 0, false, false},
      {212, 7, 5, true, false},    {215, 6, 0, false, false},   {215, 6, 6, true, false},
      {216, 10, 0, false, false},  {216, 10, 23, false, true},  {204, 1, 0, false, false},
  };
  for (const Case& c : cases) {
    PayrollAvailable = c.payroll;
    TimeBillingAvailable = c.timeBilling;
    EXPECT_EQ(CommandFeatureKey(c.menu - 201, c.item), c.key) << c.menu << "/" << c.item;
  }
  PayrollAvailable = TimeBillingAvailable = false;
  // A key stored twice or late after empty slots still bars.
  UserRestrictions = {};
  UserRestrictions.featureKeys[30] = 23;
  UserRestrictions.featureKeys[31] = 23;
  EXPECT_TRUE(IsCommandRestricted(209 - 201, 14));
  EXPECT_FALSE(IsCommandRestricted(217 - 201, 10));
  UserRestrictions = {};
}

}  // namespace
}  // namespace datatest

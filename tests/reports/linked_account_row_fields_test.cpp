// The linked-accounts report's rows on a small company file: each row's
// account, name, caption (the role's name) and description, row 25
// repeating the fourth role inside the payroll group, the group codes and
// their titles, and roles whose account is missing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/text_records.h"
#include "objects/field_dictionary.h"
#include "objects/linked_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

constexpr std::int32_t kMissingAccount = 99999;
constexpr std::int32_t kMissingRole = 17;

class LinkedAccountRowFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (std::int32_t role = 0; role < kLinkedRoleCount; ++role) {
      const std::int32_t id = Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
        PutFieldText(r, account::kName, ("Account " + std::to_string(role)).c_str(), account::kNameLength);
      });
      accounts_[role] = id;
      SetCompanyLinkedAccount(role, role == kMissingRole ? kMissingAccount : id);
    }
    EndUpdate();
    ClearCompanySettingsCache();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  static void Value(std::int32_t field, std::int32_t row, char* out) {
    std::memset(out, 0, kReportValueSize);
    ComputedFieldCallbackOf(field)(row, out);
  }
  static std::int32_t Long(std::int32_t field, std::int32_t row) {
    char out[kReportValueSize];
    Value(field, row, out);
    std::int32_t value = 0;
    std::memcpy(&value, out, sizeof value);
    return value;
  }
  static std::string Text(std::int32_t field, std::int32_t row) {
    char out[kReportValueSize];
    Value(field, row, out);
    return out;
  }
  std::int32_t accounts_[kLinkedRoleCount] = {};
};

TEST_F(LinkedAccountRowFields, EachRowShowsItsRolesAccountNameAndCaption) {
  for (std::int32_t row = 1; row <= 25; ++row) {
    const std::int32_t role = row == 25 ? 3 : row - 1;
    const std::string name = GetIndString(2011, role + 1).c_str();
    ASSERT_NE(name, "");
    if (role == kMissingRole) {
      EXPECT_EQ(Long(27189, row), kMissingAccount);
      EXPECT_EQ(Text(27191, row), "");
      EXPECT_EQ(Text(27193, row), "");
      continue;
    }
    EXPECT_EQ(Long(27189, row), accounts_[role]) << row;
    EXPECT_EQ(Text(27191, row), "Account " + std::to_string(role)) << row;
    EXPECT_EQ(Text(27193, row), name) << row;
  }
  for (const std::int32_t row : {0, 26, -1}) {
    EXPECT_EQ(Long(27189, row), 0);
    EXPECT_EQ(Text(27191, row), "");
    EXPECT_EQ(Text(27193, row), "");
    EXPECT_EQ(Text(27196, row), "");
  }
}

TEST_F(LinkedAccountRowFields, GroupsAndTheirTitles) {
  struct Case {
    std::int32_t row, group;
  } cases[] = {{1, 1}, {6, 1}, {7, 8}, {12, 8}, {13, 15}, {19, 15}, {20, 23}, {24, 23}, {25, 23}, {0, 0}, {26, 0}};
  for (const Case& c : cases) EXPECT_EQ(Long(27197, c.row), c.group) << c.row;
  for (const std::int32_t group : {1, 8, 15, 23}) {
    EXPECT_NE(Text(27198, group), "");
    EXPECT_EQ(Text(27198, group), GetIndString(2010, group).c_str());
  }
  for (const std::int32_t other : {0, 2, 7, 24, -1}) EXPECT_EQ(Text(27198, other), "") << other;
}

TEST_F(LinkedAccountRowFields, DescriptionIsOneTrimmedLine) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t id = accounts_[3];
  const std::int32_t text = SetType2Text(8, kRecordTypeAccount, id, 0, "  Pays the\rmonthly bills  ");
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  PutField<std::int32_t>(r, account::kTextRecord, text);
  MarkRecordChanged(kRecordTypeAccount * 525, id);
  ReleaseRecord(kRecordTypeAccount, id);
  EndUpdate();
  EXPECT_EQ(Text(27196, 4), "Pays the monthly bills");
  EXPECT_EQ(Text(27196, 25), "Pays the monthly bills");
  EXPECT_EQ(Text(27196, 1), "");
}

}  // namespace

// Row captions and row tests: the job reports' column captions by the
// alternative-label switch, an account's classification caption and
// cash-flow class, the compound-base tax code's mark, and whether a row's
// journal line exists.
#include <gtest/gtest.h>

#include <string>

#include "core/string_lists.h"
#include "data/record_layout.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/restricted_kinds.h"
#include "objects/tax_codes.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class RowCaptionFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  static std::string List(std::int16_t list, std::int16_t item) { return GetIndString(list, item).c_str(); }
  static std::int32_t Record(std::int16_t type, std::int16_t kind, std::int32_t size,
                             const std::function<void(std::uint8_t*)>& fill) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(type, kind, size, fill);
    EndUpdate();
    return id;
  }
  static std::int32_t Account(std::int16_t classification, std::int16_t header, std::int16_t type, std::uint32_t flags) {
    return Record(kRecordTypeAccount, 7, account::kSize, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 502, classification);
      PutField<std::int16_t>(r, 504, header);
      PutField<std::int16_t>(r, 564, type);
      PutField<std::uint32_t>(r, 496, flags);
    });
  }
};

TEST_F(RowCaptionFields, JobReportCaptionsFollowTheAlternativeLabels) {
  struct Case {
    std::int32_t altLabels, reportChoice2, reportId;
    std::int16_t first, second;
  } cases[] = {
      {0, 2, 188, 277, 133}, {1, 2, 188, 133, 95}, {1, 2, 189, 133, 95}, {1, 0, 188, 277, 95},
      {1, 1, 188, 277, 133}, {1, 2, 190, 277, 133},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.altLabels = c.altLabels;
    CurrentReportRequest.reportChoice2 = c.reportChoice2;
    CurrentReportRequest.reportId = c.reportId;
    // Every report sits at the catalogue place of number 188: the place must not count.
    CurrentReportRequest.catalogueIndex = 188;
    EXPECT_EQ(Text(1, 26992), List(992, c.first)) << c.altLabels << c.reportChoice2 << c.reportId;
    EXPECT_EQ(Text(1, 26993), List(992, c.second)) << c.altLabels << c.reportChoice2 << c.reportId;
  }
}

TEST_F(RowCaptionFields, AccountRowsShowTheirClassificationAndCashFlowClass) {
  const std::string lead = List(20510, 59);
  const std::uint32_t financing = 2u << 9;
  struct Case {
    std::int16_t classification, header, type;
    std::uint32_t flags;
    std::string caption, cashFlow;
  } cases[] = {
      {0, 0, 0, financing, lead + List(20510, 32) + ":", List(1105, 3)},
      {1, 0, 0, 0, lead + List(20510, 31) + ":", List(1105, 1)},
      {2, 0, 0, 1u << 9, lead + List(527, 3) + ":", List(1105, 2)},
      {3, 0, 0, 0, lead + List(527, 4) + ":", ""},  // income has no cash-flow class
      {0, 1, 0, 0, lead + List(20510, 32) + ":", ""},  // a header
      {0, 0, 1, 0, lead + List(20510, 32) + ":", ""},  // type word 1
  };
  for (const Case& c : cases) {
    const std::int32_t id = Account(c.classification, c.header, c.type, c.flags);
    EXPECT_EQ(Text(id, 26109), c.caption) << c.classification;
    EXPECT_EQ(Text(id, 26491), c.cashFlow) << c.classification << " header " << c.header << " type " << c.type;
  }
  EXPECT_EQ(Text(9999, 26109), lead + ":");
  EXPECT_EQ(Text(9999, 26491), "");
}

TEST_F(RowCaptionFields, TheCompoundBaseMarkAndAJournalLinesExistence) {
  const auto code = [&](std::int16_t type, std::uint32_t flags) {
    return Record(30, tax_code::kNewKind, tax_code::kSize, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 56, type);
      PutField<std::uint32_t>(r, 52, flags);
    });
  };
  EXPECT_EQ(Text(code(3, 4), 26878), List(589, 2));
  EXPECT_EQ(Text(code(3, 3), 26878), List(589, 1));
  EXPECT_EQ(Text(code(5, 4), 26878), "");
  EXPECT_EQ(Text(9999, 26878), "");
  const std::int32_t line = Record(kRecordTypeJournal, 1, journal::kSize, [](std::uint8_t*) {});
  EXPECT_EQ(Text(line, 25989), "\x01");
  EXPECT_EQ(Text(line + 50, 25989), "");
  EXPECT_EQ(Text(0, 25989), "");
}

TEST_F(RowCaptionFields, RowAccessFollowsTheUsersRestrictionsOverTheReportsList) {
  struct Case {
    std::int32_t list, mode, restrictedKind;
    bool allowed;
  } cases[] = {
      {338, 0, -1, true}, {338, 0, 26, false}, {339, 0, 19, true}, {333, 1, 26, false}, {333, 0, 26, true},
  };
  for (const Case& c : cases) {
    ClearRestrictedKinds();
    if (c.restrictedKind >= 0) SetKindRestricted(c.restrictedKind, true);
    CurrentReportRequest.listNumber = c.list;
    CurrentReportRequest.reportMode = c.mode;
    EXPECT_EQ(Text(1, 25552), c.allowed ? "\x01" : "") << c.list << " " << c.mode << " " << c.restrictedKind;
  }
  ClearRestrictedKinds();
}

}  // namespace

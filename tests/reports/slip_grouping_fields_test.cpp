// Activity slip grouping fields: the captions, names, texts and ids of the
// groups by the alternative-label switch, the kind choice and the
// catalogue entry; the switches layouts test; the slip's times, labelled
// names and whether it was billed through a sale whose line still exists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/local_time.h"
#include "core/program_time.h"
#include "core/string_lists.h"
#include "data/record_layout.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class SlipGroupingFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    customer_ = Card(15, [](std::uint8_t* r) { std::strcpy(reinterpret_cast<char*>(r + 16), "Harbor Cafe"); });
    employee_ = Card(17, [](std::uint8_t* r) { std::strcpy(reinterpret_cast<char*>(r + 16), "Dana Lee"); });
    const std::int32_t description = Texts(13, 0, {{1, "Harbor remodel"}});
    ASSERT_TRUE(BeginUpdate());
    activity_ = Make(5, 57, 560, [](std::uint8_t* r) { std::strcpy(reinterpret_cast<char*>(r + 170), "Consulting"); });
    job_ = Make(13, 13, 820, [=](std::uint8_t* r) {
      std::strcpy(reinterpret_cast<char*>(r + 788), "JOB-100-ALPHA-BETA");
      PutField<std::int32_t>(r, 776, description);
    });
    line_ = Make(kRecordTypeJournal, 1, journal::kSize, [](std::uint8_t*) {});
    EndUpdate();
    slip_ = Slip(0, 0, 0);
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  std::int32_t Slip(std::int32_t sale, std::int16_t status, std::int32_t line) const {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(32, 58, 140, [=, this](std::uint8_t* r) {
      PutField<std::int32_t>(r, 72, employee_);
      PutField<std::int32_t>(r, 76, customer_);
      PutField<std::int32_t>(r, 80, activity_);
      PutField<std::int32_t>(r, 84, job_);
      PutField<std::int32_t>(r, 88, 9 * 60 + 5);  // 9:05
      PutField<std::int32_t>(r, 96, 0);
      PutField<std::int16_t>(r, 124, status);
      PutField<std::int32_t>(r, 128, sale);
      PutField<std::int32_t>(r, 132, line);
    });
    EndUpdate();
    return id;
  }
  static std::int32_t Long(std::int32_t row, std::int32_t field) {
    char out[kReportValueSize] = {};
    ComputedFieldCallbackOf(field)(row, out);
    std::int32_t v = 0;
    std::memcpy(&v, out, LookupReportField(field)->format == kFormatLong ? 4 : 2);
    return LookupReportField(field)->format == kFormatLong ? v : static_cast<std::int16_t>(v);
  }
  static std::string List(std::int16_t list, std::int16_t item) { return GetIndString(list, item).c_str(); }
  std::int32_t customer_ = 0, employee_ = 0, activity_ = 0, job_ = 0, line_ = 0, slip_ = 0;
};

TEST_F(SlipGroupingFields, GroupsFollowTheLabelsTheKindAndTheCatalogue) {
  const std::string cafe = "Harbor Cafe", dana = "Dana Lee", work = "Consulting";
  struct Case {
    std::int32_t altLabels, kind, report;
    std::string firstCaption, secondCaption, firstName, secondName;
    std::string group1, group2, group3;
    std::int32_t id1, id2, id3, number, byKind1, notOther;
  } cases[] = {
      {0, 2, 188, List(990, 277), List(992, 133), dana, work, "", "", "", 0, 0, 0, 0, 0, 1},
      {1, 0, 120, List(990, 277), List(992, 95), dana, cafe, cafe, "", "", customer_, 0, 0, 1, 0, 0},
      {1, 0, 123, List(990, 277), List(992, 95), dana, cafe, work, "", "", activity_, 0, 0, 1, 0, 0},
      {1, 1, 121, List(990, 277), List(992, 133), dana, work, "", dana, "", 0, employee_, 0, 2, 1, 0},
      {1, 1, 122, List(990, 277), List(992, 133), dana, work, "", cafe, "", 0, customer_, 0, 2, 1, 0},
      {1, 2, 189, List(992, 133), List(992, 95), work, cafe, "", dana, "Harbor remodel", 0, employee_, job_, 3, 0, 1},
      {1, 2, 126, List(992, 133), List(992, 95), work, cafe, "", "", "", 0, 0, 0, 3, 0, 1},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.altLabels = c.altLabels;
    CurrentReportRequest.reportChoice2 = c.kind;
    CurrentReportRequest.reportId = c.report;
    // Every report sits at the catalogue place of number 189: the place must not count.
    CurrentReportRequest.catalogueIndex = 189;
    const std::string at = std::to_string(c.altLabels) + "/" + std::to_string(c.kind) + "/" + std::to_string(c.report);
    EXPECT_EQ(Text(slip_, 25696), c.firstCaption) << at;
    EXPECT_EQ(Text(slip_, 25697), c.secondCaption) << at;
    EXPECT_EQ(Text(slip_, 25698), c.firstName) << at;
    EXPECT_EQ(Text(slip_, 25699), c.secondName) << at;
    EXPECT_EQ(Text(slip_, 26335), c.group1) << at;
    EXPECT_EQ(Text(slip_, 26336), c.group2) << at;
    EXPECT_EQ(Text(slip_, 26988), c.group3) << at;
    EXPECT_EQ(Long(slip_, 26888), c.id1) << at;
    EXPECT_EQ(Long(slip_, 26889), c.id2) << at;
    EXPECT_EQ(Long(slip_, 26989), c.id3) << at;
    EXPECT_EQ(Long(slip_, 26330), c.number) << at;
    EXPECT_EQ(Long(slip_, 26665), c.altLabels) << at;
    EXPECT_EQ(Text(slip_, 26890), c.byKind1 ? "\x01" : "") << at;
    EXPECT_EQ(Text(slip_, 26891), c.notOther ? "\x01" : "") << at;
  }
  CurrentReportRequest.reportId = 1;
  CurrentReportRequest.altLabels = 7;
  EXPECT_EQ(Long(slip_, 26330), 7);
}

TEST_F(SlipGroupingFields, TimesLabelledNamesAndSaleBilling) {
  sys::CString nine;
  FormatTime(nine, kProgramTimeOf1970 + (9 * 60 + 5) * 60, 0);
  EXPECT_EQ(Text(slip_, 26347), nine.c_str());
  EXPECT_FALSE(std::string(nine.c_str()).empty());
  EXPECT_EQ(Text(slip_, 26348), "");  // no stop time
  EXPECT_EQ(Text(slip_, 26351), "Consulting");
  EXPECT_EQ(Text(slip_, 26352), "Harbor Cafe");
  EXPECT_EQ(Text(slip_, 26353), "Dana Lee");
  EXPECT_EQ(Text(slip_, 26991), "JOB-100-ALPHA-B");  // cut to 15
  EXPECT_EQ(Text(9999, 26352), "");
  struct Case {
    std::int32_t sale;
    std::int16_t status;
    std::int32_t line, state;
  } cases[] = {{0, 3, line_, 0}, {5, 3, line_, 1}, {5, 0x13, line_, 1}, {5, 3, line_ + 50, 2}, {5, 2, line_, 0}};
  for (const Case& c : cases) EXPECT_EQ(Long(Slip(c.sale, c.status, c.line), 27128), c.state) << c.sale << " " << c.status;
  EXPECT_EQ(Long(9999, 27128), 0);
}

}  // namespace

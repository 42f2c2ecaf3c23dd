// The active or inactive word of list rows on a small company file: the
// record type follows the loaded report's record list.
#include <gtest/gtest.h>

#include <string>

#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "reports/engine/report_format.h"
#include "reports/fields/field_registration.h"
#include "computed_field_reading.h"

namespace {

using fieldreading::Make;
using fieldreading::Text;

class RecordStatusFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
  }
  void TearDown() override {
    LoadedReportFormat = ReportFormat{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  static std::int32_t WithShort(std::int16_t type, std::int32_t size, int offset, std::int16_t value) {
    return Make(type, 1, size, [&](std::uint8_t* r) { PutField<std::int16_t>(r, offset, value); });
  }
};

TEST_F(RecordStatusFields, WordsFollowTheRecordListsRecordType) {
  const std::int32_t inactiveAccount = WithShort(kRecordTypeAccount, account::kSize, account::kInactive, 1);
  const std::int32_t activeAccount = WithShort(kRecordTypeAccount, account::kSize, account::kInactive, 0);
  const std::int32_t inactiveItem = WithShort(kRecordTypeItem, item::kSize, item::kInactive, 1);
  const std::int32_t inactiveCard = WithShort(kRecordTypeCard, 400, card::kInactive, 1);
  const std::int32_t headerJob = WithShort(kRecordTypeJob, job::kSize, job::kHeader, 1);
  const std::int32_t location = Make(kRecordTypeLocation, 1, 70, [](std::uint8_t* r) { PutField<std::uint32_t>(r, 62, 1); });
  struct Case {
    std::int32_t list;
    std::int32_t row;
    std::string word;
  } cases[] = {
      {337, inactiveAccount, "Inactive"}, {337, activeAccount, "Active"}, {337, 99999, ""},
      {352, inactiveItem, "Inactive"},    {469, inactiveItem, "Inactive"}, {373, inactiveCard, "Inactive"},
      {423, headerJob, "Active"},         {353, headerJob, ""},            {315, location, "Inactive"},
      {500, activeAccount, ""},
  };
  for (const Case& c : cases) {
    LoadedReportFormat.listNumber = c.list;
    EXPECT_EQ(Text(26482, c.row), c.word) << c.list << " " << c.row;
    EXPECT_EQ(Text(27520, c.row), c.word) << c.list << " " << c.row;
  }
}

}  // namespace

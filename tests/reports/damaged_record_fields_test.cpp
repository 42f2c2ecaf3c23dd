// Every computed field over damaged records: records of every type the
// fields read, of random lengths and random bytes (what a damaged company
// file holds), named by random and by each other's ids. No field may read
// past a record (the sanitizers watch every read) or leave a record in use.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/text_wrap_command_fields.h"

namespace {

class DamagedRecordFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    ReleaseReportTextWrapper();
    ClearReportRunValues();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
};

TEST_F(DamagedRecordFields, NoFieldReadsPastARecordOfRandomBytes) {
  std::mt19937 random(55);
  const std::int16_t types[] = {2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 27, 29, 30, 35, 39, 42};
  std::vector<std::int32_t> ids;
  ASSERT_TRUE(BeginUpdate());
  for (const std::int16_t type : types) {
    for (int k = 0; k < 6; ++k) {
      std::int32_t id = 0;
      NewRecord(type, static_cast<std::int16_t>(random() % 64), &id);
      std::uint8_t* record = UseRecordAtLeast(type, id, 14);
      const auto length = static_cast<std::int32_t>(14 + random() % 900);
      std::vector<std::uint8_t> body(static_cast<std::size_t>(length));
      std::memcpy(body.data(), record, 12);
      for (std::size_t i = 12; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(random());
      SetRecordHandle(type, id, body.data(), length);
      ReleaseRecord(type, id);
      ids.push_back(id);
    }
  }
  EndUpdate();
  // Ids the records name point at one another in places: give some of them
  // small values so that links land on existing records.
  ASSERT_TRUE(BeginUpdate());
  for (const std::int16_t type : types) {
    for (const std::int32_t id : ids) {
      std::uint8_t* record = UseRecord(type, id);
      if (record == nullptr) continue;
      const std::int32_t size = GetRecordSize(record);
      for (int n = 0; n < 8 && size >= 20; ++n) {
        const auto offset = static_cast<std::size_t>(16 + 4 * (random() % static_cast<std::uint32_t>((size - 16) / 4)));
        const std::int32_t target = ids[random() % ids.size()];
        std::memcpy(record + offset, &target, 4);
      }
      MarkRecordChanged(type * 525, id);
      ReleaseRecord(type, id);
    }
  }
  EndUpdate();

  const ComputedFieldCallback emptyValue = ComputedFieldCallbackOf(25204);  // a stand-in
  const ComputedFieldCallback nothing = ComputedFieldCallbackOf(26935);
  std::vector<std::int32_t> rows = {0, -1, 1, 99999};
  for (int k = 0; k < 16; ++k) {
    const std::int32_t id = ids[random() % ids.size()];
    rows.push_back(id);
    rows.push_back(-id);
  }
  std::int32_t fieldsRun = 0;
  for (std::int32_t table = kFirstComputedTable; table <= kLastComputedTable; ++table) {
    for (std::int32_t index = 1; index < kFieldsPerTable; ++index) {
      const auto field = static_cast<std::int32_t>(table * kFieldsPerTable + index);
      const ComputedFieldCallback callback = ComputedFieldCallbackOf(field);
      if (callback == nullptr || callback == emptyValue || callback == nothing) continue;
      if (field == 25983 || field == 25984) continue;  // commands on the current window
      ++fieldsRun;
      for (const std::int32_t row : rows) {
        CurrentReportRequest.currencyMode = row % 2 == 0 ? 1 : 0;
        std::uint8_t out[kReportValueSize] = {};
        callback(row, reinterpret_cast<char*>(out));
        ASSERT_EQ(CountUsedRecords(), 0) << "field " << field << " row " << row;
      }
    }
  }
  EXPECT_GT(fieldsRun, 0);
}

}  // namespace

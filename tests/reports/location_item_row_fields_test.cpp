// Item-by-location row fields: an item-location quantity record's item,
// location, quantity and unit; the pair a row number stands for, with
// number 0 empty and a number past the table leaving the value alone; the
// item-by-location report's headings, a location's issuing word and the
// item an audit-log entry names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/string_lists.h"
#include "objects/posting_fixture.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/item_location_pairs.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class LocationItemRowFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    north_ = Location("NORTH", "North Store", 0);
    south_ = Location("SOUTH", "South Yard", 2);
    const std::int32_t texts = Texts(5, 0, {{2, "two"}, {3, "three"}, {4, "four"}, {5, "five"}});
    const std::int32_t green = ListEntry("Green");
    hose_ = Record(5, 8, 560, [=](std::uint8_t* r) {
      std::strcpy(reinterpret_cast<char*>(r + 138), "HOSE-1");
      std::strcpy(reinterpret_cast<char*>(r + 170), "Garden Hose");
      std::strcpy(reinterpret_cast<char*>(r + 126), "ea");
      PutField<std::int16_t>(r, 116, 1);
      PutField<std::int16_t>(r, 122, 1);
      PutField<double>(r, 64, 10);
      PutField<double>(r, 72, 25);
      PutField<std::int32_t>(r, 208, green);
      PutField<std::int32_t>(r, 496, texts);
    });
    quantity_ = Record(42, 42, 48, [=](std::uint8_t* r) {
      PutField<std::int32_t>(r, 16, hose_);
      PutField<std::int32_t>(r, 20, south_);
      PutField<double>(r, 24, 4.0004);
    });
    ASSERT_EQ(ItemLocationPairs_Append(hose_, north_), 1);
    ASSERT_EQ(ItemLocationPairs_Append(hose_, south_), 2);
  }
  void TearDown() override {
    ItemLocationPairs_Free();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  static std::int32_t Record(std::int16_t type, std::int16_t kind, std::int32_t size,
                             const std::function<void(std::uint8_t*)>& fill) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(type, kind, size, fill);
    EndUpdate();
    return id;
  }
  static std::int32_t Location(const char* code, const char* name, std::uint16_t flags) {
    return Record(41, 41, 80, [=](std::uint8_t* r) {
      std::strcpy(reinterpret_cast<char*>(r + 16), code);
      std::strcpy(reinterpret_cast<char*>(r + 27), name);
      PutField<std::uint16_t>(r, 62, flags);
    });
  }
  // The field's text, or "untouched" when the callback left the buffer.
  static std::string Shown(std::int32_t row, std::int32_t field) {
    char out[kReportValueSize];
    std::memset(out, 0x7F, sizeof out);
    ComputedFieldCallbackOf(field)(row, out);
    if (out[0] == 0x7F) return "untouched";
    const ReportFieldEntry* entry = LookupReportField(field);
    if (entry->format == kFormatLong) {
      std::int32_t v = 0;
      std::memcpy(&v, out, sizeof v);
      return std::to_string(v);
    }
    if (FormatSize(entry->format) == 8) {
      double v = 0;
      std::memcpy(&v, out, sizeof v);
      return std::to_string(v);
    }
    return out;
  }
  std::int32_t north_ = 0, south_ = 0, hose_ = 0, quantity_ = 0;
};

TEST_F(LocationItemRowFields, APairNumberReadsItsEntry) {
  const std::string hose = std::to_string(hose_), south = std::to_string(south_);
  struct Case {
    std::int32_t field;
    std::string entry2, entry0, past;
  } cases[] = {
      {26239, hose, "0", "untouched"},
      {26240, south, "0", "untouched"},
      {25718, "Garden Hose", "", "untouched"},
      {25719, "South Yard", "", "untouched"},
      {25720, "HOSE-1", "", "untouched"},
      {25721, "SOUTH", "", "untouched"},
      {25722, std::to_string(4.0), std::to_string(0.0), "untouched"},
      {25723, "ea", "", "untouched"},
      {26237, "five", "", "untouched"},
      {27337, "two", "", "untouched"},
      {27339, "four", "", "untouched"},
      {27334, "", "", "untouched"},
      {27335, "Green", "", "untouched"},
      {26238, "HOSE-1", "", "untouched"},
      {27407, hose, "0", "0"},
      {26077, hose, "0", "0"},  // one item view: several locations but split option 0
      {27378, "HOSE-1", "", ""},
      {27383, std::to_string(10.0), std::to_string(0.0), std::to_string(0.0)},  // 4.0004 x 2.5
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(2, c.field), c.entry2) << c.field;
    EXPECT_EQ(Shown(0, c.field), c.entry0) << c.field;
    EXPECT_EQ(Shown(3, c.field), c.past) << c.field;
  }
  CurrentReportRequest.yearChoice = 1;
  EXPECT_EQ(Shown(2, 27378), "Garden Hose");
  CurrentReportRequest.reportMode = 1;  // location view; location by location
  EXPECT_EQ(Shown(2, 27378), "SOUTH");
  EXPECT_EQ(Shown(2, 26077), south);
  EXPECT_EQ(Shown(2, 26238), "SOUTH");
}

TEST_F(LocationItemRowFields, QuantityRecordsHeadingsLocationsAndAuditEntries) {
  EXPECT_EQ(Shown(hose_, 27258), "Garden Hose");
  EXPECT_EQ(Shown(hose_, 27410), "Garden Hose");
  EXPECT_EQ(Shown(hose_, 27259), std::to_string(10.0));
  EXPECT_EQ(Shown(south_, 27255), "South Yard");
  EXPECT_EQ(Shown(quantity_, 27256), std::to_string(4.0004));
  EXPECT_EQ(Shown(quantity_, 26236), "ea");
  EXPECT_EQ(Shown(9999, 27256), std::to_string(0.0));
  EXPECT_EQ(Shown(9999, 26236), "");
  for (const std::int32_t field : {27258, 27259, 27255}) EXPECT_EQ(LookupReportField(field)->link, field == 27255 ? 22053 : 22052);
  const auto list = [](std::int16_t l, std::int16_t n) { return std::string(GetIndString(l, n).c_str()); };
  EXPECT_EQ(Shown(1, 27260), list(20056, 144));
  EXPECT_EQ(Shown(1, 27261), list(20056, 145));
  CurrentReportRequest.reportMode = 1;
  EXPECT_EQ(Shown(1, 27260), list(20056, 142));
  EXPECT_EQ(Shown(1, 27261), list(20056, 143));
  EXPECT_EQ(Shown(north_, 27210), list(622, 1));
  EXPECT_EQ(Shown(south_, 27210), list(622, 2));
  EXPECT_EQ(Shown(9999, 27210), "");
  const std::int32_t audit = Record(40, 40, 80, [=](std::uint8_t* r) { PutField<std::int32_t>(r, 68, hose_); });
  EXPECT_EQ(Shown(audit, 26241), "Garden Hose");
  EXPECT_EQ(Shown(audit, 26242), "HOSE-1");
  EXPECT_EQ(Shown(9999, 26242), "");
}

}  // namespace

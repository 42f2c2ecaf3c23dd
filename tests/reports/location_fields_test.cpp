// Location fields: with one location every location view choice falls back
// to the item, with several the report's split option chooses; the line's
// quantity at its location; location address lines cut at 40 characters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/string_lists.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/record_texts.h"
#include "objects/posting_fixture.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/item_location_pairs.h"
#include "reports/fields/location_fields.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class LocationFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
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
  static std::int32_t Long(std::int32_t row, std::int32_t field) {
    char out[kReportValueSize] = {};
    ComputedFieldCallbackOf(field)(row, out);
    std::int32_t value = 0;
    std::memcpy(&value, out, sizeof value);
    return value;
  }
  static std::string List(std::int16_t list, std::int16_t item) { return GetIndString(list, item).c_str(); }
  static std::int32_t Location(const char* code) {
    return Record(41, 41, 80, [=](std::uint8_t* r) { std::strcpy(reinterpret_cast<char*>(r + 16), code); });
  }
};

TEST_F(LocationFields, OneLocationFallsBackToTheItem) {
  const std::int32_t main = Location("MAIN");
  const std::int32_t item = Record(5, 8, 560, [](std::uint8_t* r) { std::strcpy(reinterpret_cast<char*>(r + 138), "HOSE-1"); });
  const std::int32_t line = Record(16, 24, 140, [=](std::uint8_t* r) {
    PutField<std::int32_t>(r, 60, item);
    PutField<std::int32_t>(r, 136, main);
  });
  Record(42, 42, 48, [=](std::uint8_t* r) {
    PutField<std::int32_t>(r, 16, item);
    PutField<std::int32_t>(r, 20, main);
    PutField<double>(r, 24, 14.5);
  });
  const std::string number = Item_GetNumber(item).c_str(), code = Location_GetCode(main).c_str();
  ASSERT_EQ(code, "MAIN");
  struct Case {
    bool several;
    std::int32_t reportMode;
    std::string locationOrItem, itemOrLocation, codeInView, locationView, split;
  } cases[] = {
      {false, 1, number, number, "", "", ""}, {false, 0, number, number, "", "", ""},
      {true, 1, code, number, code, "\x01", ""},  {true, 0, number, code, "", "", "\x01"},
  };
  for (const Case& c : cases) {
    if (c.several && !HasSeveralLocations()) Location("BACK");
    CurrentReportRequest.reportMode = c.reportMode;
    EXPECT_EQ(Text(line, 27398), c.locationOrItem) << c.several << " " << c.reportMode;
    EXPECT_EQ(Text(line, 27399), c.itemOrLocation) << c.several << " " << c.reportMode;
    EXPECT_EQ(Text(main, 27397), c.codeInView) << c.several << " " << c.reportMode;
    EXPECT_EQ(Text(1, 25707), c.locationView) << c.several << " " << c.reportMode;
    EXPECT_EQ(Text(1, 26243), c.split) << c.several << " " << c.reportMode;
    EXPECT_EQ(Text(1, 26244), c.several ? "\x01" : "");
    const bool split = c.split == "\x01";
    EXPECT_EQ(Text(1, 26245), split ? List(993, 272) : List(992, 59)) << c.several << " " << c.reportMode;
    EXPECT_EQ(Text(1, 26246), split ? List(993, 273) : List(992, 60)) << c.several << " " << c.reportMode;
  }
  EXPECT_EQ(Money(line, 27400), 14.5);
  const std::int32_t elsewhere = Record(16, 24, 140, [=](std::uint8_t* r) { PutField<std::int32_t>(r, 60, item); });
  EXPECT_EQ(Money(elsewhere, 27400), 0);
}

// The item view report takes its location choice from its second choice
// word, any other report from its mode, wherever the catalogue places them.
TEST_F(LocationFields, TheItemViewReportChoosesLocationsByItsSecondChoice) {
  Location("MAIN");
  Location("BACK");
  struct Case {
    std::int32_t reportId, catalogueIndex, reportMode, reportChoice2;
    bool locationView;
  } cases[] = {
      {20, 62, 0, 1, true}, {20, 62, 1, 0, false}, {66, 20, 1, 0, true}, {66, 20, 0, 1, false},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.reportId = c.reportId;
    CurrentReportRequest.catalogueIndex = c.catalogueIndex;
    CurrentReportRequest.reportMode = c.reportMode;
    CurrentReportRequest.reportChoice2 = c.reportChoice2;
    EXPECT_EQ(Text(1, 25707), c.locationView ? "\x01" : "") << "report " << c.reportId << " at " << c.catalogueIndex;
  }
}

TEST_F(LocationFields, PairMembersAreReadThroughTheRowsPairNumber) {
  const std::int32_t main = Record(41, 41, 80, [](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + location::kCode), "MAIN");
    std::strcpy(reinterpret_cast<char*>(r + location::kName), "Main Warehouse");
  });
  const std::int32_t color = Record(20, 1, 64, [](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + list_entry::kName), "Green");
  });
  const std::int32_t item = Record(5, 8, 560, [=](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + 138), "HOSE-1");
    std::strcpy(reinterpret_cast<char*>(r + 170), "Garden hose");
    PutField<std::int32_t>(r, 208, color);  // custom list 2
  });
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t text = SetType2Text(2, 5, item, 0, "Fifty feet");
  SetType2Text(5, 5, item, text, "Kink-free rubber");
  std::uint8_t* r = UseRecord(5, item);
  PutField<std::int32_t>(r, 496, text);
  MarkRecordChanged(5 * 525, item);
  ReleaseRecord(5, item);
  EndUpdate();

  char kept[kReportValueSize] = "kept";
  ComputedFieldCallbackOf(25703)(1, kept);
  EXPECT_STREQ(kept, "kept") << "without a pair list a text field writes nothing";
  EXPECT_EQ(Long(7, 25700), 7) << "without a pair list the item is the row value";
  EXPECT_EQ(Long(7, 25701), 0);
  EXPECT_EQ(Long(7, 25702), 0);

  ItemLocationPairs_Append(item, main);
  struct Case {
    std::int32_t field;
    std::string text;
  };
  const Case cases[] = {{25703, "HOSE-1"}, {25705, "Garden hose"}, {25704, "MAIN"},   {25706, "Main Warehouse"},
                        {25712, "Fifty feet"}, {25713, ""},      {25708, "Kink-free rubber"},
                        {25709, ""},       {25710, "Green"},     {25711, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(Text(1, c.field), c.text) << c.field;
    EXPECT_EQ(Text(2, c.field), "") << c.field << " of a number past the pairs";
  }
  EXPECT_EQ(Long(1, 25700), item);
  EXPECT_EQ(Long(1, 25701), main);
  CurrentReportRequest.reportMode = 0;
  EXPECT_EQ(Long(1, 25702), item) << "not split by location";
  CurrentReportRequest.reportMode = 1;
  EXPECT_EQ(Long(1, 25702), main) << "split by location";
}

TEST_F(LocationFields, AddressLinesAreCutAtFortyCharacters) {
  const std::int32_t location = Location("DOCK");
  const std::string longWord(45, 'w');
  const std::int32_t text = Texts(41, location, {{1, "12 Harbor Road\r\nUnit 4 " + longWord}});
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(41, location, 80);
  PutField<std::int32_t>(r, 66, text);
  MarkRecordChanged(41 * 525, location);
  ReleaseRecord(41, location);
  EndUpdate();
  EXPECT_EQ(Text(location, 27213), "12 Harbor Road Unit 4");
  EXPECT_EQ(Text(location, 27214), std::string(40, 'w'));
  EXPECT_EQ(Text(location, 27215), "wwwww");
  EXPECT_EQ(Text(location, 27216), "");
}

}  // namespace

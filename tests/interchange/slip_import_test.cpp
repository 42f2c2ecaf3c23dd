// The activity slips import: the card found by record id, card ID or name,
// the codes that refuse a record or remark on it, and what the stored slip
// keeps of a chargeable or non-chargeable, hourly or unit activity.
#include "interchange/slip_import.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cards/card_creation.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "objects/document_numbers.h"
#include "objects/record_fields.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_time_units.h"

namespace {

// The file's columns: the 20 fields of a slip in their list's order.
class SlipImportTest : public importertest::ImporterTest {
 protected:
  // The ids are made before any row is run, because the rows find their cards and activities among
  // these records. The second argument of CreateCard is the card kind: 3 for an employee, 2 for a
  // vendor, 1 for a customer. "Ruth Ames" exists as employee and vendor to test which one a name
  // picks, and "Sam Twin" twice as employee to make a name ambiguous.
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    // Column n of a row is read as field n, so the map keys in the tests are field numbers counted
    // from 1.
    MatchInOrder(kSlipImportKind);
    ASSERT_TRUE(BeginUpdate());
    CreateCard(&ruth_, 3, "Ruth Ames", "EMP-1", false, false, false);
    CreateCard(&vendorRuth_, 2, "Ruth Ames", "VEN-1", false, false, false);
    CreateCard(&twinA_, 3, "Sam Twin", "", false, false, false);
    CreateCard(&twinB_, 3, "Sam Twin", "", false, false, false);
    CreateCard(&acme_, 1, "Acme Stores", "", false, false, false);
    consulting_ = Activity("CONSULT", true, true, 75);
    admin_ = Activity("ADMIN", false, true, 0);
    copies_ = Activity("COPIES", true, false, 0.25);
    EndUpdate();
  }
  // Returns the new record's id, or 0 when the record could not be created. The rate goes straight
  // into the open record, and only for a chargeable activity, so it has to be written before the
  // release.
  static std::int32_t Activity(const char* identifier, bool chargeable, bool hourly, double rate) {
    std::int32_t id = 0, account = 0, taxCode = 0;
    NewActivity values;
    values.identifier = identifier;
    values.chargeable = chargeable;
    values.hourly = hourly;
    values.rateSource = activity::kRateOwn;
    std::uint8_t* a = CreateActivityRecord(&id, &account, &taxCode, values);
    if (a == nullptr) return 0;
    if (chargeable) PutField<double>(a, activity::kRate, rate);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  static std::string Row(const std::map<int, std::string>& fields) { return CommaRow(fields, 20); }
  // A record is logged as its code, a comma and then its own text, so a refusal with -263 is
  // searched for as "-263," followed by the row exactly as it was run.
  bool Logged(std::int32_t code, const std::string& row) const {
    return Log().find(std::to_string(code) + "," + row) != std::string::npos;
  }
  static std::int32_t SlipCount() { return GetRecordCount(kRecordTypeActivitySlip); }
  // Takes the highest id in use as the newest slip, and 0 when there is none. The scan ends at id
  // 63, which bounds how many slips one test may store.
  static std::int32_t LastSlip() {
    std::int32_t last = 0;
    for (std::int32_t id = 1; id < 64; ++id) {
      if (GetKey(kRecordTypeActivitySlip, id) != 0) last = id;
    }
    return last;
  }
  // T has to be the type the field is stored as, since the offset alone says nothing about its
  // width. An unreadable slip gives zero, which is why the tests look at the slip count as well.
  // The value is copied out before the record is released.
  template <typename T>
  static T Value(int offset) {
    const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, LastSlip(), activity_slip::kSize);
    if (s == nullptr) return T{};
    const T value = GetField<T>(s, offset);
    ReleaseRecord(kRecordTypeActivitySlip, LastSlip());
    return value;
  }
  static std::string SlipIdOfLast() {
    const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, LastSlip(), activity_slip::kSize);
    std::string text(reinterpret_cast<const char*>(s + activity_slip::kSlipId));
    ReleaseRecord(kRecordTypeActivitySlip, LastSlip());
    return text;
  }

  std::int32_t ruth_ = 0, vendorRuth_ = 0, twinA_ = 0, twinB_ = 0, acme_ = 0;
  std::int32_t consulting_ = 0, admin_ = 0, copies_ = 0;
};

TEST_F(SlipImportTest, TheCardIsFoundByRecordIdCardIdOrNameAndMustAgreeWithTheOthers) {
  // The rate is filled in because a chargeable row without one draws remark 205, as the next test
  // shows. The cases then differ only in how they identify the card: field 1 is the name, 19 the
  // card ID and 20 the record id.
  const std::map<int, std::string> work = {{3, "S1"}, {5, "CONSULT"}, {6, "Acme Stores"}, {8, "2"}, {9, "75"}};
  auto with = [&work](std::map<int, std::string> card) {
    card.insert(work.begin(), work.end());
    return card;
  };
  struct Case {
    const char* what;
    std::map<int, std::string> fields;
    std::int32_t code;  // the code logged; negative: refused
    std::int32_t card;  // the slip's card when stored
  } const cases[] = {
      {"by name, the employee before the vendor of that name", with({{1, "Ruth Ames"}}), 0, ruth_},
      {"two employees of the name", with({{1, "Sam Twin"}}), -263, 0},
      {"no card of the name", with({{1, "Nobody"}}), -262, 0},
      {"by card ID", with({{19, "VEN-1"}}), 0, vendorRuth_},
      {"by record id", with({{20, std::to_string(ruth_)}}), 0, ruth_},
      {"a record id and another card's card ID", with({{20, std::to_string(ruth_)}, {19, "VEN-1"}}), -262, 0},
      {"a record id of a customer", with({{20, std::to_string(acme_)}}), -262, 0},
      {"no identification", work, -259, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Slips stored by earlier cases stay, so each case is measured against the count just before
    // its run. The stored cases all carry slip ID "S1" and each still adds a slip.
    const std::int32_t before = SlipCount();
    const std::string row = Row(c.fields);
    Run(row);
    if (c.code != 0) EXPECT_TRUE(Logged(c.code, row)) << Log();
    EXPECT_EQ(SlipCount(), before + (c.code < 0 ? 0 : 1)) << Log();
    // Only a stored slip is looked at. After a refusal the last slip would be the one of an
    // earlier case.
    if (c.code >= 0) EXPECT_EQ(Value<std::int32_t>(activity_slip::kEmployee), c.card);
  }
}

// A negative code refuses the record and leaves the count alone, while a positive one is only a
// remark: the slip is stored with the offending value replaced or dropped. Rate and adjustment are
// therefore compared for stored slips only, and are 0 in the refused cases as mere filler.
TEST_F(SlipImportTest, EachFieldsCodeAndWhatTheSlipKeeps) {
  const std::map<int, std::string> base = {{1, "Ruth Ames"}, {3, "S1"}, {6, "Acme Stores"}, {8, "2"}};
  // A field the case sets itself wins, because emplace leaves existing keys alone: {8, "two"}
  // stays although the base has {8, "2"}. A case can't remove a base field this way, so the one
  // without customer spells out its whole row.
  auto with = [&base](std::map<int, std::string> more) {
    for (const auto& [field, text] : base) more.emplace(field, text);
    return more;
  };
  struct Case {
    const char* what;
    std::map<int, std::string> fields;
    std::int32_t code;
    double rate;
    double adjustmentAmount;
  } const cases[] = {
      {"no activity", base, -56, 0, 0},
      {"an unknown activity", with({{5, "NOPE"}}), -50, 0, 0},
      {"a bad date", with({{5, "CONSULT"}, {4, "31/31/31"}}), -10, 0, 0},
      {"bad units", with({{5, "CONSULT"}, {8, "two"}}), -69, 0, 0},
      {"a chargeable activity without customer", {{1, "Ruth Ames"}, {5, "CONSULT"}, {8, "1"}}, -52, 0, 0},
      {"an unknown customer", with({{5, "CONSULT"}, {6, "Nobody"}}), -66, 0, 0},
      {"no rate: the activity's", with({{5, "CONSULT"}}), 205, 75, 0},
      {"a bad rate: the activity's", with({{5, "CONSULT"}, {9, "x"}}), 206, 75, 0},
      {"the rate read", with({{5, "CONSULT"}, {9, "80.1234"}, {12, "10"}}), 0, 80.1234, 10},
      {"a bad adjustment amount is 0", with({{5, "CONSULT"}, {9, "75"}, {12, "x"}}), 209, 75, 0},
      {"a rate on a non-chargeable slip", with({{5, "ADMIN"}, {9, "75"}}), 207, 0, 0},
      {"an adjustment on a non-chargeable slip", with({{5, "ADMIN"}, {12, "10"}}), 210, 0, 0},
      {"a job on a non-chargeable slip", with({{5, "ADMIN"}, {10, "J1"}}), 208, 0, 0},
      {"an unknown job", with({{5, "CONSULT"}, {9, "75"}, {10, "J9"}}), 85, 75, 0},
      {"times on a slip by the unit", with({{5, "COPIES"}, {9, "1"}, {16, "9:00"}, {17, "10:00"}}), 217, 1, 0},
      {"a start without a stop", with({{5, "CONSULT"}, {9, "75"}, {16, "9:00"}}), 178, 75, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t before = SlipCount();
    const std::string row = Row(c.fields);
    Run(row);
    if (c.code != 0) EXPECT_TRUE(Logged(c.code, row)) << Log();
    // This stops the test when the count is wrong, since the reads below would otherwise take
    // their values from an earlier case's slip.
    ASSERT_EQ(SlipCount(), before + (c.code < 0 ? 0 : 1)) << Log();
    if (c.code < 0) continue;
    EXPECT_DOUBLE_EQ(Value<double>(activity_slip::kRate), c.rate);
    EXPECT_DOUBLE_EQ(Value<double>(activity_slip::kAdjustmentAmount), c.adjustmentAmount);
    // No case ends with a job: "J1" is dropped on a non-chargeable slip, "J9" is unknown, and the
    // other rows name none.
    EXPECT_EQ(Value<std::int32_t>(activity_slip::kJob), 0);
  }
}

TEST_F(SlipImportTest, TimesPastMidnightTheDefaultSlipIdAndTheStatus) {
  // Read before the run, because storing a slip without an ID of its own uses this number up.
  const std::string next = FormatNextNumberAS();
  // Fields 3 and 4 are left out to bring in the default slip ID and today's date. One unit at 75
  // makes 75, and fields 14 and 15 hold 75 and 1, which gives the billed status.
  const std::string row = Row({{1, "Ruth Ames"}, {5, "CONSULT"}, {6, "Acme Stores"}, {8, "1"}, {9, "75"},
                               {16, "23:30"}, {17, "00:30"}, {14, "75"}, {15, "1"}});
  Run(row);
  ASSERT_EQ(SlipCount(), 1) << Log();
  EXPECT_TRUE(Logged(220, row)) << Log();
  EXPECT_EQ(SlipIdOfLast(), next);
  EXPECT_NE(FormatNextNumberAS(), next) << "the counter moved on";
  // The stop lies before the start, so it counts as the next day: 1800 seconds up to midnight plus
  // 1800 after it.
  EXPECT_EQ(Value<std::uint32_t>(activity_slip::kElapsedSeconds), 3600u);
  // The time is kept as seconds added to a fixed base; 23:30 adds 84600.
  EXPECT_EQ(Value<std::uint32_t>(activity_slip::kStartTime), static_cast<std::uint32_t>(kSlipTimeBase) + 23 * 3600 + 1800);
  EXPECT_EQ(Value<std::int16_t>(activity_slip::kStatus), activity_slip::kStatusBilled) << "billed in full";
  EXPECT_EQ(Value<DayNumber>(activity_slip::kDate), TodayDayNumber) << "no date: today";
}

}  // namespace

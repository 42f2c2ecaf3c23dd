// The once-per-file corrections on a real company file: each runs once, its
// bit and its work commit together, and a correction that fails half-way
// keeps neither its writes nor its bit; the employee corrections by the
// state codes of the cards' payroll taxes, by the tax tables' date.
#include "shell/post_open_checks.h"

#include <cstring>
#include <vector>

#include "core/dates.h"

#include "data/company_record.h"
#include "data/record_access.h"
#include "objects/objects_fixture.h"

namespace datatest {
namespace {

int WorkRuns = 0;
std::int32_t WrittenId = 0;

// Writes a record, as a rebuild would, then reports success.
bool WriteAndSucceed() {
  ++WorkRuns;
  NewRecord(kWalkType, 1, &WrittenId);
  return true;
}

// Writes a record, then fails half-way.
bool WriteThenFail() {
  ++WorkRuns;
  NewRecord(kWalkType, 1, &WrittenId);
  return false;
}

class PostOpenChecksTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    WorkRuns = 0;
    WrittenId = 0;
  }
  void SetTaxTablesDate(std::int32_t year, std::int32_t month, std::int32_t day) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(kCompanyTaxTablesDateOffset, kFieldFixUpPayrollHistory,
                   static_cast<std::int32_t>(DayNumberOf(year, month, day)));
    EndUpdate();
  }
  void SetFixUpFlags(std::uint32_t flags) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(kCompanyFixUpFlagsOffset, kFieldFixUpPayrollHistory, static_cast<std::int32_t>(flags));
    EndUpdate();
  }
};

TEST_F(PostOpenChecksTest, EachCorrectionRunsOnce) {
  SetFixUpFlags(kFixUpOklahomaEmployees);
  EXPECT_FALSE(RunOnceFixUp(kFixUpOklahomaEmployees, kFieldFixUpOklahoma, WriteAndSucceed));
  EXPECT_EQ(WorkRuns, 0);
  EXPECT_TRUE(RunOnceFixUp(kFixUpPayrollHistory, kFieldFixUpPayrollHistory, WriteAndSucceed));
  EXPECT_FALSE(RunOnceFixUp(kFixUpPayrollHistory, kFieldFixUpPayrollHistory, WriteAndSucceed));
  EXPECT_EQ(WorkRuns, 1);
  EXPECT_TRUE(IsFixUpDone(kFixUpPayrollHistory));
  EXPECT_TRUE(IsFixUpDone(kFixUpOklahomaEmployees));
  EXPECT_EQ(GetRecordCount(kWalkType), 1);
}

TEST_F(PostOpenChecksTest, AFailedRebuildKeepsNeitherItsWritesNorItsBit) {
  SetFixUpFlags(0);
  EXPECT_FALSE(RunOnceFixUp(kFixUpPayrollHistory, kFieldFixUpPayrollHistory, WriteThenFail));
  EXPECT_FALSE(IsFixUpDone(kFixUpPayrollHistory));
  EXPECT_EQ(GetRecordCount(kWalkType), 0);
  // The next open offers it again, and this time it commits.
  EXPECT_TRUE(RunOnceFixUp(kFixUpPayrollHistory, kFieldFixUpPayrollHistory, WriteAndSucceed));
  EXPECT_EQ(WorkRuns, 2);
  EXPECT_EQ(GetRecordCount(kWalkType), 1);
}

TEST_F(PostOpenChecksTest, TaxTableDatesDecideTheStateCorrections) {
  struct Case { std::int32_t year, month, day; bool from2008, from2009; };
  const Case cases[] = {
      {2008, 1, 31, false, false}, {2008, 2, 1, true, false}, {2008, 12, 31, true, false}, {2009, 1, 1, true, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(kCompanyTaxTablesDateOffset, kFieldFixUpPayrollHistory, static_cast<std::int32_t>(DayNumberOf(c.year, c.month, c.day)));
    EndUpdate();
    EXPECT_EQ(TaxTablesFrom2008(), c.from2008) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(TaxTablesFrom2009(), c.from2009) << c.year << "-" << c.month << "-" << c.day;
  }
}

constexpr std::int16_t kCard = 11;
constexpr std::int16_t kTax = 23;

// A record of the type and kind, 400 bytes long, with 16-bit words and
// 32-bit values at offsets and a text at 28.
std::int32_t MakeRecord(std::int16_t type, std::int16_t kind, const char* name,
                        const std::vector<std::pair<int, std::int16_t>>& words,
                        const std::vector<std::pair<int, std::int32_t>>& longs) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  const std::uint8_t* record = UseRecord(type, id);
  std::vector<std::uint8_t> image(record, record + GetRecordSize(record));
  image.resize(400);
  if (name != nullptr) std::memcpy(image.data() + 28, name, std::strlen(name));
  for (const auto& [offset, value] : words) std::memcpy(image.data() + offset, &value, sizeof value);
  for (const auto& [offset, value] : longs) std::memcpy(image.data() + offset, &value, sizeof value);
  SetRecordHandle(type, id, image.data(), static_cast<std::int32_t>(image.size()));
  ReleaseRecord(type, id);
  return id;
}

std::int16_t CardWord(std::int32_t card, int offset) {
  const std::uint8_t* record = UseRecord(kCard, card);
  std::int16_t value = 0;
  std::memcpy(&value, record + offset, sizeof value);
  ReleaseRecord(kCard, card);
  return value;
}

TEST_F(PostOpenChecksTest, EmployeeCardsAreCorrectedByTheirStateOnceTheTaxTablesAreNewEnough) {
  SetFixUpFlags(0);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t ok = MakeRecord(kTax, 0, "OK Withholding", {}, {});
  const std::int32_t md = MakeRecord(kTax, 0, "MD Withholding", {}, {});
  const std::int32_t nj = MakeRecord(kTax, 0, "NJ Withholding", {}, {});
  const std::int32_t okThree = MakeRecord(kCard, 17, nullptr, {{338, 3}}, {{308, ok}});
  const std::int32_t okOne = MakeRecord(kCard, 17, nullptr, {{338, 1}}, {{308, ok}});
  const std::int32_t okCustomer = MakeRecord(kCard, 2, nullptr, {{338, 3}}, {{308, ok}});
  const std::int32_t maryland = MakeRecord(kCard, 17, nullptr, {{336, 7}, {338, 3}}, {{312, md}});
  MakeRecord(kCard, 17, nullptr, {}, {{308, nj}});
  EndUpdate();

  FixOklahomaEmployees();
  EXPECT_EQ(CardWord(okThree, 338), 1);
  EXPECT_EQ(CardWord(okOne, 338), 1);
  EXPECT_EQ(CardWord(okCustomer, 338), 3);   // not an employee
  EXPECT_EQ(CardWord(maryland, 338), 3);     // its state tax is not "OK"
  EXPECT_TRUE(IsFixUpDone(kFixUpOklahomaEmployees));

  SetTaxTablesDate(2008, 1, 31);
  EXPECT_FALSE(FixMarylandEmployees());
  NoticeNewJerseyEmployees();
  EXPECT_EQ(CardWord(maryland, 340), 0);
  EXPECT_TRUE(alertsShown.empty());
  EXPECT_FALSE(IsFixUpDone(kFixUpMarylandEmployees));

  SetTaxTablesDate(2008, 2, 1);
  EXPECT_TRUE(FixMarylandEmployees());
  NoticeNewJerseyEmployees();
  EXPECT_EQ(CardWord(maryland, 340), 7);
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{20700});
  EXPECT_FALSE(IsFixUpDone(kFixUpNewJerseyNotice));

  SetTaxTablesDate(2009, 1, 1);
  alertsShown.clear();
  EXPECT_FALSE(FixMarylandEmployees());  // once only
  NoticeNewJerseyEmployees();
  NoticeNewJerseyEmployees();
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{20701});

  // A second open corrects nothing again.
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* record = UseRecord(kCard, okThree);
  const std::int16_t three = 3;
  std::memcpy(record + 338, &three, sizeof three);
  MarkRecordChanged(5843, okThree);
  ReleaseRecord(kCard, okThree);
  EndUpdate();
  FixOklahomaEmployees();
  EXPECT_EQ(CardWord(okThree, 338), 3);
}

}  // namespace
}  // namespace datatest

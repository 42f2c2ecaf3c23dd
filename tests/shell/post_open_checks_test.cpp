// The once-per-file corrections on a real company file: each runs once, its
// bit and its work commit together, and a correction that fails half-way
// keeps neither its writes nor its bit.
#include "shell/post_open_checks.h"

#include <cstring>

#include "core/dates.h"

#include "data/company_record.h"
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

}  // namespace
}  // namespace datatest

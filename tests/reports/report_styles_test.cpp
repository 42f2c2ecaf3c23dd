// The signed-on user's style slots by report number: the slots 0 to 227 are
// read from the user's record, and a report number past them reads nothing
// even when the record holds bytes there.
#include "reports/styles/report_styles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/company_record.h"
#include "data/company_file_state.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"

namespace {

class ReportStyleSlots : public datatest::ObjectsTest {};

TEST_F(ReportStyleSlots, OnlyTheSlotsOfReportNumbersAreRead) {
  CreateCompanyAndUser();
  EXPECT_EQ(UserReportStyleSlot(5), 0) << "no record of kind 54 yet";
  std::vector<std::uint8_t> body(2 * 300, 0);
  const auto put = [&](int reportId, std::int16_t slot) { std::memcpy(&body[2 * reportId], &slot, 2); };
  put(0, 1);
  put(5, 3);
  put(227, 9);
  put(228, 7);
  put(299, 8);
  ASSERT_TRUE(BeginUpdate());
  ASSERT_NE(NewUserKindRecord(kKindUserExtra, CompanyFile.userId, 0, body), 0);
  EndUpdate();
  ClearCompanySettingsCache();
  struct Case {
    int reportId;
    std::int16_t want;
  } cases[] = {{0, 1}, {5, 3}, {6, 0}, {227, 9}, {228, 0}, {299, 0}, {-1, 0}, {100000, 0}};
  for (const Case& c : cases) EXPECT_EQ(UserReportStyleSlot(c.reportId), c.want) << c.reportId;
}

}  // namespace

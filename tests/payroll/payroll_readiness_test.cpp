// Whether payroll may be used: without the payroll resource file it may not
// and nothing is said; set up, it may; otherwise the refusal names what is
// missing and opens the window that helps. Newer tax tables are offered at
// most once per run, also when the user declines; tables loaded from the
// offer are told by their date.
#include "payroll/payroll_readiness.h"

#include <gtest/gtest.h>

#include <string>

#include "bin_folder.h"
#include "core/alerts.h"
#include "core/intl_settings.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "payroll_fixture.h"
#include "windows/event_queues.h"

namespace datatest {
namespace {

class PayrollReadinessTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    PayrollAvailable = true;
    ResetTaxTablesOffer();
  }
  void TearDown() override {
    PayrollAvailable = false;
    ClearAppEventQueues();
    PayrollTest::TearDown();
  }
  static void Flags(int linkedAccounts, int inUse, int tablesLoaded) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyFlagBit(791, linkedAccounts);
    SetCompanyFlagBit(792, inUse);
    SetCompanyFlagBit(793, tablesLoaded);
    EndUpdate();
  }
  // The kinds opened through the open-window queue, and the navigator page.
  static std::string Opened() {
    std::string opened;
    for (std::int32_t i = 0; i < CountAppEvents(kOpenKindQueue); ++i) {
      opened += " " + std::to_string(GetAppEvent(kOpenKindQueue, i).first);
    }
    for (std::int32_t i = 0; i < CountAppEvents(kOpenKindForValueQueue); ++i) {
      const AppEvent e = GetAppEvent(kOpenKindForValueQueue, i);
      opened += " " + std::to_string(e.first) + "/" + std::to_string(e.second);
    }
    return opened;
  }
};

TEST_F(PayrollReadinessTest, TheRefusalNamesWhatIsMissingAndOpensTheWindowThatHelps) {
  // The tables beside the program are not offered: the loaded ones are as new.
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyTaxTablesDateOffset, 654, static_cast<std::int32_t>(DayNumberOf(2026, 1, 1)));
  EndUpdate();
  const struct {
    const char* what;
    int linked, inUse, loaded;
    bool available;
    std::int16_t message;  // item of list 20094; 0 no alert
    const char* opened;
  } cases[] = {
      {"no tables", 1, 0, 0, false, 2, " 101"},
      {"no tables, nothing else done", 0, 0, 0, false, 2, " 101"},
      {"no linked accounts", 0, 0, 1, false, 3, " 4/19"},
      {"no payroll information", 1, 0, 1, false, 4, " 102"},
      {"set up", 1, 1, 1, true, 0, ""},
  };
  for (const auto& c : cases) {
    Flags(c.linked, c.inUse, c.loaded);
    ClearAppEventQueues();
    alertsShown.clear();
    EXPECT_EQ(CheckPayrollAvailable(), c.available) << c.what;
    EXPECT_EQ(Opened(), c.opened) << c.what;
    if (c.message == 0) {
      EXPECT_TRUE(alertsShown.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(alertsShown, std::vector<std::int16_t>{6043}) << c.what;
    EXPECT_EQ(std::string(GetParamText(0).c_str()), GetIndString(20094, 7).c_str()) << c.what;
    EXPECT_EQ(std::string(GetParamText(1).c_str()), GetIndString(20094, c.message).c_str()) << c.what;
    EXPECT_EQ(std::string(GetParamText(2).c_str()), GetIndString(20094, c.message == 2 ? 5 : 6).c_str()) << c.what;
  }
  PayrollAvailable = false;
  alertsShown.clear();
  EXPECT_FALSE(CheckPayrollAvailable()) << "no payroll resource file";
  EXPECT_TRUE(alertsShown.empty());
}

TEST_F(PayrollReadinessTest, NewerTablesAreOfferedOncePerRun) {
  Flags(1, 1, 1);
  alertAnswer = 2;
  alertsShown.clear();
  EXPECT_TRUE(CheckPayrollAvailable());
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{2143}) << "the loaded tables are older than the file's";
  EXPECT_TRUE(CheckPayrollAvailable());
  EXPECT_EQ(alertsShown.size(), 1u) << "declined once, not asked again";
  ResetTaxTablesOffer();
  alertAnswer = 1;
  alertsShown.clear();
  EXPECT_TRUE(CheckPayrollAvailable());
  EXPECT_EQ(GetPayrollTaxTablesDate(), static_cast<std::int32_t>(DayNumberOf(2026, 1, 1))) << "loaded at once";
  EXPECT_EQ(alertsShown, (std::vector<std::int16_t>{2143, kMessageAlert})) << "and the tables loaded are told";
  const std::string date = FormatDate(DayNumberOf(2026, 1, 1), 0).c_str();
  EXPECT_NE(std::string(GetParamText(0).c_str()).find(date), std::string::npos) << "by their date";
}

}  // namespace
}  // namespace datatest

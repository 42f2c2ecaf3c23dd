// How a report run writes its amounts: the format's negative-number style in
// the body and the totals, and the currency text by the reports' own
// preference while the run lasts, the windows' preference again after it.
// The profit and loss of whole periods reads the accounts' stored period
// totals, which the fixture sets: sales of 10.00 and rent of 40.00.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/failure.h"
#include "core/number_format.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "objects/field_dictionary.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_contexts.h"
#include "reports/list/report_dispatch.h"

namespace {

constexpr std::int32_t kProfitAndLoss = 8;
constexpr std::size_t kNameColumn = 7;
constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kAmountColumn = 37;
constexpr std::int16_t kPrefWindowsWithoutSymbol = 737;
constexpr std::int16_t kPrefReportsWithoutSymbol = 738;
constexpr std::size_t kNegativeStyleByte = 130;

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class ReportAmountStyles : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    struct Chart {
      std::int16_t classification, level;
      const char* name;
      double period1;  // debits positive
    };
    const Chart chart[] = {{3, 1, "Income", -10}, {3, 2, "Sales", -10}, {5, 1, "Expenses", 40}, {5, 2, "Rent", 40}};
    std::int32_t top = 0;
    for (const Chart& c : chart) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeAccount, kKindAccount, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
      PutField<std::int32_t>(r, account::kNumber, id * 10);
      PutField<std::int16_t>(r, account::kLevel, c.level);
      PutField<std::int16_t>(r, account::kClassification, c.classification);
      PutField<std::int16_t>(r, account::kHeader, c.level == 1 ? 1 : 0);
      PutField<std::int16_t>(r, account::kDetail, c.level == 1 ? 0 : 1);
      PutField<std::int32_t>(r, account::kParent, c.level == 1 ? 0 : top);
      PutField<std::uint32_t>(r, account::kFlags, c.classification == 3 ? account::kCreditNormalBit : 0);
      PutField<double>(r, account::kCurrentYearPeriods, c.period1);
      PutField<double>(r, account::kBalance, c.period1);
      PutFieldText(r, account::kName, c.name, account::kNameLength);
      ReleaseRecord(kRecordTypeAccount, id);
      if (c.level == 1) top = id;
    }
    EndUpdate();
    ClearCompanySettingsCache();
    RegisterDataFields();
    RegisterReportAccountLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    CurrentReportContextIndex = 0;
    AllocateReportContext(0);
  }
  void TearDown() override {
    OmitCurrencyText = 0;
    DisposeReportContext(0);
    FreeReportCatalog();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  // The amount of each named row of the first quarter's profit and loss.
  static std::string AmountOf(const std::string& row) {
    const std::int32_t index = FindReportCatalogEntry(kProfitAndLoss, 1, 0);
    EXPECT_GE(index, 0);
    EXPECT_TRUE(PrepareReportRun(index, kReportListKind));
    CurrentReportRequest.fiscalYear = 1;
    CurrentReportRequest.firstPeriod = 1;
    CurrentReportRequest.lastPeriod = 3;
    std::string amount;
    for (const std::string& line : RenderReportLines()) {
      if (line.size() > kAmountColumn && Trimmed(line.substr(kNameColumn, kNameWidth)) == row) {
        amount = Trimmed(line.substr(kAmountColumn));
      }
    }
    return amount;
  }

  static void SetNegativeStyle(std::int16_t style) {
    std::memcpy(ReportContexts[0]->styleBlock.data() + kNegativeStyleByte, &style, sizeof style);
  }
};

// Fault mended: the style changed nothing. In parentheses a loss loses its
// sign for them; red, which plain text cannot show, and the formatted style
// leave it as the program's number format writes it; amounts that are not
// negative stay as they are.
TEST_F(ReportAmountStyles, TheFormatsNegativeStyleTakesEffect) {
  const std::string formatted = FormatAmount(-30, 0).c_str();
  const struct {
    std::int16_t style;
    std::string loss;
  } cases[] = {{2, "($30.00)"}, {1, formatted}, {0, formatted}, {2, "($30.00)"}};
  for (const auto& c : cases) {
    SetNegativeStyle(c.style);
    EXPECT_EQ(AmountOf("Net Profit (Loss)"), c.loss) << c.style;
    EXPECT_EQ(AmountOf("Rent"), "$40.00") << c.style;
  }
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// Fault mended: the run never switched the amount format. The report's
// amounts follow the reports' preference, and the windows' preference holds
// again when the run ends.
TEST_F(ReportAmountStyles, TheRunShowsAmountsByTheReportsPreferenceThenRestoresTheWindowsOne) {
  const struct {
    std::int32_t reports, windows;
    std::string rent;
  } cases[] = {{1, 0, "40.00"}, {0, 1, "$40.00"}, {1, 1, "40.00"}, {0, 0, "$40.00"}};
  for (const auto& c : cases) {
    SetFlag(kPrefReportsWithoutSymbol, c.reports);
    SetFlag(kPrefWindowsWithoutSymbol, c.windows);
    OmitCurrencyText = 0;
    EXPECT_EQ(AmountOf("Rent"), c.rent) << c.reports << " " << c.windows;
    EXPECT_EQ(OmitCurrencyText, c.windows) << c.reports << " " << c.windows;
  }
  EXPECT_EQ(ProgramFailureFlag, 0);
}

}  // namespace

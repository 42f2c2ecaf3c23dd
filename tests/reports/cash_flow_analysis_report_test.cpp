// The cash flow analysis report over the cash flow worksheet: list 358
// numbers the worksheet's rows that are not separators, and the report run
// through the report list's run path shows each of them (date, description
// cut to its column, net amount) with the net of all at the foot, against a
// model of random worksheets; the signed net field follows the account's
// side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/intl_settings.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/cash_flow_worksheet.h"
#include "objects/field_dictionary.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/fields/cash_flow_worksheet_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"

namespace {

constexpr std::int32_t kCashFlowAnalysisReport = 141;
constexpr std::int32_t kHiddenGroup = -1;
// The layout's columns (0-based start, width).
constexpr std::size_t kDateColumn = 0;
constexpr std::size_t kDescriptionColumn = 11;
constexpr std::size_t kNetColumn = 37;
constexpr std::size_t kNetWidth = 14;

using Cents = std::int64_t;

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string From(const std::string& line, std::size_t column, std::size_t width) {
  return line.size() <= column ? std::string() : Trimmed(line.substr(column, width));
}

Cents CentsOf(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  }
  if (digits.empty()) return 0;
  const bool negative = text.find_first_of("-()") != std::string::npos;
  return std::llround(std::stod(digits) * 100.0) * (negative ? -1 : 1);
}

struct ShownRow {
  std::string date;
  std::string description;
  Cents net;
  bool operator==(const ShownRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownRow& row) {
  return out << row.date << " | " << row.description << " | " << row.net;
}

class CashFlowAnalysisReport : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportAccountLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    ClearCashFlowWorksheet();
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ObjectsTest::TearDown();
  }

  static std::int32_t BankAccount(const char* name, bool creditSided) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, 0, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutFieldText(r, account::kName, name, account::kNameLength);
    PutField<std::uint16_t>(r, account::kFlags, creditSided ? account::kCreditNormalBit : 0);
    MarkRecordChanged(kRecordTypeAccount * 525, id);
    ReleaseRecord(kRecordTypeAccount, id);
    EndUpdate();
    return id;
  }

  // A worksheet laid out as the analysis lays it: an opening row, then
  // groups of rows of one date, each group closed by a separator.
  static CashFlowWorksheet RandomWorksheet(std::mt19937& random, std::int32_t account) {
    CashFlowWorksheet sheet{account, 30, {}};
    CashFlowRow opening;
    opening.description = "Balance today";
    opening.date = DayNumberOf(2026, 6, 1);
    sheet.rows.push_back(opening);
    CashFlowRow separator;
    separator.kind = kCashFlowSeparator;
    sheet.rows.push_back(separator);
    const int groups = static_cast<int>(random() % 5);
    for (int g = 0; g < groups; ++g) {
      const int rows = 1 + static_cast<int>(random() % 3);
      for (int k = 0; k < rows; ++k) {
        CashFlowRow row;
        row.date = DayNumberOf(2026, 6, static_cast<std::int16_t>(2 + 3 * g));
        row.description = "Payment " + std::to_string(g) + "." + std::to_string(k) +
                          std::string(random() % 30, 'x');
        (random() % 2 == 0 ? row.inflow : row.outflow) = static_cast<double>(random() % 500000) / 100;
        sheet.rows.push_back(row);
      }
      sheet.rows.push_back(separator);
    }
    return sheet;
  }

  static void Prepare() {
    const std::int32_t index = FindReportCatalogEntry(kCashFlowAnalysisReport, kHiddenGroup, 0);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
  }
};

TEST_F(CashFlowAnalysisReport, TheWorksheetListNumbersTheRowsThatAreNotSeparators) {
  EXPECT_EQ(BuildRecordList(kCashFlowWorksheetList), 0);
  EXPECT_EQ(RecordListCount(kCashFlowWorksheetList), 0) << "no worksheet, no rows";
  std::mt19937 random(358);
  for (int round = 0; round < 10; ++round) {
    const CashFlowWorksheet sheet = RandomWorksheet(random, 0);
    SetCashFlowWorksheet(sheet);
    std::vector<std::int32_t> want;
    for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
      if (sheet.rows[i].kind != kCashFlowSeparator) want.push_back(static_cast<std::int32_t>(i) + 1);
    }
    BuildRecordList(kCashFlowWorksheetList);
    const std::int32_t* block = RecordListBlock(kCashFlowWorksheetList);
    const std::vector<std::int32_t> got(block, block + RecordListCount(kCashFlowWorksheetList));
    EXPECT_EQ(got, want) << "round " << round;
  }
}

TEST_F(CashFlowAnalysisReport, EachRowAndTheFootEqualTheModel) {
  const std::int32_t account = BankAccount("Operating Checking", false);
  std::mt19937 random(127);
  for (int round = 0; round < 8; ++round) {
    const CashFlowWorksheet sheet = RandomWorksheet(random, account);
    SetCashFlowWorksheet(sheet);
    std::vector<ShownRow> want;
    Cents total = 0;
    for (const CashFlowRow& row : sheet.rows) {
      if (row.kind == kCashFlowSeparator) continue;
      const Cents net = std::llround(row.inflow * 100) - std::llround(row.outflow * 100);
      want.push_back({FormatDate(row.date, 0).c_str(), row.description.substr(0, 25), net});
      total += net;
    }
    Prepare();
    const std::vector<std::string> lines = RenderReportLines();
    std::vector<ShownRow> got;
    bool named = false;
    Cents foot = 0;
    for (const std::string& line : lines) {
      if (line.find("Operating Checking") != std::string::npos) named = true;
      const std::string date = From(line, kDateColumn, 10);
      if (!date.empty() && std::isdigit(static_cast<unsigned char>(date[0])) != 0) {
        got.push_back({date, From(line, kDescriptionColumn, 25), CentsOf(From(line, kNetColumn, kNetWidth))});
      } else if (date.empty() && !From(line, kNetColumn, kNetWidth).empty()) {
        foot = CentsOf(From(line, kNetColumn, kNetWidth));
      }
    }
    EXPECT_TRUE(named) << "round " << round;
    EXPECT_EQ(got, want) << "round " << round;
    EXPECT_EQ(foot, total) << "round " << round;
    ProgramFailureFlag = 0;
  }
}

TEST_F(CashFlowAnalysisReport, TheSignedNetFollowsTheAccountsSideAndMissingRowsAreEmpty) {
  for (const bool creditSided : {false, true}) {
    CashFlowRow row;
    row.inflow = 10.25;
    row.outflow = 40.5;
    SetCashFlowWorksheet({BankAccount("Card", creditSided), 30, {row}});
    char out[256] = {};
    WorksheetRowSignedNetField(1, out);
    double value = 0;
    std::memcpy(&value, out, sizeof value);
    EXPECT_DOUBLE_EQ(value, creditSided ? 30.25 : -30.25);
    WorksheetDaysAheadField(1, out);
    EXPECT_STREQ(out, "30");
  }
  for (const std::int32_t missing : {0, 2, -1}) EXPECT_EQ(CashFlowRowNet(missing), 0) << missing;
  ClearCashFlowWorksheet();
  char out[256] = {'x'};
  WorksheetRowDescriptionField(1, out);
  EXPECT_STREQ(out, "");
}

}  // namespace

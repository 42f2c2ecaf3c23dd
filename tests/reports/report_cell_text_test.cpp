// Report cell text over computed fields of each format code: field values
// and totals, suppressed zeros, the running-value store, the choice and
// percentage texts, hours, and the spreadsheet column letters.
#include "reports/engine/report_cell_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "core/intl_settings.h"
#include "core/number_format.h"
#include "objects/field_dictionary.h"
#include "report_resources.h"
#include "reports/engine/report_values.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr int kFirstField = 48 * 525 + 500;
std::uint8_t gValue[kReportValueSize];

void GiveValue(std::int32_t, char* out) { std::memcpy(out, gValue, kReportValueSize); }

template <typename T>
void SetValue(T value) {
  std::memset(gValue, 0, sizeof gValue);
  std::memcpy(gValue, &value, sizeof value);
}

class CellText : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_ = std::make_unique<reporttest::ReportResources>(
        "'STR#' 20056 \"\" \"\" \"\" \"\" \"^0%\" \"(^0)\" \"\" \"\" \"\" \"\" \"No\" \"Yes\" end\n");
    ASSERT_TRUE(resources_->compiled());
    AllocFieldTables();
    for (int code = 0; code <= 34; ++code) RegisterComputedField(kFirstField + code, GiveValue, 0, code, 12, 1);
    saved_ = LocalNumberFormat;
    GetIntlSettings();  // made now, so that it does not reset the format below
    LocalNumberFormat.groupSize = 3;
    LocalNumberFormat.thousandsSeparator = ",";
    LocalNumberFormat.decimalSeparator = ".";
    LocalNumberFormat.leadingZero = 1;
    LoadedReportFormat = ReportFormat{};
    LoadedReportFormat.totals.resize(1);
    std::fill(std::begin(ReportWorkingValues), std::end(ReportWorkingValues), 0.0);
  }
  void TearDown() override {
    // The settings were made while only the fixture's resources were open.
    DestroyIntlSettings();
    LocalNumberFormat = saved_;
    FreeFieldTables();
    resources_.reset();
  }
  static ReportItem Item(int code, std::uint32_t flags) {
    ReportItem item{};
    item.fieldId = kFirstField + code;
    item.itemFlags = kItemShown | flags;
    item.totalIndex = (flags & kItemAccumulated) ? 0 : -1;
    item.runningValueSlot = 3;
    return item;
  }
  std::unique_ptr<reporttest::ReportResources> resources_;
  NumberFormat saved_;
};

TEST_F(CellText, TotalsByFormatCode) {
  struct Case {
    int code;
    double total;
    std::uint32_t flags;
    std::string want;
  } cases[] = {
      {kFormatShort, 1234, 0, "1,234"},    {6, 12345, 0, "12,345"},          {kFormatLong, 77, 0, ""},
      {kFormatDate, 80000, 0, ""},         {kFormatText, 5, 0, ""},          {kFormatBit, 1, 0, ""},
      {9, 1234.56, 0, "1,234.6"},          {11, -12.5, 0, "(12.5%)"},        {11, 12.5, 0, "12.5%"},
      {kFormatMoney, 0, kItemSuppressZero, ""}, {9, 0, kItemSuppressZero, ""}, {9, 0, 0, "0.0"},
  };
  for (const Case& c : cases) {
    LoadedReportFormat.totals[0].value = c.total;
    EXPECT_EQ(std::string(Report_FormatCell(5, Item(c.code, kItemAccumulated | c.flags), kSinkPreview)), c.want)
        << c.code << " " << c.total;
  }
}

TEST_F(CellText, FieldValuesByFormatCode) {
  const std::string sep(GetIntlSettings().TimeSeparator());
  struct Case {
    int code;
    std::function<void()> set;
    std::uint32_t flags;
    std::string want;
  } cases[] = {
      {kFormatBit, [] { SetValue<std::uint8_t>(1); }, 0, "Yes"},
      {kFormatFlag, [] { SetValue<std::uint8_t>(0); }, 0, "No"},
      {kFormatByte, [] { SetValue<std::uint8_t>(200); }, 0, "200"},
      {kFormatShort, [] { SetValue<std::int16_t>(-1234); }, 0, "-1234"},
      {kFormatLong, [] { SetValue<std::int32_t>(123456); }, 0, "123456"},
      {kFormatLong, [] { SetValue<std::int32_t>(0); }, kItemSuppressZero, ""},
      {kFormatDate, [] { SetValue<std::int32_t>(0); }, 0, ""},
      {kFormatMinutes, [] { SetValue<std::uint32_t>(90); }, 0, "1" + sep + "30"},
      {kFormatMinutes, [] { SetValue<std::uint32_t>(45); }, 0, sep + "45"},
      {9, [] { SetValue<double>(-2.26); }, 0, "-2.3"},
      {11, [] { SetValue<double>(-3); }, 0, "(3.0%)"},
      {kFormatText, [] { std::strcpy(reinterpret_cast<char*>(gValue), "Cash at bank"); }, 0, "Cash at bank"},
      {34, [] { SetValue<double>(1); }, 0, ""},
  };
  for (const Case& c : cases) {
    ForgetRowValues();
    c.set();
    EXPECT_EQ(std::string(Report_FormatCell(5, Item(c.code, c.flags), kSinkPreview)), c.want) << c.code;
  }
  ForgetRowValues();
  SetValue<double>(1);
  EXPECT_EQ(std::string(Report_FormatCell(0, Item(9, 0), kSinkPreview)), "");
  ReportItem unknown = Item(9, 0);
  unknown.fieldId = 1;
  EXPECT_EQ(std::string(Report_FormatCell(5, unknown, kSinkPreview)), "");
}

TEST_F(CellText, StoredValuesGoToTheirSlot) {
  struct Case {
    std::uint32_t flags;
    bool wantText;
  } cases[] = {{kItemRunningValue, true}, {kItemRunningValue | kItemNoColumns, false}};
  for (const Case& c : cases) {
    ReportWorkingValues[3] = 0;
    ForgetRowValues();
    SetValue<double>(42.5);
    const std::string text(Report_FormatCell(5, Item(9, c.flags), kSinkPreview));
    EXPECT_EQ(ReportWorkingValues[3], 42.5);
    EXPECT_EQ(!text.empty(), c.wantText) << text;
  }
  ReportItem hidden = Item(9, kItemRunningValue);
  hidden.itemFlags &= ~kItemShown;
  EXPECT_EQ(std::string(Report_FormatCell(5, hidden, kSinkPreview)), "");
}

TEST(SpreadsheetColumns, Letters) {
  struct Case {
    int column;
    const char* want;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, ""}, {-1, ""}};
  for (const Case& c : cases) EXPECT_STREQ(SpreadsheetColumnLetters(c.column), c.want) << c.column;
}

}  // namespace

// Statement row attributes on a small chart: the levels of accounts and of
// the computed rows, the layout flags by classification, level, header and
// the report's account level, and the type, side and header words.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/string_lists.h"
#include "data/company_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "computed_field_reading.h"

namespace {

using fieldreading::Make;
using fieldreading::Text;
using fieldreading::Value;

constexpr std::int32_t kGrossProfit = 0x7FFFFFF9;

struct Chart {
  std::int32_t assets, bank, liabilities, equity, income, otherIncome, deepHeader;
};

class AccountRowFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t Account(std::int16_t classification, std::int16_t level, bool header, bool credit,
                              std::int16_t type = 0, std::int32_t taxCode = 0) {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kClassification, classification);
      PutField<std::int16_t>(r, account::kLevel, level);
      PutField<std::int16_t>(r, account::kHeader, header ? 1 : 0);
      PutField<std::int16_t>(r, account::kDetail, header ? 0 : 1);
      PutField<std::uint32_t>(r, account::kFlags, credit ? account::kCreditNormalBit : 0u);
      PutField<std::int16_t>(r, account::kType, type);
      PutField<std::int32_t>(r, account::kTaxCode, taxCode);
      PutField<std::int32_t>(r, account::kNumber, 1000 * (classification + 1) + level);
    });
  }

  static Chart MakeChart() {
    return {Account(0, 1, true, false), Account(0, 2, false, false, 1), Account(1, 1, false, true, 7),
            Account(2, 2, true, true),  Account(3, 0, true, true),      Account(7, 1, true, true),
            Account(5, 3, true, false)};
  }
};

TEST_F(AccountRowFields, LevelsOfAccountsAndComputedRows) {
  const Chart c = MakeChart();
  struct Case {
    std::int32_t row;
    std::int16_t shifted, plain;  // 26299 without the shift, 25266
  } cases[] = {
      {0x7FFFFFFC, 2, 2}, {0x7FFFFFFE, 1, 2}, {0x7FFFFFFF, 1, 2}, {0x7FFFFFF8, 1, 1}, {kGrossProfit, 1, 1},
      {c.bank, 2, 2},     {-c.deepHeader, 3, 3}, {c.income, 1, 1}, {99999, 1, 1},     {INT32_MIN, 1, 1},
  };
  for (const Case& k : cases) {
    CurrentReportRequest.levelShiftFlag = 0;
    EXPECT_EQ(Value<std::int16_t>(26299, k.row), k.shifted) << k.row;
    EXPECT_EQ(Value<std::int16_t>(25266, k.row), k.plain) << k.row;
    EXPECT_EQ(Value<std::int16_t>(25558, k.row), k.plain - 5) << k.row;
    CurrentReportRequest.levelShiftFlag = 1;
    EXPECT_EQ(Value<std::int16_t>(26299, k.row), k.shifted + 2) << k.row;
    EXPECT_EQ(Value<std::int16_t>(25558, k.row), k.plain) << k.row;
  }
}

TEST_F(AccountRowFields, LayoutFlagsByClassificationLevelAndReportLevel) {
  const Chart c = MakeChart();
  ASSERT_EQ(GetFirstAccountKey3(), c.income);
  struct Case {
    const char* what;
    std::int32_t row;
    std::int32_t accountLevel;
    // 25257, 25219, 25220, 25225, 27029, 25259, 25571, 25263
    bool topAsset, topLiability, shown, notAsset, detail, profitAndLoss, balanceSide, firstIncome;
  } cases[] = {
      {"asset header at level 1", c.assets, 1, true, false, true, false, false, false, true, false},
      {"asset header at level 2", c.assets, 2, false, false, false, false, false, false, true, false},
      {"asset total at level 2", -c.assets, 2, true, false, true, false, false, false, false, false},
      {"bank detail", c.bank, 2, false, false, true, false, true, false, true, false},
      {"top liability", c.liabilities, 3, false, true, true, true, true, false, true, false},
      {"liability total", -c.liabilities, 3, false, false, true, true, false, false, false, false},
      {"liability total at level 1", -c.liabilities, 1, false, true, true, true, false, false, false, false},
      {"equity header at its level", c.equity, 2, false, false, true, true, false, false, false, false},
      {"first income account", c.income, 4, false, false, true, true, false, false, false, true},
      {"other income header", c.otherIncome, 4, false, false, false, true, false, false, false, false},
      {"gross profit", kGrossProfit, 4, false, false, true, false, false, true, false, false},
      {"operating profit", kGrossProfit + 1, 4, false, false, true, false, false, false, false, false},
      {"missing account", 99999, 1, false, false, false, false, false, false, false, false},
  };
  for (const Case& k : cases) {
    CurrentReportRequest.accountLevel = k.accountLevel;
    EXPECT_EQ(Value<bool>(25257, k.row), k.topAsset) << k.what;
    EXPECT_EQ(Value<bool>(25219, k.row), k.topLiability) << k.what;
    EXPECT_EQ(Value<bool>(25220, k.row), k.shown) << k.what;
    EXPECT_EQ(Value<bool>(25225, k.row), k.notAsset) << k.what;
    EXPECT_EQ(Value<bool>(27029, k.row), k.detail) << k.what;
    EXPECT_EQ(Value<bool>(25259, k.row), k.profitAndLoss) << k.what;
    EXPECT_EQ(Value<bool>(25571, k.row), k.balanceSide) << k.what;
    EXPECT_EQ(Value<bool>(25263, k.row), k.firstIncome) << k.what;
  }
  const std::int32_t cost = Account(4, 2, false, false, 13);
  EXPECT_TRUE(Value<bool>(25259, -cost));
  EXPECT_FALSE(Value<bool>(25259, c.liabilities));
}

TEST_F(AccountRowFields, TypeSideAndTaxCodeTexts) {
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t code = CreateTaxCode("GST", 2);
  SetTaxCodeDescription(code, "Goods and Services");
  EndUpdate();
  const Chart c = MakeChart();
  const std::int32_t taxed = Account(3, 2, false, true, 12, code);
  const std::int32_t taxedHeader = Account(3, 1, true, true, 0, code);
  const std::string none;
  struct Case {
    std::int32_t row;
    std::string type, side, kind, code;
  } cases[] = {
      {c.assets, GetIndString(577, 1).c_str(), GetIndString(990, 66).c_str(), GetIndString(990, 81).c_str(), none},
      {c.otherIncome, GetIndString(577, 7).c_str(), GetIndString(990, 57).c_str(), GetIndString(990, 81).c_str(), none},
      {c.bank, GetIndString(1107, 1).c_str(), GetIndString(990, 66).c_str(), GetIndString(990, 69).c_str(), none},
      {taxed, GetIndString(1107, 12).c_str(), GetIndString(990, 57).c_str(), GetIndString(990, 69).c_str(), "GST"},
      {taxedHeader, GetIndString(577, 4).c_str(), GetIndString(990, 57).c_str(), GetIndString(990, 81).c_str(), none},
      {99999, none, none, none, none},
      {-taxed, none, none, none, none},
  };
  EXPECT_EQ(cases[1].type, "Other Income");
  for (const Case& k : cases) {
    EXPECT_EQ(Text(26901, k.row), k.type) << k.row;
    EXPECT_EQ(Text(25238, k.row), k.side) << k.row;
    EXPECT_EQ(Text(25239, k.row), k.kind) << k.row;
    EXPECT_EQ(Text(26721, k.row), k.code) << k.row;
    EXPECT_EQ(Text(26722, k.row), k.code.empty() ? none : "Goods and Services") << k.row;
  }
  LastCreditFlag = 1;
  EXPECT_EQ(Text(25335, 0), GetIndString(20056, 7).c_str());
  LastCreditFlag = 0;
  EXPECT_EQ(Text(25335, 0), "");
}

}  // namespace

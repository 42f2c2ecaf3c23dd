// Account row fields on a small company file: type codes and names, the
// number and name texts, the period cursor's amounts, and the balances at
// the report's from-date, the account balance against a model of random
// postings written apart from the program.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/dates.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/item_record.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/period_cursor_fields.h"
#include "reports/fields/report_request.h"
#include "reports/fields/statement_amount_fields.h"
#include "computed_field_reading.h"

namespace {

using fieldreading::Text;
using fieldreading::Value;

class AccountPeriodFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    PeriodCursor = {};
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    PeriodCursor = {};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t MakeAccount(std::int16_t classification, std::int32_t number, const char* name, bool credit,
                                  std::int16_t level = 2) {
    return fieldreading::Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kClassification, classification);
      PutField<std::int32_t>(r, account::kNumber, number);
      PutField<std::int16_t>(r, account::kLevel, level);
      PutField<std::int16_t>(r, account::kDetail, level > 1 ? 1 : 0);
      PutField<std::uint32_t>(r, account::kFlags, credit ? account::kCreditNormalBit : 0);
      std::strcpy(reinterpret_cast<char*>(r + account::kName), name);
    });
  }

  // Debit-positive cents posted to the account against the other one.
  static void Post(DayNumber date, std::int32_t account, std::int32_t other, std::int64_t cents) {
    ASSERT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = date;
    header->sourceKind = 19;
    header->secondKind = 19;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    const double amount = static_cast<double>(cents < 0 ? -cents : cents) / 100.0;
    lines[0].account = account;
    (cents > 0 ? lines[0].debit : lines[0].credit) = amount;
    lines[1].account = other;
    (cents > 0 ? lines[1].credit : lines[1].debit) = amount;
    ASSERT_NE(PostTransactionLines(header, &lines, TransactionCurrency{}), 0);
    FreeTransaction(&header, &lines);
    EndUpdate();
  }
};

TEST_F(AccountPeriodFields, TypeCodesAndNamesFollowTheClassification) {
  struct Case {
    std::int16_t classification;
    std::int16_t code;
    const char* name;
  } cases[] = {{0, -3, "Asset"},          {1, -2, "Liability"},   {2, -1, "Equity"},
               {3, 0, "Income"},          {4, 1, "Cost of Sales"}, {5, 2, "Expense"},
               {7, 0, "Other Income"},    {8, 2, "Other Expense"}};
  for (const Case& c : cases) {
    const std::int32_t id = MakeAccount(c.classification, 1000 + c.classification, "Row", false);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Value<std::int16_t>(25732, id), c.code);
    EXPECT_EQ(Value<std::int16_t>(26877, id), c.classification);
    EXPECT_EQ(Text(25747, id), c.name);
    EXPECT_EQ(Text(25362, id), std::string("Total ") + c.name);
    EXPECT_EQ(Text(26064, -id), std::string("Total ") + c.name);
  }
  for (const std::int32_t missing : {0, 9999, INT32_MIN}) {
    EXPECT_EQ(Value<std::int16_t>(25732, missing), 0);
    EXPECT_EQ(Text(25747, missing), "");
    EXPECT_EQ(Text(26031, missing), "");
  }
}

TEST_F(AccountPeriodFields, NumberAndNameTexts) {
  const std::int32_t assets = MakeAccount(0, 0, "Assets", false, 1);
  const std::int32_t bank = MakeAccount(0, 1100, "Checking", false);
  const std::int32_t income = MakeAccount(3, 0, "Income", true, 1);
  const std::int32_t sales = MakeAccount(3, 1200, "Sales", true);
  struct Case {
    std::int32_t field;
    std::int32_t row;
    std::string text;
  } cases[] = {
      {26018, bank, "1-1100 Checking"},
      {26018, -bank, "Total Checking"},
      {26018, sales, "4-1200 Sales"},
      {26018, assets, "Assets"},
      {26018, -income, "Total Income"},
      {26018, GrossProfitRow, "Gross Profit"},
      {26018, OperatingProfitRow, "Operating Profit"},
      {26036, bank, "1-1100  Checking     (Account)"},
      {26786, -sales, "4-1200  Sales     (Account)"},
      {26036, 0, ""},
      {26031, bank, "1-0000"},
      {26031, sales, "4-0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.field, c.row), c.text) << c.field << " " << c.row;
}

TEST_F(AccountPeriodFields, CursorReadsTheStoredYearSignedBySide) {
  const auto fill = [](std::uint8_t* r) {
    for (int offset = 40; offset <= 472; offset += 8) PutField<double>(r, offset, offset);
  };
  const std::int32_t debit = MakeAccount(5, 1, "Rent", false);
  const std::int32_t credit = MakeAccount(3, 2, "Fees", true);
  for (const std::int32_t id : {debit, credit}) {
    ASSERT_TRUE(BeginUpdate());
    fill(UseRecordAtLeast(kRecordTypeAccount, id, account::kSize));
    MarkRecordChanged(account::kFieldWhole, id);
    ReleaseRecord(kRecordTypeAccount, id);
    EndUpdate();
  }
  struct Case {
    std::int16_t year;
    std::int16_t period;
    double stored;
  } cases[] = {{0, 1, 264}, {0, 13, 360}, {1, 1, 48}, {1, 13, 144}, {2, 1, 152},
               {2, 13, 248}, {3, 1, 0},   {1, 14, 0},  {1, 0, 0}};
  for (const Case& c : cases) {
    PeriodCursor = {c.period, c.year, 0};
    EXPECT_EQ(Value<double>(26269, debit), c.stored) << c.year << "/" << c.period;
    EXPECT_EQ(Value<double>(26269, credit), -c.stored) << c.year << "/" << c.period;
  }
  EXPECT_EQ(Value<double>(26287, debit), 472);
  EXPECT_EQ(Value<double>(26287, credit), -472);
  EXPECT_EQ(Value<double>(26269, 9999), 0);
}

TEST_F(AccountPeriodFields, BalanceAtFromDateMatchesTheModelOfPostings) {
  const std::int32_t bank = MakeAccount(0, 1100, "Checking", false);
  const std::int32_t sales = MakeAccount(3, 1200, "Sales", true);
  std::mt19937 random(133);
  struct Entry {
    DayNumber date;
    std::int64_t cents;
  };
  std::vector<Entry> entries;
  const DayNumber first = DayNumberOf(2024, 1, 1);
  const DayNumber last = DayNumberOf(2025, 12, 31);
  for (int n = 0; n < 40; ++n) {
    const DayNumber date = first + static_cast<DayNumber>(random() % (last - first + 1));
    const std::int64_t cents = static_cast<std::int64_t>(random() % 200000) - 100000;
    entries.push_back({date, cents == 0 ? 7 : cents});
    Post(date, bank, sales, entries.back().cents);
  }
  for (int n = 0; n < 30; ++n) {
    const DayNumber from = first + static_cast<DayNumber>(random() % (last - first + 1));
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.firstPeriod = 5;
    std::int64_t model = 0;
    for (const Entry& e : entries) {
      if (e.date <= from) model += e.cents;
    }
    SCOPED_TRACE(std::to_string(n));
    EXPECT_DOUBLE_EQ(Value<double>(27170, bank), static_cast<double>(model) / 100.0);
    EXPECT_DOUBLE_EQ(Value<double>(26872, -sales), static_cast<double>(-model) / 100.0);
    EXPECT_EQ(CurrentReportRequest.firstPeriod, 5);
  }
}

TEST_F(AccountPeriodFields, ItemsValueAddsTheItemsOfTheAssetAccount) {
  const std::int32_t stock = MakeAccount(0, 1300, "Stock", false);
  const std::int32_t other = MakeAccount(0, 1310, "Other stock", false);
  const auto item = [](std::int32_t asset, double value) {
    return fieldreading::Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, item::kAssetAccount, asset);
      PutField<double>(r, item::kValue, value);
    });
  };
  item(stock, 10.004);
  item(other, 99);
  item(stock, 5.003);
  EXPECT_DOUBLE_EQ(Value<double>(27171, stock), 15.01);
  EXPECT_DOUBLE_EQ(Value<double>(27050, -other), 99);
  EXPECT_DOUBLE_EQ(Value<double>(27050, 0), 0);
}

}  // namespace

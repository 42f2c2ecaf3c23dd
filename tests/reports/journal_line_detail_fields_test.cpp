// Journal line clearing and detail fields on a small company file: the
// outstanding tests against a statement date, the clearing words, the
// working-value total with its credit marker, and the cheque amount text.
#include <gtest/gtest.h>

#include <string>

#include "core/dates.h"
#include "objects/payroll_categories.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "computed_field_reading.h"

namespace {

using fieldreading::Text;
using fieldreading::Value;

class JournalLineDetailFields : public objectstest::ObjectsTest {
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

  static std::int32_t Line(bool credit, std::int16_t status, DayNumber date, DayNumber cleared,
                           std::int32_t account = 0, double amount = 0) {
    return fieldreading::Make(kRecordTypeJournal, 10, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::uint32_t>(r, journal::kFlags, credit ? journal::kCredit : 0);
      PutField<std::int16_t>(r, journal::kReconciliation, status);
      PutField<DayNumber>(r, journal::kDate, date);
      PutField<DayNumber>(r, journal::kValueO, cleared);
      PutField<std::int32_t>(r, journal::kAccount, account);
      PutField<double>(r, journal::kAmount, amount);
    });
  }
};

TEST_F(JournalLineDetailFields, OutstandingOnTheStatementDate) {
  const DayNumber statement = DayNumberOf(2025, 5, 31);
  const DayNumber before = statement - 10;
  const DayNumber after = statement + 3;
  struct Case {
    const char* what;
    bool statementOnly;
    bool credit;
    std::int16_t status;
    DayNumber date;
    DayNumber cleared;
    bool outstanding;
  } cases[] = {
      {"credit reconciled after the statement", false, true, 2, before, after, true},
      {"credit reconciled on the statement", false, true, 2, before, statement, false},
      {"credit cleared, no clearing date", false, true, 1, before, 0, true},
      {"credit dated after the statement", false, true, 1, after, 0, false},
      {"credit uncleared", false, true, 0, after, 0, true},
      {"debit cleared, any dates", false, false, 1, after, before, true},
      {"debit reconciled before", false, false, 2, before, before, false},
      {"debit reconciled after", false, false, 2, before, after, true},
      {"statement: debit uncleared", true, false, 0, before, 0, true},
      {"statement: debit cleared", true, false, 1, before, 0, false},
      {"statement: credit reconciled after", true, true, 2, before, after, false},
      {"statement: credit uncleared", true, true, 0, before, 0, true},
  };
  CurrentReportRequest.asOfDate = statement;
  for (const Case& c : cases) {
    CurrentReportRequest.statusOnly = c.statementOnly ? 1 : 0;
    const std::int32_t line = Line(c.credit, c.status, c.date, c.cleared);
    EXPECT_EQ(Value<bool>(25955, line), c.outstanding) << c.what;
    EXPECT_EQ(Value<bool>(25953, line), c.credit && c.outstanding) << c.what;
    EXPECT_EQ(Value<bool>(25954, line), !c.credit && c.outstanding) << c.what;
  }
  EXPECT_FALSE(Value<bool>(25955, 99999));
}

TEST_F(JournalLineDetailFields, ClearingWordsFollowTheStatusAndBothSides) {
  const std::int32_t card = fieldreading::Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
    PutField<std::uint32_t>(r, account::kFlags, account::kCreditNormalBit);
  });
  const std::int32_t bank = fieldreading::Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t*) {});
  const DayNumber statement = DayNumberOf(2025, 5, 31);
  CurrentReportRequest.asOfDate = statement;
  EXPECT_EQ(Text(25952, Line(false, 2, statement, statement, bank)), "Reconciled Deposit");
  EXPECT_EQ(Text(25952, Line(true, 0, statement, 0, bank)), "Outstanding Withdrawal");
  EXPECT_EQ(Text(25952, Line(false, 2, statement, statement + 1, card)), "Outstanding Payment");
  CurrentReportRequest.statusOnly = 1;
  const std::int32_t charge = Line(true, 1, statement, 0, card);
  EXPECT_EQ(Text(25952, charge), "Cleared Charge");
  EXPECT_TRUE(Value<bool>(25956, charge));
  EXPECT_EQ(Text(25952, 99999), "");
}

TEST_F(JournalLineDetailFields, TotalsShowTheirCreditMarkerAndSetTheSignFlag) {
  ReportWorkingValues[0] = -20;
  ReportWorkingValues[1] = 7.5;
  EXPECT_EQ(Text(25217, 0), "$12.50 CR");
  EXPECT_EQ(LastCreditFlag, 1);
  ReportWorkingValues[0] = 0;
  ReportWorkingValues[1] = 0;
  EXPECT_EQ(Text(25217, 0), "$0.00");
  EXPECT_EQ(LastCreditFlag, 0);
  ReportWorkingValues[1] = -3.25;
  EXPECT_DOUBLE_EQ(Value<double>(27002, 0), -3.25);
  EXPECT_EQ(LastCreditFlag, 1);
  EXPECT_EQ(Text(25544, Line(false, 0, 1, 0, 0, 1234.5)), "***1,234.50");
  EXPECT_EQ(Text(26478, Line(false, 0, 1, 0)), "Memo: ");
}

TEST_F(JournalLineDetailFields, UnitPriceAndTheWagesOfAPayTransaction) {
  const std::int32_t wages = fieldreading::Make(kRecordTypePayrollCategory, 38, payroll_category::kSize, [](std::uint8_t*) {});
  const std::int32_t tax = fieldreading::Make(kRecordTypePayrollCategory, 39, payroll_category::kSize, [](std::uint8_t*) {});
  const auto line = [](std::int32_t set, std::int32_t category, double amount, bool credit, double quantity) {
    return fieldreading::Make(kRecordTypeJournal, 10, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kSetId, set);
      PutField<std::int32_t>(r, journal::kPayrollCategory, category);
      PutField<double>(r, journal::kAmount, amount);
      PutField<double>(r, journal::kQuantity, quantity);
      PutField<std::uint32_t>(r, journal::kFlags, credit ? journal::kCredit : 0);
    });
  };
  const std::int32_t first = line(500, wages, 1000, false, 4);
  line(500, wages, 100.25, true, 0);
  line(500, tax, 200, false, 0);
  line(500, 0, 50, false, 0);
  const std::int32_t other = line(501, wages, 70, false, 0);
  EXPECT_DOUBLE_EQ(Value<double>(25958, first), 899.75);
  EXPECT_DOUBLE_EQ(Value<double>(25958, other), 70);
  EXPECT_DOUBLE_EQ(Value<double>(25958, 99999), 0);
  EXPECT_DOUBLE_EQ(Value<double>(25959, first), 250);
  EXPECT_DOUBLE_EQ(Value<double>(25959, other), 0);
}

}  // namespace

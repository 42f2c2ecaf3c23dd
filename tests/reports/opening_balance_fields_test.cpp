// The account opening balance of ledger-style reports on a small company
// file (fiscal years ending in December, 2025 the current one): random
// postings over three years and stored opening amounts against a model of
// the balance before each start date written apart from the program.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/dates.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "computed_field_reading.h"

namespace {

using fieldreading::Value;

struct Entry {
  DayNumber date;
  std::int64_t cents;  // debit positive, on the first account
};

class OpeningBalanceFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    bank_ = MakeAccount(0, false);
    sales_ = MakeAccount(3, true);
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t MakeAccount(std::int16_t classification, bool credit) {
    return fieldreading::Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kClassification, classification);
      PutField<std::int16_t>(r, account::kLevel, 2);
      PutField<std::int16_t>(r, account::kDetail, 1);
      PutField<std::uint32_t>(r, account::kFlags, credit ? account::kCreditNormalBit : 0);
    });
  }

  void Post(const Entry& e) {
    ASSERT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = e.date;
    header->sourceKind = 19;
    header->secondKind = 19;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    const double amount = static_cast<double>(e.cents < 0 ? -e.cents : e.cents) / 100.0;
    lines[0].account = bank_;
    (e.cents > 0 ? lines[0].debit : lines[0].credit) = amount;
    lines[1].account = sales_;
    (e.cents > 0 ? lines[1].credit : lines[1].debit) = amount;
    ASSERT_NE(PostTransactionLines(header, &lines, TransactionCurrency{}), 0);
    FreeTransaction(&header, &lines);
    EndUpdate();
  }

  // The opening amounts carried into the account and into its earlier years.
  static void SetOpening(std::int32_t id, double brought, double earlier) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<double>(r, account::kOpeningBrought, brought);
    PutField<double>(r, account::kEarlierYears, earlier);
    MarkRecordChanged(account::kFieldWhole, id);
    ReleaseRecord(kRecordTypeAccount, id);
    EndUpdate();
  }

  std::int32_t bank_ = 0;
  std::int32_t sales_ = 0;
};

double Cents(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

TEST_F(OpeningBalanceFields, BalanceBeforeTheStartMatchesTheModel) {
  std::mt19937 random(127);
  const DayNumber first = DayNumberOf(2024, 1, 1);
  const DayNumber last = DayNumberOf(2026, 6, 30);
  std::vector<Entry> entries;
  for (int n = 0; n < 60; ++n) {
    const std::int64_t cents = static_cast<std::int64_t>(random() % 200000) - 100000;
    entries.push_back({first + static_cast<DayNumber>(random() % (last - first + 1)), cents == 0 ? 3 : cents});
    Post(entries.back());
  }
  SetOpening(bank_, 1000.25, 50.5);
  SetOpening(sales_, -300, -20.75);
  for (int n = 0; n < 40; ++n) {
    DayNumber from = DayNumberOf(2023, 12, 15) + static_cast<DayNumber>(random() % (last - first + 40));
    if (n % 3 == 0) {
      DateRec rec{};
      DayNumberToDateRec(from, &rec);
      from = DayNumberOf(rec.year, rec.month, 1);
    }
    CurrentReportRequest.fromDate = from;
    std::int64_t before = 0;
    for (const Entry& e : entries) {
      if (e.date < from) before += e.cents;
    }
    const bool early = from < first;
    SCOPED_TRACE(std::to_string(n));
    EXPECT_DOUBLE_EQ(Value<double>(25216, -bank_), early ? 1000.25 : 1000.25 + 50.5 + Cents(before));
    EXPECT_EQ(LastCreditFlag, 0);
    EXPECT_DOUBLE_EQ(Value<double>(25216, -sales_), early ? -300 : -300 - 20.75 - Cents(before));
    EXPECT_EQ(LastCreditFlag, 1);
  }
}

// A fiscal year that starts in July: from 1 August the balance is the
// opening amounts and every period before August; from 15 August it adds
// the lines of 1 to 14 August, not those after.
TEST_F(OpeningBalanceFields, AJulyYearStartsInAugustFromItsPeriodsAndThenItsLines) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyShort(kCompanyLastFiscalMonthOffset, 525, 6);
  SetFiscalYearStartDate(true, 2025);
  EndUpdate();
  ClearCompanySettingsCache();
  ReloadCompanySettings();
  const DayNumber july = GetFiscalYearStartDate(1);
  const DayNumber august = july + 31;
  DateRec rec{};
  DayNumberToDateRec(august, &rec);
  ASSERT_EQ(rec.month, 8);
  ASSERT_EQ(rec.day, 1);
  SetOpening(bank_, 1000, 50);
  const Entry entries[] = {
      {GetFiscalYearStartDate(0) + 40, 12000},  // last fiscal year
      {july + 9, 2500},                         // this July
      {august + 4, 700},                        // 5 August
      {august + 19, 90000},                     // 20 August
  };
  for (const Entry& e : entries) Post(e);
  const struct {
    const char* what;
    DayNumber from;
    double balance;
  } cases[] = {
      {"1 August", august, 1000 + 50 + 120 + 25},
      {"15 August", august + 14, 1000 + 50 + 120 + 25 + 7},
  };
  for (const auto& c : cases) {
    CurrentReportRequest.fromDate = c.from;
    EXPECT_DOUBLE_EQ(Value<double>(25216, -bank_), c.balance) << c.what;
  }
}

TEST_F(OpeningBalanceFields, AJournalLineRowGivesItsAccountsBalance) {
  Post({DayNumberOf(2025, 3, 10), 12345});
  Post({DayNumberOf(2025, 3, 20), 1000});
  CurrentReportRequest.fromDate = DayNumberOf(2025, 3, 15);
  std::uint8_t key[4];
  std::memcpy(key, &sales_, 4);
  const std::int32_t line = FindRecordId(kRecordTypeJournal, 5, key, 4, kRelationEqual);
  ASSERT_NE(line, 0);
  EXPECT_DOUBLE_EQ(Value<double>(25216, line), -123.45);
  EXPECT_DOUBLE_EQ(Value<double>(25216, 99999), 0);
  EXPECT_DOUBLE_EQ(Value<double>(25216, -99999), 0);
  EXPECT_DOUBLE_EQ(Value<double>(25216, INT32_MIN), 0);
}

TEST_F(OpeningBalanceFields, LedgerOpeningReadsTheLinkedAccountAtTheStart) {
  const std::int32_t payables = MakeAccount(1, true);
  LinkedAccountBlock block;
  LinkedAccounts_Load(&block, 0);
  ASSERT_TRUE(BeginUpdate());
  ASSERT_EQ(LinkedAccounts_SetAccount(&block, 6, bank_), 1);
  ASSERT_EQ(LinkedAccounts_SetAccount(&block, 12, payables), 1);
  EndUpdate();
  Post({DayNumberOf(2025, 2, 1), 5000});
  Post({DayNumberOf(2025, 4, 1), 700});
  const std::int32_t sale = fieldreading::Make(15, 1, 200, [](std::uint8_t*) {});
  CurrentReportRequest.fromDate = DayNumberOf(2025, 3, 1);
  EXPECT_DOUBLE_EQ(Value<double>(25768, sale), 50);
  CurrentReportRequest.fromDate = DayNumberOf(2025, 4, 1);
  EXPECT_DOUBLE_EQ(Value<double>(25768, sale), 57);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, payables, account::kSize);
  PutField<double>(r, account::kCurrentYearPeriods + 8, -80);
  MarkRecordChanged(account::kFieldWhole, payables);
  ReleaseRecord(kRecordTypeAccount, payables);
  EndUpdate();
  CurrentReportRequest.ledgerSide = 1;
  EXPECT_DOUBLE_EQ(Value<double>(25768, sale), 80);
}

}  // namespace

// The statement amounts of account, header and profit rows over the seeded
// books, against sums of the books' own transactions over random period
// ranges, dates and years; and every detail account's balance against the
// books' expected balances at the last date.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "objects/books.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/posting.h"
#include "objects/posted_books_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/statement_amount_fields.h"

namespace {

class StatementAmounts : public objectstest::PostedBooksTest {
 protected:
  void SetUp() override {
    PostedBooksTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    FreeFieldTables();
    PostedBooksTest::TearDown();
  }

  // The account's own splits and those of every account below it, in cents,
  // dated from..to.
  std::int64_t SumOf(const std::string& name, DayNumber from, DayNumber to) const {
    std::int64_t sum = 0;
    for (const books::Transaction& t : books_.transactions) {
      if (t.date < from || t.date > to) continue;
      for (const books::Split& s : t.splits) {
        if (s.account == name || s.account.rfind(name + ":", 0) == 0) sum += s.cents;
      }
    }
    return sum;
  }

  // The top account of a classification: the first of it in number order.
  const books::Account* TopOf(std::int16_t classification) const {
    for (const books::Account& a : books_.accounts) {
      if (books::ClassificationOf(a) == classification && a.name.find(':') == std::string::npos) return &a;
    }
    return nullptr;
  }

  static double Field(std::int32_t row, std::int32_t id) {
    std::uint8_t out[kReportValueSize];
    GetReportFieldValue(row, id, out);
    double value = 0;
    std::memcpy(&value, out, 8);
    return value;
  }
};

// A random day of the period of the fiscal year.
DayNumber DayIn(std::mt19937& random, std::int32_t year, std::int16_t period) {
  std::vector<DayNumber> days;
  for (DayNumber d = GetFiscalYearStartDate(static_cast<std::int16_t>(year));
       d < GetFiscalYearStartDate(static_cast<std::int16_t>(year + 1)); ++d) {
    std::int32_t y = 0;
    std::int16_t p = 0;
    Date_ToFiscalPeriod(d, false, &y, &p);
    if (p == period) days.push_back(d);
  }
  return days[random() % days.size()];
}

TEST_F(StatementAmounts, RowAmountsAreTheSumsOfTheirTransactions) {
  std::mt19937 random(110);
  std::vector<const books::Account*> rows;
  for (const books::Account& a : books_.accounts) rows.push_back(&a);
  for (int round = 0; round < 40; ++round) {
    const std::int32_t year = static_cast<std::int32_t>(random() % 2);
    std::int16_t first = static_cast<std::int16_t>(1 + random() % 12);
    std::int16_t last = static_cast<std::int16_t>(1 + random() % 12);
    if (first > last) std::swap(first, last);
    ReportRequest& request = CurrentReportRequest;
    request.firstPeriod = first;
    request.lastPeriod = last;
    request.fiscalYear = year;
    request.fromDate = DayIn(random, year, first);
    request.toDate = DayIn(random, year, last);
    if (request.fromDate > request.toDate) std::swap(request.fromDate, request.toDate);
    const DayNumber yearStart = GetFiscalYearStartDate(static_cast<std::int16_t>(year));

    for (int pick = 0; pick < 6; ++pick) {
      const books::Account& a = *rows[random() % rows.size()];
      const std::int32_t row = a.header && random() % 2 == 0 ? -a.id : a.id;  // a header's total line
      const double fromYearStart = Field(row, 25265);
      EXPECT_EQ(books::Cents(fromYearStart), SumOf(a.name, yearStart, request.toDate)) << a.name << " round " << round;
      if (year == 0) {
        EXPECT_EQ(books::Cents(Field(row, 25269)), SumOf(a.name, request.fromDate, request.toDate)) << a.name;
      }
    }
    // Profit rows: the classification totals, each negated for a debit-side
    // account (none of the books' accounts is marked credit-side).
    std::int64_t gross = 0;
    for (std::int16_t k = 3; k <= 5; ++k) {
      gross -= SumOf(TopOf(k)->name, yearStart, request.toDate);
      if (k == 4) {
        EXPECT_EQ(books::Cents(Field(GrossProfitRow, 25265)), gross) << "round " << round;
      }
    }
    EXPECT_EQ(books::Cents(Field(OperatingProfitRow, 25265)), gross) << "round " << round;
    EXPECT_EQ(Field(0x7FFFFFFB, 25265), 0);
  }
}

// The profit rows over the year so far, a profit positive, whichever side
// the accounts are kept on: with income and other income marked
// credit-side the gross profit once added the cost of sales to the income.
TEST_F(StatementAmounts, ProfitRowsDoNotDependOnTheSideAccountsAreKeptOn) {
  CurrentReportRequest.fiscalYear = 1;
  CurrentReportRequest.firstPeriod = 1;
  CurrentReportRequest.lastPeriod = 12;
  CurrentReportRequest.fromDate = GetFiscalYearStartDate(1);
  CurrentReportRequest.toDate = GetFiscalYearStartDate(2) - 1;
  const auto negatedSum = [this](std::initializer_list<std::int16_t> classes) {
    std::int64_t sum = 0;
    for (std::int16_t k : classes) {
      if (TopOf(k) != nullptr) sum -= SumOf(TopOf(k)->name, GetFiscalYearStartDate(1), GetFiscalYearStartDate(2) - 1);
    }
    return sum;
  };
  ASSERT_NE(SumOf(TopOf(4)->name, GetFiscalYearStartDate(1), GetFiscalYearStartDate(2) - 1), 0) << "some cost of sales";
  for (const bool creditSide : {false, true}) {
    for (const books::Account& a : books_.accounts) {
      const std::int16_t c = books::ClassificationOf(a);
      if (c != 3 && c != 7) continue;
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, a.id, account::kSize);
      ASSERT_NE(r, nullptr);
      const std::uint32_t flags = GetField<std::uint32_t>(r, account::kFlags) & ~account::kCreditNormalBit;
      PutField<std::uint32_t>(r, account::kFlags, flags | (creditSide ? account::kCreditNormalBit : 0));
      ReleaseRecord(kRecordTypeAccount, a.id);
    }
    const std::string side = creditSide ? "credit side" : "debit side";
    EXPECT_EQ(books::Cents(Field(GrossProfitRow, 25265)), negatedSum({3, 4})) << side;
    EXPECT_EQ(books::Cents(Field(OperatingProfitRow, 25265)), negatedSum({3, 4, 5})) << side;
    EXPECT_EQ(books::Cents(Field(NetProfitRow, 25265)), negatedSum({3, 4, 5, 7, 8})) << side;
  }
}

TEST_F(StatementAmounts, RowFiltersKeepTheAmountInWorkingValueZero) {
  CurrentReportRequest.fiscalYear = 1;
  CurrentReportRequest.firstPeriod = 1;
  CurrentReportRequest.lastPeriod = 12;
  CurrentReportRequest.fromDate = GetFiscalYearStartDate(1);
  CurrentReportRequest.toDate = GetFiscalYearStartDate(2) - 1;
  for (const books::Account& a : books_.accounts) {
    std::uint8_t out[kReportValueSize];
    ReportWorkingValues[0] = 12345;
    GetReportFieldValue(a.id, 25264, out);
    const std::int64_t amount = SumOf(a.name, CurrentReportRequest.fromDate, CurrentReportRequest.toDate);
    EXPECT_EQ(books::Cents(ReportWorkingValues[0]), amount) << a.name;
    const bool heading = a.name.find(':') == std::string::npos;  // level 1
    EXPECT_EQ(out[0], heading || amount != 0 ? 1 : 0) << a.name;
  }
  std::uint8_t out[kReportValueSize];
  GetReportFieldValue(0x7FFFFFF8, 25264, out);  // the spacer prints only with an amount
  EXPECT_EQ(out[0], 0);
  CurrentReportRequest.includeZeroRows = 1;
  GetReportFieldValue(0x7FFFFFF8, 25264, out);
  EXPECT_EQ(out[0], 1);
}

TEST_F(StatementAmounts, BalancesMatchTheExpectedBalancesAtTheLastDate) {
  for (const books::Account& a : books_.accounts) {
    if (a.header) continue;
    ASSERT_EQ(books_.expected.count(a.name), 1u) << a.name;
    EXPECT_EQ(books::Cents(Field(a.id, 25243)), books_.expected.at(a.name)) << a.name;
  }
}

}  // namespace

// The cash-basis calculators: the sharing of a payment over the paid
// document's accounts, the profit and loss rows and amounts (list 418) and
// the ledger lines (list 420), on sales, purchases and payments recorded
// through the program's own recording; and a random run against a model of
// cash-basis income and expense per account, in cents, written apart from
// the program.
#include "reports/calculators/cash_basis_calculators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/calculators/cash_basis_values.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"
#include "trade/payment_fixture.h"
#include "trade/payment_recording.h"

namespace {

constexpr std::int16_t kProfitAndLossRows = 340;
constexpr std::int32_t kCashLedgerReport = 14;
constexpr std::int32_t kCashProfitAndLossReport = 11;
constexpr std::int32_t kCashBalanceSheetReport = 7;

TEST(CashBasisShares, APaymentIsSharedByTheDocumentsAmountsWithoutDrift) {
  const struct {
    const char* name;
    std::vector<double> amounts;
    double rest;
    double payment;
    std::vector<double> shares;
  } cases[] = {
      {"two accounts and tax", {60, 40}, 10, 55, {30, 20}},
      {"the carry lifts the middle share", {1, 1, 1}, 0, 1, {0.33, 0.34, 0.33}},
      {"amounts adding to nothing", {50, -50}, 0, 20, {0, 0}},
      {"a negative payment", {75, 25}, 0, -40, {-30, -10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PaymentAllocation> allocations;
    for (const double a : c.amounts) allocations.push_back({1, a, 0});
    ShareOutPayment(c.payment, c.rest, &allocations);
    ASSERT_EQ(allocations.size(), c.shares.size());
    for (std::size_t i = 0; i < c.shares.size(); ++i) EXPECT_DOUBLE_EQ(allocations[i].share, c.shares[i]) << i;
  }
}

std::int32_t IsProfitLoss(std::int32_t c) { return IsProfitLossClassification(c) ? 1 : 0; }

TEST(CashBasisShares, OnlyIncomeCostAndExpenseClassesAreProfitAndLoss) {
  for (std::int32_t c = -1; c <= 10; ++c) EXPECT_EQ(IsProfitLoss(c), c >= 3 && c <= 8 ? 1 : 0) << c;
}

class CashBasisTest : public tradetest::PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    RegisterCashBasisLists();
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.fromDate = DayNumberOf(2025, 6, 1);
    CurrentReportRequest.toDate = DayNumberOf(2025, 6, 30);
    CurrentReportRequest.reportMode = 6;
  }
  void TearDown() override {
    DestroyCashBasisCalculator();
    FreeReportCatalog();
    FreeFieldTables();
    FreeRecordList(kCashBasisProfitLossList);
    FreeRecordList(kCashBasisLedgerList);
    CurrentReportRequest = ReportRequest{};
    PaymentTest::TearDown();
  }

  // Records a sale (side 0) or purchase (side 1) with one line per account,
  // each of the given amount, for a card of its own; gives the card.
  std::int32_t RecordLines(std::int32_t side, const std::vector<std::pair<std::int32_t, long>>& lines, DayNumber date) {
    const std::int32_t card = NewCard(side);
    SalePurchaseDocument d;
    SalePurchaseHeader& h = d.header;
    h.IsPurchase = side;
    h.CardId = card;
    h.Date = date;
    h.SourceKind = 26 + side;
    h.DocumentStage = kStageInvoice;
    h.TermsBalanceDueDays = 30;
    std::strcpy(h.DocumentNumber, SalePurchaseNumber_Next(side).c_str());
    for (const auto& [account, cents] : lines) {
      SalePurchaseLine line;
      line.AccountId = account;
      line.Amount = (side == 0 ? cents : -cents) / 100.0;
      h.Subtotal += line.Amount;
      d.lines.push_back(line);
    }
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return card;
  }

  // Pays the card's one open document; gives the payment's first line.
  std::int32_t Pay(std::int32_t side, std::int32_t card, long cents, DayNumber date) {
    PaymentEntry e;
    PaymentEntry_New(&e, side, accounts_[tradetest::kBank], date);
    PaymentEntry_SetCard(&e, card);
    EXPECT_EQ(PaymentSet_Count(e.set), 1);
    PaymentEntry_SetApplied(&e, 0, cents / 100.0);
    PaymentEntry_SetAmount(&e, cents / 100.0, true);
    ProgramFailureFlag = 0;
    const std::int32_t first = Payments_Record(&e);
    EXPECT_NE(first, 0);
    return first;
  }

  std::int32_t Account(std::int16_t classification, std::int32_t number) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(classification, number, false);
    EndUpdate();
    return id;
  }

  static std::vector<std::int32_t> List(std::int16_t n) {
    BuildRecordList(n);
    return std::vector<std::int32_t>(RecordListBlock(n), RecordListBlock(n) + RecordListCount(n));
  }

  static long Cents(double amount) { return std::lround(amount * 100); }

  // The amount column of a statement's line in cents, a credit (" CR") or
  // a minus or parentheses negative.
  static long StatementCents(const std::string& line) {
    constexpr std::size_t kAmountColumn = 40;
    std::string digits;
    for (std::size_t i = kAmountColumn; i < line.size(); ++i) {
      if ((line[i] >= '0' && line[i] <= '9') || line[i] == '.') digits += line[i];
    }
    if (digits.empty()) return 0;
    const long cents = std::lround(std::stod(digits) * 100);
    const bool negative = line.find(" CR") != std::string::npos || line.find_first_of("-(", kAmountColumn) != std::string::npos;
    return negative ? -cents : cents;
  }
};

TEST_F(CashBasisTest, ASalePaidInPartCountsThePaidShareOfEachIncomeAccount) {
  const std::int32_t sales = Account(3, 4100);
  const std::int32_t fees = Account(3, 4200);
  const std::int32_t card = RecordLines(0, {{sales, 6000}, {fees, 4000}}, June(2));
  Pay(0, card, 5500, June(10));
  List(kCashBasisProfitLossList);
  const CashBasisProfitLoss* pl = CurrentCashBasisProfitLoss();
  ASSERT_NE(pl, nullptr);
  EXPECT_EQ(Cents(pl->GetAccountAmount(sales)), 3300);
  EXPECT_EQ(Cents(pl->GetAccountAmount(fees)), 2200);
  EXPECT_EQ(Cents(pl->GetProfitLossTotal(kNetProfitRow)), 5500);
  // A sale recorded but not yet paid adds nothing.
  RecordLines(0, {{sales, 9000}}, June(12));
  List(kCashBasisProfitLossList);
  EXPECT_EQ(Cents(CurrentCashBasisProfitLoss()->GetAccountAmount(sales)), 3300);
}

TEST_F(CashBasisTest, PaymentsOutsideTheRangeOrOfDocumentsBeforeTheCutOffAddNothing) {
  const std::int32_t sales = Account(3, 4100);
  const std::int32_t early = RecordLines(0, {{sales, 10000}}, DayNumberOf(2025, 5, 2));
  const std::int32_t inJune = RecordLines(0, {{sales, 20000}}, June(3));
  Pay(0, early, 10000, DayNumberOf(2025, 7, 1));
  Pay(0, inJune, 20000, June(5));
  const struct {
    const char* name;
    bool cutOff;
    DayNumber cutOffDate;
    long expected;
  } cases[] = {
      {"no cut-off: only the June payment", false, 0, 20000},
      {"cut-off after the June document", true, June(4), 0},
      {"cut-off before it", true, June(1), 20000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetFlag(913, c.cutOff ? 1 : 0);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(kCompanyPurgeDateOffset, RecordFieldId(kRecordTypeSystem, 0), c.cutOffDate);
    EndUpdate();
    ClearCompanySettingsCache();
    List(kCashBasisProfitLossList);
    EXPECT_EQ(Cents(CurrentCashBasisProfitLoss()->GetAccountAmount(sales)), c.expected);
  }
}

TEST_F(CashBasisTest, TheRowsFollowTheChartWithTotalsBlanksAndProfitRows) {
  const std::int32_t sales = Account(3, 4100);
  const std::int32_t unused = Account(3, 4200);
  const std::int32_t cost = Account(4, 5100);
  const std::int32_t rent = Account(5, 6100);
  const std::int32_t card = RecordLines(0, {{sales, 10000}}, June(2));
  Pay(0, card, 10000, June(3));
  const std::int32_t vendor = RecordLines(1, {{rent, 4000}, {cost, 1000}}, June(2));
  Pay(1, vendor, 5000, June(4));
  const std::int32_t income = top_[3];
  const std::int32_t costs = top_[4];
  const std::int32_t expenses = top_[5];
  const std::vector<std::int32_t> rows = List(kCashBasisProfitLossList);
  EXPECT_EQ(rows, (std::vector<std::int32_t>{income, sales, 0, costs, cost, 0, kGrossProfitRow, 0, expenses, rent, 0,
                                             kNetProfitRow}));
  const CashBasisProfitLoss* pl = CurrentCashBasisProfitLoss();
  EXPECT_EQ(Cents(pl->GetAccountAmount(income)), 10000);
  EXPECT_EQ(Cents(pl->GetAccountAmount(expenses)), 4000);
  EXPECT_EQ(Cents(pl->GetProfitLossTotal(kGrossProfitRow)), 9000);
  EXPECT_EQ(Cents(pl->GetProfitLossTotal(kOperatingProfitRow)), 5000);
  EXPECT_EQ(Cents(pl->GetProfitLossTotal(kNetProfitRow)), 5000);
  // With zero rows included the unused account is listed with 0.
  CurrentReportRequest.includeZeroRows = 1;
  const std::vector<std::int32_t> all = List(kCashBasisProfitLossList);
  EXPECT_NE(std::find(all.begin(), all.end(), unused), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), kUnassignedItemAccount), all.end());
}

TEST_F(CashBasisTest, ThePreparedAmountFilterShowsTheRowsWithAnAmount) {
  RegisterDataFields();
  const std::int32_t sales = Account(3, 4100);
  const std::int32_t discounts = Account(3, 4900);
  const std::int32_t unused = Account(3, 4200);
  const std::int32_t card = RecordLines(0, {{sales, 10000}, {discounts, -2000}}, June(2));
  Pay(0, card, 8000, June(3));
  const auto filter = [](std::int32_t row) {
    ReportWorkingValues[0] = 99;
    char out[kReportValueSize] = {};
    ComputedFieldCallbackOf(26777)(row, out);
    return std::make_pair(static_cast<int>(out[0]), Cents(ReportWorkingValues[0]));
  };
  EXPECT_EQ(filter(sales), std::make_pair(0, 0L)) << "nothing prepared yet";
  List(kCashBasisProfitLossList);
  const struct {
    const char* what;
    std::int32_t row;
    int shown;
    long cents;
  } cases[] = {
      {"an income account", sales, 1, 10000},
      {"a negative amount", discounts, 1, -2000},
      {"the income header's total line", -top_[3], 1, 8000},
      {"the net profit", kNetProfitRow, 1, 8000},
      {"an account without payments", unused, 0, 0},
      {"a spacer row", 0x7FFFFFF8, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(filter(c.row), std::make_pair(c.shown, c.cents)) << c.what;
  CurrentReportRequest.includeZeroRows = 1;
  List(kCashBasisProfitLossList);
  EXPECT_EQ(filter(unused), std::make_pair(1, 0L)) << "zero rows asked for";
}

TEST_F(CashBasisTest, TheLedgerListsEachPaymentLineUnderEveryAccountItPays) {
  const std::int32_t sales = Account(3, 4100);
  const std::int32_t fees = Account(3, 4200);
  const std::int32_t card = RecordLines(0, {{sales, 6000}, {fees, 4000}}, June(2));
  Pay(0, card, 5000, June(10));
  const std::vector<std::int32_t> lines = List(kCashBasisLedgerList);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], lines[1]);
  CashBasisLedger* ledger = CurrentCashBasisLedger();
  ASSERT_NE(ledger, nullptr);
  // The fields read a row's account, then its amount, and drop the entry.
  std::map<std::int32_t, long> byAccount;
  for (const std::int32_t line : lines) {
    const std::int32_t account = ledger->GetLedgerAccount(line);
    byAccount[account] = Cents(ledger->GetLedgerAmount(line));
    EXPECT_TRUE(ledger->RemoveLedgerEntry(ledger->FindLedgerEntry(line)));
  }
  EXPECT_EQ(byAccount[sales], -3000);
  EXPECT_EQ(byAccount[fees], -2000);
  // Read out, the line is gone.
  EXPECT_EQ(ledger->GetLedgerAccount(lines[0]), 0);
  EXPECT_EQ(ledger->GetLedgerAmount(lines[0]), 0);
  EXPECT_FALSE(ledger->RemoveLedgerEntry(-1));
  EXPECT_FALSE(ledger->RemoveLedgerEntry(1000));
}

TEST_F(CashBasisTest, TheLedgerListsAnAccountsLinesByDateThoughPaidOutOfOrder) {
  const std::int32_t sales = Account(3, 4100);
  const std::int32_t rent = Account(5, 6100);
  for (const int day : {20, 12, 25, 15}) Pay(0, RecordLines(0, {{sales, 100 * day}}, June(1)), 100 * day, June(day));
  for (const int day : {18, 9}) Pay(1, RecordLines(1, {{rent, 100 * day}}, June(1)), 100 * day, June(day));
  const std::vector<std::int32_t> lines = List(kCashBasisLedgerList);
  CashBasisLedger* ledger = CurrentCashBasisLedger();
  std::vector<std::pair<std::int32_t, int>> rows;
  for (const std::int32_t line : lines) {
    const std::int32_t account = ledger->GetLedgerAccount(line);
    ledger->RemoveLedgerEntry(ledger->FindLedgerEntry(line));
    const std::uint8_t* r = UseRecord(kRecordTypeJournal, line);
    ASSERT_NE(r, nullptr);
    DateRec date{};
    DayNumberToDateRec(GetField<DayNumber>(r, journal::kDate), &date);
    ReleaseRecord(kRecordTypeJournal, line);
    rows.emplace_back(account, date.day);
  }
  EXPECT_EQ(rows, (std::vector<std::pair<std::int32_t, int>>{
                      {sales, 12}, {sales, 15}, {sales, 20}, {sales, 25}, {rent, 9}, {rent, 18}}));
}

TEST_F(CashBasisTest, TheTakeAmountFieldGivesEachEntryOnce) {
  RegisterDataFields();
  const std::int32_t sales = Account(3, 4100);
  const std::int32_t fees = Account(3, 4200);
  const std::int32_t rent = Account(5, 6100);
  Pay(0, RecordLines(0, {{sales, 7000}}, June(2)), 7000, June(4));
  Pay(0, RecordLines(0, {{sales, 6000}, {fees, 4000}}, June(2)), 5000, June(5));
  Pay(1, RecordLines(1, {{rent, 2500}}, June(2)), 2500, June(6));
  // The ledger's rows by the accounts their entries go to.
  std::map<std::vector<std::int32_t>, std::int32_t> lineOf;
  {
    const std::vector<std::int32_t> rows = List(kCashBasisLedgerList);
    std::map<std::int32_t, std::vector<std::int32_t>> accountsOf;
    CashBasisLedger* ledger = CurrentCashBasisLedger();
    for (const std::int32_t row : rows) {
      accountsOf[row].push_back(ledger->GetLedgerAccount(row));
      ledger->RemoveLedgerEntry(ledger->FindLedgerEntry(row));
    }
    for (auto& [line, accounts] : accountsOf) lineOf[accounts] = line;
  }
  List(kCashBasisLedgerList);
  // Each evaluation: the answer, then working values 0 and 1 in cents.
  const auto take = [](std::int32_t line) {
    ReportWorkingValues[0] = ReportWorkingValues[1] = 99;
    char out[kReportValueSize] = {};
    ComputedFieldCallbackOf(25691)(line, out);
    return std::vector<long>{out[0], Cents(ReportWorkingValues[0]), Cents(ReportWorkingValues[1])};
  };
  const struct {
    const char* what;
    std::vector<std::int32_t> accounts;
    std::vector<std::vector<long>> evaluations;
  } cases[] = {
      {"a receipt on one account", {sales}, {{1, 0, 7000}, {0, 0, 0}}},
      {"a receipt shared by two accounts", {sales, fees}, {{1, 0, 3000}, {1, 0, 2000}, {0, 0, 0}}},
      {"a payment", {rent}, {{1, 2500, 0}, {0, 0, 0}}},
      {"no such line", {}, {{0, 0, 0}}},
  };
  for (const auto& c : cases) {
    const std::int32_t line = c.accounts.empty() ? 999999 : lineOf[c.accounts];
    ASSERT_NE(line, 0) << c.what;
    for (std::size_t i = 0; i < c.evaluations.size(); ++i) EXPECT_EQ(take(line), c.evaluations[i]) << c.what << " " << i;
  }
}

// The cash-basis ledger report as the report list runs it: each share of
// the payment on its own line, under its own account.
TEST_F(CashBasisTest, TheCashLedgerReportShowsEachShareUnderItsAccount) {
  const std::int32_t sales = Account(3, 4100);
  const std::int32_t fees = Account(3, 4200);
  const std::int32_t card = RecordLines(0, {{sales, 6000}, {fees, 4000}}, June(2));
  Pay(0, card, 5000, June(10));
  RegisterDataFields();
  PreviousRequest = ReportRequest{};
  ClearReportRunValues();
  const std::int32_t index = FindReportCatalogEntry(kCashLedgerReport, 1, 0);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
  CurrentReportRequest.fromDate = June(1);
  CurrentReportRequest.toDate = June(30);
  // A ledger set up afresh walks every journal.
  EXPECT_EQ(CurrentReportRequest.reportMode, 6);
  const std::vector<std::string> lines = RenderReportLines();
  std::vector<std::string> shares;
  for (const std::string& line : lines) {
    if (line.find("6/10/") != std::string::npos) shares.push_back(line);
  }
  ASSERT_EQ(shares.size(), 2u);
  const std::string numbers[] = {std::string(Account_GetNumberText(sales, true)),
                                 std::string(Account_GetNumberText(fees, true))};
  EXPECT_EQ(shares[0].rfind(numbers[0], 0), 0u) << shares[0];
  EXPECT_NE(shares[0].find("30.00"), std::string::npos) << shares[0];
  EXPECT_EQ(shares[1].rfind(numbers[1], 0), 0u) << shares[1];
  EXPECT_NE(shares[1].find("20.00"), std::string::npos) << shares[1];
}

// The profit and loss on a cash basis as the report list runs it: only
// what was paid counts.
TEST_F(CashBasisTest, TheCashProfitAndLossReportCountsWhatWasPaid) {
  const std::int32_t sales = Account(3, 4100);
  const std::int32_t rent = Account(5, 6100);
  const std::int32_t card = RecordLines(0, {{sales, 10000}}, June(2));
  Pay(0, card, 5000, June(10));
  const std::int32_t vendor = RecordLines(1, {{rent, 3000}}, June(3));
  Pay(1, vendor, 3000, June(4));
  RegisterDataFields();
  RegisterReportAccountLists();
  PreviousRequest = ReportRequest{};
  ClearReportRunValues();
  const std::int32_t index = FindReportCatalogEntry(kCashProfitAndLossReport, 1, 0);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
  EXPECT_EQ(CurrentReportRequest.reportMode, kCashBasisMode);
  CurrentReportRequest.fiscalYear = 1;
  CurrentReportRequest.firstPeriod = 6;
  CurrentReportRequest.lastPeriod = 6;
  const std::vector<std::string> lines = RenderReportLines();
  // The statement shows the account's number as the chart does.
  const auto lineOf = [&lines](std::int32_t account) {
    const std::string number(Account_GetNumberText(account, true));
    for (const std::string& line : lines) {
      if (line.rfind(number, 0) == 0) return line;
    }
    return std::string();
  };
  EXPECT_NE(lineOf(sales).find("$50.00"), std::string::npos) << lineOf(sales);
  EXPECT_EQ(lineOf(sales).find("CR"), std::string::npos) << lineOf(sales);
  EXPECT_NE(lineOf(rent).find("$30.00"), std::string::npos) << lineOf(rent);
}

// The statement counts the payments of its periods only: each journal's
// lines are taken from the first period through the last.
TEST_F(CashBasisTest, TheCashProfitAndLossCountsThePaymentsOfItsPeriodsOnly) {
  const std::int32_t sales = Account(3, 4100);
  for (const int month : {5, 6, 7}) {
    Pay(0, RecordLines(0, {{sales, 1000 * month}}, DayNumberOf(2025, month, 1)), 1000 * month,
        DayNumberOf(2025, month, 15));
  }
  RegisterDataFields();
  RegisterReportAccountLists();
  const std::string number(Account_GetNumberText(sales, true));
  const struct {
    std::int32_t first;
    std::int32_t last;
    long cents;
  } cases[] = {{6, 6, 6000}, {5, 6, 11000}, {6, 7, 13000}, {5, 7, 18000}, {8, 9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    ASSERT_TRUE(PrepareReportRun(FindReportCatalogEntry(kCashProfitAndLossReport, 1, 0), kReportListKind));
    CurrentReportRequest.fiscalYear = 1;
    CurrentReportRequest.firstPeriod = c.first;
    CurrentReportRequest.lastPeriod = c.last;
    long shown = 0;
    for (const std::string& line : RenderReportLines()) {
      if (line.rfind(number, 0) == 0) shown = StatementCents(line);
    }
    EXPECT_EQ(shown, c.cents);
  }
}

// The balance sheet on a cash basis leaves out what customers and vendors
// owe and takes it out of the earnings.
TEST_F(CashBasisTest, TheCashBalanceSheetTakesTheAccrualsOutOfAssetsAndEarnings) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t earnings = Make(2, 3900, false);
  SetCompanyLinkedAccount(0, earnings);
  EndUpdate();
  ClearCompanySettingsCache();
  const std::int32_t sales = Account(3, 4100);
  const std::int32_t rent = Account(5, 6100);
  const std::int32_t card = RecordLines(0, {{sales, 10000}}, June(2));
  Pay(0, card, 5000, June(10));
  RecordLines(1, {{rent, 3000}}, June(3));
  RegisterDataFields();
  RegisterReportAccountLists();
  PreviousRequest = ReportRequest{};
  ClearReportRunValues();
  const std::int32_t index = FindReportCatalogEntry(kCashBalanceSheetReport, 1, 0);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
  EXPECT_EQ(CurrentReportRequest.reportMode, kCashBasisMode);
  CurrentReportRequest.fiscalYear = 1;
  CurrentReportRequest.firstPeriod = CurrentReportRequest.lastPeriod = 6;
  CurrentReportRequest.fromDate = CurrentReportRequest.toDate = DayNumberOf(2025, 6, 30);
  // A line by its account's number after the classification digit (1-1100).
  const auto lineOf = [](const std::vector<std::string>& lines, std::int32_t number) {
    for (const std::string& line : lines) {
      if (line.find("-" + std::to_string(number) + " ") == 1) return line;
    }
    return std::string();
  };
  // The amount of a line in cents as the balance sheet shows it: the
  // earnings on the credit side, a loss negative (a minus or parentheses).
  const auto cents = [](const std::string& line) {
    const std::size_t dollar = line.rfind('$');
    if (dollar == std::string::npos) return 0L;
    std::string digits;
    for (std::size_t i = dollar + 1; i < line.size() && line[i] != ' ' && line[i] != ')'; ++i) {
      if (line[i] != ',' && line[i] != '.') digits += line[i];
    }
    const long value = std::stol(digits);
    return line.find_first_of("-(", dollar > 0 ? dollar - 1 : 0) != std::string::npos ? -value : value;
  };
  CurrentReportRequest.reportMode = 0;
  const std::vector<std::string> accrual = RenderReportLinesOf(index);
  CurrentReportRequest.reportMode = kCashBasisMode;
  const std::vector<std::string> cash = RenderReportLinesOf(index);
  const std::int32_t bank = 1000 + tradetest::kBank;
  const std::int32_t receivables = 1000 + tradetest::kReceivables;
  const std::int32_t payables = 1000 + tradetest::kPayables;
  EXPECT_EQ(cents(lineOf(cash, bank)), 5000);
  EXPECT_NE(lineOf(accrual, receivables), "");
  EXPECT_EQ(lineOf(cash, receivables), "");
  EXPECT_EQ(lineOf(cash, payables), "");
  // The 50.00 still owed by the customer was earned but not received, the
  // 30.00 owed to the vendor spent but not paid: the earnings on a cash
  // basis are the difference less.
  EXPECT_EQ(cents(lineOf(accrual, 3900)) - cents(lineOf(cash, 3900)), 5000 - 3000);
  // Both forms balance: the assets' top account (1-0000) equals the total
  // of liabilities and equity.
  const auto starting = [](const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos) return line;
    }
    return std::string();
  };
  for (const std::vector<std::string>* form : {&accrual, &cash}) {
    const std::string total = starting(*form, "Total Liabilities & Equity");
    ASSERT_NE(total, "");
    EXPECT_EQ(cents(starting(*form, "1-0000 ")), cents(total)) << total;
  }
}

// The profit and loss rows turned to cash basis (list 340 in report mode 1):
// the first layout's rows, the accrual rows among them.
TEST_F(CashBasisTest, ASaleOf100Paid50ShowsHalfItsIncomeAndNoAccrualChange) {
  const std::int32_t sales = Account(3, 4100);
  const std::int32_t rent = Account(5, 6100);
  const std::int32_t card = RecordLines(0, {{sales, 10000}}, June(2));
  Pay(0, card, 5000, June(10));
  const std::int32_t vendor = RecordLines(1, {{rent, 3000}}, June(3));
  Pay(1, vendor, 3000, June(4));
  // The income header is shown credit-side up, as a new chart makes it.
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* header = UseRecordAtLeast(kRecordTypeAccount, top_[3], account::kSize);
  PutField<std::uint32_t>(header, account::kFlags, account::kCreditNormalBit);
  ReleaseRecord(kRecordTypeAccount, top_[3]);
  EndUpdate();
  CurrentReportRequest.fiscalYear = 1;
  CurrentReportRequest.firstPeriod = 6;
  CurrentReportRequest.lastPeriod = 6;
  const std::int32_t laidOut[] = {top_[3], sales, kAccrualAssetsRow,      top_[4],         kUnassignedItemAccount,
                                  top_[5], rent,  kAccrualLiabilitiesRow, kGrossProfitRow, kOperatingProfitRow};
  ResetRecordList(kProfitAndLossRows);
  for (const std::int32_t row : laidOut) AppendToRecordList(kProfitAndLossRows, row);
  ComputeCashBasisRows(kProfitAndLossRows);
  EXPECT_EQ(RecordListCount(kProfitAndLossRows), 0);
  const struct {
    std::int32_t row;
    long cents;
  } expected[] = {
      {sales, 5000},
      {kAccrualAssetsRow, 0},
      {top_[3], 5000},
      {rent, 3000},
      {top_[5], 3000},
      {kAccrualLiabilitiesRow, 0},
      {kGrossProfitRow, 5000},
      {kOperatingProfitRow, 2000},
      {kUnassignedItemAccount, 0},
  };
  for (const auto& e : expected) EXPECT_EQ(Cents(GetCashBasisCurrent(e.row)), e.cents) << "row " << e.row;
  double value = 0;
  EXPECT_TRUE(GetCashBasisRowValue(kAccrualAssetsRow, &value));
  EXPECT_FALSE(GetCashBasisRowValue(top_[8], &value));
  // The final layout lists an accrual row only when it has a value.
  AppendAccrualRows(2, 3, kProfitAndLossRows);
  AppendAccrualRows(1, 5, kProfitAndLossRows);
  EXPECT_EQ(RecordListCount(kProfitAndLossRows), 1);
  EXPECT_TRUE(IsAccrualAccount(accounts_[tradetest::kReceivables]));
  EXPECT_TRUE(IsAccrualAccount(accounts_[tradetest::kPayables]));
  EXPECT_FALSE(IsAccrualAccount(accounts_[tradetest::kBank]));
  FreeRecordList(kProfitAndLossRows);
}

// In report mode 1, the cash basis, the statement fields read the prepared
// rows (what was paid); in mode 0 the accounts (what was invoiced). Before,
// the income header read the accounts in both modes.
TEST_F(CashBasisTest, InCashBasisModeTheStatementFieldsReadThePreparedRows) {
  RegisterDataFields();
  const std::int32_t sales = Account(3, 4100);
  const std::int32_t card = RecordLines(0, {{sales, 10000}}, June(2));
  Pay(0, card, 5000, June(10));
  CurrentReportRequest.listNumber = kProfitAndLossRows;
  CurrentReportRequest.fiscalYear = 1;
  CurrentReportRequest.firstPeriod = 6;
  CurrentReportRequest.lastPeriod = 6;
  ResetRecordList(kProfitAndLossRows);
  for (const std::int32_t row : {top_[3], sales}) AppendToRecordList(kProfitAndLossRows, row);
  ComputeCashBasisRows(kProfitAndLossRows);
  FreeRecordList(kProfitAndLossRows);
  char out[kReportValueSize] = {};
  for (const std::int32_t mode : {kCashBasisMode, 0}) {
    CurrentReportRequest.reportMode = mode;
    const long expected = mode == kCashBasisMode ? 5000 : 10000;
    ComputedFieldCallbackOf(25261)(0, out);
    double amount = 0;
    std::memcpy(&amount, out, sizeof amount);
    EXPECT_EQ(std::labs(Cents(amount)), expected) << "the income header's range, mode " << mode;
    ReportWorkingValues[0] = 99;
    ComputedFieldCallbackOf(25264)(sales, out);
    EXPECT_EQ(out[0], 1) << "the range filter shows the row, mode " << mode;
    EXPECT_EQ(std::labs(Cents(ReportWorkingValues[0])), expected) << "the range filter's amount, mode " << mode;
  }
  // The period column shows the prepared range amount for report 63 only,
  // the second amount (none prepared here) for any other, wherever the
  // catalogue places them.
  CurrentReportRequest.reportMode = kCashBasisMode;
  const struct {
    std::int32_t reportId, catalogueIndex;
    long cents;
  } periodCases[] = {{63, 5, 5000}, {11, 63, 0}};
  for (const auto& c : periodCases) {
    CurrentReportRequest.reportId = c.reportId;
    CurrentReportRequest.catalogueIndex = c.catalogueIndex;
    ComputedFieldCallbackOf(25271)(sales, out);
    double amount = 0;
    std::memcpy(&amount, out, sizeof amount);
    EXPECT_EQ(std::labs(Cents(amount)), c.cents) << "report " << c.reportId << " at " << c.catalogueIndex;
  }
}

// The model: each payment of a document gives each of its accounts the
// carried share of the payment, in cents, half a cent away from zero.
std::vector<long> ModelShares(long payment, const std::vector<long>& amounts) {
  long total = 0;
  for (const long a : amounts) total += a;
  std::vector<long> shares;
  long carry = 0;  // in cents times the total
  for (const long a : amounts) {
    const long value = carry + payment * a;
    const long share = value >= 0 ? (2 * value + total) / (2 * total) : -((-2 * value + total) / (2 * total));
    shares.push_back(share);
    carry = value - share * total;
  }
  return shares;
}

// Random sales and purchases paid in part, in the range or after it: the
// calculators' accounts, the cash ledger and the catalogued cash-basis
// profit and loss the report list runs against a model of the shares.
TEST_F(CashBasisTest, RandomSalesPurchasesAndPaymentsGiveTheModelsIncomeAndExpense) {
  std::mt19937 random(20261216);
  const std::int32_t incomeAccounts[] = {Account(3, 4100), Account(3, 4200), Account(7, 8100)};
  const std::int32_t expenseAccounts[] = {Account(4, 5100), Account(5, 6100), Account(8, 9100)};
  std::map<std::int32_t, long> model;
  std::map<std::int32_t, long> ledgerModel;
  for (int step = 0; step < 16; ++step) {
    const std::int32_t side = step % 2;
    std::vector<std::pair<std::int32_t, long>> lines;
    std::vector<long> amounts;
    const int count = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < count; ++k) {
      const std::int32_t account = (side == 0 ? incomeAccounts : expenseAccounts)[random() % 3];
      const long cents = 100 + static_cast<long>(random() % 50000);
      lines.push_back({account, cents});
      amounts.push_back(cents);
    }
    long total = 0;
    for (const long a : amounts) total += a;
    const std::int32_t card = RecordLines(side, lines, June(1 + static_cast<int>(random() % 10)));
    const long paid = 1 + static_cast<long>(random() % total);
    // Payments after the range are left out.
    const bool inRange = random() % 4 != 0;
    Pay(side, card, paid, inRange ? June(11 + static_cast<int>(random() % 19)) : DayNumberOf(2025, 7, 2));
    if (!inRange) continue;
    const std::vector<long> shares = ModelShares(paid, amounts);
    for (std::size_t k = 0; k < shares.size(); ++k) {
      model[lines[k].first] += shares[k];
      ledgerModel[lines[k].first] += side == 0 ? -shares[k] : shares[k];
    }
  }
  List(kCashBasisProfitLossList);
  const CashBasisProfitLoss* pl = CurrentCashBasisProfitLoss();
  long income = 0;
  long expense = 0;
  for (const std::int32_t a : incomeAccounts) {
    EXPECT_EQ(Cents(pl->GetAccountAmount(a)), model[a]) << "income account " << a;
    income += model[a];
  }
  for (const std::int32_t a : expenseAccounts) {
    EXPECT_EQ(Cents(pl->GetAccountAmount(a)), model[a]) << "expense account " << a;
    expense += model[a];
  }
  EXPECT_EQ(Cents(pl->GetProfitLossTotal(kNetProfitRow)), income - expense);

  const std::vector<std::int32_t> lines = List(kCashBasisLedgerList);
  CashBasisLedger* ledger = CurrentCashBasisLedger();
  std::map<std::int32_t, long> sums;
  for (const std::int32_t line : lines) {
    const std::int32_t account = ledger->GetLedgerAccount(line);
    sums[account] += Cents(ledger->GetLedgerAmount(line));
    ledger->RemoveLedgerEntry(ledger->FindLedgerEntry(line));
  }
  for (const auto& [account, cents] : ledgerModel) EXPECT_EQ(sums[account], cents) << "ledger account " << account;

  // The same figures in the catalogued statement the report list runs:
  // each account's row (income marked CR) and the net profit row.
  RegisterDataFields();
  RegisterReportAccountLists();
  PreviousRequest = ReportRequest{};
  ClearReportRunValues();
  const std::int32_t index = FindReportCatalogEntry(kCashProfitAndLossReport, 1, 0);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
  CurrentReportRequest.fiscalYear = 1;
  CurrentReportRequest.firstPeriod = CurrentReportRequest.lastPeriod = 6;
  const std::vector<std::string> statement = RenderReportLines();
  const auto amountOf = [&statement](const std::string& start) -> long {
    for (const std::string& line : statement) {
      if (line.rfind(start, 0) == 0) return StatementCents(line);
    }
    return 0L;
  };
  for (const std::int32_t a : incomeAccounts) {
    EXPECT_EQ(amountOf(Account_GetNumberText(a, true).c_str()), model[a]) << "income account " << a;
  }
  for (const std::int32_t a : expenseAccounts) {
    EXPECT_EQ(amountOf(Account_GetNumberText(a, true).c_str()), model[a]) << "expense account " << a;
  }
  EXPECT_EQ(amountOf("       Net Profit (Loss)"), income - expense);
}

}  // namespace

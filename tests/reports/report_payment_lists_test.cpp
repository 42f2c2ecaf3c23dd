// The electronic payments reports as the Prepare Electronic Payments
// window prints them: the payments waiting in the clearing account up to
// the payment date of the filter's kinds, and the payments a recorded
// electronic payment transaction made, their rows and totals against a
// model of the random payments written apart from the program; and the
// bank deposit report as Prepare Bank Deposit prints it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "banking/bank_fixture.h"
#include "banking/bank_deposit.h"
#include "banking/electronic_payments.h"
#include "banking/prepare_bank_deposit_window.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "objects/field_dictionary.h"
#include "objects/linked_accounts.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_payment_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_print_orders.h"
#include "reports/report_text_columns.h"
#include "windows/event_queues.h"

namespace {

using Cents = std::int64_t;

constexpr std::int32_t kClearingRole = 3;
// Columns of the layouts (0-based start, width).
constexpr std::size_t kReferenceColumn = 9;
constexpr std::size_t kAmountColumn = 47;
constexpr std::size_t kAmountWidth = 14;

using reporttext::From;
using reporttext::ParseCents;

// The rows of a payments report by reference, and its total (the amount
// line without a reference).
struct Rows {
  std::map<std::string, Cents> payments;
  Cents total = 0;
  bool operator==(const Rows&) const = default;
};

Rows Read(const std::vector<std::string>& lines) {
  Rows rows;
  for (const std::string& line : lines) {
    Cents amount = 0;
    if (!ParseCents(From(line, kAmountColumn, kAmountWidth), &amount)) continue;
    const std::string reference = From(line, kReferenceColumn, 8);
    if (reference.empty()) {
      rows.total = amount;
    } else {
      rows.payments[reference] = amount;
    }
  }
  return rows;
}

struct Payment {
  std::string reference;
  std::int16_t kind;
  DayNumber date;
  Cents amount;
  std::int32_t line = 0;
};

class PaymentReports : public bankingtest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    RegisterDataFields();
    RegisterReportPaymentLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    ASSERT_TRUE(BeginUpdate());
    clearing_ = Make(2, 2150, false);
    SetCompanyLinkedAccount(kClearingRole, clearing_);
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ClearAppEventQueues();
    BankTest::TearDown();
  }

  // A payment into the clearing account, as spend money or pay bills post
  // one to be paid electronically.
  std::int32_t Post(const Payment& p) {
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = p.date;
    std::strncpy(header->reference, p.reference.c_str(), sizeof header->reference - 1);
    header->sourceKind = p.kind;
    header->secondKind = p.kind;
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = clearing_;
    lines[0].credit = static_cast<double>(p.amount) / 100;
    lines[1].account = expense_;
    lines[1].debit = static_cast<double>(p.amount) / 100;
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    EndUpdate();
    FreeTransaction(&header, &lines);
    return first;
  }

  std::vector<Payment> RandomPayments(std::mt19937& random) {
    const std::int16_t kinds[] = {kPaymentKindSpendMoney, kPaymentKindPayBills};
    std::vector<Payment> payments;
    for (int i = 0; i < 14; ++i) {
      Payment p{"EP" + std::to_string(100 + i), kinds[random() % 2], Day(2025, 3, 1) + static_cast<DayNumber>(random() % 60),
                1 + static_cast<Cents>(random() % 90000)};
      p.line = Post(p);
      payments.push_back(p);
    }
    return payments;
  }

  static std::vector<std::string> Print(const ReportPrintOrder& order) {
    if (!PrintReportForOrder(order)) return {};
    return RenderReportLines();
  }

  static ReportPrintOrder Waiting(std::int32_t filter, DayNumber date) {
    ReportPrintOrder order;
    order.reportId = 191;
    order.group = 2;
    order.listNumber = kClearingPaymentsList;
    order.reportMode = 6;
    order.yearChoice = filter;
    order.asOfSet = true;
    order.asOfDate = date;
    return order;
  }

  std::int32_t clearing_ = 0;
};

TEST_F(PaymentReports, TheWaitingPaymentsOfEachFilterAndDateEqualTheModel) {
  std::mt19937 random(191);
  const std::vector<Payment> payments = RandomPayments(random);
  for (int round = 0; round < 8; ++round) {
    const std::int32_t filter = static_cast<std::int32_t>(random() % 3);
    const DayNumber date = Day(2025, 3, 1) + static_cast<DayNumber>(random() % 70);
    Rows want;
    for (const Payment& p : payments) {
      const bool kind = filter == 0 || (filter == 1) == (p.kind == kPaymentKindSpendMoney);
      if (!kind || p.date > date) continue;
      want.payments[p.reference] = p.amount;
      want.total += p.amount;
    }
    const std::vector<std::string> lines = Print(Waiting(filter, date));
    EXPECT_EQ(lines.empty(), want.payments.empty()) << round;
    EXPECT_EQ(Read(lines), want) << "filter " << filter << " round " << round;
    ProgramFailureFlag = 0;
  }
}

// A payment already paid leaves the waiting report; the transaction that
// paid it lists it (and only the payments it paid) from its account, on
// its date and ID number.
TEST_F(PaymentReports, ATransactionsPaymentsAreTheOnesItPaid) {
  std::mt19937 random(110);
  const std::vector<Payment> payments = RandomPayments(random);
  std::set<std::string> paid;
  std::vector<std::int32_t> paying;
  Rows want;
  for (const Payment& p : payments) {
    if (random() % 2 == 0) continue;
    paid.insert(p.reference);
    paying.push_back(p.line);
    want.total += p.amount;
  }
  ASSERT_FALSE(paying.empty());
  const DayNumber paidOn = Day(2025, 6, 30);
  ASSERT_TRUE(BeginUpdate());
  for (std::int32_t line : paying) ElectronicPayment_SetSelected(line, true);
  ElectronicPaymentEntry entry{bank_, clearing_, paidOn, "EFT9", ""};
  ASSERT_NE(ElectronicPayments_Post(entry, paying), 0);
  EndUpdate();

  Rows waiting = Read(Print(Waiting(0, paidOn)));
  for (const Payment& p : payments) EXPECT_EQ(waiting.payments.count(p.reference), paid.count(p.reference) ? 0u : 1u);

  ReportPrintOrder order;
  order.reportId = 110;
  order.group = 2;
  order.listNumber = kElectronicPaymentLinesList;
  order.reportMode = 6;
  order.filterSlot = 0;
  order.filterRecord = bank_;
  order.datesSet = true;
  order.fromDate = paidOn;
  order.toDate = paidOn;
  order.referenceFrom = "EFT9";
  order.referenceTo = "EFT9";
  const Rows made = Read(Print(order));
  EXPECT_EQ(made.total, want.total);

  order.fromDate = paidOn + 1;
  order.toDate = paidOn + 1;
  EXPECT_TRUE(Print(order).empty()) << "another day's transactions paid nothing";
  EXPECT_NE(ProgramFailureFlag, 0);
  ProgramFailureFlag = 0;
}

// The deposit report of a deposit: one row for each receipt it took, with
// the deposit's number, and the total; another deposit of the same day
// stays out unless no number is asked, and a user barred from deposits
// gets no report.
TEST_F(PaymentReports, ADepositsReportListsTheReceiptsItTook) {
  constexpr std::int32_t kUndepositedRole = 4;
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t undeposited = Make(0, 1300, false);
  SetCompanyLinkedAccount(kUndepositedRole, undeposited);
  EndUpdate();
  const std::int32_t rent = PostLine(undeposited, Day(2025, 5, 1), 100);
  const std::int32_t refund = PostLine(undeposited, Day(2025, 5, 2), -30);
  const std::int32_t fees = PostLine(undeposited, Day(2025, 5, 3), 45.5);
  const DayNumber day = Day(2025, 5, 10);
  const auto deposit = [&](const std::vector<std::int32_t>& receipts, const char* number) {
    EXPECT_TRUE(BeginUpdate());
    Deposit_SelectAll(receipts, true);
    DepositRequest request{bank_, undeposited, day, false, number, ""};
    EXPECT_NE(Deposit_Record(request, receipts), 0);
    EndUpdate();
    return request;
  };
  const DepositRequest first = deposit({rent, refund}, "D1");
  const DepositRequest second = deposit({fees}, "D2");
  // The amounts ending the lines, in order: the rows', then the total.
  const auto amounts = [](const ReportPrintOrder& order) {
    std::vector<Cents> found;
    for (const std::string& line : Print(order)) {
      const std::string last = line.substr(line.find_last_of(' ') + 1);
      Cents amount = 0;
      if (last.find('.') != std::string::npos && ParseCents(last, &amount)) found.push_back(amount);
    }
    return found;
  };
  const std::vector<std::string> lines = Print(PrepareBankDepositWindow::PrintOrder(first));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return From(line, kReferenceColumn, 8) == "D1"; }),
            2);
  EXPECT_EQ(amounts(PrepareBankDepositWindow::PrintOrder(first)), (std::vector<Cents>{10000, -3000, 7000}));
  EXPECT_EQ(amounts(PrepareBankDepositWindow::PrintOrder(second)), (std::vector<Cents>{4550, 4550}));
  DepositRequest either = second;
  either.idNumber.clear();
  EXPECT_EQ(amounts(PrepareBankDepositWindow::PrintOrder(either)).back(), 11550);
  SetKindRestricted(kDepositKind, true);
  EXPECT_TRUE(Print(PrepareBankDepositWindow::PrintOrder(first)).empty());
  ClearRestrictedKinds();
  ProgramFailureFlag = 0;
  // Opened from the report list, the report starts on every journal too,
  // over the last range of dates asked for.
  ASSERT_GE(RequestReport(156, 2, 0, kDepositLinesList), 0);
  PreviousRequest.fromDate = day;
  PreviousRequest.toDate = day;
  SetUpReportOptions(kDepositLinesList, 156, 0);
  SetReportFilterRecord(0, bank_);
  FreeRecordList(kDepositLinesList);
  BuildRecordList(kDepositLinesList);
  EXPECT_EQ(RecordListCount(kDepositLinesList), 3);
  ProgramFailureFlag = 0;
}

}  // namespace

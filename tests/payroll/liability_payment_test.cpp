// Paying payroll liabilities: which paycheck lines each type lists and in
// what order, rows netting a category's lines, the date range, a user
// barred from paychecks, and random payments recorded, deleted and
// reversed against a model of what is paid and owed kept apart from the
// program, contributions by category, employee and the employee's entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "cards/card_fields.h"
#include "core/dates.h"
#include "core/memory.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/general_journal_recap.h"
#include "objects/account_balances.h"
#include "objects/employment_classifications.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "objects/restricted_kinds.h"
#include "objects/reversal.h"
#include "payroll/liability_payment.h"
#include "payroll/paycheck_record.h"
#include "payroll/recorded_paycheck.h"
#include "paycheck_books.h"

namespace {

using paytest::Cents;

// What a model kept apart from the program knows of the payments it made:
// the paycheck lines each paid and its total, and the bank and payable
// accounts' balances in cents.
struct PaymentBook {
  struct Payment {
    std::int32_t first;
    std::vector<std::int32_t> lines;
    std::int64_t total;
  };
  std::set<std::int32_t> paid;
  std::vector<Payment> payments;
  std::int64_t bank = 0, payable = 0;

  void Paid(std::int32_t first, const std::vector<std::int32_t>& lines, std::int64_t total) {
    for (std::int32_t line : lines) paid.insert(line);
    bank -= total;
    payable += total;
    payments.push_back({first, lines, total});
  }
  // Takes payment k back in the program, deleted or reversed by a recorded
  // reversal, and in the book.
  void TakeBack(std::size_t k, bool reverse) {
    paytest::TakeBackStoredPayment(payments[k].first, reverse);
    for (std::int32_t line : payments[k].lines) paid.erase(line);
    bank += payments[k].total;
    payable -= payments[k].total;
    payments.erase(payments.begin() + static_cast<std::ptrdiff_t>(k));
  }
};

class LiabilityPaymentTest : public paytest::PaycheckBooksTest {
 protected:
  void SetUp() override {
    PaycheckBooksTest::SetUp();
    employee_ = Employee({wage_, deduction_, tax_, accrual_, expense_});
  }
  void TearDown() override {
    LiabilityPayment_Free(&model_, &rows_);
    ClearRestrictedKinds();
    PaycheckBooksTest::TearDown();
  }
  // Records a paycheck dated in the month and day; its journal line ids.
  std::vector<std::int32_t> Paycheck(int month, int day, double wage, double deduction, double tax, double expense) {
    PaycheckModel model;
    Build(&model, employee_, wage, 10, deduction, tax, expense, 0);
    model.payDate = DayNumberOf(paytest::kYear, month, day);
    const std::int32_t first = RecordPaycheckInUpdate(model, lines_);
    EXPECT_NE(first, 0);
    return TransactionLineIds(first);
  }
  void Find(std::int32_t type, DayNumber from, DayNumber to) {
    model_.type = type;
    model_.datedFrom = from;
    model_.datedTo = to;
    PayLiabilities_FindLiabilities(&model_, &rows_);
  }
  void FindYear(std::int32_t type) {
    Find(type, DayNumberOf(paytest::kYear, 1, 1), DayNumberOf(paytest::kYear, 12, 31));
  }
  std::vector<std::int32_t> RowCategories() const {
    std::vector<std::int32_t> categories;
    for (std::int32_t i = 0; i < LineCount(rows_.rows); ++i) categories.push_back(rows_.rows[i].payrollCategory);
    return categories;
  }
  static std::int16_t Status(std::int32_t line) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    const std::int16_t status = GetField<std::int16_t>(r, journal::kPaymentStatus);
    ReleaseRecord(kRecordTypeJournal, line);
    return status;
  }
  // The monthly amounts of the employee's history of each category owed.
  std::vector<double> HistoryMonths() const {
    std::vector<double> months;
    for (const std::int32_t category : {wage_, deduction_, tax_, expense_}) {
      const std::int32_t id = FindPayrollHistoryRecord(employee_, category, 0);
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
      if (r == nullptr) continue;
      for (int k = 0; k < 12; ++k) months.push_back(GetField<double>(r, payroll_history::kMonthly + 8 * k));
      ReleaseRecord(kRecordTypePayrollHistory, id);
    }
    return months;
  }
  std::int32_t PayTicked() {
    model_.date = DayNumberOf(paytest::kYear, 12, 20);
    model_.account = bank_;
    model_.number = ChequeNumberPlaceholder();
    model_.amount = LiabilityRows_TickedTotal(rows_);
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = PayLiabilities_PostPayment(&model_, rows_);
    EndUpdate();
    return first;
  }

  // Pays the ticked rows; the book takes the payment of the lines the model
  // says it pays (with none ticked, the check alone for no amount). The
  // payment's first journal line.
  std::int32_t PayInto(PaymentBook* book, const std::vector<std::int32_t>& lines, std::int64_t total) {
    const std::int32_t first = PayTicked();
    EXPECT_NE(first, 0);
    if (first != 0) book->Paid(first, lines, total);
    return first;
  }
  // Each owed line's status and the two accounts as the book says.
  void ExpectBook(const std::vector<std::int32_t>& owedLines, const PaymentBook& book) const {
    for (const std::int32_t line : owedLines) {
      EXPECT_EQ(Status(line), book.paid.count(line) != 0 ? kLiabilityPaid : kLiabilityUnpaid) << "line " << line;
    }
    EXPECT_EQ(Cents(AccountBalance(bank_)), book.bank);
    EXPECT_EQ(Cents(AccountBalance(payable_)), book.payable);
  }
  std::int32_t employee_ = 0;
  LiabilityPaymentModel model_;
  LiabilityRows rows_;
};

TEST_F(LiabilityPaymentTest, EachTypeListsItsCategoriesInPassOrder) {
  Paycheck(3, 5, 1000.00, 50.00, 150.00, 30.00);
  const struct {
    std::int32_t type;
    std::vector<std::int32_t> categories;
  } cases[] = {
      {kLiabilitiesAll, {deduction_, tax_, expense_}},
      {kLiabilitiesDeductions, {deduction_}},
      {kLiabilitiesTaxes, {tax_}},
      {kLiabilitiesExpenses, {expense_}},
      {kLiabilitiesContributions, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    FindYear(c.type);
    EXPECT_EQ(RowCategories(), c.categories);
  }
  const struct {
    std::int32_t index, type;
  } pops[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, kLiabilitiesContributions}};
  for (const auto& p : pops) {
    EXPECT_EQ(LiabilityTypeOfIndex(p.index), p.type);
    EXPECT_EQ(IndexOfLiabilityType(p.type), p.index);
  }
}

TEST_F(LiabilityPaymentTest, ACategorysLinesNetIntoOneRowOfEitherSign) {
  Paycheck(4, 1, 1000.00, 25.00, 100.00, 0);
  Paycheck(4, 8, -500.00, -40.00, 0, 0);  // a correction taking more back than was withheld
  FindYear(kLiabilitiesDeductions);
  ASSERT_EQ(LineCount(rows_.rows), 1);
  EXPECT_EQ(LineCount(model_.liabilities), 2);
  EXPECT_DOUBLE_EQ(rows_.rows[0].credit, 15.00);
  EXPECT_DOUBLE_EQ(rows_.rows[0].debit, 0);
  EXPECT_DOUBLE_EQ(LiabilityRow_Amount(rows_.rows[0]), -15.00);
}

// The lines are read many at a time as this program sees them: inside an
// update, a line the update marked paid (not stored yet) is left out, and
// once the update is given up it is owed again.
TEST_F(LiabilityPaymentTest, TheListingSeesTheLinesAsTheOpenUpdateHasThem) {
  Paycheck(6, 5, 1000.00, 25.00, 100.00, 0);
  FindYear(kLiabilitiesAll);
  ASSERT_EQ(LineCount(model_.liabilities), 2);
  const std::int32_t deduction = model_.liabilities[0].valueA;
  ASSERT_TRUE(BeginUpdate());
  PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeJournal, deduction, journal::kSize), journal::kPaymentStatus,
                         kLiabilityPaid);
  ReleaseRecord(kRecordTypeJournal, deduction);
  FindYear(kLiabilitiesAll);
  EXPECT_EQ(RowCategories(), std::vector<std::int32_t>{tax_}) << "inside the update";
  MarkUpdateForAbort();
  EndUpdate();
  FindYear(kLiabilitiesAll);
  EXPECT_EQ(RowCategories(), (std::vector<std::int32_t>{deduction_, tax_})) << "after the update";
}

TEST_F(LiabilityPaymentTest, OnlyPaychecksInsideTheDatesAreListedAndNoneForABarredUser) {
  Paycheck(5, 10, 800.00, 10.00, 0, 0);
  Paycheck(5, 11, 800.00, 20.00, 0, 0);
  Paycheck(5, 12, 800.00, 40.00, 0, 0);
  const struct {
    const char* name;
    int from, to;
    bool barred;
    double owed;
  } cases[] = {
      {"one day", 11, 11, false, 20.00},
      {"two days", 11, 12, false, 60.00},
      {"the dates the wrong way round", 12, 10, false, 0},
      {"a user barred from paychecks", 10, 12, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetKindRestricted(113, c.barred);
    Find(kLiabilitiesDeductions, DayNumberOf(paytest::kYear, 5, c.from), DayNumberOf(paytest::kYear, 5, c.to));
    rows_.ticked.assign(rows_.ticked.size(), true);
    EXPECT_DOUBLE_EQ(LiabilityRows_TickedTotal(rows_), c.owed);
  }
}

// The listing walks the payroll journal by fiscal period: paychecks on the
// first and last days of periods and years are listed exactly when dated
// inside, deductions before taxes.
TEST_F(LiabilityPaymentTest, PaychecksAtTheEdgesOfPeriodsAndYearsAreListedWhenDatedInside) {
  const struct {
    int year, month, day;
    double deduction;
  } paychecks[] = {
      {paytest::kYear, 1, 1, 1.00},  {paytest::kYear, 3, 31, 2.00},  {paytest::kYear, 4, 1, 4.00},
      {paytest::kYear, 4, 30, 8.00}, {paytest::kYear, 5, 1, 16.00},  {paytest::kYear, 12, 31, 32.00},
      {paytest::kYear + 1, 1, 1, 64.00},
  };
  for (const auto& p : paychecks) {
    PaycheckModel model;
    Build(&model, employee_, 500.00, 10, p.deduction, p.deduction / 2, 0, 0);
    model.payDate = DayNumberOf(p.year, p.month, p.day);
    ASSERT_NE(RecordPaycheckInUpdate(model, lines_), 0) << p.month << "/" << p.day;
  }
  const struct {
    const char* name;
    DayNumber from, to;
  } ranges[] = {
      {"April", DayNumberOf(paytest::kYear, 4, 1), DayNumberOf(paytest::kYear, 4, 30)},
      {"across a period's end", DayNumberOf(paytest::kYear, 3, 31), DayNumberOf(paytest::kYear, 4, 1)},
      {"the first day", DayNumberOf(paytest::kYear, 1, 1), DayNumberOf(paytest::kYear, 1, 1)},
      {"the year's last day", DayNumberOf(paytest::kYear, 12, 31), DayNumberOf(paytest::kYear, 12, 31)},
      {"the year", DayNumberOf(paytest::kYear, 1, 1), DayNumberOf(paytest::kYear, 12, 31)},
      {"across the year's end", DayNumberOf(paytest::kYear, 12, 1), DayNumberOf(paytest::kYear + 1, 1, 31)},
      {"the next year alone", DayNumberOf(paytest::kYear + 1, 1, 1), DayNumberOf(paytest::kYear + 1, 12, 31)},
  };
  for (const auto& r : ranges) {
    SCOPED_TRACE(r.name);
    double deductions = 0;
    for (const auto& p : paychecks) {
      const DayNumber date = DayNumberOf(p.year, p.month, p.day);
      if (date >= r.from && date <= r.to) deductions += p.deduction;
    }
    Find(kLiabilitiesAll, r.from, r.to);
    const std::vector<std::int32_t> expected =
        deductions == 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{deduction_, tax_};
    EXPECT_EQ(RowCategories(), expected);
    if (LineCount(rows_.rows) == 2) {
      EXPECT_DOUBLE_EQ(LiabilityRow_Amount(rows_.rows[0]), deductions);
      EXPECT_DOUBLE_EQ(LiabilityRow_Amount(rows_.rows[1]), deductions / 2);
    }
  }
}

// The listing as a plain walk makes it: every journal line in the
// journal's own order, kept when it is a line of a paycheck in the payroll
// journal that counts toward the pay, is unpaid or ticked, is dated inside
// and is of a chosen category (or of any of the pass's type when none is
// chosen); pass by pass. Each kept line as (id, category, employee, amount
// owed in cents).
using ListedLine = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int64_t>;

std::vector<ListedLine> PlainListing(const LiabilityPaymentModel& m, const std::map<std::int32_t, std::int16_t>& codeOf) {
  const std::map<std::int32_t, std::vector<std::int16_t>> passCodes = {
      {kLiabilitiesAll, {payroll_category::kDeductions, payroll_category::kTaxes, payroll_category::kExpenses}},
      {kLiabilitiesDeductions, {payroll_category::kDeductions}},
      {kLiabilitiesExpenses, {payroll_category::kExpenses}},
      {kLiabilitiesContributions, {payroll_category::kContributions}},
      {kLiabilitiesTaxes, {payroll_category::kTaxes}},
  };
  const std::vector<std::int16_t>& codes = passCodes.at(m.type);
  std::vector<std::vector<ListedLine>> passes(codes.size());
  std::vector<std::int32_t> ids;
  constexpr std::int16_t kJournalOrder = 4;
  for (std::int32_t id = FirstRecordId(kRecordTypeJournal, kJournalOrder); id != 0;
       id = NextRecordId(kRecordTypeJournal, kJournalOrder)) {
    ids.push_back(id);
  }
  for (const std::int32_t id : ids) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    const auto flags = GetField<std::uint32_t>(r, journal::kFlags);
    const auto category = GetField<std::int32_t>(r, journal::kPayrollCategory);
    const auto card = GetField<std::int32_t>(r, journal::kCard);
    const auto status = GetField<std::int16_t>(r, journal::kPaymentStatus);
    const bool paycheck = GetField<std::int16_t>(r, journal::kJournalClass) == 3 &&
                          GetField<std::int16_t>(r, journal::kSourceKind) == 113 && (flags & journal::kFlagI) != 0;
    const bool inside = FiscalDateInRange(GetField<DayNumber>(r, journal::kDate), (flags & journal::kYearEnd) != 0,
                                          m.datedFrom, m.yearEnd, m.datedTo, m.yearEnd) != 0;
    const std::int64_t cents = Cents(GetField<double>(r, journal::kAmount)) * ((flags & journal::kCredit) != 0 ? 1 : -1);
    ReleaseRecord(kRecordTypeJournal, id);
    const auto code = codeOf.find(std::abs(category));
    const auto pass = code == codeOf.end() ? codes.end() : std::find(codes.begin(), codes.end(), code->second);
    const bool chosen = m.categories.empty() ||
                        std::find(m.categories.begin(), m.categories.end(), category) != m.categories.end();
    if (!paycheck || !inside || status > kLiabilityTicked || pass == codes.end() || !chosen) continue;
    passes[static_cast<std::size_t>(pass - codes.begin())].emplace_back(id, category, card, cents);
  }
  std::vector<ListedLine> listed;
  for (const std::vector<ListedLine>& p : passes) listed.insert(listed.end(), p.begin(), p.end());
  return listed;
}

// Random paychecks of three employees over two years, of two categories of
// each type withheld or owed, a few lines ticked, paid or holding their
// category negative meanwhile; each
// listing of a random type, choice of categories and dates lists the lines
// the plain walk keeps, in its order.
TEST_F(LiabilityPaymentTest, EachListingHoldsTheLinesAPlainWalkKeepsInItsOrder) {
  std::mt19937 random(8644);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const std::int32_t deduction2 = Category(payroll_category::kDeductions);
  const std::int32_t tax2 = Category(payroll_category::kTaxes);
  const std::int32_t expense2 = Category(payroll_category::kExpenses);
  const std::int32_t dues = Category(payroll_category::kContributions);
  const std::map<std::int32_t, std::int16_t> codeOf = {
      {deduction_, payroll_category::kDeductions}, {deduction2, payroll_category::kDeductions},
      {tax_, payroll_category::kTaxes},            {tax2, payroll_category::kTaxes},
      {expense_, payroll_category::kExpenses},     {expense2, payroll_category::kExpenses},
      {dues, payroll_category::kContributions},    {wage_, payroll_category::kWages},
  };
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t local = NamedList_Create("Local 7");
  EndUpdate();
  std::vector<std::int32_t> employees = {employee_};
  for (int e = 0; e < 2; ++e) {
    employees.push_back(Employee({wage_, deduction_, deduction2, tax_, tax2, accrual_, expense_, expense2, dues}));
    ASSERT_TRUE(BeginUpdate());
    Card_SetListEntry232(employees.back(), e == 0 ? local : 0);
    EndUpdate();
  }
  std::vector<std::int32_t> owedLines;
  const std::vector<std::int32_t> choices = {deduction_, deduction2, tax_, tax2, expense_, -expense_, expense2, dues, wage_};
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    for (int n = pick(1, 4); n > 0; --n) {
      PaycheckModel model;
      const double wage = pick(50000, 300000) / 100.0, deduction = pick(1, 5000) / 100.0;
      const double tax = pick(1, 40000) / 100.0, expense = pick(1, 9000) / 100.0, contribution = pick(1, 3000) / 100.0;
      Build(&model, employees[static_cast<std::size_t>(pick(0, 2))], wage, 10, deduction, tax, expense, 0);
      if (pick(0, 1) == 1) lines_[2].payrollCategory = deduction2;
      if (pick(0, 1) == 1) lines_[3].payrollCategory = tax2;
      if (pick(0, 1) == 1) {
        lines_[7].payrollCategory = expense2;
        lines_[8].payrollCategory = -expense2;
      }
      Add(&lines_, model.employee, dues, payable_, -contribution, 0, true);
      lines_[0].credit = static_cast<double>(Cents(wage) - Cents(deduction) - Cents(tax) - Cents(contribution)) / 100;
      model.payDate = DayNumberOf(paytest::kYear + pick(0, 1), pick(1, 12), pick(1, 28));
      const std::int32_t first = RecordPaycheckInUpdate(model, lines_);
      ASSERT_NE(first, 0);
      for (const std::int32_t line : TransactionLineIds(first)) owedLines.push_back(line);
    }
    // Some lines ticked or paid, some holding their category taken negative
    // as a pay line may.
    ASSERT_TRUE(BeginUpdate());
    for (int n = pick(0, 6); n > 0; --n) {
      const std::int32_t line = owedLines[static_cast<std::size_t>(pick(0, static_cast<int>(owedLines.size()) - 1))];
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
      if (pick(0, 2) == 0) {
        PutField<std::int32_t>(r, journal::kPayrollCategory, -GetField<std::int32_t>(r, journal::kPayrollCategory));
      } else {
        PutField<std::int16_t>(r, journal::kPaymentStatus, static_cast<std::int16_t>(pick(kLiabilityUnpaid, kLiabilityPaid)));
      }
      ReleaseRecord(kRecordTypeJournal, line);
    }
    EndUpdate();
    for (int listing = 0; listing < 6; ++listing) {
      model_.type = std::vector<std::int32_t>{0, 1, 2, 3, 4}[static_cast<std::size_t>(pick(0, 4))];
      model_.categories.clear();
      for (int n = pick(0, 1) * pick(1, 3); n > 0; --n) {
        model_.categories.push_back(choices[static_cast<std::size_t>(pick(0, static_cast<int>(choices.size()) - 1))]);
      }
      model_.yearEnd = pick(0, 3) == 0;
      model_.datedFrom = DayNumberOf(paytest::kYear + pick(0, 1), pick(1, 12), pick(1, 28));
      model_.datedTo = model_.datedFrom + pick(0, 400);
      SCOPED_TRACE(testing::Message() << "listing " << listing << ", type " << model_.type << ", "
                                      << model_.categories.size() << " categories");
      PayLiabilities_FindLiabilities(&model_, &rows_);
      std::vector<ListedLine> listed;
      for (std::int32_t i = 0; i < LineCount(model_.liabilities); ++i) {
        const TransactionLine& l = model_.liabilities[i];
        listed.emplace_back(l.valueA, l.payrollCategory, l.card, Cents(l.debit) - Cents(l.credit));
      }
      EXPECT_EQ(listed, PlainListing(model_, codeOf));
    }
  }
}

TEST_F(LiabilityPaymentTest, APaymentPaysItsLinesAndTakingItBackOrReversingItOwesThemAgain) {
  const std::vector<std::int32_t> ids = Paycheck(6, 3, 2000.00, 100.00, 300.00, 60.00);
  const std::vector<double> history = HistoryMonths();
  ASSERT_EQ(history.size(), 48u) << "the paycheck's history of each category";
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reversed" : "deleted");
    FindYear(kLiabilitiesAll);
    ASSERT_EQ(LineCount(rows_.rows), 3);
    rows_.ticked = {true, true, false};  // the deduction and the tax
    const double payable = AccountBalance(payable_), bank = AccountBalance(bank_);
    const std::int32_t payment = PayTicked();
    ASSERT_NE(payment, 0);
    EXPECT_EQ(Cents(AccountBalance(bank_)), Cents(bank - 400.00));
    EXPECT_EQ(Cents(AccountBalance(payable_)), Cents(payable + 400.00));
    EXPECT_EQ(Status(ids[2]), kLiabilityPaid);
    EXPECT_EQ(Status(ids[3]), kLiabilityPaid);
    EXPECT_EQ(HistoryMonths(), history) << "the payroll reports' history counts the paycheck alone";
    FindYear(kLiabilitiesAll);
    EXPECT_EQ(RowCategories(), std::vector<std::int32_t>{expense_}) << "what is paid is no longer listed";

    LiabilityPaymentModel stored;
    ASSERT_TRUE(LiabilityPayment_Load(&stored, payment));
    EXPECT_EQ(stored.type, kLiabilitiesAll) << "mixed categories";
    EXPECT_EQ(Cents(stored.amount), 40000);
    EXPECT_EQ(LineCount(stored.liabilities), 2);
    if (reverse) {
      LiabilityPayment_PrepareReversal(&stored);
      EXPECT_EQ(stored.number, ChequeNumberPlaceholder());
      EXPECT_NE(LiabilityPayment_RecordReversal(&stored), 0);
      EXPECT_NE(GetTransactionFirstLine(payment), 0) << "the payment stays beside its reversal";
    } else {
      ASSERT_TRUE(LiabilityPayment_Delete(stored));
      EXPECT_EQ(GetTransactionFirstLine(payment), 0);
    }
    EXPECT_EQ(Status(ids[2]), kLiabilityUnpaid);
    EXPECT_EQ(Status(ids[3]), kLiabilityUnpaid);
    EXPECT_EQ(Cents(AccountBalance(bank_)), Cents(bank));
    EXPECT_EQ(Cents(AccountBalance(payable_)), Cents(payable));
    EXPECT_EQ(HistoryMonths(), history);
    FindYear(kLiabilitiesAll);
    EXPECT_EQ(LineCount(rows_.rows), 3) << "owed again";
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &stored.liabilities);
  }
}

// A new payment is refused before it is recorded when what it pays changed
// since its rows were found: a paycheck line taken out (13), a line paid
// by another payment meanwhile (14), another paycheck adding to a ticked
// row (19); an untouched one, or a change to a row left unticked, may be
// recorded.
TEST_F(LiabilityPaymentTest, APaymentIsRefusedWhenWhatItsTickedRowsPayChangedMeanwhile) {
  const struct {
    const char* what;
    // 0 none, 1 the paycheck taken out, 2 its deduction paid by another
    // payment, 3 another paycheck's deduction, 4 another paycheck's tax
    // with the tax row unticked.
    int change;
    std::int32_t refusal;
  } cases[] = {
      {"nothing changed", 0, 0},
      {"the paycheck taken out", 1, kOwedLineGone},
      {"the deduction paid meanwhile", 2, kOwedLinePaid},
      {"another paycheck's deduction", 3, kOwedAmountChanged},
      {"another paycheck's tax, the tax row left unticked", 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::int32_t> ids = Paycheck(8, 3, 1200.00, 40.00, 180.00, 0);
    FindYear(kLiabilitiesAll);
    ASSERT_EQ(RowCategories(), (std::vector<std::int32_t>{deduction_, tax_}));
    rows_.ticked = {true, c.change != 4};
    if (c.change == 1) {
      ASSERT_TRUE(BeginUpdate());
      UnpostTransactionWithCopy(ids[0], false, false);
      EndUpdate();
    } else if (c.change == 2) {
      LiabilityPaymentModel other;
      LiabilityRows otherRows;
      other.type = kLiabilitiesDeductions;
      other.datedFrom = model_.datedFrom;
      other.datedTo = model_.datedTo;
      other.account = bank_;
      other.number = ChequeNumberPlaceholder();
      PayLiabilities_FindLiabilities(&other, &otherRows);
      otherRows.ticked.assign(otherRows.ticked.size(), true);
      ASSERT_TRUE(BeginUpdate());
      EXPECT_NE(PayLiabilities_PostPayment(&other, otherRows), 0);
      EndUpdate();
      LiabilityPayment_Free(&other, &otherRows);
    } else if (c.change == 3) {
      Paycheck(8, 4, 600.00, 10.00, 0, 0);
    } else if (c.change == 4) {
      Paycheck(8, 4, 600.00, 0, 90.00, 0);
    }
    EXPECT_EQ(LiabilityPayment_CheckOwed(model_, rows_), c.refusal);
    // Each case pays what is left, so the next starts from nothing owed.
    FindYear(kLiabilitiesAll);
    rows_.ticked.assign(rows_.ticked.size(), true);
    if (LineCount(rows_.rows) > 0) ASSERT_NE(PayTicked(), 0);
  }
}

// The recap of a payment is the journal recording posts: before a new
// payment is recorded, for the payment read back, and for its reversal
// before that is recorded; a payment without a ticked row has none.
TEST_F(LiabilityPaymentTest, TheRecapShowsTheLinesRecordingPostsForAPaymentAndItsReversal) {
  Paycheck(7, 2, 1500.00, 80.00, 210.00, 45.00);
  // Each line's account and signed cents, debits above 0.
  using Posting = std::vector<std::pair<std::int32_t, std::int64_t>>;
  auto recapped = [] {
    Posting lines;
    const std::vector<RecapEntry>& table = RecapTable();
    for (std::size_t i = 1; i + 1 < table.size(); ++i) {
      lines.emplace_back(table[i].account, Cents(table[i].debit) - Cents(table[i].credit));
    }
    EXPECT_TRUE(table.empty() || table.back().endMark == 1);
    return lines;
  };
  auto posted = [](std::int32_t first) {
    Posting lines;
    for (const std::int32_t id : TransactionLineIds(first)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      const std::int64_t cents = Cents(GetField<double>(r, journal::kAmount));
      const bool credit = (journal::Flags(r) & journal::kCredit) != 0;
      lines.emplace_back(GetField<std::int32_t>(r, journal::kAccount), credit ? -cents : cents);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return lines;
  };
  FindYear(kLiabilitiesAll);
  model_.account = bank_;
  Recap_FreeTable();
  EXPECT_FALSE(LiabilityPayment_BuildRecap(model_, rows_)) << "nothing ticked";
  EXPECT_TRUE(RecapTable().empty());
  rows_.ticked = {true, false, true};  // the deduction and the expense
  ASSERT_TRUE(LiabilityPayment_BuildRecap(model_, rows_));
  const Posting before = recapped();
  EXPECT_EQ(before.size(), 3u);
  const std::int32_t payment = PayTicked();
  ASSERT_NE(payment, 0);
  EXPECT_EQ(posted(payment), before);

  LiabilityPaymentModel stored;
  ASSERT_TRUE(LiabilityPayment_Load(&stored, payment));
  Recap_FreeTable();
  ASSERT_TRUE(LiabilityPayment_BuildRecap(stored, rows_));
  EXPECT_EQ(recapped(), before) << "the payment read back";
  LiabilityPayment_PrepareReversal(&stored);
  Recap_FreeTable();
  ASSERT_TRUE(LiabilityPayment_BuildRecap(stored, rows_));
  const Posting reversal = recapped();
  const std::int32_t reversed = LiabilityPayment_RecordReversal(&stored);
  ASSERT_NE(reversed, 0);
  EXPECT_EQ(posted(reversed), reversal);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(reversal[i].second, -before[i].second) << "line " << i;
  Recap_FreeTable();
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &stored.liabilities);
}

// Random paychecks, then payments of random rows of random types, deleted
// or reversed now and then: after each step the lines listed, the lines
// paid and the payable and bank accounts match a model that knows only
// which paycheck lines it paid.
TEST_F(LiabilityPaymentTest, RandomPaymentsKeepWhatIsOwedAndPaidAsTheModelSays) {
  std::mt19937 random(8622);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto cents = [&](int low, int high) { return pick(low, high) / 100.0; };
  // The model: each counted paycheck line's category and amount owed (the
  // payment's side: a credit line owes a positive amount).
  struct Owed {
    std::int32_t category;
    std::int64_t cents;
  };
  std::map<std::int32_t, Owed> owed;
  PaymentBook book;
  const std::map<std::int32_t, std::vector<std::int32_t>> typeCategories = {
      {kLiabilitiesAll, {deduction_, tax_, expense_}},
      {kLiabilitiesDeductions, {deduction_}},
      {kLiabilitiesTaxes, {tax_}},
      {kLiabilitiesExpenses, {expense_}},
  };
  for (int step = 0; step < 30; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    const int action = book.payments.empty() ? pick(0, 1) : pick(0, 3);
    if (action == 0) {
      const double wage = cents(50000, 300000);
      const double deduction = cents(1, 5000), tax = cents(1, 40000), expense = cents(1, 9000);
      const std::vector<std::int32_t> ids = Paycheck(pick(1, 11), pick(1, 28), wage, deduction, tax, expense);
      book.bank -= Cents(wage - deduction - tax);
      book.payable += -Cents(deduction) - Cents(tax) - Cents(expense);
      // Lines: payment, wage, deduction, tax, expense and its mirror.
      ASSERT_EQ(ids.size(), 6u);
      owed[ids[2]] = {deduction_, Cents(deduction)};
      owed[ids[3]] = {tax_, Cents(tax)};
      owed[ids[5]] = {expense_, Cents(expense)};
    } else if (action == 1) {
      const std::int32_t type = std::vector<std::int32_t>{0, 1, 2, 4}[static_cast<std::size_t>(pick(0, 3))];
      FindYear(type);
      for (std::size_t i = 0; i < rows_.ticked.size(); ++i) rows_.ticked[i] = pick(0, 1) == 1;
      std::vector<std::int32_t> lines;
      std::int64_t total = 0;
      const std::vector<std::int32_t>& categories = typeCategories.at(type);
      for (const auto& [line, o] : owed) {
        if (book.paid.count(line) != 0 || std::find(categories.begin(), categories.end(), o.category) == categories.end())
          continue;
        std::size_t row = 0;
        while (row < rows_.ticked.size() && rows_.rows[row].payrollCategory != o.category) ++row;
        ASSERT_LT(row, rows_.ticked.size()) << "an owed line is listed";
        if (!rows_.ticked[row]) continue;
        lines.push_back(line);
        total += o.cents;
      }
      PayInto(&book, lines, total);
    } else {
      book.TakeBack(static_cast<std::size_t>(pick(0, static_cast<int>(book.payments.size()) - 1)), action == 3);
    }
    std::vector<std::int32_t> owedLines;
    for (const auto& [line, o] : owed) owedLines.push_back(line);
    ExpectBook(owedLines, book);
    FindYear(kLiabilitiesAll);
    std::map<std::int32_t, std::int64_t> expected;
    for (const auto& [line, o] : owed) {
      if (book.paid.count(line) == 0) expected[o.category] += o.cents;
    }
    std::map<std::int32_t, std::int64_t> listed;
    for (std::int32_t i = 0; i < LineCount(rows_.rows); ++i) {
      listed[rows_.rows[i].payrollCategory] += Cents(LiabilityRow_Amount(rows_.rows[i]));
    }
    std::erase_if(expected, [&](const auto& e) { return e.second == 0 && listed.count(e.first) == 0; });
    EXPECT_EQ(listed, expected) << "what is still owed, by category";
  }
}

// Contributions are owed by category, employee and the entry of the
// employee's card: three employees (two sharing an entry) withhold two
// contributions on random paychecks, now and then giving some back; random
// rows of contributions are paid, the payments deleted or reversed now and
// then. After each step the rows listed, the lines paid, each payment read
// back and the payable and bank accounts match a model that knows only
// which paycheck lines it paid.
TEST_F(LiabilityPaymentTest, RandomContributionPaymentsPayEachEmployeesEntryAsTheModelSays) {
  std::mt19937 random(8633);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const std::int32_t dues = Category(payroll_category::kContributions);
  const std::int32_t charity = Category(payroll_category::kContributions);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t local12 = NamedList_Create("Local 12"), local40 = NamedList_Create("Local 40");
  EndUpdate();
  struct Worker {
    std::int32_t card, entry;
  };
  std::vector<Worker> workers;
  for (const std::int32_t entry : {local12, local40, local12}) {
    const std::int32_t card = Employee({wage_, deduction_, tax_, dues, charity});
    ASSERT_TRUE(BeginUpdate());
    Card_SetListEntry232(card, entry);
    EndUpdate();
    workers.push_back({card, entry});
  }
  using Key = std::tuple<std::int32_t, std::int32_t, std::int32_t>;  // category, employee, entry
  struct Owed {
    Key key;
    std::int64_t cents;  // the payment's side: a withheld line owes a positive amount
  };
  std::map<std::int32_t, Owed> owed;
  PaymentBook book;
  auto contribution = [&] { return (pick(0, 9) == 0 ? -pick(1, 2000) : pick(1, 5000)) / 100.0; };
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    const int action = book.payments.empty() ? pick(0, 1) : pick(0, 3);
    if (action == 0) {
      const Worker& w = workers[static_cast<std::size_t>(pick(0, 2))];
      const double wage = pick(100000, 300000) / 100.0, tax = pick(1, 20000) / 100.0;
      const double withheld[2] = {contribution(), contribution()};
      PaycheckModel model;
      Build(&model, w.card, wage, 10, 0, tax, 0, 0);
      Add(&lines_, w.card, dues, payable_, -withheld[0], 0, true);
      Add(&lines_, w.card, charity, payable_, -withheld[1], 0, true);
      const std::int64_t net = Cents(wage) - Cents(tax) - Cents(withheld[0]) - Cents(withheld[1]);
      lines_[0].credit = static_cast<double>(net) / 100;
      model.payDate = DayNumberOf(paytest::kYear, pick(1, 11), pick(1, 28));
      const std::int32_t first = RecordPaycheckInUpdate(model, lines_);
      ASSERT_NE(first, 0);
      book.bank -= net;
      book.payable -= Cents(tax) + Cents(withheld[0]) + Cents(withheld[1]);
      for (const std::int32_t line : TransactionLineIds(first)) {
        const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
        const std::int32_t category = GetField<std::int32_t>(r, journal::kPayrollCategory);
        ReleaseRecord(kRecordTypeJournal, line);
        if (category == dues || category == charity) {
          owed[line] = {{category, w.card, w.entry}, Cents(withheld[category == dues ? 0 : 1])};
        }
      }
    } else if (action == 1) {
      FindYear(kLiabilitiesContributions);
      std::set<Key> ticked;
      for (std::int32_t i = 0; i < LineCount(rows_.rows); ++i) {
        rows_.ticked[static_cast<std::size_t>(i)] = pick(0, 1) == 1;
        const TransactionLine& row = rows_.rows[i];
        if (rows_.ticked[static_cast<std::size_t>(i)]) ticked.insert({row.payrollCategory, row.card, row.windowValue3});
      }
      std::vector<std::int32_t> lines;
      std::int64_t total = 0;
      for (const auto& [line, o] : owed) {
        if (book.paid.count(line) != 0 || ticked.count(o.key) == 0) continue;
        lines.push_back(line);
        total += o.cents;
      }
      const std::int32_t first = PayInto(&book, lines, total);
      if (first == 0) continue;
      LiabilityPaymentModel stored;
      ASSERT_TRUE(LiabilityPayment_Load(&stored, first));
      // A check for nothing (no row ticked) pays no category to tell its type.
      if (!lines.empty()) EXPECT_EQ(stored.type, kLiabilitiesContributions) << "a payment of contributions alone";
      EXPECT_EQ(stored.grouping, 0);
      EXPECT_EQ(Cents(stored.amount), total);
      EXPECT_EQ(LineCount(stored.liabilities), static_cast<std::int32_t>(lines.size()));
      TransactionHeader* none = nullptr;
      FreeTransaction(&none, &stored.liabilities);
    } else {
      book.TakeBack(static_cast<std::size_t>(pick(0, static_cast<int>(book.payments.size()) - 1)), action == 3);
    }
    std::vector<std::int32_t> owedLines;
    for (const auto& [line, o] : owed) owedLines.push_back(line);
    ExpectBook(owedLines, book);
    FindYear(kLiabilitiesContributions);
    std::map<Key, std::int64_t> expected;
    for (const auto& [line, o] : owed) {
      if (book.paid.count(line) == 0) expected[o.key] += o.cents;
    }
    std::map<Key, std::int64_t> listed;
    for (std::int32_t i = 0; i < LineCount(rows_.rows); ++i) {
      const TransactionLine& row = rows_.rows[i];
      const Key key{row.payrollCategory, row.card, row.windowValue3};
      EXPECT_EQ(listed.count(key), 0u) << "one row a key";
      listed[key] = Cents(LiabilityRow_Amount(row));
    }
    EXPECT_EQ(listed, expected) << "what is still owed, by category, employee and entry";
  }
}

}  // namespace

// The W-2 amounts: the edge cases (social security wages and tips cut at
// the wage base, the earned income credit turned, box 29 on the slot of box
// 11, boxes outside 1 to 31 and texts outside their fields), then random
// employees against a model of the boxes written from the box table alone.
#include "payroll/w2_box_amounts.h"
#include "payroll/card_1099_amounts.h"
#include "payroll/w2_typed_amounts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "engine/engine.h"
#include "objects/payroll_history.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_rows.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

constexpr int kCardW2 = 304;

// What one employee's year holds, in the model's own terms.
struct Year {
  double federalWages = 0, federalTax = 0, ssWages = 0, ssTips = 0, ssTax = 0, medicareWages = 0, medicareTax = 0,
         credit = 0;  // the advance credit paid, held negative in the history
  std::array<double, 18> adjustments{};
};

double Cents(double x) { return std::round(x * 100.0) / 100.0; }

// The boxes of the table: 3 and 7 cut wages and tips in proportion when
// the wages pass the base (7 from the base on), the tips kept with no wages.
double ModelBox(const Year& y, int box, double base) {
  const double r = y.adjustments[static_cast<std::size_t>((box - 1) % 18)];
  double wages = y.ssWages, tips = y.ssTips;
  switch (box) {
    case 1: return Cents(y.federalWages + r);
    case 2: return Cents(y.federalTax + r);
    case 3:
      if (wages > base) {
        tips = Cents(base / wages * tips);
        wages = Cents(base);
      }
      return Cents(wages + (r - tips));
    case 4: return Cents(y.ssTax + r);
    case 5: return Cents(y.medicareWages + r);
    case 6: return Cents(y.medicareTax + r);
    case 7:
      if (wages > 0 && wages >= base) tips = Cents(base / wages * tips);
      return Cents(tips + r);
    case 9: return Cents(r - (-y.credit));
    default: return Cents(r);
  }
}

class W2BoxAmountsTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    for (const char* code : {"FED ", "FSOC", "FMED", "EIC "}) categories_[code] = TaxWithCategory(code);
  }
  static std::int32_t Employee(const Year& y) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, 3, &card);
    std::int32_t w2 = 0;
    NewRecord(12, 44, &w2);
    std::uint8_t* r = UseRecordAtLeast(12, w2, 220);
    PutField<std::int32_t>(r, 16, card);
    for (int s = 0; s < 18; ++s) PutField<double>(r, 24 + 8 * s, y.adjustments[static_cast<std::size_t>(s)]);
    PutFieldText(r, 172 + 3, "AA", 3);
    PutFieldText(r, 184, "UNION DUES1", 12);
    ReleaseRecord(12, w2);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card, 448);
    PutField<std::int32_t>(c, kCardW2, w2);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    return card;
  }
  void Post(std::int32_t card, const char* code, std::int16_t selector, double amount, int month) {
    if (amount == 0) return;
    ASSERT_TRUE(BeginUpdate());
    AddToPayrollHistory(card, categories_[code], selector, amount, month);
    EndUpdate();
  }
  // The year's amounts spread over two months.
  void PostYear(std::int32_t card, const Year& y) {
    const struct {
      const char* code;
      std::int16_t selector;
      double amount;
    } lines[] = {{"FED ", 2, y.federalWages}, {"FED ", 0, y.federalTax},     {"FSOC", 2, y.ssWages},
                 {"FSOC", 3, y.ssTips},       {"FSOC", 0, y.ssTax},          {"FMED", 2, y.medicareWages},
                 {"FMED", 0, y.medicareTax},  {"EIC ", 0, -y.credit}};
    for (const auto& l : lines) {
      const double first = Cents(l.amount * 0.25);
      Post(card, l.code, l.selector, first, 1);
      Post(card, l.code, l.selector, Cents(l.amount - first), 6);
    }
  }
  std::map<std::string, std::int32_t> categories_;
};

TEST_F(W2BoxAmountsTest, TheCasesOfTheBoxTable) {
  SocialSecurityWageBase(60000.00);
  const struct {
    double wages, tips;
    double box3, box7;
  } cases[] = {
      {100000.00, 10000.00, 54000.00, 6000.00},
      {50000.00, 5000.00, 45000.00, 5000.00},
      {60000.00, 6000.00, 54000.00, 6000.00},
      {0.00, 300.00, -300.00, 300.00},  // tips with no wages stay
  };
  for (const auto& c : cases) {
    Year y;
    y.ssWages = c.wages;
    y.ssTips = c.tips;
    const std::int32_t e = Employee(y);
    PostYear(e, y);
    EXPECT_DOUBLE_EQ(W2_BoxAmount(e, 3), c.box3) << c.wages;
    EXPECT_DOUBLE_EQ(W2_BoxAmount(e, 7), c.box7) << c.wages;
  }
  Year credit;
  credit.credit = 120.00;
  credit.adjustments[10] = 7.5;
  const std::int32_t e = Employee(credit);
  PostYear(e, credit);
  EXPECT_DOUBLE_EQ(W2_BoxAmount(e, 9), 120.00) << "an EIC history of -120.00";
  EXPECT_DOUBLE_EQ(W2_BoxAmount(e, 29), 7.5) << "box 29 reads the slot of box 11";
  EXPECT_DOUBLE_EQ(W2_BoxAmount(e, 0), 0.0);
  EXPECT_DOUBLE_EQ(W2_BoxAmount(e, 32), 0.0);
  EXPECT_DOUBLE_EQ(W2_BoxAmount(0, 1), 0.0);
  EXPECT_EQ(EmployeeW2_Text(e, 13), "AA");
  EXPECT_EQ(EmployeeW2_Text(e, 16), "UNION DUES1") << "eleven characters, no further";
  EXPECT_EQ(EmployeeW2_Text(e, 11), "");
  EXPECT_EQ(EmployeeW2_Text(e, 19), "");
  EXPECT_FALSE(IsDeferredCompCode("aa"));
  EXPECT_TRUE(IsDeferredCompCode("AA"));
}

TEST_F(W2BoxAmountsTest, NoWageBaseRowMeansTheDefaultBase) {
  Year y;
  y.ssWages = 70000.00;
  y.ssTips = 7000.00;
  const std::int32_t e = Employee(y);
  PostYear(e, y);
  EXPECT_DOUBLE_EQ(W2_BoxAmount(e, 3), ModelBox(y, 3, 60600.00));
  EXPECT_DOUBLE_EQ(W2_BoxAmount(e, 7), ModelBox(y, 7, 60600.00));
  // A wage base of 0 and no wages: the tips stay, nothing is divided by 0.
  SocialSecurityWageBase(0.0);
  Year tipsOnly;
  tipsOnly.ssTips = 300.00;
  const std::int32_t tipped = Employee(tipsOnly);
  PostYear(tipped, tipsOnly);
  EXPECT_DOUBLE_EQ(W2_BoxAmount(tipped, 7), 300.00);
  EXPECT_DOUBLE_EQ(W2_BoxAmount(tipped, 3), -300.00);
}

TEST_F(W2BoxAmountsTest, RandomEmployeesMatchTheModel) {
  const double base = 184500.00;
  SocialSecurityWageBase(base);
  std::mt19937 random(82);
  std::uniform_int_distribution<int> cents(0, 30000000);
  std::uniform_int_distribution<int> small(-5000, 5000);
  std::bernoulli_distribution often(0.7);
  const auto money = [&](bool some) { return some ? cents(random) / 100.0 : 0.0; };
  for (int i = 0; i < 40; ++i) {
    Year y;
    y.federalWages = money(often(random));
    y.federalTax = money(often(random)) / 10;
    y.ssWages = money(often(random));
    y.ssTips = Cents(money(often(random)) / 20);
    y.ssTax = Cents(y.ssWages * 0.062);
    y.medicareWages = money(often(random));
    y.medicareTax = Cents(y.medicareWages * 0.0145);
    y.credit = money(!often(random)) / 1000;
    for (double& a : y.adjustments) a = often(random) ? 0.0 : small(random) / 100.0;
    const std::int32_t e = Employee(y);
    PostYear(e, y);
    for (int box = 1; box <= 18; ++box) {
      if (box == 8) continue;
      EXPECT_NEAR(W2_BoxAmount(e, box), ModelBox(y, box, base), 0.005) << "employee " << i << " box " << box;
    }
  }
}

// A box reads its records from one held snapshot: inside an update it still
// sees the update's own posting, after the update is given up the file as
// it is, and it leaves no hold behind to keep later reads from what other
// users commit.
TEST_F(W2BoxAmountsTest, ABoxReadsTheUpdatesOwnPostingAndLeavesNoSnapshotHeld) {
  Year y;
  y.federalWages = 1000.00;
  const std::int32_t e = Employee(y);
  PostYear(e, y);
  ASSERT_TRUE(BeginUpdate());
  AddToPayrollHistory(e, categories_["FED "], 2, 250.00, 3);
  EXPECT_NEAR(W2_BoxAmount(e, 1), 1250.00, 0.005);
  MarkUpdateForAbort();
  EndUpdate();
  EXPECT_NEAR(W2_BoxAmount(e, 1), 1000.00, 0.005);
  EXPECT_EQ(W2_BoxAmount(e, 0), 0.0);
  EXPECT_EQ(DMHoldReads(CompanyFile.db, 0), 0) << "a read hold was left";
  EXPECT_EQ(DMGetError(CompanyFile.db), kDMErrBadArgument);
}

// A run of boxes over many employees (a W-3 row) finds what they share
// once and forgets it at its end: each run sees what was posted before it,
// a history record new since the last run among it; inside an update every
// box reads the file, the update's own posting too.
TEST_F(W2BoxAmountsTest, EachRunOfBoxesSeesWhatWasPostedBeforeIt) {
  Year y;
  y.federalWages = y.ssWages = 1000.00;
  const std::int32_t first = Employee(y), second = Employee(Year{});
  PostYear(first, y);
  const std::vector<std::int32_t> both{first, second};
  const struct {
    const char* name;
    std::function<void()> post;
    double box1, box3;
  } steps[] = {
      {"the first employee's year", [] {}, 1000.00, 1000.00},
      {"more federal wages of the first", [&] { Post(first, "FED ", 2, 250.00, 3); }, 1250.00, 1000.00},
      {"the second's first social security wages", [&] { Post(second, "FSOC", 2, 500.00, 3); }, 1250.00, 1500.00},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.post();
    EXPECT_NEAR(W3_RowAmount(1, both), step.box1, 0.005);
    EXPECT_NEAR(W3_RowAmount(3, both), step.box3, 0.005);
  }
  ASSERT_TRUE(BeginUpdate());
  W2_BeginBoxRun();
  const double before = W3_RowAmount(1, both);
  AddToPayrollHistory(second, categories_["FED "], 2, 100.00, 3);
  EXPECT_NEAR(W3_RowAmount(1, both) - before, 100.00, 0.005) << "the update's own posting";
  W2_EndBoxRun();
  MarkUpdateForAbort();
  EndUpdate();
}

// Typed amounts over random employees: a typed W-2 box comes back exactly
// and moves only its own slot; a W-3 row is the model's W-2 boxes of its
// employees plus its slot, and a typed total comes back exactly without
// moving any W-2.
TEST_F(W2BoxAmountsTest, TypedW2AndW3AmountsComeBackExactly) {
  const double base = 184500.00;
  SocialSecurityWageBase(base);
  std::mt19937 random(88);
  std::uniform_int_distribution<int> cents(0, 9000000);
  std::uniform_int_distribution<int> small(-5000, 5000);
  std::uniform_int_distribution<int> pick(0, 7);
  const int boxes[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13};
  std::vector<Year> years(8);
  std::vector<std::int32_t> employees;
  for (Year& y : years) {
    y.federalWages = cents(random) / 100.0;
    y.federalTax = Cents(y.federalWages * 0.12);
    y.ssWages = cents(random) / 100.0;
    y.ssTips = Cents(cents(random) / 2000.0);
    y.ssTax = Cents(y.ssWages * 0.062);
    y.medicareWages = y.ssWages;
    y.medicareTax = Cents(y.medicareWages * 0.0145);
    for (double& a : y.adjustments) a = small(random) / 100.0;
    employees.push_back(Employee(y));
    PostYear(employees.back(), y);
  }
  // Model W-2 box of employee i: the worked-out box, or what was typed.
  std::map<std::pair<int, int>, double> typed;
  const auto w2 = [&](int i, int box) {
    const auto t = typed.find({i, box});
    return t != typed.end() ? t->second : ModelBox(years[static_cast<std::size_t>(i)], box, base);
  };
  const auto sumOf = [&](int box) {
    double sum = 0;
    for (int i = 0; i < 8; ++i) sum += w2(i, box);
    return Cents(sum);
  };
  for (int round = 0; round < 30; ++round) {
    const int i = pick(random);
    const int box = boxes[static_cast<std::size_t>(round % 11)];
    const double v = (cents(random) - 4500000) / 100.0;
    W2_StoreTypedAmount(employees[static_cast<std::size_t>(i)], box, v);
    typed[{i, box}] = v;
    EXPECT_DOUBLE_EQ(W2_BoxAmount(employees[static_cast<std::size_t>(i)], box), v) << "box " << box;
  }
  std::array<double, 13> slots{};
  for (int row = 1; row <= 11; ++row) {
    if (row == 8) continue;
    EXPECT_NEAR(W3_RowAmount(row, employees), sumOf(row), 0.005) << "row " << row;
  }
  EXPECT_NEAR(W3_RowAmount(12, employees), sumOf(13), 0.005) << "box 12b holds code AA";
  for (int round = 0; round < 20; ++round) {
    const int row = boxes[static_cast<std::size_t>(round % 10)];
    const double total = cents(random) / 10.0;
    ASSERT_TRUE(W3_StoreTypedTotal(row, employees, total)) << row;
    slots[static_cast<std::size_t>(row - 1)] = Cents(total - sumOf(row));
    EXPECT_DOUBLE_EQ(W3_RowAmount(row, employees), total) << "row " << row;
  }
  for (int row = 1; row <= 11; ++row) {
    if (row == 8) continue;
    EXPECT_NEAR(W3_RowAmount(row, employees), Cents(sumOf(row) + slots[static_cast<std::size_t>(row - 1)]), 0.005)
        << "row " << row;
    for (int e = 0; e < 8; ++e) {
      EXPECT_NEAR(W2_BoxAmount(employees[static_cast<std::size_t>(e)], row), w2(e, row), 0.005) << "a W-2 moved";
    }
  }
  // Row 13 is its slot alone; rows 14 and 15 hold texts, not amounts.
  EXPECT_TRUE(W3_StoreTypedTotal(13, employees, 42.10));
  EXPECT_DOUBLE_EQ(W3_RowAmount(13, employees), 42.10);
  EXPECT_FALSE(W3_StoreTypedTotal(14, employees, 5.00));
  EXPECT_DOUBLE_EQ(W3_RowAmount(15, employees), 0.0);
  EXPECT_EQ(W3_RecordId(), W3_RecordId()) << "one W-3 record";
  EXPECT_FALSE(W2_StoreTypedAmount(employees[0], 19, 1.00)) << "the windows show boxes 1 to 18";
}

// State and local lines: three state taxes and one local tax need two
// forms, none one; each area's wages and tax add its categories' years
// and adjustments.
TEST_F(W2BoxAmountsTest, StateAndLocalTaxesFillTwoLinesAForm) {
  const auto taxCategory = [](const char* code, std::uint32_t kind) {
    const std::int32_t c = Category(payroll_category::kTaxes, code, kind << 16);
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, c, payroll_category::kFullSize);
    PutFieldText(r, payroll_category::kTaxCode, code, 5);
    ReleaseRecord(kRecordTypePayrollCategory, c);
    EndUpdate();
    return c;
  };
  const std::int32_t states[] = {taxCategory("CA  ", 1), taxCategory("NY  ", 1), taxCategory("MDBA", 2)};
  const std::int32_t local = taxCategory("NYC ", 2);
  const std::int32_t none = Employee(Year{});
  const std::int32_t taxed = Employee(Year{});
  ASSERT_TRUE(BeginUpdate());
  for (std::int32_t c : states) {
    AddToPayrollHistory(taxed, c, 2, 1000.00, 3);
    AddToPayrollHistory(taxed, c, 0, 50.00, 3);
  }
  AddToPayrollHistory(taxed, local, 2, 800.00, 4);
  AddToPayrollHistory(taxed, local, 0, 8.00, 4);
  EndUpdate();
  EXPECT_EQ(Employee_W2FormCount(none), 1);
  EXPECT_EQ(Employee_W2FormCount(taxed), 2);
  const struct {
    std::int32_t what;
    double amount;
  } cases[] = {{16, 3000.00}, {17, 150.00}, {18, 800.00}, {19, 8.00}, {15, 0.0}, {20, 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Employee_StateLocalAmount(c.what, taxed), c.amount) << c.what;
}

// A card's 1099 slots: its tracked slot and the record's seventeen amounts,
// slots 18 and 19 on amounts 13 and 14, nothing outside 1 to 19.
TEST_F(W2BoxAmountsTest, A1099SlotReadsItsAmountAndNothingPastTheSlots) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t card = 0;
  NewRecord(kRecordTypeCard, 2, &card);
  std::int32_t record = 0;
  NewRecord(12, 47, &record);
  std::uint8_t* r = UseRecordAtLeast(12, record, 24 + 8 * 17);
  for (int a = 0; a < 17; ++a) PutField<double>(r, 24 + 8 * a, 100.0 + a);
  ReleaseRecord(12, record);
  std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card, 448);
  PutField<std::int16_t>(c, 318, 7);
  PutField<double>(c, 320, 0.5);
  PutField<std::int32_t>(c, 328, record);
  ReleaseRecord(kRecordTypeCard, card);
  EndUpdate();
  const struct {
    std::int32_t slot;
    double amount;
  } cases[] = {{1, 100.0}, {7, 106.5}, {17, 116.0}, {18, 113.0}, {19, 114.0}, {14, 113.0},
               {0, 0.0},   {20, 0.0},  {-1, 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Card_1099Amount(card, c.slot), c.amount) << c.slot;
}

}  // namespace
}  // namespace datatest

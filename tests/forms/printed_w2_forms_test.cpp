// The W-2 and W-3 printed to PDF on their standard layouts and read back with
// pdftotext: each box's amount stands inside its box, and the figures come
// from a model of the employees' year written here from what the test
// posted (wages and taxes month by month, the social security wage base, a
// 401(k) deduction summed into box 12a, typed corrections), not through the
// program's W-2 amounts. The W-3 shows each box's total over the run's
// employees plus its own typed correction.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "forms/form_field_words.h"
#include "forms/form_run_state.h"
#include "forms/form_test_employees.h"
#include "forms/standard_layouts.h"
#include "printed_forms_fixture.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "payroll/w2_setup.h"
#include "payroll/w2_typed_amounts.h"

namespace {

using formstest::PdfWord;
using formstest::PdfWords;
using formstest::WordsOfField;

constexpr double kWageBase = 60600.00;  // the default base without tax tables
constexpr std::int32_t kBoxes = 14;     // boxes 1 to 11 and 12a to 12c
constexpr std::int32_t kFirstW2Field = 25821;
constexpr std::int32_t kFirstW3Field = 26794;

double Cents(double x) { return std::round(x * 100.0) / 100.0; }

// An amount as the form prints it: grouped, two decimals, no symbol.
std::string Figure(double amount) {
  const long long cents = std::llround(std::fabs(amount) * 100);
  std::string whole = std::to_string(cents / 100);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ",");
  char text[64];
  std::snprintf(text, sizeof text, "%s%s.%02lld", amount < 0 ? "-" : "", whole.c_str(), cents % 100);
  return text;
}

// What a box shows of an amount: nothing for 0, else its figure.
std::vector<std::string> Shown(double amount) {
  if (Cents(amount) == 0) return {};
  return {Figure(Cents(amount))};
}

// One employee's year as the model sees it: what was posted and typed.
struct Year {
  double federalWages = 0, federalTax = 0, ssWages = 0, ssTax = 0, medicareWages = 0, medicareTax = 0, k401 = 0;
  std::map<std::int32_t, double> typed;  // box → the amount typed over it
};

// Box 1 to 14 (12 is box 12a) of the model.
double ModelBox(const Year& y, std::int32_t box) {
  if (y.typed.count(box) != 0) return y.typed.at(box);
  switch (box) {
    case 1: return Cents(y.federalWages);
    case 2: return Cents(y.federalTax);
    case 3: return Cents(std::min(y.ssWages, kWageBase));
    case 4: return Cents(y.ssTax);
    case 5: return Cents(y.medicareWages);
    case 6: return Cents(y.medicareTax);
    case 12: return Cents(y.k401);
    default: return 0.0;
  }
}

class PrintedW2Forms : public formstest::PrintedFormsTest {
 protected:
  void SetUp() override {
    PrintedFormsTest::SetUp();
    if (IsSkipped()) return;
    for (const char* code : {"FED ", "FSOC", "FMED"}) categories_[code] = TaxWithCategory(code);
    k401_ = NewCategory(payroll_category::kDeductions);
    W2Setup_SetBoxCategory(2, k401_, true);  // box 12a
    ASSERT_TRUE(W2Setup_StoreDefault(0, "D"));
  }
  static std::int32_t NewCategory(std::int16_t type) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, type, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
    Put<std::int16_t>(r, payroll_category::kTypeCode, type);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    EndUpdate();
    return id;
  }
  static std::int32_t TaxWithCategory(const char* code) {
    const std::int32_t category = NewCategory(payroll_category::kTaxes);
    EXPECT_TRUE(BeginUpdate());
    std::int32_t tax = 0;
    NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &tax);
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
    PutFieldText(r, payroll_tax::kCode, code, payroll_tax::kCodeLength);
    Put<std::int32_t>(r, payroll_tax::kCategory, category);
    ReleaseRecord(payroll_tax::kRecordType, tax);
    EndUpdate();
    return category;
  }
  // Posts an amount over the year's months, the way paychecks add up.
  static void PostYear(std::int32_t employee, std::int32_t category, std::int16_t selector, double amount) {
    const double first = Cents(amount * 0.4);
    ASSERT_TRUE(BeginUpdate());
    AddToPayrollHistory(employee, category, selector, first, 0);
    AddToPayrollHistory(employee, category, selector, Cents(amount - first), 5);
    EndUpdate();
  }
  std::int32_t Employee(const Year& y) {
    const std::int32_t e = formstest::NewEmployeeWithW2();
    PostYear(e, categories_["FED "], 2, y.federalWages);
    PostYear(e, categories_["FED "], 0, y.federalTax);
    PostYear(e, categories_["FSOC"], 2, y.ssWages);
    PostYear(e, categories_["FSOC"], 0, y.ssTax);
    PostYear(e, categories_["FMED"], 2, y.medicareWages);
    PostYear(e, categories_["FMED"], 0, y.medicareTax);
    PostYear(e, k401_, 0, y.k401);
    for (const auto& [box, amount] : y.typed) EXPECT_TRUE(W2_StoreTypedAmount(e, box, amount)) << box;
    return e;
  }
  std::vector<PdfWord> Print(std::int32_t formType, const std::vector<std::int32_t>& records) {
    const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(formType, 0));
    return PrintToWords(formType, records, layout, LoadFormFieldIds());
  }
  // Random years: one over the social security wage base, some with typed
  // corrections.
  static std::vector<Year> Years(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> wages(1500000, 9500000), share(5, 25);
    std::vector<Year> years;
    for (int n = 0; n < count; ++n) {
      Year y;
      y.federalWages = wages(random) / 100.0;
      y.ssWages = n == 0 ? kWageBase + 12345.67 : y.federalWages;
      y.medicareWages = y.ssWages;
      y.federalTax = Cents(y.federalWages * share(random) / 100.0);
      y.ssTax = Cents(std::min(y.ssWages, kWageBase) * 0.062);
      y.medicareTax = Cents(y.medicareWages * 0.0145);
      y.k401 = Cents(y.federalWages * 0.05);
      if (n % 2 == 1) y.typed[1] = Cents(y.federalWages + share(random) * 10.0);
      if (n == 2) y.typed[10] = 1234.56;
      years.push_back(y);
    }
    return years;
  }

  std::map<std::string, std::int32_t> categories_;
  std::int32_t k401_ = 0;
};

// The field of W-2 box 1 to 14 (12 being box 12a).
std::int32_t W2Field(std::int32_t box) { return kFirstW2Field + box - 1; }

TEST_F(PrintedW2Forms, EachW2BoxShowsTheModelsAmountInsideItsBox) {
  std::mt19937 random(2026);
  const std::vector<Year> years = Years(random, 4);
  std::vector<std::int32_t> employees;
  for (const Year& y : years) employees.push_back(Employee(y));
  const std::vector<PdfWord> words = Print(18, employees);
  for (std::size_t page = 0; page < years.size(); ++page) {
    for (std::int32_t box = 1; box <= kBoxes; ++box) {
      const std::vector<std::string> shown = WordsOfField(words, 18, W2Field(box), static_cast<int>(page));
      EXPECT_EQ(shown, Shown(ModelBox(years[page], box))) << "employee " << page << " box " << box;
    }
    const std::vector<std::string> code = WordsOfField(words, 18, 25839, static_cast<int>(page));
    EXPECT_EQ(code, std::vector<std::string>{"D"}) << page;
  }
}

TEST_F(PrintedW2Forms, EachW3BoxShowsTheSumOfItsW2sPlusItsOwnCorrection) {
  std::mt19937 random(1096);
  const std::vector<Year> years = Years(random, 3);
  std::vector<std::int32_t> employees;
  for (const Year& y : years) employees.push_back(Employee(y));
  // A typed total of box 2 is kept as the W-3's correction of that box.
  double box2 = 0;
  for (const Year& y : years) box2 += ModelBox(y, 2);
  const double typedBox2 = Cents(box2 + 77.77);
  ASSERT_TRUE(W3_StoreTypedTotal(2, employees, typedBox2));
  // The run's employees make one W-3.
  const std::vector<PdfWord> words = Print(19, employees);
  EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const PdfWord& w) { return w.page > 0; }), 0);
  for (std::int32_t box = 1; box <= 11; ++box) {
    double expected = 0;
    for (const Year& y : years) expected += ModelBox(y, box);
    if (box == 2) expected = typedBox2;
    EXPECT_EQ(WordsOfField(words, 19, kFirstW3Field + box - 1, 0), Shown(expected)) << "box " << box;
  }
  double deferred = 0;
  for (const Year& y : years) deferred += ModelBox(y, 12);
  EXPECT_EQ(WordsOfField(words, 19, 26805, 0), Shown(deferred));
  EXPECT_EQ(WordsOfField(words, 19, 26791, 0), std::vector<std::string>{std::to_string(years.size())});
}

}  // namespace

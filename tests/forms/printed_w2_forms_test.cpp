// The W-2 and W-3 printed to PDF on their standard layouts and read back with
// pdftotext: each box's amount stands inside its box, and the figures come
// from a model of the employees' year written here from what the test
// posted (wages and taxes month by month, the social security wage base, a
// 401(k) deduction summed into box 12a, typed corrections, state and local
// taxes), not through the program's W-2 amounts. The W-3 shows each box's
// total over the run's employees plus its own typed correction.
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
#include "data/text_records.h"
#include "data/updates.h"
#include "forms/form_run_state.h"
#include "objects/field_dictionary.h"
#include "forms/form_test_employees.h"
#include "forms/standard_layouts.h"
#include "printed_forms_fixture.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "payroll/card_id_text.h"
#include "payroll/w2_setup.h"
#include "payroll/w2_box_amounts.h"
#include "payroll/w2_typed_amounts.h"

namespace {

using formstest::PdfWord;
using formstest::Cents;
using formstest::Shown;

constexpr double kWageBase = 60600.00;  // the default base without tax tables
constexpr std::int32_t kBoxes = 14;     // boxes 1 to 11 and 12a to 12c
constexpr std::int32_t kFirstW2Field = 25821;
constexpr std::int32_t kFirstW3Field = 26794;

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

  // A state (area 1) or local (area 2) income tax category of the code.
  static std::int32_t IncomeTax(const char* name, std::uint32_t area, const char* code) {
    const std::int32_t category = NewCategory(payroll_category::kTaxes);
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    Put<std::uint32_t>(r, payroll_category::kFlags, area << 16);
    PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
    PutFieldText(r, payroll_category::kTaxCode, code, 5);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    EndUpdate();
    return category;
  }
  static void StateRecord(const char* code, const char* employerId) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t state = 0;
    NewRecord(payroll_tax::kRecordType, payroll_tax::kKindState, &state);
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, state, payroll_tax::kSize);
    PutFieldText(r, payroll_tax::kCode, code, payroll_tax::kCodeLength);
    PutFieldText(r, payroll_tax::kStateIdText1, employerId, payroll_tax::kStateIdTextLength);
    ReleaseRecord(payroll_tax::kRecordType, state);
    EndUpdate();
  }
  // The words of line k (from 0) of a form: the element's rectangle moved
  // down k lines and one line high.
  static std::vector<std::string> WordsOfLine(const std::vector<PdfWord>& words, std::int32_t field, int page, int k) {
    constexpr double kLine = 333;
    const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(18, 0));
    const std::vector<std::int16_t> ids = LoadFormFieldIds();
    for (const FormElement& e : layout.elements) {
      if (FormElementKind(e) != kFormElementData || e.item < 1 || ids[static_cast<std::size_t>(e.item - 1)] != field)
        continue;
      const double top = e.rect.top + k * kLine;
      std::vector<std::string> inside;
      for (const PdfWord& w : words) {
        if (w.page == page && w.left >= e.rect.left - 1 && w.right <= e.rect.right + 1 && w.top >= top - 1 &&
            w.bottom <= top + kLine + 1)
          inside.push_back(w.text);
      }
      return inside;
    }
    ADD_FAILURE() << "no W-2 element shows field " << field;
    return {};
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
  const std::vector<PdfWord> words = PrintStandard(18, employees);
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
  const std::vector<PdfWord> words = PrintStandard(19, employees);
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

// Three states and a locality need two W-2s, two lines of each kind to a
// form: each line's state, employer's state ID (of the one state with a
// record), wages and tax, and the locality's name, wages and tax stand in
// their columns, line by line; the social security number stands in box a
// of both.
TEST_F(PrintedW2Forms, TheSocialSecurityNumberAndEachStateAndLocalLineStandInTheirBoxes) {
  struct Line {
    const char* name;
    std::uint32_t area;
    const char* code;
    const char* employerId;  // shown on the line, from the state's record
    double wages, tax;
  };
  const Line lines[] = {{"Ohio", 1, "OH", "OH 55-1234", 41250.00, 1250.55},
                        {"Columbus", 2, "OHCO", "", 41250.00, 825.10},
                        {"California", 1, "CA", "", 12000.40, 480.00},
                        {"New York", 1, "NY", "", 9000.00, 366.25}};
  StateRecord("OH", "OH 55-1234");
  const std::int32_t e = formstest::NewEmployeeWithW2();
  ASSERT_TRUE(Card_StoreIdText(e, "123-45-6789", 5846));
  std::vector<const Line*> states, locals;
  for (const Line& l : lines) {
    const std::int32_t category = IncomeTax(l.name, l.area, l.code);
    PostYear(e, category, 2, l.wages);
    PostYear(e, category, 0, l.tax);
    (l.area == 1 ? states : locals).push_back(&l);
  }
  const std::vector<PdfWord> words = PrintStandard(18, {e});
  for (int page = 0; page < 2; ++page) {
    EXPECT_EQ(WordsOfField(words, 18, 5846, page), (std::vector<std::string>{"123-45-6789"})) << page;
  }
  EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const PdfWord& w) { return w.page > 1; }), 0);
  using Words = std::vector<std::string>;
  for (std::size_t n = 0; n < 4; ++n) {
    const int page = static_cast<int>(n / 2), k = static_cast<int>(n % 2);
    const Line* s = n < states.size() ? states[n] : nullptr;
    const Line* l = n < locals.size() ? locals[n] : nullptr;
    EXPECT_EQ(WordsOfLine(words, 25851, page, k), s ? Words{s->code} : Words{}) << n;
    EXPECT_EQ(WordsOfLine(words, 25852, page, k), (s && *s->employerId ? Words{"OH", "55-1234"} : Words{})) << n;
    EXPECT_EQ(WordsOfLine(words, 25853, page, k), s ? Shown(s->wages) : Words{}) << n;
    EXPECT_EQ(WordsOfLine(words, 25854, page, k), s ? Shown(s->tax) : Words{}) << n;
    EXPECT_EQ(WordsOfLine(words, 25855, page, k), l ? Words{l->name} : Words{}) << n;
    EXPECT_EQ(WordsOfLine(words, 25856, page, k), l ? Shown(l->wages) : Words{}) << n;
    EXPECT_EQ(WordsOfLine(words, 25857, page, k), l ? Shown(l->tax) : Words{}) << n;
  }
}

// The W-3's state: the W-3's own texts when typed; else the state the run's
// employees share, with the employer's ID from that state's record, or
// "Several states" and no ID when they differ.
TEST_F(PrintedW2Forms, TheW3sStateIsItsOwnOrTheOneItsEmployeesShare) {
  StateRecord("OH", "OH-5512");
  const std::int32_t ohio = IncomeTax("Ohio", 1, "OH"), california = IncomeTax("California", 1, "CA");
  const auto employeeOf = [&](std::int32_t state) {
    const std::int32_t e = formstest::NewEmployeeWithW2();
    PostYear(e, state, 0, 100.00);
    return e;
  };
  const std::int32_t a = employeeOf(ohio), b = employeeOf(ohio), c = employeeOf(california);
  using Words = std::vector<std::string>;
  const struct {
    std::vector<std::int32_t> employees;
    const char *typedCode, *typedId;
    Words code, id;
  } cases[] = {{{a, b}, "", "", {"OH"}, {"OH-5512"}},
               {{a, c}, "", "", {"Several", "states"}, {}},
               {{a, c}, "NY", "", {"NY"}, {"NY"}},
               {{a, c}, "NY", "NY-778", {"NY"}, {"NY-778"}}};
  for (const auto& k : cases) {
    W3_StoreText(9, k.typedCode);
    W3_StoreText(10, k.typedId);
    const std::vector<PdfWord> words = PrintStandard(19, k.employees);
    EXPECT_EQ(WordsOfField(words, 19, 26808, 0), k.code) << k.typedCode << k.typedId;
    EXPECT_EQ(WordsOfField(words, 19, 26809, 0), k.id) << k.typedCode << k.typedId;
  }
}

// A locality is named by its history record's own text when it has one,
// else by its category's name.
TEST_F(PrintedW2Forms, EachLocalityIsNamedByItsHistorysTextOrItsCategory) {
  const std::int32_t e = formstest::NewEmployeeWithW2();
  const std::int32_t named = IncomeTax("OHCO", 2, "OHCO"), plain = IncomeTax("Dayton", 2, "OHDA");
  for (const std::int32_t category : {named, plain}) {
    PostYear(e, category, 2, 1000.00);
    PostYear(e, category, 0, 20.00);
  }
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t history = FindPayrollHistoryRecord(e, named, 0);
  const std::int32_t text = SetType2Text(1, kRecordTypePayrollHistory, history, 0, "Columbus");
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, history, payroll_history::kSize);
  PutField<std::int32_t>(r, 40, text);
  ReleaseRecord(kRecordTypePayrollHistory, history);
  EndUpdate();
  const std::vector<PdfWord> words = PrintStandard(18, {e});
  EXPECT_EQ(WordsOfLine(words, 25855, 0, 0), std::vector<std::string>{"Columbus"});
  EXPECT_EQ(WordsOfLine(words, 25855, 0, 1), std::vector<std::string>{"Dayton"});
}

// The W-3's own texts (the other EIN, the contact, the kind of employer)
// and the kind of payer stand in their boxes.
TEST_F(PrintedW2Forms, TheW3sContactTextsAndKindsOfPayerAndEmployerStandInTheirBoxes) {
  using Words = std::vector<std::string>;
  const struct {
    std::int32_t n;
    const char* text;
    Words shown;
  } texts[] = {{1, "98-7654321", {"98-7654321"}}, {2, "Ann Reyes", {"Ann", "Reyes"}},
               {3, "ann@example.com", {"ann@example.com"}}, {4, "614", {"614"}},
               {5, "555-0142", {"555-0142"}}, {6, "937", {"937"}}, {7, "555-0199", {"555-0199"}},
               {8, "State/local non-501c", {"State/local", "non-501c"}}};
  const std::int32_t e = formstest::NewEmployeeWithW2();
  for (const auto& t : texts) EXPECT_TRUE(W3_StoreText(t.n, t.text)) << t.n;
  const std::vector<PdfWord> words = PrintStandard(19, {e});
  for (const auto& t : texts) EXPECT_EQ(WordsOfField(words, 19, 27716 + t.n - 1, 0), t.shown) << t.n;
  EXPECT_EQ(WordsOfField(words, 19, 26829, 0), Words{"X"});
  EXPECT_EQ(WordsOfField(words, 19, 26806, 0), Words{"941"});
}

// Each box 13 mark field shows the mark for its own bit of the W-2
// record's flags and for no other; flag 4 has no field.
TEST_F(PrintedW2Forms, EachBox13MarkFieldFollowsItsOwnFlag) {
  const std::int32_t fieldOfBit[] = {25845, 25848, 25847, 0, 25849, 25850};
  const std::int32_t e = formstest::NewEmployeeWithW2();
  for (std::uint32_t bit = 0; bit < 6; ++bit) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(12, Employee_W2RecordId(e), 220);
    PutField<std::uint32_t>(r, 168, 1u << bit);
    ReleaseRecord(12, Employee_W2RecordId(e));
    EndUpdate();
    for (const std::int32_t field : fieldOfBit) {
      if (field == 0) continue;
      char out[256] = {};
      ASSERT_NE(ComputedFieldCallbackOf(field), nullptr) << field;
      ComputedFieldCallbackOf(field)(e, out);
      EXPECT_EQ(std::string(out), field == fieldOfBit[bit] ? "X" : "") << "bit " << bit << " field " << field;
    }
  }
}

}  // namespace

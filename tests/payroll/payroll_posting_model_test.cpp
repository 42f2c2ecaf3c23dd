// Random paycheck postings and journal lines, openings and reversals, with
// the links that steer them changed in between (and a deduction made and
// deleted among them), the social security wage base switched (0 among
// its values) and W-2 boxes and W-3 rows typed, vendors' payment lines
// posted and taken off and their 1099 amounts typed, against a model of
// the payroll records written from the rules of the history, the wage
// bases, the W-2 boxes and the 1099 amounts alone. The vendors' 1099
// amounts are checked after each vendor step, and once more when the
// payroll year is at last set back a year.
// After each step the history records equal the model's, none is empty
// and no companion stands alone; both sides of every id list agree, the
// use counts equal the references, and W-2 boxes 1 to 18 and the W-3 rows
// equal the model's (the lists after each change of them, the lists and
// forms every tenth step).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "core/dates.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "objects/balance_updaters.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "payroll/accrual_category_edits.h"
#include "payroll/new_payroll_year.h"
#include "payroll/card_1099_adjustments.h"
#include "payroll/card_1099_amounts.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_frame.h"
#include "payroll/payroll_category_links.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_rows.h"
#include "payroll/w2_box_amounts.h"
#include "payroll/w2_setup.h"
#include "payroll/w2_typed_amounts.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

constexpr std::int32_t kAccrualKind = 127;
constexpr std::int32_t kDeductionKind = 106;
constexpr int kAccrualCount = 84;
constexpr int kCardW2 = 304;
constexpr int kCardWorkTax = 308;
constexpr int kStateUnemployment = 68;
constexpr int kStateDisability = 72;
// The social security wage bases the random steps switch between: none,
// one few wages stay under, and the year's.
constexpr double kWageBases[] = {0.0, 1000.00, 184500.00};
constexpr std::int16_t kPayLiabilitiesKind = 232;
constexpr std::int16_t kPayrollYear = 2026;
constexpr std::int16_t kPayrollInUseFlag = 792;
// The names of the base categories, base 0 first; the last is left out,
// so that nothing can exempt a wage from base 7 or take a deduction off it.
const char* const kBaseNames[] = {"Federal Income Tax Wages", "State Income Tax Wages", "Local Income Tax Wages",
                                  "Medicare Wages",           "Social Security Wages", "Federal Unemployment Wages",
                                  "State Unemployment Wages"};

using Key = std::tuple<std::int32_t, std::int32_t, std::int16_t>;  // employee, category, selector
// The opening, then the twelve months, in cents (thousandths for selector 1).
using Units = std::array<long long, 13>;

bool IsEmpty(const Units& u) {
  return std::all_of(u.begin(), u.end(), [](long long x) { return x == 0; });
}

// Thousandths to cents, halves away from zero (the cases hold no halves).
long long ToCents(long long thousandths) {
  const long long magnitude = (std::llabs(thousandths) + 5) / 10;
  return thousandths < 0 ? -magnitude : magnitude;
}

double Cents(double x) { return std::round(x * 100.0) / 100.0; }

struct ModelCategory {
  std::int32_t id = 0;
  std::int16_t type = 0;
  std::uint32_t flags = 0;
  int base = -1;  // taxes: the wage base, flag bits 16 to 19
};

struct ModelEmployee {
  std::int32_t id = 0;
  std::vector<std::int32_t> taxes;       // list 75
  std::vector<std::int32_t> categories;  // list 77
  bool worksInState = false;
  std::array<long long, 18> adjustments{};  // cents, box s + 1 in slot s
};

// A vendor that reports its payments in one 1099 slot (0 none), with the
// adjustments of its 1099 record in cents: slot s in amount s - 1, slots
// 18 and 19 in amounts 13 and 14.
struct ModelVendor {
  std::int32_t id = 0;
  std::int16_t slot = 0;
  std::array<long long, 17> adjustments{};
};

// A vendor's journal line: the amount as stored, in cents.
struct VendorLine {
  std::int32_t id;
  std::int32_t vendor;
  long long cents;
  bool credit;
  bool spendMoney;
  bool payment;  // journal class 3
  bool inYear;
};

// A posting as the paycheck hands it over: thousandths of a dollar or an
// hour, and the month (-1 the opening).
struct Posting {
  std::int32_t employee;
  std::int32_t category;
  long long amount;
  long long hours;
  std::int32_t month;
};

// A paycheck's journal line: its posting, the sign of its amount and the
// marks that change what it posts.
struct Line {
  std::int32_t id;
  Posting posting;  // month -1 or out of range: a date outside the payroll year
  bool credit;
  bool flagI;
  bool liabilityPayment;
};

class PayrollPostingModelTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    for (int b = 0; b < 7; ++b) bases_[static_cast<std::size_t>(b)] = Category(payroll_category::kTaxes, kBaseNames[b]);
    fed_ = TaxWithCategory("FED ", 0);
    ss_ = TaxWithCategory("FSOC", 4);
    medicare_ = TaxWithCategory("FMED", 3);
    credit_ = TaxWithCategory("EIC ", 0);
    state_ = TaxWithCategory("CA  ", 1);
    local_ = TaxWithCategory("NYC ", 2);
    stateTax_ = PayrollTax_FindByCode("CA  ");
    medicareMatch_ = Expense("Medicare Match", 0);
    ssMatch_ = Expense("Social Security Match", 1);
    futa_ = Expense("FUTA", 2);
    sui_ = Expense("State Unemployment", 3);
    sdi_ = Expense("State Disability", 6);
    workersComp_ = Expense("Workers Compensation", 4);
    wage_ = Wage("Salary", 0, false);
    tipped_ = Wage("Tips Reported", 1, false);
    allocated_ = Wage("Allocated Tips", 2, false);
    hourly_ = Wage("Hourly", 0, true);
    overtime_ = Wage("Overtime", 3, true);
    pension_ = Remember(Category(payroll_category::kDeductions, "Pension"));
    union_ = Remember(Category(payroll_category::kDeductions, "Union Dues"));
    vacation_ = Remember(Category(payroll_category::kAccruals, "Vacation"));
    SetCompanyLong(kCompanyPayrollIdAOffset, 525, medicareMatch_);
    SetCompanyLong(kCompanyPayrollIdBOffset, 525, ssMatch_);
    SetCompanyLong(kCompanyPayrollIdCOffset, 525, futa_);
    StateRecord();
    SocialSecurityWageBase(wageBase_);
    SetCurrentPayrollYear(kPayrollYear);
    accrualMember_ = FindPayrollCategoryMember(kAccrualKind);
    // Vendors' payments are tracked while payroll is available and in use.
    PayrollAvailable = true;
    ASSERT_TRUE(BeginUpdate());
    SetCompanyFlagBit(kPayrollInUseFlag, 1);
    EndUpdate();
  }
  void TearDown() override {
    PayrollAvailable = false;
    PayrollTest::TearDown();
  }

  std::int32_t Remember(std::int32_t id) {
    ModelCategory& c = categories_[id];
    c.id = id;
    c.type = PayrollCategory_GetTypeCode(id);
    c.flags = PayrollCategory_GetFlags(id);
    c.base = c.type == payroll_category::kTaxes ? static_cast<int>((c.flags >> 16) & 0xF) : -1;
    return id;
  }
  std::int32_t TaxWithCategory(const char* code, std::uint32_t base) {
    const std::int32_t category = Remember(PayrollTest::TaxWithCategory(code, base << 16));
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* c = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    PutFieldText(c, payroll_category::kTaxCode, code, 5);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    EndUpdate();
    return category;
  }
  std::int32_t Expense(const char* name, std::uint32_t mode) {
    return Remember(Category(payroll_category::kExpenses, name, mode << payroll_category::kModeShift));
  }
  // Mode in flag bits 3-4 (1 tips, 2 allocated tips); hourly by bit 1.
  std::int32_t Wage(const char* name, std::uint32_t mode, bool hourly) {
    return Remember(Category(payroll_category::kWages, name, (mode << 3) | (hourly ? payroll_category::kHourlyBit : 0)));
  }
  // California's state record names its unemployment and disability
  // expenses.
  void StateRecord() {
    const std::int32_t state = PayrollTest::State("CA", "California", "", "");
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, state, payroll_tax::kSize);
    PutField<std::int32_t>(r, kStateUnemployment, sui_);
    PutField<std::int32_t>(r, kStateDisability, sdi_);
    ReleaseRecord(payroll_tax::kRecordType, state);
    EndUpdate();
  }
  // An employee card with its W-2 adjustments, taxes and categories kept on
  // both sides, and California as the work state when it works there.
  ModelEmployee Employee(std::mt19937& random) {
    ModelEmployee e;
    for (std::int32_t tax : {fed_, ss_, medicare_, credit_, state_, local_}) {
      if (random() % 4 != 0) e.taxes.push_back(tax);
    }
    for (const auto& [id, c] : categories_) {
      if (c.type != payroll_category::kTaxes && random() % 3 != 0) e.categories.push_back(id);
    }
    e.worksInState = random() % 3 != 0;
    for (long long& a : e.adjustments) a = random() % 3 == 0 ? static_cast<long long>(random() % 20001) - 10000 : 0;
    EXPECT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeCard, card::kEmployee, &e.id);
    std::int32_t w2 = 0;
    NewRecord(12, 44, &w2);
    std::uint8_t* r = UseRecordAtLeast(12, w2, 220);
    PutField<std::int32_t>(r, 16, e.id);
    for (int s = 0; s < 18; ++s) PutField<double>(r, 24 + 8 * s, e.adjustments[static_cast<std::size_t>(s)] / 100.0);
    ReleaseRecord(12, w2);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, e.id, card::kRecordLength);
    PutField<std::int16_t>(c, card::kType, card::kEmployee);
    PutField<std::int32_t>(c, kCardW2, w2);
    PutField<std::int32_t>(c, kCardWorkTax, e.worksInState ? stateTax_ : 0);
    ReleaseRecord(kRecordTypeCard, e.id);
    StoreEmployeeIdList75(e.id, e.taxes);
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, e.id, e.categories);
    EndUpdate();
    for (std::int32_t tax : e.taxes) {
      employeesOf73_[tax].push_back(e.id);
    }
    for (std::int32_t category : e.categories) employeesOf74_[category].push_back(e.id);
    EXPECT_TRUE(BeginUpdate());
    for (const auto& [tax, ids] : employeesOf73_) StoreCategoryIdList73(tax, ids);
    for (const auto& [category, ids] : employeesOf74_) {
      StoreIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, category, ids);
    }
    EndUpdate();
    return e;
  }

  ModelVendor Vendor(std::int16_t slot) {
    ModelVendor v;
    v.slot = slot;
    EXPECT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeCard, kKindVendorCard, &v.id);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, v.id, card::kRecordLength);
    PutField<std::int16_t>(c, card::kType, kKindVendorCard);
    PutField<std::int16_t>(c, card::kReporting, slot);
    ReleaseRecord(kRecordTypeCard, v.id);
    EndUpdate();
    return v;
  }

  // ---- The model ----
  bool Paired(std::int32_t category) const {
    const ModelCategory& c = categories_.at(category);
    return c.type == payroll_category::kTaxes ||
           (c.type == payroll_category::kExpenses && ((c.flags >> payroll_category::kModeShift) & 7) <= 3);
  }
  void ModelAdd(std::int32_t employee, std::int32_t category, std::int16_t selector, long long units,
                std::int32_t month) {
    if (month < -1 || month > 11 || category == 0) return;
    if (categories_.at(category).type == payroll_category::kAccruals) selector = 1;
    const Key key{employee, category, selector};
    model_[key][static_cast<std::size_t>(month + 1)] += units;
    const bool paired = Paired(category) && selector != 1 && selector != 3;
    const Key other{employee, category, static_cast<std::int16_t>(selector == 0 ? 2 : 0)};
    if (paired) model_[other];
    if (IsEmpty(model_[key]) && (!paired || IsEmpty(model_[other]))) {
      model_.erase(key);
      if (paired) model_.erase(other);
    }
  }
  void ModelWageBase(std::int32_t employee, std::int32_t tax, long long cents, std::int32_t month, int base, int mode) {
    ModelAdd(employee, tax, 2, cents, month);
    if (base == 3) ModelAdd(employee, medicareMatch_, 2, cents, month);
    if (base == 4) {
      ModelAdd(employee, ssMatch_, 2, cents, month);
      if (mode == 1) {
        ModelAdd(employee, tax, 3, cents, month);
        ModelAdd(employee, ssMatch_, 3, cents, month);
      }
    }
  }
  std::int32_t OuterBase(const ModelEmployee& e, int base) const {
    if (base == 5) return futa_;
    if (!e.worksInState) return 0;
    return base == 6 ? sui_ : base == 7 ? sdi_ : 0;
  }
  std::int32_t BaseCategory(int base) const { return base < 7 ? bases_[static_cast<std::size_t>(base)] : 0; }
  bool Linked(std::int32_t category, std::int32_t base) const {
    const auto at = links_.find(category);
    return base != 0 && at != links_.end() && at->second.count(base) != 0;
  }
  void ModelPost(const Posting& p) {
    const ModelCategory& c = categories_.at(p.category);
    const bool accrual = c.type == payroll_category::kAccruals;
    const long long amount = accrual ? p.amount : ToCents(p.amount);
    if (amount == 0 && p.hours == 0) return;
    ModelAdd(p.employee, p.category, accrual ? 1 : 0, amount, p.month);
    if (p.hours != 0) ModelAdd(p.employee, p.category, 1, p.hours, p.month);
    if (amount == 0) return;
    const ModelEmployee& e = EmployeeOf(p.employee);
    if (c.type == payroll_category::kWages) {
      const int mode = static_cast<int>((c.flags >> 3) & 3);
      for (std::int32_t tax : e.taxes) {
        const int base = categories_.at(tax).base;
        if (!Linked(p.category, BaseCategory(base))) ModelWageBase(p.employee, tax, amount, p.month, base, mode);
      }
      for (int base = 5; base <= 7; ++base) {
        const std::int32_t outer = OuterBase(e, base);
        if (outer != 0 && !Linked(p.category, BaseCategory(base))) {
          ModelWageBase(p.employee, outer, amount, p.month, base, mode);
        }
      }
    } else if (c.type == payroll_category::kDeductions) {
      for (int base = 0; base < 8; ++base) {
        if (!Linked(p.category, BaseCategory(base))) continue;
        for (std::int32_t tax : e.taxes) {
          if (categories_.at(tax).base == base) ModelWageBase(p.employee, tax, -amount, p.month, base, -1);
        }
        const std::int32_t outer = base >= 5 ? OuterBase(e, base) : 0;
        if (outer != 0) ModelWageBase(p.employee, outer, -amount, p.month, base, -1);
      }
    }
  }
  // A journal line posted (sign 1) or reversed (-1): a credit's amount
  // negative; a line of the pay-liabilities window or dated outside the
  // payroll year posts nothing; a flag-I line posts a deduction's or tax's
  // amount negated and nothing else; a wage's hours come off the accruals
  // it feeds that the employee has.
  void ModelLine(const Line& line, int sign) {
    const Posting& p = line.posting;
    if (line.liabilityPayment || p.month < 0 || p.month > 11) return;
    const long long amount = sign * (line.credit ? -p.amount : p.amount);
    const std::int16_t type = categories_.at(p.category).type;
    if (line.flagI) {
      if (type == payroll_category::kDeductions || type == payroll_category::kTaxes) {
        ModelPost({p.employee, p.category, -amount, 0, p.month});
      }
      return;
    }
    ModelPost({p.employee, p.category, amount, sign * p.hours, p.month});
    if (type != payroll_category::kWages) return;
    const ModelEmployee& e = EmployeeOf(p.employee);
    if (std::find(vacationSources_.begin(), vacationSources_.end(), p.category) == vacationSources_.end()) return;
    if (std::find(e.categories.begin(), e.categories.end(), vacation_) == e.categories.end()) return;
    ModelPost({p.employee, vacation_, -sign * p.hours, 0, p.month});
  }
  const ModelEmployee& EmployeeOf(std::int32_t id) const {
    return *std::find_if(employees_.begin(), employees_.end(), [&](const ModelEmployee& x) { return x.id == id; });
  }
  // The twelve months of a record of the model, in cents.
  long long ModelYear(std::int32_t employee, std::int32_t category, std::int16_t selector) const {
    const auto at = model_.find({employee, category, selector});
    if (at == model_.end()) return 0;
    long long sum = 0;
    for (int m = 1; m <= 12; ++m) sum += at->second[static_cast<std::size_t>(m)];
    return sum;
  }
  double ModelBox(const ModelEmployee& e, int box) const {
    const double r = e.adjustments[static_cast<std::size_t>(box - 1)] / 100.0;
    const auto year = [&](std::int32_t category, std::int16_t selector) {
      return ModelYear(e.id, category, selector) / 100.0;
    };
    double wages = year(ss_, 2), tips = year(ss_, 3);
    switch (box) {
      case 1: return Cents(year(fed_, 2) + r);
      case 2: return Cents(year(fed_, 0) + r);
      case 3:
        if (wages > wageBase_) {
          tips = Cents(wageBase_ / wages * tips);
          wages = wageBase_;
        }
        return Cents(wages + (r - tips));
      case 4: return Cents(year(ss_, 0) + r);
      case 5: return Cents(year(medicare_, 2) + r);
      case 6: return Cents(year(medicare_, 0) + r);
      case 7:
        // Without wages the tips stay, whatever the base.
        if (wages != 0 && wages >= wageBase_) tips = Cents(wageBase_ / wages * tips);
        return Cents(tips + r);
      case 8: {
        double sum = r;
        for (const auto& [id, c] : categories_) {
          if (((c.flags >> 3) & 3) == 2) sum += year(id, 0);
        }
        return Cents(sum);
      }
      case 9: return Cents(r - year(credit_, 0));
      default: {
        double sum = r;
        for (std::int32_t category : boxLists_[static_cast<std::size_t>(box - 10)]) sum += year(category, 0);
        return Cents(sum);
      }
    }
  }

  // ---- What the company file holds ----
  struct Stored {
    std::array<double, 26> amounts{};  // from the amount at 48 to the last month
  };
  static std::map<Key, Stored> Records() {
    std::map<Key, Stored> all;
    for (std::uint8_t* r = FirstRecord(kRecordTypePayrollHistory, 2); r != nullptr;
         r = NextRecord(kRecordTypePayrollHistory, 2)) {
      Stored s;
      for (int i = 0; i < 26; ++i) s.amounts[static_cast<std::size_t>(i)] = GetField<double>(r, payroll_history::kAmount + 8 * i);
      all[{GetField<std::int32_t>(r, payroll_history::kEmployee), GetField<std::int32_t>(r, payroll_history::kCategory),
           GetField<std::int16_t>(r, payroll_history::kSelector)}] = s;
      ReleaseRecord(kRecordTypePayrollHistory, RecordImageId(r));
    }
    return all;
  }
  void RecordsMatch() const {
    const std::map<Key, Stored> records = Records();
    for (const auto& [key, s] : records) {
      const auto [employee, category, selector] = key;
      SCOPED_TRACE(testing::Message() << "employee " << employee << " category " << category << " selector " << selector);
      ASSERT_TRUE(model_.count(key)) << "a record the model does not hold";
      const double scale = selector == 1 ? 1000.0 : 100.0;
      const Units& u = model_.at(key);
      EXPECT_EQ(s.amounts[0], 0.0) << "the amount";
      EXPECT_NEAR(s.amounts[1], u[0] / scale, 1e-9) << "the opening";
      for (int i = 2; i < 14; ++i) EXPECT_EQ(s.amounts[static_cast<std::size_t>(i)], 0.0) << "further amount " << i - 2;
      for (int m = 0; m < 12; ++m) {
        EXPECT_NEAR(s.amounts[static_cast<std::size_t>(14 + m)], u[static_cast<std::size_t>(m + 1)] / scale, 1e-9)
            << "month " << m;
      }
      const bool empty = std::all_of(s.amounts.begin(), s.amounts.end(), [](double x) { return x == 0; });
      const bool paired = Paired(category) && (selector == 0 || selector == 2);
      const Key other{employee, category, static_cast<std::int16_t>(selector == 0 ? 2 : 0)};
      if (paired) EXPECT_TRUE(records.count(other)) << "a lone companion";
      if (empty) EXPECT_TRUE(paired && records.count(other)) << "an empty record";
    }
    for (const auto& [key, units] : model_) EXPECT_TRUE(records.count(key)) << "a record missing";
  }
  static bool Has(const std::vector<std::int32_t>& ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  template <typename T = std::int32_t>
  static T FieldOf(std::int32_t category, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    const auto value = GetField<T>(r, offset);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    return value;
  }
  // Both sides of every list, and the counts that follow them.
  void LinksAgree() const {
    std::vector<std::int32_t> all;
    for (const auto& [id, c] : categories_) all.push_back(id);
    for (std::int32_t b : bases_) all.push_back(b);
    std::map<std::int32_t, int> uses;
    for (std::int32_t other : all) {
      ++uses[FieldOf(other, payroll_category::kCalculationBasis)];
      ++uses[FieldOf(other, payroll_category::kLimitBasis)];
    }
    std::array<std::vector<std::int32_t>, w2_setup::kBoxes> boxLists;
    for (std::int32_t n = 0; n < w2_setup::kBoxes; ++n) {
      boxLists[static_cast<std::size_t>(n)] =
          LoadIdList(static_cast<std::int16_t>(w2_setup::kBoxListBase + n), payroll_tax::kRecordType, W2Setup_Id());
    }
    for (std::int32_t n = 0; n < w2_setup::kBoxes; ++n) {
      const std::vector<std::int32_t>& ids = boxLists[static_cast<std::size_t>(n)];
      EXPECT_EQ(std::set<std::int32_t>(ids.begin(), ids.end()), boxLists_[static_cast<std::size_t>(n)]) << "box list " << n;
    }
    for (std::int32_t a : all) {
      SCOPED_TRACE(testing::Message() << "category " << a);
      const std::vector<std::int32_t> forward = LoadCategoryIdList72(a);
      const auto wanted = links_.find(a);
      EXPECT_EQ(std::set<std::int32_t>(forward.begin(), forward.end()),
                wanted == links_.end() ? std::set<std::int32_t>{} : wanted->second)
          << "list 72";
      EXPECT_EQ(std::set<std::int32_t>(forward.begin(), forward.end()).size(), forward.size()) << "list 72 twice";
      for (std::int32_t b : forward) EXPECT_TRUE(Has(LoadCategoryIdList71(b), a)) << "72 without 71";
      for (std::int32_t b : LoadCategoryIdList71(a)) EXPECT_TRUE(Has(LoadCategoryIdList72(b), a)) << "71 without 72";
      const std::vector<std::int32_t> employees =
          LoadIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, a);
      for (std::int32_t e : employees) {
        EXPECT_TRUE(Has(LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, e), a)) << "74 without 77";
      }
      for (std::int32_t e : LoadCategoryIdList73(a)) EXPECT_TRUE(Has(LoadEmployeeIdList75(e), a)) << "73 without 75";
      const std::vector<std::int32_t> accruals = LoadIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, a);
      for (std::int32_t accrual : accruals) {
        EXPECT_TRUE(Has(AccrualCategory_Sources(accrual), a)) << "76 without 224";
      }
      for (std::int32_t wage : AccrualCategory_Sources(a)) {
        EXPECT_TRUE(Has(LoadIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, wage), a))
            << "224 without 76";
      }
      // Only an hourly wage keeps a count of the accruals that name it.
      if (categories_.count(a) && categories_.at(a).type == payroll_category::kWages &&
          (categories_.at(a).flags & payroll_category::kHourlyBit) != 0) {
        EXPECT_EQ(FieldOf<std::int16_t>(a, kAccrualCount), static_cast<std::int16_t>(accruals.size())) << "the count of accruals";
      }
      EXPECT_EQ(FieldOf(a, payroll_category::kUseCount), uses[a]) << "the use count";
      const std::vector<std::int32_t> boxes = LoadIdList(w2_setup::kCategoryBoxes, kRecordTypePayrollCategory, a);
      for (std::int32_t n = 0; n < w2_setup::kBoxes; ++n) {
        const bool inList = Has(boxLists[static_cast<std::size_t>(n)], a);
        EXPECT_EQ(inList, Has(boxes, n + 1)) << "box list " << n << " against list 70";
      }
    }
    for (const ModelEmployee& e : employees_) {
      for (std::int32_t c : LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, e.id)) {
        EXPECT_TRUE(Has(LoadIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, c), e.id))
            << "77 without 74";
      }
      for (std::int32_t t : LoadEmployeeIdList75(e.id)) EXPECT_TRUE(Has(LoadCategoryIdList73(t), e.id)) << "75 without 73";
    }
  }
  // A vendor's payments of the payroll year (or the year before): its
  // payment lines dated in the year, counted the other way round when
  // exactly one of spend money and credit holds.
  long long ModelPayments(const ModelVendor& v, bool payrollYear = true) const {
    long long cents = 0;
    for (const VendorLine& line : vendorLines_) {
      if (line.vendor != v.id || !line.payment || line.inYear != payrollYear) continue;
      cents += line.spendMoney != line.credit ? -line.cents : line.cents;
    }
    return cents;
  }
  static int AmountIndex(int slot) { return slot == 18 ? 13 : slot == 19 ? 14 : slot - 1; }
  // Slot 1 to 19: the payments when the slot is the vendor's, plus the
  // slot's adjustment; nothing for any other slot.
  double ModelCard1099(const ModelVendor& v, int slot) const {
    if (slot < 1 || slot > 19) return 0.0;
    const long long tracked = v.slot == slot ? ModelPayments(v) : 0;
    return (tracked + v.adjustments[static_cast<std::size_t>(AmountIndex(slot))]) / 100.0;
  }
  void VendorsMatch() const {
    for (const ModelVendor& v : vendors_) {
      for (int slot = 0; slot <= 20; ++slot) {
        EXPECT_NEAR(Card_1099Amount(v.id, slot), ModelCard1099(v, slot), 1e-6)
            << "vendor " << v.id << " of slot " << v.slot << ", 1099 slot " << slot;
      }
    }
  }
  double W3Slot(int row) const {
    const auto at = w3Slots_.find(row);
    return at == w3Slots_.end() ? 0.0 : at->second / 100.0;
  }
  // The model's W-3 row: its employees' W-2 amounts (none with a deferred
  // compensation code, as no code is typed) plus its slot.
  double ModelW3Row(int row) const {
    long long cents = 0;
    for (const ModelEmployee& e : employees_) {
      if (row <= 11) cents += std::llround(ModelBox(e, row) * 100.0);
      if (row == 16 || row == 17) cents += ModelYear(e.id, state_, row == 16 ? 2 : 0);
      if (row == 18 || row == 19) cents += ModelYear(e.id, local_, row == 18 ? 2 : 0);
    }
    return cents / 100.0 + W3Slot(row);
  }
  void FormsMatch() const {
    std::vector<std::int32_t> ids;
    for (const ModelEmployee& e : employees_) {
      ids.push_back(e.id);
      for (int box = 1; box <= 18; ++box) {
        EXPECT_NEAR(W2_BoxAmount(e.id, box), ModelBox(e, box), 0.0051) << "employee " << e.id << " box " << box;
      }
    }
    for (int row : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19}) {
      EXPECT_NEAR(W3_RowAmount(row, ids), ModelW3Row(row), 0.0051) << "W-3 row " << row;
    }
  }

  // ---- The random steps ----
  Posting RandomPosting(std::mt19937& random) const {
    std::vector<std::int32_t> postable;
    for (const auto& [id, c] : categories_) postable.push_back(id);
    const ModelEmployee& e = employees_[random() % employees_.size()];
    const std::int32_t category = postable[random() % postable.size()];
    const ModelCategory& c = categories_.at(category);
    // Whole cents mostly, else thousandths off the half cent; now and then
    // a large wage that passes the social security wage base.
    long long amount = static_cast<long long>(random() % 2000001) - 500000;
    if (random() % 3 != 0) amount -= amount % 10;
    if (std::llabs(amount) % 10 == 5) amount += 1;
    if (c.type == payroll_category::kWages && random() % 8 == 0) amount *= 200;
    const bool hourly = c.type == payroll_category::kWages && (c.flags & payroll_category::kHourlyBit) != 0;
    const long long hours = hourly && random() % 2 == 0 ? static_cast<long long>(random() % 80001) - 20000 : 0;
    const unsigned pick = random() % 40;
    const std::int32_t month = pick < 4 ? -1 : pick == 4 ? 12 : pick == 5 ? -2 : static_cast<std::int32_t>(pick % 12);
    return {e.id, category, amount, hours, month};
  }
  void Post(const Posting& p) {
    ASSERT_TRUE(BeginUpdate());
    PostPayrollHistoryAmount(p.employee, p.category, p.amount / 1000.0, p.hours / 1000.0, p.month);
    EndUpdate();
    ModelPost(p);
  }
  Line WriteLine(std::mt19937& random) const {
    Line line{0, RandomPosting(random), random() % 4 == 0, random() % 6 == 0, random() % 12 == 0};
    const Posting& p = line.posting;
    const bool inYear = p.month >= 0 && p.month <= 11;
    const std::int32_t year = kPayrollYear - (inYear ? 0 : 1);
    const DayNumber date = DayNumberOf(year, inYear ? p.month + 1 : 6, 1 + static_cast<std::int32_t>(random() % 28));
    StoreLine(&line, date);
    return line;
  }
  static void StoreLine(Line* stored, DayNumber date) {
    Line& line = *stored;
    const Posting& p = line.posting;
    EXPECT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeJournal, 10, &line.id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line.id, journal::kSize);
    PutField<double>(r, journal::kAmount, p.amount / 1000.0);
    PutField<double>(r, journal::kQuantity, p.hours / 1000.0);
    PutField<std::int32_t>(r, journal::kCard, p.employee);
    PutField<std::int32_t>(r, journal::kPayrollCategory, p.category);
    PutField<DayNumber>(r, journal::kDate, date);
    PutField<std::uint32_t>(r, journal::kFlags, (line.credit ? journal::kCredit : 0) | (line.flagI ? journal::kFlagI : 0));
    PutField<std::int16_t>(r, journal::kSecondKind, line.liabilityPayment ? kPayLiabilitiesKind : 0);
    ReleaseRecord(kRecordTypeJournal, line.id);
    EndUpdate();
  }
  void PostLine(const Line& line, int sign) {
    ASSERT_TRUE(BeginUpdate());
    if (sign > 0) {
      JournalLine_PostPayrollHistory(line.id);
    } else {
      JournalLine_ReversePayrollHistory(true, line.id);
    }
    EndUpdate();
    ModelLine(line, sign);
  }
  // A wage or deduction exempted from, or made to reduce, a base, or that
  // link taken away.
  void ToggleLink(std::mt19937& random) {
    std::vector<std::int32_t> owners = {wage_, tipped_, allocated_, hourly_, overtime_, pension_, union_};
    const std::int32_t owner = owners[random() % owners.size()];
    const std::int32_t base = bases_[random() % bases_.size()];
    const bool link = random() % 2 == 0;
    ASSERT_TRUE(BeginUpdate());
    LinkCategories(link, owner, base);
    EndUpdate();
    if (link) {
      links_[owner].insert(base);
    } else {
      links_[owner].erase(base);
    }
  }
  void ToggleBoxList(std::mt19937& random) {
    // The set-up window offers wages, deductions and taxes.
    std::vector<std::int32_t> members;
    for (const auto& [id, c] : categories_) {
      if (c.type == payroll_category::kWages || c.type == payroll_category::kDeductions ||
          c.type == payroll_category::kTaxes) {
        members.push_back(id);
      }
    }
    const std::int32_t category = members[random() % members.size()];
    const auto box = static_cast<std::int32_t>(random() % w2_setup::kBoxes);
    const bool add = random() % 3 != 0;
    W2Setup_SetBoxCategory(box, category, add);
    if (add) {
      boxLists_[static_cast<std::size_t>(box)].insert(category);
    } else {
      boxLists_[static_cast<std::size_t>(box)].erase(category);
    }
  }
  void ChangeBasis(std::mt19937& random) {
    const std::int32_t owners[] = {pension_, union_, vacation_, workersComp_, sui_};
    const std::int32_t bases[] = {0, wage_, hourly_, overtime_, pension_};
    const std::int32_t owner = owners[random() % 5];
    const std::int32_t basis = bases[random() % 5];
    ASSERT_TRUE(BeginUpdate());
    if (random() % 2 == 0) {
      PayrollCategory_SetBasisCategory(owner, basis);
    } else {
      PayrollCategory_SetLimitCategory(owner, basis);
    }
    EndUpdate();
  }
  // A deduction made with a basis, links to bases and W-2 boxes, then
  // deleted: it takes all of them with it.
  void ShortLivedDeduction(std::mt19937& random) {
    ASSERT_TRUE(BeginUpdate());
    CategoryCalculation calculation;
    calculation.basisCategory = wage_;
    calculation.limitCategory = hourly_;
    const std::int32_t deduction = CreateDeductionCategory("Loan Repayment", calculation);
    LinkCategories(true, deduction, bases_[random() % bases_.size()]);
    LinkCategories(true, pension_, deduction);
    EndUpdate();
    W2Setup_SetBoxCategory(static_cast<std::int32_t>(random() % w2_setup::kBoxes), deduction, true);
    ASSERT_EQ(PayrollCategoryFrame_Delete(*FindPayrollCategoryMember(kDeductionKind), deduction), 0);
  }
  // A vendor's line written and posted to its card: a payment or another
  // class, in the payroll year or the year before, spend money or not,
  // credit or not.
  void PostVendorLine(std::mt19937& random) {
    const ModelVendor& v = vendors_[random() % vendors_.size()];
    VendorLine line{0, v.id, 1 + static_cast<long long>(random() % 500000), random() % 3 == 0, random() % 2 == 0,
                    random() % 5 != 0, random() % 6 != 0};
    const DayNumber date = DayNumberOf(kPayrollYear - (line.inYear ? 0 : 1), 1 + static_cast<std::int32_t>(random() % 12),
                                       1 + static_cast<std::int32_t>(random() % 28));
    ASSERT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeJournal, 10, &line.id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line.id, journal::kSize);
    PutField<double>(r, journal::kAmount, line.cents / 100.0);
    PutField<std::int32_t>(r, journal::kCard, v.id);
    PutField<std::int32_t>(r, journal::kBalanceCard, v.id);
    PutField<DayNumber>(r, journal::kDate, date);
    PutField<std::int16_t>(r, journal::kJournalClass, line.payment ? 3 : 4);
    PutField<std::int16_t>(r, journal::kSourceKind, line.spendMoney ? 22 : 24);
    PutField<std::uint32_t>(r, journal::kFlags, line.credit ? journal::kCredit : 0);
    ReleaseRecord(kRecordTypeJournal, line.id);
    JournalLine_PostToCard(line.id, true);
    EndUpdate();
    vendorLines_.push_back(line);
  }
  // A vendor's line taken off its card and deleted.
  void RemoveVendorLine(std::mt19937& random) {
    if (vendorLines_.empty()) return;
    const std::size_t at = random() % vendorLines_.size();
    ASSERT_TRUE(BeginUpdate());
    JournalLine_ReverseCard(true, vendorLines_[at].id);
    DeleteRecord(kRecordTypeJournal, vendorLines_[at].id);
    EndUpdate();
    vendorLines_.erase(vendorLines_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // A 1099 amount typed: the slot then shows exactly the typed amount, the
  // difference kept as its adjustment. Now and then the adjustments are
  // cleared instead.
  void Type1099Amount(std::mt19937& random) {
    ModelVendor& v = vendors_[random() % vendors_.size()];
    if (random() % 8 == 0) {
      Card1099_ClearAdjustments(v.id);
      v.adjustments.fill(0);
      return;
    }
    const int slots[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19};
    const int slot = slots[random() % std::size(slots)];
    const long long typed = static_cast<long long>(random() % 1000001) - 100000;
    const long long shown = std::llround(ModelCard1099(v, slot) * 100.0);
    EXPECT_EQ(Card1099_StoreTypedAmount(v.id, slot, typed / 100.0), typed != shown) << "1099 slot " << slot;
    v.adjustments[static_cast<std::size_t>(AmountIndex(slot))] += typed - shown;
    EXPECT_NEAR(Card_1099Amount(v.id, slot), typed / 100.0, 1e-6) << "typed 1099 slot " << slot;
  }
  // The payroll year set back a year: each vendor's 1099 amounts start
  // empty, but for the payments of that year in its own slot.
  void VendorsStartTheYearBefore() {
    ASSERT_TRUE(ChangePayrollYear(kPayrollYear, kPayrollYear - 1));
    for (const ModelVendor& v : vendors_) {
      for (int slot = 1; slot <= 19; ++slot) {
        EXPECT_NEAR(Card_1099Amount(v.id, slot), v.slot == slot ? ModelPayments(v, false) / 100.0 : 0.0, 1e-6)
            << "vendor " << v.id << " of slot " << v.slot << ", 1099 slot " << slot << " in the year before";
      }
    }
  }
  void ChangeWageBase(std::mt19937& random) {
    wageBase_ = kWageBases[random() % std::size(kWageBases)];
    ASSERT_TRUE(BeginUpdate());
    DeleteTaxTableRows(PayrollTax_FindByCode("FSOC"), tax_table_row::kBracket);
    EndUpdate();
    SocialSecurityWageBase(wageBase_);
  }
  // Tips with as much salary taken off in the same month: social security
  // tips without social security wages.
  void TipsWithoutWages(std::mt19937& random) {
    const ModelEmployee& e = employees_[random() % employees_.size()];
    const long long amount = 10 * static_cast<long long>(1 + random() % 50000);
    const auto month = static_cast<std::int32_t>(random() % 12);
    Post({e.id, tipped_, amount, 0, month});
    Post({e.id, wage_, -amount, 0, month});
  }
  // A W-2 box typed: the box then shows exactly the typed amount, and the
  // difference stays in the box's adjustment. Now and then every
  // adjustment is cleared instead.
  void TypeW2Box(std::mt19937& random) {
    ModelEmployee& e = employees_[random() % employees_.size()];
    if (random() % 8 == 0) {
      W2_RemoveAdjustments(e.id);
      e.adjustments.fill(0);
      return;
    }
    const int box = 1 + static_cast<int>(random() % 18);
    const long long typed = static_cast<long long>(random() % 3000001) - 500000;
    const long long shown = std::llround(ModelBox(e, box) * 100.0);
    EXPECT_EQ(W2_StoreTypedAmount(e.id, box, typed / 100.0), typed != shown) << "box " << box;
    e.adjustments[static_cast<std::size_t>(box - 1)] += typed - shown;
    EXPECT_NEAR(W2_BoxAmount(e.id, box), typed / 100.0, 1e-9) << "typed box " << box;
  }
  // A W-3 row typed: the row then shows exactly the typed amount, its
  // employees' W-2 amounts plus its slot. Now and then every slot is
  // cleared instead.
  void TypeW3Row(std::mt19937& random) {
    std::vector<std::int32_t> ids;
    for (const ModelEmployee& e : employees_) ids.push_back(e.id);
    if (random() % 8 == 0) {
      W3_RemoveCorrections();
      w3Slots_.clear();
      return;
    }
    const int rows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19};
    const int row = rows[random() % std::size(rows)];
    const long long typed = static_cast<long long>(random() % 9000001) - 1000000;
    const long long shown = std::llround(ModelW3Row(row) * 100.0);
    EXPECT_EQ(W3_StoreTypedTotal(row, ids, typed / 100.0), typed != shown) << "W-3 row " << row;
    w3Slots_[row] += typed - shown;
    EXPECT_NEAR(W3_RowAmount(row, ids), typed / 100.0, 1e-9) << "typed W-3 row " << row;
    EXPECT_NEAR(W3_RowCorrection(row), W3Slot(row), 1e-9) << "W-3 row " << row << "'s slot";
  }
  void ChangeAccrualSources(std::mt19937& random) {
    std::vector<std::int32_t> wages;
    for (std::int32_t wage : {hourly_, overtime_, wage_}) {
      if (random() % 2 == 0) wages.push_back(wage);
    }
    // Dropping a wage that journal lines name asks first: go on.
    alertAnswer = 2;
    ASSERT_TRUE(AccrualCategory_SetSources(*accrualMember_, vacation_, wages));
    alertAnswer = 1;
    vacationSources_ = wages;
  }

 public:
  std::map<std::int32_t, ModelCategory> categories_;  // the categories postings name
  std::array<std::int32_t, 7> bases_{};
  std::int32_t fed_ = 0, ss_ = 0, medicare_ = 0, credit_ = 0, state_ = 0, local_ = 0, stateTax_ = 0;
  std::int32_t medicareMatch_ = 0, ssMatch_ = 0, futa_ = 0, sui_ = 0, sdi_ = 0, workersComp_ = 0;
  std::int32_t wage_ = 0, tipped_ = 0, allocated_ = 0, hourly_ = 0, overtime_ = 0, pension_ = 0, union_ = 0,
               vacation_ = 0;
  const PayrollCategoryMember* accrualMember_ = nullptr;
  std::vector<ModelEmployee> employees_;
  std::vector<std::int32_t> vacationSources_;  // the wages whose hours the vacation accrual takes
  std::map<Key, Units> model_;
  double wageBase_ = 184500.00;
  std::vector<ModelVendor> vendors_;
  std::vector<VendorLine> vendorLines_;
  std::map<int, long long> w3Slots_;  // cents, by W-3 row
  std::map<std::int32_t, std::set<std::int32_t>> links_;  // list 72 of each category
  std::array<std::set<std::int32_t>, 9> boxLists_;
  std::map<std::int32_t, std::vector<std::int32_t>> employeesOf73_, employeesOf74_;
};

TEST_F(PayrollPostingModelTest, RandomPostingsAndLinksMatchTheModel) {
  for (const std::uint32_t seed : {82u, 20260u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    for (int i = 0; i < 3; ++i) employees_.push_back(Employee(random));
    for (std::int16_t slot : {0, 7, 14, 18, 19}) vendors_.push_back(Vendor(slot));
    std::vector<Posting> posted;
    std::vector<Line> lines;
    for (int step = 0; step < 180; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      const unsigned pick = random() % 100;
      const bool posting = pick < 77 || posted.empty();
      if (pick < 30 || posted.empty()) {
        posted.push_back(RandomPosting(random));
        Post(posted.back());
      } else if (pick < 40) {
        Posting reversal = posted[random() % posted.size()];
        reversal.amount = -reversal.amount;
        reversal.hours = -reversal.hours;
        Post(reversal);
      } else if (pick < 65 || lines.empty()) {
        lines.push_back(WriteLine(random));
        PostLine(lines.back(), 1);
      } else if (pick < 77) {
        const std::size_t at = random() % lines.size();
        PostLine(lines[at], -1);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
      } else if (pick < 86) {
        ToggleLink(random);
      } else if (pick < 92) {
        ToggleBoxList(random);
      } else if (pick < 94) {
        ChangeBasis(random);
      } else if (pick < 96) {
        ShortLivedDeduction(random);
      } else if (pick < 98) {
        ChangeAccrualSources(random);
      } else if (pick < 99) {
        ChangeWageBase(random);
      } else {
        TipsWithoutWages(random);
      }
      if (random() % 10 == 0) TypeW2Box(random);
      if (random() % 6 == 0) TypeW3Row(random);
      const unsigned vendorPick = random() % 10;
      if (vendorPick < 3) PostVendorLine(random);
      if (vendorPick == 3) RemoveVendorLine(random);
      if (vendorPick == 4) Type1099Amount(random);
      if (vendorPick < 5) VendorsMatch();
      RecordsMatch();
      // A posting changes no list; the lists are still read now and then.
      if (!posting || step % 10 == 9) LinksAgree();
      if (step % 10 == 9) FormsMatch();
      if (HasFailure()) return;
    }
    FormsMatch();
    // The records the run writes verify clean: taxes, id lists, history and
    // tax-table rows. The fixture's categories are bare records, without
    // the accounts and links a category window would give them.
    EXPECT_EQ(VerifyProblems({23, 25, 26, 31}), std::vector<std::string>{});
    if (HasFailure()) return;
  }
  VendorsStartTheYearBefore();
}

// A withheld (flag I) line posts the amount taken from the pay, as the
// history repair counts it: a contribution the employee pays as a deduction
// does, while one the employer pays, like an expense, posts only through
// its own line.
TEST_F(PayrollPostingModelTest, AWithheldContributionPostsAsADeductionUnlessTheEmployerPaysIt) {
  const std::int32_t deducted = Remember(
      Category(payroll_category::kContributions, "Retirement Saving", 5u << payroll_category::kModeShift));
  const std::int32_t counted = Remember(
      Category(payroll_category::kContributions, "Retirement Match", 1u << payroll_category::kModeShift));
  std::mt19937 random(86);
  const std::int32_t employee = Employee(random).id;
  constexpr std::int32_t kMarch = 2;
  const struct {
    std::int32_t category;
    double history;
  } cases[] = {{union_, 40.00}, {deducted, 40.00}, {counted, 0}, {workersComp_, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    Line line{0, {employee, c.category, 40000, 0, kMarch}, true, true, false};
    StoreLine(&line, DayNumberOf(kPayrollYear, kMarch + 1, 13));
    ASSERT_TRUE(BeginUpdate());
    JournalLine_PostPayrollHistory(line.id);
    EndUpdate();
    const std::int32_t id = FindPayrollHistoryRecord(employee, c.category, 0);
    const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize) : nullptr;
    const double march = r != nullptr ? GetField<double>(r, payroll_history::kMonthly + 8 * kMarch) : 0;
    if (r != nullptr) ReleaseRecord(kRecordTypePayrollHistory, id);
    EXPECT_EQ(Cents(march), c.history);
  }
}

}  // namespace
}  // namespace datatest

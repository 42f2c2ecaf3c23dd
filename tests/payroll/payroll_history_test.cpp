// Payroll history posting: amounts added into the month or the opening
// amount of an employee's record for a category and selector, the companion
// record of taxes and employer expenses kept beside it, and records that
// come back to nothing removed with their companion. Checked case by case
// and against a model of random postings kept apart from the code.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <random>
#include <tuple>

#include "data/preferences.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/audit_log.h"
#include "objects/payroll_history.h"
#include "payroll/w2_typed_amounts.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

constexpr std::uint32_t kModeShift = 10;
constexpr int kHistoryText = 40;
constexpr std::int16_t kRecordTypeText = 2;

struct Stored {
  double opening = 0;
  std::array<double, 12> months{};
  bool operator==(const Stored&) const = default;
};
using Key = std::tuple<std::int32_t, std::int32_t, std::int16_t>;  // employee, category, selector

class PayrollHistoryTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    employee_ = Card();
    wage_ = Category(payroll_category::kWages, "Wages");
    tax_ = Category(payroll_category::kTaxes, "Federal Income Tax");
    expense_ = Category(payroll_category::kExpenses, "Unemployment", 2u << kModeShift);
    counted_ = Category(payroll_category::kExpenses, "Workers Comp", 6u << kModeShift);
    accrual_ = Category(payroll_category::kAccruals, "Vacation");
  }
  static std::int32_t Card() {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, 3, &id);
    UseRecordAtLeast(kRecordTypeCard, id, 448);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    return id;
  }
  // Every history record, by employee, category and selector.
  static std::map<Key, Stored> Records() {
    std::map<Key, Stored> all;
    for (std::uint8_t* r = FirstRecord(kRecordTypePayrollHistory, 2); r != nullptr;
         r = NextRecord(kRecordTypePayrollHistory, 2)) {
      const std::int32_t id = RecordImageId(r);
      Stored s;
      s.opening = GetField<double>(r, payroll_history::kOpening);
      for (int m = 0; m < 12; ++m) s.months[m] = GetField<double>(r, payroll_history::kMonthly + 8 * m);
      all[{GetField<std::int32_t>(r, payroll_history::kEmployee), GetField<std::int32_t>(r, payroll_history::kCategory),
           GetField<std::int16_t>(r, payroll_history::kSelector)}] = s;
      ReleaseRecord(kRecordTypePayrollHistory, id);
    }
    return all;
  }
  static int AuditEntries() {
    int n = 0;
    for (std::uint8_t* r = FirstRecord(kRecordTypeAudit, 1); r != nullptr; r = NextRecord(kRecordTypeAudit, 1)) {
      ReleaseRecord(kRecordTypeAudit, RecordImageId(r));
      ++n;
    }
    return n;
  }
  void Add(std::int32_t category, std::int16_t selector, double amount, std::int32_t month) {
    ASSERT_TRUE(BeginUpdate());
    AddToPayrollHistory(employee_, category, selector, amount, month);
    EndUpdate();
  }
  void Post(std::int32_t category, double amount, double hours, std::int32_t month) {
    ASSERT_TRUE(BeginUpdate());
    PostPayrollHistoryAmount(employee_, category, amount, hours, month);
    EndUpdate();
  }


 public:  // the cases' tables name the categories through member pointers
  std::int32_t employee_ = 0, wage_ = 0, tax_ = 0, expense_ = 0, counted_ = 0, accrual_ = 0;
};

TEST_F(PayrollHistoryTest, EachPostingLeavesTheRecordsItShould) {
  struct Step {
    std::int32_t PayrollHistoryTest::*category;
    std::int16_t selector;
    double amount;
    std::int32_t month;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
    // The records left: category, selector, month (-1 the opening) and amount.
    std::vector<std::tuple<std::int32_t PayrollHistoryTest::*, std::int16_t, std::int32_t, double>> left;
  } cases[] = {
      {"0.004 rounds to nothing and leaves no record", {{&PayrollHistoryTest::wage_, 0, 0.004, 3}}, {}},
      {"an amount then its negative leaves no record",
       {{&PayrollHistoryTest::wage_, 0, 125.10, 4}, {&PayrollHistoryTest::wage_, 0, -125.10, 4}}, {}},
      {"a tax's amount and its reversal take the companion with them",
       {{&PayrollHistoryTest::tax_, 0, 50, 0}, {&PayrollHistoryTest::tax_, 0, -50, 0}}, {}},
      {"a tax keeps an empty companion beside its amount",
       {{&PayrollHistoryTest::tax_, 2, 800, 1}},
       {{&PayrollHistoryTest::tax_, 2, 1, 800}, {&PayrollHistoryTest::tax_, 0, 1, 0}}},
      {"an expense of mode 2 keeps a companion, one of mode 6 none",
       {{&PayrollHistoryTest::expense_, 0, 7, 2}, {&PayrollHistoryTest::counted_, 0, 9, 2}},
       {{&PayrollHistoryTest::expense_, 0, 2, 7}, {&PayrollHistoryTest::expense_, 2, 2, 0},
        {&PayrollHistoryTest::counted_, 0, 2, 9}}},
      {"month 12 changes nothing, not even a companion", {{&PayrollHistoryTest::tax_, 0, 50, 12}}, {}},
      {"month -2 changes nothing", {{&PayrollHistoryTest::wage_, 0, 50, -2}}, {}},
      {"a month far out changes nothing", {{&PayrollHistoryTest::wage_, 0, 50, 1 << 20}}, {}},
      {"month -1 is the opening amount", {{&PayrollHistoryTest::wage_, 0, 1234.5, -1}},
       {{&PayrollHistoryTest::wage_, 0, -1, 1234.5}}},
      {"an accrual keeps selector 1 whatever it is given, to 3 decimals",
       {{&PayrollHistoryTest::accrual_, 0, 1.23456, 5}, {&PayrollHistoryTest::accrual_, 2, 1, 5}},
       {{&PayrollHistoryTest::accrual_, 1, 5, 2.235}}},
      {"amounts keep 2 decimals", {{&PayrollHistoryTest::wage_, 0, 10.006, 6}},
       {{&PayrollHistoryTest::wage_, 0, 6, 10.01}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Step& s : c.steps) Add(this->*s.category, s.selector, s.amount, s.month);
    std::map<Key, Stored> wanted;
    for (const auto& [category, selector, month, amount] : c.left) {
      Stored& stored = wanted[{employee_, this->*category, selector}];
      (month < 0 ? stored.opening : stored.months[month]) = amount;
    }
    EXPECT_EQ(Records(), wanted);
    ASSERT_TRUE(BeginUpdate());
    for (const auto& [key, stored] : Records()) {
      DeletePayrollHistoryRecord(FindPayrollHistoryRecord(std::get<0>(key), std::get<1>(key), std::get<2>(key)));
    }
    EndUpdate();
  }
}

TEST_F(PayrollHistoryTest, APostedWageWithoutHoursBelowACentPostsNothing) {
  Post(wage_, 0.004, 0, 3);
  Post(wage_, 0, 0.0004, 3);
  EXPECT_TRUE(Records().empty());
  Post(wage_, 100, 8, 3);
  const std::map<Key, Stored> records = Records();
  ASSERT_EQ(records.size(), 2u) << "the amount and the hours";
  EXPECT_DOUBLE_EQ(records.at({employee_, wage_, 0}).months[3], 100);
  EXPECT_DOUBLE_EQ(records.at({employee_, wage_, 1}).months[3], 8);
}

TEST_F(PayrollHistoryTest, AnOpeningAmountWritesOneAuditEntryAndAMonthNone) {
  SetPreferenceFlag(kPrefAuditTrail, 1);
  const int before = AuditEntries();
  Add(wage_, 0, 1500, -1);
  EXPECT_EQ(AuditEntries(), before + 1);
  Add(wage_, 0, 250, 4);
  Add(wage_, 0, 250, 12);
  EXPECT_EQ(AuditEntries(), before + 1);
}

// A record that comes back to nothing takes its own text record (the
// locality typed on a W-2 line) with it, and so does its companion.
TEST_F(PayrollHistoryTest, ARecordThatGoesTakesItsTextRecord) {
  Add(tax_, 0, 12.50, 3);
  const std::int32_t tax = FindPayrollHistoryRecord(employee_, tax_, 0);
  const std::int32_t wages = FindPayrollHistoryRecord(employee_, tax_, 2);
  ASSERT_TRUE(PayrollHistory_StoreLocalityName(tax, tax_, "Springfield"));
  ASSERT_TRUE(PayrollHistory_StoreLocalityName(wages, tax_, "Shelbyville"));
  std::vector<std::int32_t> texts;
  for (std::int32_t history : {tax, wages}) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, history, payroll_history::kSize);
    texts.push_back(GetField<std::int32_t>(r, kHistoryText));
    ReleaseRecord(kRecordTypePayrollHistory, history);
  }
  ASSERT_EQ(std::string(GetType2Text(1, texts[0]).c_str()), "Springfield");
  Add(tax_, 0, -12.50, 3);
  EXPECT_TRUE(Records().empty());
  for (std::int32_t text : texts) {
    const std::uint8_t* left = UseRecord(kRecordTypeText, text);
    EXPECT_EQ(left, nullptr) << "text record " << text;
    if (left != nullptr) ReleaseRecord(kRecordTypeText, text);
  }
}

// The audit entry of an opening names the record by its own text when it
// has one, else by the category's name.
TEST_F(PayrollHistoryTest, AnOpeningsAuditEntryNamesTheRecordByItsText) {
  SetPreferenceFlag(kPrefAuditTrail, 1);
  const auto lastEntry = [] {
    std::int32_t text = 0;
    for (std::uint8_t* r = FirstRecord(kRecordTypeAudit, 1); r != nullptr; r = NextRecord(kRecordTypeAudit, 1)) {
      text = GetField<std::int32_t>(r, kAuditTextRecordOffset);
      ReleaseRecord(kRecordTypeAudit, RecordImageId(r));
    }
    return std::string(GetType39Text(1, text).c_str());
  };
  Add(tax_, 0, 100, -1);
  EXPECT_NE(lastEntry().find("Federal Income Tax"), std::string::npos) << lastEntry();
  ASSERT_TRUE(PayrollHistory_StoreLocalityName(FindPayrollHistoryRecord(employee_, tax_, 0), tax_, "Springfield"));
  Add(tax_, 0, 50, -1);
  EXPECT_NE(lastEntry().find("Springfield"), std::string::npos) << lastEntry();
  EXPECT_EQ(lastEntry().find("Federal Income Tax"), std::string::npos) << lastEntry();
}

// Random postings against a model: each (employee, category, selector)
// holds an opening and twelve months in whole units of its decimals (a
// thousandth for hours, else a cent), halves rounded away from zero; a tax
// or an expense of mode 0 to 3 holds selectors 0 and 2 together, and a pair
// (or a lone record) whose amounts are all zero is not kept.
TEST_F(PayrollHistoryTest, RandomPostingsMatchAModel) {
  const std::int32_t second = Card();
  const std::int32_t employees[] = {employee_, second};
  struct Kind {
    std::int32_t id;
    bool paired;
    bool hours;
  };
  const Kind kinds[] = {{wage_, false, false}, {tax_, true, false}, {expense_, true, false},
                        {counted_, false, false}, {accrual_, false, true}};
  using Units = std::array<long long, 13>;  // the opening, then the months
  std::map<Key, Units> model;
  auto empty = [](const Units& u) {
    for (long long x : u) if (x != 0) return false;
    return true;
  };
  // A count of thousandths in units of 10^-decimals, halves away from zero.
  auto toUnits = [](long long thousandths, int decimals) {
    if (decimals == 3) return thousandths;
    const long long magnitude = (std::llabs(thousandths) + 5) / 10;
    return thousandths < 0 ? -magnitude : magnitude;
  };
  auto matches = [&](int step) {
    const std::map<Key, Stored> records = Records();
    ASSERT_EQ(records.size(), model.size()) << "step " << step;
    for (const auto& [key, units] : model) {
      ASSERT_TRUE(records.count(key)) << "step " << step;
      const double scale = std::get<2>(key) == 1 ? 1000.0 : 100.0;
      const Stored& s = records.at(key);
      EXPECT_NEAR(s.opening, static_cast<double>(units[0]) / scale, 1e-9) << "step " << step;
      for (int m = 0; m < 12; ++m) EXPECT_NEAR(s.months[m], static_cast<double>(units[m + 1]) / scale, 1e-9);
    }
  };
  std::mt19937 random(82);
  for (int step = 0; step < 400; ++step) {
    const std::int32_t employee = employees[random() % 2];
    const Kind& kind = kinds[random() % 5];
    const std::int16_t selector = kind.hours ? 1 : static_cast<std::int16_t>(random() % 3);
    const int decimals = selector == 1 ? 3 : 2;
    const std::int32_t month = static_cast<std::int32_t>(random() % 15) - 2;  // -2 to 12
    const Key key{employee, kind.id, selector};
    // Whole cents or thousandths, and now and then the reverse of a month.
    long long thousandths = static_cast<long long>(random() % 20001) - 10000;
    if (random() % 3 != 0) thousandths *= 10;
    const bool reverse = month >= 0 && month < 12 && model.count(key) && random() % 4 == 0;
    if (reverse) thousandths = -model[key][month + 1] * (decimals == 3 ? 1 : 10);
    ASSERT_TRUE(BeginUpdate());
    AddToPayrollHistory(employee, kind.id, selector, static_cast<double>(thousandths) / 1000, month);
    EndUpdate();
    if (month >= -1 && month <= 11) {
      const bool paired = kind.paired && selector != 1;
      const Key other{employee, kind.id, static_cast<std::int16_t>(selector == 0 ? 2 : 0)};
      model[key][month + 1] += toUnits(thousandths, decimals);
      if (paired) model[other];
      if (empty(model[key]) && (!paired || empty(model[other]))) {
        model.erase(key);
        if (paired) model.erase(other);
      }
    }
    matches(step);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace datatest

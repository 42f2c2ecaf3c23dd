// Starting a new payroll year: the yearly history moved forward and back
// (against a model of the shift written from its rules alone, over random
// records and year differences), the employees' W-2 records removed, the
// vendors' 1099 records emptied or removed with each vendor's total worked
// out again from its payment lines, and the record files of cards' records,
// payroll tax records and payroll history verifying clean afterwards.
#include "payroll/new_payroll_year.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/audit_log.h"
#include "objects/payroll_history.h"
#include "payroll_fixture.h"
#include "setup/record_file_checks.h"
#include "setup/verification_pass.h"

namespace datatest {
namespace {

constexpr std::uint32_t kCarries = 1u << 22;

// One yearly history record as the model sees it.
struct History {
  double lastCarry = 0, thisCarry = 0;
  std::array<double, 12> last{}, now{};
};

double Round3(double x) { return std::round(x * 1000.0) / 1000.0; }

// One shift by the rules: forward the months move back a year and a
// carrying category adds them to its carry-over; backward only a carrying
// category's carry-over stays. Nothing when the record is deleted.
std::optional<History> ModelShift(const History& h, bool forward, bool carries, bool* shrank) {
  History out;
  double carry = 0;
  bool looked = false;
  if (forward) {
    out.lastCarry = h.thisCarry;
    out.last = h.now;
    double sum = h.thisCarry;
    for (double m : h.now) {
      sum += m;
      if (Round3(m) != 0) looked = true;
    }
    if (carries) {
      carry = sum;
      if (Round3(h.thisCarry) != 0) looked = true;
    }
  } else if (carries) {
    double sum = h.lastCarry;
    for (double m : h.last) sum += m;
    carry = sum;
    looked = Round3(h.lastCarry) != 0;
  }
  carry = Round3(carry);
  *shrank = h.thisCarry > carry;
  if (carry == 0 && !looked) return std::nullopt;
  out.thisCarry = carry;
  return out;
}

class NewPayrollYearTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    carrying_ = Category(payroll_category::kAccruals, "Vacation", kCarries);
    plain_ = Category(payroll_category::kWages, "Wages");
    SetPreferenceFlag(kPrefAuditTrail, 1);
    ASSERT_TRUE(BeginUpdate());
    SetCurrentPayrollYear(2026);
    EndUpdate();
  }

  static std::int32_t Card(std::int16_t kind) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kind, &id);
    UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    return id;
  }
  std::int32_t AddHistory(std::int32_t employee, std::int32_t category, const History& h) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollHistory, payroll_history::kKind, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
    PutField<std::int32_t>(r, payroll_history::kCategory, category);
    PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
    PutField<double>(r, payroll_history::kAmount, h.lastCarry);
    PutField<double>(r, payroll_history::kOpening, h.thisCarry);
    for (int m = 0; m < 12; ++m) {
      PutField<double>(r, 64 + 8 * m, h.last[m]);
      PutField<double>(r, payroll_history::kMonthly + 8 * m, h.now[m]);
    }
    ReleaseRecord(kRecordTypePayrollHistory, id);
    EndUpdate();
    return id;
  }
  static std::optional<History> Stored(std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
    if (r == nullptr) return std::nullopt;
    History h;
    h.lastCarry = GetField<double>(r, payroll_history::kAmount);
    h.thisCarry = GetField<double>(r, payroll_history::kOpening);
    for (int m = 0; m < 12; ++m) {
      h.last[m] = GetField<double>(r, 64 + 8 * m);
      h.now[m] = GetField<double>(r, payroll_history::kMonthly + 8 * m);
    }
    ReleaseRecord(kRecordTypePayrollHistory, id);
    return h;
  }
  static void ExpectSame(const std::optional<History>& got, const std::optional<History>& want, const std::string& what) {
    ASSERT_EQ(got.has_value(), want.has_value()) << what;
    if (!want) return;
    EXPECT_NEAR(got->lastCarry, want->lastCarry, 1e-6) << what;
    EXPECT_NEAR(got->thisCarry, want->thisCarry, 1e-6) << what;
    for (int m = 0; m < 12; ++m) {
      EXPECT_NEAR(got->last[m], want->last[m], 1e-6) << what << " last year's month " << m;
      EXPECT_NEAR(got->now[m], want->now[m], 1e-6) << what << " this year's month " << m;
    }
  }
  static int AuditEntries() {
    int n = 0;
    for (std::uint8_t* r = FirstRecord(kRecordTypeAudit, 1); r != nullptr; r = NextRecord(kRecordTypeAudit, 1)) {
      ReleaseRecord(kRecordTypeAudit, RecordImageId(r));
      ++n;
    }
    return n;
  }
  static bool Change(std::int16_t to) { return ChangePayrollYear(GetCurrentPayrollYear(), to); }

  // The problems the verification's checks of the card records, payroll
  // tax records and payroll history find.
  static std::vector<std::string> VerifyProblems() { return PayrollTest::VerifyProblems({12, 23, 26}); }

  std::int32_t carrying_ = 0, plain_ = 0;
};

History Months(double thisCarry, double month, double lastCarry = 0, double lastMonth = 0) {
  History h;
  h.thisCarry = thisCarry;
  h.lastCarry = lastCarry;
  h.now.fill(month);
  h.last.fill(lastMonth);
  return h;
}

// The edge cases of the shift, one record each.
TEST_F(NewPayrollYearTest, EdgeCasesOfTheHistoryShift) {
  struct Case {
    const char* what;
    bool carries;
    History before;
    std::int16_t to;
    std::optional<History> after;
  };
  // Forward a carrying record adds its months once; the shifts after find
  // only the carry-over.
  History carried = Months(70, 0);
  carried.lastCarry = 70;
  History keptMonths = Months(0, 0);
  keptMonths.lastCarry = 7;
  keptMonths.last.fill(2.5);
  const Case cases[] = {
      {"the same year changes nothing", true, Months(10, 5, 3, 1), 2026, Months(10, 5, 3, 1)},
      {"five years on shift three times", true, Months(10, 5, 3, 1), 2031, carried},
      {"no carry-over and no amounts this year: deleted, its carry-over too", false, Months(7, 0, 4, 4), 2027,
       std::nullopt},
      {"no carry-over but amounts: the months move back, no carry-over", false, Months(7, 2.5, 4, 4), 2027, keptMonths},
      {"back a year without carry-over: deleted", false, Months(7, 2.5, 4, 4), 2025, std::nullopt},
      {"back a year with carry-over: last year's carry-over and months", true, Months(7, 2.5, 4, 1), 2025,
       Months(16, 0)},
      {"back a year with nothing last year: deleted", true, Months(7, 2.5, 0, 0), 2025, std::nullopt},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetCurrentPayrollYear(2026);
    EndUpdate();
    const std::int32_t id = AddHistory(Card(kKindEmployeeCard), c.carries ? carrying_ : plain_, c.before);
    ProgramFailureFlag = 0;
    ASSERT_TRUE(Change(c.to)) << c.what;
    EXPECT_EQ(GetCurrentPayrollYear(), c.to) << c.what;
    ExpectSame(Stored(id), c.after, c.what);
  }
}

// A carry-over that shrinks is written to the audit trail, one that stays
// or grows is not; a record whose category is gone is deleted.
TEST_F(NewPayrollYearTest, ShrinkingCarryOversAreAuditedAndOrphansDeleted) {
  const std::int32_t employee = Card(kKindEmployeeCard);
  AddHistory(employee, carrying_, Months(10, 1));  // grows to 22
  AddHistory(employee, plain_, Months(10, 1));     // drops to 0
  const std::int32_t orphan = AddHistory(employee, 999, Months(10, 1));
  const int before = AuditEntries();
  ASSERT_TRUE(Change(2027));
  EXPECT_EQ(AuditEntries(), before + 1);
  EXPECT_FALSE(Stored(orphan).has_value());
}

// Random records and year differences against the model.
TEST_F(NewPayrollYearTest, RandomHistoryShiftsMatchTheModel) {
  std::mt19937 rng(2207);
  std::uniform_int_distribution<int> cents(-5000, 50000);
  std::bernoulli_distribution zero(0.4);
  const std::int16_t differences[] = {1, -1, 2, -2, 4, -5, 1, 3};
  for (std::int16_t difference : differences) {
    struct Kept {
      std::int32_t id;
      bool carries;
      std::optional<History> model;
    };
    std::vector<Kept> kept;
    for (int i = 0; i < 30; ++i) {
      auto amount = [&] { return zero(rng) ? 0.0 : cents(rng) / 100.0; };
      History h;
      h.lastCarry = amount();
      h.thisCarry = amount();
      for (int m = 0; m < 12; ++m) {
        h.last[m] = amount();
        h.now[m] = amount();
      }
      const bool carries = i % 2 == 0;
      kept.push_back({AddHistory(Card(kKindEmployeeCard), carries ? carrying_ : plain_, h), carries, h});
    }
    const int shifts = std::min(3, std::abs(difference));
    for (Kept& k : kept) {
      for (int s = 0; s < shifts && k.model; ++s) {
        bool shrank = false;
        k.model = ModelShift(*k.model, difference > 0, k.carries, &shrank);
      }
    }
    ASSERT_TRUE(Change(static_cast<std::int16_t>(GetCurrentPayrollYear() + difference)));
    for (const Kept& k : kept) ExpectSame(Stored(k.id), k.model, "difference " + std::to_string(difference));
  }
  EXPECT_TRUE(VerifyProblems().empty());
}

// The employees lose their W-2 records with their texts; each vendor's
// 1099 record is emptied (slot set) or removed (slot 0) and its total is
// that of its payment lines of the new year.
TEST_F(NewPayrollYearTest, W2RecordsGoAnd1099RecordsStartTheYearEmpty) {
  const std::int32_t employee = Card(kKindEmployeeCard);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t w2 = 0;
  NewRecord(12, 44, &w2);
  const std::int32_t w2Text = SetPackedText(2, 1, 12, w2, 0, "corrected");
  std::uint8_t* r = UseRecordAtLeast(12, w2, 224);
  PutField<std::int32_t>(r, 16, employee);
  PutField<std::int32_t>(r, 220, w2Text);
  ReleaseRecord(12, w2);
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeCard, employee, card::kSize), 304, w2);
  ReleaseRecord(kRecordTypeCard, employee);
  EndUpdate();

  struct Vendor {
    const char* what;
    std::int16_t slot;
    bool linked;
    bool recordThere;
    std::int32_t id = 0, record = 0, text = 0;
  };
  Vendor vendors[] = {
      {"slot set", 7, true, true},
      {"slot 0", 0, true, true},
      {"slot set, record gone", 7, true, false},
      {"slot set, no record", 3, false, false},
  };
  for (Vendor& v : vendors) {
    v.id = Card(kKindVendorCard);
    ASSERT_TRUE(BeginUpdate());
    if (v.linked) {
      NewRecord(12, 47, &v.record);
      v.text = SetPackedText(2, 1, 12, v.record, 0, "payer note");
      std::uint8_t* y = UseRecordAtLeast(12, v.record, 272);
      PutField<std::int32_t>(y, 16, v.id);
      for (int i = 0; i < 17; ++i) PutField<double>(y, 24 + 8 * i, 10.0 + i);
      PutField<std::uint32_t>(y, 268, 0x35);
      PutField<std::int32_t>(y, 264, v.text);
      ReleaseRecord(12, v.record);
      if (!v.recordThere) DeleteRecord(12, v.record);
    }
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, v.id, card::kSize);
    PutField<std::int16_t>(c, card::kReporting, v.slot);
    PutField<double>(c, card::kReportedTotal, 999.0);
    PutField<std::int32_t>(c, 328, v.record);
    ReleaseRecord(kRecordTypeCard, v.id);
    // Payment lines: counted are class 3 of 2027; spend money and credits
    // turned, both together not.
    struct Line {
      std::int16_t year, lineClass, source;
      bool credit;
      double amount;
    };
    for (const Line& l : {Line{2027, 3, 0, false, 100}, Line{2027, 3, 0, true, 30}, Line{2027, 3, 22, false, 20},
                          Line{2027, 3, 22, true, 5}, Line{2026, 3, 0, false, 1000}, Line{2027, 2, 0, false, 1000}}) {
      std::int32_t line = 0;
      NewRecord(kRecordTypeJournal, 10, &line);
      std::uint8_t* j = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
      PutField<std::int32_t>(j, journal::kBalanceCard, v.id);
      PutField<DayNumber>(j, journal::kDate, DayNumberOf(l.year, 3, 1));
      PutField<std::int16_t>(j, journal::kJournalClass, l.lineClass);
      PutField<std::int16_t>(j, journal::kSourceKind, l.source);
      PutField<std::uint32_t>(j, journal::kFlags, l.credit ? journal::kCredit : 0);
      PutField<double>(j, journal::kAmount, l.amount);
      ReleaseRecord(kRecordTypeJournal, line);
    }
    EndUpdate();
  }

  ASSERT_TRUE(Change(2027));

  EXPECT_EQ(UseRecord(12, w2), nullptr);
  EXPECT_EQ(UseRecord(2, w2Text), nullptr);
  EXPECT_EQ(GetField<std::int32_t>(UseRecordAtLeast(kRecordTypeCard, employee, card::kSize), 304), 0);
  ReleaseRecord(kRecordTypeCard, employee);
  for (const Vendor& v : vendors) {
    const std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, v.id, card::kSize);
    const auto slot = GetField<std::int16_t>(c, card::kReporting);
    const auto total = GetField<double>(c, card::kReportedTotal);
    const auto link = GetField<std::int32_t>(c, 328);
    ReleaseRecord(kRecordTypeCard, v.id);
    const bool keeps = v.slot != 0 && v.recordThere;
    EXPECT_EQ(slot, v.recordThere || !v.linked ? v.slot : 0) << v.what;
    EXPECT_DOUBLE_EQ(total, slot != 0 ? 100 - 30 - 20 + 5 : 0.0) << v.what;
    EXPECT_EQ(link, keeps ? v.record : 0) << v.what;
    if (!v.linked || !v.recordThere) continue;
    const std::uint8_t* y = UseRecordAtLeast(12, v.record, 272);
    EXPECT_EQ(y != nullptr, keeps) << v.what;
    EXPECT_EQ(GetType2Text(1, v.text).IsEmpty(), !keeps) << v.what;
    if (y == nullptr) continue;
    for (int i = 0; i < 17; ++i) EXPECT_EQ(GetField<double>(y, 24 + 8 * i), 0.0) << v.what << " amount " << i;
    EXPECT_EQ(GetField<std::uint32_t>(y, 268), 0x30u) << v.what;
    ReleaseRecord(12, v.record);
  }
  const std::vector<std::string> problems = VerifyProblems();
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems, the first: " << problems.front();
}

// Posted history records are of the yearly kind the shift moves and the
// record file holds.
TEST_F(NewPayrollYearTest, PostedHistoryIsShiftedAndVerifiesClean) {
  const std::int32_t employee = Card(kKindEmployeeCard);
  ASSERT_TRUE(BeginUpdate());
  AddToPayrollHistory(employee, plain_, 0, 125.5, 2);
  EndUpdate();
  const std::int32_t id = FindPayrollHistoryRecord(employee, plain_, 0);
  ASSERT_NE(id, 0);
  EXPECT_TRUE(VerifyProblems().empty());
  ASSERT_TRUE(Change(2027));
  const std::optional<History> shifted = Stored(id);
  ASSERT_TRUE(shifted.has_value());
  EXPECT_DOUBLE_EQ(shifted->last[2], 125.5);
  EXPECT_DOUBLE_EQ(shifted->now[2], 0.0);
  EXPECT_TRUE(VerifyProblems().empty());
}

TEST_F(NewPayrollYearTest, TheYearEndingFifthOfApril) {
  struct Case {
    std::int32_t year, month, day;
    bool inside;
  };
  for (const Case& c : {Case{2025, 4, 5, false}, Case{2025, 4, 6, true}, Case{2026, 4, 5, true},
                        Case{2026, 4, 6, false}, Case{2026, 1, 1, true}}) {
    EXPECT_EQ(IsInYearEndingApril5(DayNumberOf(c.year, c.month, c.day)), c.inside)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

}  // namespace
}  // namespace datatest

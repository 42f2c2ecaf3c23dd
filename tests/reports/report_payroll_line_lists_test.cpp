// The payroll reports' journal line lists over random payroll lines: each
// line on a day of its own, of a random source kind, category, employee,
// card, status group and category-line flag, some outside the report's
// range. Each list is checked against a query of the test's own table of
// the lines it made, latest first.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_categories.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "reports/engine/report_payroll_line_lists.h"
#include "reports/fields/accrual_line_groups.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Built;
using reportlisttest::Ids;
using reportlisttest::Make;

// Each test makes journal records and keeps its own account of them, then compares the list the
// program builds with what that account says it should hold. RandomBooks writes one record and one
// Line from the same draws, Query filters the Lines, and Built reads the records under
// CurrentReportRequest, so the request has to be complete before each Built. The request, the
// restricted kinds and the list cases are shared state, which the fixture resets around every
// test. Two tests make their lines by hand, for what the random books do not contain: several
// lines in one transaction, and lines carried from one paycheck to a later one.
struct Line {
  std::int32_t id;
  DayNumber day;
  std::int16_t kind;
  bool flagged;
  std::int32_t employee;
  std::int32_t category;
  std::int16_t typeCode;
  std::int32_t card;
  std::int16_t group;
};

// RandomBooks makes two categories of each code in this order, so code k has the indexes 2k and 2k
// + 1 in categories_. Tests lean on that: categories_[2] is the first deduction and
// categories_.back() the second contribution. Reordering the codes would change what those tests
// select.
constexpr std::int16_t kTypeCodes[] = {payroll_category::kWages,    payroll_category::kDeductions,
                                       payroll_category::kTaxes,    payroll_category::kExpenses,
                                       payroll_category::kAccruals, payroll_category::kContributions};

class ReportPayrollLineLists : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    RegisterDataFields();
    RegisterReportPayrollLineLists();
    CurrentReportRequest = ReportRequest{};
    ClearRestrictedKinds();
    from_ = DayNumberOf(2004, 8, 1);
    to_ = DayNumberOf(2005, 3, 31);
    CurrentReportRequest.fromDate = from_;
    CurrentReportRequest.toDate = to_;
  }
  void TearDown() override {
    FreeAllRecordLists();
    // The cases are cleared list by list, after the lists themselves are freed. A list that gains
    // a case in this fixture needs its number here too, or the case would still be set when the
    // next fixture runs.
    for (std::int16_t n : {kContributionLinesByValueList, kPayrollLiabilityLinesList, kLiabilityLinesByTransactionCardList, kContributionLinesByEmployeeList,
                           kContributionLinesByCategoryList, kPayLinesOfCategoryTypeList, kLiabilityPaymentLinesList,
                           kAccrualLineGroupsList})
      SetRecordListCase(n, nullptr);
    ClearRestrictedKinds();
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  // Fills employees_ and categories_ as well as the journal, and returns the lines in the order
  // made, which is also date order; Query depends on that. It appends to the members, so a test
  // calls it once. The same seed gives the same books with one standard library, but the
  // distributions may draw differently in another.
  std::vector<Line> RandomBooks(unsigned seed) {
    std::mt19937 rng(seed);
    // This is an EXPECT because the function returns a value, and the ASSERT macros compile only
    // in functions returning void.
    EXPECT_TRUE(BeginUpdate());
    for (int i = 0; i < 4; ++i) {
      // The payment method alternates, 700 for employees 0 and 2 and 701 for employees 1 and 3, so
      // that a filter on this value selects two employees at once.
      employees_.push_back(Make(kRecordTypeCard, kKindEmployeeCard, card::kSize,
                                [&](std::uint8_t* r) { PutField<std::int32_t>(r, card::kPaymentMethod, 700 + i % 2); }));
    }
    for (std::int16_t code : kTypeCodes) {
      for (int i = 0; i < 2; ++i) {
        const std::int32_t id = Make(kRecordTypePayrollCategory, code, payroll_category::kFullSize, [](std::uint8_t*) {});
        categories_.push_back({id, code});
      }
    }
    // Repeating a kind raises its share of the draws: 113 comes three times in seven, 232 twice,
    // 98 and 19 once each. Kind 19 belongs to none of the lists compared with these books, so its
    // lines have to be left out everywhere.
    const std::int16_t kinds[] = {113, 113, 113, 232, 232, 98, 19};
    std::vector<Line> made;
    for (int i = 0; i < 360; ++i) {
      // Draws an index from 0 to count - 1. Every draw advances the one generator, so adding,
      // dropping or reordering a pick changes all the lines after it.
      const auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(rng); };
      Line l{};
      // One line a day leaves no two lines with the same date, so latest first is a complete order
      // and the lists can be compared without sorting.
      l.day = DayNumberOf(2004, 7, 1) + i;
      l.kind = kinds[pick(std::size(kinds))];
      l.flagged = pick(4) != 0;
      // One line in five names no employee, and a second number is drawn only for the other four.
      // Cards below work the same way with one in three.
      l.employee = pick(5) == 0 ? 0 : employees_[pick(employees_.size())];
      const auto& [category, code] = categories_[pick(categories_.size())];
      l.category = category;
      // The type code is kept in the model alone. The journal record gets just the category's id,
      // so a list that chooses by type has to find it through the category.
      l.typeCode = code;
      l.card = pick(3) == 0 ? 0 : employees_[pick(employees_.size())];
      l.group = static_cast<std::int16_t>(pick(3));
      l.id = Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
        std::int32_t year = 0;
        std::int16_t period = 0;
        // The year and period stored in the record are worked out from its date, so the three
        // agree whichever of them a list searches by.
        Date_ToFiscalPeriod(l.day, false, &year, &period);
        PutField<DayNumber>(r, journal::kDate, l.day);
        PutField<std::int16_t>(r, journal::kJournalClass, 3);
        PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
        PutField<std::int16_t>(r, journal::kPeriod, period);
        PutField<std::int16_t>(r, journal::kSecondKind, l.kind);
        PutField<std::uint32_t>(r, journal::kFlags, l.flagged ? journal::kFlagI : 0u);
        PutField<std::int32_t>(r, journal::kCard, l.employee);
        PutField<std::int32_t>(r, journal::kPayrollCategory, l.category);
        // The employee goes into the card field and the separately drawn card into the payment
        // method field. The two often differ, which lets the tests tell which field a filter looks
        // at.
        PutField<std::int32_t>(r, journal::kPaymentMethod, l.card);
        PutField<std::int16_t>(r, journal::kPaymentStatus, l.group);
        // A set number of its own makes each line a transaction by itself, so no line can borrow a
        // card from another.
        PutField<std::int32_t>(r, journal::kSetId, 5000 + i);
      });
      made.push_back(l);
    }
    EndUpdate();
    return made;
  }

  // The lines dated in the range that pass, latest first.
  Ids Query(const std::vector<Line>& made, const std::function<bool(const Line&)>& keep) const {
    Ids ids;
    // Walking the table backwards gives latest first without a sort, as long as the lines were
    // made in date order. Both ends of the range count as inside it.
    for (auto l = made.rbegin(); l != made.rend(); ++l) {
      if (l->day >= from_ && l->day <= to_ && keep(*l)) ids.push_back(l->id);
    }
    return ids;
  }

  // Dates a payroll journal line, with its fiscal year and period.
  static void DatePayrollLine(std::uint8_t* r, DayNumber day) {
    std::int32_t year = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(day, false, &year, &period);
    PutField<DayNumber>(r, journal::kDate, day);
    PutField<std::int16_t>(r, journal::kJournalClass, 3);
    PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
    PutField<std::int16_t>(r, journal::kPeriod, period);
  }

  std::vector<std::int32_t> employees_;
  // Each pair is a category's id and its type code.
  std::vector<std::pair<std::int32_t, std::int16_t>> categories_;
  DayNumber from_ = 0, to_ = 0;
};

// A line of kind 113 counts as pay only if it is flagged and names an employee; lacking either, it
// is left out of the paycheck lists.
bool Paycheck(const Line& l) { return l.kind == 113 && l.flagged && l.employee != 0; }
bool Contribution(const Line& l) { return Paycheck(l) && l.typeCode == payroll_category::kContributions; }

// For the comparisons that check which lines a list holds but not their order.
Ids Sorted(Ids ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST_F(ReportPayrollLineLists, ContributionAndLiabilityLinesLatestFirst) {
  const std::vector<Line> made = RandomBooks(4411);
  const std::int32_t chosen = employees_[1];
  // Two empty lists would compare equal, so the test stops here if the draws gave too little to
  // compare.
  ASSERT_GT(Query(made, Contribution).size(), 3u) << "the books hold too few contributions to tell";
  EXPECT_EQ(Built(kContributionLinesByEmployeeList), Query(made, Contribution));
  EXPECT_EQ(Built(kContributionLinesByValueList), Query(made, Contribution));
  // Kind 98 counts with any category but needs a card, while kind 232 needs a contribution
  // category but no card. Neither looks at the flag or the employee.
  auto liability = [](const Line& l) {
    return (l.kind == 98 && l.card != 0) || (l.kind == 232 && l.typeCode == payroll_category::kContributions);
  };
  EXPECT_EQ(Built(kPayrollLiabilityLinesList), Query(made, liability));
  EXPECT_EQ(Built(kLiabilityLinesByTransactionCardList), Query(made, liability));

  // The same slot value is matched against a different field by each list: the employee for the
  // contributions, the line's own card for the liabilities, the transaction's card for the third.
  // A kind 232 line without a card, listed a moment ago, drops out of the second once a card is
  // asked for.
  CurrentReportRequest.filterSlots[0] = {chosen};
  EXPECT_EQ(Built(kContributionLinesByEmployeeList),
            Query(made, [&](const Line& l) { return Contribution(l) && l.employee == chosen; }));
  EXPECT_EQ(Built(kPayrollLiabilityLinesList),
            Query(made, [&](const Line& l) { return liability(l) && l.card == chosen; }));
  // Each line is a transaction of its own: its card is the one it names.
  EXPECT_EQ(Built(kLiabilityLinesByTransactionCardList),
            Query(made, [&](const Line& l) { return liability(l) && l.employee == chosen; }));
  // Here the slot holds a payment method value and not a card's id, and employees 1 and 3 both
  // carry 701.
  CurrentReportRequest.filterSlots[0] = {701};  // the value of the odd employees
  EXPECT_EQ(Built(kContributionLinesByValueList), Query(made, [&](const Line& l) {
              return Contribution(l) && (l.employee == employees_[1] || l.employee == employees_[3]);
            }));
  const std::int32_t category = categories_.back().first;
  CurrentReportRequest.filterSlots[0] = {category};
  EXPECT_EQ(Built(kContributionLinesByCategoryList),
            Query(made, [&](const Line& l) { return Contribution(l) && l.category == category; }));

  // The slot has to be emptied first, or the category's id would still be taken as a card to
  // filter by.
  CurrentReportRequest.filterSlots[0].clear();
  SetKindRestricted(98, true);
  EXPECT_EQ(Built(kPayrollLiabilityLinesList),
            Query(made, [&](const Line& l) { return l.kind == 232 && liability(l); }));
}

// A line naming no card takes the card another line of its transaction
// names.
TEST_F(ReportPayrollLineLists, ALiabilityLineWithoutACardTakesItsTransactionsCard) {
  // This is just a number for the card fields to share; the test makes no card record for it.
  const std::int32_t chosen = 77;
  auto line = [&](std::int16_t kind, std::int32_t card, std::int32_t lineCard) {
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      DatePayrollLine(r, DayNumberOf(2005, 4, 20));
      PutField<std::int16_t>(r, journal::kSecondKind, kind);
      PutField<std::int32_t>(r, journal::kCard, card);
      PutField<std::int32_t>(r, journal::kPaymentMethod, lineCard);
      // Both lines get the same set number, which is what joins them into one transaction.
      PutField<std::int32_t>(r, journal::kSetId, 9001);
    });
  };
  ASSERT_TRUE(BeginUpdate());
  // The adjustment has no card in the field the list filters by, so it can be found only through
  // the second line. That line names 77 but is of kind 19, so it lends its card without being
  // listed itself.
  const std::int32_t adjustment = line(98, 0, chosen);
  line(19, chosen, 0);
  EndUpdate();
  // The fixture's range ends on 31 March, before these lines, so the test sets one of its own.
  CurrentReportRequest.fromDate = DayNumberOf(2005, 4, 1);
  CurrentReportRequest.toDate = DayNumberOf(2005, 4, 30);
  CurrentReportRequest.filterSlots[0] = {chosen};
  EXPECT_EQ(Built(kLiabilityLinesByTransactionCardList), Ids{adjustment});
}

TEST_F(ReportPayrollLineLists, LinesOfTheChosenCategoryTypes) {
  const std::vector<Line> made = RandomBooks(90);
  struct TypeCase {
    std::int32_t choice;
    std::vector<std::int16_t> paycheck;   // list 456
    std::vector<std::int16_t> liability;  // list 463
  };
  const std::vector<std::int16_t> payable = {payroll_category::kDeductions, payroll_category::kExpenses,
                                             payroll_category::kTaxes, payroll_category::kContributions};
  // One choice means different types to the two lists. Choice 1, for example, is expenses on
  // paychecks but deductions among the liability payments, and choice 5 leaves the paycheck list
  // empty while the other takes all four payable types.
  const TypeCase cases[] = {
      {0, {payroll_category::kDeductions}, payable},
      {1, {payroll_category::kExpenses}, {payroll_category::kDeductions}},
      {2, {payroll_category::kTaxes}, {payroll_category::kExpenses}},
      {3, {payroll_category::kContributions}, {payroll_category::kTaxes}},
      {4, {payroll_category::kTaxes}, {payroll_category::kTaxes}},
      {5, {}, payable},
  };
  auto among = [](const std::vector<std::int16_t>& codes, std::int16_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  };
  // The index is the option in yearChoice and the entry holds the status groups it lets through: 0
  // takes all three, 1 just group 2, 2 the groups 0 and 1, and 3 none. With choice 2 and option 1
  // the list holds the paycheck tax lines of group 2.
  const std::vector<std::vector<std::int16_t>> groupsOfOption = {{0, 1, 2}, {2}, {0, 1}, {}};
  for (const TypeCase& c : cases) {
    CurrentReportRequest.reportChoice2 = c.choice;
    for (std::size_t option = 0; option < groupsOfOption.size(); ++option) {
      CurrentReportRequest.yearChoice = static_cast<std::int32_t>(option);
      EXPECT_EQ(Built(kPayLinesOfCategoryTypeList), Query(made, [&](const Line& l) {
                  return Paycheck(l) && among(c.paycheck, l.typeCode) && among(groupsOfOption[option], l.group);
                })) << "choice " << c.choice << " option " << option;
    }
    // The inner loop ends on option 3, which lets no group through, so the option goes back to 0
    // before the other list is built.
    CurrentReportRequest.yearChoice = 0;
    EXPECT_EQ(Sorted(Built(kLiabilityPaymentLinesList)), Sorted(Query(made, [&](const Line& l) {
                return l.kind == 232 && l.employee != 0 && among(c.liability, l.typeCode);
              }))) << "choice " << c.choice;
  }
  // Choice 0 means deductions to the paycheck list, which agrees with the category put in the
  // slot; under another choice the two conditions would exclude each other.
  CurrentReportRequest.reportChoice2 = 0;
  const std::int32_t category = categories_[2].first;  // a deduction
  CurrentReportRequest.filterSlots[0] = {category};
  EXPECT_EQ(Built(kPayLinesOfCategoryTypeList),
            Query(made, [&](const Line& l) { return Paycheck(l) && l.category == category; }));
  // Restricting kind 232 empties the paycheck list as well, although the lines it holds are of
  // kind 113.
  SetKindRestricted(232, true);
  EXPECT_TRUE(Built(kPayLinesOfCategoryTypeList).empty());
  EXPECT_TRUE(Built(kLiabilityPaymentLinesList).empty());
}


// The accrual line groups of one employee's paychecks from December into
// the payroll year, worked out by hand: the lines of the categories that
// keep a balance (an accrual and a contribution not on their category line,
// an expense on it), deductions and wages off the category line join; in
// January each category's line of the year takes the place of December's;
// a deduction met again in February is already kept, and February's
// paycheck, the last, carries the accrual and the expense it lacks. A
// paycheck after the to date, another employee's and a line of a category
// that keeps no balance are not there; with Pay Employee restricted the
// list is empty.
TEST_F(ReportPayrollLineLists, AccrualLineGroupsCarryTheCategoriesAPaycheckLacks) {
  constexpr std::uint32_t kKeepsBalance = 1u << 15;
  ASSERT_TRUE(BeginUpdate());
  SetCurrentPayrollYear(2025);
  const std::int32_t employee = Make(kRecordTypeCard, kKindEmployeeCard, card::kSize, [](std::uint8_t*) {});
  const std::int32_t other = Make(kRecordTypeCard, kKindEmployeeCard, card::kSize, [](std::uint8_t*) {});
  const auto category = [](std::int16_t code, std::uint32_t flags) {
    return Make(kRecordTypePayrollCategory, code, payroll_category::kFullSize,
                [&](std::uint8_t* r) { PutField<std::uint32_t>(r, payroll_category::kFlags, flags); });
  };
  const std::int32_t accrual = category(payroll_category::kAccruals, kKeepsBalance);
  const std::int32_t noBalance = category(payroll_category::kAccruals, 0);
  const std::int32_t wages = category(payroll_category::kWages, 0);
  const std::int32_t deduction = category(payroll_category::kDeductions, 0);
  const std::int32_t expense = category(payroll_category::kExpenses, kKeepsBalance);
  // The mode bits are set to 1 beside the balance flag, so this category does keep a balance. Its
  // January line stays out because it is on the category line.
  const std::int32_t counted = category(payroll_category::kContributions, kKeepsBalance | (1u << payroll_category::kModeShift));
  // A paycheck's first line carries the employee as its balance card.
  std::int32_t lastSet = 0;
  const auto line = [&](std::int32_t card, std::int32_t cat, DayNumber day, bool categoryLine, std::int32_t set) {
    // A line is taken as the first of its paycheck when its set number differs from the previous
    // call's. The lines of one set must therefore be made one after another, and no set may be
    // numbered 0.
    const bool first = set != lastSet;
    lastSet = set;
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      DatePayrollLine(r, day);
      PutField<std::int16_t>(r, journal::kSecondKind, 113);
      PutField<std::uint32_t>(r, journal::kFlags, categoryLine ? journal::kFlagI : 0u);
      PutField<std::int32_t>(r, journal::kCard, card);
      PutField<std::int32_t>(r, journal::kBalanceCard, first ? card : 0);
      PutField<std::int32_t>(r, journal::kPayrollCategory, cat);
      PutField<std::int32_t>(r, journal::kSetId, set);
    });
  };
  // December lies before the payroll year 2025 but inside the report's range, and April lies after
  // the range.
  const DayNumber december = DayNumberOf(2024, 12, 15), january = DayNumberOf(2025, 1, 15);
  const DayNumber february = DayNumberOf(2025, 2, 15), april = DayNumberOf(2025, 4, 15);
  const std::int32_t a1 = line(employee, accrual, december, false, 11);
  line(employee, noBalance, december, false, 11);
  line(employee, wages, december, true, 11);
  const std::int32_t d1 = line(employee, deduction, december, false, 11);
  const std::int32_t a2 = line(employee, accrual, january, false, 12);
  const std::int32_t d2 = line(employee, deduction, january, false, 12);
  const std::int32_t x2 = line(employee, expense, january, true, 12);
  line(employee, counted, january, true, 12);
  const std::int32_t d3 = line(employee, deduction, february, false, 13);
  line(employee, accrual, april, false, 14);
  line(other, accrual, january, false, 15);
  EndUpdate();
  CurrentReportRequest.fromDate = DayNumberOf(2024, 12, 1);
  CurrentReportRequest.toDate = DayNumberOf(2025, 3, 31);
  CurrentReportRequest.filterSlots[0] = {employee};
  // The February line appears three times, once for itself and once for each of the two lines it
  // carries.
  EXPECT_EQ(Built(kAccrualLineGroupsList), (Ids{a1, d1, a2, d2, x2, d3, d3, d3}));
  // The first number is the line listed, the second the line whose category it stands for, the
  // third the paycheck's set. January brings its own accrual and deduction, so a1 and d1 are not
  // carried there. February has a deduction but no accrual or expense, so d3 is paired with a2 and
  // x2 and not with d2.
  const std::vector<AccrualLineGroup> want = {{a1, a1, 11}, {d1, d1, 11}, {a2, a2, 12}, {d2, d2, 12},
                                              {x2, x2, 12}, {d3, d3, 13}, {d3, a2, 13}, {d3, x2, 13}};
  EXPECT_EQ(AccrualLineGroups(), want);
  SetKindRestricted(113, true);
  EXPECT_EQ(Built(kAccrualLineGroupsList), Ids{});
  // The groups come from the latest build, so an empty build must also clear those left by the one
  // before.
  EXPECT_TRUE(AccrualLineGroups().empty());
  AccrualLineGroups_Free();
}

}  // namespace

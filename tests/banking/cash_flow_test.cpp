// Cash flow analysis: the business calendar's previous open day, the rows
// gathered from templates, pays and open documents, and the analysis laid
// out by date; random books checked against a model of the same period.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bank_fixture.h"
#include "banking/cash_flow.h"
#include "data/fiscal_year_records.h"
#include "ledger/recurring_schedule.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_history.h"
#include "objects/sale_purchase_records.h"

namespace bankingtest {
namespace {

// Builds small sets of books in a test database and checks what the cash flow code makes of them.
// Each test writes templates, terms, documents or pays between BeginUpdate and EndUpdate, then
// reads the result through CashFlow_FillAnticipated, or hands rows straight to
// CashFlow_BuildAnalysis and CashFlow_RunningBalances. Closed days live twice, as bits in the
// calendar record that the tested code reads and in closed_, which the model reads, so both must
// change together. The last test recomputes rows, groups and balances independently for random
// books.
constexpr std::int16_t kCalendarKind = 13;
// Byte offset of the closed-day bitmap in the calendar record. The 46 bytes used after it hold 368
// bits, enough for the 366 days of a leap year.
constexpr int kCalendarDays = 22;

// Rounds to whole cents, so amounts can be compared and added as integers without floating point
// noise: 15.5 becomes 1550.
std::int64_t Cents(double x) { return std::llround(x * 100); }

// The helpers that write records open no update of their own, so the caller must hold one; Fill is
// called after EndUpdate. Each UseRecordAtLeast is paired with a ReleaseRecord.
class CashFlowTest : public BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    // Today is fixed because the dates expected by the tests are counted from it.
    TodayDayNumber = Day(2025, 6, 2);  // a Monday
    ASSERT_TRUE(BeginUpdate());
    for (std::int16_t year = 2024; year <= 2026; ++year) MakeCalendarYear(year);
    // Both links must point at bank_ for the open documents to reach its list; the test of open
    // documents sets them to 0 and then expects no rows.
    SetCompanyLinkedAccount(7, bank_);
    SetCompanyLinkedAccount(13, bank_);
    EndUpdate();
  }

  // A year whose Saturdays and Sundays are closed.
  void MakeCalendarYear(std::int16_t year) {
    std::int32_t id = FindFiscalYearRecord(year);
    // An existing record for the year is reused and its bitmap wiped below, so calling this again
    // does not add a second calendar for that year.
    if (id == 0) NewRecord(kRecordTypeFiscalYear, kCalendarKind, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeFiscalYear, id, kCalendarDays + 46);
    PutField<std::int16_t>(r, kFiscalYearYearOffset, year);
    std::memset(r + kCalendarDays, 0, 46);
    const DayNumber first = Day(year, 1, 1);
    for (DayNumber d = first; d < Day(year + 1, 1, 1); ++d) {
      // Bit n stands for the nth day after January 1, lowest bit first. January 4th 2025, a
      // Saturday, is n = 3, so bit 3 of the first bitmap byte is set.
      if (Weekend(d)) r[kCalendarDays + (d - first) / 8] |= static_cast<std::uint8_t>(1u << ((d - first) % 8));
    }
    ReleaseRecord(kRecordTypeFiscalYear, id);
    // Forgets the single closed days of all years, not just this one, so calendars have to be made
    // before any CloseDay.
    closed_.clear();
  }

  static bool Weekend(DayNumber d) {
    DateRec rec{};
    DayNumberToDateRec(d, &rec);
    // Weekdays count from 1, with the two weekend days at either end of the range.
    return rec.weekday == 1 || rec.weekday == 7;
  }

  // Closes one more day in both the calendar and the model. July 4th 2025 is day index 184, which
  // lands in bitmap byte 23, bit 0. Closing the same day twice changes nothing, since the bit is
  // ORed in and closed_ is a set.
  void CloseDay(DayNumber d) {
    DateRec rec{};
    DayNumberToDateRec(d, &rec);
    const std::int32_t id = FindFiscalYearRecord(rec.year);
    // The year must already have a calendar, which SetUp provides for 2024 to 2026. A failure here
    // leaves only this function, not the test that called it.
    ASSERT_NE(id, 0);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeFiscalYear, id, kCalendarDays + 46);
    const DayNumber i = d - Day(rec.year, 1, 1);
    r[kCalendarDays + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    ReleaseRecord(kRecordTypeFiscalYear, id);
    closed_.insert(d);
  }

  // The tests fill this by position, so reordering the members would silently change what their
  // lists mean. A credit template is money leaving the bank account.
  struct Template {
    std::string name;
    std::int32_t account = 0;
    double amount = 0;
    bool credit = false;
    std::int16_t frequency = kFrequencyMonthly;
    std::int16_t source = 22;
    DayNumber next = 0;
    // 0 means the template has no end; otherwise a date falling on the end itself still counts.
    DayNumber end = 0;
    std::int32_t line = 0;
  };
  std::int32_t MakeTemplate(const Template& t) {
    std::int32_t id = 0;
    NewRecord(kRecurringTemplateType, kKindStoredLine, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
    // The copy stops one short of the field's length, so a long name never overwrites the final
    // byte.
    std::strncpy(reinterpret_cast<char*>(r + rtpl::kName), t.name.c_str(), rtpl::kNameLength - 1);
    PutField<std::int32_t>(r, rtpl::kAccount, t.account);
    PutField<double>(r, rtpl::kAmount, t.amount);
    PutField<std::uint32_t>(r, rtpl::kFlags, t.credit ? rtpl::kCredit : 0);
    PutField<std::int16_t>(r, rtpl::kFrequency, t.frequency);
    PutField<std::int16_t>(r, rtpl::kSourceKind, t.source);
    PutField<DayNumber>(r, rtpl::kNextDate, t.next);
    // The first date equals the next one, so a template starts its series here with no earlier
    // occurrences.
    PutField<DayNumber>(r, rtpl::kFirstDate, t.next);
    PutField<DayNumber>(r, rtpl::kEndDate, t.end);
    PutField<std::int32_t>(r, rtpl::kLineNumber, t.line);
    // The template's own id makes it a set of one.
    PutField<std::int32_t>(r, rtpl::kSetId, id);
    ReleaseRecord(kRecurringTemplateType, id);
    return id;
  }

  // Terms that put the due date the given number of days after the document's date: 30 days from
  // June 1st gives July 1st.
  std::int32_t MakeTerms(std::int16_t days) {
    std::int32_t id = 0;
    NewRecord(terms::kRecordType, terms::kKind, &id);
    std::uint8_t* r = UseRecordAtLeast(terms::kRecordType, id, terms::kSize);
    PutField<std::int16_t>(r, terms::kRule, 1);
    PutField<std::int16_t>(r, terms::kDays1, days);
    ReleaseRecord(terms::kRecordType, id);
    return id;
  }

  // The balance is stored with its sign: positive for an open sale or a purchase credit, negative
  // for an open purchase or a sale credit. Status 2 is an open document and 3 a credit; a termsId
  // of 0 makes the document due on its own date.
  std::int32_t MakeDocument(bool purchase, std::int16_t status, DayNumber date, double balance, std::int32_t termsId,
                            const char* number) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, purchase ? kKindPurchase : kKindSale, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    PutField<std::int16_t>(r, sale::kStatus, status);
    PutField<DayNumber>(r, sale::kDate, date);
    PutField<double>(r, sale::kBalanceDue, balance);
    PutField<std::int32_t>(r, sale::kTerms, termsId);
    std::strncpy(reinterpret_cast<char*>(r + sale::kNumber), number, sale::kMaxNumberCharacters);
    ReleaseRecord(kRecordTypeDocument, id);
    return id;
  }

  // The period runs from today through today plus days, with the last day included.
  std::vector<CashFlowRow> Fill(std::int32_t days) {
    return CashFlow_FillAnticipated(bank_, TodayDayNumber, TodayDayNumber + static_cast<DayNumber>(days));
  }

  // The model's previous open day: back over weekends and closed days.
  DayNumber ModelOpenDay(DayNumber d) const {
    while (Weekend(d) || closed_.count(d) != 0) --d;
    return d;
  }

  // Holds only the days closed singly; weekends are worked out by Weekend instead.
  std::set<DayNumber> closed_;
};

// Drops the empty typing row and keeps the list's order, so the tests can check order as well as
// dates.
std::vector<DayNumber> Dates(const std::vector<CashFlowRow>& rows) {
  std::vector<DayNumber> dates;
  for (const CashFlowRow& row : rows) {
    if (!row.IsEmpty()) dates.push_back(row.date);
  }
  return dates;
}

TEST_F(CashFlowTest, PreviousBusinessDaySkipsClosedDaysWithinTheThreeYears) {
  ASSERT_TRUE(BeginUpdate());
  CloseDay(Day(2025, 1, 1));
  CloseDay(Day(2025, 7, 4));
  EndUpdate();
  // The holiday case steps back from Sunday July 6th over Saturday and the closed 4th to the 3rd.
  // January 2nd 2028 is also a Sunday but stays put, because its year has no calendar within
  // reach.
  const struct {
    const char* name;
    DayNumber date;
    DayNumber expected;
  } cases[] = {
      {"an open Monday stays", Day(2025, 6, 2), Day(2025, 6, 2)},
      {"a Sunday goes to Friday", Day(2025, 6, 8), Day(2025, 6, 6)},
      {"a holiday before a weekend", Day(2025, 7, 6), Day(2025, 7, 3)},
      {"across the year's start", Day(2025, 1, 1), Day(2024, 12, 31)},
      {"the year after", Day(2026, 3, 1), Day(2026, 2, 27)},
      {"outside the three years", Day(2028, 1, 2), Day(2028, 1, 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(CashFlow_PreviousBusinessDay(c.date), c.expected) << c.name;
}

TEST_F(CashFlowTest, RecurringTemplatesGiveTheirDatesUpToTheEnd) {
  ASSERT_TRUE(BeginUpdate());
  // Monthly on the 5th: July 5th 2025 is a Saturday.
  MakeTemplate({"Rent", bank_, 1200, true, kFrequencyMonthly, 22, Day(2025, 6, 5), 0});
  // Frequency 2 steps by seven days, so this gives the 3rd, 10th and 17th; the 17th is the end
  // date and is kept.
  MakeTemplate({"Ends", bank_, 50, false, 2, 22, Day(2025, 6, 3), Day(2025, 6, 17)});
  MakeTemplate({"Stuck", bank_, 7, false, 13, 22, Day(2025, 6, 4), 0});  // a code that never moves
  MakeTemplate({"Card", bank_, 9, false, 3, kCardSourceKind, Day(2025, 6, 4), 0});
  // This template and the two after it must give nothing: a frequency of 0, another account, and a
  // line number other than 0.
  MakeTemplate({"Never", bank_, 9, false, 0, 22, Day(2025, 6, 4), 0});
  MakeTemplate({"Elsewhere", income_, 9, false, 2, 22, Day(2025, 6, 4), 0});
  MakeTemplate({"Line", bank_, 9, false, 2, 22, Day(2025, 6, 4), 0, 1});
  EndUpdate();
  // The period ends on July 12th, which leaves Rent's August date out.
  const std::vector<CashFlowRow> rows = Fill(40);
  std::map<std::string, std::vector<DayNumber>> byName;
  for (const CashFlowRow& row : rows) {
    if (!row.IsEmpty()) byName[row.description].push_back(row.date);
  }
  // The whole map is compared, so a template that should stay silent fails the test as soon as it
  // gives a row.
  const std::map<std::string, std::vector<DayNumber>> expected = {
      {"Rent", {Day(2025, 6, 5), Day(2025, 7, 4)}},
      {"Ends", {Day(2025, 6, 3), Day(2025, 6, 10), Day(2025, 6, 17)}},
      {"Stuck", {Day(2025, 6, 4)}},
  };
  EXPECT_EQ(byName, expected);
  for (const CashFlowRow& row : rows) {
    if (row.description == "Rent") EXPECT_EQ(row.outflow, 1200);
    if (row.description == "Ends") EXPECT_EQ(row.inflow, 50);
  }
  EXPECT_TRUE(rows.back().IsEmpty()) << "the list ends in an empty row for typing";
}

TEST_F(CashFlowTest, NoDaysAheadKeepsOnlyRowsDueByToday) {
  ASSERT_TRUE(BeginUpdate());
  MakeTemplate({"Past", bank_, 10, false, 2, 22, Day(2025, 5, 26), 0});
  MakeDocument(false, 2, Day(2025, 6, 1), 80, 0, "S1");
  MakeDocument(false, 2, Day(2025, 6, 3), 90, 0, "S2");
  EndUpdate();
  // The list is not sorted by date: template rows come before documents. The sale keeps its Sunday
  // date of June 1st, since only templates and pays move back to an open day.
  EXPECT_EQ(Dates(Fill(0)), (std::vector<DayNumber>{Day(2025, 5, 26), Day(2025, 6, 2), Day(2025, 6, 1)}));
}

TEST_F(CashFlowTest, OpenDocumentsAndCreditsTakeTheirSides) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t net30 = MakeTerms(30);
  MakeDocument(false, 2, Day(2025, 6, 1), 107, net30, "S1");
  // A credit is dated today, whatever its own date: this one from May 1st appears on June 2nd. Its
  // negative balance on a sale is money going out.
  MakeDocument(false, 3, Day(2025, 5, 1), -20, 0, "S2");
  MakeDocument(true, 2, Day(2025, 6, 10), -300, 0, "P1");
  MakeDocument(true, 3, Day(2025, 5, 1), 15.5, 0, "P2");
  // The 60 days end on August 1st, so this is due too late; the next one is left out for its
  // status of 1.
  MakeDocument(false, 2, Day(2025, 9, 1), 1, 0, "Late");
  MakeDocument(false, 1, Day(2025, 6, 1), 1, 0, "Quote");
  EndUpdate();
  struct Row {
    std::string number;
    DayNumber date;
    std::int64_t in;
    std::int64_t out;
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> got;
  for (const CashFlowRow& row : Fill(60)) {
    // The description starts with the document's number, and two characters are enough to tell
    // these apart.
    if (!row.IsEmpty()) got.push_back({row.description.substr(0, 2), row.date, Cents(row.inflow), Cents(row.outflow)});
  }
  const std::vector<Row> expected = {{"S1", Day(2025, 7, 1), 10700, 0},
                                     {"S2", Day(2025, 6, 2), 0, 2000},
                                     {"P1", Day(2025, 6, 10), 0, 30000},
                                     {"P2", Day(2025, 6, 2), 1550, 0}};
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == expected[i]) << expected[i].number;

  // Another account pays and takes none of them.
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(7, 0);
  SetCompanyLinkedAccount(13, 0);
  EndUpdate();
  EXPECT_TRUE(Dates(Fill(60)).empty());
}

TEST_F(CashFlowTest, AnEmployeesNextPaysFollowTheLatestPay) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t employee = 0;
  NewRecord(kRecordTypeCard, card::kEmployee, &employee);
  std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength);
  PutField<std::int16_t>(c, card::kLayout, 4);  // monthly
  ReleaseRecord(kRecordTypeCard, employee);
  std::int32_t history = 0;
  NewRecord(kRecordTypePayrollHistory, 0, &history);
  std::uint8_t* h = UseRecordAtLeast(kRecordTypePayrollHistory, history, payroll_history::kSize);
  PutField<std::int32_t>(h, payroll_history::kEmployee, employee);
  ReleaseRecord(kRecordTypePayrollHistory, history);
  std::int32_t line = 0;
  // The latest pay is found through this journal line, which credits the bank account for the
  // employee's card. Its amount becomes the outflow of each coming pay, and its date starts the
  // monthly count.
  NewRecord(kRecordTypeJournal, kKindJournalLine, &line);
  std::uint8_t* j = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  PutField<std::int32_t>(j, journal::kBalanceCard, employee);
  PutField<std::int32_t>(j, journal::kAccount, bank_);
  PutField<double>(j, journal::kAmount, 812.5);
  PutField<std::uint32_t>(j, journal::kFlags, journal::kCredit);
  PutField<std::int16_t>(j, journal::kSourceKind, 113);
  PutField<DayNumber>(j, journal::kDate, Day(2025, 5, 15));
  ReleaseRecord(kRecordTypeJournal, line);
  EndUpdate();
  std::vector<CashFlowRow> pays;
  // The Sunday pay moves back to Friday the 13th, yet the next is July 15th: months are counted
  // from the unmoved date, so the shift does not carry over. August 15th lies past the period.
  for (const CashFlowRow& row : Fill(60)) {
    if (!row.IsEmpty()) pays.push_back(row);
  }
  // June 15th 2025 is a Sunday.
  ASSERT_EQ(Dates(pays), (std::vector<DayNumber>{Day(2025, 6, 13), Day(2025, 7, 15)}));
  EXPECT_EQ(pays[0].outflow, 812.5);
  EXPECT_EQ(pays[0].inflow, 0);
}

TEST_F(CashFlowTest, TheAnalysisGroupsRowsByDateBetweenSeparators) {
  auto row = [](DayNumber d, double in, double out, const char* text) {
    CashFlowRow r;
    r.date = d;
    r.inflow = in;
    r.outflow = out;
    r.description = text;
    return r;
  };
  // The dates are out of order on purpose. "even" nets to zero and the last row is empty, so
  // neither may appear in the analysis, while "b" and "c" share one group in list order.
  const std::vector<CashFlowRow> anticipated = {
      row(Day(2025, 6, 9), 100, 0, "b"),  row(Day(2025, 6, 3), 0, 40, "a"), row(Day(2025, 6, 9), 0, 30, "c"),
      row(Day(2025, 6, 5), 25, 25, "even"), row(0, 0, 0, ""),
  };
  const std::vector<CashFlowRow> analysis = CashFlow_BuildAnalysis(anticipated, bank_, TodayDayNumber);
  std::string shape;
  // Starts at 1 to pass over the opening row.
  for (std::size_t i = 1; i < analysis.size(); ++i) {
    shape += analysis[i].kind == kCashFlowSeparator ? "|" : analysis[i].description;
  }
  EXPECT_EQ(shape, "|a|bc|");
  EXPECT_EQ(analysis[0].date, TodayDayNumber);
  // There is one balance per analysis row, separators included: 500 less 40 is 460 at index 2,
  // then plus 100 and less 30 is 530, which the last separator carries.
  const std::vector<double> balances = CashFlow_RunningBalances(analysis, 500);
  EXPECT_EQ(balances.back(), 530);
  EXPECT_EQ(balances[2], 460);

  const std::vector<CashFlowRow> nothing = CashFlow_BuildAnalysis({row(0, 0, 0, "")}, bank_, TodayDayNumber);
  ASSERT_EQ(nothing.size(), 2u) << "the opening row and its separator only";
  EXPECT_EQ(nothing[1].kind, kCashFlowSeparator);
}

// Random books: templates, open documents and credits; the gathered rows,
// the analysis's groups and the balances after each row against a model
// of the period written from the rules alone.
TEST_F(CashFlowTest, RandomBooksAgreeWithAModel) {
  // The fixed seed makes every run build the same books, so a failing round can be repeated.
  std::mt19937 random(20251216);
  for (int round = 0; round < 6; ++round) {
    // Holds the templates and documents to delete at the end of the round. Closed days stay for
    // later rounds, in the calendar and in closed_ alike.
    std::vector<std::pair<std::int16_t, std::int32_t>> made;
    ASSERT_TRUE(BeginUpdate());
    for (int k = 0; k < 5; ++k) {
      DayNumber d = Day(2025, 6, 1) + random() % 120;
      if (!Weekend(d)) CloseDay(d);
    }
    using Expected = std::tuple<DayNumber, std::int64_t, std::int64_t>;
    std::vector<Expected> expected;
    const std::int32_t days = static_cast<std::int32_t>(random() % 90);
    const DayNumber today = TodayDayNumber;
    const DayNumber end = today + static_cast<DayNumber>(days);
    for (int k = 0; k < 4; ++k) {
      Template t;
      t.name = "T" + std::to_string(k);
      t.account = random() % 5 == 0 ? income_ : bank_;
      t.amount = static_cast<double>(random() % 100000) / 100;
      t.credit = random() % 2 == 0;
      const std::int16_t frequencies[] = {2, 3, kFrequencyMonthly};
      t.frequency = frequencies[random() % 3];
      DateRec rec{};
      DayNumberToDateRec(today - 10 + random() % 40, &rec);
      // Capped at 28 so the day exists in every month, which spares the model a rule for short
      // months.
      t.next = Day(rec.year, rec.month, std::min<int>(rec.day, 28));
      if (random() % 3 == 0) t.end = t.next + random() % 60;
      made.emplace_back(kRecurringTemplateType, MakeTemplate(t));
      // The skip comes after the template is made and noted, so it still stands in the books as
      // one that must give no rows.
      if (t.account != bank_) continue;
      DayNumber next = t.next;
      int month = 0;
      for (;;) {
        const DayNumber d = ModelOpenDay(next);
        // The moved date is tested, not the nominal one: when the period ends on an open Friday, a
        // date on the Saturday after it still falls inside.
        if (d > end) break;
        expected.emplace_back(d, t.credit ? 0 : Cents(t.amount), t.credit ? Cents(t.amount) : 0);
        DayNumber after = next + (t.frequency == 2 ? 7 : 14);
        if (t.frequency == kFrequencyMonthly) {
          DateRec start{};
          DayNumberToDateRec(t.next, &start);
          ++month;
          // Months are counted from zero so that the year can carry: a June start and month = 7
          // give m = 12, which is January of the next year.
          const int m = start.month - 1 + month;
          after = Day(start.year + m / 12, m % 12 + 1, start.day);
        }
        // The end is compared with the nominal date, before any move back to an open day.
        if (t.end != 0 && after > t.end) break;
        next = after;
      }
    }
    for (int k = 0; k < 8; ++k) {
      const bool purchase = random() % 2 == 0;
      const bool credit = random() % 4 == 0;
      // Adding 1 keeps the amount above zero, so no document gives an empty row.
      const double amount = static_cast<double>(random() % 50000 + 1) / 100;
      const DayNumber date = today - 40 + random() % 80;
      const std::int16_t termDays = static_cast<std::int16_t>(random() % 45);
      const bool withTerms = random() % 2 == 0;
      const double stored = (purchase != credit) ? -amount : amount;
      made.emplace_back(kRecordTypeDocument,
                        MakeDocument(purchase, credit ? 3 : 2, date, stored, withTerms ? MakeTerms(termDays) : 0, "D"));
      // Credits fall due today; other documents after their terms, without moving to an open day.
      // Only the end of the period is tested next, so overdue documents count.
      const DayNumber due = credit ? today : date + (withTerms ? termDays : 0);
      if (due > end) continue;
      const bool in = purchase == credit;
      expected.emplace_back(due, in ? Cents(amount) : 0, in ? 0 : Cents(amount));
    }
    EndUpdate();

    const std::vector<CashFlowRow> rows = Fill(days);
    std::vector<Expected> got;
    for (const CashFlowRow& row : rows) {
      if (!row.IsEmpty()) got.emplace_back(row.date, Cents(row.inflow), Cents(row.outflow));
    }
    // The model builds templates and documents in its own order, so both sides are sorted before
    // they are compared.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(got, expected) << "round " << round;

    // The model's analysis: dates ascending, each date's nets in list order.
    std::map<DayNumber, std::vector<std::int64_t>> groups;
    // Uses the gathered rows in their own order, since rows of one date keep that order in the
    // analysis. The empty row nets to zero and drops out.
    for (const CashFlowRow& row : rows) {
      const std::int64_t net = Cents(row.inflow) - Cents(row.outflow);
      if (net != 0) groups[row.date].push_back(net);
    }
    const std::vector<CashFlowRow> analysis = CashFlow_BuildAnalysis(rows, bank_, today);
    const std::vector<double> balances = CashFlow_RunningBalances(analysis, 1000);
    // The first group starts after the opening row and its separator; the balance starts at 100000
    // cents, the 1000 passed above.
    std::size_t at = 2;
    std::int64_t balance = 100000;
    ASSERT_EQ(analysis[1].kind, kCashFlowSeparator);
    for (const auto& [date, nets] : groups) {
      for (const std::int64_t net : nets) {
        ASSERT_LT(at, analysis.size());
        EXPECT_EQ(analysis[at].date, date);
        EXPECT_EQ(Cents(analysis[at].inflow) - Cents(analysis[at].outflow), net);
        balance += net;
        EXPECT_EQ(Cents(balances[at]), balance);
        ++at;
      }
      ASSERT_LT(at, analysis.size());
      EXPECT_EQ(analysis[at].kind, kCashFlowSeparator);
      ++at;
    }
    // Catches extra rows after the last group's separator.
    EXPECT_EQ(at, analysis.size()) << "round " << round;
    ASSERT_TRUE(BeginUpdate());
    // Without this, the next round would gather this round's rows too. The terms remain, but no
    // document uses them any more.
    for (const auto& [type, id] : made) DeleteRecord(type, id);
    EndUpdate();
  }
}

}  // namespace
}  // namespace bankingtest

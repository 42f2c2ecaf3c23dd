// Account period balances on a small company (fiscal year 2025 ending in
// December, so 2024 is year index 0 and 2019 is -5): random entries posted
// through the posting code over 2018-2027, every account's balance and
// range total at every period of year indexes -6 to 3 against a model of
// the entries kept apart from the code; the edge cases as tables; budgets;
// and a damaged tree whose header sits under its own child.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/period_balances.h"
#include "ledger/account_period_balances.h"
#include "core/company_links.h"
#include "core/dates.h"
#include "core/memory.h"
#include "data/company_record.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"

namespace {

struct ChartLine {
  std::int16_t classification;
  const char* name;
  const char* parent;  // "" at the top
};

// Two levels below Assets, so that a header sits under a header.
const std::vector<ChartLine> kChart = {
    {0, "Assets", ""},        {0, "Current", "Assets"},     {0, "Bank", "Current"},
    {0, "Receivables", "Current"}, {0, "Equipment", "Assets"}, {1, "Liabilities", ""},
    {1, "Payables", "Liabilities"}, {2, "Equity", ""},       {2, "Capital", "Equity"},
    {2, "Retained", "Equity"}, {2, "Earnings", "Equity"},    {3, "Income", ""},
    {3, "Sales", "Income"},   {5, "Expenses", ""},          {5, "Rent", "Expenses"},
};

bool CreditNormal(std::int16_t c) { return c == 1 || c == 2 || c == 3 || c == 7; }

const std::pair<const char*, const char*> kEntries[] = {
    {"Receivables", "Sales"}, {"Bank", "Receivables"}, {"Rent", "Bank"},    {"Equipment", "Payables"},
    {"Payables", "Bank"},     {"Bank", "Capital"},     {"Bank", "Sales"},   {"Retained", "Bank"},
    {"Earnings", "Capital"},
};

constexpr std::int32_t kFirstYear = 2024;  // year index 0
constexpr double kCapitalOpening = 1000;

struct Posting {
  std::int32_t yearIndex;
  std::int32_t period;
  std::string debit;
  std::string credit;
  std::int64_t cents;
};

// The entries as the balances should see them, in cents.
class Model {
 public:
  explicit Model(const std::vector<Posting>& postings) : postings_(postings) {}

  static const ChartLine& Line(const std::string& name) {
    for (const ChartLine& l : kChart) {
      if (name == l.name) return l;
    }
    return kChart[0];
  }
  static std::vector<std::string> Children(const std::string& name) {
    std::vector<std::string> children;
    for (const ChartLine& l : kChart) {
      if (name == l.parent) children.push_back(l.name);
    }
    return children;
  }
  static bool IsHeader(const std::string& name) { return !Children(name).empty(); }
  static std::int64_t Sign(const std::string& name, std::int64_t debits) {
    return CreditNormal(Line(name).classification) ? -debits : debits;
  }
  static bool IsProfitAndLoss(const std::string& name) { return Line(name).classification >= 3; }

  // A detail account's own postings (debit positive) of the years and periods
  // the test takes.
  template <typename Take>
  std::int64_t Own(const std::string& name, Take take) const {
    std::int64_t sum = 0;
    for (const Posting& p : postings_) {
      if (!take(p)) continue;
      if (p.debit == name) sum += p.cents;
      if (p.credit == name) sum -= p.cents;
    }
    return sum;
  }
  // Every income and expense posting, debit positive.
  template <typename Take>
  std::int64_t ProfitAndLoss(Take take) const {
    std::int64_t sum = 0;
    for (const ChartLine& l : kChart) {
      if (IsProfitAndLoss(l.name) && !IsHeader(l.name)) sum += Own(l.name, take);
    }
    return sum;
  }

  // What the account keeps in its period amounts up to a point of year 0 or
  // 1: the current earnings also hold every income and expense amount, a
  // header its subtree's.
  std::int64_t StoredTo(const std::string& name, std::int32_t y, std::int32_t period) const {
    const auto upTo = [&](const Posting& p) { return p.yearIndex < y || (p.yearIndex == y && p.period <= period); };
    if (IsHeader(name)) {
      std::int64_t sum = 0;
      for (const std::string& c : Children(name)) sum += StoredTo(c, y, period);
      return sum;
    }
    std::int64_t sum = Own(name, upTo) + (name == "Capital" ? -std::llround(kCapitalOpening * 100) : 0);
    if (name == "Earnings") sum += ProfitAndLoss(upTo);
    return sum;
  }

  std::int64_t Balance(const std::string& name, std::int32_t period, std::int32_t y) const {
    if (y == 0 || y == 1) return Sign(name, StoredTo(name, y, period));
    if (y < -5) return 0;
    if (name == "Earnings") {
      return Sign(name, ProfitAndLoss([&](const Posting& p) { return p.yearIndex == y && p.period <= period; }));
    }
    if (IsHeader(name)) {
      std::int64_t sum = 0;
      for (const std::string& c : Children(name)) sum += Balance(c, period, y);
      return sum;
    }
    if (y < 0) {
      return Sign(name, Own(name, [&](const Posting& p) {
                    return p.yearIndex >= -5 && (p.yearIndex < y || (p.yearIndex == y && p.period <= period));
                  }));
    }
    // Next year and after: last year's stored closing plus the later lines;
    // the retained earnings take on each year's profit and loss.
    std::int64_t debits = StoredTo(name, 1, 13) + Own(name, [&](const Posting& p) {
                            return p.yearIndex >= 2 && (p.yearIndex < y || (p.yearIndex == y && p.period <= period));
                          });
    if (name == "Retained") {
      debits += StoredTo("Earnings", 1, 13);
      for (std::int32_t i = 3; i <= y; ++i) {
        debits += ProfitAndLoss([&](const Posting& p) { return p.yearIndex == i - 1; });
      }
    }
    return Sign(name, debits);
  }

  std::int64_t Range(const std::string& name, std::int32_t y, std::int32_t first, std::int32_t last) const {
    const auto in = [&](const Posting& p) { return p.yearIndex == y && p.period >= first && p.period <= last; };
    if (y == 0 || y == 1) {
      if (IsHeader(name)) {
        std::int64_t sum = 0;
        for (const std::string& c : Children(name)) sum += Sign(name, Sign(c, Range(c, y, first, last)));
        return sum;
      }
      return Sign(name, Own(name, in) + (name == "Earnings" ? ProfitAndLoss(in) : 0));
    }
    return Sign(name, Lines(name, in));
  }
  // The journal lines of a subtree's detail accounts, debit positive.
  template <typename Take>
  std::int64_t Lines(const std::string& name, Take take) const {
    if (!IsHeader(name)) return Own(name, take);
    std::int64_t sum = 0;
    for (const std::string& c : Children(name)) sum += Lines(c, take);
    return sum;
  }

 private:
  const std::vector<Posting>& postings_;
};

std::int64_t Cents(double x) { return std::llround(x * 100); }

class PeriodBalances : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    std::int32_t number = 0;
    for (const ChartLine& line : kChart) {
      const bool header = Model::IsHeader(line.name);
      std::int32_t id = 0;
      NewRecord(kRecordTypeAccount, kKindAccount, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
      const std::int32_t parent = *line.parent != 0 ? ids_.at(line.parent) : 0;
      PutField<std::int32_t>(r, account::kNumber, number += 10);
      PutField<std::int16_t>(r, account::kLevel, static_cast<std::int16_t>(parent == 0 ? 1 : Level(line.parent) + 1));
      PutField<std::int16_t>(r, account::kClassification, line.classification);
      PutField<std::int16_t>(r, account::kHeader, header ? 1 : 0);
      PutField<std::int16_t>(r, account::kDetail, header ? 0 : 1);
      PutField<std::int32_t>(r, account::kParent, parent);
      PutField<std::uint32_t>(r, account::kFlags, CreditNormal(line.classification) ? account::kCreditNormalBit : 0);
      PutFieldText(r, account::kName, line.name, account::kNameLength);
      MarkRecordChanged(account::kFieldWhole, id);
      ReleaseRecord(kRecordTypeAccount, id);
      ids_[line.name] = id;
      levels_[line.name] = parent == 0 ? 1 : Level(line.parent) + 1;
    }
    SetCompanyLinkedAccount(0, ids_["Earnings"]);
    SetCompanyLinkedAccount(1, ids_["Retained"]);
    // A credit opening balance of the capital, which posting never touches,
    // held by its header too.
    for (const char* name : {"Capital", "Equity"}) {
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, ids_[name], account::kSize);
      PutField<double>(r, account::kOpeningBrought, -kCapitalOpening);
      ReleaseRecord(kRecordTypeAccount, ids_[name]);
    }
    EndUpdate();
    ClearCompanySettingsCache();
  }

  std::int32_t Level(const std::string& name) const { return levels_.at(name); }

  void Post(const Posting& p) {
    ASSERT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = DayNumberOf(kFirstYear + p.yearIndex, p.period, 15);
    header->sourceKind = 19;
    header->secondKind = 19;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = ids_.at(p.debit);
    lines[0].debit = static_cast<double>(p.cents) / 100.0;
    lines[1].account = ids_.at(p.credit);
    lines[1].credit = static_cast<double>(p.cents) / 100.0;
    ASSERT_NE(PostTransactionLines(header, &lines, TransactionCurrency{}), 0);
    FreeTransaction(&header, &lines);
    EndUpdate();
  }

  std::vector<Posting> PostRandom(std::uint32_t seed, int count) {
    std::mt19937 random(seed);
    std::vector<Posting> postings;
    for (int n = 0; n < count; ++n) {
      const auto& entry = kEntries[random() % std::size(kEntries)];
      postings.push_back({static_cast<std::int32_t>(random() % 10) - 6, static_cast<std::int32_t>(random() % 12) + 1,
                          entry.first, entry.second, 100 + static_cast<std::int64_t>(random() % 500000)});
      Post(postings.back());
    }
    return postings;
  }

  // Every account's balance at every period and its range totals, years
  // -6 to 3, against the model.
  void ExpectEveryFigureIsTheModels(const Model& model) {
    ExpectFiguresAreTheModels(model, {-6, -5, -4, -3, -2, -1, 0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  }
  void ExpectFiguresAreTheModels(const Model& model, const std::vector<std::int32_t>& years,
                                 const std::vector<std::int32_t>& periods) {
    for (const ChartLine& line : kChart) {
      for (const std::int32_t y : years) {
        for (const std::int32_t period : periods) {
          SCOPED_TRACE(std::string(line.name) + " year " + std::to_string(y) + " period " + std::to_string(period));
          ASSERT_EQ(Cents(Account_GetPeriodBalance(ids_[line.name], period, y)), model.Balance(line.name, period, y));
        }
        for (std::int32_t first = 1; first <= 13; first += 4) {
          for (std::int32_t last : {first, 12}) {
            SCOPED_TRACE(std::string(line.name) + " year " + std::to_string(y) + " periods " + std::to_string(first) +
                         "-" + std::to_string(last));
            ASSERT_EQ(Cents(Account_RangeTotal(ids_[line.name], y, first, last)), model.Range(line.name, y, first, last));
          }
        }
      }
    }
  }

  std::map<std::string, std::int32_t> ids_;
  std::map<std::string, std::int32_t> levels_;
};

TEST_F(PeriodBalances, EveryAccountAtEveryPeriodOfEveryYearMatchesTheModel) {
  const std::vector<Posting> postings = PostRandom(2411, 160);
  ExpectEveryFigureIsTheModels(Model(postings));
}

// A run of kept totals gives the plain figures: each period's lines are
// read once, a second pass reads none, and a line posted after the run
// (the last period before a year end, and the first after it) is counted
// by the next run.
TEST_F(PeriodBalances, AKeptRunGivesTheModelsFiguresAndReadsEachPeriodsLinesOnce) {
  std::vector<Posting> postings = PostRandom(9031, 160);
  const Posting later[] = {{-2, 12, "Bank", "Capital", 4321}, {-1, 1, "Rent", "Bank", 1234}};
  for (const Posting& added : later) {
    BeginKeptJournalTotals();
    ExpectEveryFigureIsTheModels(Model(postings));
    const std::int64_t afterFirstPass = AccountBalanceLinesRead();
    ExpectEveryFigureIsTheModels(Model(postings));
    EXPECT_EQ(AccountBalanceLinesRead(), afterFirstPass) << "the second pass read lines again";
    EndKeptJournalTotals();
    Post(added);
    postings.push_back(added);
  }
  BeginKeptJournalTotals();
  BeginKeptJournalTotals();
  EndKeptJournalTotals();
  ExpectEveryFigureIsTheModels(Model(postings));
  EndKeptJournalTotals();
}

// Lines enough for several of the engine's batches, every account's lines
// among the others' in id order: inside the update that posts them, after
// it alone and in a kept run, the figures of the years the lines give are
// the model's.
TEST_F(PeriodBalances, ManyLinesInsideAndAfterTheirUpdateGiveTheModelsFigures) {
  ASSERT_TRUE(BeginUpdate());
  const std::vector<Posting> postings = PostRandom(5150, 2400);
  const Model model(postings);
  const std::vector<std::int32_t> years = {-5, -2, -1, 2, 3};
  {
    SCOPED_TRACE("inside the update");
    ExpectFiguresAreTheModels(model, years, {1, 6, 12});
  }
  EndUpdate();
  {
    SCOPED_TRACE("after it");
    ExpectFiguresAreTheModels(model, years, {1, 6, 12});
  }
  SCOPED_TRACE("in a kept run");
  BeginKeptJournalTotals();
  ExpectFiguresAreTheModels(model, years, {13, 7, 1});
  EndKeptJournalTotals();
}

TEST_F(PeriodBalances, LastYearAndThisYearReadNoJournalLine) {
  const std::vector<Posting> postings = PostRandom(77, 60);
  const std::int64_t before = AccountBalanceLinesRead();
  for (const ChartLine& line : kChart) {
    for (std::int32_t y : {0, 1}) {
      for (std::int32_t period = 0; period <= 13; ++period) Account_GetPeriodBalance(ids_[line.name], period, y);
      Account_RangeTotal(ids_[line.name], y, 1, 12);
    }
  }
  EXPECT_EQ(AccountBalanceLinesRead(), before);
  // Year -2 reads the lines of years -2 to -5 of the account, each once.
  std::int64_t lines = 0;
  for (const Posting& p : postings) {
    if ((p.debit == "Bank" || p.credit == "Bank") && p.yearIndex >= -5 && p.yearIndex <= -2) ++lines;
  }
  Account_GetPeriodBalance(ids_["Bank"], 12, -2);
  EXPECT_EQ(AccountBalanceLinesRead() - before, lines);
}

TEST_F(PeriodBalances, EdgeCasesOfTheYearsAndSigns) {
  // Capital: a credit opening of 1000; one credit of 50 in each year from
  // 2018 (year -6) to 2026 (year 2), in period 3.
  for (std::int32_t y = -6; y <= 2; ++y) Post({y, 3, "Bank", "Capital", 5000});
  const std::int32_t capital = ids_["Capital"];
  struct Case {
    const char* what;
    std::int32_t period, yearIndex;
    double balance;
  } const cases[] = {
      {"the opening balance alone", -1, 0, 1000},
      {"the start of last year: the opening and every earlier year", 0, 0, 1000 + 6 * 50},
      {"the end of last year", 13, 0, 1000 + 7 * 50},
      {"the start of this year", 0, 1, 1000 + 7 * 50},
      {"this year after period 3", 3, 1, 1000 + 8 * 50},
      {"next year, carried on by its lines", 12, 2, 1000 + 9 * 50},
      {"year -2: its lines and those down to -5, no opening", 12, -2, 4 * 50},
      {"year -2 before its own line", 2, -2, 3 * 50},
      {"year -5", 12, -5, 50},
      {"year -6", 12, -6, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Account_GetPeriodBalance(capital, c.period, c.yearIndex), c.balance) << c.what;
  EXPECT_DOUBLE_EQ(Account_RangeTotal(capital, 1, 4, 3), 0) << "last before first";
  EXPECT_DOUBLE_EQ(Account_RangeTotal(capital, -2, 5, 3), 0) << "last before first";
  EXPECT_DOUBLE_EQ(Account_RangeTotal(capital, 1, 1, 12), 50) << "a credit-normal account shows credits positive";
  EXPECT_EQ(Account_GetPeriodBalance(0, 12, 1), 0);
  EXPECT_EQ(Account_RangeTotal(0, 1, 1, 12), 0);
}

// The figures the journal lines give read one snapshot of the file; inside
// an update it is the update's own, its lines not yet committed included.
TEST_F(PeriodBalances, InsideAnUpdateTheLinesFiguresCountTheUpdatesOwnLines) {
  Post({-2, 3, "Bank", "Capital", 5000});
  ASSERT_TRUE(BeginUpdate());
  Post({-2, 4, "Bank", "Capital", 2500});
  EXPECT_DOUBLE_EQ(Account_GetPeriodBalance(ids_["Capital"], 12, -2), 75);
  EXPECT_DOUBLE_EQ(Account_GetPeriodBalance(ids_["Equity"], 12, -2), 75) << "the header walks its subtree";
  EXPECT_DOUBLE_EQ(Account_RangeTotal(ids_["Capital"], -2, 4, 4), 25);
  EndUpdate();
}

TEST_F(PeriodBalances, AHeaderOfAnotherYearTakesOffAChildOfTheOtherSign) {
  // A liability header over a debit-normal child: the child's balance is
  // taken off the header's.
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, ids_["Payables"], account::kSize);
  PutField<std::uint32_t>(r, account::kFlags, 0);
  ReleaseRecord(kRecordTypeAccount, ids_["Payables"]);
  EndUpdate();
  Post({-1, 4, "Equipment", "Payables", 30000});
  EXPECT_DOUBLE_EQ(Account_GetPeriodBalance(ids_["Payables"], 12, -1), -300);
  EXPECT_DOUBLE_EQ(Account_GetPeriodBalance(ids_["Liabilities"], 12, -1), 300);
}

TEST_F(PeriodBalances, BudgetsCarryTwelvePeriodsIntoNextYear) {
  // Rent: this year's budget 100 a period (13 periods), next year's 10.
  ASSERT_TRUE(BeginUpdate());
  for (const char* name : {"Rent", "Earnings", "Capital"}) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, ids_[name], account::kSize);
    for (int p = 0; p < 13; ++p) {
      PutField<double>(r, account::kFirstBudgets + 8 * p, 100);
      PutField<double>(r, account::kSecondBudgets + 8 * p, 10);
    }
    ReleaseRecord(kRecordTypeAccount, ids_[name]);
  }
  EndUpdate();
  Post({0, 6, "Rent", "Bank", 700});  // last year: 7.00
  const CompanyFiscalSettings kept = CompanyFiscal;
  struct Case {
    const char* account;
    std::int32_t n;
    bool thisYear, carry;
    std::int32_t periodCount;
    double budgeted;
  } const cases[] = {
      {"Rent", 3, true, false, 12, 7 + 300},
      {"Rent", 3, true, true, 12, 7 + 300},
      {"Rent", 3, false, false, 12, 7 + 30},
      {"Rent", 3, false, true, 12, 7 + 1200 + 30},
      {"Rent", 3, false, true, 13, 7 + 1200 + 30},
      {"Rent", 13, true, false, 13, 7 + 1300},
      // Credit-normal: the budgets (debits) show negative against the
      // opening credit of 1000.
      {"Capital", 2, true, false, 12, 1000 - 200},
      // The current earnings start from 0, not from last year's close
      // (which holds the rent's 7.00).
      {"Earnings", 2, true, false, 12, -200},
  };
  for (const Case& c : cases) {
    CompanyFiscal.periodCount = c.periodCount;
    EXPECT_DOUBLE_EQ(Account_SumPeriods(ids_[c.account], c.n, c.thisYear, c.carry), c.budgeted)
        << c.account << " " << c.n << " " << c.thisYear << c.carry << " of " << c.periodCount;
  }
  CompanyFiscal = kept;
  EXPECT_DOUBLE_EQ(Account_SumPeriodRange(ids_["Rent"], 2, 4, true), 300);
  EXPECT_DOUBLE_EQ(Account_SumPeriodRange(ids_["Rent"], 2, 4, false), 30);
  EXPECT_DOUBLE_EQ(Account_SumPeriodRange(ids_["Rent"], 4, 2, true), 0);
  EXPECT_DOUBLE_EQ(Account_SumPeriodRange(ids_["Capital"], 1, 1, true), -100);
}

TEST_F(PeriodBalances, TheRetainedEarningsBudgetTakesOnLastYearsCurrentEarnings) {
  Post({0, 5, "Bank", "Sales", 40000});    // last year's profit: 400
  Post({0, 6, "Retained", "Bank", 5000});  // a drawing of 50 from retained earnings
  EXPECT_DOUBLE_EQ(Account_SumPeriods(ids_["Retained"], 1, true, false), -50 + 400);
}

// A damaged file: Current sits under Bank, its own child, so the walk down
// from Assets would never end. It follows each account once.
TEST_F(PeriodBalances, AHeaderUnderItsOwnDescendantIsWalkedOnce) {
  Post({-1, 2, "Bank", "Capital", 1000});
  Post({-1, 2, "Receivables", "Sales", 2000});
  Post({-1, 2, "Equipment", "Payables", 4000});
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* bank = UseRecordAtLeast(kRecordTypeAccount, ids_["Bank"], account::kSize);
  PutField<std::int16_t>(bank, account::kHeader, 1);
  ReleaseRecord(kRecordTypeAccount, ids_["Bank"]);
  std::uint8_t* current = UseRecordAtLeast(kRecordTypeAccount, ids_["Current"], account::kSize);
  PutField<std::int32_t>(current, account::kParent, ids_["Bank"]);
  ReleaseRecord(kRecordTypeAccount, ids_["Current"]);
  EndUpdate();
  struct Case {
    const char* account;
    double balance;
  } const cases[] = {
      {"Current", 20},  // Bank, now a header, has only Current below it, met already
      {"Bank", 20},     // Current and, through it, Receivables
      {"Assets", 40},   // Equipment; Current is no child of Assets any longer
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Account_GetPeriodBalance(ids_[c.account], 12, -1), c.balance) << c.account;
    EXPECT_DOUBLE_EQ(Account_RangeTotal(ids_[c.account], -1, 1, 12), c.balance) << c.account;
  }
}

}  // namespace

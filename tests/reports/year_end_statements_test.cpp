// The balance sheet, trial balance, profit and loss and General Ledger of
// random books across a year end, each figure, row and heading against a
// model kept apart from the code. Every book has its own fiscal calendar
// (the year ends in each month in turn, leap years among them), a random
// chart with headers down to level 4, entries of last, this and next fiscal
// year with zero and negative amounts, and the year-start entry between
// current and retained earnings posted on time, posted before more of last
// year's entries came (and then left or posted again), or never. Reports are
// dated in all three years, next year's before the new year is started.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "ledger/account_history.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"
#include "reports/report_run_probe.h"

namespace {

constexpr std::int32_t kTrialBalance = 1;
constexpr std::int32_t kBalanceSheet = 5;
constexpr std::int32_t kProfitAndLoss = 8;
constexpr std::int32_t kGeneralLedger = 128;
constexpr std::size_t kNameColumn = 7;
// The heading's line among a report's page tops: below the company's name
// and the report's title.
constexpr std::size_t kHeadingTop = 2;
constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kStatementAmountColumn = 37;
constexpr std::size_t kTrialDebitColumn = 38;
constexpr std::size_t kTrialCreditColumn = 53;
constexpr std::size_t kTrialColumnWidth = 14;
constexpr std::size_t kLedgerDebitColumn = 46;
constexpr std::size_t kLedgerCreditColumn = 60;
constexpr std::size_t kLedgerCaptionColumn = 11;
constexpr std::size_t kLedgerCaptionWidth = 34;

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string From(const std::string& line, std::size_t column, std::size_t width = std::string::npos) {
  return line.size() <= column ? std::string() : Trimmed(line.substr(column, width));
}

// A money text in cents; negative with a minus, parentheses or a trailing
// letter mark.
bool ParseCents(const std::string& text, std::int64_t* cents) {
  if (text.empty() || text.find_first_of("0123456789") == std::string::npos) return false;
  std::string digits;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  }
  const bool negative = text.find_first_of("-()") != std::string::npos ||
                        std::isalpha(static_cast<unsigned char>(text.back())) != 0;
  *cents = std::llround(std::stod(digits) * 100.0) * (negative ? -1 : 1);
  return true;
}

struct Row {
  std::string name;
  std::int64_t cents;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.name << " " << row.cents; }

// The model's books.
struct ModelAccount {
  std::string name;
  std::int16_t classification = 0;
  std::int16_t level = 1;
  bool header = false;
  int parent = -1;
  std::int32_t id = 0;
};

struct ModelLine {
  int account;
  std::int64_t cents;     // debits positive
  bool asCredit = false;  // stored as a credit (else as a debit, perhaps negative)
};

struct ModelEntry {
  DayNumber date = 0;
  std::vector<ModelLine> lines;
  bool yearStart = false;  // the entry between current and retained earnings
};

// How the year-start entry comes: never; once after last year's entries;
// before the last of them and left so; before them and posted again after.
enum class EntryTiming { kNever, kOnTime, kEarlyAndLeft, kEarlyAndAgain };

bool CreditSide(std::int16_t c) { return c == 1 || c == 2 || c == 3 || c == 7; }

class YearEndStatements : public objectstest::ObjectsTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    random_.seed(static_cast<std::uint32_t>(7919 * GetParam() + 13));
    lastMonth_ = static_cast<std::int16_t>(1 + GetParam() % 12);
    // Fiscal years 2023 to 2030 take in the leap Februaries of 2024 and 2028.
    fiscalYear_ = static_cast<std::int16_t>(2023 + random_() % 8);
    timing_ = static_cast<EntryTiming>((GetParam() / 12 + random_()) % 4);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyShort(kCompanyFiscalYearOffset, 662, fiscalYear_);
    SetCompanyShort(kCompanyLastFiscalMonthOffset, 661, lastMonth_);
    EndUpdate();
    ReloadCompanySettings();
    MakeChart();
    ClearCompanySettingsCache();
    RegisterDataFields();
    RegisterReportAccountLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    FreeReportCatalog();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  // --- the chart -------------------------------------------------------

  int AddAccount(const std::string& name, std::int16_t c, int parent, bool header) {
    ModelAccount a;
    a.name = name;
    a.classification = c;
    a.parent = parent;
    a.level = static_cast<std::int16_t>(parent < 0 ? 1 : accounts_[static_cast<std::size_t>(parent)].level + 1);
    a.header = header;
    accounts_.push_back(a);
    return static_cast<int>(accounts_.size()) - 1;
  }

  // A header's subtree: up to three accounts below it, each a header (with
  // accounts of its own) while the level allows.
  void Grow(int header, std::int16_t c, int* serial) {
    const int children = 1 + static_cast<int>(random_() % 3);
    for (int i = 0; i < children; ++i) {
      const bool subHeader = accounts_[static_cast<std::size_t>(header)].level < 3 && random_() % 3 == 0;
      const int child = AddAccount("Account " + std::to_string(c) + "-" + std::to_string(++*serial), c, header, subHeader);
      if (subHeader) Grow(child, c, serial);
    }
  }

  // Parents come before their children and numbers rise in that order, so
  // the chart's order is classification, then number.
  void MakeChart() {
    const char* const tops[] = {"Assets", "Liabilities", "Equity", "Income", "Cost of Sales", "Expenses", "", "Other Income",
                                "Other Expenses"};
    int serial = 0;
    for (std::int16_t c = 0; c <= 8; ++c) {
      if (c == 6) continue;
      const int top = AddAccount(tops[c], c, -1, true);
      if (c == 2) {
        retained_ = AddAccount("Retained Earnings", c, top, false);
        current_ = AddAccount("Current Earnings", c, top, false);
      }
      // Cost of sales and the other income and expenses may have no accounts.
      if (c <= 3 || c == 5 || random_() % 3 != 0) Grow(top, c, &serial);
    }
    ASSERT_TRUE(BeginUpdate());
    std::map<std::int16_t, std::int32_t> numbers;
    for (ModelAccount& a : accounts_) {
      NewRecord(kRecordTypeAccount, kKindAccount, &a.id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, a.id, account::kSize);
      PutField<std::int32_t>(r, account::kNumber, numbers[a.classification] += 10);
      PutField<std::int16_t>(r, account::kLevel, a.level);
      PutField<std::int16_t>(r, account::kClassification, a.classification);
      PutField<std::int16_t>(r, account::kHeader, a.header ? 1 : 0);
      PutField<std::int16_t>(r, account::kDetail, a.header ? 0 : 1);
      PutField<std::int32_t>(r, account::kParent, a.parent < 0 ? 0 : accounts_[static_cast<std::size_t>(a.parent)].id);
      PutField<std::uint32_t>(r, account::kFlags, CreditSide(a.classification) ? account::kCreditNormalBit : 0);
      PutFieldText(r, account::kName, a.name.c_str(), account::kNameLength);
      ReleaseRecord(kRecordTypeAccount, a.id);
    }
    SetCompanyLinkedAccount(0, accounts_[static_cast<std::size_t>(current_)].id);
    SetCompanyLinkedAccount(1, accounts_[static_cast<std::size_t>(retained_)].id);
    EndUpdate();
  }

  // --- the entries -----------------------------------------------------

  DayNumber YearStart(int y) const { return GetFiscalYearStartDate(static_cast<std::int16_t>(y)); }
  DayNumber YearEnd(int y) const { return YearStart(y + 1) - 1; }
  DayNumber DayIn(DayNumber from, DayNumber to) {
    return from + static_cast<DayNumber>(random_() % static_cast<std::uint32_t>(to - from + 1));
  }

  // Zero now and then, negative now and then, else up to 5,000.00.
  std::int64_t RandomCents() {
    const std::uint32_t kind = random_() % 10;
    if (kind == 0) return 0;
    const auto cents = static_cast<std::int64_t>(1 + random_() % 500000);
    return kind == 1 ? -cents : cents;
  }

  // Two to four lines on accounts other than the two earnings accounts,
  // balanced by the last.
  void PostRandom(DayNumber from, DayNumber to) {
    std::vector<int> details;
    for (int i = 0; i < static_cast<int>(accounts_.size()); ++i) {
      if (!accounts_[static_cast<std::size_t>(i)].header && i != current_ && i != retained_) details.push_back(i);
    }
    ModelEntry entry;
    entry.date = DayIn(from, to);
    const int count = 2 + static_cast<int>(random_() % 3);
    std::int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
      const std::int64_t cents = i + 1 < count ? RandomCents() : -sum;
      sum += cents;
      entry.lines.push_back({details[random_() % details.size()], cents, cents < 0 && random_() % 2 == 0});
    }
    Post(entry);
  }

  // A debit of -x and a credit of x mean the same line; both forms come.
  void Post(const ModelEntry& entry) {
    ASSERT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = entry.date;
    header->sourceKind = 19;
    header->secondKind = 19;
    header->memo = NewTextBlock(("Entry " + std::to_string(entries_.size() + 1)).c_str());
    for (std::size_t i = 0; i < entry.lines.size(); ++i) {
      Lines_Insert(&lines, static_cast<std::int32_t>(i));
      TransactionLine& line = lines[i];
      line.account = accounts_[static_cast<std::size_t>(entry.lines[i].account)].id;
      const double amount = static_cast<double>(entry.lines[i].cents) / 100.0;
      (entry.lines[i].asCredit ? line.credit : line.debit) = entry.lines[i].asCredit ? -amount : amount;
    }
    PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    EndUpdate();
    entries_.push_back(entry);
  }

  // The year-start entry the program posts, as the model sees it: last
  // year's and earlier profit and loss moved from current to retained
  // earnings on the first day of this year, replacing the one before.
  void PostYearStartEntry() {
    std::erase_if(entries_, [](const ModelEntry& e) { return e.yearStart; });
    std::int64_t before = 0;
    for (const ModelEntry& e : entries_) {
      for (const ModelLine& l : e.lines) {
        if (e.date < YearStart(1) && IsProfitAndLoss(l.account)) before += l.cents;
      }
    }
    RebalanceCurrentEarnings();
    if (before == 0) return;
    ModelEntry entry;
    entry.date = YearStart(1);
    entry.yearStart = true;
    entry.lines = {{current_, -before, before > 0}, {retained_, before, before < 0}};
    entries_.push_back(entry);
  }

  void PostBooks() {
    for (int i = 0; i < 25; ++i) PostRandom(YearStart(0), YearEnd(0));
    if (timing_ == EntryTiming::kEarlyAndLeft || timing_ == EntryTiming::kEarlyAndAgain) PostYearStartEntry();
    for (int i = 0; i < 8; ++i) PostRandom(YearStart(0), YearEnd(0));
    if (timing_ == EntryTiming::kOnTime || timing_ == EntryTiming::kEarlyAndAgain) PostYearStartEntry();
    for (int i = 0; i < 30; ++i) PostRandom(YearStart(1), YearEnd(1));
    for (int i = 0; i < 15; ++i) PostRandom(YearStart(2), YearEnd(2));
  }

  // --- the model -------------------------------------------------------

  const ModelAccount& A(int i) const { return accounts_[static_cast<std::size_t>(i)]; }
  bool IsProfitAndLoss(int i) const { return A(i).classification >= 3; }
  bool Within(int i, int ancestor) const {
    for (int a = i; a >= 0; a = A(a).parent) {
      if (a == ancestor) return true;
    }
    return false;
  }
  int FiscalYearOf(DayNumber day) const {
    int y = 0;
    while (day > YearEnd(y)) ++y;
    return y;
  }

  // The lines of the account and those below it dated from..to.
  std::int64_t Lines(int account, DayNumber from, DayNumber to, bool withYearStartEntry = true) const {
    std::int64_t sum = 0;
    for (const ModelEntry& e : entries_) {
      if (e.date < from || e.date > to || (e.yearStart && !withYearStartEntry)) continue;
      for (const ModelLine& l : e.lines) {
        if (Within(l.account, account)) sum += l.cents;
      }
    }
    return sum;
  }
  std::int64_t ProfitAndLoss(DayNumber from, DayNumber to) const {
    std::int64_t sum = 0;
    for (int i = 0; i < static_cast<int>(accounts_.size()); ++i) {
      if (A(i).level == 1 && IsProfitAndLoss(i)) sum += Lines(i, from, to);
    }
    return sum;
  }

  // A detail account's balance at the end of a day, debits positive, as
  // the balance sheet shows it: retained earnings hold every profit and
  // loss before the day's fiscal year, current earnings that year's to the
  // day; the year-start entry counts in neither.
  std::int64_t Balance(int account, DayNumber day) const {
    const DayNumber yearStart = YearStart(FiscalYearOf(day));
    if (account == retained_) return Lines(account, 0, day, false) + ProfitAndLoss(0, yearStart - 1);
    if (account == current_) return ProfitAndLoss(yearStart, day);
    if (!A(account).header) return Lines(account, 0, day);
    std::int64_t sum = 0;
    for (int i = 0; i < static_cast<int>(accounts_.size()); ++i) {
      if (A(i).parent == account) sum += Balance(i, day);
    }
    return sum;
  }

  std::vector<int> ChartOrder() const {
    std::vector<int> order(accounts_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return A(a).classification < A(b).classification; });
    return order;
  }

  // Top-level accounts always, the others with an amount; assets debits
  // positive, liabilities and equity credits positive, so that a loss or a
  // deficit is negative; then the total of liabilities and equity.
  std::vector<Row> ModelBalanceSheet(DayNumber day) const {
    std::vector<Row> rows;
    std::int64_t liabilitiesAndEquity = 0;
    for (const int i : ChartOrder()) {
      if (A(i).classification > 2) continue;
      const std::int64_t cents = A(i).classification == 0 ? Balance(i, day) : -Balance(i, day);
      if (A(i).level < 2 || cents != 0) rows.push_back({A(i).name, cents});
      if (A(i).classification > 0 && A(i).level == 1) liabilitiesAndEquity += cents;
    }
    rows.push_back({"Total Liabilities & Equity", liabilitiesAndEquity});
    return rows;
  }

  // Each account on its own side (income and expenses positive), the
  // laid-out classifications (income and expenses always, the others when
  // they have accounts below the top), then the profit rows, a profit
  // positive.
  std::vector<Row> ModelProfitAndLoss(DayNumber from, DayNumber to) const {
    bool deeper[9] = {};
    std::int64_t total[9] = {};
    for (int i = 0; i < static_cast<int>(accounts_.size()); ++i) {
      const std::int16_t c = A(i).classification;
      if (c < 3) continue;
      deeper[c] = deeper[c] || A(i).level > 1;
      if (A(i).level == 1) total[c] += Lines(i, from, to);
    }
    const auto profit = [&total](std::initializer_list<int> classes) {
      std::int64_t sum = 0;
      for (int c : classes) sum -= total[c];
      return sum;
    };
    std::vector<Row> rows;
    for (std::int16_t c = 3; c <= 8; ++c) {
      if (c == 3 || c == 5 || deeper[c]) {
        for (const int i : ChartOrder()) {
          if (A(i).classification != c) continue;
          const std::int64_t cents = Lines(i, from, to);
          if (A(i).level < 2 || cents != 0) rows.push_back({A(i).name, CreditSide(c) ? -cents : cents});
        }
      }
      if (c == 4 && deeper[3]) rows.push_back({"Gross Profit", profit({3, 4})});
      if (c == 5 && (deeper[7] || deeper[8])) rows.push_back({"Operating Profit", profit({3, 4, 5})});
    }
    rows.push_back({"Net Profit (Loss)", profit({3, 4, 5, 7, 8})});
    return rows;
  }

  // Detail accounts with a figure, debits positive: balance-sheet accounts
  // at the day, income and expenses from the fiscal year's start, current
  // earnings without the year's income and expenses listed above it.
  std::vector<Row> ModelTrialBalance(DayNumber day) const {
    const DayNumber yearStart = YearStart(FiscalYearOf(day));
    std::vector<Row> rows;
    for (const int i : ChartOrder()) {
      if (A(i).header) continue;
      std::int64_t cents = IsProfitAndLoss(i) ? Lines(i, yearStart, day) : Balance(i, day);
      if (i == current_) cents -= ProfitAndLoss(yearStart, day);
      if (cents != 0) rows.push_back({A(i).name, cents});
    }
    return rows;
  }

  // The General Ledger of a range: every detail account with lines in it,
  // in the chart's order, with its opening balance (income and expenses
  // from the start of the range's first fiscal year), its lines in date
  // order as stored (a credit in the credit column, a debit, even a
  // negative one, in the debit column), their totals and its closing
  // balance.
  struct LedgerAccount {
    std::string name;
    std::int64_t opening = 0;
    std::vector<std::int64_t> lines;  // debits positive, credits negative
    std::int64_t debits = 0;
    std::int64_t credits = 0;
    std::int64_t closing = 0;
    bool operator==(const LedgerAccount&) const = default;
  };

  std::vector<LedgerAccount> ModelLedger(DayNumber from, DayNumber to, std::int64_t* debits, std::int64_t* credits) const {
    std::vector<LedgerAccount> ledger;
    const DayNumber yearStart = YearStart(FiscalYearOf(from));
    for (const int i : ChartOrder()) {
      if (A(i).header) continue;
      LedgerAccount account;
      account.name = A(i).name;
      account.opening = Lines(i, IsProfitAndLoss(i) ? yearStart : 0, from - 1);
      std::vector<std::pair<DayNumber, std::size_t>> order;
      for (std::size_t e = 0; e < entries_.size(); ++e) {
        if (entries_[e].date >= from && entries_[e].date <= to) order.push_back({entries_[e].date, e});
      }
      std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      bool any = false;
      for (const auto& [date, e] : order) {
        for (const ModelLine& l : entries_[e].lines) {
          if (l.account != i) continue;
          any = true;
          account.lines.push_back(l.cents);
          (l.asCredit ? account.credits : account.debits) += l.asCredit ? -l.cents : l.cents;
        }
      }
      if (!any) continue;
      account.closing = account.opening + account.debits - account.credits;
      *debits += account.debits;
      *credits += account.credits;
      ledger.push_back(account);
    }
    return ledger;
  }

  // "Month year" for whole months (one month, or "M1 Y1 to M2 Y2"),
  // else the two dates.
  static std::string ModelPeriodHeading(DayNumber from, DayNumber to) {
    DateRec a{};
    DateRec b{};
    DayNumberToDateRec(from, &a);
    DayNumberToDateRec(to, &b);
    if (a.day != 1 || b.day != DaysInMonth(b.month, b.year)) return FormatDate(from, 0).c_str() + std::string(" to ") + FormatDate(to, 0).c_str();
    const std::string first = std::string(kMonthNames[a.month - 1]) + " " + std::to_string(a.year);
    if (a.month == b.month && a.year == b.year) return first;
    return first + " to " + kMonthNames[b.month - 1] + " " + std::to_string(b.year);
  }

  // --- the reports -----------------------------------------------------

  static std::int16_t PeriodOf(DayNumber day) {
    std::int32_t year = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(day, false, &year, &period);
    return period;
  }

  static void Prepare(std::int32_t reportId) {
    const std::int32_t index = FindReportCatalogEntry(reportId, 1, 0);
    ASSERT_GE(index, 0) << reportId;
    ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
  }

  ReportLinesApart BalanceSheetAt(DayNumber day) {
    Prepare(kBalanceSheet);
    CurrentReportRequest.fromDate = CurrentReportRequest.asOfDate = day;
    CurrentReportRequest.fiscalYear = FiscalYearOf(day);
    CurrentReportRequest.firstPeriod = CurrentReportRequest.lastPeriod = PeriodOf(day);
    return RenderReportLinesApart();
  }

  ReportLinesApart ProfitAndLossOver(DayNumber from, DayNumber to) {
    Prepare(kProfitAndLoss);
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    CurrentReportRequest.fiscalYear = FiscalYearOf(from);
    CurrentReportRequest.firstPeriod = PeriodOf(from);
    CurrentReportRequest.lastPeriod = PeriodOf(to);
    return RenderReportLinesApart();
  }

  ReportLinesApart TrialBalanceAt(DayNumber day) {
    Prepare(kTrialBalance);
    CurrentReportRequest.asOfDate = day;
    return RenderReportLinesApart();
  }

  ReportLinesApart LedgerOver(DayNumber from, DayNumber to) {
    Prepare(kGeneralLedger);
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    CurrentReportRequest.includeZeroRows = 0;
    return RenderReportLinesApart();
  }

  // The ledger's accounts as printed: the account's line, its opening
  // balance's line, its lines, the line of its totals and that of its
  // closing balance; the grand totals last. A caption names each line that
  // is not an account's or a journal line's.
  static std::vector<LedgerAccount> LedgerAccounts(const std::vector<std::string>& out, std::int64_t* debits,
                                                   std::int64_t* credits) {
    std::vector<LedgerAccount> ledger;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::string& line = out[i];
      std::int64_t debit = 0;
      std::int64_t credit = 0;
      const bool hasDebit = ParseCents(From(line, kLedgerDebitColumn, kLedgerCreditColumn - kLedgerDebitColumn), &debit);
      const bool hasCredit = ParseCents(From(line, kLedgerCreditColumn), &credit);
      const std::string caption = From(line, kLedgerCaptionColumn, kLedgerCaptionWidth);
      const std::int64_t balance = (hasDebit ? debit : 0) - (hasCredit ? credit : 0);
      if (caption == "Grand Total") {
        *debits = debit;
        *credits = credit;
      } else if (caption == "Opening Balance" && !ledger.empty()) {
        ledger.back().opening = balance;
      } else if (caption == "Closing Balance" && !ledger.empty()) {
        ledger.back().closing = balance;
      } else if (caption == "Total" && !ledger.empty()) {
        ledger.back().debits = debit;
        ledger.back().credits = credit;
      } else if (!hasDebit && !hasCredit) {
        if (!From(line, kNameColumn, kNameWidth).empty()) ledger.push_back({From(line, kNameColumn, kNameWidth)});
      } else if (!ledger.empty()) {
        EXPECT_NE(hasDebit, hasCredit) << "a line shows in one column: " << line;
        ledger.back().lines.push_back(hasDebit ? debit : -credit);
      }
    }
    return ledger;
  }

  static std::vector<Row> StatementRows(const std::vector<std::string>& lines) {
    std::vector<Row> rows;
    for (const std::string& line : lines) {
      std::int64_t cents = 0;
      if (ParseCents(From(line, kStatementAmountColumn), &cents)) rows.push_back({From(line, kNameColumn, kNameWidth), cents});
    }
    return rows;
  }

  // The trial balance's rows (a row without figures counts 0), and its
  // footer's debit and credit totals (the line with figures and no name).
  static std::vector<Row> TrialRows(const std::vector<std::string>& lines, std::int64_t* debits, std::int64_t* credits) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      std::int64_t debit = 0;
      std::int64_t credit = 0;
      const bool hasDebit = ParseCents(From(line, kTrialDebitColumn, kTrialColumnWidth), &debit);
      const bool hasCredit = ParseCents(From(line, kTrialCreditColumn, kTrialColumnWidth), &credit);
      const std::string name = From(line, kNameColumn, kNameWidth);
      if (!hasDebit && !hasCredit) {
        if (!name.empty()) rows.push_back({name, 0});
        continue;
      }
      if (name.empty()) {
        *debits = debit;
        *credits = credit;
        continue;
      }
      rows.push_back({name, debit - credit});
    }
    return rows;
  }

  // A random day of one of the three years, now and then a period's end.
  DayNumber RandomDay() {
    const int y = static_cast<int>(random_() % 3);
    const DayNumber day = DayIn(YearStart(y), YearEnd(y));
    if (random_() % 4 != 0) return day;
    DateRec rec{};
    DayNumberToDateRec(day, &rec);
    return DayNumberOf(rec.year, rec.month, DaysInMonth(rec.month, rec.year));
  }

  // Two days of one fiscal year in order, now and then whole months.
  std::pair<DayNumber, DayNumber> RandomRange() {
    const int y = static_cast<int>(random_() % 3);
    DayNumber a = DayIn(YearStart(y), YearEnd(y));
    DayNumber b = DayIn(YearStart(y), YearEnd(y));
    if (a > b) std::swap(a, b);
    if (random_() % 2 == 0) {
      DateRec ra{};
      DateRec rb{};
      DayNumberToDateRec(a, &ra);
      DayNumberToDateRec(b, &rb);
      a = DayNumberOf(ra.year, ra.month, 1);
      b = DayNumberOf(rb.year, rb.month, DaysInMonth(rb.month, rb.year));
    }
    return {a, b};
  }

  std::mt19937 random_;
  std::int16_t lastMonth_ = 12;
  std::int16_t fiscalYear_ = 2025;
  EntryTiming timing_ = EntryTiming::kNever;
  std::vector<ModelAccount> accounts_;
  std::vector<ModelEntry> entries_;
  int retained_ = -1;
  int current_ = -1;
};

TEST_P(YearEndStatements, EveryStatementAgreesWithTheModel) {
  PostBooks();
  const std::string book = "year ending in month " + std::to_string(lastMonth_) + " of " + std::to_string(fiscalYear_) +
                           ", entry timing " + std::to_string(static_cast<int>(timing_));
  for (int round = 0; round < 6; ++round) {
    const DayNumber day = RandomDay();
    const std::string at = book + " at " + std::string(FormatDate(day, 0).c_str());

    const ReportLinesApart balanceSheet = BalanceSheetAt(day);
    EXPECT_EQ(StatementRows(balanceSheet.body), ModelBalanceSheet(day)) << "balance sheet " << at;
    ASSERT_GE(balanceSheet.pageTops.size(), kHeadingTop + 1);
    EXPECT_EQ(Trimmed(balanceSheet.pageTops[kHeadingTop]), "As of " + std::string(FormatDate(day, 0).c_str())) << at;

    // A trial balance without figures is refused as an empty report.
    std::int64_t debits = 0;
    std::int64_t credits = 0;
    const ReportLinesApart trialLines = TrialBalanceAt(day);
    const std::vector<Row> trial = TrialRows(trialLines.body, &debits, &credits);
    const std::vector<Row> wantTrial = ModelTrialBalance(day);
    EXPECT_EQ(ProgramFailureFlag != 0, wantTrial.empty()) << at;
    ProgramFailureFlag = 0;
    if (!wantTrial.empty()) {
      ASSERT_GE(trialLines.pageTops.size(), kHeadingTop + 1) << at;
      EXPECT_EQ(Trimmed(trialLines.pageTops[kHeadingTop]), "As of " + std::string(FormatDate(day, 0).c_str())) << at;
    }
    EXPECT_EQ(trial, wantTrial) << "trial balance " << at;
    std::int64_t wantDebits = 0;
    std::int64_t wantCredits = 0;
    for (const Row& row : wantTrial) (row.cents > 0 ? wantDebits : wantCredits) += std::llabs(row.cents);
    EXPECT_EQ(debits, wantDebits) << at;
    EXPECT_EQ(credits, wantCredits) << at;
    EXPECT_EQ(wantDebits, wantCredits) << "the model's trial balance balances " << at;

    const auto [from, to] = RandomRange();
    const std::string over = book + " from " + std::string(FormatDate(from, 0).c_str()) + " to " +
                             std::string(FormatDate(to, 0).c_str());
    const ReportLinesApart profitAndLoss = ProfitAndLossOver(from, to);
    EXPECT_EQ(StatementRows(profitAndLoss.body), ModelProfitAndLoss(from, to)) << "profit and loss " << over;
    ASSERT_GE(profitAndLoss.pageTops.size(), kHeadingTop + 1);
    EXPECT_EQ(Trimmed(profitAndLoss.pageTops[kHeadingTop]), ModelPeriodHeading(from, to)) << over;

    // The ledger over any two days of the three years.
    DayNumber first = RandomDay();
    DayNumber last = RandomDay();
    if (first > last) std::swap(first, last);
    const std::string between = book + " from " + std::string(FormatDate(first, 0).c_str()) + " to " +
                                std::string(FormatDate(last, 0).c_str());
    std::int64_t wantLedgerDebits = 0;
    std::int64_t wantLedgerCredits = 0;
    const std::vector<LedgerAccount> wantLedger = ModelLedger(first, last, &wantLedgerDebits, &wantLedgerCredits);
    const ReportLinesApart ledgerLines = LedgerOver(first, last);
    EXPECT_EQ(ProgramFailureFlag != 0, wantLedger.empty()) << "a range without lines is an empty report " << between;
    ProgramFailureFlag = 0;
    std::int64_t ledgerDebits = 0;
    std::int64_t ledgerCredits = 0;
    const std::vector<LedgerAccount> ledger = LedgerAccounts(ledgerLines.body, &ledgerDebits, &ledgerCredits);
    ASSERT_EQ(ledger.size(), wantLedger.size()) << "ledger " << between;
    for (std::size_t i = 0; i < ledger.size(); ++i) {
      EXPECT_TRUE(ledger[i] == wantLedger[i]) << "ledger " << between << " account " << wantLedger[i].name << " ("
                                              << ledger[i].name << ")";
    }
    EXPECT_EQ(ledgerDebits, wantLedgerDebits) << between;
    EXPECT_EQ(ledgerCredits, wantLedgerCredits) << between;
    if (!wantLedger.empty()) {
      ASSERT_GE(ledgerLines.pageTops.size(), kHeadingTop + 1) << between;
      EXPECT_EQ(Trimmed(ledgerLines.pageTops[kHeadingTop]), ModelPeriodHeading(first, last)) << between;
    }
  }
  EXPECT_EQ(ProgramFailureFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(Books, YearEndStatements, ::testing::Range(0, 24));

}  // namespace

// The transaction journal report as the transaction journal window prints
// it, over random transactions of every journal against a model written
// apart from the program: for each journal tab (and all journals), a date
// range and an ID range, the transactions the model keeps in the journal's
// order, each under its date, journal code and memo, with its lines' ID,
// account, debit or credit and job, and the total debits and credits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/failure.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "ledger/chart_fixture.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/transaction_lines.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/report_transaction_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_print_orders.h"
#include "reports/report_run_probe.h"
#include "reports/report_text_columns.h"
#include "windows/event_queues.h"

namespace {

using Cents = std::int64_t;

constexpr int kAccounts = 5;
constexpr int kJobs = 2;
constexpr int kJournals = 6;
constexpr int kAllJournals = 6;
// The entry kind that posts to each journal.
constexpr std::int16_t kJournalKinds[kJournals] = {19, 26, 27, 22, 23, 35};
// The catalogue group and sub-key of each tab's report.
constexpr std::int32_t kTabGroups[kAllJournals + 1] = {1, 3, 4, 2, 2, 5, 1};
constexpr std::int32_t kTabSubKeys[kAllJournals + 1] = {0, 1, 2, 3, 4, 5, 0};
constexpr std::int16_t kJournalCodes = 522;

using reporttext::From;
using reporttext::PrintedCents;

DayNumber PrintedDate(const std::string& text) {
  int month = 0, day = 0, year = 0;
  if (std::sscanf(text.c_str(), "%d/%d/%d", &month, &day, &year) != 3) return 0;
  return DayNumberOf(2000 + year, month, day);
}

struct Line {
  std::string reference, account, name;
  Cents debit = 0, credit = 0;
  std::string job;
  bool operator==(const Line&) const = default;
};

struct Transaction {
  DayNumber date = 0;
  std::string code, memo;
  std::vector<Line> lines;
  bool operator==(const Transaction&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Transaction& t) {
  out << t.date << " " << t.code << " " << t.memo << ":";
  for (const Line& l : t.lines) out << " [" << l.reference << " " << l.account << " " << l.debit << "/" << l.credit << " " << l.job << "]";
  return out;
}

// One posted transaction of the model: its journal and posting order with
// what the report shows of it.
struct Posted {
  int journal = 0;
  int order = 0;
  std::int32_t firstLine = 0;
  Transaction shown;
};

struct Printed {
  std::vector<Transaction> transactions;
  Cents debits = 0, credits = 0;
};

class TransactionJournalReport : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (int a = 0; a < kAccounts; ++a) {
      NewAccount f;
      f.classification = static_cast<std::int16_t>(a == 0 ? 1 : a + 1);
      f.number = 1000 + 10 * a;
      f.name = ("Account " + std::string(1, static_cast<char>('A' + a))).c_str();
      accounts_[a] = Account_CreateRecord(f);
      numbers_[a] = std::to_string(f.classification + 1) + "-" + std::to_string(f.number);
      names_[a] = f.name.c_str();
    }
    for (int j = 0; j < kJobs; ++j) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeJob, job::kKind, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, id, job::kSize);
      std::snprintf(reinterpret_cast<char*>(r + job_text::kNumber), job_text::kNumberLength, "JOB-%d", j + 1);
      MarkRecordChanged(kRecordTypeJob * 525, id);
      ReleaseRecord(kRecordTypeJob, id);
      jobs_[j] = id;
    }
    EndUpdate();
    RegisterDataFields();
    RegisterReportMasterLists();
    RegisterReportTransactionLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ClearAppEventQueues();
    ChartTest::TearDown();
  }

  // A random transaction of the journal: one to three lines on one side
  // and a line that balances them on the other, some lines with a job.
  void PostRandom(std::mt19937& random, int journal, DayNumber date, int order) {
    Posted p;
    p.journal = journal;
    p.order = order;
    p.shown.date = date;
    p.shown.code = GetIndString(kJournalCodes, static_cast<std::int16_t>(journal + 1)).c_str();
    p.shown.memo = "Memo " + std::to_string(order);
    char reference[9];
    std::snprintf(reference, sizeof reference, "%08d", static_cast<int>(random() % 60) + 1);
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = date;
    header->sourceKind = kJournalKinds[journal];
    header->secondKind = kJournalKinds[journal];
    header->journalClass = static_cast<std::int16_t>(journal);
    std::strncpy(header->reference, reference, sizeof header->reference - 1);
    header->memo = NewTextBlock(p.shown.memo.c_str());
    const int count = 1 + static_cast<int>(random() % 3);
    const bool debits = random() % 2 == 0;
    TransactionLine* lines = nullptr;
    Cents sum = 0;
    for (int i = 0; i <= count; ++i) {
      Lines_Insert(&lines, i);
      const int a = static_cast<int>(random() % kAccounts);
      const Cents cents = i < count ? 1 + static_cast<Cents>(random() % 500000) : sum;
      sum += cents;
      const bool debit = (i < count) == debits;
      lines[i].account = accounts_[a];
      (debit ? lines[i].debit : lines[i].credit) = static_cast<double>(cents) / 100;
      const int job = static_cast<int>(random() % (kJobs + 1));
      if (job < kJobs) {
        NewZeroedBlock(&lines[i].jobAllocations, sizeof(AllocationEntry));
        lines[i].jobAllocations->target = jobs_[job];
        (debit ? lines[i].jobAllocations->debit : lines[i].jobAllocations->credit) = static_cast<double>(cents) / 100;
      }
      Line shown{reference, numbers_[a], names_[a], debit ? cents : 0, debit ? 0 : cents,
                 job < kJobs ? "JOB-" + std::to_string(job + 1) : ""};
      p.shown.lines.push_back(shown);
    }
    ASSERT_TRUE(BeginUpdate());
    p.firstLine = PostTransactionLines(header, &lines, TransactionCurrency{});
    ASSERT_NE(p.firstLine, 0);
    EndUpdate();
    FreeTransaction(&header, &lines);
    posted_.push_back(p);
  }

  // The transactions the model keeps: the tab's journal (every journal on
  // the last tab) in the range of dates and ID numbers, by date and ID
  // number within a journal and in posting order on the last tab.
  std::vector<Transaction> Expected(int tab, DayNumber from, DayNumber to, const std::string& idFrom,
                                    const std::string& idTo) const {
    std::vector<Posted> kept;
    for (const Posted& p : posted_) {
      const std::string& id = p.shown.lines[0].reference;
      if (tab != kAllJournals && p.journal != tab) continue;
      if (p.shown.date < from || p.shown.date > to) continue;
      if ((!idFrom.empty() && id < idFrom) || (!idTo.empty() && id > idTo)) continue;
      kept.push_back(p);
    }
    const auto key = [tab](const Posted& p) {
      const bool all = tab == kAllJournals;
      return std::make_tuple(all ? 0 : p.shown.date, all ? std::string() : p.shown.lines[0].reference, p.order);
    };
    std::sort(kept.begin(), kept.end(), [&key](const Posted& a, const Posted& b) { return key(a) < key(b); });
    std::vector<Transaction> shown;
    for (const Posted& p : kept) shown.push_back(p.shown);
    return shown;
  }

  // The report of the tab as the window's Print orders it.
  static Printed Print(int tab, DayNumber from, DayNumber to, const std::string& idFrom, const std::string& idTo) {
    ReportPrintOrder order;
    order.reportId = 333;
    order.group = kTabGroups[tab];
    order.subKey = kTabSubKeys[tab];
    order.listNumber = 333;
    order.reportMode = tab;
    order.datesSet = true;
    order.fromDate = from;
    order.toDate = to;
    order.referenceFrom = idFrom;
    order.referenceTo = idTo;
    return Print(order);
  }

  // The report read back from its columns: a header line has a date
  // first, a line an account number.
  static Printed Print(const ReportPrintOrder& order) {
    Printed printed;
    if (!PrintReportForOrder(order)) {
      ADD_FAILURE() << "no report for choice " << order.reportMode;
      return printed;
    }
    const std::vector<std::string> body = RenderReportBodyLines();
    // A report without rows says so and raises the failure flag.
    ProgramFailureFlag = 0;
    for (const std::string& line : body) {
      const DayNumber date = PrintedDate(From(line, 0, 8));
      if (date != 0) {
        printed.transactions.push_back({date, From(line, 9, 3), From(line, 13, 45), {}});
      } else if (!From(line, 9, 6).empty() && !printed.transactions.empty()) {
        printed.transactions.back().lines.push_back({From(line, 0, 8), From(line, 9, 6), From(line, 16, 28),
                                                     PrintedCents(From(line, 45, 13)),
                                                     PrintedCents(From(line, 59, 13)), From(line, 73, 10)});
      } else if (!From(line, 45, 13).empty()) {
        printed.debits = PrintedCents(From(line, 45, 13));
        printed.credits = PrintedCents(From(line, 59, 13));
      }
    }
    return printed;
  }

  std::int32_t accounts_[kAccounts] = {};
  std::string numbers_[kAccounts];
  std::string names_[kAccounts];
  std::int32_t jobs_[kJobs] = {};
  std::vector<Posted> posted_;
};

TEST_F(TransactionJournalReport, EachTabPrintsItsJournalsTransactionsInRangeWithTheirLinesAndTotals) {
  std::mt19937 random(333);
  const DayNumber first = DayNumberOf(2025, 2, 20);
  for (int order = 0; order < 48; ++order) {
    PostRandom(random, static_cast<int>(random() % kJournals), first + static_cast<DayNumber>(random() % 50), order);
    ASSERT_FALSE(HasFatalFailure());
  }
  struct Range {
    DayNumber from, to;
    const char* idFrom;
    const char* idTo;
  } const ranges[] = {
      {DayNumberOf(2025, 3, 1), DayNumberOf(2025, 3, 31), "", ""},
      {DayNumberOf(2025, 2, 1), DayNumberOf(2025, 4, 30), "00000010", "00000040"},
      {DayNumberOf(2025, 3, 10), DayNumberOf(2025, 3, 20), "00000030", ""},
  };
  std::size_t listed = 0;
  for (int tab = 0; tab <= kAllJournals; ++tab) {
    for (const Range& r : ranges) {
      const std::vector<Transaction> want = Expected(tab, r.from, r.to, r.idFrom, r.idTo);
      listed += want.size();
      const Printed got = Print(tab, r.from, r.to, r.idFrom, r.idTo);
      EXPECT_EQ(got.transactions, want) << "tab " << tab << " from " << r.from << " ids " << r.idFrom;
      Cents debits = 0, credits = 0;
      for (const Transaction& t : want) {
        for (const Line& l : t.lines) {
          debits += l.debit;
          credits += l.credit;
        }
      }
      EXPECT_EQ(got.debits, debits) << "tab " << tab;
      EXPECT_EQ(got.credits, credits) << "tab " << tab;
    }
  }
  EXPECT_GT(listed, 60u) << "the random books leave most cases something to list";
}

// The session's entries, as the offer to print them asks: the lines the
// signed-on user entered since the file was opened, of every journal, in
// the order they were entered; another user's and earlier ones are left
// out.
TEST_F(TransactionJournalReport, TheSessionChoiceListsTheUsersEntriesSinceTheFileWasOpened) {
  std::mt19937 random(7);
  const DayNumber today = DayNumberOf(2025, 3, 12);
  for (int order = 0; order < 24; ++order) {
    PostRandom(random, static_cast<int>(random() % kJournals), DayNumberOf(2025, 3, 1) + static_cast<DayNumber>(random() % 28),
               order);
    ASSERT_FALSE(HasFatalFailure());
  }
  // Each transaction entered by this user or another, yesterday or today,
  // at a time of its own.
  struct Entered {
    std::int32_t user;
    DayNumber day;
    std::int32_t time;
    const Posted* posted;
  };
  std::vector<Entered> entered;
  ASSERT_TRUE(BeginUpdate());
  for (const Posted& p : posted_) {
    const Entered e{CompanyFile.userId + (random() % 4 == 0 ? 1 : 0), today - (random() % 4 == 0 ? 1 : 0),
                    static_cast<std::int32_t>(random() % 86400), &p};
    for (std::size_t i = 0; i < p.shown.lines.size(); ++i) {
      const std::int32_t id = p.firstLine + static_cast<std::int32_t>(i);
      std::uint8_t* r = UseRecord(kRecordTypeJournal, id);
      ASSERT_NE(r, nullptr);
      PutField<std::int32_t>(r, journal::kUser, e.user);
      PutField<DayNumber>(r, journal::kEntryDate, e.day);
      PutField<std::int32_t>(r, journal::kEntryTime, e.time);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    entered.push_back(e);
  }
  EndUpdate();
  const std::int32_t opened = 43200;
  RememberCompanyFileOpened(today, opened);
  std::vector<Entered> kept;
  for (const Entered& e : entered) {
    if (e.user == CompanyFile.userId && e.day == today && e.time >= opened) kept.push_back(e);
  }
  std::sort(kept.begin(), kept.end(), [](const Entered& a, const Entered& b) {
    return std::make_tuple(a.time, a.posted->order) < std::make_tuple(b.time, b.posted->order);
  });
  std::vector<Transaction> want;
  for (const Entered& e : kept) want.push_back(e.posted->shown);
  ASSERT_FALSE(want.empty());
  ReportPrintOrder order;
  order.reportId = 333;
  order.group = 1;
  order.subKey = 7;
  order.listNumber = 333;
  order.reportMode = 7;
  EXPECT_EQ(Print(order).transactions, want);
}

}  // namespace

// The reports Find Transactions prints, one for each kind of search, over
// random journal lines of two records of every kind: printed through the
// window's print order, each report lists the lines a model of the search
// takes (the chosen record's, or every record's, dated in the range and of
// the chosen journal), each under Debit or Credit, and the totals of both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/job_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/engine/report_search_lists.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_print_orders.h"
#include "reports/report_list_test_support.h"
#include "reports/report_run_probe.h"
#include "reports/report_text_columns.h"
#include "windows/event_queues.h"

namespace {

using Money = std::int64_t;
using reportlisttest::Day;
using reportlisttest::PutPeriod;
using reportlisttest::Make;

constexpr int kKinds = 8;
constexpr int kRecordsOfKind = 2;
// The columns of a report line: date, ID number, debit and credit.
constexpr std::size_t kDateColumn = 0;
constexpr std::size_t kReferenceColumn = 13;
constexpr std::size_t kReferenceWidth = 8;
constexpr std::size_t kDebitColumn = 58;
constexpr std::size_t kCreditColumn = 71;
constexpr std::size_t kAmountWidth = 12;

Money Cents(const std::string& text) {
  Money cents = 0;
  return reporttext::ParseCents(text, &cents) ? cents : 0;
}

struct Row {
  DayNumber date;
  std::string reference;
  Money debit;
  Money credit;
  bool operator==(const Row&) const = default;
  bool operator<(const Row& o) const { return std::tie(date, reference) < std::tie(o.date, o.reference); }
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.date << " " << r.reference << " " << r.debit << "/" << r.credit;
}

struct Printed {
  std::vector<Row> rows;
  Money debits = 0;
  Money credits = 0;
  bool ran = false;
};

// One line of the books: the record of each kind it names (an index into
// the kind's two records), its journal, date, number and amount.
struct BookLine {
  int record[kKinds];
  std::int16_t journal;
  DayNumber date;
  std::string reference;
  Money cents;
  bool credit;
};

class FindTransactionsReports : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportSearchLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ClearAppEventQueues();
    ObjectsTest::TearDown();
  }

  void MakeRecords() {
    for (int i = 0; i < kRecordsOfKind; ++i) {
      records_[0][i] = Make(kRecordTypeAccount, kKindAccount, 600, [](std::uint8_t*) {});
      records_[1][i] = Make(kRecordTypeCard, 15, card::kSize, [](std::uint8_t* r) { PutField<std::int16_t>(r, card::kType, 15); });
      records_[2][i] = Make(kRecordTypeItem, 8, 560, [](std::uint8_t*) {});
      records_[3][i] = Make(kRecordTypeDocument, 22, 200, [](std::uint8_t*) {});
      records_[4][i] = Make(kRecordTypeDocument, 23, 200, [](std::uint8_t*) {});
      const std::string code = std::to_string(i);
      records_[5][i] = Make(kRecordTypeJob, kKindCategory, job::kSize,
                            [&](std::uint8_t* r) { PutFieldText(r, job::kNumber, ("K" + code).c_str(), 16); });
      records_[6][i] = Make(kRecordTypeJob, job::kKind, job::kSize,
                            [&](std::uint8_t* r) { PutFieldText(r, job::kNumber, ("J" + code).c_str(), 16); });
      records_[7][i] = Make(24, 40, 120, [](std::uint8_t*) {});
    }
  }

  // Each line is a sale's or a purchase's (by its journal's parity), on one
  // account, card, item and payroll category, shared with one category and
  // one job.
  void MakeLine(const BookLine& l) {
    const int document = l.journal % 2 == 0 ? 3 : 4;
    const std::int32_t id = Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      PutPeriod(r, l.date, journal::kYearIndex, journal::kPeriod);
      PutField<std::int16_t>(r, journal::kJournalClass, l.journal);
      PutField<DayNumber>(r, journal::kDate, l.date);
      PutField<double>(r, journal::kAmount, static_cast<double>(l.cents) / 100);
      PutField<std::uint32_t>(r, journal::kFlags, l.credit ? journal::kCredit : 0);
      PutField<std::int32_t>(r, journal::kAccount, records_[0][l.record[0]]);
      PutFieldText(r, journal::kReference, l.reference.c_str(), journal::kReferenceLength);
      const std::int16_t kind = document == 3 ? 26 : 27;
      PutField<std::int16_t>(r, journal::kSecondKind, kind);
      PutField<std::int16_t>(r, journal::kSourceKind, kind);
      PutField<std::int32_t>(r, journal::kBalanceCard, records_[1][l.record[1]]);
      PutField<std::int32_t>(r, journal::kItem, records_[2][l.record[2]]);
      PutField<std::int32_t>(r, journal::kDocument, records_[document][l.record[document]]);
      PutField<std::int32_t>(r, journal::kPayrollCategory, records_[7][l.record[7]]);
    });
    for (int kind : {5, 6}) {
      const std::int16_t allocationKind = kind == 5 ? kKindCategoryAllocation : kKindJobAllocation;
      Make(kRecordTypeAllocation, allocationKind, allocation::kSize, [&](std::uint8_t* r) {
        PutPeriod(r, l.date, allocation::kYearIndex, allocation::kPeriod);
        PutField<std::int32_t>(r, allocation::kJournalLine, id);
        PutField<std::int32_t>(r, allocation::kTarget, records_[kind][l.record[kind]]);
        PutField<std::int32_t>(r, allocation::kAccount, records_[0][l.record[0]]);
        PutField<DayNumber>(r, allocation::kDate, l.date);
      });
    }
  }

  void MakeBooks(std::mt19937& random, int count) {
    ASSERT_TRUE(BeginUpdate());
    MakeRecords();
    for (int i = 0; i < count; ++i) {
      BookLine l{};
      for (int& r : l.record) r = static_cast<int>(random() % kRecordsOfKind);
      l.journal = static_cast<std::int16_t>(random() % 6);
      l.date = Day(3, 1) + static_cast<DayNumber>(random() % 61);
      char reference[12];
      std::snprintf(reference, sizeof reference, "%05d", i + 1);
      l.reference = reference;
      l.cents = 1 + static_cast<Money>(random() % 250000);
      l.credit = random() % 2 == 0;
      MakeLine(l);
      lines_.push_back(l);
    }
    EndUpdate();
  }

  // The report of the kind as Find Transactions asks for it: its number,
  // group and sub-key, the dates, the journal and the chosen record.
  static Printed Print(const ReportPrintOrder& order) {
    Printed p;
    p.ran = PrintReportForOrder(order);
    if (!p.ran) return p;
    for (const std::string& line : RenderReportBodyLines()) {
      const Money debit = Cents(reporttext::From(line, kDebitColumn, kAmountWidth));
      const Money credit = Cents(reporttext::From(line, kCreditColumn, kAmountWidth));
      const DayNumber date = reporttext::PrintedDate(reporttext::From(line, kDateColumn, 8));
      if (date != 0) {
        p.rows.push_back({date, reporttext::From(line, kReferenceColumn, kReferenceWidth), debit, credit});
      } else if (debit != 0 || credit != 0) {
        p.debits = debit;
        p.credits = credit;
      }
    }
    ProgramFailureFlag = 0;
    ClearAppEventQueues();
    return p;
  }

  std::int32_t records_[kKinds][kRecordsOfKind] = {};
  std::vector<BookLine> lines_;
};

TEST_F(FindTransactionsReports, EachKindsReportListsTheSearchedLinesWithTheirDebitsCreditsAndTotals) {
  std::mt19937 random(335);
  MakeBooks(random, 60);
  struct Report {
    std::int32_t id, group;
  };
  const Report reports[kKinds] = {{50, 1}, {243, 6}, {244, 5}, {245, 3}, {246, 4}, {168, 1}, {247, 1}, {88, 7}};
  for (int trial = 0; trial < 24; ++trial) {
    const int kind = trial % kKinds;
    const int chosen = static_cast<int>(random() % (kRecordsOfKind + 1)) - 1;  // -1 every record
    const std::int16_t journal = random() % 3 == 0 ? static_cast<std::int16_t>(random() % 6) : 6;
    const DayNumber from = Day(3, 1) + static_cast<DayNumber>(random() % 30);
    const DayNumber to = from + static_cast<DayNumber>(random() % 40);
    ReportPrintOrder order;
    order.reportId = reports[kind].id;
    order.group = reports[kind].group;
    order.subKey = order.listSubKey = kind;
    order.listNumber = 335;
    order.reportMode = journal;
    order.datesSet = true;
    order.fromDate = from;
    order.toDate = to;
    if (chosen >= 0) {
      order.filterSlot = kind == 5 ? 7 : kind == 6 ? 4 : 0;
      order.filterRecord = records_[kind][chosen];
    }
    std::vector<Row> want;
    Money debits = 0, credits = 0;
    for (const BookLine& l : lines_) {
      const bool named = kind != 3 && kind != 4 ? true : (l.journal % 2 == 0) == (kind == 3);
      if (!named || (chosen >= 0 && l.record[kind] != chosen)) continue;
      if (l.date < from || l.date > to || (journal != 6 && l.journal != journal)) continue;
      want.push_back({l.date, l.reference, l.credit ? 0 : l.cents, l.credit ? l.cents : 0});
      (l.credit ? credits : debits) += l.cents;
    }
    const Printed got = Print(order);
    const std::string what = "kind " + std::to_string(kind) + " record " + std::to_string(chosen) + " journal " +
                             std::to_string(journal);
    ASSERT_TRUE(got.ran) << what;
    std::vector<Row> rows = got.rows;
    std::sort(rows.begin(), rows.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(rows, want) << what;
    EXPECT_EQ(got.debits, debits) << what;
    EXPECT_EQ(got.credits, credits) << what;
  }
}

}  // namespace

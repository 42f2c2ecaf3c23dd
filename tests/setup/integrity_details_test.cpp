// The details reports of the integrity checks against the checks: over a
// small file of January to June 2025 with one fault of a check's kind, the
// check finds it and its report's record list, set up with the integrity
// check's presets, lists the records at fault; without the fault the check
// finds nothing and the list is empty.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/tax_summary.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_categories.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "objects/sale_purchase_records.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_document_lists.h"
#include "reports/engine/report_journal_kind_lists.h"
#include "reports/engine/report_reconciliation_lists.h"
#include "reports/engine/report_tax_lists.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/preview/report_presets.h"
#include "setup/integrity_check_window.h"
#include "setup/integrity_checks.h"

namespace {

using Ids = std::vector<std::int32_t>;

// Casts because DayNumberOf is given 16-bit month and day here; the year is fixed at 2025.
DayNumber Day(int month, int day) { return DayNumberOf(2025, static_cast<std::int16_t>(month), static_cast<std::int16_t>(day)); }

// Both ends count as inside the range: the first test dates an entry 30 June and expects it not to
// be reported as later.
const IntegrityRange kFirstHalf{{Day(1, 1), false}, {Day(6, 30), false}};

// Creates a record, lets fill write its fields while the record is held, and returns the new id.
// Callers wrap it in BeginUpdate and EndUpdate. The size is the least the record must have, so
// fill may write at offsets up to it.
std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, const std::function<void(std::uint8_t*)>& fill) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  fill(r);
  // The key is the record type times 525, and the edits made by hand further down mark their
  // changes in the same form.
  MarkRecordChanged(type * 525, id);
  ReleaseRecord(type, id);
  return id;
}

// The defaults give a general journal entry line of 10.00 with no job, item or category, so a test
// names just what matters to it. Designated initialisers must follow the order of these fields.
struct LineValues {
  std::int16_t journalKind = 4;
  // AddLine writes this value to both the source kind and the second kind of the record.
  std::int16_t entry = 19;
  std::int32_t number = 0;
  std::int32_t account = 0;
  std::int32_t job = 0;
  std::int32_t item = 0;
  std::uint32_t flags = 0;
  // Zero stands for no date chosen; the job test replaces it with 1 March, the other tests pass a
  // day.
  DayNumber day = 0;
  double amount = 10;
  std::int32_t category = 0;
};

// Writes the journal record alone. Account balances are not touched, so a test that compares them
// with the lines has to call AddToMarch as well.
std::int32_t AddLine(const LineValues& s) {
  return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
    PutField<std::int16_t>(r, journal::kJournalClass, s.journalKind);
    PutField<std::int16_t>(r, journal::kSourceKind, s.entry);
    PutField<std::int16_t>(r, journal::kSecondKind, s.entry);
    PutField<std::int32_t>(r, journal::kLineNumber, s.number);
    PutField<std::int32_t>(r, journal::kAccount, s.account);
    PutField<std::int32_t>(r, journal::kJob, s.job);
    PutField<std::int32_t>(r, journal::kItem, s.item);
    PutField<std::int32_t>(r, journal::kPayrollCategory, s.category);
    PutField<std::uint32_t>(r, journal::kFlags, s.flags);
    PutField<DayNumber>(r, journal::kDate, s.day);
    PutField<double>(r, journal::kAmount, s.amount);
    // Comes after the date has been written, because the record is all this call gets to work out
    // the period from.
    SetJournalFiscalPeriod(r);
  });
}

// The tests use classification 1 for a balance sheet account, 2 for a liability, 3 for income and
// 5 for expense.
std::int32_t AddAccount(std::int16_t classification) {
  return Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kDetail, 1);
  });
}

// Adds the amount to the account's balance and its March period.
void AddToMarch(std::int32_t account, double amount) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  // Periods are eight-byte doubles starting with January, so March lies two doubles, or 16 bytes,
  // past the first.
  const int march = account::kCurrentYearPeriods + 8 * 2;
  // Adds to what is there instead of replacing it: 100 followed by 25 leaves 125 in the period.
  PutField<double>(r, march, GetField<double>(r, march) + amount);
  // The balance moves by the same amount as the period, which keeps the two in step.
  PutField<double>(r, account::kBalance, GetField<double>(r, account::kBalance) + amount);
  MarkRecordChanged(kRecordTypeAccount * 525, account);
  ReleaseRecord(kRecordTypeAccount, account);
}

std::int32_t AddDocument(std::int16_t kind, DayNumber day, std::int16_t status) {
  return Make(kRecordTypeDocument, kind, sale::kSize, [&](std::uint8_t* r) {
    PutField<DayNumber>(r, sale::kDate, day);
    PutField<std::int16_t>(r, sale::kStatus, status);
  });
}

// Each test makes records inside an update, asks the check for its verdict, then compares it with
// the rows from DetailsRows. The lists, the report request and the payroll switch are global, so
// TearDown puts them back for the next test.
class IntegrityDetailsReports : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportDocumentLists();
    RegisterReportJournalKindLists();
    RegisterReportReconciliationLists();
    RegisterReportTaxLists();
    // Cleared before and after each test, so restrictions can neither come in from an earlier test
    // nor pass on to a later one.
    ClearRestrictedKinds();
  }
  void TearDown() override {
    FreeAllRecordLists();
    for (std::int16_t n : {kLinesAfterFromDateList, kLinesWithoutJobList, kProfitLinesOfDocumentsList,
                           kPayrollAccountExceptionsList, kWrongTaxAmountList}) {
      SetRecordListCase(n, nullptr);
    }
    CurrentReportRequest = ReportRequest{};
    // PayrollDetails switches this on in its own SetUp and relies on this line to switch it off
    // again.
    PayrollAvailable = false;
    ClearRestrictedKinds();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  // The check's details list as the integrity check's details button asks
  // for it: the report's options set up, then its presets over the range.
  static Ids DetailsRows(int check, const IntegrityRange& range = kFirstHalf) {
    const IntegrityDetails* details = IntegrityDetailsOf(check);
    // A check without details gives a row that no test expects, so the comparison fails even where
    // an empty list is wanted.
    if (details == nullptr) return {-999};
    // Starts from a blank request, so options and presets of an earlier call don't carry over.
    CurrentReportRequest = ReportRequest{};
    SetUpReportOptions(details->list, details->report, details->subKey);
    ReportPresetSource source;
    source.rangeStart = range.start.day;
    source.rangeEnd = range.end.day;
    source.extra = details->preset;
    ApplyReportPresets(&CurrentReportRequest, details->report, kIntegrityCheckCaller, source);
    // Drops whatever an earlier call may have left, so the list is built under the presets just
    // applied.
    FreeRecordList(details->list);
    BuildRecordList(details->list);
    const std::int32_t* block = RecordListBlock(details->list);
    // The rows are copied out before the list is freed; a null block counts as an empty list.
    Ids rows = block == nullptr ? Ids{} : Ids(block, block + RecordListCount(details->list));
    FreeRecordList(details->list);
    return rows;
  }
};

// Entries dated after the range: each journal's entry lines (line 0), not
// their other lines nor a line on the end date itself.
TEST_F(IntegrityDetailsReports, EntriesAfterTheEndDate) {
  ASSERT_TRUE(BeginUpdate());
  AddLine({.journalKind = 3, .day = Day(6, 30)});
  EndUpdate();
  EXPECT_FALSE(IntegrityCheck_FutureDated(kFirstHalf));
  EXPECT_EQ(DetailsRows(37), Ids{}) << "an entry on the end date";

  ASSERT_TRUE(BeginUpdate());
  const std::int32_t spend = AddLine({.journalKind = 3, .entry = 22, .day = Day(7, 1)});
  AddLine({.journalKind = 3, .entry = 22, .number = 1, .day = Day(7, 1)});
  const std::int32_t sale = AddLine({.journalKind = 1, .entry = 26, .day = Day(8, 2)});
  // Has line number 0 and a late date like the two entries, yet the expected rows leave it out:
  // the exchange flag is what sets it apart.
  AddLine({.journalKind = 0, .entry = 23, .flags = journal::kExchangeLine, .day = Day(7, 3)});
  EndUpdate();
  EXPECT_TRUE(IntegrityCheck_FutureDated(kFirstHalf));
  EXPECT_EQ(DetailsRows(37), (Ids{spend, sale})) << "by date: the spend money entry, then the sale";
  // With the end moved to 31 July the entry of 1 July falls inside the range, and only the sale of
  // 2 August is still later.
  EXPECT_EQ(DetailsRows(37, {{Day(1, 1), false}, {Day(7, 31), false}}), (Ids{sale}));
}

// Journal lines on income or expense without a job: the check and the list
// agree line by line.
TEST_F(IntegrityDetailsReports, EntryLinesWithoutAJob) {
  // Flag 953 at 1 means jobs are kept.
  SetFlag(953, 1);
  struct Case {
    const char* what;
    LineValues line;
    std::int16_t classification;
    bool found;
  };
  const Case cases[] = {
      {"a general journal line on income", {.journalKind = 4, .entry = 19}, 3, true},
      {"the same with a job", {.journalKind = 4, .entry = 19, .job = 9}, 3, false},
      {"on a balance sheet account", {.journalKind = 4, .entry = 19}, 1, false},
      {"spend money's bank line", {.journalKind = 3, .entry = 22}, 5, false},
      {"spend money's expense line", {.journalKind = 3, .entry = 22, .number = 1}, 5, true},
      {"a general journal exchange line",
       {.journalKind = 4, .entry = 19, .number = 1, .flags = journal::kExchangeProcessed}, 5, false},
      {"receive money's third line, exchange",
       {.journalKind = 0, .entry = 23, .number = 2, .flags = journal::kExchangeProcessed}, 3, true},
      {"an inventory build's line", {.journalKind = 5, .entry = 36, .number = 1}, 5, true},
      {"an item's adjustment line", {.journalKind = 5, .entry = 35, .number = 1, .item = 12}, 5, false},
      {"a sale's line", {.journalKind = 1, .entry = 19}, 3, false},
      {"after the range", {.journalKind = 4, .entry = 19, .day = Day(7, 1)}, 3, false},
  };
  // The cases share one data file, so each must leave nothing behind that the next could report.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    LineValues values = c.line;
    values.account = AddAccount(c.classification);
    // Only the case after the range brings its own date and keeps it.
    if (values.day == 0) values.day = Day(3, 1);
    const std::int32_t line = AddLine(values);
    EndUpdate();
    EXPECT_EQ(IntegrityCheck_JobsOnJournalLines(kFirstHalf), c.found);
    EXPECT_EQ(DetailsRows(41), c.found ? Ids{line} : Ids{});
    // The next case starts clean: the line moves out of the range.
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    PutField<DayNumber>(r, journal::kDate, DayNumberOf(2024, 1, 1));
    // The fiscal period is worked out again after the date changes, or the line would keep its
    // March 2025 period with a 2024 date.
    SetJournalFiscalPeriod(r);
    MarkRecordChanged(kRecordTypeJournal * 525, line);
    ReleaseRecord(kRecordTypeJournal, line);
    EndUpdate();
  }
}

// Without jobs kept, check 41's button opens the payroll check's report.
TEST_F(IntegrityDetailsReports, ThePayrollCheckTakesTheJobButtonWithoutJobs) {
  // Button 17 follows flag 953: it belongs to check 43 while the flag is 0 and to check 41 while
  // it is 1, when 43 moves to button 19. The test flips the flag between calls, so the answer has
  // to follow its current value.
  SetFlag(953, 0);
  EXPECT_EQ(IntegrityDetailsButton(43), 17);
  EXPECT_EQ(IntegrityDetailsButton(41), 0);
  SetFlag(953, 1);
  EXPECT_EQ(IntegrityDetailsButton(43), 19);
  EXPECT_EQ(IntegrityDetailsButton(41), 17);
}

// Lines of sales and purchases on income or expense without a job: each
// line on its own, also one after a balance sheet line.
TEST_F(IntegrityDetailsReports, DocumentLinesWithoutAJob) {
  SetFlag(953, 1);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t income = AddAccount(3);
  const std::int32_t bank = AddAccount(1);
  const std::int32_t sale = AddDocument(kKindSale, Day(3, 1), kStatusOpen);
  // Gets no line until the second half of the test, so it can't be reported in the first.
  const std::int32_t quote = AddDocument(23, Day(4, 1), kStatusQuote);
  const std::int32_t late = AddDocument(kKindSale, Day(7, 1), kStatusOpen);
  // Builds one document line; a job of 0 means the line has none.
  auto line = [](std::int32_t document, std::int32_t account, std::int32_t job, std::int16_t kind) {
    return Make(kRecordTypeDocumentLine, kKindSaleLine, sale_line::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale_line::kDocument, document);
      PutField<std::int32_t>(r, sale_line::kAccount, account);
      PutField<std::int32_t>(r, sale_line::kJob, job);
      PutField<std::int16_t>(r, sale_line::kLineKind, kind);
    });
  };
  line(sale, income, 4, 0);
  // 65536 is 0x10000, so code that read just 16 bits of the job would see 0 and report this line
  // wrongly.
  line(sale, income, 65536, 0);  // a job whose number's low half is 0
  line(sale, bank, 0, 0);
  line(sale, income, 0, 1);
  line(late, income, 0, 0);
  EndUpdate();
  EXPECT_FALSE(IntegrityCheck_JobsOnDocumentLines(kFirstHalf));
  EXPECT_EQ(DetailsRows(42), Ids{}) << "jobs, a bank line, a header line, a sale after the range";

  ASSERT_TRUE(BeginUpdate());
  // The same sale already holds a bank line without a job, which must not stop later lines from
  // being examined.
  const std::int32_t afterBank = line(sale, income, 0, 0);
  const std::int32_t onQuote = line(quote, income, 0, 0);
  EndUpdate();
  EXPECT_TRUE(IntegrityCheck_JobsOnDocumentLines(kFirstHalf));
  // The quote is dated 1 April and its line was made last, yet it precedes the sale of 1 March, so
  // status outranks both date and order of creation.
  EXPECT_EQ(DetailsRows(42), (Ids{onQuote, afterBank})) << "quotes come first, every kind of a status together";
}

// Payroll liability accounts against the unpaid liabilities of the pay
// runs: a category's account holding 100.00 of withheld tax.
class PayrollDetails : public IntegrityDetailsReports {
 protected:
  // Leaves the books in agreement: 100.00 on the liability account and a pay run line of 100.00
  // behind it. Tests then disturb that balance.
  void SetUp() override {
    IntegrityDetailsReports::SetUp();
    PayrollAvailable = true;
    ASSERT_TRUE(BeginUpdate());
    liability_ = AddAccount(2);
    // Both categories point to the one account, so a list put together category by category would
    // meet it twice.
    for (int k = 0; k < 2; ++k) {
      categories_[k] = Make(kRecordTypePayrollCategory, payroll_category::kTaxes, payroll_category::kFullSize,
                            [&](std::uint8_t* r) { PutField<std::int32_t>(r, payroll_category::kFirstAccount, liability_); });
    }
    AddLine({.journalKind = 3, .entry = 113, .number = 2, .account = liability_,
             .flags = journal::kCredit | journal::kFlagI, .day = Day(3, 15), .amount = 100, .category = categories_[0]});
    // The line above doesn't move the account by itself; without this call the check would start
    // with a difference of 100.00.
    AddToMarch(liability_, 100);
    EndUpdate();
  }
  std::int32_t liability_ = 0;
  std::int32_t categories_[2] = {};
};

TEST_F(PayrollDetails, AnEntryPastThePayRunsIsListedOnce) {
  EXPECT_FALSE(IntegrityCheck_PayrollLiabilities(kFirstHalf));
  EXPECT_EQ(DetailsRows(43), Ids{});

  ASSERT_TRUE(BeginUpdate());
  // Has no payroll category, so the account rises to 125.00 while the pay runs still explain
  // 100.00. This line is the difference of 25.00.
  const std::int32_t entry = AddLine({.account = liability_, .day = Day(3, 20), .amount = 25});
  AddToMarch(liability_, 25);
  EndUpdate();
  EXPECT_TRUE(IntegrityCheck_PayrollLiabilities(kFirstHalf));
  EXPECT_EQ(DetailsRows(43), Ids{entry}) << "two categories share the account: the entry once";
  // The account's current balance is already 125.00, so the check has to go by the figure at the
  // end of the range, before the lines of 15 and 20 March.
  EXPECT_FALSE(IntegrityCheck_PayrollLiabilities({{Day(1, 1), false}, {Day(2, 28), false}})) << "before either";
  PayrollAvailable = false;
  EXPECT_FALSE(IntegrityCheck_PayrollLiabilities(kFirstHalf)) << "without payroll nothing is examined";
  PayrollAvailable = true;

  // A difference no line explains: the account alone.
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, entry, journal::kSize);
  // With a category the entry is no longer listed as the cause, but the account still holds
  // 125.00, so the check goes on finding a difference.
  PutField<std::int32_t>(r, journal::kPayrollCategory, categories_[1]);
  MarkRecordChanged(kRecordTypeJournal * 525, entry);
  ReleaseRecord(kRecordTypeJournal, entry);
  EndUpdate();
  EXPECT_TRUE(IntegrityCheck_PayrollLiabilities(kFirstHalf));
  // A negative row is an account's id negated, which tells it from the id of a journal line.
  EXPECT_EQ(DetailsRows(43), Ids{-liability_});
}

// Tax lines of 10% on 100.00 whose tax is off: on the side of their source.
TEST_F(IntegrityDetailsReports, WrongTaxAmountsOnTheirSide) {
  struct Case {
    const char* what;
    std::int16_t kind;  // of the document
    std::int16_t status;
    double tax;
    bool collected, paid;
  };
  // The right tax is 10.00, so 11.00 and 9.00 are off by 1.00 in either direction. The order is
  // off as well, but its status keeps it from both sides.
  const Case cases[] = {
      {"a sound sale", kKindSale, kStatusOpen, 10.0, false, false},
      {"a sale", kKindSale, kStatusOpen, 11.0, true, false},
      {"a purchase", 23, kStatusClosed, 9.0, false, true},
      {"an order", 23, kStatusOrder, 9.0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t document = AddDocument(c.kind, Day(3, 1), c.status);
    // Written at literal offsets: the taxed amount of 100.00 at 24, the tax at 32, the rate of 10
    // at 40 and the id of the source document at 56.
    const std::int32_t tax = Make(kRecordTypeTaxSummary, kRecordTypeDocument, 88, [&](std::uint8_t* r) {
      PutField<double>(r, 24, 100.0);
      PutField<double>(r, 32, c.tax);
      PutField<double>(r, 40, 10.0);
      PutField<std::int32_t>(r, 56, document);
      PutField<std::int32_t>(r, 60, 1);
      PutField<std::uint8_t>(r, 68, 1);
    });
    EndUpdate();
    // Both sides are asked in each case, so a fault that also showed up on the wrong side would
    // fail the test.
    EXPECT_EQ(IntegrityCheck_TaxAmounts(TaxSide::kCollected, kFirstHalf), c.collected);
    EXPECT_EQ(DetailsRows(44), c.collected ? Ids{tax} : Ids{});
    EXPECT_EQ(IntegrityCheck_TaxAmounts(TaxSide::kPaid, kFirstHalf), c.paid);
    EXPECT_EQ(DetailsRows(45), c.paid ? Ids{tax} : Ids{});
    ASSERT_TRUE(BeginUpdate());
    // Removes the tax line so the next case has only its own to find; the document stays.
    DeleteRecord(kRecordTypeTaxSummary, tax);
    EndUpdate();
  }
}

}  // namespace

// The export run and record writer: records brought in by the importers go
// out again field by field, read back by Python's csv module; journal
// transactions close with an empty line; an empty selection leaves no
// file; a record that cannot be read is counted and leaves no trace.
#include "interchange/export_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/intl_settings.h"
#include "core/number_format.h"
#include "interchange/export_fixture.h"
#include "interchange/export_record_writer.h"
#include "interchange/general_journal_import.h"
#include "interchange/job_import.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/job_object.h"
#include "objects/record_fields.h"
#include "interchange/record_importers.h"

namespace {

using importertest::ExportTest;
using importertest::Rows;

// Most tests here import rows through the registered importers and export the same records again.
// Expected dates and amounts are built with the program's own formatters, so the comparisons
// follow the formats in force and not one fixed spelling.
class ExportRunTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    RegisterRecordImporters();
  }
  // ParseDate leaves its result in the global ParsedDayNumber, so the day must be formatted before
  // another date is parsed.
  static std::string Date(const char* typed) {
    sys::CString text = typed;
    EXPECT_NE(ParseDate(text, 0), 0) << typed;
    return FormatDate(ParsedDayNumber, 0).c_str();
  }
  static std::string Percent(double x) { return FormatNumberWithSuffix(x, 2).c_str(); }
  static std::string Money(double x) { return FormatAmount(x, 0).c_str(); }
};

// Only job 120 has texts that start with a formula character, so its name and description are all
// that change between the guarded and the unguarded pass. Cells left blank on import need not come
// back blank: an empty percentage returns as Percent(0), and an empty Y column as N.
TEST_F(ExportRunTest, JobsGoOutFieldByFieldWithFormulaTextsGuarded) {
  MatchInOrder(kJobImportKind);
  RunRows({
      {"100", "Kitchen, Main \"Job\"", "", "H", "", "", "", "", "", "", "", ""},
      {"110", "Cabinets", "100", "D", "New cabinets", "Ann Lee", "40", "3/1/2025", "6/30/2025", "Bo Park", "Y", "Y"},
      {"120", "=2+3 Remodel", "100", "D", "-see notes", "", "10", "", "", "", "", ""},
  });
  // Checking the import first keeps a rejected row from showing up later as an export mismatch.
  ASSERT_NE(Summary().find("Records imported: 3"), std::string::npos) << Summary() << Log();
  const std::vector<std::string> header = {"Job Number", "Job Name", "Sub-Job Of", "Header (H) or Detail (D)",
                                           "Description", "Contact", "Percent Complete", "Start Date", "Finish Date",
                                           "Manager", "Inactive Job (Y)", "Track Reimbursables (Y)"};
  struct Case {
    bool guard;
    const char* name;
    const char* description;
  } const cases[] = {{true, "'=2+3 Remodel", "'-see notes"}, {false, "=2+3 Remodel", "-see notes"}};
  for (const Case& c : cases) {
    ExportChoices.guardFormulas = c.guard;
    Export(kJobImportKind);
    ASSERT_EQ(ProgramFailureFlag, 0);
    ExpectRows({header,
                {"100", "Kitchen, Main \"Job\"", "", "H", "", "", Percent(0), "", "", "", "N", "N"},
                {"110", "Cabinets", "100", "D", "New cabinets", "Ann Lee", Percent(40), Date("3/1/2025"), Date("6/30/2025"),
                 "Bo Park", "Y", "Y"},
                {"120", c.name, "100", "D", c.description, "", Percent(10), "", "", "", "N", "N"}});
    // Three is expected on both passes, so the count starts over with each export, and the line of
    // names is not part of it.
    EXPECT_EQ(ExportCounts.written, 3);
    EXPECT_EQ(ExportCounts.unreadable, 0);
  }
}

// The field list {2, 1} sets both the choice and the order of columns, so the name comes out
// before the number.
TEST_F(ExportRunTest, ChosenFieldsInTheirOrderWithoutAHeaderInTabMode) {
  MatchInOrder(kJobImportKind);
  RunRows({{"200", "Deck", "", "D", "", "", "5", "", "", "", "", ""}});
  // A name with a tab and a line break, as no import would take it.
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t job = Job_FindByNumber("200");
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, job, job::kSize);
  ASSERT_NE(r, nullptr);
  // The job record holds only the id of its text record. That id is read while the job is in use,
  // and the job is released before the text is written.
  const std::int32_t text = GetField<std::int32_t>(r, job::kTextRecord);
  ReleaseRecord(kRecordTypeJob, job);
  SetType2Text(1, kRecordTypeJob, job, text, "Deck\tand\r\nrail");
  EndUpdate();
  ImportSettings.firstRecordIsData = true;
  // Each control character becomes one blank: the tab gives one, and the carriage return and line
  // feed give two, hence the double blank in "Deck and  rail".
  Export(kJobImportKind, {2, 1}, kImportTab);
  ExpectRows({{"Deck and  rail", "200"}}, kImportTab);
}

// On import, a row with empty leading cells continues the entry above it, and a blank row ends the
// entry. On export every line repeats the number, date and memo, and each entry is followed by an
// empty line, the last one too.
TEST_F(ExportRunTest, JournalTransactionsCloseWithAnEmptyLine) {
  ASSERT_TRUE(BeginUpdate());
  // The first argument counts from 0, while the typed account number starts one higher: Make(0,
  // 1100) is typed as 1-1100 and exported as 11100.
  Make(0, 1100, false);
  Make(3, 1000, false);
  Make(5, 1000, false);
  EndUpdate();
  MatchInOrder(kGeneralJournalImportKind);
  RunRows({
      {"GJ1", "3/15/2025", "Cash sales, week 11", "1-1100", "250.00", ""},
      {"", "", "", "4-1000", "", "250.00"},
      {},
      {"GJ2", "3/31/2025", "Rent", "6-1000", "1,200.00", ""},
      {"", "", "", "6-1000", "0.30", ""},
      {"", "", "", "1-1100", "", "1200.30"},
  });
  ASSERT_NE(Summary().find("Records imported: 2"), std::string::npos) << Summary() << Log();
  ImportSettings.journalOption = 7;
  Export(kGeneralJournalImportKind, {1, 2, 3, 4, 5, 6});
  const std::string d1 = Date("3/15/2025");
  const std::string d2 = Date("3/31/2025");
  ExpectRows({{"Entry Number", "Date", "Memo", "Account Number", "Debit Amount", "Credit Amount"},
              {"GJ1", d1, "Cash sales, week 11", "11100", Money(250), ""},
              {"GJ1", d1, "Cash sales, week 11", "41000", "", Money(250)},
              {},
              {"GJ2", d2, "Rent", "61000", Money(1200), ""},
              {"GJ2", d2, "Rent", "61000", Money(0.30), ""},
              {"GJ2", d2, "Rent", "11100", "", Money(1200.30)},
              {}});
  // Two lines of GJ1 and three of GJ2 make five; the names and the empty lines are not counted.
  EXPECT_EQ(ExportCounts.written, 5);
}

TEST_F(ExportRunTest, AnExchangeLineWritesNothingButStillClosesItsTransaction) {
  ASSERT_TRUE(BeginUpdate());
  Make(0, 1100, false);
  Make(3, 1000, false);
  EndUpdate();
  MatchInOrder(kGeneralJournalImportKind);
  RunRows({{"GJ1", "3/15/2025", "Sales", "1-1100", "80.00", ""}, {"", "", "", "4-1000", "", "80.00"}});
  ASSERT_NE(Summary().find("Records imported: 1"), std::string::npos) << Summary() << Log();
  // Flag the entry's last line as an exchange line.
  ASSERT_TRUE(BeginUpdate());
  // Every record the walk uses is released before the next one is fetched, and its id is taken
  // first because the release needs it.
  for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
    const std::int32_t id = RecordImageId(r);
    // Line numbers start at 0, so 1 is the second line of the entry, the credit to 4-1000.
    if (GetField<std::int32_t>(r, journal::kLineNumber) == 1) {
      // The flag is added with OR so that the line's other flags stay as the import set them.
      PutField<std::uint32_t>(r, journal::kFlags, GetField<std::uint32_t>(r, journal::kFlags) | journal::kExchangeLine);
    }
    ReleaseRecord(kRecordTypeJournal, id);
  }
  EndUpdate();
  ImportSettings.firstRecordIsData = true;
  Export(kGeneralJournalImportKind, {1, 4});
  ExpectRows({{"GJ1", "11100"}, {}});
  // The count takes in the exchange line as well: one row goes out, but two journal lines were
  // handled.
  EXPECT_EQ(ExportCounts.written, 2);
}

// A journal of more lines than a run reads at once goes out in transaction
// and line order, whatever order the lines were stored in: the first
// transaction's lines are stored last line first.
TEST_F(ExportRunTest, AJournalLongerThanOneReadGoesOutInTransactionAndLineOrder) {
  // 520 entries of two lines make 1,040 journal lines. A count small enough for a single read
  // would no longer test the order across reads.
  constexpr int kTransactions = 520;
  sys::CString typed = "3/15/2025";
  ASSERT_NE(ParseDate(typed, 0), 0);
  // All entries share this one day, so the date cannot settle their order; only the transaction
  // and line numbers can.
  const std::int32_t day = ParsedDayNumber;
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t bank = Make(0, 1100, false);
  const std::int32_t sales = Make(3, 1000, false);
  for (int t = 1; t <= kTransactions; ++t) {
    // The memo is stored once per entry, and both lines point to it through kHeaderText.
    const std::int32_t memo = SetType3Text(1, kRecordTypeJournal, 0, 0, ("Entry " + std::to_string(t)).c_str());
    for (const int line : t == 1 ? std::vector<int>{1, 0} : std::vector<int>{0, 1}) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      ASSERT_NE(r, nullptr);
      PutField<std::int32_t>(r, journal::kSetId, t);
      PutField<std::int32_t>(r, journal::kLineNumber, line);
      PutField<std::int32_t>(r, journal::kAccount, line == 0 ? bank : sales);
      // The amount is positive on both lines, and kCredit alone picks the column: entry 7 goes out
      // as 7 in the debit column for 11100 and 7 in the credit column for 41000.
      PutField<double>(r, journal::kAmount, t);
      PutField<std::uint32_t>(r, journal::kFlags, line == 0 ? 0 : journal::kCredit);
      PutField<std::int32_t>(r, journal::kDate, day);
      PutField<std::int32_t>(r, journal::kHeaderText, memo);
      std::snprintf(reinterpret_cast<char*>(r + journal::kReference), journal::kReferenceLength, "GJ%d", t);
      ReleaseRecord(kRecordTypeJournal, id);
    }
  }
  EndUpdate();
  ImportSettings.journalOption = 7;
  ImportSettings.firstRecordIsData = true;
  Export(kGeneralJournalImportKind, {1, 2, 3, 4, 5, 6});
  Rows rows;
  const std::string date = FormatDate(day, 0).c_str();
  for (int t = 1; t <= kTransactions; ++t) {
    const std::string ref = "GJ" + std::to_string(t), memo = "Entry " + std::to_string(t);
    rows.push_back({ref, date, memo, "11100", Money(t), ""});
    rows.push_back({ref, date, memo, "41000", "", Money(t)});
    rows.push_back({});
  }
  ExpectRows(rows);
  EXPECT_EQ(ExportCounts.written, 2 * kTransactions);
}

// Nothing of kind 28 has been imported here. The run must raise the failure flag and leave no file
// behind, not even one with just the names.
TEST_F(ExportRunTest, AnEmptySelectionFailsAndLeavesNoFile) {
  Export(28);
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_FALSE(ExportFileExists());
}

// Being offered does not depend on the records present: kind 28 is offered here, although
// exporting it without records fails.
TEST_F(ExportRunTest, KindsWithoutRecordsToWriteAreNotOffered) {
  for (const std::int32_t kind : {39, 40, 42, 49}) EXPECT_FALSE(IsExportKindOffered(kind)) << kind;
  for (const std::int32_t kind : {1, 4, 5, 6, 9, 19, 20, 21, 24, 25, 26, 28, 29, 41, 43, 44, 46}) {
    EXPECT_TRUE(IsExportKindOffered(kind)) << kind;
  }
}

// The record writer is called directly, without an export run, so the test has to open the file
// and hand it to ImportReader before BeginExportOutput. No job has the id 987654, and the failed
// read must add no bytes, not even a separator.
TEST_F(ExportRunTest, ARecordThatCannotBeReadWritesNothing) {
  ASSERT_EQ(CreateEmptyFile(ExportPath().c_str()), 0);
  FileHandle file = InvalidFileHandle();
  ASSERT_EQ(FSOpen(ExportPath().c_str(), &file), 0);
  ImportReader.file = file;
  BeginExportOutput();
  EXPECT_FALSE(WriteExportRecord(kJobImportKind, {1, 2}, kRecordTypeJob, 987654, 0));
  EXPECT_EQ(ExportBytesWritten(), 0);
  CloseImportFile();
}

}  // namespace

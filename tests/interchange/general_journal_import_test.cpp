/*
 * Runs small journal files through the general journal importer and checks the posted entries
 * against the log, the summary and the refused-lines report. Rows go in as cells or raw text, and
 * a blank row closes an entry, which then posts or is refused as a whole. In the expected codes a
 * negative number refuses the entry, while a positive one is a warning on an entry that still
 * posts. Amounts read back signed, debits positive and credits negative. Posted entries pile up
 * over the runs of one test, so looped cases compare with a count taken before the run.
 */
#include "interchange/general_journal_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/company_links.h"
#include "core/intl_settings.h"
#include "data/preferences.h"
#include "interchange/journal_import_fixture.h"
#include "ledger/category_object.h"
#include "ledger/job_object.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/posting.h"
#include "objects/transaction_currency.h"

namespace {

using importertest::GeneralJournalImportTest;

TEST_F(GeneralJournalImportTest, AGoodFilePostsEachEntryAndReadsBackLineByLine) {
  // The empty row separates the two entries. The second has debits of 1,200.00, 0.10 and 0.20
  // against a credit of 1200.30; those sums need not match bit for bit in binary floating point,
  // so the balance check must allow for rounding. The first row leaves the number blank to show
  // that one is assigned, while GJ77 must be kept.
  RunRows({
      {"", "3/15/2025", "Cash sales, week 11", "1-1100", "250.00", "", ""},
      {"", "", "", "4-1000", "", "250.00", "Sales"},
      {},
      {"GJ77", "3/31/2025", "Rent", "6-1000", "1,200.00", ""},
      {"", "", "", "6-1000", "0.10", ""},
      {"", "", "", "6-1000", "0.20", ""},
      {"", "", "", "1-1100", "", "1200.30"},
  });
  EXPECT_NE(Summary().find("Records imported: 2"), std::string::npos) << Summary() << Log();
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].reference, "GJ000001");
  EXPECT_EQ(entries[1].reference, "GJ77");
  sys::CString date = "3/31/2025";
  // ParseDate reports success by its return value and leaves the day in the global
  // ParsedDayNumber, so the comparison has to follow before anything else parses a date.
  ASSERT_NE(ParseDate(date, 0), 0);
  EXPECT_EQ(entries[1].date, ParsedDayNumber);
  ASSERT_EQ(entries[0].lines.size(), 2u);
  EXPECT_EQ(entries[0].lines[0].account, bank_);
  EXPECT_DOUBLE_EQ(entries[0].lines[0].signedAmount, 250.00);
  EXPECT_EQ(entries[0].lines[1].account, sales_);
  EXPECT_DOUBLE_EQ(entries[0].lines[1].signedAmount, -250.00);
  ASSERT_EQ(entries[1].lines.size(), 4u);
  EXPECT_DOUBLE_EQ(entries[1].lines[3].signedAmount, -1200.30);
  // The bank is debited 250.00 by the first entry and credited 1200.30 by the second, which leaves
  // -950.30.
  EXPECT_DOUBLE_EQ(Balance(bank_), 250.00 - 1200.30);
  EXPECT_DOUBLE_EQ(Balance(rent_), 1200.30);
}

TEST_F(GeneralJournalImportTest, AnEntryThatDoesNotBalanceIsRefusedAndNothingOfItIsPosted) {
  // The first entry is one cent short, 100.00 against 99.99. The balanced entry after the blank
  // line shows that a refusal does not stop the run, and the balances of 5.00 and -5.00 show that
  // no part of the 100.00 was kept.
  Run(",3/15/2025,Short,1-1100,100.00,\n,,,4-1000,,99.99\n\n,3/16/2025,Even,1-1100,5.00,\n,,,4-1000,,5.00\n");
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].lines.size(), 2u);
  EXPECT_DOUBLE_EQ(Balance(bank_), 5.00);
  EXPECT_DOUBLE_EQ(Balance(sales_), -5.00);
  // The code goes before the first row of the entry only; the other rows follow as they stood in
  // the file. The two commas after -19 are the log's separator and the empty number column.
  EXPECT_NE(Log().find("-19,,3/15/2025,Short,1-1100,100.00,\n,,,4-1000,,99.99\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find("Error -19: "), std::string::npos);
}

TEST_F(GeneralJournalImportTest, ARefusedRecordFailsItsWholeEntryAndTheOthersPost) {
  struct Case {
    const char* bad;
    std::int32_t code;
  } const cases[] = {
      {",13/45/2025,,1-1100,10.00,", -10},     {",1/5/2024,,1-1100,10.00,", -11},
      {",,,1-1x00,10.00,", -14},               {",,,1-9999,10.00,", -15},
      {",,,1-1100,ten,", -16},                 {",,,1-1100,,x", -17},
      {",,,1-1100,10.00,10.00", -18},          {",,,,10.00,", -27},
  };
  // Completes each bad row to a two-row entry. The leading newline ends the bad row, and the
  // further newline added in the loop makes the blank line that keeps one case's fault from
  // spreading to the next.
  const std::string second = "\n,3/3/2025,,4-1000,,10.00\n";
  std::string file = ",3/1/2025,First,1-1100,1.00,\n,,,4-1000,,1.00\n\n";
  for (const Case& c : cases) file += std::string(c.bad) + second + "\n";
  file += ",3/2/2025,Last,1-1100,2.00,\n,,,4-1000,,2.00\n";
  Run(file);
  EXPECT_EQ(Posted().size(), 2u);
  // The good entries stand before and after all the bad ones, so 1.00 + 2.00 = 3.00 proves that
  // reading went on past every refusal and that none of the 10.00 amounts was posted.
  EXPECT_DOUBLE_EQ(Balance(bank_), 3.00);
  const std::string log = Log();
  for (const Case& c : cases) {
    EXPECT_NE(log.find(std::to_string(c.code) + "," + c.bad + second), std::string::npos) << c.bad << "\n" << log;
    EXPECT_NE(log.find("Error " + std::to_string(c.code) + ": "), std::string::npos) << c.code;
  }
  // Counts entries, not rows: the eight cases make sixteen rows but eight rejections.
  EXPECT_NE(Summary().find("Records rejected: 8"), std::string::npos) << Summary();
}

// Each file, run on its own: the entries posted, the summary's counts
// (which always equal what was posted) and the refused lines listed.
TEST_F(GeneralJournalImportTest, EachFileGivesExactlyItsEntriesCountsAndRefusedLines) {
  const std::string negativeDebit = "Error -28: The debit amount is negative. Give a negative debit as a credit.\r\n";
  const std::string negativeCredit = "Error -29: The credit amount is negative. Give a negative credit as a debit.\r\n";
  const std::string badDebit =
      "Error -16: The debit amount is not an amount: it holds a character other than digits, the decimal point, digit "
      "grouping and the currency sign, or a second sign.\r\n";
  // The field refused is the expected start of the report, not necessarily all of it. An entry
  // with a warning counts under warned and not under imported, as in the case of the line left
  // out: 1 posted, 0 imported, 1 warned. Without a blank line, rows with another date or memo are
  // faults of the same entry, so four rows give one rejection; a repeated date and memo is
  // accepted.
  struct Case {
    const char* name;
    std::string file;
    int posted;
    int imported, rejected, warned;
    std::string refused;
  } const cases[] = {
      {"balanced", ",3/1/2025,G,1-1100,5.00,\n,,,4-1000,,5.00\n", 1, 1, 0, 0, ""},
      {"both negative", ",3/1/2025,N,1-1100,-10.00,\n,,,4-1000,,-10.00\n", 0, 0, 1, 0,
       "Line 1: " + negativeDebit + "Line 2: " + negativeCredit},
      {"sign after the currency", ",3/1/2025,S,1-1100,$-5,\n,,,4-1000,,5\n", 0, 0, 1, 0, "Line 1: " + negativeDebit},
      {"sign after the number", ",3/1/2025,T,1-1100,5,\n,,,4-1000,,5-\n", 0, 0, 1, 0, "Line 2: " + negativeCredit},
      {"two signs", ",3/1/2025,D,1-1100,--5,\n,,,4-1000,,5\n", 0, 0, 1, 0, "Line 1: " + badDebit},
      {"stray letter", ",3/1/2025,X,1-1100,12.3x,\n,,,4-1000,,12.30\n", 0, 0, 1, 0, "Line 1: " + badDebit},
      {"an account that names none", ",3/1/2025,U,1-9999,5.00,\n,,,4-1000,,5.00\n", 0, 0, 1, 0,
       "Line 1: Error -15: No detail account has this account number.\r\n"},
      {"every fault of a line", ",13/45/2025,,1-1100,ten,\n,,,4-1000,,5\n", 0, 0, 1, 0,
       "Line 1: Error -10: The date is not a date.\r\nLine 1: " + badDebit},
      {"two entries without the blank line",
       ",3/1/2025,A,1-1100,5.00,\n,,,4-1000,,5.00\n,3/2/2025,B,1-1100,7.00,\n,,,4-1000,,7.00\n", 0, 0, 1, 0,
       "Line 3: Error -30: The line's date differs from the date of its entry. A blank line must separate one entry "
       "from the next.\r\nLine 3: Error -31: The line's memo differs from the memo of its entry. A blank line must "
       "separate one entry from the next.\r\n"},
      {"a refused line, then the next entry without the blank line",
       ",3/1/2025,A,1-1100,12.3x,\n,,,4-1000,,5.00\n,3/2/2025,A,1-1100,5.00,\n,,,4-1000,,5.00\n", 0, 0, 1, 0,
       "Line 1: " + badDebit +
           "Line 3: Error -30: The line's date differs from the date of its entry. A blank line must separate one "
           "entry from the next.\r\n"},
      {"the same date and memo again", ",3/1/2025,A,1-1100,5.00,\n,3/1/2025,A,4-1000,,5.00\n", 1, 1, 0, 0, ""},
      {"every line zero", ",3/1/2025,Z,1-1100,0.00,\n,,,4-1000,,0\n", 0, 0, 1, 0,
       "Line 1: Error -32: Every line of the entry is zero or has no amount, so there is nothing to record.\r\n"},
      {"a line left out", ",3/1/2025,W,1-1100,5.00,\n,,,6-1000,,\n,,,4-1000,,5.00\n", 1, 0, 0, 1, ""},
      {"a stray quote",
       ",3/1/2025,\"Q,1-1100,5.00,\n,,,4-1000,,5.00\n\n,3/2/2025,OK,1-1100,1.00,\n,,,4-1000,,1.00\n", 1, 1, 1, 0,
       "Line 1: Error -303: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier cases leave their entries in the ledger, so only the growth belongs to this file.
    const std::size_t before = Posted().size();
    Run(c.file);
    EXPECT_EQ(Posted().size() - before, static_cast<std::size_t>(c.posted));
    EXPECT_EQ(static_cast<int>(Posted().size() - before), c.imported + c.warned) << "the counts are what was posted";
    const std::string counts = "Records imported: " + std::to_string(c.imported) + "\r\nRecords rejected: " +
                               std::to_string(c.rejected) + "\r\nRecords imported with warnings: " +
                               std::to_string(c.warned) + "\r\n";
    // rfind with position 0 can match only at the very start, so this requires the summary to
    // begin with the three counts.
    EXPECT_EQ(Summary().rfind(counts, 0), 0u) << Summary();
    const std::string refused = ImportRefusedLinesReport().c_str();
    // Compares only as much as the case spells out; the stray quote case, for one, stops after its
    // code.
    EXPECT_EQ(refused.substr(0, c.refused.size()), c.refused);
    // An empty expectation would match any report in the prefix comparison above, so emptiness has
    // to be checked on its own.
    EXPECT_EQ(refused.empty(), c.refused.empty()) << refused;
  }
}

TEST_F(GeneralJournalImportTest, ALineWithoutAmountIsLeftOutWithAWarning) {
  // The middle row has an account but neither debit nor credit. Dropping it leaves 7.00 against
  // 7.00, so the entry still balances and posts with two lines.
  Run(",3/15/2025,Note,1-1100,7.00,\n,,,6-1000,,\n,,,4-1000,,7.00\n");
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].lines.size(), 2u);
  EXPECT_NE(Log().find("138,"), std::string::npos) << Log();
}

TEST_F(GeneralJournalImportTest, WhileJobsAreInUseAnEntryWithoutAJobIsPostedWithAWarning) {
  SetFlag(953, 1);
  Run(",3/15/2025,No job,1-1100,7.00,\n,,,4-1000,,7.00\n");
  EXPECT_EQ(Posted().size(), 1u) << Log();
  // The warning is logged with the entry's first row, though the entry itself is posted.
  EXPECT_NE(Log().find("576,,3/15/2025,No job"), std::string::npos) << Log();
}

TEST_F(GeneralJournalImportTest, ALineTakesItsDetailJobAndAJobThatIsNoDetailJobIsLeftOffWithAWarning) {
  // Both jobs are made inside one update, which is closed before the import runs. Only the header
  // flag set on H1 sets it apart from J1.
  ASSERT_TRUE(BeginUpdate());
  JobObject detail;
  JobObject_Construct(detail, 0);
  ASSERT_EQ(JobObject_SetNumber(detail, "J1"), 0);
  JobObject header;
  JobObject_Construct(header, 0);
  ASSERT_EQ(JobObject_SetNumber(header, "H1"), 0);
  JobObject_SetHeader(header, true);
  EndUpdate();
  // Debits of 40.00, 10.00 and 5.00 meet the credit of 55.00. H1 is a header and NONE names no
  // job, so both lines keep their amounts and post with job 0.
  Run(",3/15/2025,Jobs,6-1000,40.00,,,J1\n,,,6-1000,10.00,,,H1\n,,,6-1000,5.00,,,NONE\n,,,1-1100,,55.00\n");
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 1u) << Log();
  ASSERT_EQ(entries[0].lines.size(), 4u);
  EXPECT_EQ(entries[0].lines[0].job, JobObject_GetId(detail));
  EXPECT_EQ(entries[0].lines[1].job, 0);
  EXPECT_EQ(entries[0].lines[2].job, 0);
  EXPECT_NE(Log().find("85,,3/15/2025,Jobs"), std::string::npos) << Log();
}

}  // namespace

namespace {

// The columns of the full field list of kind 5: number, date, memo,
// account, debit, credit, line memo, job, currency, rate, notes, category.
struct JournalRow {
  // Rows are brace-initialised by position, so the order of these members must stay that of the
  // columns and of Cells. Trailing members left out of a row become empty strings and still give
  // twelve cells.
  std::string number, date, memo, account, debit, credit, lineMemo, job, currency, rate, notes, category;
  std::vector<std::string> Cells() const {
    return {number, date, memo, account, debit, credit, lineMemo, job, currency, rate, notes, category};
  }
};

class JournalImportTextsTest : public GeneralJournalImportTest {
 protected:
  // A row without any text is the blank line that ends an entry.
  void RunJournal(const std::vector<JournalRow>& rows) {
    std::vector<std::vector<std::string>> cells;
    for (const JournalRow& row : rows) {
      std::vector<std::string> c = row.Cells();
      // A row of twelve empty texts is handed on as an empty cell list, the same form as the {}
      // rows given straight to RunRows.
      const bool blank = std::all_of(c.begin(), c.end(), [](const std::string& t) { return t.empty(); });
      cells.push_back(blank ? std::vector<std::string>{} : c);
    }
    RunRows(cells);
  }
  static std::int32_t NewCategory(const std::string& name) {
    CategoryObject cat;
    CategoryObject_Construct(cat, 0);
    // The check is a non-fatal EXPECT because the fatal ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(CategoryObject_CreateNamed(cat, name)) << name;
    return cat.categoryId;
  }
};

TEST_F(JournalImportTextsTest, NotesJoinTheirRowsAndAnEntryWithoutMemoTakesTheirFirstLine) {
  // The first entry has no memo, so it takes the first line of its notes, which are joined with CR
  // LF. The second has a memo and no notes, and its notes must stay empty rather than be filled
  // from the memo.
  RunJournal({
      {"", "3/15/2025", "", "1-1100", "40.00", "", "", "", "", "", "Paid by the service", ""},
      {"", "", "", "4-1000", "", "40.00", "", "", "", "", "Second line", ""},
      {},
      {"", "3/16/2025", "Own memo", "1-1100", "5.00", "", "", "", "", "", "", ""},
      {"", "", "", "4-1000", "", "5.00", "", "", "", "", "", ""},
  });
  std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 2u) << Log();
  EXPECT_EQ(entries[0].memo, "Paid by the service");
  EXPECT_EQ(entries[0].notes, "Paid by the service\r\nSecond line");
  EXPECT_EQ(entries[1].memo, "Own memo");
  EXPECT_EQ(entries[1].notes, "");

  // Switches the column matching to the other import kind for the next run. With neither memo nor
  // notes, an entry of that kind gets a fixed memo.
  MatchInOrder(kPayrollServiceJournalImportKind);
  Run(",3/17/2025,,1-1100,9.00,\n,,,4-1000,,9.00\n");
  entries = Posted();
  ASSERT_EQ(entries.size(), 3u) << Log();
  EXPECT_EQ(entries[2].memo, "Imported payroll service entry");
}

TEST_F(JournalImportTextsTest, TheCategoryIsSpreadOverTheLinesAndEachCategoryProblemIsNoted) {
  // Run before this test creates any category: the name is dropped with warning 460 and the lines
  // keep category 0.
  RunJournal({{"", "3/1/2025", "Untracked", "1-1100", "1.00", "", "", "", "", "", "", "Retail"},
              {"", "", "", "4-1000", "", "1.00", "", "", "", "", "", ""}});
  EXPECT_NE(Log().find("460,,3/1/2025,Untracked"), std::string::npos) << Log();
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted()[0].lines[0].category, 0);

  const std::int32_t retail = NewCategory("Retail");
  NewCategory("Wholesale");
  ASSERT_TRUE(CategoryTrackingOn());
  // One category holds for the whole entry, whichever row names it; if two rows differ, the first
  // wins with a warning. A name that is unknown, too long or holds a control character leaves 0 on
  // every line, yet the entry posts. Code 0 means that no log line is looked for.
  struct Case {
    const char* first;
    const char* second;
    std::int32_t code;
    std::int32_t kept;
  } const cases[] = {
      {"Retail", "", 0, retail},
      {"Retail", "Retail", 0, retail},
      {"", "Retail", 0, retail},
      {"Retail", "Wholesale", 459, retail},
      {"Nowhere", "", 458, 0},
      {"A name too long!", "", 457, 0},
      {"Re\x01tail", "", 456, 0},
  };
  for (const Case& c : cases) {
    const std::size_t before = Posted().size();
    RunJournal({{"", "3/2/2025", "", "1-1100", "2.00", "", "", "", "", "", "", c.first},
                {"", "", "", "4-1000", "", "2.00", "", "", "", "", "", c.second}});
    const std::vector<PostedEntry> entries = Posted();
    ASSERT_EQ(entries.size(), before + 1) << c.first << Log();
    for (const PostedLine& line : entries.back().lines) EXPECT_EQ(line.category, c.kept) << c.first;
    if (c.code != 0) {
      EXPECT_NE(Log().find(std::to_string(c.code) + ",,3/2/2025,"), std::string::npos) << c.first << Log();
    }
  }

  SetFlag(kPrefCategoryRequired, 1);
  RunJournal({{"", "3/3/2025", "None", "1-1100", "3.00", "", "", "", "", "", "", ""},
              {"", "", "", "4-1000", "", "3.00", "", "", "", "", "", ""}});
  EXPECT_NE(Log().find("-171,,3/3/2025,None"), std::string::npos) << Log();
  // The refused entry adds nothing: one untracked entry plus the seven cases make 8.
  EXPECT_EQ(Posted().size(), 1u + std::size(cases));
}

// With multiple currencies on, the lines in the one foreign currency an
// entry may use post as a transaction of their own, in that currency at
// the rate given, beside the local lines.
TEST_F(JournalImportTextsTest, ForeignLinesPostInTheirCurrencyBesideTheLocalOnes) {
  // The hooks are global pointers, so they are cleared in a destructor, which runs even when a
  // failed ASSERT leaves the test early. Being declared first, this object is destroyed after the
  // test's other locals.
  struct Hooks {
    Hooks() { RegisterCurrencyHooks(); }
    ~Hooks() {
      MultiCurrencyEnabledHook = nullptr;
      LocalCurrencyHook = nullptr;
      LocalCurrencyRecordHook = nullptr;
      CurrencyNumberFormatHook = nullptr;
      FlushCurrencyCache();
    }
  } hooks;
  // Multiple currencies are still off here, so the EUR code and its rate only cause warning 275
  // and the entry posts.
  RunJournal({{"", "3/1/2025", "Plain", "1-1100", "1.00", "", "", "", "EUR", "1.5", "", ""},
              {"", "", "", "4-1000", "", "1.00", "", "", "", "", "", ""}});
  EXPECT_NE(Log().find("275,,3/1/2025,Plain"), std::string::npos) << Log();
  ASSERT_EQ(Posted().size(), 1u);

  SetFlag(kPrefMultiCurrency, 1);
  const auto make = [](const char* code, double rate) {
    CurrencyRecordObject made(0);
    EXPECT_TRUE(made.SetCode(code));
    made.SetName(code);
    made.SetRate(rate);
    return made.Create();
  };
  const std::int32_t usd = make("USD", 1);
  ASSERT_TRUE(BeginUpdate());
  SetLocalCurrencyId(usd);
  EndUpdate();
  // Flushed after the local currency changes, so that nothing cached before it is used while the
  // other currencies are made.
  FlushCurrencyCache();
  const std::int32_t eur = make("EUR", 1.25);
  const std::int32_t gbp = make("GBP", 0.8);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t exchange = Make(0, 1900, false);
  // Makes an account held in one currency and ties it to the shared exchange account.
  // Classification 0 gives numbers starting with 1 and classification 3 numbers starting with 4,
  // so these become 1-1200, 4-1200 and 1-1300.
  const auto foreign = [&](std::int16_t classification, std::int32_t number, std::int32_t currency) {
    const std::int32_t id = Make(classification, number, false);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int32_t>(r, account::kCurrency, currency);
    PutField<std::int32_t>(r, account::kExchangeAccount, exchange);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  };
  const std::int32_t euroBank = foreign(0, 1200, eur);
  const std::int32_t euroSales = foreign(3, 1200, eur);
  foreign(0, 1300, gbp);
  EndUpdate();
  FlushCurrencyCache();

  // One entry of two EUR rows and two local rows. It posts as two transactions, both numbered E1,
  // the local one first; with the plain entry that makes three. The lower-case usd is accepted as
  // the local currency.
  RunJournal({
      {"E1", "3/5/2025", "Two currencies", "1-1200", "100.00", "", "", "", "EUR", "1.5", "", ""},
      {"", "", "", "4-1200", "", "100.00", "", "", "", "", "", ""},
      {"", "", "", "1-1100", "7.00", "", "", "", "", "", "", ""},
      {"", "", "", "4-1000", "", "7.00", "", "", "usd", "", "", ""},
  });
  std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 3u) << Log();
  EXPECT_EQ(entries[1].reference, "E1");
  EXPECT_EQ(entries[2].reference, "E1");
  ASSERT_EQ(entries[1].lines.size(), 2u);
  EXPECT_EQ(entries[1].lines[0].account, bank_);
  std::int32_t foreignFirst = 0;
  // Finds the euro bank's journal line to get at its currency record. The id is read before the
  // release, since the image must not be used after it.
  for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
    const std::int32_t id = RecordImageId(r);
    if (GetField<std::int32_t>(r, journal::kAccount) == euroBank) foreignFirst = GetField<std::int32_t>(r, journal::kCurrencyRecord);
    ReleaseRecord(kRecordTypeJournal, id);
  }
  TransactionCurrency held;
  TransactionCurrency_Construct(&held, foreignFirst);
  EXPECT_EQ(held.currency, eur);
  // The rate from the file, 1.5, must win over the 1.25 stored with the currency.
  EXPECT_DOUBLE_EQ(held.rate, 1.5);
  EXPECT_NE(entries[2].lines.size(), 0u);
  EXPECT_TRUE(std::any_of(entries[2].lines.begin(), entries[2].lines.end(),
                          [&](const PostedLine& l) { return l.account == euroSales; }));

  // Most rows leave the currency blank and rely on that of the account. A rate that is absent,
  // zero or different on a later row only warns; a second foreign currency, a code the account is
  // not held in, an unknown code and an overlong code refuse the entry.
  struct Case {
    std::vector<JournalRow> rows;
    std::int32_t code;
    bool posted;
  } const cases[] = {
      {{{"", "3/6/2025", "Rate taken", "1-1200", "10.00", ""}, {"", "", "", "4-1200", "", "10.00"}}, 251, true},
      {{{"", "3/6/2025", "Rate differs", "1-1200", "10.00", "", "", "", "", "1.5"},
        {"", "", "", "4-1200", "", "10.00", "", "", "", "1.6"}},
       273,
       true},
      {{{"", "3/6/2025", "Two foreign", "1-1200", "10.00", "", "", "", "", "1.5"},
        {"", "", "", "1-1300", "", "10.00", "", "", "", "1.5"}},
       -73,
       false},
      {{{"", "3/6/2025", "Not in it", "1-1100", "10.00", "", "", "", "EUR"}, {"", "", "", "4-1000", "", "10.00"}}, -80, false},
      {{{"", "3/6/2025", "No such", "1-1200", "10.00", "", "", "", "XXX"}, {"", "", "", "4-1200", "", "10.00"}}, -72, false},
      {{{"", "3/6/2025", "Long code", "1-1200", "10.00", "", "", "", "EURO"}, {"", "", "", "4-1200", "", "10.00"}}, -70, false},
      {{{"", "3/6/2025", "Bad rate", "1-1200", "10.00", "", "", "", "", "0"}, {"", "", "", "4-1200", "", "10.00"}}, 247, true},
  };
  for (const Case& c : cases) {
    const std::size_t before = Posted().size();
    RunJournal(c.rows);
    // A posted case adds exactly one transaction, because both of its rows are foreign and there
    // is no local part to post beside them.
    EXPECT_EQ(Posted().size(), before + (c.posted ? 1 : 0)) << c.rows[0].memo << Log();
    EXPECT_NE(Log().find(std::to_string(c.code) + ",," + c.rows[0].date + "," + c.rows[0].memo), std::string::npos)
        << c.rows[0].memo << "\n" << Log();
  }
}

}  // namespace

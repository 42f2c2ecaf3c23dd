// The ledger transfer link: the chart file's fixed lines, and received
// files of journal entries (good, unbalanced, damaged, cut short, with a
// count past their end) posted, refused or stopped, never posted twice.
#include "interchange/ledger_transfer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "interchange/account_import.h"
#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "ledger/account_combine.h"
#include "objects/record_fields.h"

namespace {

using importertest::ImporterTest;

// A received record: blanks with the fields put at their columns.
struct Record {
  std::string date, account, description, debit, credit, reference;
  // Written as '1' or '0' at byte 116; a '1' opens a new journal entry and a '0' continues the one
  // before it.
  bool first = true;
  bool marked = true;
};

// Overwrites as many bytes as the text has, so the record keeps its length as long as the text
// ends within it. Nothing stops a long text from running into the next column.
std::string Put(std::string bytes, std::size_t offset, const std::string& text) {
  bytes.replace(offset, text.size(), text);
  return bytes;
}

// The count of transaction records is right-aligned in bytes 20 to 25, so 2 becomes five blanks
// and a 2. The mode is the single byte 98.
std::string HeaderRecord(const std::string& name, std::int32_t count, char mode = 'A') {
  std::string r(kTransferRecord, ' ');
  r = Put(r, 0, name);
  // Six digits and the terminator take 7 bytes, so the largest count used here, 999999, fits.
  char number[8];
  std::snprintf(number, sizeof number, "%6d", count);
  r = Put(r, 20, number);
  r = Put(r, 26, "EXPORT T-L");
  r[98] = mode;
  return r;
}

// The offsets fix the room for each field: 8 bytes for the date, 15 for the account, 30 for the
// description and 12 for the debit. Fields left empty stay blank.
std::string TransactionRecord(const Record& t) {
  std::string r(kTransferRecord, ' ');
  r = Put(r, 0, t.date);
  r = Put(r, 8, t.account);
  r = Put(r, 23, t.description);
  r = Put(r, 53, t.debit);
  r = Put(r, 65, t.credit);
  r = Put(r, 98, t.reference);
  if (t.marked) r = Put(r, 113, "T-L");
  r[116] = t.first ? '1' : '0';
  return r;
}

class LedgerTransferTest : public ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    ASSERT_TRUE(BeginUpdate());
    // The first argument is one less than the number's leading digit, so these are 1-1100 and
    // 4-1000, the accounts that the transaction records name.
    bank_ = Make(0, 1100, false);
    fees_ = Make(3, 1000, false);
    EndUpdate();
  }
  std::string Path() const { return dir_ + "/GLXFER.DAT"; }

  // Binary mode keeps the byte offsets exact, and truncation removes what an earlier case left.
  // The stream closes on return, so the file is complete before it is received.
  void WriteFile(const std::string& bytes) const {
    std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Counts journal lines, not entries: an entry with one debit and two credits adds 3.
  static std::int32_t JournalLines() {
    std::int32_t n = 0;
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, 1); id != 0; id = NextRecordId(kRecordTypeJournal, 1)) ++n;
    return n;
  }

  std::int32_t bank_ = 0, fees_ = 0;
};

TEST_F(LedgerTransferTest, TheChartGoesOutAsLinesOf64Bytes) {
  // The account count 3 is right-aligned in bytes 20 to 25 and the longest number's length 6 in
  // bytes 46 and 47. The written file is checked at the same places below.
  EXPECT_EQ(TransferChartHeader(DayNumberOf(2007, 7, 4), 3, 6),
            "GLCOAT.DAT  7/4/07       3Z.O.R.V.             6              \r\n");
  const std::string longNumber = "12345678901234567890";
  const std::string line = TransferAccountLine(longNumber, "Fees");
  // The number is cut to its 15 columns. With 35 for the name, 12 blanks and the 2 bytes of the
  // line end, that makes 64.
  EXPECT_EQ(line, "123456789012345Fees" + std::string(31, ' ') + std::string(12, ' ') + "\r\n");

  ASSERT_TRUE(BeginUpdate());
  // Marks the chart as changed first, so that the last check shows that writing the file clears
  // the mark.
  MarkChartOfAccountsChanged();
  EndUpdate();
  const std::string sent = dir_ + "/GLCOAT.DAT";
  ASSERT_TRUE(WriteTransferChart(sent));
  const std::string file = ReadFile(sent);
  std::int32_t accounts = 0;
  for (std::int32_t id = FirstRecordId(kRecordTypeAccount, 2); id != 0; id = NextRecordId(kRecordTypeAccount, 2)) ++accounts;
  // One line for the header and one for each account.
  ASSERT_EQ(file.size(), static_cast<std::size_t>(64 * (accounts + 1)));
  for (std::size_t at = 62; at < file.size(); at += 64) EXPECT_EQ(file.substr(at, 2), "\r\n") << at;
  char count[8];
  std::snprintf(count, sizeof count, "%6d", accounts);
  EXPECT_EQ(file.substr(20, 6), count);
  EXPECT_EQ(file.substr(46, 2), " 6") << "the longest number text, 1-1100";
  EXPECT_NE(file.find("1-1100         New Account"), std::string::npos) << file;
  EXPECT_FALSE(ChartChangedNeedsWindow());
}

TEST_F(LedgerTransferTest, ReceivedFilesPostWholeOrNotAtAll) {
  const Record debit{"3/15/25", "1-1100", "Smith matter", "100.00", "", "INV 7"};
  // The last value clears the start mark, so this record belongs to the entry that the debit
  // opened.
  const Record credit{"3/15/25", "4-1000", "Smith matter", "", "100.00", "INV 7", false};
  const auto file = [](const std::string& header, std::vector<Record> records) {
    std::string bytes = header;
    for (const Record& r : records) bytes += TransactionRecord(r);
    return bytes;
  };
  // Each variant differs from a good record in a single field, so a case can fail for one reason
  // only.
  Record short99 = credit;
  short99.credit = "99.99";
  Record both = debit;
  both.credit = "5.00";
  Record nowhere = credit;
  nowhere.account = "4-9999";
  Record badDate = debit;
  badDate.date = "13/45/25";
  Record unmarked = debit;
  unmarked.marked = false;
  struct Case {
    const char* what;
    std::string bytes;
    // Records are counted from 1 with the header as the first, so the first transaction is record
    // 2. The posted figure counts entries, not lines.
    std::int32_t error, record, posted;
    bool badHeader, empty;
  };
  // An unbalanced entry is reported at its last record: 3 for a single entry, 5 when the second of
  // two is short by 0.01. In that case the balanced first entry is not posted either. A file that
  // ends early is reported at the first record that cannot be read whole: 4 when the count
  // promises more than two transactions, 3 when the bytes stop inside the second one.
  const Case cases[] = {
      {"unbalanced", file(HeaderRecord("GLXFER.DAT", 2), {debit, short99}), kTransferUnbalanced, 3, 0, false, false},
      {"both sides", file(HeaderRecord("GLXFER.DAT", 2), {both, credit}), kTransferBothAmounts, 2, 0, false, false},
      {"no account", file(HeaderRecord("GLXFER.DAT", 2), {debit, nowhere}), kTransferAccountNotFound, 3, 0, false, false},
      {"bad date", file(HeaderRecord("GLXFER.DAT", 2), {badDate, credit}), kTransferBadDate, 2, 0, false, false},
      {"second unbalanced", file(HeaderRecord("GLXFER.DAT", 4), {debit, credit, debit, short99}), kTransferUnbalanced, 5,
       0, false, false},
      {"huge count", file(HeaderRecord("GLXFER.DAT", 999999), {debit, credit}), kTransferFileTooShort, 4, 0, false,
       false},
      {"cut short", file(HeaderRecord("GLXFER.DAT", 2), {debit, credit}).substr(0, 300), kTransferFileTooShort, 3, 0,
       false, false},
      {"no start", file(HeaderRecord("GLXFER.DAT", 2), {credit, debit}), kTransferRecordOutOfPlace, 2, 0, false, false},
      {"unmarked start", file(HeaderRecord("GLXFER.DAT", 2), {unmarked, credit}), kTransferRecordOutOfPlace, 2, 0, false,
       false},
      {"other mode", file(HeaderRecord("GLXFER.DAT", 2, 'B'), {debit, credit}), kTransferOk, 0, 0, true, false},
      {"other name", file(HeaderRecord("GLCOAT.DAT", 2), {debit, credit}), kTransferOk, 0, 0, true, false},
      {"short header", "GLXFER.DAT", kTransferOk, 0, 0, true, false},
      {"count 0", file(HeaderRecord("GLXFER.DAT", 0), {debit, credit}), kTransferOk, 0, 0, false, true},
      {"lower case", file(HeaderRecord("glxfer.dat", 2), {debit, credit}), kTransferOk, 0, 1, false, false},
  };
  // A running total, since the cases share one company file and a posted case raises the base for
  // those after it.
  std::int32_t lines = JournalLines();
  for (const Case& c : cases) {
    WriteFile(c.bytes);
    const TransferReceipt r = ReceiveTransferFile(Path());
    EXPECT_EQ(r.error, c.error) << c.what;
    EXPECT_EQ(r.record, c.record) << c.what;
    EXPECT_EQ(r.posted, c.posted) << c.what;
    EXPECT_EQ(r.badHeader, c.badHeader) << c.what;
    EXPECT_EQ(r.empty, c.empty) << c.what;
    // Each case that posts has one entry of two lines; a refused file must add nothing.
    lines += 2 * c.posted;
    EXPECT_EQ(JournalLines(), lines) << c.what;
    // A bad file is reported through the receipt alone and must not raise the program's failure
    // flag.
    EXPECT_EQ(ProgramFailureFlag, 0) << c.what;
  }
  EXPECT_EQ(ReceiveTransferFile(dir_ + "/missing.dat").missing, true);
}

TEST_F(LedgerTransferTest, AReceivedFileIsPostedOnceAndItsCountThenIs0) {
  // The count is of transaction records, not entries: three lines, where 100.00 equals 60.00 plus
  // 40.00, and two lines of 25.50 make 5 records but 2 entries.
  std::string bytes = HeaderRecord("GLXFER.DAT", 5);
  bytes += TransactionRecord({"3/15/25", "1-1100", "Smith matter", "100.00", "", "INV 7"});
  bytes += TransactionRecord({"3/15/25", "4-1000", "Smith matter", "", "60.00", "INV 7", false});
  bytes += TransactionRecord({"3/15/25", "4-1000", "Smith matter", "", "40.00", "INV 7", false});
  bytes += TransactionRecord({"3/16/25", "1-1100", "Jones matter", "25.50", "", "INV 8"});
  bytes += TransactionRecord({"3/16/25", "4-1000", "Jones matter", "", "25.50", "INV 8", false});
  WriteFile(bytes);
  const std::int32_t before = JournalLines();
  const TransferReceipt first = ReceiveTransferFile(Path());
  EXPECT_EQ(first.error, kTransferOk);
  EXPECT_EQ(first.posted, 2);
  EXPECT_EQ(JournalLines(), before + 5);
  // The count is overwritten in place, and it is this 0 that makes the second receipt report an
  // empty file.
  EXPECT_EQ(ReadFile(Path()).substr(20, 6), "     0");
  const TransferReceipt again = ReceiveTransferFile(Path());
  EXPECT_TRUE(again.empty);
  EXPECT_EQ(JournalLines(), before + 5) << "nothing is posted twice";
}

// A program stopped after the posting committed and before the count was
// set to 0 leaves the file as it was: receiving it again posts nothing and
// sets the count; the same bytes sent again later are a new file.
TEST_F(LedgerTransferTest, AFileWhoseCountWasNotResetIsNotPostedAgain) {
  std::string bytes = HeaderRecord("GLXFER.DAT", 2);
  bytes += TransactionRecord({"3/15/25", "1-1100", "Smith matter", "100.00", "", "INV 7"});
  bytes += TransactionRecord({"3/15/25", "4-1000", "Smith matter", "", "100.00", "INV 7", false});
  WriteFile(bytes);
  const std::int32_t before = JournalLines();
  // This call posts without touching the file, which leaves the state of a program stopped between
  // the two steps. ReceiveTransferFile does both.
  EXPECT_EQ(PostTransferFile(Path()).posted, 1);
  EXPECT_EQ(ReadFile(Path()), bytes) << "stopped before the count was set";
  EXPECT_EQ(JournalLines(), before + 2);

  const TransferReceipt again = ReceiveTransferFile(Path());
  EXPECT_EQ(again.error, kTransferOk);
  // The file is recognised as already posted, so only the missing step, setting the count to 0, is
  // made up.
  EXPECT_TRUE(again.postedBefore);
  EXPECT_EQ(again.posted, 0);
  EXPECT_EQ(JournalLines(), before + 2) << "nothing is posted twice";
  EXPECT_EQ(ReadFile(Path()).substr(20, 6), "     0");

  // The receipt above completed the earlier posting, so the same bytes now count as a new file.
  // Its two lines bring the total to before + 4.
  WriteFile(bytes);
  const TransferReceipt later = ReceiveTransferFile(Path());
  EXPECT_FALSE(later.postedBefore);
  EXPECT_EQ(later.posted, 1);
  EXPECT_EQ(JournalLines(), before + 4);
}

TEST_F(LedgerTransferTest, AnAccountImportMarksTheChartToBeSentAgain) {
  SetFlag(755, 1);
  // Nothing may be pending at the start, or the check after the import would prove nothing.
  EXPECT_FALSE(TransferAccountsPending());
  MatchInOrder(kAccountImportKind);
  RunRows({{"1-1500", "Deposits", "", "", "Bank", "", "", "", "", "", "", ""}});
  EXPECT_TRUE(TransferAccountsPending()) << Log();
  // Sending the chart is what clears the pending state.
  ASSERT_TRUE(WriteTransferChart(dir_ + "/GLCOAT.DAT"));
  EXPECT_FALSE(TransferAccountsPending());
  SetFlag(755, 0);
}

}  // namespace

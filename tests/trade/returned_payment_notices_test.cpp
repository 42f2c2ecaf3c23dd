// Returned-payment notice files: splitting a line into fields, the return
// code and amount fields, and reading a whole file's return entries with
// their addenda.
#include "trade/returned_payment_notices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds short literal texts to the notice file functions, first the field splitter and the two
// field parsers alone, then whole files through NoticeFile_Read. The codes built here tell the
// reader which first field marks a header, batch, entry or addenda line, so the sample texts must
// keep to them. Each letter of returnKinds counts by itself: entries of kind R and c are both
// taken, X is not.
NoticeFileCodes Codes() {
  NoticeFileCodes codes;
  codes.fileHeader = "1";
  codes.batchHeader = "5";
  codes.entryKinds = "6";
  codes.addendaKinds = "7";
  codes.returnKinds = "RC";
  codes.returnCodeLetter = 'R';
  codes.otherBatches[0] = "PPD";
  codes.otherBatches[1] = "CCD";
  return codes;
}

TEST(NoticeFileFields, QuotedFieldsKeepTheirCommas) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  };
  // A comma at the end opens one more empty field, an unclosed quote runs to the end of the line,
  // and an empty line is still one empty field.
  const Case cases[] = {
      {"6,R,R01", {"6", "R", "R01"}},
      {"a,\"A,B\",c", {"a", "A,B", "c"}},
      {"\"A,B\"", {"A,B"}},
      {"a,,b,", {"a", "", "b", ""}},
      {"a,\"open to the end,x", {"a", "open to the end,x"}},
      {"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(NoticeFile_Fields(c.line), c.fields) << c.line;
}

TEST(NoticeFileFields, ReturnCodesAndAmounts) {
  struct CodeCase {
    const char* field;
    std::int32_t code;
  };
  // The letter matches in either case and exactly two digits must follow; everything else gives 0.
  const CodeCase codes[] = {{"R01", 1}, {"r45", 45}, {"X01", 0}, {"R1", 0}, {"R001", 0}, {"R0A", 0}, {"", 0}};
  for (const CodeCase& c : codes) EXPECT_EQ(NoticeFile_ReturnCode(c.field, 'R'), c.code) << c.field;
  struct AmountCase {
    const char* field;
    double amount;
  };
  // A sign, a thousands comma or an exponent makes the whole field 0. Amounts round to cents:
  // 0.004 becomes 0, and 9999999999.999 goes up to 10000000000.
  const AmountCase amounts[] = {{"12.50", 12.5}, {"12.50-", 0}, {"1,250.00", 0}, {"1e5", 0},
                                {"0.004", 0},    {"7", 7},      {"", 0},         {"9999999999.999", 10000000000}};
  for (const AmountCase& c : amounts) EXPECT_DOUBLE_EQ(NoticeFile_ParseAmount(c.field), c.amount) << c.field;
  // 400 nines exceed the largest double, about 1.8e308, so a plain conversion would give infinity.
  EXPECT_DOUBLE_EQ(NoticeFile_ParseAmount(std::string(400, '9')), 0) << "too large to be an amount";
}

TEST(NoticeFileReading, ReturnEntriesTakeTheirAddendaInSequence) {
  // An addenda line's last field is its place in the sequence, which decides what its third field
  // means: 1 the journal line, 2 the card, 3 the reference, 4 the date.
  const std::string text =
      "1,ORIGIN,DEST,20250615\r\n"
      "5,RET\r\n"
      "6,R,R01,,,,,,\"Lee, Ann\",,,12.50,,OWN-REF\r\n"
      "7,,412,1\r\n"
      "7,,9,2\r\n"
      "7,,PAY-7,3\r\n"
      "7,,20250601,4\r\n"
      "6,X,R02,,,,,,Not returned,,,5.00\r\n"
      "7,,999,1\r\n"
      "6,c,X9,,,,,,No addenda,,,3.10-,,REF-B\r\n"
      "6,R,R03,,,,,,Out of order,,,1.00\r\n"
      "7,,77,2\r\n"
      "7,,,3\r\n"
      "9,END\r\n";
  const NoticeFile file = NoticeFile_Read(text, Codes());
  ASSERT_TRUE(file.returns);
  EXPECT_EQ(file.fileDate, "20250615");
  // Four entry lines but three entries: the X entry is dropped, and its addenda 999 must not
  // overwrite the first entry's 412.
  ASSERT_EQ(file.entries.size(), 3u);
  const ReturnedPaymentEntry& first = file.entries[0];
  EXPECT_EQ(first.returnCode, 1);
  EXPECT_DOUBLE_EQ(first.amount, 12.5);
  EXPECT_EQ(first.payeeName, "Lee, Ann");
  EXPECT_EQ(first.journalLine, 412);
  EXPECT_EQ(first.card, 9);
  EXPECT_EQ(first.reference, "PAY-7") << "the addenda's reference replaces the entry's";
  EXPECT_EQ(first.dateDigits, "20250601");
  const ReturnedPaymentEntry& second = file.entries[1];
  EXPECT_EQ(second.payeeName, "No addenda");
  // An unreadable code (X9) or amount (3.10-) leaves a zero, and the entry is still kept.
  EXPECT_EQ(second.returnCode, 0);
  EXPECT_DOUBLE_EQ(second.amount, 0);
  EXPECT_EQ(second.reference, "REF-B");
  EXPECT_EQ(second.journalLine, 0);
  // Addenda out of their sequence are read past but give nothing; an
  // empty reference keeps none.
  const ReturnedPaymentEntry& third = file.entries[2];
  EXPECT_EQ(third.returnCode, 3);
  // This entry's addenda start at 2 with no 1 before it, so 77 is not taken as the card.
  EXPECT_EQ(third.card, 0);
  EXPECT_EQ(third.journalLine, 0);
  EXPECT_TRUE(third.reference.empty());
}

TEST(NoticeFileReading, OnlyAReturnsFileGivesEntries) {
  const std::string entry = "6,R,R01,,,,,,Ann,,,1.00\n";
  struct Case {
    const char* name;
    std::string text;
    bool returns;
  };
  // The same entry line ends each text that has one, so only the lines before it decide. PPD and
  // CCD are the otherBatches codes, and the file header must come before the batch.
  const Case cases[] = {
      {"a returns batch", "1,,,20250615\n5,RET\n" + entry, true},
      {"codes upper-cased", "1,,,20250615\n5,ret\n" + entry, true},
      {"a batch of payments", "1,,,20250615\n5,PPD\n" + entry, false},
      {"the other batch kind in lower case", "1,,,20250615\n5,ccd\n" + entry, false},
      {"no file header", "5,RET\n1,,,20250615\n" + entry, false},
      {"a header alone", "1,,,20250615\n", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    const NoticeFile file = NoticeFile_Read(c.text, Codes());
    EXPECT_EQ(file.returns, c.returns) << c.name;
    // A file that is not a returns file must give no entries, even where its entry line is well
    // formed.
    EXPECT_EQ(file.entries.size(), c.returns ? 1u : 0u) << c.name;
  }
}

}  // namespace

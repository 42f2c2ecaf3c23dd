/*
 * Runs one file that mixes vendor and journal rows through the import, then checks the cards, the
 * posted entries, the log and the summary. SetUp must first create the tax code, its account and
 * the jobs that the rows name. VendorRow lays out vendor text by the import's own field list, and
 * CardNamed finds the resulting card again by display name.
 */
#include "interchange/combined_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_fields.h"
#include "data/record_navigation.h"
#include "interchange/card_import.h"
#include "interchange/journal_import_fixture.h"
#include "ledger/job_object.h"
#include "objects/display_names.h"
#include "objects/tax_codes.h"

namespace {

using importertest::GeneralJournalImportTest;

// A combined file: vendor rows (code 1) in the vendor list's order after
// the code, journal rows (code 3) in the combined kind's list order
// (number, date, memo, account, debit, credit, debit and credit including
// tax, amounts include tax, tax code, side, line memo, job), and rows this
// import refuses.
class CombinedImportTest : public GeneralJournalImportTest {
 protected:
  void SetUp() override {
    GeneralJournalImportTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    payable_ = Make(2, 1300, false);
    sal_ = CreateTaxCode("SAL", 2);
    SetTaxCodeRate(sal_, 10);
    SetTaxCodeAccount40(sal_, payable_);
    // Both job numbers exist before the import, so the Jobs entry in the test names only jobs on
    // file.
    for (const char* number : {"J1", "J2"}) {
      JobObject job;
      JobObject_Construct(job, 0);
      ASSERT_EQ(JobObject_SetNumber(job, number), 0);
    }
    EndUpdate();
    MatchColumns(kCombinedJournalImportKind, {});
  }

  // A vendor row giving the fields.
  static std::string VendorRow(const std::vector<std::pair<std::int16_t, std::string>>& values) {
    const ImportFieldList list(kVendorImportKind);
    std::vector<std::string> row(static_cast<std::size_t>(list.Count()));
    // Positions count from 1 and the vector from 0, hence p - 1. A position that no pair names
    // stays an empty cell, and a field the list lacks is dropped silently. Cells are joined
    // unquoted, so a value must not contain a comma.
    for (std::int32_t p = 1; p <= list.Count(); ++p) {
      for (const auto& [field, text] : values) {
        if (list.GetField(p) == field) row[static_cast<std::size_t>(p - 1)] = text;
      }
    }
    std::string line = "1";
    for (const std::string& cell : row) line += "," + cell;
    return line;
  }

  static std::int32_t CardNamed(const std::string& name) {
    for (std::int32_t id = FirstRecordId(kRecordTypeCard, 2); id != 0; id = NextRecordId(kRecordTypeCard, 2)) {
      if (Card_GetDisplayName(id) == sys::CString(name.c_str())) return id;
    }
    return 0;
  }

  std::int32_t payable_ = 0, sal_ = 0;
};

TEST_F(CombinedImportTest, VendorRowsAndJournalEntriesImportAndOtherRowsAreRefused) {
  const std::string longName = "Parts and Supplies Company of the North";  // 39 characters
  // No empty line follows the sale, so the vendor row after it has to end the entry. Short credits
  // 100.00 plus 10% tax, 110.00 in all, against a debit of 100.00. Jobs balances at 5.00, but its
  // two lines name different jobs.
  const std::string file = VendorRow({{1, longName}, {42, "V100"}, {33, "SAL"}}) + "\n" +
                           "3,,3/1/2025,Combined sale,4-1000,,100.00,,,,SAL,S\n"
                           "3,,,,1-1100,110.00\n" +
                           VendorRow({{1, longName}, {23, "Second row"}}) + "\n" +
                           "2,Purchase,3/1/2025\n"
                           "9,Unknown\n"
                           "3,,3/2/2025,Short,4-1000,,100.00,,,,SAL,S\n"
                           "3,,,,1-1100,100.00\n"
                           "\n"
                           "3,,3/3/2025,Jobs,6-1000,5.00,,,,,,,,J1\n"
                           "3,,,,1-1100,,5.00,,,,,,,J2\n";
  Run(file);
  const std::string log = Log();

  // Both vendor rows carry the full name, yet the card is stored under its first 31 characters, so
  // the second row has to match the cut form.
  const std::string cut = longName.substr(0, 31);
  const std::int32_t vendor = CardNamed(cut);
  ASSERT_NE(vendor, 0) << log;
  EXPECT_EQ(std::string(Card_GetCardId(vendor).c_str()), "V100");
  EXPECT_EQ(Card_GetLong(vendor, card::kFreightTaxCode), sal_);
  EXPECT_EQ(std::string(Card_GetTextItem(vendor, 1).c_str()), "Second row") << "the second row updated the vendor";
  EXPECT_EQ(log.find("104,"), std::string::npos) << "a long name is cut without a warning\n" << log;

  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 1u) << log;
  ASSERT_EQ(entries[0].lines.size(), 3u);
  EXPECT_EQ(entries[0].memo, "Combined sale");
  // The tax line comes on top of the two rows: 10% of the 100.00 credit, negative because it is a
  // credit too.
  EXPECT_EQ(entries[0].lines[2].account, payable_);
  EXPECT_DOUBLE_EQ(entries[0].lines[2].signedAmount, -10);

  for (const char* expected : {"-241,2,Purchase", "-297,9,Unknown", "-19,3,,3/2/2025,Short", "-170,3,,3/3/2025,Jobs"}) {
    EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
  }
  // A refused entry counts once however many rows it has: Purchase, Unknown, Short and Jobs make
  // 4.
  EXPECT_NE(Summary().find("Records rejected: 4"), std::string::npos) << Summary();
}

}  // namespace

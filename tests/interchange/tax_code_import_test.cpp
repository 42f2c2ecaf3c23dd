/*
 * Runs small comma-separated files through the tax code importer and compares the stored tax
 * codes, the log and the summary counts with what each row should give. Each test starts with two
 * accounts, which the rows name by number and the checks by record id. The tests go from accepted
 * rows through refused ones and ones stored with a warning to rows whose code already exists. That
 * last outcome depends on the shared import settings, which have to be set before the file is run.
 */
#include "interchange/tax_code_import.h"

#include <gtest/gtest.h>

#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "objects/tax_codes.h"

namespace {

// The file's columns: code, description, type, rate, sales-side account,
// purchases-side account, card, threshold.
class TaxCodeImportTest : public importertest::ImporterTest {
 protected:
  // The accounts must exist before a file is run: "2-1200" in a row is found as collected_ and
  // "2-1300" as paid_.
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    ASSERT_TRUE(BeginUpdate());
    collected_ = Make(1, 1200, false);
    paid_ = Make(1, 1300, false);
    EndUpdate();
    MatchInOrder(kTaxCodeImportKind);
  }

  std::int32_t collected_ = 0, paid_ = 0;
};

TEST_F(TaxCodeImportTest, AGoodFileImportsAndReadsBackFieldByField) {
  // The first description holds both a comma and quotes, and the threshold a grouping comma, so
  // the columns stay aligned only if quoting survives the reading. "57,000.00" has to come back as
  // 57000.
  RunRows({
      {"GST", "Goods, Services \"Tax\"", "2", "10", "2-1200", "", "", ""},
      {"FRE", "Tax Free", "4", "0", "", "", "", ""},
      {"LCT", "Luxury", "6", "25", "2-1200", "", "", "57,000.00"},
      {"WHT", "Withholding", "7", "5", "2-1200", "2-1300", "", ""},
  });
  EXPECT_NE(Summary().find("Records imported: 4"), std::string::npos) << Summary() << Log();
  const std::int32_t gst = FindTaxCodeByCode("GST");
  const std::int32_t lct = FindTaxCodeByCode("LCT");
  const std::int32_t wht = FindTaxCodeByCode("WHT");
  ASSERT_TRUE(gst && FindTaxCodeByCode("FRE") && lct && wht);
  EXPECT_EQ(GetTaxCodeDescription(gst), "Goods, Services \"Tax\"");
  EXPECT_EQ(GetTaxCodeType(gst), 2);
  EXPECT_DOUBLE_EQ(GetTaxCodeRate(gst), 10);
  EXPECT_EQ(GetTaxCodeAccount40(gst), collected_);
  EXPECT_EQ(GetTaxCodeType(FindTaxCodeByCode("FRE")), 4);
  EXPECT_DOUBLE_EQ(GetTaxCodeThreshold(lct), 57000.00);
  EXPECT_DOUBLE_EQ(GetTaxCodeRate(wht), -5) << "withholding rates are kept negative";
  EXPECT_EQ(GetTaxCodeAccount44(wht), paid_);
}

TEST_F(TaxCodeImportTest, EachRefusedRecordIsLoggedWithItsCodeAndTheRestImport) {
  struct Case {
    const char* record;
    std::int32_t code;
  } const cases[] = {
      {",No Code,2,10,2-1200", -106}, {"NTY,No Type,,10,2-1200", -108}, {"BTY,Bad Type,10,10,2-1200", -109},
      {"NRT,No Rate,2,,2-1200", -110}, {"OLD,Taken,2,10,2-1200", -124},  {"CON,Consolidated,0,10,2-1200", -126},
  };
  ASSERT_TRUE(BeginUpdate());
  // Puts the code in place beforehand so that the "OLD" row collides with it. Its description is
  // still empty afterwards, which shows that the refused row changed nothing.
  ASSERT_NE(CreateTaxCode("OLD", 2), 0);
  EndUpdate();
  // Good rows stand first and last, so a refusal that ended the import early would lose "ZZZ".
  // Eight records make six rejected and two imported.
  std::string file = "AAA,First,2,1,2-1200\n";
  for (const Case& c : cases) file += std::string(c.record) + "\n";
  file += "ZZZ,Last,2,1,2-1200\n";
  Run(file);
  EXPECT_NE(FindTaxCodeByCode("AAA"), 0);
  EXPECT_NE(FindTaxCodeByCode("ZZZ"), 0);
  EXPECT_EQ(FindTaxCodeByCode("CON"), 0);
  EXPECT_EQ(GetTaxCodeDescription(FindTaxCodeByCode("OLD")), "");
  const std::string log = Log();
  for (const Case& c : cases) {
    // The row follows its code unchanged, so the one with an empty first column is logged as
    // "-106,,No Code,2,10,2-1200".
    EXPECT_NE(log.find(std::to_string(c.code) + "," + c.record + "\n"), std::string::npos) << c.record << "\n" << log;
    EXPECT_NE(log.find("Error " + std::to_string(c.code) + ": "), std::string::npos) << c.code;
  }
  EXPECT_NE(Summary().find("Records rejected: 6"), std::string::npos) << Summary();
  EXPECT_NE(Summary().find("Records imported: 2"), std::string::npos) << Summary();
}

TEST_F(TaxCodeImportTest, WarningsImportTheRecordAndNameTheirCode) {
  struct Case {
    const char* record;
    std::int32_t code;
    double rate;
  } const cases[] = {
      {"NEG,Negative,7,-5,2-1200,2-1300", 383, 0},
      {"THR,Threshold,6,10,2-1200,,,lots", 364, 10},
      {"NSA,No Sales Account,2,10", 395, 10},
      {"LNG,A description far longer than thirty,2,10,2-1200", 359, 10},
      {"MIS,Missing Account,2,10,2-9999", 395, 10},  // 398, then no sales account
  };
  std::string file;
  for (const Case& c : cases) file += std::string(c.record) + "\n";
  Run(file);
  EXPECT_NE(Summary().find("Records imported with warnings: 5"), std::string::npos) << Summary();
  const std::string log = Log();
  for (const Case& c : cases) {
    EXPECT_NE(log.find(std::to_string(c.code) + "," + c.record + "\n"), std::string::npos) << c.record << "\n" << log;
    // The first three characters of each row are its tax code. For "NEG" the file's -5 is not
    // taken over and the rate becomes 0, whereas a withholding rate given as 5 is stored as -5.
    EXPECT_DOUBLE_EQ(GetTaxCodeRate(FindTaxCodeByCode(std::string(c.record).substr(0, 3).c_str())), c.rate) << c.record;
  }
  // "lots" is no number, so the threshold falls back to a preset amount.
  EXPECT_DOUBLE_EQ(GetTaxCodeThreshold(FindTaxCodeByCode("THR")), 57123.0);
  // The text has 36 characters and 29 are kept; the 30th is the space after "than".
  EXPECT_EQ(GetTaxCodeDescription(FindTaxCodeByCode("LNG")), "A description far longer than");
}

TEST_F(TaxCodeImportTest, AnExistingCodeChangesOnlyWhenUpdatingIsChosen) {
  Run("GST,Goods,2,10,2-1200\n");
  const std::int32_t gst = FindTaxCodeByCode("GST");
  ASSERT_NE(gst, 0);
  Run("GST,Renamed,3,12.5,2-1200,2-1300\n");
  EXPECT_EQ(GetTaxCodeDescription(gst), "Goods");
  EXPECT_DOUBLE_EQ(GetTaxCodeRate(gst), 10);
  EXPECT_NE(Log().find("-124,GST,Renamed"), std::string::npos) << Log();

  ImportSettings.duplicateOption = 1;
  // The second row leaves the description and accounts empty and gives type 9. The checks run
  // after both rows, so they also show that empty columns keep "Renamed" and paid_, and that the
  // type stays 3.
  Run("GST,Renamed,3,12.5,2-1200,2-1300\nGST,,9,12.5\n");
  EXPECT_EQ(GetTaxCodeDescription(gst), "Renamed");
  EXPECT_DOUBLE_EQ(GetTaxCodeRate(gst), 12.5);
  EXPECT_EQ(GetTaxCodeType(gst), 3);
  EXPECT_EQ(GetTaxCodeAccount44(gst), paid_);
  EXPECT_NE(Log().find("381,GST,,9,12.5"), std::string::npos) << "type 9 is refused on update\n" << Log();
  EXPECT_EQ(GetTaxCodeType(gst), 3);
}

}  // namespace

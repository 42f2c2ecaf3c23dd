/*
 * Imports consolidated tax codes from rows that each name one component, and checks the stored
 * component lists and the log. Consecutive rows form one code until an empty line or the end of
 * the input, so a code is accepted or refused as a whole. SetUp creates the plain codes GST, PST
 * and LCT that the rows refer to.
 */
#include "interchange/consolidated_tax_code_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "objects/tax_code_records.h"
#include "objects/tax_codes.h"

namespace {

// The file's columns: consolidated code, description, component code; an
// empty line ends a code.
class ConsolidatedTaxCodeImportTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    ASSERT_TRUE(BeginUpdate());
    gst_ = objectstest::MakeTaxCode("GST", 2, 10);
    pst_ = objectstest::MakeTaxCode("PST", 2, 7);
    lct_ = objectstest::MakeTaxCode("LCT", 6, 25);
    EndUpdate();
    MatchInOrder(kConsolidatedTaxCodeImportKind);
  }

  std::int32_t gst_ = 0, pst_ = 0, lct_ = 0;
};

TEST_F(ConsolidatedTaxCodeImportTest, AGoodFileMakesCodesWithTheirComponentsInOrder) {
  // GP lists PST before GST, the reverse of the order SetUp created them in, so the check on its
  // components proves that file order is kept. The last row leaves the code blank and still
  // belongs to GL.
  RunRows({{"GP", "Goods, \"Provincial\"", "PST"}, {"GP", "", "GST"}, {}, {"GL", "Luxury", "LCT"}, {"", "", "GST"}});
  const std::int32_t gp = FindTaxCodeByCode("GP");
  const std::int32_t gl = FindTaxCodeByCode("GL");
  ASSERT_TRUE(gp && gl) << Log();
  EXPECT_EQ(GetTaxCodeType(gp), tax_code::kConsolidated);
  EXPECT_EQ(GetTaxCodeDescription(gp), "Goods, \"Provincial\"");
  EXPECT_EQ(TaxCode_ComponentIds(gp), (std::vector<std::int32_t>{pst_, gst_}));
  EXPECT_EQ(TaxCode_ComponentIds(gl), (std::vector<std::int32_t>{lct_, gst_}));
}

TEST_F(ConsolidatedTaxCodeImportTest, RefusedCodesAreLoggedWithAllTheirLinesAndUpdatesReplaceComponents) {
  Run("GP,,GST\n\n");
  // Each case holds the rows of one code without the empty line that ends it; the loop adds that.
  // In turn: no code, no component, an unknown component, a component named twice, a component
  // that is itself consolidated, and a code already on file.
  struct Case {
    const char* lines;
    std::int32_t code;
  } const cases[] = {
      {",,GST\n", -106},          {"NC,No component,\n", -114}, {"NF,,ZZZ\n", -115},
      {"TW,,GST\nTW,,GST\n", -116}, {"CC,,GP\n", -117},        {"GP,,PST\n", -124},
  };
  std::string file;
  for (const Case& c : cases) file += std::string(c.lines) + "\n";
  Run(file);
  const std::string log = Log();
  for (const Case& c : cases) {
    // The error number stands only before the first row, so TW is expected as -116,TW,,GST and
    // then TW,,GST on its own line.
    EXPECT_NE(log.find(std::to_string(c.code) + "," + c.lines), std::string::npos) << c.lines << "\n" << log;
  }
  for (const char* code : {"NC", "NF", "TW", "CC"}) EXPECT_EQ(FindTaxCodeByCode(code), 0) << code;
  const std::int32_t gp = FindTaxCodeByCode("GP");
  EXPECT_EQ(TaxCode_ComponentIds(gp), (std::vector<std::int32_t>{gst_}));

  // With this option GP, refused above with -124, is accepted and its old component GST is
  // replaced, not added to.
  ImportSettings.duplicateOption = 1;
  Run("GP,,LCT\nGP,,PST\n\nGST,,PST\n\n");
  EXPECT_EQ(TaxCode_ComponentIds(gp), (std::vector<std::int32_t>{lct_, pst_}));
  EXPECT_EQ(TaxCode_ComponentIds(gst_), (std::vector<std::int32_t>{pst_}));
  EXPECT_EQ(GetTaxCodeType(gst_), 2) << "a plain code takes components without changing its type";
}

}  // namespace

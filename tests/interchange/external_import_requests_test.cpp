// Imports asked for by an outside program: request kinds to import kinds
// and files, the option flags, a request run on the company's folder with
// its log, and a kind the company cannot import refused with a log that
// says why.
#include "interchange/external_import_requests.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/record_navigation.h"
#include "interchange/card_import.h"
#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "objects/display_names.h"

namespace {

class ExternalImportRequestTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    folder_ = CompanyFileSpec.GetDirectory().c_str();
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string Log() const { return ReadBytes(folder_ + "/IMPORT.LOG"); }
  std::string folder_;
};

TEST_F(ExternalImportRequestTest, RequestKindsNameTheirImportKindAndFile) {
  struct Case {
    std::int32_t request, kind;
    std::int16_t item;
  };
  const Case cases[] = {{1, 1, 20}, {5, 21, 22}, {21, 5, 21}, {10, 10, 1}, {18, 18, 9}, {24, 30, 26}, {25, 31, 28}, {31, 29, 24}};
  for (const Case& c : cases) {
    std::int32_t kind = 0;
    std::int16_t item = 0;
    ASSERT_TRUE(ExternalImportKind(c.request, &kind, &item)) << c.request;
    EXPECT_EQ(kind, c.kind) << c.request;
    EXPECT_EQ(item, c.item) << c.request;
  }
  std::int32_t kind = 0;
  std::int16_t item = 0;
  EXPECT_FALSE(ExternalImportKind(0, &kind, &item));
  EXPECT_FALSE(ExternalImportKind(32, &kind, &item));
}

TEST_F(ExternalImportRequestTest, FlagsSetTheDialectHeaderAndOptions) {
  struct Case {
    std::int32_t flags, kind;
    std::int32_t delimiter;
    bool data;
    std::int32_t duplicate, identification;
  };
  const Case cases[] = {
      {0x2 | 0x4, 6, 1, false, 0, 2}, {0x20 | 0x10, 6, 0, true, 2, 2}, {0x10 | 0x80, 10, 0, true, 1, 1},
      {0x40, 10, 0, true, 0, 0},      {0x40 | 0x20, 29, 0, true, 1, 0}, {0x10, 29, 0, true, 2, 1},
      {0x100, 29, 0, true, 3, 1},     {0x100, 28, 0, true, 2, 1},       {0x10, 28, 0, true, 1, 1},
  };
  for (const Case& c : cases) {
    ImportSettings.identificationOption = 1;
    ApplyExternalImportOptions(c.flags, c.kind);
    EXPECT_EQ(ImportSettings.delimiterType, c.delimiter) << c.flags;
    EXPECT_EQ(ImportSettings.firstRecordIsData, c.data) << c.flags;
    EXPECT_EQ(ImportSettings.duplicateOption, c.duplicate) << c.flags << " " << c.kind;
    EXPECT_EQ(ImportSettings.identificationOption, c.identification) << c.flags << " " << c.kind;
  }
}

TEST_F(ExternalImportRequestTest, ARequestImportsTheCompanysFileQuietlyAndLeavesItsLog) {
  EXPECT_FALSE(HandleExternalImportRequest(0x2 | 0x4, 6)) << "no file: nothing runs";
  Write("CUSTOMER.TXT", "Co./Last Name\nHarbor Cafe\n");
  EXPECT_TRUE(HandleExternalImportRequest(0x2 | 0x4, 6));
  std::int32_t found = 0;
  for (std::int32_t id = FirstRecordId(kRecordTypeCard, 1); id != 0; id = NextRecordId(kRecordTypeCard, 1)) {
    if (Card_GetName(id) == sys::CString("Harbor Cafe")) found = id;
    EXPECT_NE(Card_GetName(id), sys::CString("Co./Last Name")) << "the header was skipped";
  }
  EXPECT_NE(found, 0) << Log();
  EXPECT_EQ(Log().find("\n-"), std::string::npos) << "a clean run refuses nothing\n" << Log();
  EXPECT_FALSE(ImportSettings.updateLockMode);

  const bool saved = TimeBillingAvailable;
  TimeBillingAvailable = false;
  Write("ACTIVITY.TXT", "A1\n");
  EXPECT_FALSE(HandleExternalImportRequest(0x2, 3));
  TimeBillingAvailable = saved;
  EXPECT_NE(Log().find("-125"), std::string::npos) << Log();
}

}  // namespace

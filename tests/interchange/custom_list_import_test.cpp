#include "interchange/custom_list_import.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/record_access.h"
#include "data/updates.h"
#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "objects/record_fields.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "setup/custom_lists.h"
#include "setup/custom_lists_window.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"

namespace {

// The file's columns: entry name, group letter, list number, new name.
class CustomListImportTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    InstallRecordListServices();
    RegisterRecordImporters();
    MatchInOrder(kCustomListImportKind);
  }
  void TearDown() override {
    FreeAllRecordLists();
    ImporterTest::TearDown();
  }
  void ExpectLogged(std::int32_t code, const std::string& record) {
    EXPECT_NE(Log().find(std::to_string(code) + "," + record + "\n"), std::string::npos) << record << "\n" << Log();
  }
};

// A vendor card whose second vendor list (list index 7, the word at 196)
// holds the entry.
std::int32_t MakeVendorUsing(std::int32_t entry) {
  EXPECT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(kRecordTypeCard, kKindVendorCard, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
  std::memcpy(r + 196, &entry, 4);
  MarkRecordChanged(kRecordTypeCard * 525, id);
  ReleaseRecord(kRecordTypeCard, id);
  EndUpdate();
  return id;
}

std::int32_t HeldBy(std::int32_t card) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  std::int32_t held = 0;
  std::memcpy(&held, r + 196, 4);
  ReleaseRecord(kRecordTypeCard, card);
  return held;
}

TEST_F(CustomListImportTest, AGoodFileAddsEachEntryToItsList) {
  RunRows({
      {"Northwest, \"Coastal\"", "c", "1", ""},
      {"  Wholesale  ", "V", "2", ""},
      {"Fasteners", "I", "3", ""},
      {"Part-time", "E", "1", ""},
      {"Family", "P", "3", ""},
      {"A name well over thirty characters long", "C", "2", ""},
  });
  EXPECT_NE(Summary().find("Records imported: 5"), std::string::npos) << Summary() << Log();
  EXPECT_NE(Summary().find("Records imported with warnings: 1"), std::string::npos) << Summary();
  struct Case {
    int list;
    const char* name;
  } const cases[] = {
      {3, "Northwest, \"Coastal\""}, {7, "Wholesale"}, {2, "Fasteners"},
      {9, "Part-time"},              {14, "Family"},   {4, "A name well over thirty charac"},
  };
  for (const Case& c : cases) {
    const std::int32_t entry = FindCustomListEntry(c.list, c.name);
    EXPECT_NE(entry, 0) << c.name;
    EXPECT_EQ(CustomListOfEntry(entry), c.list) << c.name;
    EXPECT_EQ(CustomListEntryName(entry), c.name);
  }
  EXPECT_EQ(FindCustomListEntry(6, "Wholesale"), 0) << "another list of the same group holds nothing";
  EXPECT_NE(Log().find("844,A name well over thirty characters long,C,2,"), std::string::npos) << Log();
}

TEST_F(CustomListImportTest, RefusedRecordsChangeNothing) {
  struct Case {
    const char* record;
    std::int32_t code;
  } const cases[] = {
      {",C,1", -282},           {"Tab\there,C,1", -283}, {"North,,1", -284}, {"North,X,1", -285},
      {"North,CV,1", -285},     {"North,C", -286},       {"North,C,4", -287}, {"North,C,01", -287},
      {"Existing,C,1", -288},   {"existing,C,1", -288},
  };
  Run("Existing,C,1\n");
  std::string file;
  for (const Case& c : cases) file += std::string(c.record) + "\n";
  Run(file);
  for (const Case& c : cases) ExpectLogged(c.code, c.record);
  for (int list = 0; list < kCustomListCount; ++list) EXPECT_EQ(FindCustomListEntry(list, "North"), 0) << list;
  EXPECT_NE(FindCustomListEntry(3, "Existing"), 0);
}

TEST_F(CustomListImportTest, RenameModeRenamesOrRefusesAndAddsUnknownNames) {
  Run("Retail,C,1\nWholesale,C,1\n");
  const std::int32_t retail = FindCustomListEntry(3, "Retail");
  ImportSettings.duplicateOption = kCustomListRenameMode;
  Run("Retail,C,1\nRetail,C,1,Wholesale\nRetail,C,1,Bad\tName\nNew Shop,C,1,Ignored\n");
  ExpectLogged(-289, "Retail,C,1");
  ExpectLogged(-288, "Retail,C,1,Wholesale");
  ExpectLogged(-290, "Retail,C,1,Bad\tName");
  EXPECT_EQ(CustomListEntryName(retail), "Retail");
  EXPECT_NE(FindCustomListEntry(3, "New Shop"), 0) << "a name the list lacks is added in every mode";

  Run("Retail,C,1,Storefront and walk-in customers only\nWholesale,C,1,WHOLESALE\n");
  EXPECT_EQ(CustomListEntryName(retail), "Storefront and walk-in custome");
  ExpectLogged(845, "Retail,C,1,Storefront and walk-in customers only");
  EXPECT_EQ(CustomListEntryName(FindCustomListEntry(3, "wholesale")), "WHOLESALE") << "a change of case is a rename";
}

TEST_F(CustomListImportTest, DeleteModeDeletesAndClearsTheCardsThatUsedTheEntry) {
  Run("Net 30,V,2\nNet 60,V,2\n");
  const std::int32_t used = FindCustomListEntry(7, "Net 30");
  const std::int32_t first = MakeVendorUsing(used);
  const std::int32_t second = MakeVendorUsing(used);
  ImportSettings.duplicateOption = kCustomListDeleteMode;
  Run("Net 30,V,2\nNet 60,V,2\nNet 90,V,2\n");
  EXPECT_EQ(FindCustomListEntry(7, "Net 30"), 0);
  EXPECT_EQ(FindCustomListEntry(7, "Net 60"), 0);
  EXPECT_NE(FindCustomListEntry(7, "Net 90"), 0);
  EXPECT_EQ(HeldBy(first), 0);
  EXPECT_EQ(HeldBy(second), 0);
  ExpectLogged(873, "Net 30,V,2");
  EXPECT_EQ(Log().find("Net 60"), std::string::npos) << "an unused entry goes without a remark";
}

// An entry window open on an entry the import deletes closes with a notice
// instead of keeping the deleted entry, whose name a rename would then write
// into a record that is gone.
TEST_F(CustomListImportTest, AnOpenEntryWindowOfADeletedEntryClosesWithANotice) {
  Run("Net 30,V,2\n");
  const std::int32_t entry = FindCustomListEntry(7, "Net 30");
  ASSERT_NE(entry, 0);
  RegisterCustomListEntryProcedures();
  OpenCustomListEntry(entry);
  ASSERT_NE(CustomListEntryHandle(), nullptr);
  ImportSettings.duplicateOption = kCustomListDeleteMode;
  Run("Net 30,V,2\n");
  ASSERT_EQ(FindCustomListEntry(7, "Net 30"), 0);
  datatest::alertsShown.clear();
  ProcessAppEvents();
  EXPECT_EQ(CustomListEntryHandle(), nullptr);
  EXPECT_EQ(datatest::alertsShown.size(), 1u);
  EXPECT_EQ(FindCustomListEntry(7, "Net 30"), 0) << "nothing was stored on the way out";
  ClearKindProcRegistrations();
}

}  // namespace

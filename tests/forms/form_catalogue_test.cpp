// The catalogue of layouts: sorted insertion after the empty entry, the
// standard layouts of each group, custom files of the forms folder listed
// by file name with their form names, and the search by name.
#include "forms/form_catalogue.h"

#include <gtest/gtest.h>

#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/path_text.h"
#include "forms/batch_layout_list.h"
#include "forms/form_file.h"
#include "objects/batch_selection.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

// The layer behind win::headless and the resource files are process-wide, so every test starts
// from a reset layer with the files open and closes them again afterwards.
class FormCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
  }
  void TearDown() override { CloseResourceFiles(); }
};

TEST_F(FormCatalogueTest, SortedAfterTheEmptyEntry) {
  FormCatalogue catalogue;
  EXPECT_EQ(FormCatalogue_InsertSorted(&catalogue, {"Beta", "", 1, 2}), 1);
  // Names compare without regard to case. In byte order 'B' (66) precedes 'a' (97), which would
  // put "alpha" at 2 instead of 1.
  EXPECT_EQ(FormCatalogue_InsertSorted(&catalogue, {"alpha", "", 1, 2}), 1);
  // A name equal but for case goes in front of the one already there, so "BETA" takes 2 and pushes
  // "Beta" to 3.
  EXPECT_EQ(FormCatalogue_InsertSorted(&catalogue, {"BETA", "second", 1, 2}), 2);
  ASSERT_EQ(catalogue.size(), 4u);
  EXPECT_EQ(catalogue[0], FormLayoutEntry{});
  EXPECT_EQ(catalogue[1].name, "alpha");
  EXPECT_EQ(catalogue[2].formName, "second");
  EXPECT_EQ(catalogue[3].name, "Beta");
  // Sixty characters exceed both limits, so the name is cut to 50 and the form name to 30. The x
  // also sorts it last, where back() finds it.
  const std::string longName(60, 'x');
  FormCatalogue_InsertSorted(&catalogue, {longName, longName, 1, 2});
  EXPECT_EQ(catalogue.back().name.size(), 50u);
  EXPECT_EQ(catalogue.back().formName.size(), 30u);
}

TEST_F(FormCatalogueTest, StandardEntriesOfTheGroups) {
  struct Case {
    std::int32_t group;
    std::size_t entries;  // after the empty entry
  };
  const Case cases[] = {{0, 2}, {1, 22}, {2, 6}, {3, 4}, {4, 2}, {5, 0}, {9, 0}, {10, 1}, {11, 3}, {12, 1}};
  for (const Case& c : cases) {
    FormCatalogue catalogue;
    FormCatalogue_Build(&catalogue, c.group, false);
    // A group without layouts may leave the catalogue wholly empty, and size() - 1 would then wrap
    // round to a huge unsigned number.
    EXPECT_EQ(catalogue.empty() ? 0 : catalogue.size() - 1, c.entries) << c.group;
  }
  FormCatalogue payStubs;
  FormCatalogue_Build(&payStubs, 10, false);
  EXPECT_EQ(payStubs[1].formType, 28);
  EXPECT_EQ(payStubs[1].source, 1);
  // The last argument adds one layout to group 1: the empty entry and 23 layouts, against 22
  // without it.
  FormCatalogue optional;
  FormCatalogue_Build(&optional, 1, true);
  EXPECT_EQ(optional.size(), 24u);
}

TEST_F(FormCatalogueTest, CustomFilesAndTheSearch) {
  TempFolder data;
  // The forms folder is looked up under this variable, so the rebuild meets only the two files
  // saved below.
  ScopedEnv env("XDG_DATA_HOME", data.Path().c_str());
  const std::string folder = GetFormsFolder(true, false);
  FormLayout layout;
  // Form type 2 belongs to group 1 and type 12 does not, so the rebuild of group 1 lists Invoice
  // and leaves Order out.
  ASSERT_TRUE(FormFile_Save(2, &layout, JoinPath(folder.c_str(), "Invoice.frm").c_str(), "My Invoice"));
  ASSERT_TRUE(FormFile_Save(12, &layout, JoinPath(folder.c_str(), "Order.frm").c_str(), "Orders"));
  const FormCatalogue& catalogue = FormCatalogue_Rebuild(1);
  std::size_t custom = 0;
  for (const FormLayoutEntry& entry : catalogue) {
    if (entry.source != 2) continue;
    ++custom;
    EXPECT_EQ(entry.name, "Invoice");
    EXPECT_EQ(entry.formName, "My Invoice");
    EXPECT_EQ(entry.formType, 2);
  }
  EXPECT_EQ(custom, 1u);
  const std::int32_t found = FindLayoutByName("invoice", 2, false);
  ASSERT_GT(found, 0);
  EXPECT_EQ(MainFormCatalogue()[static_cast<std::size_t>(found)].source, 2);
  EXPECT_EQ(FindLayoutByName("Invoice", 3, false), -1);
  // The empty entry at 0 has an empty name too, yet an empty search must not find it.
  EXPECT_EQ(FindLayoutByName("", 2, false), -1);
  // This name occurs twice for form type 2, with source 0 and with source 1; the last argument
  // decides which of them the search returns.
  const std::string item = GetIndString(4018, 103).c_str();
  const std::int32_t standard = FindLayoutByName(item, 2, false);
  ASSERT_GT(standard, 0);
  EXPECT_EQ(MainFormCatalogue()[static_cast<std::size_t>(standard)].source, 0);
  const std::int32_t preferred = FindLayoutByName(item, 2, true);
  EXPECT_EQ(MainFormCatalogue()[static_cast<std::size_t>(preferred)].source, 1);
  EXPECT_EQ(MainFormCatalogue()[static_cast<std::size_t>(preferred)].formType, 2);
}

// List 130 holds the catalogue positions of the form type the batch
// prints: one payment notice layout per notice kind, none for kind 3.
TEST_F(FormCatalogueTest, BatchLayoutsAreThoseOfTheBatchFormType) {
  TempFolder data;
  ScopedEnv env("XDG_DATA_HOME", data.Path().c_str());
  const FormCatalogue& catalogue = FormCatalogue_Rebuild(11);
  InstallBatchLayoutList();
  for (std::uint32_t kind = 0; kind <= 3; ++kind) {
    CurrentBatchSelection().formGroup = kGroupPaymentNotices;
    // The notice kind sits in bits 27 and 28 of the options, so kind 3 sets both.
    CurrentBatchSelection().options = kind << 27;
    SelectBatchLayout(&CurrentBatchSelection(), FormTypeForGroup(CurrentBatchSelection()));
    const std::int32_t count = RecordListCount(kBatchLayoutsList);
    if (kind == 3) {
      EXPECT_EQ(count, 0);
      continue;
    }
    ASSERT_EQ(count, 1) << kind;
    const std::int32_t position = RecordListBlock(kBatchLayoutsList)[0];
    EXPECT_EQ(catalogue[static_cast<std::size_t>(position)].formType, 29 + static_cast<std::int32_t>(kind));
  }
  // The selection and the list outlive the test, so both are put back for whichever test runs
  // next.
  CurrentBatchSelection() = BatchSelection{};
  FreeRecordList(kBatchLayoutsList);
  SetRecordListCase(kBatchLayoutsList, nullptr);
}

}  // namespace

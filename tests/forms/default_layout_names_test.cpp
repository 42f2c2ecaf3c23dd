// The layout each user chose for each form type: the names remembered in
// the user's company record of kind 150, each in a text record of its own,
// and the layout a print takes from them when it is given none.
#include "forms/default_layout_names.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/resource_files.h"
#include "data/company_record.h"
#include "data/data_fixture.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "forms/designer/designer_file.h"
#include "forms/designer/form_choices.h"
#include "forms/form_catalogue.h"
#include "forms/text_layout_file.h"
#include "objects/record_fields.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

constexpr std::int32_t kItemInvoice = 2;  // a sale's form type
constexpr std::int32_t kStatement = 15;   // not a sale's or purchase's

class DefaultLayoutNames : public datatest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    win::headless::Reset();
    OpenApplicationResourceFiles();
    CreateCompanyAndUser();
    GetFormsFolder(true, false);
  }
  void TearDown() override {
    CloseResourceFiles();
    DataTest::TearDown();
  }
  static void Remember(std::int32_t formType, const std::string& name) {
    ASSERT_TRUE(BeginUpdate());
    SetDefaultLayoutName(formType, name);
    EndUpdate();
  }
  static std::int32_t NamesRecord() { return FindUserKindRecord(kKindLayoutNames, GetUserSettingsRecord(), 0); }
  static std::int32_t TextIdOf(std::int32_t formType) {
    const std::int32_t record = NamesRecord();
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeSystem, record, kSystemBodyOffset + 4 * kLayoutNameSlots);
    if (r == nullptr) return -1;
    const auto id = GetField<std::int32_t>(r, kSystemBodyOffset + 4 * formType);
    ReleaseRecord(kRecordTypeSystem, record);
    return id;
  }
  static void SaveLayoutFile(std::int32_t formType, const std::string& name) {
    ASSERT_TRUE(formstest::SaveTextLayoutFile(formType, name, "Thanks"));
  }
  static void SetUserSource(std::int32_t formType, std::int16_t source) {
    FormChoices choices = LoadFormChoices();
    choices.sources[static_cast<std::size_t>(formType)] = source;
    ASSERT_TRUE(SaveFormChoices(choices));
  }
  TempFolder data_;
  ScopedEnv dataHome_{"XDG_DATA_HOME", data_.Path().c_str()};
};

// Each form type keeps its own name in its own text record; a changed name
// keeps the record, an empty one forgets it, and a form type past the 36
// slots is not stored.
TEST_F(DefaultLayoutNames, EachFormTypeKeepsItsOwnName) {
  EXPECT_EQ(GetCustomLayoutName(kItemInvoice), "");
  EXPECT_EQ(NamesRecord(), 0) << "no record until a name is stored";
  Remember(kItemInvoice, "Our Invoice");
  ASSERT_NE(NamesRecord(), 0);
  const std::int32_t text = TextIdOf(kItemInvoice);
  EXPECT_GT(text, 0);
  for (std::int32_t t = 0; t < kLayoutNameSlots; ++t) {
    if (t != kItemInvoice) EXPECT_EQ(TextIdOf(t), 0) << "made with every other id zero: " << t;
  }
  struct Step {
    std::int32_t formType;
    const char* name;
    std::string invoiceAfter, statementAfter;
  };
  const std::string fiftyOne(51, 'x');
  const Step steps[] = {
      {kStatement, "Our Statement", "Our Invoice", "Our Statement"},
      {kItemInvoice, "Our Bill", "Our Bill", "Our Statement"},
      {kItemInvoice, "A longer name for the invoice", "A longer name for the invoice", "Our Statement"},
      {kItemInvoice, fiftyOne.c_str(), fiftyOne.substr(0, 50), "Our Statement"},
      {kStatement, "", fiftyOne.substr(0, 50), ""},
      {kLayoutNameSlots, "Nowhere", fiftyOne.substr(0, 50), ""},
      {-1, "Nowhere", fiftyOne.substr(0, 50), ""},
  };
  for (const Step& step : steps) {
    Remember(step.formType, step.name);
    EXPECT_EQ(GetCustomLayoutName(kItemInvoice), step.invoiceAfter) << step.formType << " " << step.name;
    EXPECT_EQ(GetCustomLayoutName(kStatement), step.statementAfter) << step.formType << " " << step.name;
  }
  EXPECT_EQ(TextIdOf(kItemInvoice), text) << "a changed name stays in its text record";
  EXPECT_EQ(TextIdOf(kStatement), 0) << "a forgotten name leaves no text record";
  EXPECT_EQ(GetCustomLayoutName(kLayoutNameSlots), "");
}

// The names are the user's own: another user signed on sees none of them.
TEST_F(DefaultLayoutNames, AnotherUserHasNamesOfItsOwn) {
  Remember(kItemInvoice, "Our Invoice");
  const std::int32_t first = CompanyFile.userId;
  ASSERT_TRUE(BeginUpdate());
  CompanyFile.userId = CreateUserSettingsRecord("Grace");
  EndUpdate();
  ClearCompanySettingsCache();
  EXPECT_EQ(GetCustomLayoutName(kItemInvoice), "");
  Remember(kItemInvoice, "Grace's Invoice");
  CompanyFile.userId = first;
  ClearCompanySettingsCache();
  EXPECT_EQ(GetCustomLayoutName(kItemInvoice), "Our Invoice");
}

// A print given no layout: a sale takes its remembered layout whenever
// the forms folder lists it, another form only while the user's source is
// custom; otherwise the user's standard source.
TEST_F(DefaultLayoutNames, APrintTakesTheRememberedLayoutWhileItIsListed) {
  SaveLayoutFile(kItemInvoice, "Our Invoice");
  SaveLayoutFile(kStatement, "Our Statement");
  struct Case {
    std::int32_t formType;
    std::int16_t userSource;
    const char* remembered;
    std::int32_t source;
    const char* layout;  // the catalogue entry's name; empty for none
  };
  const Case cases[] = {
      {kItemInvoice, 2, "Our Invoice", 2, "Our Invoice"},
      {kItemInvoice, 0, "Our Invoice", 2, "Our Invoice"},
      {kItemInvoice, 1, "", 1, ""},
      {kItemInvoice, 2, "Gone Invoice", 0, ""},
      {kItemInvoice, 2, "Our Statement", 0, ""},  // a layout of another form type
      {kStatement, 2, "Our Statement", 2, "Our Statement"},
      {kStatement, 0, "Our Statement", 0, ""},
      {kStatement, 1, "Our Statement", 1, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetUserSource(c.formType, c.userSource);
    SetDefaultLayoutName(c.formType, c.remembered);
    EndUpdate();
    const ChosenLayout chosen = ChooseLayoutForPrinting(c.formType);
    EXPECT_EQ(chosen.source, c.source) << c.formType << " " << c.userSource << " " << c.remembered;
    const std::string name =
        chosen.position > 0 ? MainFormCatalogue()[static_cast<std::size_t>(chosen.position)].name : std::string();
    EXPECT_EQ(name, c.layout) << c.formType << " " << c.userSource << " " << c.remembered;
  }
}

// Deleting a layout file forgets the form type's remembered name only when
// it names that file.
TEST_F(DefaultLayoutNames, DeletingALayoutForgetsOnlyItsOwnName) {
  struct Case {
    const char* remembered;
    const char* deleted;
    const char* after;
  };
  const Case cases[] = {
      {"Our Invoice", "Our Invoice", ""},
      {"Other Invoice", "Our Invoice", "Other Invoice"},
  };
  for (const Case& c : cases) {
    SaveLayoutFile(kItemInvoice, c.deleted);
    Remember(kItemInvoice, c.remembered);
    DesignerState state;
    state.formType = kItemInvoice;
    state.layoutSource = kLayoutSourceCustom;
    state.entry = {c.deleted, c.deleted, kItemInvoice, kLayoutSourceCustom};
    ASSERT_TRUE(DeleteDesignerLayoutFile(&state));
    EXPECT_EQ(GetCustomLayoutName(kItemInvoice), c.after) << c.remembered;
  }
}

}  // namespace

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
#include "core/string_lists.h"
#include "data/preferences.h"
#include "forms/batch_form_options.h"
#include "forms/batch_layout_list.h"
#include "forms/designer/designer_file.h"
#include "forms/designer/form_choices.h"
#include "forms/form_catalogue.h"
#include "forms/text_layout_file.h"
#include "objects/batch_selection.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

constexpr std::int32_t kItemInvoice = 2;  // a sale's form type
constexpr std::int32_t kStatement = 15;   // not a sale's or purchase's
constexpr std::int16_t kStandardNames = 4018;
constexpr std::int16_t kItemInvoiceName = 103;

class DefaultLayoutNames : public datatest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    win::headless::Reset();
    OpenApplicationResourceFiles();
    CreateCompanyAndUser();
    GetFormsFolder(true, false);
    InstallBatchLayoutList();
  }
  void TearDown() override {
    FreeRecordList(kBatchLayoutsList);
    SetRecordListCase(kBatchLayoutsList, nullptr);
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

// A forms batch chooses, among the layouts of its form type (list 130),
// the one the user chose last: the remembered name for a custom source
// (the first layout when that name is gone), else the first layout of the
// remembered standard source.
TEST_F(DefaultLayoutNames, TheBatchChoosesTheLayoutRememberedForItsFormType) {
  SaveLayoutFile(kItemInvoice, "Our Invoice");
  SaveLayoutFile(kStatement, "Our Statement");
  struct Case {
    std::int32_t formType;
    std::int16_t userSource;
    const char* remembered;
    std::int32_t source;  // of the chosen layout
    const char* layout;   // its name; empty for a standard one
  };
  const Case cases[] = {
      {kItemInvoice, 0, "", 0, ""},
      {kItemInvoice, 1, "", 1, ""},
      {kItemInvoice, 2, "our invoice", 2, "Our Invoice"},
      {kItemInvoice, 0, "Our Invoice", 0, ""},  // a standard source takes no name
      {kItemInvoice, 2, "Gone Invoice", -1, ""},
      {kItemInvoice, 2, "", -1, ""},
      {kStatement, 2, "Our Statement", 2, "Our Statement"},
      {kStatement, 1, "Our Statement", 1, ""},
  };
  for (const Case& c : cases) {
    SetUserSource(c.formType, c.userSource);
    Remember(c.formType, c.remembered);
    BatchSelection selection;
    LoadFormOptions(&selection);
    SelectBatchLayout(&selection, c.formType);
    const FormCatalogue& catalogue = MainFormCatalogue();
    ASSERT_GT(RecordListCount(kBatchLayoutsList), 1) << c.formType;
    const std::int32_t first = RecordListBlock(kBatchLayoutsList)[0];
    for (std::int32_t k = 0; k < RecordListCount(kBatchLayoutsList); ++k)
      EXPECT_EQ(catalogue[static_cast<std::size_t>(RecordListBlock(kBatchLayoutsList)[k])].formType, c.formType);
    ASSERT_GT(selection.layoutIndex, 0) << c.formType << " " << c.userSource << " " << c.remembered;
    const FormLayoutEntry& chosen = catalogue[static_cast<std::size_t>(selection.layoutIndex)];
    if (c.source < 0) {
      EXPECT_EQ(selection.layoutIndex, first) << c.remembered;
      continue;
    }
    EXPECT_EQ(chosen.source, c.source) << c.formType << " " << c.userSource << " " << c.remembered;
    if (c.source == kLayoutSourceCustom) EXPECT_EQ(chosen.name, c.layout);
  }
  BatchSelection none;
  none.layoutIndex = 5;
  SelectBatchLayout(&none, kNoFormType);
  EXPECT_EQ(RecordListCount(kBatchLayoutsList), 0);
  EXPECT_EQ(none.layoutIndex, 0);
}

// Saving the batch's options keeps the chosen layout as the one of its form
// type, which a print given no layout then takes, and stores only what
// changed: the filter window every option of the mode, the batch window its
// group's own and the statement kind when asked.
TEST_F(DefaultLayoutNames, SavedFormOptionsKeepTheChosenLayoutAndTheWindowsOwnOptions) {
  SaveLayoutFile(kItemInvoice, "Our Invoice");
  SetUserSource(kItemInvoice, kLayoutSourceCustom);
  Remember(kItemInvoice, "Our Invoice");
  BatchSelection selection;
  selection.formGroup = kGroupSales;
  LoadFormOptions(&selection);
  SelectBatchLayout(&selection, kItemInvoice);
  EXPECT_FALSE(FormOptionsChanged(selection)) << "just loaded";
  const std::string standardName = GetIndString(kStandardNames, kItemInvoiceName).c_str();
  const std::int32_t standardOne = FindLayoutByName(standardName, kItemInvoice, true);
  ASSERT_GT(standardOne, 0);
  selection.layoutIndex = standardOne;
  EXPECT_TRUE(FormOptionsChanged(selection));
  SaveFormOptions(&selection, FormOptionsSaver::kBatchWindow);
  EXPECT_EQ(GetUserLayoutSource(kItemInvoice), 1);
  EXPECT_EQ(GetCustomLayoutName(kItemInvoice), MainFormCatalogue()[static_cast<std::size_t>(standardOne)].name);
  EXPECT_FALSE(FormOptionsChanged(selection));
  const ChosenLayout printed = ChooseLayoutForPrinting(kItemInvoice);
  EXPECT_EQ(printed.source, 1);
  EXPECT_EQ(printed.position, standardOne);

  struct Case {
    FormOptionsSaver saver;
    std::int32_t group;
    bool withStatementKind;
    std::int32_t layoutOption;  // 794 after saving
    std::int32_t statementKind;  // 796
    std::int32_t packingSlips;   // 802
  };
  const Case cases[] = {
      {FormOptionsSaver::kFilterWindow, kGroupSales, false, 2, 1, 1},
      {FormOptionsSaver::kBatchWindow, kGroupSales, false, 2, 0, 0},
      {FormOptionsSaver::kBatchWindow, kGroupSales, true, 2, 1, 0},
      {FormOptionsSaver::kBatchWindow, kGroupStatements, false, 0, 1, 0},
      {FormOptionsSaver::kBatchWindow, kGroupPurchases, true, 0, 1, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    for (const std::int16_t option : {794, 796, 802}) SetUserDisplayOption(option, 0, true);
    EndUpdate();
    BatchSelection s;
    s.formGroup = c.group;
    LoadFormOptions(&s);
    s.options |= 2u | (1u << 6) | (1u << 10);  // layout option 2, activity statements, packing slips
    SaveFormOptions(&s, c.saver, c.withStatementKind);
    const int row = static_cast<int>(&c - cases);
    EXPECT_EQ(GetUserDisplayOption(794, true), c.layoutOption) << row;
    EXPECT_EQ(GetUserDisplayOption(796, true), c.statementKind) << row;
    EXPECT_EQ(GetUserDisplayOption(802, true), c.packingSlips) << row;
    EXPECT_EQ(GetUserDisplayOption(794, false), 0) << row << ": the e-mail mode's option stays";
  }
}

}  // namespace

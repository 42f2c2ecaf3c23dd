// The designer's layout files: names kept inside the forms folder, a custom
// layout loaded with every text field's words, saved in place through the
// replacing write (a failed write keeps the file and the changed mark),
// and the remembered layout name forgotten only with its own file.
#include "forms/designer/designer_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/alerts.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "forms/designer/designer_commands.h"
#include "forms/designer/designer_editing.h"
#include "forms/form_file.h"
#include "forms/standard_layouts.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

TEST(DesignerFileNames, ADeleteForgetsOnlyItsOwnName) {
  EXPECT_TRUE(RemembersDeletedLayout("Our Invoice", "Our Invoice"));
  EXPECT_TRUE(RemembersDeletedLayout("Our Invoice.frm", "Our Invoice"));
  EXPECT_FALSE(RemembersDeletedLayout("Other Invoice", "Our Invoice"));
  EXPECT_FALSE(RemembersDeletedLayout("", "Our Invoice"));
}

class DesignerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    MakeMemoryReserve();
    alerts_ = 0;
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      ++alerts_;
      return 1;
    });
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    CloseResourceFiles();
  }
  // A custom invoice layout file of the forms folder.
  void WriteInvoiceFile(const std::string& name) {
    FormLayout layout;
    layout.form = {0, 0, 8500, 11000};
    FormElement text;
    SetFormElementKind(&text, kFormElementText);
    text.flags |= kFormFlagOwnText;
    text.item = 77;
    text.text = "Thank you";
    text.rect = {500, 500, 3000, 700};
    FormElement rule;
    SetFormElementKind(&rule, kFormElementLine);
    rule.rect = {500, 1000, 8000, 1000};
    rule.font = 1;
    layout.elements = {text, rule};
    ASSERT_TRUE(FormFile_Save(0, &layout, DesignerLayoutPath(name), "Our Invoice"));
  }
  FormDesignerRequest CustomRequest(const std::string& name) {
    FormDesignerRequest request;
    request.formType = 0;
    request.layoutSource = kLayoutSourceCustom;
    request.entry.name = name;
    request.entry.formName = "Our Invoice";
    return request;
  }
  static inline int alerts_ = 0;
};

// The designer opens only names that Save Form As would take: names that
// stay inside the forms folder.
TEST_F(DesignerFileTest, OnlyNamesThatStayInTheFormsFolderHaveAPath) {
  TempFolder data;
  ScopedEnv env("XDG_DATA_HOME", data.Path().c_str());
  ASSERT_FALSE(GetFormsFolder(true, false).empty());
  for (const char* name : {"Our Invoice", "a", "Invoice 0305"}) EXPECT_FALSE(DesignerLayoutPath(name).empty()) << name;
  for (const char* name : {"", ".hidden", "..", "../up", "a/b", "a\\b", "x.y", "tab\there", "bell\a", "del\x7f"}) {
    EXPECT_TRUE(DesignerLayoutPath(name).empty()) << name;
  }
}

TEST_F(DesignerFileTest, ACustomLayoutLoadsSavesAndReloadsEqual) {
  TempFolder data;
  ScopedEnv env("XDG_DATA_HOME", data.Path().c_str());
  ASSERT_FALSE(GetFormsFolder(true, false).empty());
  WriteInvoiceFile("Our Invoice");
  DesignerState state;
  ASSERT_TRUE(LoadDesignerLayout(&state, CustomRequest("Our Invoice")));
  ASSERT_EQ(state.layout->elements.size(), 2u);
  EXPECT_EQ(state.layout->elements[0].item, 0);  // own text names no standard text
  EXPECT_FALSE(state.changed);
  EXPECT_FALSE(state.fieldList.empty());
  state.layout->elements[1].flags |= kFormFlagSelected;
  state.selectionCount = 1;
  DeleteSelection(&state);
  ASSERT_TRUE(state.changed);
  ASSERT_TRUE(SaveDesignerLayoutInPlace(&state));
  EXPECT_FALSE(state.changed);
  DesignerState reloaded;
  ASSERT_TRUE(LoadDesignerLayout(&reloaded, CustomRequest("Our Invoice")));
  EXPECT_EQ(*reloaded.layout, *state.layout);
}

TEST_F(DesignerFileTest, AFailedSaveKeepsTheFileAndTheChangedMark) {
  TempFolder data;
  ScopedEnv env("XDG_DATA_HOME", data.Path().c_str());
  ASSERT_FALSE(GetFormsFolder(true, false).empty());
  WriteInvoiceFile("Our Invoice");
  const auto before = std::filesystem::file_size(data.Native("zorv/Forms/Our Invoice.frm"));
  DesignerState state;
  ASSERT_TRUE(LoadDesignerLayout(&state, CustomRequest("Our Invoice")));
  state.formType = 26;  // a form type no file can hold: the write fails
  SelectAllElements(&state);
  DeleteSelection(&state);
  EXPECT_FALSE(SaveDesignerLayoutInPlace(&state));
  EXPECT_TRUE(state.changed);
  EXPECT_GT(alerts_, 0);
  EXPECT_EQ(std::filesystem::file_size(data.Native("zorv/Forms/Our Invoice.frm")), before);
}

TEST_F(DesignerFileTest, UnsafeOrMissingNamesLoadNothing) {
  TempFolder data;
  ScopedEnv env("XDG_DATA_HOME", data.Path().c_str());
  ASSERT_FALSE(GetFormsFolder(true, false).empty());
  WriteInvoiceFile("Our Invoice");
  DesignerState state;
  EXPECT_FALSE(LoadDesignerLayout(&state, CustomRequest("../Forms/Our Invoice")));
  EXPECT_FALSE(LoadDesignerLayout(&state, CustomRequest("Missing")));
  EXPECT_FALSE(state.layout.has_value());
}

TEST_F(DesignerFileTest, DeletingTakesOnlyACustomLayoutsOwnFile) {
  TempFolder data;
  ScopedEnv env("XDG_DATA_HOME", data.Path().c_str());
  ASSERT_FALSE(GetFormsFolder(true, false).empty());
  WriteInvoiceFile("Our Invoice");
  WriteInvoiceFile("Other Invoice");
  DesignerState state;
  ASSERT_TRUE(LoadDesignerLayout(&state, CustomRequest("Our Invoice")));
  state.changed = true;
  ASSERT_TRUE(DeleteDesignerLayoutFile(&state));
  EXPECT_FALSE(state.changed);
  EXPECT_FALSE(std::filesystem::exists(data.Native("zorv/Forms/Our Invoice.frm")));
  EXPECT_TRUE(std::filesystem::exists(data.Native("zorv/Forms/Other Invoice.frm")));
  EXPECT_FALSE(DeleteDesignerLayoutFile(&state)) << "gone already";
  EXPECT_GT(alerts_, 0);
  state.entry.name = "../Forms/Other Invoice";
  EXPECT_FALSE(DeleteDesignerLayoutFile(&state));
  state.entry.name = "Other Invoice";
  state.layoutSource = 0;
  EXPECT_FALSE(DeleteDesignerLayoutFile(&state)) << "a standard layout has no file";
  EXPECT_TRUE(std::filesystem::exists(data.Native("zorv/Forms/Other Invoice.frm")));
}

// A standard layout loads with its standard texts' words in blocks.
TEST_F(DesignerFileTest, AStandardLayoutGivesItsTextsTheirWords) {
  DesignerState state;
  FormDesignerRequest request;
  request.formType = 0;
  request.layoutSource = 0;
  ASSERT_TRUE(LoadDesignerLayout(&state, request));
  bool sawText = false;
  for (const FormElement& element : state.layout->elements) {
    if (FormElementKind(element) != kFormElementText) continue;
    sawText = true;
    EXPECT_TRUE(element.text.has_value());
  }
  EXPECT_TRUE(sawText);
  EXPECT_FALSE(state.changed);
  EXPECT_TRUE(SaveDesignerLayoutInPlace(&state));  // a standard layout is never written in place
}

// A second standard layout opens as itself; one the resource files lack
// opens as the form type's first standard layout; a form type with no
// standard layout at all opens nothing and says why.
TEST_F(DesignerFileTest, AMissingStandardLayoutFallsBackOrIsSaidSo) {
  DesignerState state;
  FormDesignerRequest request;
  request.formType = 3;
  request.layoutSource = 1;
  const std::size_t plainElements = LoadStandardLayout(StandardLayoutResourceId(3, 1)).elements.size();
  ASSERT_GT(plainElements, 0u);
  ASSERT_TRUE(LoadDesignerLayout(&state, request));
  EXPECT_EQ(state.layout->elements.size(), plainElements);
  request.formType = 26;
  ASSERT_TRUE(LoadStandardLayout(StandardLayoutResourceId(26, 1)).elements.empty());
  ASSERT_TRUE(LoadDesignerLayout(&state, request));
  EXPECT_EQ(state.layout->elements.size(), LoadStandardLayout(StandardLayoutResourceId(26, 0)).elements.size());
  EXPECT_EQ(alerts_, 0);
  request.formType = 22;
  request.layoutSource = 0;
  ASSERT_TRUE(LoadStandardLayout(StandardLayoutResourceId(22, 0)).elements.empty());
  EXPECT_FALSE(LoadDesignerLayout(&state, request));
  EXPECT_FALSE(state.layout.has_value());
  EXPECT_EQ(alerts_, 1);
}

}  // namespace

// The customise-form chooser window: it opens on the user's stored choices
// and the layouts of its template's form type, an option changes the form
// type and the layout offered, Customise stores only what changed and asks
// the designer for the chosen layout, a custom layout becomes the form
// type's source, and a second template waits while the chooser is open.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/analysis_window_fixture.h"
#include "core/alerts.h"
#include "data/path_text.h"
#include "data/preferences.h"
#include "forms/designer/customize_form_chooser.h"
#include "forms/designer/designer_request.h"
#include "forms/designer/form_choices.h"
#include "forms/form_catalogue.h"
#include "forms/form_file.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "windows/event_queues.h"

namespace {

// Alert ids in the order raised. It stands outside the fixture so that the responder, a lambda
// without captures, can reach it, and SetUp clears it because it outlives each test.
std::vector<std::int16_t> alerts;

class ChooserWindowTest : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows(RegisterCustomizeFormChooser);
    alerts.clear();
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      alerts.push_back(id);
      return 1;
    });
    // The request is shared state that outlasts a test, so it is emptied here; otherwise one left
    // by an earlier test could satisfy the checks.
    CurrentDesignerRequest() = FormDesignerRequest{};
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    AnalysisWindowTest::TearDown();
  }

  // Asks for the chooser, runs the queues and returns its controller, or null when no chooser is
  // there, so callers check the result before using it.
  CustomizeFormChooser* Open(std::int32_t chooserTemplate) {
    OpenCustomizeFormChooser(chooserTemplate);
    // Window messages and application events are run in turn, several rounds, so that work queued
    // by one is picked up by the other.
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
    CurrentWindow = FindWindowSlot(kCustomizeFormChooserKind);
    return dynamic_cast<CustomizeFormChooser*>(GetKindController(kCustomizeFormChooserKind));
  }

  // The chosen layout is an index into the main catalogue, so tests check that it is above 0
  // before relying on the entry.
  static const FormLayoutEntry& Chosen(const CustomizeFormChooser& w) {
    return MainFormCatalogue()[static_cast<std::size_t>(w.ChosenLayout())];
  }

  static void StoreOption(std::int16_t number, std::int32_t value) {
    // A failed assertion here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(BeginUpdate());
    SetUserDisplayOption(number, value, true);
    EndUpdate();
  }

  // The folder is declared before the variable that points to it, because members are built in
  // that order and destroyed in reverse. Both exist before SetUp runs.
  TempFolder data_;
  ScopedEnv dataHome_{"XDG_DATA_HOME", data_.Path().c_str()};
};

TEST_F(ChooserWindowTest, AnOptionChangesTheFormTypeAndItsLayout) {
  CustomizeFormChooser* w = Open(3);
  ASSERT_NE(w, nullptr);
  ASSERT_GE(FindWindowSlot(kCustomizeFormChooserKind), 0);
  EXPECT_EQ(w->FormType(), 1);
  ASSERT_GT(w->ChosenLayout(), 0);
  EXPECT_EQ(Chosen(*w).formType, 1);
  EXPECT_EQ(w->Description(), 25);
  w->ChooseOption(2);
  EXPECT_EQ(w->FormType(), 3);
  EXPECT_EQ(Chosen(*w).formType, 3);
  EXPECT_EQ(w->Description(), 27);
  // The low four bits of the stored options are still 0, although the window already shows form
  // type 3.
  EXPECT_EQ(LoadFormChoices().options & 0xFu, 0u) << "nothing is stored before Customise";
}

TEST_F(ChooserWindowTest, CustomiseStoresTheChangedOptionAndAsksTheDesigner) {
  CustomizeFormChooser* w = Open(5);
  ASSERT_NE(w, nullptr);
  w->ChooseOption(1);
  ASSERT_TRUE(w->Customise());
  // The window is looked for only after the queued events have run; a negative slot then means
  // that it has closed.
  ProcessAppEvents();
  EXPECT_EQ(GetUserDisplayOption(795, true), 1);
  const FormDesignerRequest& request = CurrentDesignerRequest();
  EXPECT_EQ(request.formType, 13);
  EXPECT_EQ(request.entry.formType, 13);
  EXPECT_EQ(request.returningWindow, kReturnToChooser);
  EXPECT_FALSE(request.reopenAfterSave) << "a standard layout";
  EXPECT_LT(FindWindowSlot(kCustomizeFormChooserKind), 0);
  // Template 5 now starts at form type 13 with no option chosen in the window, so the value must
  // come from stored option 795.
  CustomizeFormChooser* again = Open(5);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->FormType(), 13) << "the stored option opens the chooser again";
}

TEST_F(ChooserWindowTest, CustomiseWithNothingChangedKeepsTheStoredChoices) {
  StoreOption(794, 2);
  // Taken after option 794 is stored, so that any difference found later comes from Customise
  // alone.
  const FormChoices before = LoadFormChoices();
  CustomizeFormChooser* w = Open(3);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->FormType(), 3);
  ASSERT_TRUE(w->Customise());
  EXPECT_EQ(LoadFormChoices(), before);
  EXPECT_EQ(CurrentDesignerRequest().formType, 3);
}

TEST_F(ChooserWindowTest, ACustomLayoutBecomesTheSourceOfItsFormType) {
  FormLayout layout;
  const std::string folder = GetFormsFolder(true, false);
  // The file is saved for form type 2 before the chooser opens, and stored option 1 makes template
  // 3 open on that same type. The layout is later known by its file name without the extension,
  // not by the description "Ours".
  ASSERT_TRUE(FormFile_Save(2, &layout, JoinPath(folder.c_str(), "Our Invoice.frm").c_str(), "Ours"));
  StoreOption(794, 1);
  CustomizeFormChooser* w = Open(3);
  ASSERT_NE(w, nullptr);
  // Stays 0 when no custom layout is listed, which the assertion below catches. The search starts
  // at 1 because 0 stands for no layout.
  std::int32_t custom = 0;
  for (std::size_t k = 1; k < MainFormCatalogue().size(); ++k)
    if (MainFormCatalogue()[k].source == kLayoutSourceCustom) custom = static_cast<std::int32_t>(k);
  ASSERT_GT(custom, 0);
  w->ChooseLayout(custom);
  EXPECT_EQ(w->Description(), 46);
  ASSERT_TRUE(w->Customise());
  // The sources are indexed by form type, here 2.
  EXPECT_EQ(LoadFormChoices().sources[2], kLayoutSourceCustom);
  EXPECT_EQ(CurrentDesignerRequest().entry.name, "Our Invoice");
  EXPECT_TRUE(CurrentDesignerRequest().reopenAfterSave);
  ProcessAppEvents();
  // The first chooser must be gone, or Open could return it with the layout chosen by hand still
  // in place, and the last check would prove nothing about the stored source.
  ASSERT_LT(FindWindowSlot(kCustomizeFormChooserKind), 0);
  CustomizeFormChooser* again = Open(3);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Chosen(*again).source, kLayoutSourceCustom) << "the stored source chooses the layout";
}

TEST_F(ChooserWindowTest, ASecondTemplateWaitsWhileTheChooserIsOpen) {
  ASSERT_NE(Open(3), nullptr);
  // Asking again for the template already open raises no alert; checking this before the next call
  // shows that the single alert comes from template 5, which leaves template 3 in place.
  OpenCustomizeFormChooser(3);
  EXPECT_TRUE(alerts.empty());
  OpenCustomizeFormChooser(5);
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(CustomizeFormChooserTemplate(), 3);
}

}  // namespace

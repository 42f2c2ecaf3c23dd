// Save Form As: the names it proposes (a custom layout's own, cut to the
// fields' lengths; a standard layout's file prefix with the month and day),
// the file names it refuses (any that would not name a file of the forms
// folder), the save that asks before replacing and keeps the old file when
// the new one cannot be written, and the window that hands the saved file
// to the designer as the user's custom layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "analysis/analysis_window_fixture.h"
#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/path_text.h"
#include "forms/designer/designer_request.h"
#include "forms/designer/form_choices.h"
#include "forms/designer/save_form_as.h"
#include "forms/designer/save_form_as_window.h"
#include "forms/form_file.h"
#include "scoped_env.h"
#include "sys/paths.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "windows/list_scrolling.h"
#include "windows/event_queues.h"

namespace {

std::vector<std::int16_t> alerts;
std::int16_t answer = 1;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveFormAsTest : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows(RegisterSaveFormAsWindow);
    alerts.clear();
    answer = 1;
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      alerts.push_back(id);
      return answer;
    });
    CurrentDesignerRequest() = FormDesignerRequest{};
    folder_ = GetFormsFolder(true, false);
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    AnalysisWindowTest::TearDown();
  }
  // The layout file of the name, as the program names it and as the
  // system does.
  std::string PathOf(const std::string& name) const { return JoinPath(folder_.c_str(), (name + ".frm").c_str()).c_str(); }
  std::string NativeOf(const std::string& name) const { return sys::NativePath(PathOf(name).c_str()).c_str(); }
  static void Pump() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }

  TempFolder data_;
  ScopedEnv dataHome_{"XDG_DATA_HOME", data_.Path().c_str()};
  std::string folder_;
  FormLayout layout_;
};

TEST_F(SaveFormAsTest, OnlyNamesOfFilesInTheFormsFolderAreTaken) {
  struct Case {
    const char* name;
    std::int16_t refusal;
  } const cases[] = {
      {"Our Invoice", 0},  {"1099 copy (2)", 0}, {"x_y-z&w", 0},   {"", 5},          {".hidden", 6},
      {"_first", 6},       {" blank", 6},        {"a/b", 6},       {"../up", 6},     {"a\\b", 6},
      {"a:b", 6},          {"v1.2", 6},          {"tab\there", 6}, {"bell\x07", 6},
  };
  for (const Case& c : cases) EXPECT_EQ(RefusalOfFormFileName(c.name), c.refusal) << c.name;
}

TEST_F(SaveFormAsTest, ProposedNamesFitTheFields) {
  const std::string longName(40, 'L');
  const std::string formName(29, 'F');
  const SaveFormAsNames custom = ProposedSaveFormAsNames(2, {longName, formName, 2, kLayoutSourceCustom}, 3, 5);
  EXPECT_EQ(custom.fileName, std::string(31, 'L'));
  EXPECT_EQ(custom.formName, formName);
  const SaveFormAsNames standard = ProposedSaveFormAsNames(1, {"Invoice on Plain Paper", "", 1, 0}, 3, 5);
  EXPECT_EQ(standard.fileName, std::string(GetIndString(4018, 36).c_str()) + "0305");
  EXPECT_EQ(standard.formName, GetIndString(4018, 70).c_str());
  EXPECT_EQ(ProposedSaveFormAsNames(1, {"", "", 1, 1}, 12, 31).fileName.substr(standard.fileName.size() - 4), "1231");
}

// An existing file is replaced only when the question is answered yes, and
// a layout that cannot be written leaves the old file as it was rather than
// an empty one.
TEST_F(SaveFormAsTest, AnExistingFileIsReplacedOnlyWhenAskedAndNeverLost) {
  ASSERT_TRUE(SaveFormLayoutAs(2, &layout_, {"Our Invoice", "First"}));
  EXPECT_TRUE(alerts.empty());
  const std::string path = PathOf("Our Invoice");
  const std::string first = Bytes(NativeOf("Our Invoice"));
  ASSERT_FALSE(first.empty());
  answer = 2;
  EXPECT_FALSE(SaveFormLayoutAs(2, &layout_, {"Our Invoice", "Second"}));
  EXPECT_EQ(alerts.size(), 1u) << "the question";
  EXPECT_EQ(Bytes(NativeOf("Our Invoice")), first);
  answer = 1;
  alerts.clear();
  EXPECT_FALSE(SaveFormLayoutAs(22, &layout_, {"Our Invoice", "Unwritable"}));
  EXPECT_EQ(alerts.size(), 3u) << "the question, the refused form type and the file not written";
  EXPECT_EQ(Bytes(NativeOf("Our Invoice")), first);
  ASSERT_TRUE(SaveFormLayoutAs(2, &layout_, {"Our Invoice", "Second"}));
  FormFileHeader header;
  ASSERT_TRUE(ReadFormFileHeader(path, 2, true, &header, false));
  EXPECT_EQ(header.formName, "Second");
  alerts.clear();
  EXPECT_FALSE(SaveFormLayoutAs(2, &layout_, {"../Outside", "x"}));
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(sys::NativePath((folder_ + "/../Outside.frm").c_str()).c_str()));
}

TEST_F(SaveFormAsTest, TheWindowSavesTheTypedNamesAndHandsTheFileToTheDesigner) {
  OpenSaveFormAs(2, layout_, {"Item Invoice", "", 2, 0});
  Pump();
  CurrentWindow = FindWindowSlot(kSaveFormAsKind);
  auto* w = dynamic_cast<SaveFormAsWindow*>(GetKindController(kSaveFormAsKind));
  ASSERT_NE(w, nullptr);
  ASSERT_GE(CurrentWindow, 0);
  EXPECT_EQ(w->Names().formName, GetIndString(4018, 71).c_str());
  win::headless::TypeText("  Our Invoice");
  Pump();
  win::headless::PressKey(win::VK_TAB);
  Pump();
  EXPECT_EQ(w->Names().fileName, "Our Invoice") << "trimmed before its first character is checked";
  win::headless::TypeText("Ours");
  Pump();
  ASSERT_TRUE(w->Save());
  Pump();
  EXPECT_TRUE(std::filesystem::exists(NativeOf("Our Invoice")));
  EXPECT_LT(FindWindowSlot(kSaveFormAsKind), 0);
  EXPECT_EQ(LoadFormChoices().sources[2], kLayoutSourceCustom);
  const FormDesignerRequest& request = CurrentDesignerRequest();
  EXPECT_EQ(request.entry.name, "Our Invoice");
  EXPECT_EQ(request.entry.formName, "Ours");
  EXPECT_EQ(request.layoutSource, kLayoutSourceCustom);
  EXPECT_TRUE(request.reopenAfterSave);
}

TEST_F(SaveFormAsTest, CancelWritesNothing) {
  OpenSaveFormAs(2, layout_, {"Item Invoice", "", 2, 0});
  Pump();
  const std::int32_t own = FindWindowSlot(kSaveFormAsKind);
  ASSERT_GE(own, 0);
  CurrentWindow = own;
  win::headless::TypeText("Never Saved");
  Pump();
  ClickControl(FindChildWindowById(kSaveFormCancelButton, own));
  Pump();
  EXPECT_LT(FindWindowSlot(kSaveFormAsKind), 0);
  EXPECT_FALSE(std::filesystem::exists(NativeOf("Never Saved")));
  EXPECT_FALSE(CurrentDesignerRequest().reopenAfterSave);
}

}  // namespace

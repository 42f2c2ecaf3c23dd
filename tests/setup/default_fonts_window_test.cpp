// The default fonts window: the forms font chosen in the dialog is stored
// in the signed-on user's settings record and shown; the windows font goes
// to both the label and the data keys of the settings file; Cancel stores
// nothing; a forms font of size 0 shows as the program default.
#include "setup/default_fonts_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/font_names.h"
#include "data/company_record.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "setup/new_company_fixture.h"
#include "setup/setup_windows.h"
#include "sys/profile.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/messages.h"

namespace datatest {
namespace {

class DefaultFontsTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    const char* old = std::getenv("XDG_CONFIG_HOME");
    saved_ = old != nullptr ? old : "";
    setenv("XDG_CONFIG_HOME", folder_.Native("config").c_str(), 1);
    win::headless::Reset();
    OpenDefaultFontsWindow(0);
    ASSERT_NE(DefaultFontsWindowHandle(), nullptr);
  }
  void TearDown() override {
    CloseDefaultFontsWindow();
    win::headless::Reset();
    if (saved_.empty()) {
      unsetenv("XDG_CONFIG_HOME");
    } else {
      setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    }
    NewCompanyTest::TearDown();
  }
  static std::string LineText(int line) {
    char text[600] = {};
    win::GetWindowText(win::GetDlgItem(DefaultFontsWindowHandle(), line), text, sizeof text);
    return text;
  }
  // Clicks the button; the font dialog it opens takes the keys queued first.
  static void Press(int id) {
    win::SendMessage(win::GetDlgItem(DefaultFontsWindowHandle(), id), win::BM_CLICK, 0, 0);
  }
  static std::string Setting(const char* key) {
    char value[100] = {};
    sys::GetPrivateProfileString("ZORVT", key, "", value, sizeof value, "ZORVT.INI");
    return value;
  }
  static std::int16_t StoredForms(int offset) {
    const std::int32_t id = GetUserSettingsRecord();
    const std::uint8_t* record = UseRecordAtLeast(kRecordTypeSystem, id, 696);
    std::int16_t value = 0;
    std::memcpy(&value, record + offset, 2);
    ReleaseRecord(kRecordTypeSystem, id);
    return value;
  }
  std::string saved_;
};

TEST_F(DefaultFontsTest, FormsFontStoredInTheUsersRecordAndCancelStoresNothing) {
  const FontSetting program = GetDefaultFontSetting();
  EXPECT_EQ(StoredForms(694), 0);
  EXPECT_EQ(LineText(kFormsFontLine), "Forms font: " + std::string(FontNameByIndex(program.fontIndex).c_str()) + " " +
                                          std::to_string(program.size) + ".");

  win::headless::PressKey(win::VK_ESCAPE);
  Press(kFormsFontButton);
  EXPECT_EQ(StoredForms(694), 0);

  win::headless::TypeText("t");
  win::headless::PressKey(win::VK_TAB);
  win::headless::TypeText("14");
  win::headless::PressKey(win::VK_RETURN);
  Press(kFormsFontButton);
  EXPECT_EQ(StoredForms(682), FindFontNameIndex("Times New Roman", false));
  EXPECT_EQ(StoredForms(694), 14);
  EXPECT_EQ(LineText(kFormsFontLine), "Forms font: Times New Roman 14.");
  EXPECT_EQ(Setting("DataFontName"), "");
}

TEST_F(DefaultFontsTest, WindowsFontGoesToTheLabelAndDataKeys) {
  const std::int16_t before = StoredForms(694);
  win::headless::TypeText("t");
  win::headless::PressKey(win::VK_TAB);
  win::headless::TypeText("12");
  win::headless::PressKey(win::VK_RETURN);
  Press(kWindowsFontButton);
  for (const char* key : {"LabelFontName", "DataFontName"}) EXPECT_EQ(Setting(key), "Times New Roman") << key;
  for (const char* key : {"LabelFontSize", "DataFontSize"}) EXPECT_EQ(Setting(key), "12") << key;
  EXPECT_EQ(LineText(kWindowsFontLine), "Windows font: Times New Roman 12.");
  EXPECT_EQ(StoredForms(694), before);
}

// "Helv", the face a fresh settings file names, is not in the font list;
// the window and the dialog show the listed face that draws the same, so
// accepting the dialog at once keeps the windows looking as they do.
TEST_F(DefaultFontsTest, AnUnlistedStoredFaceShowsTheListedFaceThatDrawsTheSame) {
  sys::WritePrivateProfileString("ZORVT", "LabelFontName", "Helv", "ZORVT.INI");
  sys::WritePrivateProfileString("ZORVT", "LabelFontSize", "8", "ZORVT.INI");
  CloseDefaultFontsWindow();
  OpenDefaultFontsWindow(0);
  EXPECT_EQ(LineText(kWindowsFontLine), "Windows font: Arial 8.");
  // Escape ends the dialog should it refuse to take the face it started on.
  win::headless::PressKey(win::VK_RETURN);
  win::headless::PressKey(win::VK_ESCAPE);
  Press(kWindowsFontButton);
  EXPECT_EQ(Setting("LabelFontName"), "Arial");
  EXPECT_EQ(Setting("LabelFontSize"), "8");
}

}  // namespace
}  // namespace datatest

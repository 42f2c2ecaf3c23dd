// The About window as a person meets it: it opens from the frame's About
// command with its name, version and acknowledgement lines (the payroll
// line and the tax tables' date only when payroll is available), its OK
// button has the keyboard, and Return, Tab then Return, Escape or a click
// on OK close it.
#include "shell/about_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "objects/objects_fixture.h"
#include "objects/window_kinds.h"
#include "shell/app_window_proc.h"
#include "win/focus.h"
#include "win/input.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "core/toolbox_windows.h"
#include "win/dialogs.h"
#include "windows/field_keys.h"
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_test_support.h"

namespace {

class AboutWindowTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    ASSERT_TRUE(LoadWindowResourceTable());
    RegisterAboutWindowClass();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
  }
  void TearDown() override {
    PayrollAvailable = false;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    FreeWindowResourceTable();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    ObjectsTest::TearDown();
  }
  // As the program's main loop: keys go through the windows'
  // pre-translation and, offered to it, the front window's dialog handling.
  static void PumpKeys() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      const std::int32_t result = PreTranslateAppMessage(&msg);
      if (result == kKeySwallow) continue;
      win::HWND front = FrontWindow();
      if (result == kKeyOfferToDialog && win::GetFocus() != front && win::IsDialogMessage(front, &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  static void Pump() {
    PumpKeys();
    ProcessAppEvents();
    PumpKeys();
  }
  static AboutWindowController* Open() {
    OpenAboutWindow();
    Pump();
    return static_cast<AboutWindowController*>(GetKindController(kAboutWindowKind));
  }
  static std::vector<std::int32_t> Credits(const AboutWindowController& about) {
    std::vector<std::int32_t> lines;
    for (std::int32_t i = 0; i < kAboutCreditCount; ++i) lines.push_back(about.GetCreditLine(i));
    return lines;
  }
};

TEST_F(AboutWindowTest, OpensWithItsLinesAndTheOkButtonHasTheKeyboard) {
  AboutWindowController* about = Open();
  ASSERT_NE(about, nullptr);
  ASSERT_NE(AboutWindowHandle(), nullptr);
  EXPECT_EQ(Credits(*about), (std::vector<std::int32_t>{10, 1, 2, 4, 5, 6, 7, 0, 0, 0}));
  EXPECT_EQ(std::string(about->AboutFieldText(201).c_str()), GetIndString(kAboutTextList, 1).c_str());
  EXPECT_EQ(std::string(about->AboutFieldText(202).c_str()),
            std::string("Version ") + GetIndString(kAboutVersionList, 1).c_str());
  EXPECT_TRUE(about->AboutFieldText(205).IsEmpty());
  EXPECT_EQ(std::string(about->AboutFieldText(300).c_str()), GetIndString(kAboutCreditList, 10).c_str());
  EXPECT_TRUE(about->AboutFieldText(309).IsEmpty());
  EXPECT_TRUE(about->AboutFieldText(150).IsEmpty());
  EXPECT_EQ(win::GetDlgCtrlID(win::GetFocus()), kAboutCloseButton);
}

TEST_F(AboutWindowTest, WithPayrollTheTaxTablesLineShows) {
  PayrollAvailable = true;
  AboutWindowController* about = Open();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(Credits(*about), (std::vector<std::int32_t>{10, 1, 2, 3, 4, 5, 6, 7, 0, 0}));
  EXPECT_FALSE(about->AboutFieldText(205).IsEmpty());
}

TEST_F(AboutWindowTest, ReturnTabThenReturnEscapeAndOkCloseIt) {
  const std::vector<std::vector<win::UINT>> ways = {{win::VK_RETURN}, {win::VK_TAB, win::VK_RETURN}, {win::VK_ESCAPE}};
  for (const auto& keys : ways) {
    ASSERT_NE(Open(), nullptr);
    for (win::UINT key : keys) {
      win::headless::PressKey(key);
      Pump();
    }
    EXPECT_EQ(AboutWindowHandle(), nullptr) << keys.size() << " keys, first " << keys.front();
    CloseAboutWindow();
  }
  ASSERT_NE(Open(), nullptr);
  win::RECT ok{};
  win::GetWindowRect(win::GetDlgItem(AboutWindowHandle(), kAboutCloseButton), &ok);
  win::headless::Click(win::POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
  Pump();
  EXPECT_EQ(AboutWindowHandle(), nullptr);
}

}  // namespace

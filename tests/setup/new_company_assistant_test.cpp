// The new company file assistant driven as a person would: Return and
// clicks through the pages, the company name required, the fiscal year
// typed in two digits, Back skipping the confirmation page, the short
// accounts list skipping the business type page, a file name with a bad
// character refused, the creation, and Finish handing the new file and its
// administrator's name on. Also the default file names.
#include "setup/new_company_assistant.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "objects/objects_fixture.h"
#include "scoped_env.h"
#include "setup/new_company_settings.h"
#include "setup/users.h"
#include "temp_folder.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/messages.h"

namespace datatest {
namespace {

std::string finishedPath, finishedUser;

class NewCompanyAssistantTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CloseCompanyFile();
    win::headless::Reset();
    finishedPath.clear();
    finishedUser.clear();
    SetNewCompanyFinishProc([](const std::string& path, const std::string& user) {
      finishedPath = path;
      finishedUser = user;
    });
    OpenNewCompanyAssistant(0);
    ASSERT_NE(NewCompanyAssistantHandle(), nullptr);
  }
  void TearDown() override {
    CloseNewCompanyAssistant();
    SetNewCompanyFinishProc(nullptr);
    win::headless::Reset();
    ObjectsTest::TearDown();
  }

  void Pump() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      if (NewCompanyAssistantHandle() != nullptr && win::IsDialogMessage(NewCompanyAssistantHandle(), &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  void Press(unsigned key) {
    win::headless::PressKey(key);
    Pump();
  }
  void Type(const std::string& text) {
    win::headless::TypeText(text);
    Pump();
  }
  void Click(int id) {
    win::SendMessage(win::GetDlgItem(NewCompanyAssistantHandle(), id), win::BM_CLICK, 0, 0);
    Pump();
  }
  void SelectAll() {
    win::headless::InjectKey(win::VK_SHIFT, true);
    win::headless::PressKey(win::VK_END);
    win::headless::InjectKey(win::VK_SHIFT, false);
    win::headless::PressKey(win::VK_HOME);
    win::headless::InjectKey(win::VK_SHIFT, true);
    win::headless::PressKey(win::VK_END);
    win::headless::InjectKey(win::VK_SHIFT, false);
    Pump();
  }

  TempFolder data_;
  ScopedEnv dataHome_{"XDG_DATA_HOME", data_.Path().c_str()};
};

TEST_F(NewCompanyAssistantTest, ANewcomerWalksThroughEveryPageToANewFile) {
  EXPECT_EQ(NewCompanyAssistantPage(), 0);
  Press(win::VK_RETURN);
  ASSERT_EQ(NewCompanyAssistantPage(), 1);
  alertsShown.clear();
  Press(win::VK_RETURN);
  EXPECT_EQ(NewCompanyAssistantPage(), 1) << "the company name is required";
  EXPECT_FALSE(alertsShown.empty());
  Type("Harbor Lane Supply");
  Press(win::VK_TAB);
  Type("12 Harbor Lane");
  Press(win::VK_TAB);
  Type("207-555-0100");
  Press(win::VK_TAB);
  Type("207-555-0199");
  Press(win::VK_TAB);
  Type("01-2345678");
  Press(win::VK_RETURN);
  ASSERT_EQ(NewCompanyAssistantPage(), 2);
  SelectAll();
  Type("24");
  Press(win::VK_TAB);
  Press(win::VK_UP);  // November is the last month
  Press(win::VK_RETURN);
  ASSERT_EQ(NewCompanyAssistantPage(), 3);
  EXPECT_EQ(NewCompany.fiscalYear, 2024);
  EXPECT_EQ(NewCompany.lastFiscalMonth, 11);
  Press(win::VK_RETURN);
  ASSERT_EQ(NewCompanyAssistantPage(), 4);
  Click(kAssistantBack);
  EXPECT_EQ(NewCompanyAssistantPage(), 2) << "Back from the accounts list skips the confirmation";
  Press(win::VK_RETURN);
  Press(win::VK_RETURN);
  ASSERT_EQ(NewCompanyAssistantPage(), 4);
  Click(kAssistantChoiceBase + 2);  // a short list of accounts
  Press(win::VK_RETURN);
  ASSERT_EQ(NewCompanyAssistantPage(), 6) << "the short list needs no kind of business";
  Click(kAssistantBack);
  ASSERT_EQ(NewCompanyAssistantPage(), 4);
  Click(kAssistantChoiceBase + 1);
  Click(kAssistantNext);
  ASSERT_EQ(NewCompanyAssistantPage(), 5);
  Click(kAssistantNext);
  ASSERT_EQ(NewCompanyAssistantPage(), 6);
  win::SetFocus(win::GetDlgItem(NewCompanyAssistantHandle(), kAssistantFilePath));
  SelectAll();
  Type(".hidden");
  alertsShown.clear();
  Press(win::VK_RETURN);
  EXPECT_EQ(NewCompanyAssistantPage(), 6) << "a leading period is refused";
  EXPECT_FALSE(alertsShown.empty());
  SelectAll();
  Type("sub/harbor");
  Press(win::VK_RETURN);
  EXPECT_EQ(NewCompanyAssistantPage(), 6) << "a folder that does not exist is refused";
  SelectAll();
  Type("Harbor Lane");
  Press(win::VK_RETURN);
  ASSERT_EQ(NewCompanyAssistantPage(), 8);
  Press(win::VK_RETURN);
  EXPECT_EQ(NewCompanyAssistantHandle(), nullptr);
  const std::string expected = data_.Path() + "/zorv/Harbor Lane.zrv";
  EXPECT_EQ(finishedPath, expected);
  EXPECT_EQ(finishedUser, "Administrator");
  ASSERT_TRUE(std::filesystem::exists(expected));
  // The file holds what was typed, and its administrator has no password.
  CompanyFileSpec.SetPath(expected.c_str());
  ASSERT_EQ(OpenCompanyFile(), kOpenDone);
  ASSERT_EQ(RegisterMultiUserSession(1), 0);
  EXPECT_EQ(GetCompanyShort(kCompanyFiscalYearOffset), 2024);
  EXPECT_EQ(GetCompanyShort(kCompanyLastFiscalMonthOffset), 11);
  // Each field of the company page lands in its own numbered text.
  const struct {
    std::int16_t text;
    const char* typed;
  } kTexts[] = {{1, "12 Harbor Lane"}, {2, "207-555-0100"}, {18, "207-555-0199"}, {3, "01-2345678"}};
  for (const auto& t : kTexts) EXPECT_STREQ(GetCompanyText(t.text).c_str(), t.typed) << "text " << t.text;
  const std::int32_t admin = FindUserRecordByName(finishedUser.c_str());
  EXPECT_TRUE(PasswordMatches(admin, ""));
  CloseCompanyFile();
}

TEST_F(NewCompanyAssistantTest, CancelAsksBeforeClosing) {
  alertAnswer = 2;
  Press(win::VK_ESCAPE);
  EXPECT_NE(NewCompanyAssistantHandle(), nullptr) << "answered No";
  alertAnswer = 1;
  Press(win::VK_ESCAPE);
  EXPECT_EQ(NewCompanyAssistantHandle(), nullptr);
  EXPECT_TRUE(finishedPath.empty());
}

// The mouse moved over the step list marks the step under it, and only
// while it is there, also when it leaves the window by its edge; the steps
// are 30 pixels apart from y 20 at x 16.
TEST_F(NewCompanyAssistantTest, TheStepUnderTheMouseIsMarked) {
  const auto moveTo = [this](int x, int y) {
    win::POINT at{x, y};
    win::ClientToScreen(NewCompanyAssistantHandle(), &at);
    win::headless::InjectMouseMove(at);
    Pump();
  };
  struct Case {
    int x, y, step;
  } const cases[] = {{40, 30, 0}, {40, 95, 2}, {170, 175, 5}, {40, 45, -1}, {300, 30, -1}, {40, 30, 0}, {10, 30, -1}, {40, 30, 0}, {-20, 30, -1}, {40, 30, 0}, {40, 900, -1}};
  for (const Case& c : cases) {
    moveTo(c.x, c.y);
    EXPECT_EQ(NewCompanyAssistantHoverStep(), c.step) << c.x << "," << c.y;
  }
}

TEST(NewCompanyFileNames, DefaultNamesAndTypedNames) {
  SetResourceFolder(TestBinFolder().c_str());
  OpenApplicationResourceFiles();
  EXPECT_EQ(DefaultFileName("Harbor Lane Supply"), "Harbor Lane Supply.zrv");
  EXPECT_EQ(DefaultFileName("A/B: C*D"), "A_B_ C_D.zrv");
  EXPECT_EQ(DefaultFileName("...Dots"), "Dots.zrv");
  EXPECT_EQ(DefaultFileName("***"), "New Company.zrv");
  EXPECT_EQ(DefaultFileName(std::string(40, 'x')), std::string(27, 'x') + ".zrv");
  for (const char* bad : {"", ".zrv", "a/b.zrv", "a\\b.zrv", "a*b.zrv", "-a.zrv"}) {
    EXPECT_FALSE(IsAllowedCompanyFileName(bad)) << bad;
  }
  for (const char* good : {"Harbor Lane.zrv", "A&B (2024).zrv", "x"}) EXPECT_TRUE(IsAllowedCompanyFileName(good)) << good;
  CloseResourceFiles();
}

}  // namespace
}  // namespace datatest

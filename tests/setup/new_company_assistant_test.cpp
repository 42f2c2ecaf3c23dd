// The new company file assistant driven as a person would: Return and
// clicks on the controls of its window layout through the pages, the
// company name required, Return in the address starting a new line, the
// fiscal year typed in two digits, its last month chosen from its pop-up
// with the mouse and the first month to enter with the keyboard, Back
// skipping the confirmation page, the short accounts list skipping the
// business type page, the industry and kind of business chosen from their
// pop-up and list, a file name with a bad character refused, the
// creation, and Finish handing the new file and its administrator's name
// on. Also Tab through the layout's order, the step under the mouse and
// the default file names.
#include "setup/new_company_assistant.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/drawing_port.h"
#include "gfx/gdi.h"
#include "scoped_env.h"
#include "setup/layout_window_fixture.h"
#include "setup/new_company_settings.h"
#include "setup/users.h"
#include "temp_folder.h"
#include "win/focus.h"
#include "win/timers.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

std::string finishedPath, finishedUser;

class NewCompanyAssistantTest : public LayoutWindowTest {
 protected:
  void SetUp() override {
    LayoutWindowTest::SetUp();
    CloseCompanyFile();
    finishedPath.clear();
    finishedUser.clear();
    SetNewCompanyFinishProc([](const std::string& path, const std::string& user) {
      finishedPath = path;
      finishedUser = user;
    });
    OpenNewCompanyAssistant(0);
    Pump();
    ASSERT_NE(NewCompanyAssistantHandle(), nullptr);
  }
  void TearDown() override {
    CloseNewCompanyAssistant();
    SetNewCompanyFinishProc(nullptr);
    LayoutWindowTest::TearDown();
  }

  static std::int32_t Slot() { return FindWindowSlot(kNewCompanyAssistantKind); }
  static void Press(unsigned key) {
    win::headless::PressKey(key);
    Pump();
  }
  static void Type(const std::string& text) {
    win::headless::TypeText(text);
    Pump();
  }
  static void Click(int id) { ClickControl(kNewCompanyAssistantKind, id); }
  // Selects the whole text of the field in edit with the keyboard.
  static void SelectAll() {
    win::headless::PressKey(win::VK_HOME);
    win::headless::InjectKey(win::VK_SHIFT, true);
    win::headless::PressKey(win::VK_END);
    win::headless::InjectKey(win::VK_SHIFT, false);
    Pump();
  }
  // The next pop-up list to drop takes its entry (from 1) by Down and
  // Return once it is down.
  static void AnswerPopupWith(int entry) {
    static int downs = 0;
    downs = entry;
    win::SetTimer(nullptr, 0, 20, [](win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
      win::KillTimer(nullptr, id);
      win::headless::PressKey(win::VK_HOME);  // from the first entry, whichever is shown
      for (int i = 1; i < downs; ++i) win::headless::PressKey(win::VK_DOWN);
      win::headless::PressKey(win::VK_RETURN);
    });
  }
  // Presses on the pop-up field and takes its entry.
  static void ChoosePopupEntry(std::int32_t popup, int entry) {
    AnswerPopupWith(entry);
    ClickField(kNewCompanyAssistantKind, popup);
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
  EXPECT_EQ(FieldInEdit(kNewCompanyAssistantKind), kAssistantCompanyName);
  Type("Harbor Lane Supply");
  Press(win::VK_TAB);
  Type("12 Harbor Lane");
  Press(win::VK_RETURN);
  EXPECT_EQ(NewCompanyAssistantPage(), 1) << "Return in the address starts a new line";
  Type("Suite 4");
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
  ChoosePopupEntry(kAssistantLastMonth, 11);  // November
  Press(win::VK_TAB);
  AnswerPopupWith(3);
  Press(win::VK_SPACE);  // the first month to enter from the keyboard: March
  Press(win::VK_RETURN);
  ASSERT_EQ(NewCompanyAssistantPage(), 3);
  EXPECT_EQ(NewCompany.fiscalYear, 2024);
  EXPECT_EQ(NewCompany.lastFiscalMonth, 11);
  EXPECT_EQ(NewCompany.conversionMonth, 3);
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
  ChoosePopupEntry(kAssistantIndustry, 2);
  EXPECT_EQ(NewCompany.industryGroup, 2);
  EXPECT_EQ(NewCompany.businessType, 1) << "a new industry starts from its first kind of business";
  ClickField(kNewCompanyAssistantKind, kAssistantBusinessTypeCell + 1);
  EXPECT_EQ(NewCompany.businessType, 2) << "the second row of the kinds of business";
  Click(kAssistantNext);
  ASSERT_EQ(NewCompanyAssistantPage(), 6);
  EXPECT_EQ(FieldInEdit(kNewCompanyAssistantKind), kAssistantFilePath);
  EXPECT_EQ(NewCompanyAssistantText(kAssistantFilePath), data_.Path() + "/zorv/Harbor Lane Supply.zrv");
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
  } kTexts[] = {{1, "12 Harbor Lane\r\nSuite 4"}, {2, "207-555-0100"}, {18, "207-555-0199"}, {3, "01-2345678"}};
  for (const auto& t : kTexts) EXPECT_STREQ(GetCompanyText(t.text).c_str(), t.typed) << "text " << t.text;
  const std::int32_t admin = FindUserRecordByName(finishedUser.c_str());
  EXPECT_TRUE(PasswordMatches(admin, ""));
  CloseCompanyFile();
}

// The fields and controls are the layout's, and Tab follows its order,
// passing over what the page does not show.
TEST_F(NewCompanyAssistantTest, TabFollowsTheLayoutsOrderOverThePageShown) {
  for (std::int32_t field : {kAssistantCompanyName, kAssistantAddress, kAssistantFiscalYear, kAssistantFilePath,
                             kAssistantLastMonth, kAssistantIndustry, kAssistantBusinessTypeCell,
                             kAssistantPreviewCell}) {
    EXPECT_GE(FindFieldIndexById(field, Slot()), 0) << field;
  }
  for (int control : {kAssistantNext, kAssistantBack, kAssistantCancel, kAssistantFinish, kAssistantBrowse,
                      kAssistantChoiceBase + 1}) {
    EXPECT_NE(FindChildWindowById(control, Slot()), nullptr) << control;
  }
  Press(win::VK_RETURN);
  ASSERT_EQ(NewCompanyAssistantPage(), 1);
  ASSERT_EQ(FocusId(kNewCompanyAssistantKind), kAssistantCompanyName);
  EXPECT_EQ(TabOrder(kNewCompanyAssistantKind, 9),
            (std::vector<int>{kAssistantAddress, kAssistantPhone, kAssistantFax, kAssistantTaxId, kAssistantEmail,
                              kAssistantBack, kAssistantNext, kAssistantCancel, kAssistantCompanyName}));
  Type("Harbor Lane Supply");
  Press(win::VK_RETURN);
  ASSERT_EQ(NewCompanyAssistantPage(), 2);
  EXPECT_EQ(TabOrder(kNewCompanyAssistantKind, 7),
            (std::vector<int>{kAssistantLastMonth, kAssistantConversionMonth, kAssistantPeriods, kAssistantBack,
                              kAssistantNext, kAssistantCancel, kAssistantFiscalYear}));
}

// The confirmation page's texts fit their fields on every line they wrap
// to, as the page draws them: a last line cut at its foot turns the comma
// of "December 31, 2026" into a period.
TEST_F(NewCompanyAssistantTest, TheConfirmationTextsFitTheirFields) {
  Press(win::VK_RETURN);
  Type("Harbor Lane Supply");
  Press(win::VK_RETURN);
  ASSERT_EQ(NewCompanyAssistantPage(), 2);
  ChoosePopupEntry(kAssistantLastMonth, 9);  // September, the longest month name
  Press(win::VK_RETURN);
  ASSERT_EQ(NewCompanyAssistantPage(), 3);
  const std::int32_t n = Slot();
  win::UpdateWindow(AppWindows[n].hwnd);
  SelectWindowPort(n);
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  ASSERT_NE(dc, nullptr);
  WindowController* assistant = GetKindController(kNewCompanyAssistantKind);
  for (const std::int32_t field : {1012, 1013, 1014}) {
    gdi::RECT shown = GetFieldRectById(field, n);
    shown.left += 3;
    shown.right -= 3;
    gdi::RECT needed = shown;
    const sys::CString text = assistant->FieldText(field);
    ASSERT_FALSE(text.IsEmpty()) << field;
    gdi::DrawText(dc, text.c_str(), -1, &needed, gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
    EXPECT_LE(needed.bottom, shown.bottom) << field << ": " << text.c_str();
  }
  if (release) ReleasePortDC(dc);
}

// The kinds of business are chosen from the keyboard: Tab from the
// industry reaches their list, whose few rows need no scrolling, the arrow
// keys choose a kind and the accounts shown follow; Tab goes on to those.
TEST_F(NewCompanyAssistantTest, TheKindsOfBusinessAreChosenWithTheKeys) {
  Press(win::VK_RETURN);
  Type("Harbor Lane Supply");
  for (int page = 1; page < 5; ++page) Press(win::VK_RETURN);
  ASSERT_EQ(NewCompanyAssistantPage(), 5);
  ASSERT_EQ(FocusId(kNewCompanyAssistantKind), kAssistantIndustry);
  ASSERT_EQ(NewCompany.businessType, 1);
  const std::int16_t firstChart = NewCompanyChartTemplate(NewCompany);
  Press(win::VK_TAB);
  EXPECT_EQ(FocusId(kNewCompanyAssistantKind), kControlIdBase + kAssistantBusinessType);
  Press(win::VK_DOWN);
  Press(win::VK_DOWN);
  EXPECT_EQ(NewCompany.businessType, 3);
  EXPECT_NE(NewCompanyChartTemplate(NewCompany), firstChart) << "the accounts of the third kind";
  Press(win::VK_UP);
  EXPECT_EQ(NewCompany.businessType, 2);
  Press(win::VK_TAB);
  EXPECT_EQ(FocusId(kNewCompanyAssistantKind), kControlIdBase + kAssistantPreview);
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
// while it is there, also when it leaves the window: each step's line is a
// zone of the layout (fields 102, 104, ... 112).
TEST_F(NewCompanyAssistantTest, TheStepUnderTheMouseIsMarked) {
  const auto zone = [](int step) { return GetFieldRectById(102 + 2 * step, Slot()); };
  const auto middle = [&zone](int step) {
    const win::RECT r = zone(step);
    return win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  struct Case {
    win::POINT at;
    int step;
  } const cases[] = {{middle(0), 0},
                     {middle(2), 2},
                     {{zone(5).right - 1, zone(5).bottom - 1}, 5},
                     {{middle(0).x, zone(0).bottom + 1}, -1},
                     {{zone(0).right + 100, middle(0).y}, -1},
                     {middle(0), 0},
                     {{zone(0).left - 2, middle(0).y}, -1},
                     {middle(0), 0},
                     {{-20, middle(0).y}, -1},
                     {middle(0), 0},
                     {{middle(0).x, 900}, -1}};
  for (const Case& c : cases) {
    TrackHotField(Slot(), c.at);
    EXPECT_EQ(NewCompanyAssistantHoverStep(), c.step) << c.at.x << "," << c.at.y;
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
  for (const char* good : {"Harbor Lane.zrv", "A&B (2024).zrv", "x"}) {
    EXPECT_TRUE(IsAllowedCompanyFileName(good)) << good;
  }
  CloseResourceFiles();
}

}  // namespace
}  // namespace datatest

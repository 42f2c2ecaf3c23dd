// The combine window over a company file of 300 accounts, driven as a
// person would: the account to keep is the window's record, the account to
// merge is typed into its name field and committed with Tab, and Combine
// merges it and closes the window. Naming the same account on both sides,
// combining with nothing chosen and an empty candidate list are refused
// with their messages; the record noun names the title and the button.
// Pictures of the window go to ZORV_SCREENSHOTS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "data/record_navigation.h"
#include "objects/combine_window_controller.h"
#include "objects/display_names.h"
#include "objects/objects_fixture.h"
#include "objects/test_list_window.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/window.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "picture_folder.h"

namespace {

using namespace listwindow;

constexpr std::int32_t kCombineWindow = 9975;
constexpr std::int32_t kCombineKind = 230;
constexpr std::int16_t kCandidates = 212;
constexpr std::int32_t kAccountMessages = 9976;

std::string PicturePath(const char* name) { return PictureFile(name); }

win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_VISIBLE,
                                        0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
    return 0;
  }
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

void Pump() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
}

std::vector<std::int16_t> alerts;
std::vector<std::string> alertTexts;

std::int16_t RecordAlert(std::int16_t alertId) {
  alerts.push_back(alertId);
  alertTexts.emplace_back(GetParamText(0).c_str());
  return 1;
}

class AccountCombine : public CombineDocument {
 public:
  AccountCombine(std::int32_t messages)
      : CombineDocument(new RecordObject(kAccountType, 0, messages, 1), new RecordObject(kAccountType, 0, messages, 1)) {}
  std::int32_t FirstListNumber() override { return kCandidates; }
  std::int32_t SecondListNumber() override { return kCandidates; }
  void AfterMerge() override { ++merges; }
  int merges = 0;
};

class AccountCombineController : public CombineWindowController {
 public:
  explicit AccountCombineController(std::int32_t messages = kAccountMessages)
      : CombineWindowController(kCombineKind, new AccountCombine(messages), new TypeAheadLookup(kCandidates, 6, 50),
                                new TypeAheadLookup(kCandidates, 6, 50)) {}
  sys::CString RecordText(std::int32_t id, std::int32_t line) override {
    if (id == 0) return sys::CString();
    return line == 0 ? Account_GetDisplayName(id) : Account_GetName(id);
  }
  std::int32_t NameMaxLength(std::int32_t /*flag*/) override { return 50; }
  AccountCombine& Accounts() { return static_cast<AccountCombine&>(Document()); }
};

class CombineWindowTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    win::headless::Reset();
    ObjectsTest::SetUp();
    ResetWindowTable();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    win::WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
    win::WNDCLASS childClass{0,       ListChildProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                             nullptr, nullptr,       kChildWindowClass};
    win::RegisterClass(&frameClass);
    win::RegisterClass(&childClass);
    FrameWindow = win::CreateWindow("ZORVFrameClass", "Frame", win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN, 0,
                                    0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    win::ShowWindow(FrameWindow, win::SW_SHOW);
    AddAccounts(300);
    SetRecordListCase(kCandidates, AppendAccounts);
    alerts.clear();
    alertTexts.clear();
    SetAlertResponder(RecordAlert);
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearControllerClasses();
    FreeAllRecordLists();
    SetRecordListCase(kCandidates, nullptr);
    ClearAppEventQueues();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ObjectsTest::TearDown();
  }

  // Opens the window with the account of row keptRow of the candidates as
  // the record to keep.
  AccountCombineController* Open(std::int32_t keptRow) {
    RegisterControllerClass(kCombineKind, [](std::int32_t) -> WindowController* {
      return new AccountCombineController();
    });
    if (OpenAppWindow(kCombineKind, kCombineWindow) != 1) return nullptr;
    DispatchKindOpen(kCombineKind);
    Pump();
    auto* controller = static_cast<AccountCombineController*>(GetKindController(kCombineKind));
    if (controller != nullptr) controller->SetRecordId(Account(keptRow));
    Pump();
    return controller;
  }
  static std::int32_t Account(std::int32_t row) {
    BuildRecordList(kCandidates);
    return RecordListBlock(kCandidates)[row];
  }
  static void TypeIntoEdit(const sys::CString& text) {
    win::headless::PressKey(win::VK_END);
    for (int i = 0; i < 12; ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text.c_str());
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
  static win::POINT Centre(const win::RECT& r, win::HWND hwnd) {
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(hwnd, &p);
    return p;
  }
  static void ClickButton(std::int32_t id) {
    win::RECT r{};
    win::GetWindowRect(win::GetDlgItem(AppWindows[CurrentWindow].hwnd, id), &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
  }
  static bool CloseQueued() {
    for (std::int32_t i = 0; i < CountAppEvents(kCloseKindQueue); ++i) {
      if (GetAppEvent(kCloseKindQueue, i).first == kCombineKind) return true;
    }
    return false;
  }
  static std::string WindowText(win::HWND hwnd) {
    char text[128] = {};
    win::GetWindowText(hwnd, text, sizeof text);
    return text;
  }
};

TEST_F(CombineWindowTest, TypingTheAccountToMergeAndPressingCombineMergesItAndClosesTheWindow) {
  AccountCombineController* controller = Open(0);
  ASSERT_NE(controller, nullptr);
  const AppWindowSlot& slot = AppWindows[CurrentWindow];
  EXPECT_EQ(WindowText(slot.hwnd), "Combine Accounts");
  EXPECT_EQ(WindowText(win::GetDlgItem(slot.hwnd, kOkButtonId)), "Combine Accounts");
  // The second layout's fields stay hidden; the kept side shows the account.
  EXPECT_TRUE(IsFieldHiddenById(21, CurrentWindow));
  EXPECT_TRUE(IsFieldHiddenById(26, CurrentWindow));
  EXPECT_EQ(GetWindowFieldValueById(16, CurrentWindow), Account(0));
  EXPECT_EQ(slot.editFieldId, 11);
  EXPECT_FALSE(win::IsWindowEnabled(win::GetDlgItem(slot.hwnd, kOkButtonId)));

  const std::int32_t merged = Account(7);
  TypeIntoEdit(Account_GetDisplayName(merged));
  EXPECT_EQ(controller->MergedId(), merged);
  EXPECT_EQ(GetWindowFieldValueById(11, CurrentWindow), merged);
  EXPECT_TRUE(win::IsWindowEnabled(win::GetDlgItem(slot.hwnd, kOkButtonId)));
  win::InvalidateRect(slot.hwnd, nullptr, 1);
  Pump();
  win::headless::SaveWindowPNG(FrameWindow, PicturePath("combine_window_chosen.png").c_str());

  ClickButton(kOkButtonId);
  EXPECT_EQ(controller->Accounts().merges, 1);
  EXPECT_EQ(GetKey(kAccountType, merged), 0);
  EXPECT_NE(GetKey(kAccountType, Account(0)), 0);
  EXPECT_TRUE(CloseQueued());
  EXPECT_TRUE(alerts.empty());
}

TEST_F(CombineWindowTest, TheSameAccountTwiceNothingChosenOrNoCandidatesAreRefused) {
  AccountCombineController* controller = Open(0);
  ASSERT_NE(controller, nullptr);
  const std::int32_t kept = Account(0), other = Account(3);

  // Nothing chosen to merge: the message of error 10, the window stays.
  EXPECT_EQ(controller->RunCombine(), 0);
  EXPECT_EQ(alertTexts, std::vector<std::string>{"No record was chosen to combine with."});
  EXPECT_FALSE(CloseQueued());

  // The same account on both sides: combining says so and merges nothing.
  alertTexts.clear();
  controller->SetMergedId(kept);
  EXPECT_EQ(controller->RunCombine(), 0);
  EXPECT_EQ(alertTexts, std::vector<std::string>{"A record cannot be combined with itself."});
  EXPECT_NE(GetKey(kAccountType, kept), 0);
  // Choosing as the kept account the one being merged clears the merged side.
  controller->SetMergedId(other);
  controller->SetRecordId(other);
  EXPECT_EQ(controller->KeptId(), other);
  EXPECT_EQ(controller->MergedId(), 0);

  // An empty candidate list: the list button gives error 2 and the edit
  // moves to the kept account's name.
  alertTexts.clear();
  SetRecordListCase(kCandidates, [](std::int16_t) {});
  win::headless::Click(Centre(GetFieldRectById(12, CurrentWindow), AppWindows[CurrentWindow].hwnd));
  Pump();
  EXPECT_EQ(AppWindows[CurrentWindow].editFieldId, 16);
  EXPECT_EQ(controller->MergedId(), 0);
}

TEST_F(CombineWindowTest, TheRecordNounIsCapitalisedAndPlural) {
  const struct {
    std::int32_t messages;
    const char* noun;
  } cases[] = {{kAccountMessages, "Accounts"}, {9977, "Categories"}, {9978, "Classes"}};
  for (const auto& c : cases) {
    AccountCombineController controller(c.messages);
    EXPECT_EQ(std::string(controller.RecordTypeNoun(true, true).c_str()), c.noun);
  }
  AccountCombineController controller;
  EXPECT_EQ(std::string(controller.RecordTypeNoun(false, false).c_str()), "account");
}

}  // namespace

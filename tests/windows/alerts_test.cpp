// Alerts and the dialog manager: alerts built from their item lists with
// their parameters, icon and buttons, questions by length and default, the
// quiet run, deferred messages, modeless dialogs and the fatal dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "gfx/gdi.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/rects.h"
#include "win/timers.h"
#include "window_test_support.h"
#include "windows/deferred_messages.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"

namespace window_test {
namespace {

// Runs the check while the next modal alert is up, then answers it with
// the key.
std::function<void(win::HWND)> whileUp;
win::UINT answerKey = win::VK_RETURN;

void OnTimer(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  win::HWND dialog = win::GetActiveWindow();
  if (whileUp) whileUp(dialog);
  whileUp = nullptr;
  win::headless::PressKey(answerKey);
}

std::string ItemText(win::HWND dialog, int id) {
  char text[256] = "";
  win::GetWindowText(win::GetDlgItem(dialog, id), text, sizeof text);
  return text;
}

// The font a control without one of its own draws in.
gdi::HGDIOBJ NewInterfaceFont() {
  gdi::LOGFONT face{};
  face.lfHeight = -11;
  face.lfWeight = gdi::FW_NORMAL;
  std::snprintf(face.lfFaceName, sizeof face.lfFaceName, "%s", "MS Sans Serif");
  return gdi::CreateFontIndirect(&face);
}

class AlertTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetAlertResponder(nullptr);
    SetAlertCommandLine("");
    ProgramFailureFlag = 0;
    answerKey = win::VK_RETURN;
  }
  void TearDown() override {
    SetAlertCommandLine("");
    InstallMessageDeferral(nullptr);
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    WindowTest::TearDown();
  }
  std::int16_t Run(std::function<std::int16_t()> show, std::function<void(win::HWND)> check) {
    whileUp = std::move(check);
    win::SetTimer(nullptr, 0, 10, OnTimer);
    return show();
  }
};

TEST_F(AlertTest, AnAlertShowsItsParametersIconAndButtons) {
  ParamText("The year has ended.", "", "", "");
  ProgramFailureFlag = 1;
  bool seen = false;
  std::int16_t button = Run([] { return AlertKind1(kMessageAlert); }, [&](win::HWND dialog) {
    seen = true;
    EXPECT_EQ(ProgramFailureFlag, 0);  // an alert sees no failure
    EXPECT_EQ(ItemText(dialog, 1), "OK");
    EXPECT_EQ(ItemText(dialog, 2), "The year has ended.");
    ASSERT_NE(win::GetDlgItem(dialog, kAlertIconItem), nullptr);
    win::RECT icon, text, overlap;
    win::GetWindowRect(win::GetDlgItem(dialog, kAlertIconItem), &icon);
    win::GetWindowRect(win::GetDlgItem(dialog, 2), &text);
    EXPECT_FALSE(win::IntersectRect(&overlap, &icon, &text)) << "the icon covers none of the text's lines";
    EXPECT_EQ(win::GetFocus(), win::GetDlgItem(dialog, 1));
    EXPECT_TRUE(win::headless::SaveWindowPNG(dialog, PicturePath("alert_with_icon.png").c_str()));
  });
  EXPECT_TRUE(seen);
  EXPECT_EQ(button, 1);
  EXPECT_EQ(ProgramFailureFlag, 1);  // and leaves the caller's

  Run([] { return AlertKind0(kMessageAlert); },
      [](win::HWND dialog) { EXPECT_EQ(win::GetDlgItem(dialog, kAlertIconItem), nullptr); });
  EXPECT_EQ(ShowAlert(kMessageAlert, 4), 0);
  EXPECT_EQ(AlertKind0(999), 0);  // no such alert
}

// A plain message has no icon, so its text keeps no empty column for one:
// it starts as far from the left edge as it ends from the right.
TEST_F(AlertTest, AMessageWithoutAnIconStartsItsTextAtTheMargin) {
  bool seen = false;
  Run(
      [] {
        ShowMessage("The payroll tax tables dated 1/1/26 are now loaded into this company file.");
        return std::int16_t{1};
      },
      [&](win::HWND dialog) {
        seen = true;
        ASSERT_EQ(win::GetDlgItem(dialog, kAlertIconItem), nullptr);
        win::RECT client{}, text{};
        win::GetClientRect(dialog, &client);
        win::GetWindowRect(win::GetDlgItem(dialog, 2), &text);
        win::POINT corner{text.left, text.top}, far{text.right, text.bottom};
        win::ScreenToClient(dialog, &corner);
        win::ScreenToClient(dialog, &far);
        EXPECT_LE(std::abs((corner.x - client.left) - (client.right - far.x)), 2)
            << "left margin " << corner.x - client.left << ", right margin " << client.right - far.x;
        EXPECT_TRUE(win::headless::SaveWindowPNG(dialog, PicturePath("message_without_icon.png").c_str()));
      });
  EXPECT_TRUE(seen);
}

// Each button of the time-billing and timesheet alerts holds its whole
// text in its own font, with room for its frame.
TEST_F(AlertTest, TheTimeBillingAlertsButtonsHoldTheirWholeTexts) {
  constexpr int kFrameRoom = 6;
  const gdi::HGDIOBJ interfaceFont = NewInterfaceFont();
  for (const std::int16_t alert : {152, 414, 647, 678, 701, 1599}) {
    SCOPED_TRACE(alert);
    DialogItem items[8];
    std::int32_t count = 0;
    ASSERT_TRUE(ReadDialogItems(alert, items, 8, &count));
    Run([alert] { return ShowAlert(alert, 0); }, [&](win::HWND dialog) {
      for (int id = 1; id <= count; ++id) {
        if (items[id - 1].kind != kItemPushButton) continue;
        win::HWND button = win::GetDlgItem(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        const std::string text = ItemText(dialog, id);
        win::HDC dc = win::GetDC(button);
        const auto font = reinterpret_cast<gdi::HGDIOBJ>(win::SendMessage(button, win::WM_GETFONT, 0, 0));
        const gdi::HGDIOBJ before = gdi::SelectObject(dc, font != nullptr ? font : interfaceFont);
        gdi::SIZE size{};
        gdi::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        gdi::SelectObject(dc, before);
        win::ReleaseDC(button, dc);
        win::RECT client{};
        win::GetClientRect(button, &client);
        EXPECT_LE(size.cx + kFrameRoom, client.right - client.left) << "button " << id << " \"" << text << "\"";
      }
    });
  }
  gdi::DeleteObject(interfaceFont);
}

// An alert takes the size its resource declares, and each of its texts
// wraps within its own item: the category basis question with its longest
// paragraphs shows every line.
TEST_F(AlertTest, AnAlertKeepsItsDeclaredSizeAndEveryLineOfItsTexts) {
  constexpr std::int16_t kBasisQuestion = 691;
  constexpr int kDeclaredWidth = 420, kDeclaredHeight = 150;
  constexpr int kUnitRoundingLoss = 4;
  const std::int32_t categoryTexts = 7100;
  ParamText(GetIndString(categoryTexts, 40).c_str(), GetIndString(categoryTexts, 41).c_str(), "", "");
  DialogItem items[8];
  std::int32_t count = 0;
  ASSERT_TRUE(ReadDialogItems(kBasisQuestion, items, 8, &count));
  const gdi::HGDIOBJ interfaceFont = NewInterfaceFont();
  Run([] { return ShowAlert(kBasisQuestion, 0); }, [&](win::HWND dialog) {
    win::RECT client{};
    win::GetClientRect(dialog, &client);
    EXPECT_GE(client.right, kDeclaredWidth - kUnitRoundingLoss);
    EXPECT_GE(client.bottom, kDeclaredHeight - kUnitRoundingLoss);
    for (int id = 1; id <= count; ++id) {
      if (items[id - 1].kind != kItemStaticText) continue;
      win::HWND text = win::GetDlgItem(dialog, id);
      ASSERT_NE(text, nullptr) << id;
      const std::string words = ItemText(dialog, id);
      win::RECT box{};
      win::GetClientRect(text, &box);
      win::RECT needed = box;
      win::HDC dc = win::GetDC(text);
      const auto font = reinterpret_cast<gdi::HGDIOBJ>(win::SendMessage(text, win::WM_GETFONT, 0, 0));
      const gdi::HGDIOBJ before = gdi::SelectObject(dc, font != nullptr ? font : interfaceFont);
      gdi::DrawText(dc, words.c_str(), static_cast<int>(words.size()), &needed,
                    gdi::DT_WORDBREAK | gdi::DT_NOPREFIX | gdi::DT_CALCRECT);
      gdi::SelectObject(dc, before);
      win::ReleaseDC(text, dc);
      EXPECT_LE(needed.bottom, box.bottom) << "text " << id << " \"" << words << "\"";
    }
    EXPECT_TRUE(win::headless::SaveWindowPNG(dialog, PicturePath("basis_question.png").c_str()));
  });
  gdi::DeleteObject(interfaceFont);
}

TEST_F(AlertTest, AQuestionWithNoDefaultAnswersNoOnReturn) {
  bool answer = true;
  Run(
      [&] {
        answer = AskQuestion("Delete this account", "", "", "", 0, 0, 0, -1, false);
        return 0;
      },
      [](win::HWND dialog) {
        EXPECT_EQ(ItemText(dialog, 3), "Delete this account.");
        EXPECT_EQ(win::GetFocus(), win::GetDlgItem(dialog, 2));  // alert 134: No is the default
        EXPECT_TRUE(win::headless::SaveWindowPNG(dialog, PicturePath("question.png").c_str()));
      });
  EXPECT_FALSE(answer);
}

TEST_F(AlertTest, AClickOnAnotherItemEndsWithTheNearestButtonBelowIt) {
  ParamText("Go on?", "", "", "");
  std::int16_t button = Run([] { return ShowMessageVariant("Go on?", 0); }, [](win::HWND dialog) {
    win::SendMessage(dialog, win::WM_COMMAND, 3, reinterpret_cast<win::LPARAM>(win::GetDlgItem(dialog, 3)));
  });
  EXPECT_EQ(button, 2);
  EXPECT_EQ(ProgramFailureFlag, 1);  // the variant's cancel
}

std::vector<std::int16_t> askedAlerts;
std::int16_t AnswerNo(std::int16_t alertId) {
  askedAlerts.push_back(alertId);
  return 2;
}

TEST_F(AlertTest, QuestionsPickTheirAlertByLengthAndDefault) {
  SetAlertResponder(AnswerNo);
  askedAlerts.clear();
  std::string longText(121, 'x');
  EXPECT_FALSE(AskQuestion("Sure?", "", "", "", 0, 0, 0, 5, false));
  EXPECT_STREQ(GetParamText(0), "Sure?");
  AskQuestion("Sure", "", "", "", 0, 0, 0, -1, false);
  EXPECT_STREQ(GetParamText(0), "Sure.");
  AskQuestion("Line 2", "", "", "", 0, 0, 0, 1, false);
  EXPECT_STREQ(GetParamText(0), "Line 2");
  AskQuestion(longText.c_str(), "", "", "", 0, 0, 0, 0, false);
  AskQuestion("Short", "", "", "", 0, 0, 0, 1, true);
  EXPECT_EQ(askedAlerts, (std::vector<std::int16_t>{135, 134, 136, 138, 139}));
}

TEST_F(AlertTest, AQuietRunAnswersEveryAlertWithItsFirstButton) {
  SetAlertCommandLine(" QUIET");
  EXPECT_TRUE(IsQuietRun());
  EXPECT_TRUE(AskQuestion("Sure", "", "", "", 0, 0, 0, 0, false));
  EXPECT_EQ(AlertKind0(kMessageAlert), 1);
  for (const char* line : {"QUIET", " quiet", " QUIET "}) {
    SetAlertCommandLine(line);
    EXPECT_FALSE(IsQuietRun()) << line;
  }
}

std::int32_t locked = 0;
std::int32_t FileLocked() { return locked; }

TEST_F(AlertTest, MessagesWaitWhileTheDataFileIsLocked) {
  SetAlertResponder(RecordAlert);
  InstallMessageDeferral(FileLocked);
  locked = 1;
  ShowMessage("Later, please.");
  ShowMessage("");
  EXPECT_TRUE(Alerts().empty());
  ASSERT_EQ(CountAppEvents(kDeferredMessageQueue), 2);
  AppEvent first = GetAppEvent(kDeferredMessageQueue, 0);
  EXPECT_EQ(GetAppEvent(kDeferredMessageQueue, 1).first, 0);  // an empty text keeps nothing
  locked = 0;
  ShowMessage(TakeDeferredMessage(first.first));
  EXPECT_EQ(Alerts(), std::vector<std::int16_t>{kMessageAlert});
  EXPECT_STREQ(GetParamText(0), "Later, please.");
  EXPECT_STREQ(TakeDeferredMessage(first.first), "");
}

TEST_F(AlertTest, ItemListsAreReadAndChecked) {
  DialogItem items[8];
  std::int32_t count = 0;
  ASSERT_TRUE(ReadDialogItems(131, items, 8, &count));
  ASSERT_EQ(count, 3);
  EXPECT_EQ(items[0].kind, kItemPushButton);
  EXPECT_STREQ(items[1].text, "Cancel");
  EXPECT_EQ(items[2].kind, kItemStaticText);
  EXPECT_TRUE(items[2].enabled);
  EXPECT_FALSE(ReadDialogItems(4242, items, 8, &count));
}

TEST_F(AlertTest, TheFatalDialogShowsBothTextsUntilOk) {
  ParamText("Internal error 1103.", "In AllocWindowNumber.", "", "");
  bool seen = false;
  whileUp = [&](win::HWND dialog) {
    seen = true;
    EXPECT_EQ(ItemText(dialog, 2), "Internal error 1103.");
    EXPECT_EQ(ItemText(dialog, 3), "In AllocWindowNumber.");
    EXPECT_FALSE(win::IsWindowEnabled(FrameWindow));  // a modeless dialog disables its owner
  };
  win::SetTimer(nullptr, 0, 10, OnTimer);
  win::HWND dialog = OpenModelessDialog(kFatalDialogId);
  ASSERT_NE(dialog, nullptr);
  std::int16_t item = 0;
  ModelessDialogLoop(nullptr, &item);
  EXPECT_TRUE(seen);
  EXPECT_EQ(item, 1);
  CloseModelessDialog(dialog);
  EXPECT_TRUE(win::IsWindowEnabled(FrameWindow));
  EXPECT_FALSE(win::IsWindow(dialog));
  EXPECT_EQ(OpenModelessDialog(4242), nullptr);
}

TEST_F(AlertTest, DialogItemsAreFoundMovedAndHidden) {
  win::HWND dialog = OpenModelessDialog(kFatalDialogId);
  ASSERT_NE(dialog, nullptr);
  std::int16_t type = -1;
  win::RECT rect{};
  win::HWND ok = GetDialogItemRect(dialog, 1, &type, &rect);
  ASSERT_EQ(ok, win::GetDlgItem(dialog, 1));
  win::RECT expected{};
  win::GetWindowRect(ok, &expected);
  win::MapWindowPoints(nullptr, dialog, reinterpret_cast<win::POINT*>(&expected), 2);
  EXPECT_EQ(rect.left, expected.left);
  EXPECT_EQ(rect.bottom, expected.bottom);
  EXPECT_EQ(type, static_cast<std::int16_t>(win::GetWindowLongPtr(ok, win::GWL_STYLE) & 0xFFFF));

  std::int16_t untouched = 7;
  EXPECT_EQ(GetDialogItemRect(dialog, 99, &untouched, &rect), nullptr);
  EXPECT_EQ(untouched, 7);

  MoveDialogItem(dialog, 1, AppRect{10, 20, 89, 41});
  GetDialogItemRect(dialog, 1, &type, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 90);  // right and bottom inclusive
  EXPECT_EQ(rect.bottom, 42);

  win::SetWindowText(ok, "&OK");
  HideDialogItem(dialog, 1);
  EXPECT_FALSE(win::IsWindowVisible(ok));
  EXPECT_EQ(ItemText(dialog, 1), "~OK");
  CloseModelessDialog(dialog);
}

}  // namespace
}  // namespace window_test

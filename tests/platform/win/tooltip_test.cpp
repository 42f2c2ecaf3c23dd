// The tooltip control: tools watched by the control, the text asked for
// when the pointer rests over a tool, and hiding when it leaves.
#include "controls_test_support.h"

#include "win/commctrl.h"
#include "win/sysmetrics.h"

namespace win::testing {
namespace {

enum : int { kRecord = 10, kCancel = 11, kSilent = 12 };

// The tools asked about, and the answers given.
std::vector<int> asked;

LRESULT TipParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    if (info->hdr.code != TTN_NEEDTEXTA) return 0;
    int id = GetDlgCtrlID(reinterpret_cast<HWND>(info->hdr.idFrom));
    asked.push_back(id);
    static char buffer[256] = "Records the sale";
    if (id == kRecord) info->lpszText = buffer;
    if (id == kCancel) std::snprintf(info->szText, sizeof info->szText, "Closes the window");
    if (id == kSilent) info->lpszText = nullptr;
    return 0;
  }
  return ParentProc(hwnd, message, wParam, lParam);
}

class ToolTipTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    asked.clear();
    SetWindowLongPtr(parent, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(TipParentProc));
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&init));
    record = Child(WC_BUTTON, "Record", BS_PUSHBUTTON, kRecord, RECT{10, 10, 110, 40});
    cancel = Child(WC_BUTTON, "Cancel", BS_PUSHBUTTON, kCancel, RECT{120, 10, 220, 40});
    silent = Child(WC_BUTTON, "Silent", BS_PUSHBUTTON, kSilent, RECT{230, 10, 330, 40});
    tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    SetWindowPos(tip, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (HWND tool : {record, cancel, silent}) {
      TOOLINFO info{sizeof(TOOLINFO), TTF_IDISHWND | TTF_SUBCLASS, parent, reinterpret_cast<UINT_PTR>(tool),
                    RECT{}, nullptr, LPSTR_TEXTCALLBACK, 0};
      GetClientRect(tool, &info.rect);
      ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
    }
    Pump();
  }
  void MoveTo(HWND hwnd, int x, int y) {
    headless::InjectMouseMove(ScreenPoint(hwnd, x, y));
    Pump();
  }
  void Wait(DWORD ms) {
    headless::AdvanceClock(ms);
    Pump();
  }
  bool Shown() { return IsWindowVisible(tip) != FALSE; }

  HWND record = nullptr, cancel = nullptr, silent = nullptr, tip = nullptr;
};

TEST_F(ToolTipTest, TextComesWhenThePointerRestsAndGoesWhenItLeaves) {
  MoveTo(record, 20, 10);
  Wait(300);
  MoveTo(record, 30, 12);  // still moving: the wait starts again
  Wait(300);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(asked.empty());
  Wait(300);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(TextOf(tip), "Records the sale");
  RECT r;
  GetWindowRect(tip, &r);
  EXPECT_GT(r.top, ScreenPoint(record, 30, 12).y);  // below the pointer

  // Onto the next tool: hidden at once, its own text after the rest.
  MoveTo(cancel, 20, 10);
  EXPECT_FALSE(Shown());
  Wait(600);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(TextOf(tip), "Closes the window");

  // Off every tool: hidden when the control next looks.
  MoveTo(parent, 200, 200);
  Wait(200);
  EXPECT_FALSE(Shown());
  Wait(1000);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(asked, (std::vector<int>{kRecord, kCancel}));
}

TEST_F(ToolTipTest, NoTipForAnEmptyTextAHiddenToolOrAfterAClick) {
  MoveTo(silent, 20, 10);
  Wait(600);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(asked, std::vector<int>{kSilent});

  MoveTo(record, 20, 10);
  Wait(600);
  ASSERT_TRUE(Shown());
  headless::Click(ScreenPoint(record, 20, 10));
  Pump();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(notices.commands.size(), 1u);  // the tool still works

  MoveTo(cancel, 20, 10);
  ShowWindow(cancel, SW_HIDE);
  Wait(600);
  EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, ToolsMustBeWatchedWindowsAndGetTheirProceduresBack) {
  TOOLINFO info{sizeof(TOOLINFO), TTF_IDISHWND, parent, reinterpret_cast<UINT_PTR>(record), RECT{}, nullptr,
                LPSTR_TEXTCALLBACK, 0};
  EXPECT_FALSE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
  info.uFlags |= TTF_SUBCLASS;
  info.uId = 12345;
  EXPECT_FALSE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));

  LONG_PTR watched = GetWindowLongPtr(record, GWL_WNDPROC);
  SendMessage(tip, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_NE(GetWindowLongPtr(record, GWL_WNDPROC), watched);
  MoveTo(record, 20, 10);
  Wait(600);
  EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace win::testing

// Windows driven as a person would: painting, focus and activation, input,
// polling loops, timers, a nested modal loop, caret, clipboard and drops.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "clipboard_test_support.h"
#include "gfx/gdi.h"
#include "win/backend.h"
#include "win/caret.h"
#include "win/clipboard.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/menus.h"
#include "win/painting.h"
#include "win/scrollbars.h"
#include "win/shell.h"
#include "win/sysmetrics.h"
#include "win/timers.h"
#include "win/window.h"
#include "win/winInt.h"
#include "picture_folder.h"

namespace win {
namespace {

struct Log {
  std::vector<std::string> events;
  std::vector<RECT> paints;
  std::string typed;
  std::vector<UINT_PTR> timers;
  std::vector<POINT> clicks;
  bool closeDialog = false;
  std::vector<WORD> scrolls;
  std::vector<std::pair<HWND, HWND>> captures;  // the window losing the capture, the one gaining it
};
Log logbook;

LRESULT TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      logbook.paints.push_back(ps.rcPaint);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETFOCUS: logbook.events.push_back("setfocus"); break;
    case WM_KILLFOCUS: logbook.events.push_back("killfocus"); break;
    case WM_ACTIVATE: logbook.events.push_back(LOWORD(wParam) ? "activate" : "deactivate"); break;
    case WM_ACTIVATEAPP: logbook.events.push_back(wParam ? "app-on" : "app-off"); break;
    case WM_CHAR: logbook.typed += static_cast<char>(wParam); return 0;
    case WM_TIMER: logbook.timers.push_back(wParam); return 0;
    case WM_LBUTTONDOWN:
      logbook.clicks.push_back(POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONUP: logbook.closeDialog = true; return 0;
    case WM_VSCROLL: logbook.scrolls.push_back(LOWORD(wParam)); return 0;
    case WM_CAPTURECHANGED: logbook.captures.emplace_back(hwnd, reinterpret_cast<HWND>(lParam)); return 0;
    default: break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    logbook = Log{};
    WNDCLASS wc{CS_DBLCLKS, TestProc, 0, 4, nullptr, nullptr, nullptr,
                reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1)), nullptr, "TestClass"};
    ASSERT_NE(RegisterClass(&wc), 0);
    top = CreateWindow("TestClass", "Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr,
                       nullptr, nullptr);
    child = CreateWindow("TestClass", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, top,
                         reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
  }
  void TearDown() override { headless::Reset(); }

  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  POINT OnScreen(HWND hwnd, POINT p) {
    ClientToScreen(hwnd, &p);
    return p;
  }

  HWND top = nullptr;
  HWND child = nullptr;
};

TEST_F(WindowSystemTest, InvalidationGivesOnePaintForTheUnion) {
  Pump();
  logbook.paints.clear();
  RECT a{0, 0, 20, 20};
  RECT b{50, 60, 70, 80};
  InvalidateRect(top, &a, TRUE);
  InvalidateRect(top, &b, FALSE);
  InvalidateRect(top, &a, TRUE);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, top, WM_PAINT, WM_PAINT, PM_REMOVE));
  DispatchMessage(&msg);
  ASSERT_EQ(logbook.paints.size(), 1u);
  EXPECT_EQ(logbook.paints[0].left, 0);
  EXPECT_EQ(logbook.paints[0].bottom, 80);
  // What is left is the child, which the top window does not clip.
  ASSERT_TRUE(PeekMessage(&msg, top, WM_PAINT, WM_PAINT, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, child);
  DispatchMessage(&msg);
  EXPECT_FALSE(PeekMessage(&msg, top, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(WindowSystemTest, PaintWaitsBehindPostedMessagesAndHonoursRedrawOff) {
  Pump();
  RECT away{200, 200, 250, 250};
  InvalidateRect(top, &away, TRUE);
  PostMessage(top, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  SendMessage(top, WM_SETREDRAW, FALSE, 0);
  EXPECT_FALSE(PeekMessage(&msg, top, 0, 0, PM_NOREMOVE));
  SendMessage(top, WM_SETREDRAW, TRUE, 0);
  ASSERT_TRUE(PeekMessage(&msg, top, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
}

TEST_F(WindowSystemTest, PaintingFillsTheClassBackgroundAndTheFrameIsDrawn) {
  Pump();
  EXPECT_EQ(headless::GetWindowPixel(top, POINT{200, 200}), 0xFFFFFFu);
  EXPECT_NE(headless::GetWindowPixel(top, POINT{200, -5}), 0xFFFFFFu);  // the caption
  std::string path = PictureFile("top.png");
  EXPECT_TRUE(headless::SaveWindowPNG(child, path.c_str()));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  std::remove(path.c_str());
}

// A window made hidden and sized before it shows (the frame, maximised at
// start) makes its pixels once, when first drawn into, at its size then.
TEST_F(WindowSystemTest, AWindowsPixelsAreMadeWhenFirstDrawnAtItsSizeThen) {
  HWND hidden = CreateWindow("TestClass", "Hidden", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                             nullptr);
  SetWindowPos(hidden, nullptr, 0, 0, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(internal::FindWindow(hidden)->surface, nullptr);
  ShowWindow(hidden, SW_SHOW);
  Pump();
  const gdi::Surface* pixels = internal::FindWindow(hidden)->surface;
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->width, 500);
  EXPECT_EQ(pixels->height, 400);
  EXPECT_EQ(headless::GetWindowPixel(hidden, POINT{250, 200}), 0xFFFFFFu);
}

TEST_F(WindowSystemTest, FocusMovesWithKillThenSetAndActivationFollows) {
  HWND other = CreateWindow("TestClass", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                            nullptr, nullptr);
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(GetWindow(other, GW_HWNDNEXT), top);
  logbook.events.clear();
  EXPECT_EQ(SetFocus(child), other);
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), child);
  std::vector<std::string> expected = {"deactivate", "activate", "killfocus", "setfocus", "killfocus", "setfocus"};
  EXPECT_EQ(logbook.events, expected);
  logbook.events.clear();
  headless::InjectAppActivation(false);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  headless::InjectAppActivation(true);
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_NE(std::find(logbook.events.begin(), logbook.events.end(), "app-off"), logbook.events.end());
  EXPECT_NE(std::find(logbook.events.begin(), logbook.events.end(), "app-on"), logbook.events.end());
}

TEST_F(WindowSystemTest, TheWindowLosingTheCaptureIsToldWhichGainsIt) {
  using Changes = std::vector<std::pair<HWND, HWND>>;
  SetCapture(child);
  SetCapture(child);  // no change
  EXPECT_EQ(SetCapture(top), child);
  ReleaseCapture();
  ReleaseCapture();  // nobody had it
  EXPECT_EQ(logbook.captures, (Changes{{child, top}, {top, nullptr}}));

  // Destroying a window takes the capture from a window inside it.
  HWND inner = CreateWindow("TestClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, child, nullptr, nullptr, nullptr);
  logbook.captures.clear();
  SetCapture(inner);
  DestroyWindow(top);
  EXPECT_EQ(logbook.captures, (Changes{{inner, nullptr}}));
  EXPECT_EQ(GetCapture(), nullptr);
}

// A popup opened from a popup: the top-level owner names the inner one as
// its last active popup (the program's front window), and the outer one
// again once the inner one is gone.
TEST_F(WindowSystemTest, APopupOwnedByAPopupIsTheTopLevelOwnersLastActive) {
  HWND outer = CreateWindow("TestClass", "Outer", WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 100, 200, 200, top, nullptr,
                            nullptr, nullptr);
  HWND inner = CreateWindow("TestClass", "Inner", WS_POPUP | WS_VISIBLE | WS_CAPTION, 150, 150, 100, 100, outer,
                            nullptr, nullptr, nullptr);
  EXPECT_EQ(GetActiveWindow(), inner);
  EXPECT_EQ(GetLastActivePopup(top), inner);
  DestroyWindow(inner);
  EXPECT_EQ(GetLastActivePopup(top), outer);
  DestroyWindow(outer);
  EXPECT_EQ(GetLastActivePopup(top), top);
}

TEST_F(WindowSystemTest, OwnedPopupIsTheLastActiveAndGoesWithItsOwner) {
  HWND popup = CreateWindow("TestClass", "Popup", WS_POPUP | WS_VISIBLE | WS_CAPTION, 150, 150, 100, 100, top, nullptr,
                            nullptr, nullptr);
  EXPECT_EQ(GetParent(popup), top);
  EXPECT_EQ(GetLastActivePopup(top), popup);
  DestroyWindow(popup);
  EXPECT_EQ(GetLastActivePopup(top), top);
  EXPECT_EQ(GetActiveWindow(), top);
  HWND again = CreateWindow("TestClass", "Popup", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(again));
}

// A click on the owner makes it active, but its owned windows stay in
// front of it (the sign-on window over the frame), and a click on one of
// them reaches its control at once.
TEST_F(WindowSystemTest, OwnedWindowsStayInFrontOfTheirActivatedOwner) {
  HWND owned = CreateWindow("TestClass", "Owned", WS_POPUP | WS_VISIBLE | WS_CAPTION, 150, 150, 200, 120, top, nullptr,
                            nullptr, nullptr);
  HWND inner = CreateWindow("TestClass", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, owned, nullptr, nullptr, nullptr);
  ASSERT_EQ(GetActiveWindow(), owned);
  headless::Click(POINT{450, 350});  // the owner, outside the owned window
  Pump();
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(WindowFromPoint(POINT{250, 250}), owned);
  logbook.clicks.clear();
  headless::Click(OnScreen(inner, POINT{5, 5}));
  Pump();
  EXPECT_EQ(GetActiveWindow(), owned);
  EXPECT_EQ(logbook.clicks.size(), 1u);
  DestroyWindow(owned);
}

// The owner clicked while an owned window stays visible in front of it is
// the last active of the two again, so that a click into the owner's
// window is taken as a click into the front window.
TEST_F(WindowSystemTest, AnOwnerClickedIsItsOwnLastActivePopupAgain) {
  HWND owned = CreateWindow("TestClass", "Owned", WS_POPUP | WS_VISIBLE | WS_CAPTION, 150, 150, 200, 120, top, nullptr,
                            nullptr, nullptr);
  ASSERT_EQ(GetLastActivePopup(top), owned);
  headless::Click(POINT{450, 350});
  Pump();
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_TRUE(IsWindowVisible(owned));
  EXPECT_EQ(GetLastActivePopup(top), top);
  headless::Click(OnScreen(owned, POINT{20, 40}));
  Pump();
  EXPECT_EQ(GetLastActivePopup(top), owned);
  DestroyWindow(owned);
}

// The display hands its focus back to the owner when an owned window
// closes; the owned window made active stays active and in front.
TEST_F(WindowSystemTest, DisplayFocusOnAnOwnerKeepsItsActiveOwnedWindow) {
  HWND list = CreateWindow("TestClass", "List", WS_POPUP | WS_VISIBLE | WS_CAPTION, 50, 50, 100, 100, top, nullptr,
                           nullptr, nullptr);
  HWND entry = CreateWindow("TestClass", "Entry", WS_POPUP | WS_VISIBLE | WS_CAPTION, 60, 60, 80, 40, list, nullptr,
                            nullptr, nullptr);
  HWND other = CreateWindow("TestClass", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                            nullptr, nullptr);
  SetActiveWindow(entry);
  EXPECT_EQ(internal::DisplayFocusTarget(top), entry);
  DestroyWindow(entry);
  SetActiveWindow(list);
  EXPECT_EQ(internal::DisplayFocusTarget(top), list);
  EXPECT_EQ(internal::DisplayFocusTarget(other), other);
  SetActiveWindow(top);
  EXPECT_EQ(internal::DisplayFocusTarget(top), top);
  DestroyWindow(other);
}

TEST_F(WindowSystemTest, TypedKeysBecomeCharactersAtTheFocus) {
  SetFocus(child);
  headless::TypeText("Ab1!");
  headless::InjectChar(static_cast<char>(0xE9));
  headless::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(logbook.typed, std::string("Ab1!\xE9\r"));
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(WindowSystemTest, ClicksGoToTheWindowUnderTheMouseInClientCoordinates) {
  headless::Click(OnScreen(child, POINT{5, 6}));
  headless::Click(OnScreen(top, POINT{300, 200}));
  Pump();
  ASSERT_EQ(logbook.clicks.size(), 2u);
  EXPECT_EQ(logbook.clicks[0].x, 5);
  EXPECT_EQ(logbook.clicks[0].y, 6);
  EXPECT_EQ(logbook.clicks[1].x, 300);
  POINT pos;
  GetCursorPos(&pos);
  EXPECT_EQ(pos.x, OnScreen(top, POINT{300, 200}).x);
}

TEST_F(WindowSystemTest, PollingLoopSeesAReleaseInjectedWhileItPolls) {
  headless::InjectMouseMove(OnScreen(child, POINT{1, 1}));
  headless::InjectMouseButton(VK_LBUTTON, true);
  headless::InjectMouseButton(VK_LBUTTON, false, 200);
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
  DWORD start = GetTickCount();
  int polls = 0;
  MSG msg;
  while ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) && !PeekMessage(&msg, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE)) {
    ++polls;
    ASSERT_LT(GetTickCount() - start, 10000u);
  }
  EXPECT_GT(polls, 0);
  EXPECT_GE(GetTickCount() - start, 200u);
}

TEST_F(WindowSystemTest, TimersFireOnTheVirtualClockOncePerPeriod) {
  SetTimer(top, 1, 100, nullptr);
  SetTimer(top, 2, 250, nullptr);
  MSG msg;
  headless::AdvanceClock(99);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  headless::AdvanceClock(1000);
  Pump();
  EXPECT_EQ(logbook.timers, std::vector<UINT_PTR>({1, 2}));
  EXPECT_TRUE(KillTimer(top, 1));
  EXPECT_FALSE(KillTimer(top, 1));
  logbook.timers.clear();
  ASSERT_TRUE(GetMessage(&msg, top, WM_TIMER, WM_TIMER));
  EXPECT_EQ(msg.wParam, 2u);
  DestroyWindow(top);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_EQ(SetTimer(top, 3, 10, nullptr), 0u);
}

TEST_F(WindowSystemTest, NestedModalLoopEndsWhenTheUserClicks) {
  HWND dialog = CreateWindow("TestClass", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 150, 120, 80, top,
                             nullptr, nullptr, nullptr);
  EnableWindow(top, FALSE);
  POINT inside = OnScreen(dialog, POINT{10, 10});
  headless::InjectMouseMove(inside, 50);
  headless::InjectMouseButton(VK_LBUTTON, true, 60);
  headless::InjectMouseButton(VK_LBUTTON, false, 70);
  MSG msg;
  while (!logbook.closeDialog && GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_TRUE(logbook.closeDialog);
  EnableWindow(top, TRUE);
  DestroyWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(WindowSystemTest, CaretInvertsItsRectangleWhileShown) {
  Pump();
  POINT at{40, 30};
  DWORD before = headless::GetWindowPixel(top, at);
  ASSERT_TRUE(CreateCaret(top, nullptr, 2, 12));
  SetCaretPos(40, 25);
  EXPECT_EQ(headless::GetWindowPixel(top, at), before);
  ShowCaret(top);
  EXPECT_EQ(headless::GetWindowPixel(top, at), before ^ 0xFFFFFFu);
  HideCaret(top);
  EXPECT_EQ(headless::GetWindowPixel(top, at), before);
  ShowCaret(top);
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  EXPECT_EQ(headless::GetWindowPixel(top, at), before ^ 0xFFFFFFu);
  POINT pos;
  EXPECT_TRUE(GetCaretPos(&pos));
  EXPECT_EQ(pos.y, 25);
  DestroyWindow(top);
  EXPECT_FALSE(GetCaretPos(&pos));
}

TEST_F(WindowSystemTest, ClipboardRoundTrip) {
  HGLOBAL text = testing::TextBlock("caf\xE9");
  ASSERT_TRUE(OpenClipboard(top));
  EXPECT_FALSE(OpenClipboard(top));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
  std::string desktop;
  ASSERT_TRUE(internal::GetBackend().GetClipboardText(&desktop));
  EXPECT_EQ(desktop, "caf\xC3\xA9");  // UTF-8 on the desktop's side
  ASSERT_TRUE(OpenClipboard(child));
  EXPECT_EQ(GetClipboardData(CF_TEXT), text);  // the same block while the text is unchanged
  HBITMAP bitmap = gdi::CreateBitmap(4, 4, 1, 32, nullptr);
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
  EmptyClipboard();
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  CloseClipboard();
  EXPECT_EQ(sys::GlobalSize(text), 0u);  // emptying freed the block

  // A picture goes as a packed bitmap block, or a bitmap with its palette;
  // a replaced block and everything held at emptying are given back.
  ASSERT_TRUE(OpenClipboard(top));
  HGLOBAL dib = testing::TextBlock("packed bitmap"), later = testing::TextBlock("another");
  gdi::LOGPALETTE grey{0x300, 1, {{128, 128, 128, 0}}};
  gdi::HPALETTE palette = gdi::CreatePalette(&grey);
  EXPECT_EQ(SetClipboardData(CF_DIB, dib), dib);
  EXPECT_EQ(SetClipboardData(CF_PALETTE, palette), palette);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_PALETTE));
  EXPECT_EQ(SetClipboardData(CF_DIB, later), later);
  EXPECT_EQ(sys::GlobalSize(dib), 0u);
  EXPECT_EQ(GetClipboardData(CF_DIB), later);
  EXPECT_EQ(GetClipboardData(CF_PALETTE), palette);
  EmptyClipboard();
  EXPECT_EQ(sys::GlobalSize(later), 0u);
  EXPECT_EQ(gdi::GetObject(palette, 0, nullptr), 0);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  CloseClipboard();

  // Text another program put on the desktop arrives in the code page.
  internal::GetBackend().SetClipboardText("na\xC3\xAFve \xE2\x82\xAC");
  EXPECT_EQ(testing::ClipboardText(), "na\xEFve \x80");
}

TEST_F(WindowSystemTest, FilesDroppedOnAWindowThatTakesThem) {
  EXPECT_FALSE(headless::InjectDropFiles(OnScreen(child, POINT{2, 2}), {"/tmp/a.zdb"}));
  DragAcceptFiles(top, TRUE);
  ASSERT_TRUE(headless::InjectDropFiles(OnScreen(child, POINT{2, 2}), {"/tmp/caf\xC3\xA9.zdb", "/tmp/b"}));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, top);
  auto drop = reinterpret_cast<HDROP>(msg.wParam);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
  char name[64];
  EXPECT_EQ(DragQueryFile(drop, 0, name, sizeof name), 13u);
  EXPECT_STREQ(name, "/tmp/caf\xE9.zdb");
  DragFinish(drop);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST_F(WindowSystemTest, WindowWordsPropertiesAndSubclassing) {
  SetWindowLong(top, 0, 1);
  EXPECT_EQ(GetWindowLong(top, 0), 1);
  EXPECT_EQ(GetWindowLong(top, 4), 0);  // beyond the extra bytes
  SetProp(child, "TVVAL", reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(GetProp(child, "tvval"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(RemoveProp(child, "TVVAL"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(GetProp(child, "TVVAL"), nullptr);
  static WNDPROC previous = nullptr;
  static int seen = 0;
  previous = reinterpret_cast<WNDPROC>(SetWindowLong(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(
      +[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) ++seen;
        return CallWindowProc(previous, h, m, w, l);
      })));
  EXPECT_EQ(previous, &TestProc);
  SendMessage(child, WM_USER, 0, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(GetDlgItem(top, 7), child);
  char name[32];
  EXPECT_EQ(GetClassName(child, name, sizeof name), 9);
  EXPECT_STREQ(name, "TestClass");
  WNDCLASS info;
  ASSERT_TRUE(GetClassInfo(nullptr, "static", &info));
  info.lpszClassName = "FrLocStatusBar";
  EXPECT_NE(RegisterClass(&info), 0);
  EXPECT_EQ(RegisterClass(&info), 0);  // already there
}

TEST_F(WindowSystemTest, ClicksOnAWindowsScrollBarSendItsCodes) {
  HWND list = CreateWindow("TestClass", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 200, 10, 100, 200, top, nullptr,
                           nullptr, nullptr);
  RECT r;
  GetWindowRect(list, &r);
  struct Case {
    POINT at;
    WORD code;
  } cases[] = {{{r.right - 8, r.top + 8}, SB_LINEUP},
               {{r.right - 8, r.bottom - 8}, SB_LINEDOWN},
               {{r.right - 8, r.top + 120}, SB_PAGEDOWN}};
  for (const Case& c : cases) {
    logbook.scrolls.clear();
    headless::Click(c.at);
    Pump();
    EXPECT_EQ(logbook.scrolls, std::vector<WORD>({c.code, SB_ENDSCROLL})) << c.at.y;
  }
  SetScrollRange(list, SB_VERT, 0, 10, TRUE);
  EXPECT_EQ(SetScrollPos(list, SB_VERT, 50, TRUE), 0);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 10);
}

// F4 while no window has the keyboard focus comes as a system key and
// closes nothing; Alt+F4 closes the window.
TEST_F(WindowSystemTest, OnlyAltF4ClosesTheWindow) {
  SetFocus(nullptr);
  headless::PressKey(VK_F4);
  Pump();
  EXPECT_TRUE(IsWindow(top));
  headless::InjectKey(VK_MENU, true);
  headless::PressKey(VK_F4);
  headless::InjectKey(VK_MENU, false);
  Pump();
  EXPECT_FALSE(IsWindow(top));
}

// A close button whose system menu item is greyed closes nothing.
TEST_F(WindowSystemTest, CaptionButtonsCloseAndMaximise) {
  RECT r;
  GetWindowRect(top, &r);
  headless::Click(POINT{r.right - 32, r.top + 14});
  Pump();
  EXPECT_TRUE(IsZoomed(top));
  GetWindowRect(top, &r);
  HMENU system = GetSystemMenu(top, FALSE);
  ASSERT_NE(system, nullptr);
  EnableMenuItem(system, static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND | MF_GRAYED);
  headless::Click(POINT{r.right - 14, r.top + 14});
  Pump();
  EXPECT_TRUE(IsWindow(top));
  EnableMenuItem(system, static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND | MF_ENABLED);
  headless::Click(POINT{r.right - 14, r.top + 14});
  Pump();
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsMenu(system));
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowSystemTest, ScrollingMovesPixelsAndInvalidatesTheUncoveredStrip) {
  Pump();
  HDC dc = GetDC(top);
  RECT mark{20, 40, 30, 50};
  gdi::FillRect(dc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
  ReleaseDC(top, dc);
  RECT area{0, 100, 380, 260};
  RECT markBelow{20, 140, 30, 150};
  dc = GetDC(top);
  gdi::FillRect(dc, &markBelow, GetSysColorBrush(COLOR_WINDOWTEXT));
  ReleaseDC(top, dc);
  ScrollWindowEx(top, 0, -20, &area, nullptr, nullptr, nullptr, SW_INVALIDATE);
  EXPECT_EQ(headless::GetWindowPixel(top, POINT{25, 125}), 0u);
  EXPECT_EQ(headless::GetWindowPixel(top, POINT{25, 145}), 0xFFFFFFu);
  EXPECT_EQ(headless::GetWindowPixel(top, POINT{25, 45}), 0u);  // outside the area
  RECT update;
  ASSERT_TRUE(GetUpdateRect(top, &update, FALSE));
  EXPECT_EQ(update.top, 240);
  EXPECT_EQ(update.bottom, 260);
}

// A list scrolled through its DC after the whole window was invalidated
// (its rows already moved in the model) is still painted whole, the strip
// that scrolled in included.
TEST_F(WindowSystemTest, ScrollingThroughADcKeepsWhatWasToBePainted) {
  Pump();
  InvalidateRect(top, nullptr, FALSE);
  HDC dc = GetDC(top);
  RECT area{0, 100, 380, 260};
  RECT uncovered{};
  ScrollDC(dc, 0, 20, &area, &area, nullptr, &uncovered);
  ReleaseDC(top, dc);
  EXPECT_EQ(uncovered.top, 100);
  EXPECT_EQ(uncovered.bottom, 120);
  HRGN update = gdi::CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(top, update, FALSE);
  EXPECT_TRUE(gdi::PtInRegion(update, 25, 110)) << "the strip that scrolled in";
  EXPECT_TRUE(gdi::PtInRegion(update, 25, 200));
  gdi::DeleteObject(update);
}

TEST_F(WindowSystemTest, ShellOpenHandsTheDocumentOver) {
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(ShellExecute(top, "open", "/tmp/report.pdf", nullptr, nullptr, 1)), 32u);
  EXPECT_LE(reinterpret_cast<std::uintptr_t>(ShellExecute(top, "print", "/tmp/report.pdf", nullptr, nullptr, 1)), 32u);
  ASSERT_EQ(headless::OpenedDocuments().size(), 1u);
  EXPECT_EQ(headless::OpenedDocuments()[0], "/tmp/report.pdf");
}

}  // namespace
}  // namespace win

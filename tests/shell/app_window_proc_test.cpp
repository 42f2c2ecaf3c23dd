// The content windows' procedure over the window manager's test window:
// what painting adds (pop-up marks and separators, bevelled control frames,
// a kind that paints its whole window, the activation event), the
// owner-drawn buttons and their pictures, and the messages it answers
// (close refused by some kinds, the first window's system Close, the modal
// dialog-style window, the wheel over the focus list, the pointer over hot
// fields, a button taking the focus, a tooltip's text, the progress
// window's Stop, and a paste into the field editor).
#include "shell/app_window_proc.h"

#include <gtest/gtest.h>

#include <vector>

#include <cstring>
#include <set>
#include <string>

#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "shell/control_subclass.h"
#include "shell/owner_drawing.h"
#include "shell/window_painting.h"
#include "sys/global_memory.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/commctrl.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/sysmetrics.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/progress_window.h"
#include "windows/tooltips.h"
#include "windows/window_accessors.h"
#include "windows/window_test_support.h"

namespace {

using window_test::kTestCombinedWindow;
using window_test::kTestKind;
using window_test::kTestWindow;

constexpr std::int32_t kListControl = 9;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kShadow = 0x808080;
// Red as a colour value and as the window pixels read back.
constexpr gdi::COLORREF kRed = 0x0000FF;
constexpr std::uint32_t kRedPixel = 0xFF0000;

class AppWindowProcTest : public window_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* name : {kChildWindowClass, kDialogWindowClass}) {
      win::UnregisterClass(name, nullptr);
      win::WNDCLASS cls{0, AppWindowProc, 0, kToolboxWindowExtraBytes, nullptr, nullptr, nullptr, nullptr, nullptr,
                        name};
      win::RegisterClass(&cls);
    }
    SetControlSubclassProc(ControlSubclassProc);
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ColourDrawing = true;
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    SetControlSubclassProc(nullptr);
    DisposeStandardFonts();
    ClearAppEventQueues();
    ProgramActivatedFlag = false;
    WindowTest::TearDown();
  }
  static std::int32_t Open(std::int32_t kind, std::int32_t layout = kTestWindow) {
    EXPECT_EQ(OpenAppWindow(kind, layout), 1);
    window_test::Pump();
    return FindWindowSlot(kind);
  }
  static void Repaint(std::int32_t n) {
    win::InvalidateRect(AppWindows[n].hwnd, nullptr, win::FALSE);
    win::UpdateWindow(AppWindows[n].hwnd);
  }
  static std::uint32_t Pixel(std::int32_t n, int x, int y) {
    return win::headless::GetWindowPixel(AppWindows[n].hwnd, win::POINT{x, y});
  }
  static FieldEntry& Field(std::int32_t n, std::int32_t id) {
    return AppWindows[n].fields[FindFieldIndexById(id, n)];
  }
  static ControlEntry& List(std::int32_t n) { return AppWindows[n].controls[FindListControlIndex(kListControl, n)]; }
  static bool IsDark(std::uint32_t pixel) { return (pixel & 0xFF) < 0x80 && ((pixel >> 16) & 0xFF) < 0x80; }
};

TEST_F(AppWindowProcTest, PaintingAddsPopupMarksSeparatorsAndBevelledControlFrames) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  struct Case {
    const char* what;
    void (*change)(std::int32_t n);
    win::POINT (*where)(std::int32_t n);
    bool (*expected)(std::uint32_t pixel);
  } cases[] = {
      {"pop-up mark of an inset framed field",
       [](std::int32_t n) { Field(n, 3).flags |= kFieldInsetFrame; },
       [](std::int32_t n) {
         const win::RECT r = Field(n, 3).rect;
         const int side = (r.bottom - r.top) / 2;
         return win::POINT{r.right - 3 - side / 2, r.top + (r.bottom - r.top - side) / 2 + 1};
       },
       [](std::uint32_t p) { return p != kWhite && ((p & 0xFF) == 0x80 || ((p >> 16) & 0xFF) == 0x80); }},
      {"separator between a pop-up field's text and arrow",
       [](std::int32_t n) { Field(n, 5).flags |= kFieldInsetFrame | kFieldEnabled; },
       [](std::int32_t n) {
         return win::POINT{Field(n, 6).rect.right + 1, (Field(n, 5).rect.top + Field(n, 5).rect.bottom) / 2};
       },
       IsDark},
      {"raised control frame: light top-left",
       [](std::int32_t n) {
         List(n).frameStyle = kControlFrameBevel;
         List(n).frameRaised = true;
       },
       [](std::int32_t n) { return win::POINT{List(n).rect.left - 1, List(n).rect.top + 5}; },
       [](std::uint32_t p) { return p == kWhite; }},
      {"sunken control frame: shadow top-left",
       [](std::int32_t n) {
         List(n).frameStyle = kControlFrameBevel;
         List(n).frameRaised = false;
       },
       [](std::int32_t n) { return win::POINT{List(n).rect.left - 1, List(n).rect.top + 5}; },
       [](std::uint32_t p) { return p == kShadow; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Repaint(n);
    const win::POINT at = c.where(n);
    const std::uint32_t before = Pixel(n, at.x, at.y);
    c.change(n);
    Repaint(n);
    const std::uint32_t after = Pixel(n, at.x, at.y);
    EXPECT_FALSE(c.expected(before)) << std::hex << before;
    EXPECT_TRUE(c.expected(after)) << std::hex << after;
  }
}

// The arrow of a pop-up field (field 5 lays out its frame, text 6 and
// arrow 7) is drawn with the window, raised while enabled, greyed else.
TEST_F(AppWindowProcTest, ArrowFieldsAreDrawnRaisedWhileEnabledAndGreyedOtherwise) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  ASSERT_EQ(FieldType(Field(n, 7)), 7);
  const auto colours = [n] {
    Repaint(n);
    std::set<std::uint32_t> seen;
    const win::RECT r = Field(n, 7).rect;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) seen.insert(Pixel(n, x, y));
    }
    return seen;
  };
  Field(n, 7).flags |= kFieldEnabled;
  const std::set<std::uint32_t> enabled = colours();
  EXPECT_GE(enabled.size(), 3u) << "a raised button with its arrow, not an empty box";
  Field(n, 7).flags &= ~kFieldEnabled;
  EXPECT_NE(colours(), enabled) << "greyed while disabled";
  Field(n, 7).flags |= kFieldHidden;
  EXPECT_EQ(colours().size(), 1u) << "nothing while hidden";
}

// A coloured field lying under others is their background: the framed
// field over it stays white, the rest of its area takes its colour.
TEST_F(AppWindowProcTest, AColouredFieldIsTheBackgroundOfTheFramedFieldsOverIt) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  CurrentWindow = n;
  FieldEntry& area = Field(n, 4);
  const win::RECT framed = Field(n, 3).rect;
  area.rect = win::RECT{framed.left - 10, framed.top - 10, framed.right + 20, framed.bottom + 6};
  area.flags &= ~(kFieldFramed | kFieldTypeMask | kFieldEnabled);
  RebuildFieldRegions();
  SetFieldColour(4, kRed, 0);
  Repaint(n);
  EXPECT_EQ(Pixel(n, (framed.left + framed.right) / 2, framed.top + 3), kWhite) << "inside the framed field";
  EXPECT_EQ(Pixel(n, framed.right + 8, framed.top + 3), kRedPixel) << "the area beside it";
}

TEST_F(AppWindowProcTest, AWindowThatPaintsItselfKeepsItsBackgroundAndTheActivationEventGoesOut) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  auto paintRed = [n] {
    win::HDC dc = win::GetDC(AppWindows[n].hwnd);
    const win::RECT r{0, 0, 8, 8};
    gdi::HBRUSH red = gdi::CreateSolidBrush(kRed);
    gdi::FillRect(dc, &r, red);
    gdi::DeleteObject(red);
    win::ReleaseDC(AppWindows[n].hwnd, dc);
  };
  paintRed();
  Repaint(n);
  EXPECT_EQ(Pixel(n, 2, 2), kWhite);
  AppWindows[n].fullRedraw = true;
  paintRed();
  Repaint(n);
  EXPECT_EQ(Pixel(n, 2, 2), kRedPixel);

  // Activated with no watcher window open: nothing goes out, the flag waits.
  ProgramActivatedFlag = true;
  Repaint(n);
  EXPECT_EQ(CountAppEvents(kOpenKindForValueQueue), 0);
  EXPECT_TRUE(ProgramActivatedFlag);
  MarkKindOpen(63, true);
  Repaint(n);
  MarkKindOpen(63, false);
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 63);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, -42);
  EXPECT_FALSE(ProgramActivatedFlag);
}

TEST_F(AppWindowProcTest, CodedButtonsTakeTheirPictureFromTheirResource) {
  struct Case {
    std::int32_t code, value;
    bool disabled;
    std::int32_t picture;
  } cases[] = {
      {9995 * 16, 0, false, 450},     {9995 * 16 + 1, 0, false, 654}, {9995 * 16 + 1, 1, false, 655},
      {9995 * 16 + 2, 0, true, 668},  {9995 * 16 + 3, 0, false, 0},   {9996 * 16, 0, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodedButtonPicture(c.code, c.value, c.disabled), c.picture) << c.code << " " << c.value;
  }
  EXPECT_FALSE(IsFocusInsideButtonCode(2159));
  EXPECT_TRUE(IsFocusInsideButtonCode(2160));
  EXPECT_TRUE(IsFocusInsideButtonCode(2170));
  EXPECT_FALSE(IsFocusInsideButtonCode(2171));
}

TEST_F(AppWindowProcTest, OwnerDrawnButtonsShowTheirStatePicturesAndText) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  win::HWND window = AppWindows[n].hwnd;
  auto make = [window](std::int32_t top, const char* title, std::int32_t value, std::int32_t code) {
    win::HWND b = NewControlWindow(window, AppRect{300, top, 340, top + 30}, title, true, value, 0, 1, code, 0);
    win::UpdateWindow(b);
    return b;
  };
  auto ink = [n](std::int32_t top) {
    int dark = 0;
    for (int y = top + 3; y < top + 28; ++y)
      for (int x = 303; x < 338; ++x) dark += IsDark(Pixel(n, x, y)) ? 1 : 0;
    return dark;
  };
  auto pixels = [n](std::int32_t top) {
    std::string seen;
    for (int y = top + 3; y < top + 28; y += 2)
      for (int x = 303; x < 338; x += 2) seen += std::to_string(Pixel(n, x, y)) + ",";
    return seen;
  };
  make(10, "", 1, kToggleButtonCode);
  make(50, "", 0, kToggleButtonCode);
  EXPECT_NE(pixels(10), pixels(50)) << "a set toggle shows another picture";
  EXPECT_EQ(Pixel(n, 300, 20), win::GetSysColor(win::COLOR_BTNHIGHLIGHT)) << "raised while up";
  make(90, "Go", 0, kPictureButtonCode);
  EXPECT_GT(ink(90), 5) << "a picture button with a title shows it";
  make(130, "Next", 0, 9995 * 16 + 1);
  EXPECT_GT(ink(130), 5) << "a coded button shows its title";
  // Without a title the picture is centred on the whole face, reaching
  // below the top two thirds a title would leave it.
  make(170, "", 0, 9995 * 16 + 1);
  int pictured = 0;
  for (int y = 170 + 20; y < 170 + 28; ++y)
    for (int x = 303; x < 338; ++x) pictured += Pixel(n, x, y) != win::GetSysColor(win::COLOR_BTNFACE) ? 1 : 0;
  EXPECT_GT(pictured, 5) << "an untitled coded button";
}

// A click on an owner-drawn button goes to the kind's push-button
// procedure, as a push button's does; a check box's does not.
TEST_F(AppWindowProcTest, AClickOnAnOwnerDrawnButtonReachesTheKindsButtonProcedure) {
  // A kind whose module has a push-button procedure.
  constexpr std::int32_t kButtonKind = 30;
  static std::vector<std::int32_t> clicked;
  WindowProcRegistry_Destruct();
  ASSERT_TRUE(RegisterKindProc(4, kButtonKind, [](std::int32_t control) { clicked.push_back(control); }));
  WindowProcRegistry_Construct();
  const std::int32_t n = Open(kButtonKind);
  ASSERT_GE(n, 0);
  win::HWND window = AppWindows[n].hwnd;
  const struct {
    std::int32_t top, code;
    bool reaches;
  } cases[] = {
      {10, 9995 * 16 + 1, true}, {50, kPictureButtonCode, true}, {90, kToggleButtonCode, true}, {130, 0, true},
      {170, 1, false},
  };
  for (const auto& c : cases) {
    win::HWND b = NewControlWindow(window, AppRect{300, c.top, 340, c.top + 30}, "", true, 0, 0, 1, c.code, 70 + c.top);
    clicked.clear();
    win::RECT r{};
    win::GetWindowRect(b, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    window_test::Pump();
    const std::vector<std::int32_t> expected =
        c.reaches ? std::vector<std::int32_t>{static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(b))}
                  : std::vector<std::int32_t>{};
    EXPECT_EQ(clicked, expected) << "code " << c.code;
  }
}

TEST_F(AppWindowProcTest, OwnerDrawnMenuItemsAreMeasuredByTheirTextAndFollowTheSelection) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  win::HWND window = AppWindows[n].hwnd;
  auto width = [window](const char* text) {
    win::MEASUREITEMSTRUCT item{win::ODT_MENU, 0, 7, 0, 0, reinterpret_cast<std::uintptr_t>(text)};
    win::SendMessage(window, win::WM_MEASUREITEM, 0, reinterpret_cast<win::LPARAM>(&item));
    EXPECT_GE(item.itemHeight, 13u);
    return static_cast<int>(item.itemWidth);
  };
  EXPECT_GT(width("A much longer menu item"), width("Short"));
  EXPECT_GE(width(""), 13) << "room for the check mark";

  win::HDC dc = win::GetDC(window);
  win::DRAWITEMSTRUCT item{win::ODT_MENU, 0, 7, win::ODA_SELECT, win::ODS_SELECTED, nullptr, dc,
                           win::RECT{0, 0, 80, 16}, reinterpret_cast<std::uintptr_t>("Item")};
  win::SendMessage(window, win::WM_DRAWITEM, 0, reinterpret_cast<win::LPARAM>(&item));
  EXPECT_EQ(HighlightedMenuItem, 7);
  item.itemState = 0;
  win::SendMessage(window, win::WM_DRAWITEM, 0, reinterpret_cast<win::LPARAM>(&item));
  EXPECT_EQ(HighlightedMenuItem, -1);
  win::ReleaseDC(window, dc);
}

TEST_F(AppWindowProcTest, CloseRequestsTheFirstWindowAndModalWindows) {
  const std::int32_t first = Open(kTestKind);
  ASSERT_EQ(first, 0);
  win::SendMessage(AppWindows[first].hwnd, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  EXPECT_TRUE(IsKindOpen(kTestKind)) << "the first window beeps instead";

  const std::int32_t exportWindow = Open(69);
  ASSERT_GE(exportWindow, 0);
  win::SendMessage(AppWindows[exportWindow].hwnd, win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsKindOpen(69)) << "a report export window closes only by its buttons";
  const std::int32_t other = Open(30);
  win::SendMessage(AppWindows[other].hwnd, win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsKindOpen(30));

  // A dialog-style window is modal over the frame while it is open.
  const std::int32_t dialog = Open(31, kTestCombinedWindow);
  ASSERT_GE(dialog, 0);
  EXPECT_EQ(win::IsWindowEnabled(FrameWindow), 0);
  DisposeAppWindow(dialog);
  EXPECT_NE(win::IsWindowEnabled(FrameWindow), 0);
  // One that never entered the table gives the frame back when destroyed.
  win::HWND bare = GetNewWindow(kTestCombinedWindow);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(win::IsWindowEnabled(FrameWindow), 0);
  win::DestroyWindow(bare);
  EXPECT_NE(win::IsWindowEnabled(FrameWindow), 0);
}

TEST_F(AppWindowProcTest, TheWheelScrollsTheFocusListByTheWheelLineCount) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  CurrentWindow = n;
  SetControlData(kListControl, 20);
  AppWindows[n].focusListIndex = FindListControlIndex(kListControl, n) + 1;
  WheelScrollLineCount = 3;
  const win::WPARAM notchDown = win::MAKELONG(0, static_cast<win::WORD>(-120));
  win::SendMessage(AppWindows[n].hwnd, win::WM_MOUSEWHEEL, notchDown, 0);
  EXPECT_EQ(List(n).firstRow, 3);
  win::SendMessage(AppWindows[n].hwnd, win::WM_MOUSEWHEEL, win::MAKELONG(0, 120), 0);
  EXPECT_EQ(List(n).firstRow, 0);
}

TEST_F(AppWindowProcTest, AResizedWindowLaysItsListsOutAgain) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  List(n).flags |= kControlLaidOutToWindow;
  win::HWND hwnd = AppWindows[n].hwnd;
  win::RECT frame{};
  win::GetWindowRect(hwnd, &frame);
  win::MapWindowPoints(nullptr, win::GetParent(hwnd), reinterpret_cast<win::POINT*>(&frame), 2);
  win::MoveWindow(hwnd, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top + 90, win::TRUE);
  const std::int32_t rows = List(n).rows;
  win::MoveWindow(hwnd, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top + 180, win::TRUE);
  win::RECT client{};
  win::GetClientRect(hwnd, &client);
  const ControlEntry& list = List(n);
  EXPECT_GT(list.rows, rows);
  EXPECT_EQ(list.rows, (client.bottom - list.margin - list.rect.top + 1) / list.rowHeight) << "as many rows as fit";
}

TEST_F(AppWindowProcTest, OnlyHighlightKindsTrackThePointerOverTheirHotFields) {
  struct Case {
    std::int32_t kind;
    std::int32_t hot;
  } cases[] = {{kTestKind, -1}, {208, 3}};
  for (const Case& c : cases) {
    const std::int32_t n = Open(c.kind);
    ASSERT_GE(n, 0);
    AddWindowHotField(3, n);
    const win::RECT r = Field(n, 3).rect;
    win::SendMessage(AppWindows[n].hwnd, win::WM_MOUSEMOVE, 0,
                     win::MAKELONG(static_cast<win::WORD>(r.left + 2), static_cast<win::WORD>(r.top + 2)));
    EXPECT_EQ(AppWindows[n].hoverField, c.hot) << c.kind;
    DisposeAppWindow(n);
  }
  EXPECT_TRUE(IsHighlightKind(0));
  EXPECT_FALSE(IsHighlightKind(1));
}

TEST_F(AppWindowProcTest, AButtonTakingTheFocusBecomesTheWindowsCurrentItemUnlessItIsDisabled) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  win::HWND record = FindChildWindowById(16385, n);
  ASSERT_NE(record, nullptr);
  win::SetFocus(AppWindows[n].hwnd);
  FocusFieldInWindow(1, 0, n);
  win::HWND before = AppWindows[n].focusHwnd;
  win::EnableWindow(record, win::FALSE);
  win::SetFocus(record);
  EXPECT_EQ(AppWindows[n].focusHwnd, before);
  win::EnableWindow(record, win::TRUE);
  win::SetFocus(record);
  EXPECT_EQ(AppWindows[n].focusHwnd, record);
  EXPECT_EQ(AppWindows[n].focusKind, kFocusKindControl);
}

TEST_F(AppWindowProcTest, TheProgressWindowsStopButtonStopsTheRunningOperation) {
  ASSERT_EQ(OpenProgressWindow(nullptr), 1);
  SetProgressTitle("Sending", 0, false, "Progress");
  ASSERT_NE(CurrentProgress->stopButton, nullptr);
  win::RECT stop{};
  win::GetWindowRect(CurrentProgress->stopButton, &stop);
  win::headless::Click(win::POINT{(stop.left + stop.right) / 2, (stop.top + stop.bottom) / 2});
  window_test::Pump();
  EXPECT_EQ(ProgramFailureFlag, 1);
  ProgramFailureFlag = 0;
  CloseProgressWindow();
}

TEST_F(AppWindowProcTest, AWindowGivesTheFocusToTheCheckedRadioButtonOfItsFocusItemsGroup) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  win::HWND window = AppWindows[n].hwnd;
  constexpr std::int32_t kGroup = 1 << 29;
  auto radio = [window](std::int32_t top, std::int32_t id, std::int32_t checked) {
    return NewControlWindow(window, AppRect{12, top, 120, top + 16}, "Choice", true, checked, 0, 1, 2, id);
  };
  win::HWND unchecked = radio(192, kGroup | 601, 0);
  win::HWND otherGroup = radio(210, 602, 1);
  win::HWND checked = radio(228, kGroup | 603, 1);
  ASSERT_NE(otherGroup, nullptr);
  AppWindows[n].focusHwnd = unchecked;
  win::SendMessage(window, win::WM_SETFOCUS, 0, 0);
  EXPECT_EQ(win::GetFocus(), checked);
}

// The edit control covers its field's frame and repaints alone as keys
// arrive; the field keeps its box all the while.
TEST_F(AppWindowProcTest, AFieldInEditKeepsItsFrameWhileTextIsTyped) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  CurrentWindow = n;
  ASSERT_EQ(SwitchEditField(1), 1);
  window_test::Pump();
  const win::RECT r = Field(n, 1).rect;
  const win::POINT edges[] = {{(r.left + r.right) / 2, r.top}, {(r.left + r.right) / 2, r.bottom - 1},
                              {r.left, (r.top + r.bottom) / 2}, {r.right - 1, (r.top + r.bottom) / 2}};
  for (const win::POINT& p : edges) EXPECT_TRUE(IsDark(Pixel(n, p.x, p.y))) << "drawn " << p.x << "," << p.y;
  win::SendMessage(AppWindows[n].editHwnd, win::WM_CHAR, 'W', 0);
  window_test::Pump();
  for (const win::POINT& p : edges) EXPECT_TRUE(IsDark(Pixel(n, p.x, p.y))) << "typed " << p.x << "," << p.y;
}

TEST_F(AppWindowProcTest, ControlsAreColouredByTheFieldInEditAndTheirOwnBackground) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  win::HWND window = AppWindows[n].hwnd;
  win::HDC dc = win::GetDC(window);
  auto colourOf = [&](win::UINT message, win::HWND control) {
    return win::SendMessage(window, message, reinterpret_cast<win::WPARAM>(dc), reinterpret_cast<win::LPARAM>(control));
  };
  FieldEntry& field = Field(n, 1);
  field.flags |= kFieldHasColour;
  field.colour = kRed;
  AppWindows[n].editFieldId = 1;
  EXPECT_EQ(colourOf(win::WM_CTLCOLOREDIT, AppWindows[n].editHwnd),
            reinterpret_cast<win::LRESULT>(gdi::GetStockObject(gdi::WHITE_BRUSH)));
  EXPECT_EQ(gdi::GetTextColor(dc), kRed);
  AppWindows[n].editFieldId = 0;
  colourOf(win::WM_CTLCOLOREDIT, AppWindows[n].editHwnd);
  EXPECT_EQ(gdi::GetTextColor(dc), win::GetSysColor(win::COLOR_WINDOWTEXT));

  win::HWND label = win::CreateWindow("STATIC", "Note", win::WS_CHILD, 0, 0, 40, 16, window, nullptr, nullptr, nullptr);
  SetControlBackColour(label, kRed);
  EXPECT_EQ(colourOf(win::WM_CTLCOLORSTATIC, label), reinterpret_cast<win::LRESULT>(win::GetProp(label, "BACKCOLOR")));
  EXPECT_EQ(gdi::GetBkMode(dc), gdi::TRANSPARENT);
  win::ReleaseDC(window, dc);
  gdi::DeleteObject(reinterpret_cast<gdi::HGDIOBJ>(win::RemoveProp(label, "BACKCOLOR")));
  win::DestroyWindow(label);
}

// A check box without a colour of its own stands on the window's own
// background, not on a grey box.
TEST_F(AppWindowProcTest, ACheckBoxStandsOnTheWindowsBackground) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  win::HWND window = AppWindows[n].hwnd;
  win::HWND box = win::CreateWindow("BUTTON", "Inactive", win::WS_CHILD | win::WS_VISIBLE | win::BS_CHECKBOX, 200,
                                    100, 120, 18, window, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  win::InvalidateRect(window, nullptr, 1);
  window_test::Pump();
  EXPECT_EQ(Pixel(n, 317, 104), Pixel(n, 197, 104)) << "inside the box's right end, as beside it";
  win::DestroyWindow(box);
}

TEST_F(AppWindowProcTest, ATooltipAsksTheWindowForTheTipOfTheControlUnderThePointer) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  win::HWND window = AppWindows[n].hwnd;
  win::HWND button = NewControlWindow(window, AppRect{12, 192, 80, 212}, "Tip", true, 0, 0, 1, 0, 10);
  ASSERT_NE(button, nullptr);
  AppWindows[n].tooltips = new ToolTip();
  ASSERT_TRUE(AppWindows[n].tooltips->LoadList(window_test::kTestTips));
  auto ask = [window] {
    win::NMTTDISPINFO info{};
    info.hdr.code = win::TTN_NEEDTEXTA;
    win::SendMessage(window, win::WM_NOTIFY, 0, reinterpret_cast<win::LPARAM>(&info));
    return std::string(info.lpszText != nullptr ? info.lpszText : "");
  };
  win::RECT r{};
  win::GetWindowRect(button, &r);
  win::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(ask(), "Tip of control 10");
  win::SetCursorPos(r.right + 40, (r.top + r.bottom) / 2);
  EXPECT_EQ(ask(), "");
}

void PutOnClipboard(const char* text) {
  win::OpenClipboard(nullptr);
  win::EmptyClipboard();
  sys::HGLOBAL block = sys::GlobalAlloc(sys::GHND, std::strlen(text) + 1);
  std::strcpy(static_cast<char*>(sys::GlobalLock(block)), text);
  sys::GlobalUnlock(block);
  win::SetClipboardData(win::CF_TEXT, block);
  win::CloseClipboard();
}

TEST_F(AppWindowProcTest, APasteIntoAFieldIsTrimmedAndCheckedAgainstItsKeysAndLength) {
  const std::int32_t n = Open(kTestKind);
  ASSERT_GE(n, 0);
  win::HWND edit = AppWindows[n].editHwnd;
  struct Case {
    const char* clipboard;
    std::int32_t maximum;
    const char* result;
  } cases[] = {
      {" 345 ", 8, "12345"},  // blanks trimmed, appended at the caret
      {"3a", 8, "12"},        // a letter in a digits-only field: refused
      {"3456789", 8, "12"},   // too long: refused
      {"345678", 8, "12345678"},
  };
  for (const Case& c : cases) {
    CurrentWindow = n;
    AllowDigitKeysOnly();
    AppWindows[n].editMaxLength = c.maximum;
    win::SetWindowText(edit, "12");
    win::SendMessage(edit, win::EM_SETSEL, 2, 2);
    PutOnClipboard(c.clipboard);
    win::SendMessage(edit, win::WM_PASTE, 0, 0);
    char text[32] = {};
    win::GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, c.result) << c.clipboard;
  }
}

}  // namespace

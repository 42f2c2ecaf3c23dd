// MDI: a frame with a client and two children, driven as the program does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/mdi.h"
#include "win/menus.h"
#include "win/sysmetrics.h"
#include "win/window.h"

namespace win {
namespace {

constexpr UINT kFirstChildId = 20806;

struct Activation {
  HWND to;  // the window that received WM_MDIACTIVATE
  HWND losing;
  HWND gaining;
};
std::vector<Activation> activations;
HWND client = nullptr;

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    CLIENTCREATESTRUCT ccs{nullptr, kFirstChildId};
    client = CreateWindow("mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
                          hwnd, nullptr, nullptr, &ccs);
    ShowWindow(client, SW_SHOW);
    return client != nullptr ? 0 : -1;
  }
  return DefFrameProc(hwnd, client, message, wParam, lParam);
}

LRESULT ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MDIACTIVATE) {
    activations.push_back({hwnd, reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam)});
  }
  return DefMDIChildProc(hwnd, message, wParam, lParam);
}

// A document whose layout does not shrink below a width.
constexpr int kWideMinimum = 500;
LRESULT WideChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETMINMAXINFO) {
    reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize.x = kWideMinimum;
    return 0;
  }
  return DefMDIChildProc(hwnd, message, wParam, lParam);
}

class MdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    activations.clear();
    WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
    WNDCLASS childClass{0, ChildProc, 0, 8, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVChildClass"};
    ASSERT_NE(RegisterClass(&frameClass), 0);
    ASSERT_NE(RegisterClass(&childClass), 0);
    frame = CreateWindow("ZORVFrameClass", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 600, nullptr,
                         nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    ShowWindow(frame, SW_SHOW);
    first = NewChild("First", 10, 10);
    second = NewChild("Second", 40, 40);
  }
  void TearDown() override { headless::Reset(); }

  HWND NewChild(const char* title, int x, int y) {
    MDICREATESTRUCT mcs{"ZORVChildClass", title, nullptr, x, y, 300, 200, 0, 0};
    return reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  }
  HWND Active() { return reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)); }
  RECT RectInClient(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  HWND frame = nullptr;
  HWND first = nullptr;
  HWND second = nullptr;
};

TEST_F(MdiTest, NewChildrenAreVisibleNumberedAndTheLastIsActive) {
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(IsWindowVisible(second));
  EXPECT_EQ(GetDlgCtrlID(first), static_cast<int>(kFirstChildId));
  EXPECT_EQ(GetDlgCtrlID(second), static_cast<int>(kFirstChildId + 1));
  EXPECT_EQ(Active(), second);
  EXPECT_EQ(GetFocus(), second);
  EXPECT_EQ(GetWindow(client, GW_CHILD), second);
  EXPECT_EQ(GetActiveWindow(), frame);
  auto list = GetMdiWindowList(client);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].title, "Second");
  EXPECT_TRUE(list[1].active);
}

TEST_F(MdiTest, ActivationSendsToTheLosingChildThenTheGainingOne) {
  activations.clear();
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
  ASSERT_EQ(activations.size(), 2u);
  EXPECT_EQ(activations[0].to, second);
  EXPECT_EQ(activations[0].losing, second);
  EXPECT_EQ(activations[0].gaining, first);
  EXPECT_EQ(activations[1].to, first);
  EXPECT_EQ(activations[1].gaining, first);
  EXPECT_EQ(Active(), first);
  EXPECT_EQ(GetWindow(client, GW_CHILD), first);
  EXPECT_EQ(GetFocus(), first);
}

TEST_F(MdiTest, WindowListCommandActivatesItsChild) {
  DefFrameProc(frame, client, WM_COMMAND, kFirstChildId, 0);
  EXPECT_EQ(Active(), first);
}

// The Window menu lists each document by its title as it reads: an "&" in a
// title is shown as itself and marks no access key, so the tenth
// document, which has no number key, is not chosen by the letter after it.
TEST_F(MdiTest, TheWindowMenuShowsATitlesAmpersandAsItself) {
  HMENU windowMenu = CreatePopupMenu();
  AppendMenu(windowMenu, MF_STRING, 1, "&Tile");
  SendMessage(client, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(windowMenu));
  for (int n = 3; n <= 9; ++n) NewChild(("Doc " + std::to_string(n)).c_str(), 10, 10);
  NewChild("Q&A", 10, 10);
  struct Case {
    const char* keys;
    UINT chosen;
  } cases[] = {{"a", 0}, {"1", kFirstChildId}};
  for (const Case& c : cases) {
    headless::TypeText(c.keys);
    headless::PressKey(VK_ESCAPE);
    EXPECT_EQ(TrackPopupMenu(windowMenu, TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, 0, frame, nullptr), c.chosen)
        << c.keys;
  }
  DestroyMenu(windowMenu);
}

TEST_F(MdiTest, TileSideBySideAndCascadeWithTheFrontChildLast) {
  RECT area;
  GetClientRect(client, &area);
  SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
  RECT a = RectInClient(second);
  RECT b = RectInClient(first);
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.right, area.right / 2);
  EXPECT_EQ(b.left, area.right / 2);
  EXPECT_EQ(b.right, area.right);
  EXPECT_EQ(a.bottom - a.top, area.bottom);

  SendMessage(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  a = RectInClient(second);
  EXPECT_EQ(a.top, 0);
  EXPECT_EQ(a.bottom, area.bottom / 2);
  EXPECT_EQ(a.right - a.left, area.right);

  SendMessage(client, WM_MDICASCADE, 0, 0);
  RECT back = RectInClient(first);
  RECT front = RectInClient(second);
  EXPECT_EQ(back.left, 0);
  EXPECT_EQ(back.top, 0);
  EXPECT_EQ(front.left, 24);
  EXPECT_EQ(front.top, 24);
  EXPECT_EQ(Active(), second);
}

// A document brought to the top, as the program does with a window already
// open, becomes the active one; the one it covers is told it lost.
TEST_F(MdiTest, ADocumentBroughtToTheTopBecomesTheActiveOne) {
  ASSERT_EQ(Active(), second);
  activations.clear();
  BringWindowToTop(first);
  EXPECT_EQ(Active(), first);
  ASSERT_EQ(activations.size(), 2u);
  EXPECT_EQ(activations[0].to, second);
  EXPECT_EQ(activations[1].to, first);
  activations.clear();
  BringWindowToTop(first);
  EXPECT_TRUE(activations.empty()) << "the active document on top stays as it is";
}

// A document that does not shrink keeps its whole width when tiled, in the
// client, and the others share the room left beside it.
TEST_F(MdiTest, TilingGivesADocumentThatDoesNotShrinkItsWidthAndTheOthersTheRest) {
  WNDCLASS wideClass{0, WideChildProc, 0, 8, nullptr, nullptr, nullptr, nullptr, nullptr, "WideChildClass"};
  ASSERT_NE(RegisterClass(&wideClass), 0);
  MDICREATESTRUCT mcs{"WideChildClass", "Wide", nullptr, 0, 0, kWideMinimum, 200, 0, 0};
  HWND wide = reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  ASSERT_NE(wide, nullptr);
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(second), 0);
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
  RECT area;
  GetClientRect(client, &area);
  ASSERT_GT(area.right, kWideMinimum);
  SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
  const RECT w = RectInClient(wide);
  EXPECT_EQ(w.right - w.left, kWideMinimum);
  EXPECT_GE(w.left, 0);
  EXPECT_LE(w.right, area.right);
  for (HWND other : {first, second}) {
    const RECT o = RectInClient(other);
    const bool apart = o.right <= w.left || o.left >= w.right || o.bottom <= w.top || o.top >= w.bottom;
    EXPECT_TRUE(apart) << "beside the wide document, not over it";
    EXPECT_GE(o.left, 0);
    EXPECT_LE(o.right, area.right);
  }
}

TEST_F(MdiTest, MaximisedChildFillsTheClientAndPassesItOnWhenAnotherIsActivated) {
  SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(second), 0);
  BOOL maximised = FALSE;
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised))), second);
  EXPECT_TRUE(maximised);
  RECT childClient, area;
  GetClientRect(second, &childClient);
  GetClientRect(client, &area);
  EXPECT_EQ(childClient.right, area.right);
  EXPECT_EQ(childClient.bottom, area.bottom);

  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
  EXPECT_TRUE(IsZoomed(first));
  EXPECT_FALSE(IsZoomed(second));
  RECT restored = RectInClient(second);
  EXPECT_EQ(restored.left, 40);
  EXPECT_EQ(restored.right - restored.left, 300);

  HWND third = NewChild("Third", 0, 0);
  EXPECT_TRUE(IsZoomed(third));
}

TEST_F(MdiTest, DestroyingTheActiveChildActivatesTheNextAndRenumbers) {
  activations.clear();
  SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(Active(), second);
  EXPECT_EQ(GetDlgCtrlID(second), static_cast<int>(kFirstChildId));
  SendMessage(second, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(Active(), nullptr);
  EXPECT_TRUE(GetMdiWindowList(client).empty());
}

TEST_F(MdiTest, PostedActivationCanBeRemovedBeforeItRuns) {
  PostMessage(second, WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(second));
  PostMessage(first, WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(first));
  MSG msg;
  int removed = 0;
  while (PeekMessage(&msg, nullptr, WM_MDIACTIVATE, WM_MDIACTIVATE, PM_REMOVE)) ++removed;
  EXPECT_EQ(removed, 2);
}

TEST_F(MdiTest, DestroyingTheFrameTakesEverythingAndStaleHandlesAnswerSafely) {
  DestroyWindow(frame);
  for (HWND h : {frame, client, first, second}) {
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_EQ(GetParent(h), nullptr);
    EXPECT_EQ(SetFocus(h), nullptr);
    EXPECT_FALSE(DestroyWindow(h));
    RECT r;
    EXPECT_FALSE(GetClientRect(h, &r));
    EXPECT_EQ(GetWindowLong(h, GWL_STYLE), 0);
  }
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(CreateMDIWindow("ZORVChildClass", "x", 0, 0, 0, 10, 10, client, nullptr, 0), nullptr);
}

TEST_F(MdiTest, CtrlF4ClosesTheActiveChild) {
  headless::InjectKey(0x11, true);
  headless::InjectKey(0x73, true);
  MSG msg;
  int translated = 0;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (TranslateMDISysAccel(client, &msg)) {
      ++translated;
      continue;
    }
    DispatchMessage(&msg);
  }
  EXPECT_EQ(translated, 1);
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(Active(), first);
}

void PumpAll() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}


void Drag(POINT from, POINT to) {
  headless::InjectMouseMove(from);
  headless::InjectMouseButton(VK_LBUTTON, true);
  headless::InjectMouseMove(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
  headless::InjectMouseMove(to);
  headless::InjectMouseButton(VK_LBUTTON, false);
  PumpAll();
}

// A minimised document's caption goes to the next free slot along the
// bottom of the workspace, and a double-click on it restores the window.
TEST_F(MdiTest, MinimisedDocumentsLineUpAlongTheBottomAndADoubleClickRestoresThem) {
  PumpAll();
  const RECT before = RectInClient(second);
  RECT area;
  GetClientRect(client, &area);
  const int cx = GetSystemMetrics(SM_CXMINIMIZED);
  const int cy = GetSystemMetrics(SM_CYMINIMIZED);
  ShowWindow(first, SW_MINIMIZE);
  ShowWindow(second, SW_MINIMIZE);
  const RECT icon1 = RectInClient(first);
  const RECT icon2 = RectInClient(second);
  EXPECT_EQ(icon1.left, 0);
  EXPECT_EQ(icon1.bottom, area.bottom);
  EXPECT_EQ(icon2.left, cx);
  EXPECT_EQ(icon2.top, area.bottom - cy);
  RECT screen;
  GetWindowRect(second, &screen);
  const POINT caption{screen.left + 10, screen.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2};
  headless::Click(caption);
  headless::Click(caption);
  PumpAll();
  EXPECT_FALSE(IsIconic(second));
  const RECT after = RectInClient(second);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
}

// While a modal window has the frame disabled, a click on a document
// reaches nothing behind it: the modal window stays the active one, on top,
// and the documents keep their order.
TEST_F(MdiTest, AClickOnAFrameDisabledByAModalWindowBringsTheModalWindowForward) {
  PumpAll();
  HWND modal = CreateWindow("ZORVChildClass", "Modal", WS_POPUPWINDOW | WS_CAPTION | WS_VISIBLE, 500, 400, 200, 100,
                            frame, nullptr, nullptr, nullptr);
  ASSERT_NE(modal, nullptr);
  EnableWindow(frame, FALSE);
  EXPECT_EQ(GetActiveWindow(), modal);
  RECT r;
  GetWindowRect(first, &r);
  headless::Click(POINT{r.left + 10, r.top + 40});  // the part of First that Second leaves
  PumpAll();
  EXPECT_EQ(GetActiveWindow(), modal);
  EXPECT_EQ(Active(), second);
  EnableWindow(frame, TRUE);
  DestroyWindow(modal);
}

// A document window moves by its caption and sizes by its frame; its
// caption buttons act on release over them only.
TEST_F(MdiTest, DocumentsMoveBySizeAndTheirButtonsActOnRelease) {
  PumpAll();
  RECT r;
  GetWindowRect(second, &r);
  Drag(POINT{r.left + 60, r.top + 12}, POINT{r.left + 90, r.top + 32});
  RECT moved;
  GetWindowRect(second, &moved);
  EXPECT_EQ(moved.left - r.left, 30);
  EXPECT_EQ(moved.top - r.top, 20);
  EXPECT_EQ(moved.right - moved.left, r.right - r.left);

  Drag(POINT{moved.right - 2, moved.bottom - 2}, POINT{moved.right + 48, moved.bottom + 28});
  RECT sized;
  GetWindowRect(second, &sized);
  EXPECT_EQ(sized.right - sized.left, (moved.right - moved.left) + 50);
  EXPECT_EQ(sized.bottom - sized.top, (moved.bottom - moved.top) + 30);

  // The close button: pressed and let go elsewhere does nothing.
  POINT close{sized.right - 12, sized.top + 12};
  Drag(close, POINT{close.x - 80, close.y + 60});
  EXPECT_TRUE(IsWindow(second));
  headless::Click(close);
  PumpAll();
  EXPECT_FALSE(IsWindow(second));
}

// A maximised document names itself in the frame's title and puts its
// buttons at the right of the frame's menu bar.
TEST_F(MdiTest, MaximisedDocumentButtonsSitInTheMenuBar) {
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 1, "&File");
  SetMenu(frame, bar);
  SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(second), 0);
  PumpAll();
  char title[64];
  GetWindowText(frame, title, sizeof title);
  EXPECT_STREQ(title, "Frame - [Second]");
  RECT f, c;
  GetWindowRect(frame, &f);
  GetWindowRect(client, &c);
  int menuMiddle = c.top - GetSystemMetrics(SM_CYMENU) / 2;
  int box = GetSystemMetrics(SM_CYMENU) - 4;
  POINT restore{c.right - 2 - box - 2 - box / 2, menuMiddle};
  headless::Click(restore);
  PumpAll();
  EXPECT_FALSE(IsZoomed(second));
  GetWindowText(frame, title, sizeof title);
  EXPECT_STREQ(title, "Frame");

  SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(first), 0);
  PumpAll();
  GetWindowText(frame, title, sizeof title);
  EXPECT_STREQ(title, "Frame - [First]");
  headless::Click(POINT{c.right - 2 - box / 2, menuMiddle});  // close
  PumpAll();
  EXPECT_FALSE(IsWindow(first));
  GetWindowText(frame, title, sizeof title);
  EXPECT_EQ(std::string(title).rfind("Frame", 0), 0u);
}

}  // namespace
}  // namespace win

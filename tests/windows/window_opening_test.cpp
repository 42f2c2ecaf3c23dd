// Opening windows from their resources: the test window kind's fields,
// labels, controls and focus order against its resources; the limit of nine
// windows; an open kind brought to the front; a failed open undone.
#include <gtest/gtest.h>

#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/toolbox_windows.h"
#include "win/focus.h"
#include "win/window.h"
#include "win/sysmetrics.h"
#include "window_test_support.h"
#include "windows/control_drawing.h"
#include "windows/window_accessors.h"

namespace window_test {
namespace {

win::RECT Scaled(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right) {
  return win::RECT{ScaleHorizontal(left), ScaleVertical(top), ScaleHorizontal(right), ScaleVertical(bottom)};
}

void ExpectRect(const win::RECT& a, const win::RECT& b) {
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(a.right, b.right);
  EXPECT_EQ(a.bottom, b.bottom);
}

std::int32_t ChildCount(win::HWND parent) {
  std::int32_t n = 0;
  for (win::HWND c = win::GetWindow(parent, win::GW_CHILD); c != nullptr; c = win::GetWindow(c, win::GW_HWNDNEXT)) ++n;
  return n;
}

using OpeningTest = WindowTest;

TEST_F(OpeningTest, TheTestKindOpensWithWhatItsResourcesSay) {
  ASSERT_EQ(OpenAppWindow(kTestKind, kTestWindow), 1);
  ASSERT_EQ(WindowCount, 1);
  EXPECT_EQ(CurrentWindow, 0);
  const AppWindowSlot& w = AppWindows[0];
  EXPECT_EQ(w.kind, kTestKind);
  EXPECT_EQ(w.windowNumber, 0);
  EXPECT_TRUE(IsKindOpen(kTestKind));
  EXPECT_EQ(w.helpListId, kHelpListBase + kTestKind);
  EXPECT_EQ(w.promptIndex, -1);
  EXPECT_EQ(w.hoverField, -1);

  // Fields: five plain records (the pop-up one as three entries), then three
  // rows of the list, each 18 units below the one before.
  const std::int16_t ids[] = {1, 2, 3, 4, 5, 6, 7, 4001, 4002, 4003};
  ASSERT_EQ(w.fieldCount, 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(w.fields[i].id, ids[i]);
    EXPECT_TRUE(w.fields[i].flags & kFieldChanged) << i;
  }
  ExpectRect(w.fields[0].rect, Scaled(20, 100, 38, 300));
  EXPECT_EQ(w.fields[0].linkKey, 2101);
  EXPECT_EQ(w.fields[1].linkKey, 2102);
  EXPECT_EQ(GetFieldAlignment(1, 0), 2);
  EXPECT_EQ(FieldType(w.fields[3]), 6);
  EXPECT_EQ(FieldType(w.fields[4]), 1);
  EXPECT_EQ(w.fields[4].flags & (kFieldFramed | kFieldEnabled | kFieldClickable), 0u);
  EXPECT_EQ(FieldType(w.fields[5]), 16);
  EXPECT_EQ(FieldType(w.fields[6]), 7);
  EXPECT_EQ(w.fields[6].flags & kFieldClickable, 0u);
  EXPECT_EQ(w.fields[6].rect.right, w.fields[4].rect.right - 1);
  EXPECT_EQ(w.fields[7].containerId, 9);
  EXPECT_EQ(w.fields[8].rect.top - w.fields[7].rect.top, ScaleVertical(18));

  // Labels, their texts from the window's own string list.
  ASSERT_EQ(w.itemCount, 6);
  EXPECT_EQ(w.labelsResourceId, kTestWindow);
  ExpectRect(w.items[0].rect, Scaled(22, 10, 38, 90));
  EXPECT_EQ(w.items[4].style, 1);
  EXPECT_TRUE(w.items[0].flags & kItemShown);
  EXPECT_STREQ(GetIndString(w.labelsResourceId, w.items[3].id), "Paid");

  // The list control and the push buttons.
  ASSERT_EQ(w.controlCount, 1);
  EXPECT_EQ(w.controls[0].id, kControlIdBase + 9);
  EXPECT_EQ(FindControlIndex(9, 0), 0);
  EXPECT_EQ(w.controls[0].rowHeight, ScaleVertical(18));
  EXPECT_EQ(w.controls[0].scrollStep, 1);
  EXPECT_GT(w.controls[0].rows, 0);
  ASSERT_NE(w.defaultButton, nullptr);
  EXPECT_EQ(win::GetDlgCtrlID(w.defaultButton), 16385);
  ASSERT_NE(w.cancelButton, nullptr);
  EXPECT_EQ(win::GetDlgCtrlID(w.cancelButton), 16384);
  // Companion buttons of the check box and the pop-up arrow.
  EXPECT_NE(FindChildWindowById(4, 0), nullptr);
  EXPECT_NE(FindChildWindowById(7, 0), nullptr);
  EXPECT_EQ(FindChildWindowById(1, 0), nullptr);
  ASSERT_NE(w.editHwnd, nullptr);
  EXPECT_EQ(win::GetDlgCtrlID(w.editHwnd), kFieldEditControlId);

  // Focus order, window flags and the field link index.
  ASSERT_EQ(w.focusOrderCount, 10);
  EXPECT_EQ(FindFocusOrderByField(0, 3), 3);
  EXPECT_EQ(FindFocusOrderByControl(0, 16384), 10);
  EXPECT_EQ(FindFocusOrderEntry(0, 0, 99), 0);
  EXPECT_EQ(w.windowFlags & (kWindowFlagNot1 | kWindowFlagNeither01), kWindowFlagNot1);
  std::int32_t position = 0, count = 0;
  ASSERT_EQ(FieldLinkFind(2101, &position), 1);
  const LinkPair* pairs = LinkEntryPairs(kWindowLinks, position, &count);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(pairs[0].first, kTestKind);
  EXPECT_EQ(pairs[0].second, 0);
  EXPECT_EQ(pairs[3].second, 9);

  // It is the active window and takes the keyboard focus.
  Pump();
  EXPECT_EQ(reinterpret_cast<win::HWND>(win::SendMessage(MdiClientWindow, win::WM_MDIGETACTIVE, 0, 0)), w.hwnd);
  win::HWND focus = win::GetFocus();
  EXPECT_TRUE(focus == w.hwnd || win::IsChild(w.hwnd, focus));
  EXPECT_TRUE(win::headless::SaveWindowPNG(FrameWindow, PicturePath("test_window.png").c_str()));
  DisposeAppWindow(0);
  EXPECT_EQ(WindowCount, 0);
  EXPECT_FALSE(IsKindOpen(kTestKind));
  EXPECT_EQ(FieldLinkFind(2101, &position), 0);
  EXPECT_EQ(ChildCount(MdiClientWindow), 0);
}

TEST_F(OpeningTest, TheCombinedFormOpensADialogStyleWindow) {
  ASSERT_EQ(OpenAppWindow(30, kTestCombinedWindow), 1);
  const AppWindowSlot& w = AppWindows[0];
  EXPECT_TRUE(IsDialogStyleWindow(w.hwnd));
  EXPECT_EQ(win::GetParent(w.hwnd), FrameWindow);  // owned, not a child
  ASSERT_EQ(w.fieldCount, 1);
  ExpectRect(w.fields[0].rect, Scaled(20, 90, 38, 340));
  ASSERT_EQ(w.itemCount, 1);
  EXPECT_EQ(w.labelsResourceId, kTestCombinedWindow);
  EXPECT_EQ(w.focusOrderCount, 1);
  EXPECT_NE(w.defaultButton, nullptr);
  EXPECT_EQ(w.windowFlags & (kWindowFlagNot1 | kWindowFlagNeither01), 0u);
  DisposeAppWindow(0);
  EXPECT_EQ(WindowCount, 0);
}

TEST_F(OpeningTest, AForcedWindowResourceOpensAsADialogStyleWindow) {
  // Held while it is forced, as the window builder holds it.
  void* held = GetResource(MakeResType("WIND"), kTestWindow);
  ASSERT_NE(held, nullptr);
  ForceDialogWindowResource(kTestWindow);
  ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
  EXPECT_TRUE(IsDialogStyleWindow(AppWindows[0].hwnd));
  DisposeAppWindow(0);
  ReleaseResource(held);
  // Released, the resource reads as it stands again.
  ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
  EXPECT_FALSE(IsDialogStyleWindow(AppWindows[0].hwnd));
  DisposeAppWindow(0);
}

TEST_F(OpeningTest, ATenthWindowIsRefusedWithTheAlert) {
  const std::int32_t kinds[] = {29, 87, 88, 158, 170, 171, 172, 173, 174};
  for (std::int32_t kind : kinds) ASSERT_EQ(OpenAppWindow(kind, kTestWindow), 1) << kind;
  ASSERT_EQ(WindowCount, 9);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(OpenAppWindow(175, kTestWindow), 0);
  EXPECT_EQ(Alerts(), std::vector<std::int16_t>{kWindowFailedAlert});
  EXPECT_EQ(WindowCount, 9);
  EXPECT_FALSE(IsKindOpen(175));
  EXPECT_EQ(OpenAppWindow(88, kTestWindow), 1);  // one of the nine
  EXPECT_EQ(WindowCount, 9);
}

TEST_F(OpeningTest, OpeningAnOpenKindBringsItsWindowToTheFront) {
  ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
  ASSERT_EQ(OpenAppWindow(87, kTestWindow), 1);
  win::HWND first = AppWindows[0].hwnd;
  EXPECT_EQ(CurrentWindow, 1);
  ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
  EXPECT_EQ(WindowCount, 2);
  EXPECT_EQ(CurrentWindow, 0);
  EXPECT_EQ(win::GetWindow(MdiClientWindow, win::GW_CHILD), first);
}

TEST_F(OpeningTest, AFailedOpenLeavesTheTableAsItWas) {
  ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
  std::int32_t position = 0, before = 0;
  ASSERT_EQ(FieldLinkFind(2101, &position), 1);
  LinkEntryPairs(kWindowLinks, position, &before);
  std::int32_t children = ChildCount(MdiClientWindow);

  // Its list names a field list and a control that load, then a label list
  // that is not there.
  EXPECT_EQ(OpenAppWindow(87, kTestBrokenWindow), 0);
  EXPECT_EQ(Alerts(), std::vector<std::int16_t>{kWindowFailedAlert});
  EXPECT_EQ(WindowCount, 1);
  EXPECT_FALSE(IsKindOpen(87));
  EXPECT_EQ(ChildCount(MdiClientWindow), children);
  std::int32_t after = 0;
  ASSERT_EQ(FieldLinkFind(2101, &position), 1);
  const LinkPair* pairs = LinkEntryPairs(kWindowLinks, position, &after);
  EXPECT_EQ(after, before);
  for (std::int32_t i = 0; i < after; ++i) EXPECT_NE(pairs[i].first, 87);
  EXPECT_EQ(AppWindows[1].hwnd, nullptr);
  EXPECT_EQ(AppWindows[0].kind, 29);
  // The next window takes the number the failed one had.
  ASSERT_EQ(OpenAppWindow(87, kTestWindow), 1);
  EXPECT_EQ(AppWindows[1].windowNumber, 1);
}

TEST_F(OpeningTest, WindowNumbersOutliveTableIndexes) {
  for (std::int32_t kind : {29, 87, 88}) ASSERT_EQ(OpenAppWindow(kind, kTestWindow), 1);
  DisposeAppWindow(0);
  ASSERT_EQ(WindowCount, 2);
  EXPECT_EQ(AppWindows[0].kind, 87);
  EXPECT_EQ(AppWindows[0].windowNumber, 1);
  EXPECT_EQ(AppWindows[1].windowNumber, 2);
  ASSERT_EQ(OpenAppWindow(158, kTestWindow), 1);
  EXPECT_EQ(AppWindows[2].windowNumber, 0);
}

TEST_F(OpeningTest, LookupsAndAccessorsGiveNeutralValuesAtTheEdges) {
  ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
  EXPECT_EQ(FindWindowByHwnd(nullptr), -1);
  EXPECT_EQ(GetKindOfHwnd(nullptr), -1);
  EXPECT_FALSE(SelectWindowByHwnd(nullptr));
  EXPECT_EQ(CurrentWindow, -1);
  CurrentWindow = 0;
  EXPECT_EQ(FindWindowByHwnd(AppWindows[0].hwnd), 0);
  EXPECT_EQ(FindWindowSlot(29), 0);
  EXPECT_EQ(FindWindowSlot(30), -1);

  std::int32_t count = GetFieldCount(0);
  EXPECT_EQ(GetFieldIdAt(-1, 0), 0);
  EXPECT_EQ(GetFieldIdAt(count, 0), 0);
  EXPECT_EQ(GetFieldType(count, 0), 0);
  EXPECT_FALSE(IsFieldUsable(count, 0));
  EXPECT_TRUE(IsFieldHidden(count, 0));
  EXPECT_TRUE(GetFieldEntry(-1, 0).flags & kFieldHidden);
  EXPECT_EQ(GetWindowKind(1), -1);
  EXPECT_EQ(GetWindowRecord(0), &AppWindows[0]);
  EXPECT_EQ(GetWindowRecord(1)->kind, -1);  // neutral, not another window's entry
  EXPECT_EQ(GetWindowRecord(1)->fields, nullptr);
  CurrentWindow = -1;
  EXPECT_EQ(GetCurrentWindowRecord()->kind, -1);
  CurrentWindow = 0;
  EXPECT_EQ(GetItemId(99, 0), -1);
  EXPECT_EQ(FindFieldIndexById(99, 0), -1);
  win::RECT none = GetFieldRectById(99, 0);
  EXPECT_EQ(none.right, 0);

  EXPECT_EQ(GetFieldControlId(FindFieldIndexById(4001, 0), 0), -1);  // a text cell has no button
  EXPECT_EQ(GetFieldControlId(FindFieldIndexById(4, 0), 0), 4);
  EXPECT_EQ(GetClickableControlId(399, 0), 0);
  EXPECT_EQ(GetClickableControlId(4, 0), 4);
  EXPECT_EQ(ListControlOfCell(4001), kControlIdBase + 9);
  EXPECT_EQ(ListControlOfCell(8002), kControlIdBase + 0x11);

  // Hiding the check box hides its button and takes it out of the regions.
  SetFieldHiddenById(4, 1, 0, 0);
  EXPECT_FALSE(IsFieldUsableById(4, 0));
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(4, 0)));
  SetFieldHiddenById(4, 0, 0, 0);
  EXPECT_TRUE(IsFieldUsableById(4, 0));
}

TEST_F(OpeningTest, ANewWindowsPortDrawsInTheWindowFontBlackOnWhiteAndHighlightsInTheSystemColour) {
  InitStandardColours();
  const bool colourDrawing = ColourDrawing;
  for (bool colour : {true, false}) {
    ColourDrawing = colour;
    ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
    PortRecord* port = GetPortRecord(AppWindows[0].hwnd);
    EXPECT_EQ(CurrentPortKey(), AppWindows[0].hwnd);
    EXPECT_EQ(port->fontNumber, DataFont.fontNumber);
    EXPECT_EQ(port->fontSize, DataFont.pointSize);
    EXPECT_EQ(port->styleFlags, 0);
    EXPECT_EQ(port->textColour, 0u);
    EXPECT_EQ(port->backColour, 0xFFFFFFu);
    EXPECT_EQ(port->hiliteColour, colour ? win::GetSysColor(win::COLOR_HIGHLIGHT) : 0u) << colour;
    DisposeAppWindow(0);
  }
  ColourDrawing = colourDrawing;
}

TEST_F(OpeningTest, TheFieldEditControlBelongsToThePortsWindowAndIsPassedOverAsASibling) {
  ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
  win::HWND window = AppWindows[0].hwnd;
  win::HWND shared = AppWindows[0].editHwnd;
  win::RECT r{};
  GetWindowRectInParent(shared, &r);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 2);
  EXPECT_EQ(r.bottom, 2);
  EXPECT_FALSE(win::IsWindowVisible(shared));
  for (win::HWND c = win::GetWindow(window, win::GW_CHILD); c != nullptr; c = NextSiblingWindow(c)) {
    EXPECT_TRUE(c == win::GetWindow(window, win::GW_CHILD) || c != shared) << "a sibling walk passes over it";
  }

  SetPort(window);
  win::HWND made = CreateFieldEditControl(win::RECT{10, 20, 110, 38});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(win::GetParent(made), window);
  EXPECT_EQ(win::GetDlgCtrlID(made), kFieldEditControlId);
  GetWindowRectInParent(made, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 38);
  win::DestroyWindow(made);

  SetPort(nullptr);
  EXPECT_EQ(CreateFieldEditControl(win::RECT{1, 1, 2, 2}), nullptr) << "no port";
  gdi::HDC dc = GetScreenDC(nullptr);
  SetPort(dc);
  EXPECT_EQ(CreateFieldEditControl(win::RECT{1, 1, 2, 2}), nullptr) << "a port that is a bare context";
  SetPort(nullptr);
  DisposePortRecord(dc);
  ReleaseScreenDC(nullptr, dc);
}

TEST(WindowFlags, TheResourceValueSetsBitsSixAndSeven) {
  ResetWindowTable();
  WindowCount = 1;
  const std::pair<std::int32_t, std::uint32_t> cases[] = {
      {0, kWindowFlagNeither01 | kWindowFlagNot1}, {1, kWindowFlagNot1}, {2, 0}, {3, 0}};
  for (auto [value, bits] : cases) {
    AppWindows[0].windowFlags = 0x1;
    ApplyWindowFlags(value, 0);
    EXPECT_EQ(AppWindows[0].windowFlags, 0x1 | bits) << value;
  }
  ResetWindowTable();
}

}  // namespace
}  // namespace window_test

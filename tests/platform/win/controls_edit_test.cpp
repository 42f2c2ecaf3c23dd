// The edit control driven as a person would: typing, moving and selecting
// with keys and the mouse, the clipboard, undo, the text limit, several
// lines, passwords.
#include "clipboard_test_support.h"
#include "controls_test_support.h"

#include "win/clipboard.h"
#include "win/scrollbars.h"

namespace win::testing {
namespace {

std::pair<int, int> Selection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

class EditTest : public ControlsTest {
 protected:
  HWND MakeEdit(DWORD style = ES_AUTOHSCROLL, RECT r = RECT{10, 10, 210, 32}) {
    HWND edit = Child(WC_EDIT, "", WS_BORDER | WS_TABSTOP | style, 7, r);
    SetFocus(edit);
    return edit;
  }
};

TEST_F(EditTest, TypingMovingAndDeletingWithKeys) {
  HWND edit = MakeEdit();
  headless::TypeText("hello world");
  Pump();
  EXPECT_EQ(TextOf(edit), "hello world");
  EXPECT_EQ(Selection(edit), std::make_pair(11, 11));

  headless::PressKey(VK_HOME);
  headless::PressKey(VK_DELETE);
  headless::PressKey(VK_END);
  headless::PressKey(VK_BACK);
  headless::PressKey(VK_LEFT);
  headless::TypeText("X");
  Pump();
  EXPECT_EQ(TextOf(edit), "ello worXl");

  PressWith(VK_CONTROL, VK_LEFT);  // to the start of the word
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(5, 5));
  EXPECT_NE(std::find(notices.commands.begin(), notices.commands.end(), std::make_pair(7, int{EN_CHANGE})),
            notices.commands.end());
}

TEST_F(EditTest, ShiftSelectsAndTypingReplacesTheSelection) {
  HWND edit = MakeEdit();
  headless::TypeText("abcdef");
  headless::PressKey(VK_HOME);
  headless::PressKey(VK_RIGHT);
  PressWith(VK_SHIFT, VK_RIGHT);
  PressWith(VK_SHIFT, VK_RIGHT);
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(1, 3));
  headless::TypeText("Z");
  Pump();
  EXPECT_EQ(TextOf(edit), "aZdef");
  // Shift+End then Left without Shift collapses to the selection's start.
  PressWith(VK_SHIFT, VK_END);
  headless::PressKey(VK_LEFT);
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(2, 2));
}

TEST_F(EditTest, MouseClickDragAndShiftClickSelect) {
  HWND edit = MakeEdit();
  SetWindowText(edit, "one two three");
  Pump();
  // Click left of the text, drag to the far right.
  headless::InjectMouseMove(ScreenPoint(edit, 1, 10));
  headless::InjectMouseButton(VK_LBUTTON, true);
  headless::InjectMouseMove(ScreenPoint(edit, 195, 10));
  headless::InjectMouseButton(VK_LBUTTON, false);
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(0, 13));
  EXPECT_EQ(GetCapture(), nullptr);

  headless::AdvanceClock(2000);  // not a double click
  headless::Click(ScreenPoint(edit, 1, 10));
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(0, 0));
  headless::InjectKey(VK_SHIFT, true);
  headless::Click(ScreenPoint(edit, 195, 10));
  headless::InjectKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(0, 13));

  // A double click takes the word and the space after it.
  headless::AdvanceClock(2000);
  headless::Click(ScreenPoint(edit, 1, 10));
  headless::Click(ScreenPoint(edit, 1, 10));
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(0, 4));
}

TEST_F(EditTest, CutCopyPasteAndOneLevelUndo) {
  HWND edit = MakeEdit();
  headless::TypeText("copy me");
  PressWith(VK_SHIFT, VK_HOME);
  PressWith(VK_CONTROL, 'C');
  headless::PressKey(VK_END);
  PressWith(VK_CONTROL, 'V');
  Pump();
  EXPECT_EQ(TextOf(edit), "copy mecopy me");

  PressWith(VK_CONTROL, 'Z');  // takes back the paste
  Pump();
  EXPECT_EQ(TextOf(edit), "copy me");
  PressWith(VK_CONTROL, 'Z');  // undo of the undo puts it back
  Pump();
  EXPECT_EQ(TextOf(edit), "copy mecopy me");

  SendMessage(edit, EM_SETSEL, 0, 5);
  PressWith(VK_CONTROL, 'X');
  Pump();
  EXPECT_EQ(TextOf(edit), "mecopy me");
  EXPECT_EQ(ClipboardText(), "copy ");

  // Typing several letters is one change for undo.
  headless::TypeText("abc");
  PressWith(VK_CONTROL, 'Z');
  Pump();
  EXPECT_EQ(TextOf(edit), "mecopy me");
  EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
}

TEST_F(EditTest, TextBeyondTheLimitIsRefusedAtTheLimit) {
  HWND edit = MakeEdit();
  SendMessage(edit, EM_LIMITTEXT, 5, 0);
  headless::TypeText("abcdefgh");
  Pump();
  EXPECT_EQ(TextOf(edit), "abcde");
  EXPECT_NE(std::find(notices.commands.begin(), notices.commands.end(), std::make_pair(7, int{EN_MAXTEXT})),
            notices.commands.end());

  // A paste into a selection takes only what fits.
  PutClipboardText("123456789");
  SendMessage(edit, EM_SETSEL, 1, 3);
  PressWith(VK_CONTROL, 'V');
  Pump();
  EXPECT_EQ(TextOf(edit), "a12de");

  SetWindowText(edit, "far too long a text");
  EXPECT_EQ(TextOf(edit), "far t");
  char small[4];
  EXPECT_EQ(GetWindowText(edit, small, sizeof small), 3);
  EXPECT_STREQ(small, "far");
  EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 5);
}

TEST_F(EditTest, SeveralLinesWithReturnAndVerticalMoves) {
  HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL, RECT{10, 10, 210, 110});
  headless::TypeText("first");
  headless::PressKey(VK_RETURN);
  headless::TypeText("second line");
  headless::PressKey(VK_UP);
  headless::PressKey(VK_END);
  headless::TypeText("!");
  Pump();
  EXPECT_EQ(TextOf(edit), "first!\r\nsecond line");
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);
  headless::PressKey(VK_DOWN);
  headless::PressKey(VK_HOME);
  headless::PressKey(VK_BACK);  // joins the lines, the break going as one
  Pump();
  EXPECT_EQ(TextOf(edit), "first!second line");
  EXPECT_TRUE(SendMessage(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
}

// The field's own scroll bar follows the text and drives it: arrows, the
// track, the thumb and the wheel move the view, and the caret's moves move
// the thumb.
TEST_F(EditTest, MultiLineScrollBarFollowsAndDrivesTheText) {
  HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, RECT{10, 10, 210, 110});
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  SetWindowText(edit, text.c_str());
  Pump();
  RECT frame;
  GetWindowRect(edit, &frame);
  int bar = frame.right - 10;
  auto at = [&](int y) { return POINT{bar, y}; };
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), 0);
  headless::Click(at(frame.bottom - 8));  // the down arrow
  Pump();
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), 1);
  headless::Click(at(frame.bottom - 24));  // the track below the thumb
  Pump();
  int paged = GetScrollPos(edit, SB_VERT);
  EXPECT_GT(paged, 4);
  headless::InjectWheel(-120);
  Pump();
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), paged + 3);
  headless::InjectWheel(120);
  headless::Click(at(frame.top + 8));  // the up arrow
  Pump();
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), paged - 1);

  // The thumb dragged to the bottom of the track shows the last lines.
  SCROLLINFO si{sizeof si, SIF_ALL};
  GetScrollInfo(edit, SB_VERT, &si);
  int visible = static_cast<int>(si.nPage);
  int trackTop = frame.top + 2 + 16, trackLength = (frame.bottom - 2 - 16) - trackTop;
  int thumbY = trackTop + (si.nPos * trackLength) / (si.nMax + 1) + 4;
  headless::InjectMouseMove(at(thumbY));
  headless::InjectMouseButton(VK_LBUTTON, true);
  headless::InjectMouseMove(at(frame.bottom - 4));
  headless::InjectMouseButton(VK_LBUTTON, false);
  Pump();
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), 41 - visible);

  // The caret going to the top brings the view and the thumb with it.
  PressWith(VK_CONTROL, VK_HOME);
  Pump();
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), 0);
  PressWith(VK_CONTROL, VK_END);
  Pump();
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), 41 - visible);
}

TEST_F(EditTest, SingleLineFieldDropsLineBreaksAndPasswordsAreNotCopied) {
  HWND edit = MakeEdit(ES_PASSWORD);
  PutClipboardText("pa\r\nss");
  PressWith(VK_CONTROL, 'V');
  Pump();
  EXPECT_EQ(TextOf(edit), "pa");
  PutClipboardText("unchanged");
  SendMessage(edit, EM_SETSEL, 0, -1);
  SendMessage(edit, WM_COPY, 0, 0);
  EXPECT_EQ(ClipboardText(), "unchanged");
}

TEST_F(EditTest, SubclassedFieldStillEdits) {
  static WNDPROC original = nullptr;
  static int seen = 0;
  HWND edit = MakeEdit();
  original = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
      edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_CHAR) ++seen;
        return CallWindowProc(original, h, m, w, l);
      })));
  headless::TypeText("ab");
  Pump();
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(TextOf(edit), "ab");
}

}  // namespace
}  // namespace win::testing

// The list box's scroll bar: there while the items are more than the rows
// (or always, when the style keeps it), and working the list.
#include "controls_test_support.h"

#include "win/scrollbars.h"

namespace win::testing {
namespace {

class ListBoxTest : public ControlsTest {
 protected:
  HWND MakeList(DWORD style, int left) {
    return Child(WC_LISTBOX, "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY | style, 7,
                 RECT{left, 10, left + 160, 10 + 5 * Row() + 2});
  }
  static int Row() { return 13; }
  static int ClientWidth(HWND list) {
    RECT r;
    GetClientRect(list, &r);
    return r.right;
  }
  static void Add(HWND list, int count) {
    for (int i = 0; i < count; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Item"));
  }
};

TEST_F(ListBoxTest, TheScrollBarShowsOnlyWhenTheItemsOverflow) {
  HWND list = MakeList(0, 10);
  HWND kept = MakeList(LBS_DISABLENOSCROLL, 200);
  ASSERT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), Row());
  int full = ClientWidth(list);
  EXPECT_LT(ClientWidth(kept), full);  // the kept bar takes its room even empty
  int withBar = ClientWidth(kept);

  struct Step {
    const char* what;
    int add;      // items added (negative: the last removed)
    bool bar;
  };
  const Step steps[] = {
      {"as many items as rows", 5, false},
      {"one more", 1, true},
      {"back to as many", -1, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    for (HWND l : {list, kept}) {
      if (s.add > 0) Add(l, s.add);
      if (s.add < 0) SendMessage(l, LB_DELETESTRING, static_cast<WPARAM>(SendMessage(l, LB_GETCOUNT, 0, 0) - 1), 0);
    }
    Pump();
    EXPECT_EQ(ClientWidth(list), s.bar ? withBar : full);
    EXPECT_EQ(ClientWidth(kept), withBar);
  }

  // Shown, the bar scrolls the list: a click on its down arrow.
  Add(list, 5);
  RECT r;
  GetWindowRect(list, &r);
  headless::Click(POINT{r.right - 4, r.bottom - 4});
  Pump();
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
}

// The wheel over a list scrolls it while a field beside it has the focus;
// away from the list it scrolls nothing.
TEST_F(ListBoxTest, TheWheelScrollsTheListUnderThePointerWhileAFieldHasTheFocus) {
  HWND list = MakeList(0, 10);
  Add(list, 20);
  HWND field = Child(WC_EDIT, "", WS_BORDER, 8, RECT{200, 10, 340, 32});
  SetFocus(field);
  Pump();
  ASSERT_EQ(GetFocus(), field);
  RECT r;
  GetWindowRect(list, &r);
  RECT f;
  GetWindowRect(field, &f);
  struct Case {
    const char* what;
    POINT at;
    int top;
  };
  const Case cases[] = {
      {"over the field", POINT{(f.left + f.right) / 2, (f.top + f.bottom) / 2}, 0},
      {"over the list", POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendMessage(list, LB_SETTOPINDEX, 0, 0);
    headless::InjectMouseMove(c.at);
    headless::InjectWheel(-120);
    Pump();
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), c.top);
    EXPECT_EQ(GetFocus(), field);
  }
}

}  // namespace
}  // namespace win::testing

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

}  // namespace
}  // namespace win::testing

// The combo box driven by keys and clicks: its selection, what it tells
// its parent, and the list it drops.
#include "controls_test_support.h"

#include "win/sysmetrics.h"

namespace win::testing {
namespace {

class ComboBoxTest : public ControlsTest {
 protected:
  HWND MakeCombo() {
    HWND combo = Child(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_TABSTOP, 5, RECT{10, 10, 160, 110});
    LPARAM data = 10;
    for (const char* fruit : {"Apple", "banana", "Cherry", "Blueberry"}) {
      LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fruit));
      SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
      data += 10;
    }
    return combo;
  }
  HWND MakeComboWithField() {
    HWND combo = Child(WC_COMBOBOX, "", CBS_DROPDOWN | WS_TABSTOP, 5, RECT{10, 10, 160, 110});
    for (const char* fruit : {"Apple", "banana", "Cherry", "Blueberry"}) {
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fruit));
    }
    return combo;
  }
  static LRESULT Selected(HWND combo) { return SendMessage(combo, CB_GETCURSEL, 0, 0); }
  static int Told(WORD code) {
    return static_cast<int>(std::count(notices.commands.begin(), notices.commands.end(), std::make_pair(5, int{code})));
  }
  int SelChanges() const { return Told(CBN_SELCHANGE); }
  // The screen point in the middle of a row of the dropped list.
  static POINT Row(HWND combo, int row) {
    RECT r;
    GetWindowRect(combo, &r);
    auto h = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    return POINT{r.left + 20, r.bottom + 1 + row * h + h / 2};
  }
  static std::string ClassAt(POINT screen) {
    char cls[32] = "";
    GetClassName(WindowFromPoint(screen), cls, sizeof cls);
    return cls;
  }
};

TEST_F(ComboBoxTest, KeysMoveTheSelectionAndTellTheParent) {
  HWND combo = MakeCombo();
  RECT r;
  GetWindowRect(combo, &r);
  EXPECT_LT(r.bottom - r.top, 40);  // the field alone; the rest was the list's
  EXPECT_EQ(Selected(combo), CB_ERR);
  SetFocus(combo);
  struct Step {
    UINT vk;  // or a letter typed
    char letter;
    LRESULT selected;
  };
  const Step steps[] = {
      {VK_DOWN, 0, 0}, {VK_DOWN, 0, 1}, {VK_UP, 0, 0}, {VK_END, 0, 3}, {VK_HOME, 0, 0},
      {0, 'b', 1},     {0, 'b', 3},  // the same letter again steps on
      {0, 'c', 2},
  };
  for (const Step& s : steps) {
    if (s.vk != 0) headless::PressKey(s.vk);
    if (s.letter != 0) headless::TypeText(std::string(1, s.letter));
    Pump();
    headless::AdvanceClock(1500);  // typing starts afresh
    EXPECT_EQ(Selected(combo), s.selected) << "after " << s.vk << s.letter;
  }
  EXPECT_EQ(SelChanges(), 8);
  EXPECT_EQ(TextOf(combo), "Cherry");
  headless::TypeText("bl");  // typed together: the item starting with both
  Pump();
  EXPECT_EQ(TextOf(combo), "Blueberry");
  headless::PressKey(VK_DOWN);  // nothing past the last
  Pump();
  EXPECT_EQ(SelChanges(), 9);
}

TEST_F(ComboBoxTest, ItemsFoundReadAndSetByMessages) {
  HWND combo = MakeCombo();
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("cherry")), 2);
  EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Cher")), CB_ERR);
  EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("B")), 1);
  EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, 1, reinterpret_cast<LPARAM>("B")), 3);  // searched after item 1
  EXPECT_EQ(TextOf(combo), "Blueberry");
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 3, 0), 40);
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 1, 0), 6);
  char text[16];
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 6);
  EXPECT_STREQ(text, "banana");
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 9, reinterpret_cast<LPARAM>(text)), CB_ERR);
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 9, 0), CB_ERR);
  EXPECT_EQ(Selected(combo), CB_ERR);

  SetWindowText(combo, "APPLE");
  EXPECT_EQ(Selected(combo), 0);
  EXPECT_EQ(TextOf(combo), "Apple");
  EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Mango")), CB_ERR);  // a list only
  EXPECT_EQ(TextOf(combo), "");
  EXPECT_EQ(SelChanges(), 0);  // only the user's choices are told

  HWND withField = Child(WC_COMBOBOX, "", CBS_DROPDOWN, 6, RECT{10, 50, 160, 150});
  SetWindowText(withField, "10.5");
  EXPECT_EQ(TextOf(withField), "10.5");

  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Selected(combo), CB_ERR);
}

TEST_F(ComboBoxTest, ClicksDropTheListAndChooseFromIt) {
  HWND combo = MakeCombo();
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  headless::Click(ScreenPoint(combo, 30, 5));
  Pump();
  EXPECT_EQ(GetFocus(), combo);
  EXPECT_EQ(notices.commands.back(), std::make_pair(5, int{CBN_DROPDOWN}));
  EXPECT_EQ(ClassAt(Row(combo, 2)), "ComboLBox");
  headless::Click(Row(combo, 2));
  Pump();
  EXPECT_EQ(Selected(combo), 2);
  EXPECT_EQ(SelChanges(), 1);
  EXPECT_NE(ClassAt(Row(combo, 2)), "ComboLBox");

  // A click elsewhere closes the list and keeps the selection; so do keys.
  headless::Click(ScreenPoint(combo, 30, 5));
  headless::Click(ScreenPoint(parent, 300, 200));
  Pump();
  EXPECT_NE(ClassAt(Row(combo, 2)), "ComboLBox");
  PressWith(VK_MENU, VK_DOWN);
  Pump();
  EXPECT_EQ(ClassAt(Row(combo, 2)), "ComboLBox");
  headless::PressKey(VK_DOWN);
  headless::PressKey(VK_RETURN);
  Pump();
  EXPECT_NE(ClassAt(Row(combo, 2)), "ComboLBox");
  EXPECT_EQ(Selected(combo), 3);
  EXPECT_EQ(SelChanges(), 2);
}

// The dropped list highlights the row under the moving pointer, as the
// selection it offers: a click or Return takes it, Escape leaves the old one.
TEST_F(ComboBoxTest, TheDroppedListHighlightsTheRowUnderThePointer) {
  struct Case {
    const char* what;
    int row;      // where the pointer rests
    UINT key;     // pressed then, or 0 for a click on the row
    LRESULT selected;
  };
  const Case cases[] = {
      {"Return takes the row", 2, VK_RETURN, 2},
      {"Escape keeps the selection", 1, VK_ESCAPE, 2},
      {"a click takes the row", 3, 0, 3},
  };
  HWND combo = MakeCombo();
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LRESULT before = Selected(combo);
    headless::Click(ScreenPoint(combo, 30, 5));
    headless::InjectMouseMove(Row(combo, c.row));
    Pump();
    HWND list = WindowFromPoint(Row(combo, c.row));
    ASSERT_EQ(ClassAt(Row(combo, c.row)), "ComboLBox");
    auto shown = [&](int row) {
      POINT p = Row(combo, row);
      ScreenToClient(list, &p);
      return headless::GetWindowPixel(list, POINT{1, p.y});
    };
    EXPECT_EQ(shown(c.row), Rgb(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(shown(static_cast<int>(before)), Rgb(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(Selected(combo), before);  // only shown so far
    c.key != 0 ? headless::PressKey(c.key) : headless::Click(Row(combo, c.row));
    Pump();
    EXPECT_NE(ClassAt(Row(combo, c.row)), "ComboLBox");
    EXPECT_EQ(Selected(combo), c.selected);
  }
  EXPECT_EQ(SelChanges(), 2);
}

TEST_F(ComboBoxTest, AFieldTakesTypingAndShowsTheItemChosen) {
  HWND combo = MakeComboWithField();
  HWND field = GetDlgItem(combo, 1001);
  ASSERT_NE(field, nullptr);
  SetFocus(combo);
  EXPECT_EQ(GetFocus(), field);

  headless::TypeText("cher");
  Pump();
  EXPECT_EQ(TextOf(combo), "cher");
  EXPECT_EQ(Selected(combo), CB_ERR);  // no item named so
  EXPECT_EQ(Told(CBN_EDITCHANGE), 4);
  headless::TypeText("ry");
  Pump();
  EXPECT_EQ(Selected(combo), 2);  // the item it names, in any case
  EXPECT_EQ(TextOf(field), "cherry");

  // Down chooses the next item and shows it, all selected: typing replaces it.
  headless::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(TextOf(combo), "Blueberry");
  EXPECT_EQ(Selected(combo), 3);
  EXPECT_EQ(SelChanges(), 1);
  headless::TypeText("kiwi");
  Pump();
  EXPECT_EQ(TextOf(combo), "kiwi");
  EXPECT_EQ(Selected(combo), CB_ERR);

  // The list dropped from the field and an item chosen with the mouse.
  PressWith(VK_MENU, VK_DOWN);
  Pump();
  EXPECT_EQ(ClassAt(Row(combo, 1)), "ComboLBox");
  headless::Click(Row(combo, 1));
  Pump();
  EXPECT_EQ(TextOf(combo), "banana");
  EXPECT_EQ(Selected(combo), 1);

  // Text the program sets is no typing.
  int typed = Told(CBN_EDITCHANGE);
  SetWindowText(combo, "Apple");
  EXPECT_EQ(Selected(combo), 0);
  SetWindowText(combo, "Mango");
  EXPECT_EQ(TextOf(field), "Mango");
  EXPECT_EQ(Selected(combo), CB_ERR);
  EXPECT_EQ(Told(CBN_EDITCHANGE), typed);

  EXPECT_EQ(SendMessage(combo, CB_LIMITTEXT, 3, 0), TRUE);
  headless::TypeText("melon");
  Pump();
  EXPECT_EQ(TextOf(combo), "mel");
  EXPECT_EQ(SendMessage(MakeCombo(), CB_LIMITTEXT, 3, 0), CB_ERR);  // a list only has no field
}

}  // namespace
}  // namespace win::testing

namespace win::testing {
namespace {

// With more items than rows the dropped list has a scroll bar that scrolls
// it, while the box itself shows no bar of its own.
TEST_F(ComboBoxTest, LongListScrollsWithItsBarAndTheBoxHasNone) {
  HWND combo = Child(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 5, RECT{10, 10, 160, 110});
  for (int i = 0; i < 12; ++i) {
    std::string item = "Item " + std::to_string(i);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  RECT window, client;
  GetWindowRect(combo, &window);
  GetClientRect(combo, &client);
  EXPECT_EQ(client.right, window.right - window.left);
  headless::Click(POINT{window.right - 6, (window.top + window.bottom) / 2});
  Pump();
  HWND list = WindowFromPoint(Row(combo, 0));
  ASSERT_EQ(ClassAt(Row(combo, 0)), "ComboLBox");
  ASSERT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
  RECT drop;
  GetWindowRect(list, &drop);
  headless::Click(POINT{drop.right - 8, drop.bottom - 8});  // the bar's down arrow, twice
  headless::Click(POINT{drop.right - 8, drop.bottom - 8});
  Pump();
  EXPECT_EQ(ClassAt(Row(combo, 0)), "ComboLBox");  // still down
  headless::InjectMouseMove(Row(combo, 0));
  headless::InjectWheel(-120);  // three more
  headless::Click(Row(combo, 0));
  Pump();
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 5);
  EXPECT_NE(ClassAt(Row(combo, 0)), "ComboLBox");
}

}  // namespace
}  // namespace win::testing

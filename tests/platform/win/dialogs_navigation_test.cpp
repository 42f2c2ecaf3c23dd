// Dialogs made from in-memory templates and driven from the keyboard: tab
// and group order, radio buttons and check boxes, Return and Escape, a
// modal dialog answered by typed input.
#include "controls_test_support.h"

#include "win/messagebox.h"
#include "win/sysmetrics.h"

namespace win::testing {
namespace {

using internal::ButtonType;

enum : WORD { kName = 10, kCity = 11, kRadioA = 20, kRadioB = 21, kRadioC = 22, kCheck = 30 };

struct Answer {
  std::vector<int> commands;
  std::string name;
  int initParam = 0;
};
Answer answer;

std::intptr_t TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      answer.initParam = static_cast<int>(lParam);
      return TRUE;
    case WM_COMMAND: {
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;  // the fields' notices
      int id = LOWORD(wParam);
      answer.commands.push_back(id);
      if (id == IDOK || id == IDCANCEL) {
        char text[64];
        GetDlgItemText(dialog, kName, text, sizeof text);
        answer.name = text;
        EndDialog(dialog, id);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Two fields, a group of three radio buttons, a check box, OK (default) and
// Cancel, in this tab order.
internal::DialogTemplateWriter TestTemplate() {
  internal::DialogTemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, "Card", 20, 20, 200, 120);
  t.Item(0x82, "&Name:", 101, SS_LEFT, 6, 8, 40, 10);
  t.Item(0x81, "", kName, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 6, 100, 12);
  t.Item(0x82, "C&ity:", 102, SS_LEFT, 6, 24, 40, 10);
  t.Item(0x81, "", kCity, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 22, 100, 12);
  t.Item(0x80, "&Cash", kRadioA, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 6, 40, 60, 12);
  t.Item(0x80, "Cheque", kRadioB, BS_AUTORADIOBUTTON, 6, 54, 60, 12);
  t.Item(0x80, "Card", kRadioC, BS_AUTORADIOBUTTON, 6, 68, 60, 12);
  t.Item(0x80, "&Inactive", kCheck, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 80, 40, 60, 12);
  t.Item(0x80, "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 90, 96, 50, 14);
  t.Item(0x80, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 144, 96, 50, 14);
  return t;
}

class DialogTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    answer = Answer{};
  }
  HWND Open() {
    HWND dialog = CreateDialogIndirectParam(nullptr, templ.Get(), parent, TestDialogProc, 42);
    Pump(dialog);
    return dialog;
  }
  int FocusId() { return GetDlgCtrlID(GetFocus()); }
  internal::DialogTemplateWriter templ = TestTemplate();
};

TEST_F(DialogTest, TemplateMakesItsItemsInOrderInDialogUnits) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(answer.initParam, 42);
  EXPECT_EQ(FocusId(), kName);  // WM_INITDIALOG answered TRUE
  char cls[16];
  GetClassName(GetDlgItem(dialog, kName), cls, sizeof cls);
  EXPECT_STREQ(cls, "Edit");
  LONG units = GetDialogBaseUnits();
  RECT r;
  GetWindowRect(GetDlgItem(dialog, IDOK), &r);
  EXPECT_EQ(r.right - r.left, 50 * LOWORD(units) / 4);
  EXPECT_EQ(r.bottom - r.top, 14 * HIWORD(units) / 8);
  EXPECT_EQ(GetWindow(dialog, GW_CHILD), GetDlgItem(dialog, 101));
  EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
}

TEST_F(DialogTest, TabAndShiftTabFollowTheTabStopsAndWrap) {
  HWND dialog = Open();
  struct Step {
    bool shift;
    int expected;
  };
  const Step steps[] = {{false, kCity}, {false, kRadioA}, {false, kCheck}, {false, IDOK},
                        {false, IDCANCEL}, {false, kName}, {true, IDCANCEL}, {true, IDOK}};
  for (const Step& s : steps) {
    if (s.shift) {
      PressWith(VK_SHIFT, VK_TAB);
    } else {
      headless::PressKey(VK_TAB);
    }
    Pump(dialog);
    EXPECT_EQ(FocusId(), s.expected) << (s.shift ? "shift-tab to " : "tab to ") << s.expected;
  }
}

TEST_F(DialogTest, ArrowsMoveWithinTheRadioGroupAndCheckIt) {
  HWND dialog = Open();
  SetFocus(GetDlgItem(dialog, kRadioA));
  headless::PressKey(VK_DOWN);
  Pump(dialog);
  EXPECT_EQ(FocusId(), kRadioB);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), BST_CHECKED);
  headless::PressKey(VK_DOWN);
  headless::PressKey(VK_DOWN);  // wraps to the first of the group
  Pump(dialog);
  EXPECT_EQ(FocusId(), kRadioA);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioC), BST_UNCHECKED);

  // A disabled button is passed over.
  EnableWindow(GetDlgItem(dialog, kRadioB), FALSE);
  headless::PressKey(VK_DOWN);
  Pump(dialog);
  EXPECT_EQ(FocusId(), kRadioC);
}

TEST_F(DialogTest, SpaceAndAccessLettersPressButtons) {
  HWND dialog = Open();
  SetFocus(GetDlgItem(dialog, kCheck));
  headless::PressKey(VK_SPACE);
  Pump(dialog);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);
  headless::PressKey(VK_SPACE);
  Pump(dialog);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_UNCHECKED);

  PressWith(VK_MENU, 'C');  // Alt+C: the "&Cash" radio button
  Pump(dialog);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA), BST_CHECKED);
  PressWith(VK_MENU, 'I');  // Alt+I: "C&ity:" labels the city field
  Pump(dialog);
  EXPECT_EQ(FocusId(), kCity);
  CheckRadioButton(dialog, kRadioA, kRadioC, kRadioC);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioC), BST_CHECKED);
}

TEST_F(DialogTest, ReturnPressesTheDefaultOrFocusedButtonAndEscapeCancels) {
  HWND dialog = Open();
  headless::TypeText("Ada");
  headless::PressKey(VK_RETURN);
  Pump(dialog);
  EXPECT_EQ(answer.commands, std::vector<int>{IDOK});
  EXPECT_EQ(answer.name, "Ada");

  answer = Answer{};
  dialog = Open();
  SetFocus(GetDlgItem(dialog, IDCANCEL));
  headless::PressKey(VK_RETURN);  // the focused push button, not the default
  Pump(dialog);
  EXPECT_EQ(answer.commands, std::vector<int>{IDCANCEL});

  answer = Answer{};
  dialog = Open();
  headless::PressKey(VK_ESCAPE);
  Pump(dialog);
  EXPECT_EQ(answer.commands, std::vector<int>{IDCANCEL});
}

// A multi-line field takes typing and arrows, but Tab, Shift+Tab, Escape
// and (without ES_WANTRETURN) Return do in it what they do in the dialog.
TEST_F(DialogTest, MultiLineFieldLetsTheDialogKeysThrough) {
  templ = internal::DialogTemplateWriter(WS_POPUP | WS_CAPTION | WS_VISIBLE, "Memo", 20, 20, 200, 120);
  templ.Item(0x81, "", kName, WS_BORDER | WS_TABSTOP | ES_MULTILINE | WS_VSCROLL, 6, 6, 180, 60);
  templ.Item(0x81, "", kCity, WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 6, 70, 180, 20);
  templ.Item(0x80, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 90, 96, 50, 14);
  templ.Item(0x80, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 144, 96, 50, 14);
  HWND dialog = Open();
  ASSERT_EQ(FocusId(), kName);
  headless::TypeText("Net 30");
  headless::PressKey(VK_TAB);
  Pump(dialog);
  EXPECT_EQ(FocusId(), kCity);
  headless::TypeText("a");
  headless::PressKey(VK_RETURN);  // wanted here: a new line
  headless::TypeText("b");
  PressWith(VK_SHIFT, VK_TAB);
  Pump(dialog);
  EXPECT_EQ(FocusId(), kName);
  EXPECT_EQ(TextOf(GetDlgItem(dialog, kCity)), "a\r\nb");
  EXPECT_TRUE(answer.commands.empty());
  headless::PressKey(VK_ESCAPE);
  Pump(dialog);
  EXPECT_EQ(answer.commands, std::vector<int>{IDCANCEL});

  answer = Answer{};
  dialog = Open();
  headless::TypeText("Net 30");
  headless::PressKey(VK_RETURN);  // not wanted: the default button
  Pump(dialog);
  EXPECT_EQ(answer.commands, std::vector<int>{IDOK});
  EXPECT_EQ(answer.name, "Net 30");
}

TEST_F(DialogTest, TheDefaultLookFollowsTheFocusAmongPushButtons) {
  HWND dialog = Open();
  auto looksDefault = [&](int id) { return ButtonType(GetDlgItem(dialog, id)) == BS_DEFPUSHBUTTON; };
  EXPECT_TRUE(looksDefault(IDOK));
  SetFocus(GetDlgItem(dialog, IDCANCEL));
  EXPECT_TRUE(looksDefault(IDCANCEL));
  EXPECT_FALSE(looksDefault(IDOK));
  SetFocus(GetDlgItem(dialog, IDOK));
  EXPECT_TRUE(looksDefault(IDOK));
  EXPECT_FALSE(looksDefault(IDCANCEL));
  SetFocus(GetDlgItem(dialog, IDCANCEL));
  SetFocus(GetDlgItem(dialog, kName));  // away from the buttons: the dialog's default again
  EXPECT_TRUE(looksDefault(IDOK));
  EXPECT_FALSE(looksDefault(IDCANCEL));
}

// How many pixels of the control's client rectangle, from the column on,
// are near white.
int WhitePixels(HWND control, int fromX) {
  RECT r;
  GetClientRect(control, &r);
  int count = 0;
  for (int y = 0; y < r.bottom; ++y) {
    for (int x = fromX; x < r.right; ++x) count += NearWhite(headless::GetWindowPixel(control, POINT{x, y})) ? 1 : 0;
  }
  return count;
}

TEST_F(DialogTest, GroupBoxesAreEtchedDisabledTextEmbossedAndTheFocusSitsInsideTheButton) {
  enum : WORD { kGroup = 50, kClosed = 51, kExempt = 52 };
  templ.Item(0x80, "Pay", kGroup, BS_GROUPBOX, 150, 40, 46, 40);
  templ.Item(0x82, "Closed", kClosed, SS_LEFT | WS_DISABLED, 154, 54, 38, 10);
  templ.Item(0x80, "Tax", kExempt, BS_AUTOCHECKBOX | WS_DISABLED, 154, 66, 38, 10);
  HWND dialog = Open();
  for (int i = 0; i < 4; ++i) headless::PressKey(VK_TAB);  // Name, City, Cash, Inactive, OK
  Pump(dialog);
  ASSERT_EQ(FocusId(), IDOK);

  // The group box's frame: a shadow line with a white one inside it.
  HWND group = GetDlgItem(dialog, kGroup);
  RECT box;
  GetClientRect(group, &box);
  EXPECT_EQ(headless::GetWindowPixel(group, POINT{0, box.bottom / 2}), Rgb(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(headless::GetWindowPixel(group, POINT{1, box.bottom / 2}), Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)));

  // Disabled labels have a white shadow; enabled ones none (a check box's
  // label starts right of its box).
  struct Label {
    WORD id;
    int fromX;
    bool embossed;
  };
  const int afterBox = internal::kCheckBoxImageSize + 1;
  for (Label l : {Label{kClosed, 0, true}, Label{kExempt, afterBox, true}, Label{101, 0, false},
                  Label{kCheck, afterBox, false}}) {
    SCOPED_TRACE(l.id);
    EXPECT_EQ(WhitePixels(GetDlgItem(dialog, l.id), l.fromX) > 0, l.embossed);
  }

  // The focused button's dotted rectangle runs down its left side, four
  // pixels in from the edge, not only round its text.
  HWND ok = GetDlgItem(dialog, IDOK);
  RECT button;
  GetClientRect(ok, &button);
  int dots = 0;
  for (int y = 5; y < button.bottom - 5; ++y) {
    dots += headless::GetWindowPixel(ok, POINT{4, y}) != Rgb(GetSysColor(COLOR_BTNFACE)) ? 1 : 0;
  }
  EXPECT_GE(dots, (button.bottom - 10) / 2 - 1);
  EXPECT_EQ(headless::GetWindowPixel(ok, POINT{3, button.bottom / 2}), Rgb(GetSysColor(COLOR_BTNFACE)));
}

// A group box made before the controls it frames lies above them, yet the
// mouse goes through it: to the control under the pointer, or to the dialog.
TEST_F(DialogTest, ClicksGoThroughAGroupBoxToTheControlsItFrames) {
  enum : WORD { kGroup = 50, kUnderline = 51 };
  templ.Item(0x80, "&Effects", kGroup, BS_GROUPBOX, 150, 40, 46, 44);
  templ.Item(0x80, "&Underline", kUnderline, BS_AUTOCHECKBOX | WS_TABSTOP, 154, 54, 38, 10);
  HWND dialog = Open();
  HWND underline = GetDlgItem(dialog, kUnderline);
  RECT box, group;
  GetWindowRect(underline, &box);
  GetWindowRect(GetDlgItem(dialog, kGroup), &group);
  const POINT onBox{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  const POINT clearOfControls{group.left + 3, group.bottom - 3};
  EXPECT_EQ(WindowFromPoint(onBox), underline);
  EXPECT_EQ(WindowFromPoint(clearOfControls), dialog);

  headless::Click(onBox);
  Pump(dialog);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kUnderline), BST_CHECKED);
  EXPECT_EQ(FocusId(), kUnderline);
}

TEST_F(DialogTest, ModalDialogRunsUntilEndDialogWithItsOwnerDisabled) {
  headless::TypeText("Grace");
  headless::PressKey(VK_TAB);
  headless::TypeText("Paris");
  headless::PressKey(VK_RETURN);
  std::intptr_t result = DialogBoxIndirectParam(nullptr, templ.Get(), parent, TestDialogProc, 7);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(answer.name, "Grace");
  EXPECT_TRUE(IsWindowEnabled(parent));
  EXPECT_EQ(GetActiveWindow(), parent);
}

TEST_F(DialogTest, ItemCallsAndRefusedTemplates) {
  HWND dialog = Open();
  SetDlgItemInt(dialog, kCity, static_cast<UINT>(-12), TRUE);
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, kCity, &ok, TRUE)), -12);
  EXPECT_TRUE(ok);
  GetDlgItemInt(dialog, kCity, &ok, FALSE);
  EXPECT_FALSE(ok);
  char small[3];
  SetDlgItemText(dialog, kName, "Longer");
  EXPECT_EQ(GetDlgItemText(dialog, kName, small, sizeof small), 2u);
  EXPECT_STREQ(small, "Lo");
  EXPECT_EQ(GetDlgItemText(dialog, 999, small, sizeof small), 0u);

  internal::DialogTemplateWriter bad(WS_POPUP, "Bad", 0, 0, 50, 50);
  bad.Item(0x99, "?", 5, 0, 0, 0, 10, 10);
  EXPECT_EQ(CreateDialogIndirectParam(nullptr, bad.Get(), parent, TestDialogProc, 0), nullptr);
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, bad.Get(), parent, TestDialogProc, 0), -1);
}

}  // namespace
}  // namespace win::testing

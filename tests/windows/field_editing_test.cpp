// Editing a field of the test window as a person would: the edit starts with
// the stored text selected, typed text is checked by the field's input kind
// (an invalid text beeps and stays), the kind's field procedure may refuse a
// value (the edit comes back on the same field, all selected), an accepted
// value is stored; a long text never overruns the saved edit text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/failure.h"
#include "core/memory.h"
#include "core/resource_layouts.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "sys/global_memory.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/rects.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/messagebox.h"
#include "window_test_support.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"

namespace window_test {
namespace {

constexpr std::int32_t kEditingKind = 30;  // a kind with a field procedure
double stored = 12.5;
std::string storedText;
bool textField = false;

void FieldProcedure(std::int32_t mode) {
  if (mode == kStartEdit) {
    if (textField) {
      EditString = storedText.c_str();
      AllowTextKeys(30);
    } else {
      EditString = FormatNumberString(2, stored);
      AllowNumberKeys(10, 2, false);
    }
    return;
  }
  if (textField) {
    storedText = EditString.c_str();
  } else if (ParsedNumberValue > 100) {
    win::MessageBeep(0);
    ProgramFailureFlag = 1;  // refused: more than the field takes
  } else {
    stored = ParsedNumberValue;
  }
}

class EditingTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    stored = 12.5;
    textField = false;
    WindowProcRegistry_Destruct();
    RegisterKindProc(9, kEditingKind, FieldProcedure);
    WindowProcRegistry_Construct();
    ASSERT_EQ(OpenAppWindow(kEditingKind, kTestWindow), 1);
    AppWindowSlot& slot = AppWindows[0];
    slot.editFieldId = slot.fields[0].id;
    slot.editHostFieldId = slot.fields[0].id;
    CurrentWindow = 0;
  }
  void TearDown() override {
    ProgramFailureFlag = 0;
    WindowTest::TearDown();
  }
  static std::string EditText() {
    char text[300] = {};
    win::GetWindowText(AppWindows[0].editHwnd, text, sizeof text);
    return text;
  }
  static bool AllSelected() {
    win::DWORD start = 0, end = 0;
    win::SendMessage(AppWindows[0].editHwnd, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start),
                     reinterpret_cast<win::LPARAM>(&end));
    return start == 0 && end == EditText().size();
  }
  static win::RECT EditRect() {
    win::RECT rect{};
    win::GetWindowRect(AppWindows[0].editHwnd, &rect);
    win::MapWindowPoints(nullptr, AppWindows[0].hwnd, reinterpret_cast<win::POINT*>(&rect), 2);
    return rect;
  }
  // Types over the selection in the EDIT control, as at the keyboard.
  static void Type(const std::string& text) {
    win::headless::TypeText(text);
    Pump();
  }
};

TEST_F(EditingTest, TypedValuesAreCheckedRefusedOrStored) {
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  EXPECT_EQ(EditText(), "12.50");
  EXPECT_TRUE(AllSelected());
  EXPECT_EQ(win::GetFocus(), AppWindows[0].editHwnd);
  Pump();
  EXPECT_TRUE(win::headless::SaveWindowPNG(FrameWindow, PicturePath("field_edit_open.png").c_str()));
  const win::HWND first = AppWindows[0].editHwnd;

  // Not a number: a beep, the typed text stays, the kind is not asked.
  Type("abc");
  EXPECT_EQ(EditText(), "abc");
  const int beeps = win::headless::BeepCount();
  EXPECT_EQ(CommitFieldEdit(kCommitField), 0);
  EXPECT_EQ(win::headless::BeepCount(), beeps + 1);
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(AppWindows[0].editHwnd, first);
  EXPECT_EQ(EditText(), "abc");
  EXPECT_DOUBLE_EQ(stored, 12.5);

  // A number the kind refuses: the edit comes back on the field, selected.
  ProgramFailureFlag = 0;
  win::SendMessage(AppWindows[0].editHwnd, win::EM_SETSEL, 0, -1);
  Type("250");
  EXPECT_EQ(CommitFieldEdit(kCommitField), 0);
  EXPECT_EQ(win::headless::BeepCount(), beeps + 2);
  EXPECT_EQ(EditText(), "250");
  EXPECT_TRUE(AllSelected());
  EXPECT_TRUE(win::IsWindowVisible(AppWindows[0].editHwnd));
  EXPECT_DOUBLE_EQ(stored, 12.5);

  // A fraction, accepted and stored; the editor goes away.
  ProgramFailureFlag = 0;
  Type("1 1/2");
  EXPECT_EQ(CommitFieldEdit(kCommitField), 1);
  EXPECT_DOUBLE_EQ(stored, 1.5);
  EXPECT_FALSE(win::IsWindowVisible(AppWindows[0].editHwnd));
}

TEST_F(EditingTest, AFailureBeforeTheCommitSurvivesIt) {
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  Type("7");
  ProgramFailureFlag = 1;
  EXPECT_EQ(CommitFieldEdit(kCommitField), 0);
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_DOUBLE_EQ(stored, 7);
  AppWindows[0].editFieldId = 0;
  EXPECT_EQ(CommitFieldEdit(kCommitField), 1);
}

TEST_F(EditingTest, ALongTextIsCutAtTheFieldLimit) {
  textField = true;
  storedText = std::string(300, 'x');
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  EXPECT_EQ(std::string(AppWindows[0].savedEditText), std::string(30, 'x'));
  EXPECT_EQ(EditText().size(), 30u);
  win::SendMessage(AppWindows[0].editHwnd, win::EM_SETSEL, 30, 30);
  Type("yz");  // the field is full
  EXPECT_EQ(EditText().size(), 30u);

  // A field without a limit of its own still keeps the terminator.
  WindowProcRegistry_Destruct();
  ClearKindProcRegistrations();
  RegisterKindProc(9, kEditingKind, [](std::int32_t mode) {
    if (mode == kStartEdit) EditString = std::string(300, 'q').c_str();
  });
  WindowProcRegistry_Construct();
  AppWindows[0].editMaxLength = 0;
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  EXPECT_EQ(std::strlen(AppWindows[0].savedEditText), 255u);
  EXPECT_EQ(EditText().size(), 255u);
}

// Switching the edit to another field commits the one in edit first: a
// refused value keeps the edit where it is, an accepted one opens the other
// field. Naming a field by its index moves nothing.
TEST_F(EditingTest, SwitchingFieldsCommitsFirstAndARefusalKeepsTheEdit) {
  ASSERT_GE(AppWindows[0].fieldCount, 2);
  const std::int32_t first = AppWindows[0].fields[0].id;
  const std::int32_t second = AppWindows[0].fields[1].id;
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  Type("250");
  EXPECT_EQ(SwitchEditField(second), 1);
  EXPECT_EQ(AppWindows[0].editFieldId, first);
  EXPECT_EQ(EditText(), "250");

  ProgramFailureFlag = 0;
  win::SendMessage(AppWindows[0].editHwnd, win::EM_SETSEL, 0, -1);
  Type("20");
  EXPECT_EQ(SwitchEditField(second), 1);
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_DOUBLE_EQ(stored, 20);
  EXPECT_EQ(AppWindows[0].editFieldId, second);
  EXPECT_EQ(AppWindows[0].editHostFieldId, second);
  EXPECT_EQ(EditText(), "20.00");
  EXPECT_EQ(EditRect().left, AppWindows[0].fields[1].rect.left);

  SetEditFieldFromColumn(0);
  EXPECT_EQ(AppWindows[0].editFieldId, first);
  EXPECT_EQ(AppWindows[0].editHostFieldId, first);
  EXPECT_EQ(EditRect().left, AppWindows[0].fields[1].rect.left);
}

// The editor moves onto another field with its text, the focus following;
// over a field whose edit grows it is wider by the scaled growth.
TEST_F(EditingTest, TheEditorMovesOntoAnotherFieldKeepingItsText) {
  ASSERT_GE(AppWindows[0].fieldCount, 2);
  const std::int32_t second = AppWindows[0].fields[1].id;
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  Type("42");
  MoveFieldEditor(second, 1);
  const win::RECT field = AppWindows[0].fields[1].rect;
  EXPECT_EQ(EditRect().left, field.left);
  EXPECT_EQ(EditRect().top, field.top);
  EXPECT_EQ(EditRect().right, field.right);
  EXPECT_EQ(EditText(), "42");
  EXPECT_EQ(AppWindows[0].editHostFieldId, second);
  EXPECT_EQ(AppWindows[0].editFieldId, AppWindows[0].fields[0].id);
  ASSERT_EQ(AppWindows[0].focusHwnd, AppWindows[0].editHwnd);
  EXPECT_EQ(AppWindows[0].focusFieldId, second);

  AppWindows[0].fields[0].flags |= kFieldEditGrows;
  MoveFieldEditor(AppWindows[0].fields[0].id, 0);
  const win::RECT grown = AppWindows[0].fields[0].rect;
  EXPECT_EQ(EditRect().right - EditRect().left, grown.right - grown.left + ScaleHorizontal(128));
  EXPECT_EQ(EditText(), "42");
}

// Editing the same field again keeps its edit control, which starts as a new
// one would (the stored text all selected, nothing to undo, shown with the
// focus); another field, or the same field once its edit grows, gets a
// control of its own place.
TEST_F(EditingTest, TheSameFieldEditedAgainKeepsItsControlStartingAfresh) {
  ASSERT_GE(AppWindows[0].fieldCount, 2);
  constexpr char kMark[] = "editing_test_mark";
  struct Case {
    const char* what;
    bool otherField;
    bool grows;
    bool kept;
  };
  const Case cases[] = {
      {"the same field", false, false, true},
      {"another field", true, false, false},
      {"the same field, its edit now growing", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppWindowSlot& slot = AppWindows[0];
    slot.fields[0].flags &= ~kFieldEditGrows;
    slot.editFieldId = slot.editHostFieldId = slot.fields[0].id;
    ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
    Type("7");
    ASSERT_NE(win::SendMessage(slot.editHwnd, win::EM_CANUNDO, 0, 0), 0);
    ASSERT_EQ(CommitFieldEdit(kCommitField), 1);
    win::SetProp(slot.editHwnd, kMark, reinterpret_cast<win::HANDLE>(1));

    const std::int32_t index = c.otherField ? 1 : 0;
    if (c.grows) slot.fields[0].flags |= kFieldEditGrows;
    slot.editFieldId = slot.editHostFieldId = slot.fields[index].id;
    ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
    EXPECT_EQ(win::GetProp(slot.editHwnd, kMark) != nullptr, c.kept);
    EXPECT_EQ(EditText(), "7.00");
    EXPECT_TRUE(AllSelected());
    EXPECT_EQ(win::SendMessage(slot.editHwnd, win::EM_CANUNDO, 0, 0), 0);
    EXPECT_TRUE(win::IsWindowVisible(slot.editHwnd));
    EXPECT_TRUE(win::IsWindowEnabled(slot.editHwnd));
    EXPECT_EQ(win::GetFocus(), slot.editHwnd);
    EXPECT_EQ(EditRect().left, slot.fields[index].rect.left);
    EXPECT_EQ(EditRect().top, slot.fields[index].rect.top);
    const std::int32_t growth = c.grows ? ScaleHorizontal(128) : 0;
    EXPECT_EQ(EditRect().right, slot.fields[index].rect.right + growth);
    win::RemoveProp(slot.editHwnd, kMark);
    ASSERT_EQ(CommitFieldEdit(kCommitField), 1);
  }
}

std::string ClipboardString() {
  std::string text;
  if (win::OpenClipboard(nullptr) == 0) return text;
  if (auto block = static_cast<sys::HGLOBAL>(win::GetClipboardData(win::CF_TEXT))) {
    text = static_cast<const char*>(sys::GlobalLock(block));
    sys::GlobalUnlock(block);
  }
  win::CloseClipboard();
  return text;
}

// Text goes to the clipboard cut at 255 characters, and only for a kind
// that has a window open; a picture goes both ways through the scrap
// picture, but not for a text field in edit.
TEST_F(EditingTest, TextAndPicturesGoThroughTheClipboard) {
  Clipboard_PutText(std::string(300, 'c').c_str(), kEditingKind);
  EXPECT_EQ(ClipboardString(), std::string(255, 'c'));
  Clipboard_PutText("lost", kEditingKind + 1);
  EXPECT_EQ(ClipboardString(), std::string(255, 'c'));

  const std::uint32_t pixels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  ASSERT_TRUE(win::OpenClipboard(nullptr));
  win::EmptyClipboard();
  win::SetClipboardData(win::CF_BITMAP, gdi::CreateBitmap(2, 2, 1, 32, pixels));
  win::CloseClipboard();
  AppWindows[0].editInputKind = kInputText;
  ClipboardPicture(0);
  EXPECT_EQ(ScrapPicture, nullptr);

  AppWindows[0].editHostFieldId = 0;
  ClipboardPicture(0);
  ASSERT_NE(ScrapPicture, nullptr);
  ASSERT_TRUE(win::OpenClipboard(nullptr));
  win::EmptyClipboard();
  win::CloseClipboard();
  ClipboardPicture(1);
  EXPECT_TRUE(win::IsClipboardFormatAvailable(win::CF_BITMAP));
  DisposeHandle(ScrapPicture);
  ScrapPicture = nullptr;
}

}  // namespace
}  // namespace window_test

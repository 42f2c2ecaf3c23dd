// Working the test window as a person would: click a field, type, Tab on.
// The key filters drop what a field does not take, Tab commits the typed
// text (a refused value beeps and keeps the edit on its field), and Tab,
// Shift-Tab, Enter and the arrows move the focus through fields, controls
// and list cells in the window's focus order; the default button's look
// follows a focused push button; Escape clicks Cancel or closes the window;
// Enter presses the default button by preference or with Ctrl; deactivating a
// window disables its editor and activating it brings the editor back.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/failure.h"
#include "core/number_parse.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "window_test_support.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_keys.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"

namespace window_test {
namespace {

constexpr std::int32_t kKind = 30;
constexpr std::int32_t kName = 1, kAmount = 2, kDate = 3, kCheck = 4;
constexpr std::int32_t kRecordButton = 16385, kCancelButton = 16384;

enum class Input { kText, kAmount, kDate, kNumber, kPercent };

std::map<std::int32_t, Input> inputs;
std::map<std::int32_t, std::string> stored;
std::vector<std::int32_t> clicks;
std::int32_t namePrompt = -1;

void ApplyFilter(Input input) {
  switch (input) {
    case Input::kText: AllowTextKeys(20); break;
    case Input::kAmount: AllowAmountKeys(10, 2, false); break;
    case Input::kDate:
      AllowDateKeys(10, 0, false);
      CurrentSlot()->editInputKind = kInputDate;
      break;
    case Input::kNumber: AllowNumberKeys(6, 0, false); break;
    case Input::kPercent: AllowPercentKeys(6, 2, false); break;
  }
}

// The kind's field procedure: loads and stores the text by field; an amount
// above 1000 is refused.
void FieldProcedure(std::int32_t mode) {
  const std::int32_t field = CurrentSlot()->editFieldId;
  if (mode == kStartEdit) {
    EditString = stored[field].c_str();
    ApplyFilter(inputs[field]);
    if (field == kName) CurrentSlot()->promptIndex = namePrompt;
    return;
  }
  if (inputs[field] == Input::kAmount && ParsedNumberValue > 1000) {
    win::MessageBeep(0);
    ProgramFailureFlag = 1;
    return;
  }
  stored[field] = EditString.c_str();
}

// The kind's field-hit procedure: a clicked field becomes the field in edit.
void FieldHit(std::int32_t index) {
  AppWindowSlot* slot = CurrentSlot();
  slot->editFieldId = slot->fields[index].id;
  slot->editHostFieldId = slot->fields[index].id;
}

void ButtonClick(std::int32_t) { clicks.push_back(GetControlId(ClickedControl)); }

class NavigationTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    inputs = {{kName, Input::kText}, {kAmount, Input::kAmount}, {kDate, Input::kDate}};
    stored = {{kName, "Acme"}, {kAmount, "12.50"}, {kDate, "1/1/2024"}};
    clicks.clear();
    namePrompt = -1;
    WindowProcRegistry_Destruct();
    RegisterKindProc(9, kKind, FieldProcedure);
    RegisterKindProc(6, kKind, FieldHit);
    RegisterKindProc(4, kKind, ButtonClick);
    WindowProcRegistry_Construct();
    ASSERT_EQ(OpenAppWindow(kKind, kTestWindow), 1);
    hwnd_ = AppWindows[0].hwnd;
    PumpAsMainLoop();
  }
  void TearDown() override {
    ProgramFailureFlag = 0;
    NavigationState = kNavigationNone;
    SetTypeAheadEnvironment({});
    WindowTest::TearDown();
  }
  static AppWindowSlot& Slot() { return AppWindows[0]; }
  static std::string EditText() {
    char text[300] = {};
    win::GetWindowText(Slot().editHwnd, text, sizeof text);
    return text;
  }
  static bool AllSelected() {
    win::DWORD start = 0, end = 0;
    win::SendMessage(Slot().editHwnd, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start),
                     reinterpret_cast<win::LPARAM>(&end));
    return start == 0 && end == EditText().size();
  }
  void ClickField(std::int32_t id) {
    win::RECT r = GetFieldRectById(id, 0);
    win::POINT p{r.left + 3, r.top + 3};
    win::ClientToScreen(hwnd_, &p);
    win::headless::Click(p);
    PumpAsMainLoop();
  }
  static void Press(win::UINT key, bool shift = false) {
    if (shift) win::headless::InjectKey(win::VK_SHIFT, true);
    win::headless::PressKey(key);
    if (shift) win::headless::InjectKey(win::VK_SHIFT, false);
    PumpAsMainLoop();
  }
  static void Type(const std::string& text) {
    win::headless::TypeText(text);
    PumpAsMainLoop();
  }
  // The focused item: its field id, or the control id of a control.
  static std::int32_t Focused() {
    return Slot().focusKind == kFocusKindControl ? GetControlId(Slot().focusHwnd) : Slot().focusFieldId;
  }
  static bool HasDefaultLook(std::int32_t controlId) {
    win::HWND button = FindChildWindowById(controlId, 0);
    return (win::SendMessage(button, win::WM_GETDLGCODE, 0, 0) & win::DLGC_DEFPUSHBUTTON) != 0;
  }
  win::HWND hwnd_ = nullptr;
};

TEST_F(NavigationTest, TypedTextOfEachKindIsCommittedWithTabOrRefusedOnItsField) {
  struct Case {
    Input input;
    const char* typed;
    const char* shown;  // what the field holds after Tab; null when refused
  };
  const Case cases[] = {
      {Input::kText, "Zenith Ltd", "Zenith Ltd"},
      {Input::kAmount, "abc99.5", "99.5"},  // letters are dropped as typed
      {Input::kAmount, "2500", nullptr},     // the kind refuses it
      {Input::kDate, "5/6/2024", "5/6/24"},  // in the date's own form
      {Input::kDate, "13/45/2024", nullptr},  // no such date
      {Input::kNumber, "-42x", "42"},         // no sign, no letters
      {Input::kPercent, "12.5%", "12.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::int32_t field = c.input == Input::kText ? kName : c.input == Input::kDate ? kDate : kAmount;
    inputs[field] = c.input;
    const std::string before = stored[field];
    if (Slot().editFieldId != field) ClickField(field);  // else Tab has opened it
    ASSERT_EQ(Slot().editFieldId, field);
    EXPECT_EQ(EditText(), before);
    EXPECT_TRUE(AllSelected());
    const int beeps = win::headless::BeepCount();
    Type(c.typed);
    Press(win::VK_TAB);
    if (c.shown != nullptr) {
      EXPECT_EQ(stored[field], c.shown) << EditText();
      EXPECT_NE(Slot().focusFieldId, field);
    } else {
      EXPECT_EQ(stored[field], before);
      EXPECT_GT(win::headless::BeepCount(), beeps);
      EXPECT_EQ(Slot().editFieldId, field);
      EXPECT_EQ(Slot().focusFieldId, field);
      EXPECT_TRUE(win::IsWindowVisible(Slot().editHwnd));
      EXPECT_EQ(win::GetFocus(), Slot().editHwnd);
      Press(win::VK_ESCAPE);  // give up: Cancel is clicked
      Slot().editFieldId = 0;
    }
    ProgramFailureFlag = 0;
  }
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(NavigationTest, TabShiftTabEnterAndArrowsFollowTheFocusOrder) {
  SetControlData(9, 10);  // a list that scrolls takes the focus
  ClickField(kName);
  // The pop-up field 5 is disabled and skipped; Tab wraps at the end.
  const std::int32_t forward[] = {kAmount, kDate, kCheck, 4001, 4002, 4003, kRecordButton, kCancelButton, kName};
  for (std::int32_t expected : forward) {
    Press(win::VK_TAB);
    EXPECT_EQ(Focused(), expected);
    if (expected == kCancelButton) {
      EXPECT_TRUE(HasDefaultLook(kCancelButton));
      EXPECT_FALSE(HasDefaultLook(kRecordButton));
    }
  }
  EXPECT_TRUE(HasDefaultLook(kRecordButton));
  EXPECT_FALSE(HasDefaultLook(kCancelButton));
  EXPECT_EQ(Slot().editFieldId, kName);
  EXPECT_EQ(win::GetFocus(), Slot().editHwnd);

  Press(win::VK_TAB, true);
  EXPECT_EQ(Focused(), kCancelButton);
  Press(win::VK_TAB, true);
  EXPECT_EQ(Focused(), kRecordButton);
  Press(win::VK_TAB, true);
  EXPECT_EQ(Focused(), 4003);
  EXPECT_EQ(Slot().focusKind, kFocusKindListCell);

  // Enter leaves the row; Up goes back a cell; Down at the last visible row
  // scrolls the list and keeps the cell.
  Press(win::VK_UP);
  EXPECT_EQ(Focused(), 4002);
  Press(win::VK_RETURN);
  EXPECT_EQ(Focused(), 4003);
  Press(win::VK_DOWN);
  EXPECT_EQ(Focused(), 4003);
  EXPECT_EQ(Slot().controls[0].firstRow, 1);
  Press(win::VK_NEXT);
  EXPECT_EQ(Slot().controls[0].firstRow, 4);
  Press(win::VK_END);
  EXPECT_EQ(Slot().controls[0].firstRow, 7);
  Press(win::VK_HOME);
  EXPECT_EQ(Slot().controls[0].firstRow, 0);

  // Return on a focused push button clicks it.
  Press(win::VK_TAB);
  ASSERT_EQ(Focused(), kRecordButton);
  Press(win::VK_RETURN);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], kRecordButton);
}

// Enter moves on unless the company prefers it to press the default button
// (Ctrl+Enter always does); Escape in a window without a Cancel button
// closes the window through its kind.
TEST_F(NavigationTest, EnterPressesTheDefaultButtonByPreferenceAndEscapeClosesTheKind) {
  ClickField(kName);
  Press(win::VK_RETURN);
  EXPECT_EQ(Focused(), kAmount);
  EXPECT_TRUE(clicks.empty());
  win::headless::InjectKey(win::VK_CONTROL, true);
  Press(win::VK_RETURN);
  win::headless::InjectKey(win::VK_CONTROL, false);
  ASSERT_EQ(clicks.size(), 1u);
  SetKeyPreferenceReader([](std::int16_t number) { return number == kEnterPressesDefaultPreference ? 1 : 0; });
  Press(win::VK_RETURN);
  SetKeyPreferenceReader(nullptr);
  EXPECT_EQ(clicks, (std::vector<std::int32_t>{kRecordButton, kRecordButton}));

  ClearAppEventQueues();
  Slot().cancelButton = nullptr;
  Press(win::VK_ESCAPE);
  ASSERT_EQ(CountAppEvents(kCloseKindQueue), 1);
  EXPECT_EQ(GetAppEvent(kCloseKindQueue, 0).first, kKind);
  ClearAppEventQueues();
}

TEST_F(NavigationTest, OperatorKeysStepADateOrOpenThePopUps) {
  ClickField(kDate);
  Type("12/31/2024");
  Type("+");
  EXPECT_EQ(EditText(), "1/1/25");  // the first day of the next year
  Type("-");
  EXPECT_EQ(EditText(), "12/31/24");
  ClearAppEventQueues();
  Type("=");
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 187);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, '=');

  // In a number entry "-" on an empty text is a sign; "*" opens the
  // calculator.
  inputs[kAmount] = Input::kNumber;
  Press(win::VK_TAB, true);
  ASSERT_EQ(Slot().editFieldId, kAmount);
  win::SendMessage(Slot().editHwnd, win::WM_SETTEXT, 0, reinterpret_cast<win::LPARAM>(""));
  ClearAppEventQueues();
  Type("-");
  EXPECT_EQ(CountAppEvents(kOpenKindForValueQueue), 0);
  Type("*");
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 188);
  ClearAppEventQueues();
}

// Prompt 126 (a card lookup) names record list 173 of card names (display
// kind 4); the test description 10190 names list 22.
sys::CString CardNameCompletion(std::int32_t kind, std::int32_t list, const sys::CString& typed) {
  if (kind != 4 || (list != 173 && list != 22)) return sys::CString();
  for (const char* name : {"Abbot", "Able"}) {
    if (sys::CString(name).Left(typed.GetLength()).CompareNoCase(typed) == 0) return sys::CString(name);
  }
  return sys::CString();
}

TEST_F(NavigationTest, TypedLettersCompleteFromTheFieldsListWithTheRestSelected) {
  SetTypeAheadEnvironment({[](std::int32_t) { return true; }, CardNameCompletion});
  namePrompt = 126;
  ClickField(kName);
  Type("Ab");
  EXPECT_EQ(EditText(), "Abbot");
  std::int32_t start = 0, end = 0;
  GetEditSelection(&start, &end, 0);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);
  Type("l");  // replaces the completion
  EXPECT_EQ(EditText(), "Able");
  GetEditSelection(&start, &end, 0);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 4);
  // Only with the caret at the end.
  win::SendMessage(Slot().editHwnd, win::EM_SETSEL, 0, 0);
  Type("a");
  EXPECT_EQ(EditText(), "aAble");
}

// Reading the records for a completion may dispatch waiting messages: the
// next character typed arrives while "Ab" is being completed.
win::HWND editTypedIntoDuringCompletion = nullptr;
sys::CString CompletionTypingAnL(std::int32_t kind, std::int32_t list, const sys::CString& typed) {
  if (typed == "Ab" && editTypedIntoDuringCompletion != nullptr) {
    const win::HWND edit = editTypedIntoDuringCompletion;
    editTypedIntoDuringCompletion = nullptr;
    win::SendMessage(edit, win::WM_CHAR, 'l', 0);
  }
  return CardNameCompletion(kind, list, typed);
}

TEST_F(NavigationTest, ACharacterTypedWhileACompletionIsLookedUpIsKept) {
  SetTypeAheadEnvironment({[](std::int32_t) { return true; }, CompletionTypingAnL});
  namePrompt = 126;
  ClickField(kName);
  Type("A");
  editTypedIntoDuringCompletion = Slot().editHwnd;
  Type("b");
  EXPECT_EQ(EditText(), "Able") << "the completion of \"Ab\" must not replace \"Abl\"";
  std::int32_t start = 0, end = 0;
  GetEditSelection(&start, &end, 0);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 4);
}

// Any list and kind: a damaged description must not reach the lists.
std::int32_t completionsAsked = 0;
sys::CString CountingCompletion(std::int32_t, std::int32_t, const sys::CString&) {
  ++completionsAsked;
  return sys::CString("Abbot");
}

TEST_F(NavigationTest, ADamagedOrShortFieldDescriptionCompletesNothing) {
  SetTypeAheadEnvironment({[](std::int32_t) { return true; }, CountingCompletion});
  completionsAsked = 0;
  EXPECT_STREQ(FieldDescriptionCompletion(10190, "Ab").c_str(), "Abbot");
  EXPECT_EQ(completionsAsked, 1);
  for (const std::int32_t description : {10191, 10192, 10199}) {
    completionsAsked = 0;
    EXPECT_STREQ(FieldDescriptionCompletion(description, "Ab").c_str(), "") << description;
    EXPECT_EQ(completionsAsked, 0) << description;
  }
}

TEST_F(NavigationTest, FocusOrderAccessorsWrapAndAnEmptyListIsMarked) {
  std::int32_t i = 9;
  EXPECT_EQ(StepFocusOrderIndex(&i, 1, 0) & 0xffff, 0xffffu);  // entry 0: (-1, 1)
  EXPECT_EQ(i, 0);
  EXPECT_EQ(GetFocusOrderEntryPacked(-1, 0), (0xffffu << 16) | kCancelButton);
  EXPECT_EQ(FindFocusOrderIndexOfField(4002, 0), 6);
  EXPECT_EQ(FocusKindOfField(kName, 0), kFocusKindField);
  EXPECT_EQ(FocusKindOfField(4001, 0), kFocusKindListCell);
  EXPECT_EQ(FocusKindOfField(99, 0), -1);
  EXPECT_EQ(GetFocusKind(5), -1);
  const std::int32_t count = Slot().focusOrderCount;
  Slot().focusOrderCount = 0;
  EXPECT_EQ(GetFocusOrderEntryPacked(0, 0), 0xffffu);
  Slot().focusOrderCount = count;
}

TEST_F(NavigationTest, DeactivatingDisablesTheEditorAndActivatingBringsItBack) {
  ClickField(kAmount);
  ASSERT_EQ(IsEditingInEditControl(0), 1);
  ActivateAppWindow(hwnd_, 0);
  EXPECT_FALSE(win::IsWindowEnabled(Slot().editHwnd));
  ActivateAppWindow(hwnd_, 1);
  EXPECT_TRUE(win::IsWindowEnabled(Slot().editHwnd));
  EXPECT_TRUE(win::IsWindowVisible(Slot().editHwnd));
  EXPECT_EQ(win::GetFocus(), Slot().editHwnd);
}

TEST_F(NavigationTest, AClickOnAFieldWhileAnotherHoldsAnInvalidEntryBeepsAndStays) {
  ClickField(kDate);
  Type("99/99/9999");
  const int beeps = win::headless::BeepCount();
  ClickField(kName);
  EXPECT_EQ(win::headless::BeepCount(), beeps + 1);
  EXPECT_EQ(Slot().editFieldId, kDate);
  EXPECT_EQ(EditText(), "99/99/9999");
}

TEST_F(NavigationTest, AClickOnADisabledButtonDoesNothing) {
  win::HWND record = FindChildWindowById(kRecordButton, 0);
  win::EnableWindow(record, 0);
  EXPECT_EQ(ClickControl(record), 0);
  EXPECT_TRUE(clicks.empty());
  win::EnableWindow(record, 1);
  ClickDefaultButton();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], kRecordButton);
}

}  // namespace
}  // namespace window_test

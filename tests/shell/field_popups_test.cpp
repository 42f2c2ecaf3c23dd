// The date pop-up and the calculator, worked as a person would on the test
// window: an operator typed into the date or amount field in edit opens the
// pop-up below the field (posted as the operator-key handling posts it), keys
// and clicks drive it, Enter puts the value back into the field's editor and
// Escape leaves it alone. A field at the right edge of the screen leaves the
// pop-up where its window resource put it.
#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "objects/calculator_popup.h"
#include "objects/field_arrows.h"
#include "shell/calendar_popup.h"
#include "timebilling/timesheet_window.h"
#include "win/backend_sdl.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/sysmetrics.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/window_accessors.h"
#include "windows/window_test_support.h"

namespace window_test {
namespace {

constexpr std::int32_t kEditingKind = 30;  // a kind with a field procedure
constexpr std::int32_t kAmountField = 2;
constexpr std::int32_t kDateField = 3;

std::string storedText;
std::int32_t timesheetOpenedWith = 0;

void FieldProcedure(std::int32_t mode) {
  if (mode != kStartEdit) {
    storedText = EditString.c_str();
    return;
  }
  EditString = storedText.c_str();
  AppWindowSlot& slot = AppWindows[CurrentWindow];
  if (slot.editFieldId == kDateField) {
    AllowDateKeys(10, 0, false);
    slot.editInputKind = kInputDate;
  } else {
    AllowNumberKeys(12, 2, true);
    slot.editInputKind = kInputAmount;
  }
}

class FieldPopups : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    WindowProcRegistry_Destruct();
    RegisterKindProc(9, kEditingKind, FieldProcedure);
    RegisterKindProc(1, kTimesheetWindowKind, [](std::int32_t value) { timesheetOpenedWith = value; });
    WindowProcRegistry_Construct();
    RegisterCalendarPopupClass();
    RegisterCalculatorClass();
    ASSERT_EQ(OpenAppWindow(kEditingKind, kTestWindow), 1);
    Pump();
  }
  void TearDown() override {
    ProgramFailureFlag = 0;
    ClearAppEventQueues();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    WindowTest::TearDown();
  }
  // Starts the edit of a field of the test window holding the text.
  static void EditField(std::int32_t id, const std::string& text) {
    CurrentWindow = 0;
    storedText = text;
    AppWindows[0].editFieldId = id;
    AppWindows[0].editHostFieldId = id;
    ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  }
  static std::string EditText() {
    char text[300] = {};
    win::GetWindowText(AppWindows[0].editHwnd, text, sizeof text);
    return text;
  }
  // The operator typed into the field in edit, as the operator-key handling
  // posts it, and the next main-loop pass that opens the pop-up.
  static void TypeOperator(std::int32_t kind, char ch) {
    PostAppEvent(kOpenKindForValueQueue, kind, (0 << 16) | ch);
    ProcessAppEvents();
    Pump();
  }
  static void Press(win::UINT key) {
    win::headless::PressKey(key);
    Pump();
    ProcessAppEvents();
    Pump();
  }
  static win::RECT ScreenRectOfField(std::int32_t id) {
    win::RECT r = GetFieldRectById(id, 0);
    ClientRectToScreen(AppWindows[0].hwnd, &r);
    return r;
  }
  static win::RECT WindowRectOfKind(std::int32_t kind) {
    win::RECT r{};
    win::GetWindowRect(AppWindows[FindWindowSlot(kind)].hwnd, &r);
    return r;
  }
  static void Picture(std::int32_t kind, const char* name) {
    Pump();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kind)].hwnd, PicturePath(name).c_str()));
  }
};

TEST_F(FieldPopups, TheDatePopupOpensBelowTheFieldAndKeysMoveAndAcceptTheDate) {
  const sys::CString start = FormatDate(DayNumberOf(2026, 3, 30), 0);
  EditField(kDateField, start.c_str());
  TypeOperator(kDatePopupKind, '=');
  ASSERT_NE(FindWindowSlot(kDatePopupKind), -1);
  const win::RECT field = ScreenRectOfField(kDateField);
  const win::RECT popup = WindowRectOfKind(kDatePopupKind);
  EXPECT_EQ(popup.top, field.bottom);
  EXPECT_EQ(popup.right, field.right);
  auto* calendar = static_cast<CalendarPopup*>(GetKindController(kDatePopupKind));
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->selected().ToDayNumber(), DayNumberOf(2026, 3, 30));
  EXPECT_EQ(calendar->shownMonth().Month(), 3);
  Picture(kDatePopupKind, "date_popup.png");

  Press(win::VK_RIGHT);  // 31 March
  Press(win::VK_RIGHT);  // 1 April: the grid of March shows it
  Press(win::VK_DOWN);   // 8 April, still in March's six weeks
  EXPECT_EQ(calendar->shownMonth().Month(), 3);
  Press(win::VK_DOWN);  // 15 April: the grid turns to April
  EXPECT_EQ(calendar->selected().ToDayNumber(), DayNumberOf(2026, 4, 15));
  EXPECT_EQ(calendar->shownMonth().Month(), 4);
  Press(win::VK_NEXT);  // May shown, the selection stays
  EXPECT_EQ(calendar->shownMonth().Month(), 5);
  EXPECT_EQ(calendar->selected().ToDayNumber(), DayNumberOf(2026, 4, 15));
  Press(win::VK_RETURN);
  EXPECT_EQ(FindWindowSlot(kDatePopupKind), -1);
  EXPECT_EQ(EditText(), std::string(FormatDate(DayNumberOf(2026, 4, 15), 0).c_str()));

  // Escape leaves the field as it was.
  TypeOperator(kDatePopupKind, ' ');
  Press(win::VK_LEFT);
  Press(win::VK_ESCAPE);
  EXPECT_EQ(FindWindowSlot(kDatePopupKind), -1);
  EXPECT_EQ(EditText(), std::string(FormatDate(DayNumberOf(2026, 4, 15), 0).c_str()));
}

TEST_F(FieldPopups, AClickOnADayPutsItIntoTheField) {
  EditField(kDateField, "");  // not a date: the pop-up starts on today
  TypeOperator(kDatePopupKind, '+');
  auto* calendar = static_cast<CalendarPopup*>(GetKindController(kDatePopupKind));
  ASSERT_NE(calendar, nullptr);
  DateValue today;
  today.Today();
  EXPECT_EQ(calendar->selected().ToDayNumber(), today.ToDayNumber());
  const std::int32_t popup = FindWindowSlot(kDatePopupKind);
  const DayNumber cell16 = calendar->CellDate(16);
  win::RECT cell = GetFieldRectById(16, popup);
  win::POINT point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  win::ClientToScreen(AppWindows[popup].hwnd, &point);
  win::headless::Click(point);
  Pump();
  ProcessAppEvents();
  EXPECT_EQ(FindWindowSlot(kDatePopupKind), -1);
  EXPECT_EQ(EditText(), std::string(FormatDate(cell16, 0).c_str()));
}

TEST_F(FieldPopups, TheWeekCalendarStartsOnTheOwnersDayAndHandsTheChosenDayToTheTimesheet) {
  AppWindows[0].dateValue = DayNumberOf(2026, 2, 27);  // February 2026 begins on a Sunday
  CurrentWindow = 0;
  PostAppEvent(kOpenKindForValueQueue, kWeekCalendarKind, 0 << 16);
  ProcessAppEvents();
  Pump();
  ASSERT_NE(FindWindowSlot(kWeekCalendarKind), -1);
  auto* calendar = static_cast<WeekCalendarPopup*>(GetKindController(kWeekCalendarKind));
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->selected().ToDayNumber(), DayNumberOf(2026, 2, 27));
  EXPECT_EQ(calendar->CellDate(1), DayNumberOf(2026, 2, 1));
  win::RECT owner{};
  win::GetWindowRect(AppWindows[0].hwnd, &owner);
  const win::RECT popup = WindowRectOfKind(kWeekCalendarKind);
  EXPECT_EQ(popup.left, owner.right);
  EXPECT_EQ(popup.top, owner.top);
  Picture(kWeekCalendarKind, "week_calendar.png");

  Press(win::VK_DOWN);  // 6 March, still in February's six weeks
  EXPECT_EQ(calendar->shownMonth().Month(), 2);
  EXPECT_EQ(calendar->SelectedWeek(), 5);
  timesheetOpenedWith = 0;
  win::headless::PressKey(win::VK_RETURN);
  Pump();
  EXPECT_EQ(AppWindows[0].dateValue, DayNumberOf(2026, 3, 6));
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, kTimesheetWindowKind);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, -1);
  ProcessAppEvents();
  Pump();
  EXPECT_EQ(FindWindowSlot(kWeekCalendarKind), -1);
  EXPECT_EQ(timesheetOpenedWith, -1);
}

TEST_F(FieldPopups, AClickOnADayOfTheWeekCalendarHandsItOverAndCloses) {
  AppWindows[0].dateValue = DayNumberOf(2026, 2, 27);
  CurrentWindow = 0;
  PostAppEvent(kOpenKindForValueQueue, kWeekCalendarKind, 0 << 16);
  ProcessAppEvents();
  Pump();
  const std::int32_t popup = FindWindowSlot(kWeekCalendarKind);
  ASSERT_NE(popup, -1);
  win::RECT cell = GetFieldRectById(10, popup);  // Tuesday 10 February
  win::POINT point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  win::ClientToScreen(AppWindows[popup].hwnd, &point);
  timesheetOpenedWith = 0;
  win::headless::Click(point);
  for (int i = 0; i < 3; ++i) {
    Pump();
    ProcessAppEvents();
  }
  EXPECT_EQ(AppWindows[0].dateValue, DayNumberOf(2026, 2, 10));
  EXPECT_EQ(timesheetOpenedWith, -1);
  EXPECT_EQ(FindWindowSlot(kWeekCalendarKind), -1);
}

TEST_F(FieldPopups, ADateFieldAtTheScreenEdgeLeavesThePopupWhereItsResourcePutIt) {
  win::RECT area{};
  win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &area, 0);
  win::RECT frame{};
  win::GetWindowRect(FrameWindow, &frame);
  win::MoveWindow(FrameWindow, area.right - 150, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                  win::TRUE);
  EditField(kDateField, "");
  TypeOperator(kDatePopupKind, '+');
  ASSERT_NE(FindWindowSlot(kDatePopupKind), -1);
  EXPECT_NE(WindowRectOfKind(kDatePopupKind).top, ScreenRectOfField(kDateField).bottom);
  Press(win::VK_ESCAPE);
}

TEST_F(FieldPopups, TheCalculatorTakesTheAmountWorksOnItAndWritesTheResultBack) {
  EditField(kAmountField, "12.50");
  TypeOperator(kCalculatorKind, '+');
  ASSERT_NE(FindWindowSlot(kCalculatorKind), -1);
  EXPECT_EQ(WindowRectOfKind(kCalculatorKind).top, ScreenRectOfField(kAmountField).bottom);
  auto* calculator = static_cast<CalculatorController*>(GetKindController(kCalculatorKind));
  ASSERT_NE(calculator, nullptr);
  EXPECT_DOUBLE_EQ(calculator->engine().accumulator, 12.5);
  EXPECT_EQ(calculator->engine().current.op, '+');

  win::headless::TypeText("3");  // keys
  Pump();
  // and a button: "*"
  const std::int32_t popup = FindWindowSlot(kCalculatorKind);
  win::HWND times = FindChildWindowById(11, popup);
  ASSERT_NE(times, nullptr);
  win::RECT button{};
  win::GetWindowRect(times, &button);
  win::headless::Click(win::POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  Pump();
  win::headless::TypeText("2");
  Pump();
  EXPECT_DOUBLE_EQ(calculator->engine().accumulator, 15.5);
  ASSERT_EQ(calculator->engine().tape.size(), 2u);
  sys::CString op, value;
  calculator->TapeRowTexts(3, &op, &value);  // the newest line in the bottom row
  EXPECT_STREQ(op, "+");
  EXPECT_STREQ(value, "3.00");
  Picture(kCalculatorKind, "calculator_popup.png");

  Press(win::VK_RETURN);
  EXPECT_EQ(FindWindowSlot(kCalculatorKind), -1);
  EXPECT_EQ(EditText(), "31.00");
}

// On a display a digit comes as its key and as its text: the calculator
// takes it once, as it does a digit typed headless.
TEST_F(FieldPopups, TheCalculatorTakesEachDigitOnceFromTheDisplaysKeyAndText) {
  EditField(kAmountField, "12.50");
  TypeOperator(kCalculatorKind, '+');
  auto* calculator = static_cast<CalculatorController*>(GetKindController(kCalculatorKind));
  ASSERT_NE(calculator, nullptr);
  for (const SDL_Keycode key : {SDLK_3, SDLK_4}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    win::internal::QueueSdlKeyboardEvent(e);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = static_cast<char>(key);
    win::internal::QueueSdlKeyboardEvent(text);
    e.type = SDL_KEYUP;
    win::internal::QueueSdlKeyboardEvent(e);
  }
  window_test::PumpAsMainLoop();
  EXPECT_STREQ(calculator->engine().current.text, "34");
}

TEST_F(FieldPopups, APopupIsPlacedByItsWindowRectangleWithinTheWorkArea) {
  EditField(kAmountField, "12.50");
  EXPECT_EQ(std::string(GetEditControlTextOfWindow(0).c_str()), "12.50");
  TypeOperator(kCalculatorKind, '+');
  ASSERT_NE(FindWindowSlot(kCalculatorKind), -1);
  win::HWND popup = AppWindows[FindWindowSlot(kCalculatorKind)].hwnd;
  const win::RECT window = WindowRectOfKind(kCalculatorKind);
  const int caption = win::GetSystemMetrics(win::SM_CYCAPTION);
  struct Case {
    std::int32_t mode;
    win::RECT expected;
  };
  const Case cases[] = {
      {0, {window.left, window.top - caption, window.right, window.top}},
      {1, window},
      {2, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    win::RECT r{1, 1, 1, 1};
    WindowRectForPlacement(popup, c.mode, &r);
    EXPECT_TRUE(r.left == c.expected.left && r.top == c.expected.top && r.right == c.expected.right &&
                r.bottom == c.expected.bottom)
        << "mode " << c.mode;
  }
  MoveWindowKeepSize(popup, 10, 20, true);
  const win::RECT moved = WindowRectOfKind(kCalculatorKind);
  EXPECT_EQ(moved.left, 10);
  EXPECT_EQ(moved.top, 20);
  EXPECT_EQ(moved.right - moved.left, window.right - window.left);
  EXPECT_EQ(moved.bottom - moved.top, window.bottom - window.top);

  // The pop-up is a dialog-class window: its area is the work area.
  win::RECT area{};
  win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &area, 0);
  const win::RECT placement = FullScreenClientRect(popup);
  EXPECT_EQ(placement.left, area.left);
  EXPECT_EQ(placement.right, area.right);
  EXPECT_EQ(placement.bottom, area.bottom + caption);
  // A child window's area is the MDI client's.
  win::RECT client{};
  win::GetClientRect(MdiClientWindow, &client);
  const win::RECT childPlacement = FullScreenClientRect(AppWindows[0].hwnd);
  EXPECT_EQ(childPlacement.right, client.right);
  EXPECT_EQ(childPlacement.bottom, client.bottom + caption);
  Press(win::VK_ESCAPE);
  EXPECT_EQ(EditText(), "12.50");
}

TEST_F(FieldPopups, CalculatorArithmetic) {
  struct Case {
    const char* keys;
    double accumulator;
    std::size_t tapeLines;
    std::int32_t newestOp;
    double newestValue;
  } cases[] = {
      {"5+3=", 8, 2, '+', 3},
      {"7/0=", 7, 2, '=', 7},   // a division by zero becomes an "=" line
      {"7/0+2=", 9, 2, '+', 2},  // a following operator drops the zero divisor
      {".25*4=", 1, 2, '*', 4},
      {"2.5-1.25=", 1.25, 2, '-', 1.25},
  };
  for (const Case& c : cases) {
    CalculatorEngine engine;
    for (const char* k = c.keys; *k != '\0'; ++k) {
      if (*k == '.' || (*k >= '0' && *k <= '9')) {
        engine.TypeKey(*k);
      } else {
        engine.EnterOperator(*k);
      }
    }
    EXPECT_DOUBLE_EQ(engine.accumulator, c.accumulator) << c.keys;
    ASSERT_EQ(engine.tape.size(), c.tapeLines) << c.keys;
    EXPECT_EQ(engine.tape[0].op, c.newestOp) << c.keys;
    EXPECT_DOUBLE_EQ(engine.tape[0].value, c.newestValue) << c.keys;
    EXPECT_EQ(engine.tape.back().op, ' ') << c.keys;  // the first line shows no operator
  }
  CalculatorEngine engine;
  engine.TypeKey('.');
  EXPECT_STREQ(engine.current.text, "0.");
  engine.TypeKey('1');
  engine.TypeKey(0xB1);
  EXPECT_DOUBLE_EQ(engine.current.value, -0.1);
  engine.TypeKey(0xB1);
  EXPECT_DOUBLE_EQ(engine.current.value, 0.1);
  EXPECT_FALSE(engine.TypeKey('.'));  // a second point
}

TEST_F(FieldPopups, AValueTheFieldCannotTakeOnlyBeeps) {
  EditField(kAmountField, "1");
  TypeOperator(kCalculatorKind, '*');
  auto* calculator = static_cast<CalculatorController*>(GetKindController(kCalculatorKind));
  ASSERT_NE(calculator, nullptr);
  const int beeps = win::headless::BeepCount();
  EXPECT_EQ(calculator->PutValueBack("123456789012345"), 0);  // longer than the field takes
  EXPECT_EQ(calculator->PutValueBack("x"), 0);                // a character it refuses
  EXPECT_EQ(win::headless::BeepCount(), beeps + 2);
  EXPECT_EQ(EditText(), "1");
  Press(win::VK_ESCAPE);
}

// The Date field stands in as the arrow beside the Amount field (its id is
// the Amount field's + 1).
TEST_F(FieldPopups, TheArrowBesideAFieldReopensItsEditWithTheDefaultOrTakesTheFocus) {
  const std::int32_t amountIndex = FindFieldIndexById(kAmountField, 0);
  const win::RECT arrow = GetFieldRectById(kDateField, 0);
  win::POINT inside{(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2};
  win::ClientToScreen(AppWindows[0].hwnd, &inside);
  const win::POINT outside{inside.x + 150, inside.y + 150};
  auto clickArrow = [&](const win::POINT& release, const char* defaultText) {
    win::headless::InjectMouseMove(inside);
    win::headless::InjectMouseButton(win::VK_LBUTTON, true);
    win::headless::InjectMouseMove(release, 20);
    win::headless::InjectMouseButton(win::VK_LBUTTON, false, 40);
    win::headless::AdvanceClock(50);
    CurrentWindow = 0;
    ClickFieldArrow(amountIndex, defaultText);
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0x0200, 0x020E, win::PM_REMOVE)) {
    }
  };
  // An empty field takes the default and commits it.
  EditField(kAmountField, "");
  clickArrow(inside, "12.50");
  EXPECT_EQ(AppWindows[0].editFieldId, kAmountField);
  EXPECT_EQ(storedText, "12.5");  // the number as the field keeps it
  // A field with a value keeps it.
  EditField(kAmountField, "7");
  clickArrow(inside, "12.50");
  EXPECT_EQ(AppWindows[0].editFieldId, kAmountField);
  EXPECT_EQ(storedText, "7");
  EXPECT_EQ(EditText(), "7");
  // Let go elsewhere: the arrow takes the focus, the field is not reopened.
  clickArrow(outside, "12.50");
  EXPECT_EQ(AppWindows[0].focusFieldId, kDateField);
  EXPECT_EQ(storedText, "7");
}

}  // namespace
}  // namespace window_test

// What every controller offers its window: hot fields that follow the mouse
// (the hovered one drawn in the hover colour unless the controller says
// otherwise), framed fields, the field text a controller draws with its
// focus frame, a field's pop-up choice, and a report shown on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/drawing_primitives.h"
#include "core/port_text_style.h"
#include "core/resource_layouts.h"
#include "win/input.h"
#include "window_test_support.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_closing.h"
#include "windows/window_accessors.h"
#include "windows/field_editing.h"
#include "windows/window_controller.h"

namespace window_test {
namespace {

constexpr std::int32_t kKind = 162;  // a class kind
constexpr std::int32_t kName = 1, kAmount = 2, kTerms = 5;

class TestController : public WindowController {
 public:
  TestController() : WindowController(kKind, 1, 3) {}
  sys::CString FieldText(std::int32_t id) override { return id == kName ? "Name" : ""; }
  // Every hot field shows a wide text; the Amount field is drawn by nobody.
  void HotFieldStyle(std::int32_t fieldId, std::int32_t* fieldIdOut, sys::CString* text, gdi::COLORREF*,
                     gdi::COLORREF*) override {
    styled.push_back(fieldId);
    *text = "MMMMMMMM";
    if (fieldId == kAmount) *fieldIdOut = -1;
  }
  std::int32_t UpdateControlState(win::HWND control, std::int32_t) override {
    updated.push_back(GetControlId(control));
    return 1;
  }
  std::int32_t OnFieldEditEnd(std::int32_t failed) override {
    return declineEdit ? 0 : WindowController::OnFieldEditEnd(failed);
  }
  std::int32_t WantsActivateNotice() override { return wantsNotice; }
  bool declineEdit = false;
  void OnActivateNotice() override { ++notices; }
  std::vector<std::int32_t> styled;
  std::vector<std::int32_t> updated;
  std::int32_t wantsNotice = 0;
  int notices = 0;
};

class ControllerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ASSERT_TRUE(RegisterControllerClass(kKind, [](std::int32_t) -> WindowController* { return new TestController; }));
    ASSERT_EQ(OpenAppWindow(kKind, kTestWindow), 1);
    hwnd_ = AppWindows[0].hwnd;
    win::ShowWindow(hwnd_, win::SW_SHOW);
    controller_ = static_cast<TestController*>(CreateClassWindowByKind(kKind, 0));
    ASSERT_NE(controller_, nullptr);
    SetPort(hwnd_);
    Erase();
  }
  void TearDown() override {
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    ClearAppEventQueues();
    WindowTest::TearDown();
    ClearControllerClasses();
  }
  void Erase() {
    gdi::RECT all{0, 0, 2000, 2000};
    EraseRect(&all);
  }
  void MoveMouseTo(win::POINT p) {
    win::SendMessage(hwnd_, win::WM_MOUSEMOVE, 0,
                     static_cast<win::LPARAM>(win::MAKELONG(static_cast<win::WORD>(p.x), static_cast<win::WORD>(p.y))));
  }
  static win::POINT Centre(std::int32_t id) {
    const win::RECT r = GetFieldRectById(id, 0);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Pixels of the field in the colour (red in the pixel's high byte).
  int PixelsIn(std::int32_t id, gdi::COLORREF colour) const {
    const win::DWORD pixel = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    const win::RECT r = GetFieldRectById(id, 0);
    int count = 0;
    for (int x = r.left; x < r.right; ++x) {
      for (int y = r.top; y < r.bottom; ++y) count += win::headless::GetWindowPixel(hwnd_, {x, y}) == pixel ? 1 : 0;
    }
    return count;
  }
  int DarkPixelsIn(std::int32_t id) const {
    const win::RECT r = GetFieldRectById(id, 0);
    int count = 0;
    for (int x = r.left; x <= r.right; ++x) {
      for (int y = r.top; y <= r.bottom; ++y) {
        count += (win::headless::GetWindowPixel(hwnd_, {x, y}) & 0xFF) < 0x80 ? 1 : 0;
      }
    }
    return count;
  }
  win::HWND hwnd_ = nullptr;
  TestController* controller_ = nullptr;
};

TEST_F(ControllerTest, HotFieldsFollowTheMouseAndTheHoveredOneIsDrawnInTheHoverColour) {
  const gdi::COLORREF hover = StandardColours[kColourHighlight];
  controller_->SetHoverMode(kHoverDraws);
  controller_->AddHotField(kName);
  controller_->AddHotField(kAmount);
  MoveMouseTo(Centre(kName));
  EXPECT_EQ(AppWindows[0].hoverField, kName);
  EXPECT_EQ(controller_->styled, std::vector<std::int32_t>{kName});
  EXPECT_GT(PixelsIn(kName, hover), 0);

  Erase();
  MoveMouseTo(Centre(kAmount));  // the Name field drawn plain, Amount left alone
  EXPECT_EQ(AppWindows[0].hoverField, kAmount);
  EXPECT_EQ(controller_->styled, (std::vector<std::int32_t>{kName, kName, kAmount}));
  EXPECT_EQ(PixelsIn(kName, hover), 0);
  EXPECT_GT(DarkPixelsIn(kName), 0);
  EXPECT_EQ(DarkPixelsIn(kAmount), 0);

  MoveMouseTo({1, 1});
  EXPECT_EQ(AppWindows[0].hoverField, -1);
  // Tracking alone draws nothing; closing forgets the hot fields.
  controller_->SetHoverMode(kHoverTracks);
  controller_->styled.clear();
  MoveMouseTo(Centre(kName));
  EXPECT_EQ(AppWindows[0].hoverField, kName);
  EXPECT_TRUE(controller_->styled.empty());
  EXPECT_EQ(controller_->OnClose(), 1);
  EXPECT_EQ(AppWindows[0].hotFields, nullptr);
  EXPECT_EQ(AppWindows[0].hoverField, -1);
}

TEST_F(ControllerTest, FramedFieldsFocusFramesAndPopUpChoices) {
  const std::int32_t name = FindFieldIndexById(kName, 0);
  const win::POINT centre = Centre(kName);
  controller_->SetFieldFramed(name, false);
  EXPECT_EQ(AppWindows[0].fields[name].flags & kFieldFramed, 0u);
  EXPECT_EQ(gdi::PtInRegion(AppWindows[0].frameRegion, centre.x, centre.y), 0);
  controller_->SetFieldFramed(name, true);
  EXPECT_NE(AppWindows[0].fields[name].flags & kFieldFramed, 0u);
  EXPECT_NE(gdi::PtInRegion(AppWindows[0].frameRegion, centre.x, centre.y), 0);

  // The field's text, and its focus frame once it has the focus.
  controller_->DrawFieldTextFromController(name, true, true);
  const int text = DarkPixelsIn(kName);
  EXPECT_GT(text, 0);
  FocusFieldInWindow(kName, 0, 0);
  Erase();
  controller_->DrawFieldTextFromController(name, true, true);
  EXPECT_GT(DarkPixelsIn(kName), text);
  Erase();
  controller_->DrawFieldTextFromController(name, false, true);
  EXPECT_EQ(DarkPixelsIn(kName), text);

  // The pop-up field takes the focus and answers the choice; a dismissed
  // pop-up or no such field answers the value given.
  const std::int32_t terms = FindFieldIndexById(kTerms, 0);
  for (win::UINT key : {win::VK_DOWN, win::VK_DOWN, win::VK_RETURN}) win::headless::PressKey(key);
  EXPECT_EQ(controller_->PopupFieldSelectAt(terms, kTestWindow, 0), 2);
  EXPECT_EQ(AppWindows[0].focusFieldId, kTerms);
  win::headless::PressKey(win::VK_ESCAPE);
  EXPECT_EQ(controller_->PopupFieldSelectAt(terms, kTestWindow, 1), 1);
  EXPECT_EQ(controller_->PopupFieldSelectAt(999, kTestWindow, 7), 7);
}

// A new record reaches the window's own child controls (not its edit
// control), and a check mark is drawn into the window.
TEST_F(ControllerTest, AReloadUpdatesTheWindowsControlsAndChecksAreDrawnInIt) {
  constexpr std::int32_t kRecordButton = 16385, kCheck = 4;
  EXPECT_EQ(controller_->SetRecordId(7), 1);
  EXPECT_NE(std::find(controller_->updated.begin(), controller_->updated.end(), kRecordButton),
            controller_->updated.end());
  ASSERT_NE(AppWindows[0].editHwnd, nullptr);
  EXPECT_EQ(std::find(controller_->updated.begin(), controller_->updated.end(), GetControlId(AppWindows[0].editHwnd)),
            controller_->updated.end());

  const win::RECT box = GetFieldRectById(kCheck, 0);
  Erase();
  controller_->DrawCheck(box, 1, 6, 1);
  EXPECT_GT(DarkPixelsIn(kCheck), 0);
  controller_->DrawCheck(box, 0, 6, 1);
  EXPECT_EQ(DarkPixelsIn(kCheck), 0);
}

// The common buttons are handled before a plain push-button procedure: a
// setup button posts its registry command, the help button runs the
// program's help handler, and any other button reaches the procedure.
TEST_F(ControllerTest, CommonButtonsComeBeforeAPlainPushButtonProcedure) {
  static std::vector<std::int32_t> pressed;
  static win::HWND helpShownAt = nullptr;
  pressed.clear();
  helpShownAt = nullptr;
  std::int32_t kind = 0;
  while (kind < kWindowKindCount && !KindHasTableEntry(4, kind)) ++kind;
  ASSERT_LT(kind, kWindowKindCount);
  ASSERT_TRUE(RegisterKindProc(4, kind, [](std::int32_t control) {
    pressed.push_back(GetControlId(reinterpret_cast<win::HWND>(static_cast<std::intptr_t>(control))));
  }));
  WindowProcRegistry_Destruct();
  WindowProcRegistry_Construct();
  SetHelpButtonHandler([](win::HWND button) { helpShownAt = button; });
  auto button = [this](std::int32_t id) {
    return win::CreateWindow("BUTTON", "B", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 20, 20, hwnd_,
                             reinterpret_cast<win::HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  };
  win::HWND setup = button(kSetupButtonFirstId), help = button(kHelpMenuButtonId), plain = button(0x4010);
  ClearAppEventQueues();
  EXPECT_EQ(DispatchKindTable4(setup, kind), 1);
  EXPECT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(DispatchKindTable4(help, kind), 1);
  EXPECT_EQ(helpShownAt, help);
  EXPECT_TRUE(pressed.empty());
  EXPECT_EQ(DispatchKindTable4(plain, kind), 1);
  EXPECT_EQ(pressed, std::vector<std::int32_t>{0x4010});
  SetHelpButtonHandler(nullptr);
}

// Tab out of a field in edit moves the focus to the next field once, though
// the end of the edit already asks the controller to move it.
TEST_F(ControllerTest, TabOutOfAFieldInEditMovesToTheNextField) {
  const win::RECT r = GetFieldRectById(kName, 0);
  win::POINT p{r.left + 3, r.top + 3};
  win::ClientToScreen(hwnd_, &p);
  win::headless::Click(p);
  PumpAsMainLoop();
  ASSERT_EQ(AppWindows[0].editFieldId, kName);
  for (std::int32_t expected : {kAmount, 3}) {
    win::headless::PressKey(win::VK_TAB);
    PumpAsMainLoop();
    EXPECT_EQ(AppWindows[0].focusFieldId, expected);
    EXPECT_EQ(AppWindows[0].editFieldId, expected);
  }
}

// A controller that declines the typed value (answering 0 without setting
// the error flag) keeps the field in edit, as a refusing procedure does.
TEST_F(ControllerTest, AControllerThatDeclinesTheEditKeepsTheFieldInEdit) {
  const win::RECT r = GetFieldRectById(kName, 0);
  win::POINT p{r.left + 3, r.top + 3};
  win::ClientToScreen(hwnd_, &p);
  win::headless::Click(p);
  PumpAsMainLoop();
  ASSERT_EQ(AppWindows[0].editFieldId, kName);
  CurrentWindow = 0;
  controller_->declineEdit = true;
  EXPECT_EQ(CommitFieldEdit(kCommitField), 0);
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(AppWindows[0].editFieldId, kName);
  EXPECT_NE(win::IsWindowVisible(AppWindows[0].editHwnd), 0) << "the edit stays open on the field";
  ProgramFailureFlag = 0;
  controller_->declineEdit = false;
  EXPECT_EQ(CommitFieldEdit(kCommitField), 1);
  EXPECT_EQ(win::IsWindowVisible(AppWindows[0].editHwnd), 0);
}

// A report key selects the report for the screen; the report window opens
// on the next pass when the report fits. No key, or no such report, opens
// nothing.
TEST_F(ControllerTest, AReportShownOnScreenOpensTheReportWindowWhenItFits) {
  static bool fits = true;
  struct Case {
    std::int32_t key;
    bool fit;
    std::int32_t result, opened;
  } cases[] = {{0, true, 0, 0}, {-5, true, 0, 0}, {12, true, 1, 1}, {12, false, 1, 0}};
  EXPECT_EQ(controller_->ShowReportOnScreen(12), 0);  // no report engine: no report
  ScreenReportServices services;
  services.selectReportForScreen = [](std::int32_t key) { return key > 0 ? 3 : -1; };
  services.reportFitsScreen = [] { return fits; };
  SetScreenReportServices(services);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ClearAppEventQueues();
    fits = c.fit;
    EXPECT_EQ(controller_->ShowReportOnScreen(c.key), c.result);
    ASSERT_EQ(CountAppEvents(kOpenKindQueue), c.opened);
    if (c.opened != 0) {
      EXPECT_EQ(GetAppEvent(kOpenKindQueue, 0).first, kReportWindowKind);
    }
  }
  SetScreenReportServices({});
}

// Activation tells the controller only when it asks to be told; a window
// that is not in the table asks nobody.
TEST_F(ControllerTest, ActivationNoticeGoesOnlyToAControllerThatAsksForIt) {
  EXPECT_EQ(ControllerWantsActivateNotice(nullptr), 0);
  EXPECT_EQ(ControllerWantsActivateNotice(hwnd_), 0);
  ActivateAppWindow(hwnd_, 1);
  EXPECT_EQ(controller_->notices, 0);
  controller_->wantsNotice = 1;
  EXPECT_EQ(ControllerWantsActivateNotice(hwnd_), 1);
  ActivateAppWindow(hwnd_, 1);
  ActivateAppWindow(hwnd_, 0);
  EXPECT_EQ(controller_->notices, 1);
}

// A child's visibility and enabled state change only where they differ,
// and the answer says whether anything changed.
TEST_F(ControllerTest, ChildStateChangesOnlyWhereItDiffers) {
  constexpr std::int32_t kRecordButton = 16385;
  CurrentWindow = 0;
  const win::HWND button = FindChildWindowById(kRecordButton, 0);
  ASSERT_NE(button, nullptr);
  const bool shown = win::IsWindowVisible(button) != 0;
  const bool enabled = win::IsWindowEnabled(button) != 0;
  struct Case {
    bool show, enable, changed;
  } cases[] = {{shown, enabled, false}, {!shown, enabled, true}, {!shown, !enabled, true},
               {!shown, !enabled, false}, {shown, enabled, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetChildShownAndEnabled(button, c.show, c.enable, true), c.changed) << c.show << c.enable;
    EXPECT_EQ(win::IsWindowVisible(button) != 0, c.show);
    EXPECT_EQ(win::IsWindowEnabled(button) != 0, c.enable);
  }
  EXPECT_FALSE(SetChildShownAndEnabled(nullptr, true, true, true));
}

// The tick of a check-box field: two strokes two pixels thick that meet at
// the vertex three quarters down the box, the left one rising a third of the
// box's width to the left, the right one half as far again to the right,
// each to its end; one-pixel strokes of a few pixels read as a squiggle.
TEST_F(ControllerTest, ACheckBoxFieldsTickIsTwoStrokesTwoPixelsThick) {
  constexpr std::int32_t kCheck = 4;
  CurrentWindow = 0;
  Erase();
  DrawFieldHighlight(FindFieldIndexById(kCheck, 0), true);
  const win::RECT field = GetFieldRectById(kCheck, 0);
  // The box the field draws its tick in, found from its erased square:
  // 9 pixels, 4 in from the field's left, centred up and down.
  const int side = ScaleHorizontal(9);
  const int left = field.left + 4, top = field.top + (field.bottom - field.top - ScaleVertical(9)) / 2;
  const int g = side / 3, x = left + side / 2, y = top + ScaleVertical(9) * 3 / 4;
  std::set<std::pair<int, int>> expected;
  for (int row = 0; row < 2; ++row) {
    for (int k = 0; k <= g; ++k) expected.insert({x - k, y + row - k});
    for (int k = 0; k <= g + g / 2; ++k) expected.insert({x + k, y + row - k});
  }
  std::set<std::pair<int, int>> drawn;
  for (int py = field.top; py <= field.bottom; ++py) {
    for (int px = field.left; px <= field.right; ++px) {
      if ((win::headless::GetWindowPixel(hwnd_, {px, py}) & 0xFF) < 0x80) drawn.insert({px, py});
    }
  }
  EXPECT_EQ(drawn, expected);
}

// The check polygon is drawn and erased in a check-box field and never
// in a text field.
TEST_F(ControllerTest, TheCheckPolygonIsDrawnOnlyInCheckBoxFields) {
  constexpr std::int32_t kCheck = 4;
  CurrentWindow = 0;
  Erase();
  DrawFieldHighlight(FindFieldIndexById(kCheck, 0), true);
  EXPECT_GT(DarkPixelsIn(kCheck), 0);
  DrawFieldHighlight(FindFieldIndexById(kCheck, 0), false);
  EXPECT_EQ(DarkPixelsIn(kCheck), 0);
  DrawFieldHighlight(FindFieldIndexById(kName, 0), true);
  EXPECT_EQ(DarkPixelsIn(kName), 0);
}

}  // namespace
}  // namespace window_test

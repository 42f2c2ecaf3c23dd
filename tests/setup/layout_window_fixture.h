// The fixture of the tests of the set-up windows laid out by their window
// resources: the objects tests' company file, the window table and the
// window procedures as the program has them, a frame, the default fonts, and
// a pump that hands messages on as the program's main loop does.
#pragma once

#include <string>
#include <vector>

#include "core/failure.h"
#include "core/port_text_style.h"
#include "objects/objects_fixture.h"
#include "objects/window_kinds.h"
#include "setup/setup_windows.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/message_queue.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "win/input.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_test_support.h"

namespace datatest {

class LayoutWindowTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    ASSERT_TRUE(LoadWindowResourceTable());
    RegisterSetupWindows();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearFieldLinkIndex();
    FreeWindowResourceTable();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    win::headless::Reset();
    ObjectsTest::TearDown();
  }

  // As the program's main loop: each message starts with the failure flag
  // cleared, the set-up windows made in code take their dialog keys, keys
  // go through the windows' pre-translation and, offered to it, the front
  // window's dialog handling; then the program's event queues run.
  static void Pump() {
    for (int i = 0; i < 2; ++i) {
      win::MSG msg;
      while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        ProgramFailureFlag = 0;
        if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), &msg)) continue;
        const std::int32_t result = PreTranslateAppMessage(&msg);
        if (result == kKeySwallow) continue;
        win::HWND front = FrontWindow();
        if (result == kKeyOfferToDialog && win::GetFocus() != front && win::IsDialogMessage(front, &msg)) continue;
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
      }
      ProcessAppEvents();
    }
  }
  // Clicks the middle of a rectangle of a window's client area.
  static void ClickIn(win::HWND window, win::RECT r) {
    ClientRectToScreen(window, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
  }
  // Clicks a field, or a control of the layout, of the open window of a kind.
  static void ClickField(std::int32_t kind, std::int32_t field) {
    const std::int32_t slot = FindWindowSlot(kind);
    ASSERT_GE(slot, 0);
    ClickIn(AppWindows[slot].hwnd, GetFieldRectById(field, slot));
  }
  static void ClickControl(std::int32_t kind, std::int32_t id) {
    const std::int32_t slot = FindWindowSlot(kind);
    ASSERT_GE(slot, 0);
    win::HWND control = FindChildWindowById(id, slot);
    ASSERT_NE(control, nullptr);
    win::RECT r{};
    win::GetWindowRect(control, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
  }
  // Clicks a field edited in place, empties it and types the text.
  static void TypeInField(std::int32_t kind, std::int32_t field, const std::string& text) {
    ClickField(kind, field);
    ASSERT_EQ(AppWindows[FindWindowSlot(kind)].editFieldId, field);
    win::headless::PressKey(win::VK_END);
    for (int i = 0; i < 32; ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    Pump();
  }
  // What has the keyboard in the open window of a kind: the field in edit,
  // the field or list cell with the focus frame, else the control's id.
  static int FocusId(std::int32_t kind) {
    const AppWindowSlot& slot = AppWindows[FindWindowSlot(kind)];
    if (slot.editFieldId != 0 && win::GetFocus() == slot.editHwnd) return slot.editFieldId;
    if (win::GetFocus() == slot.hwnd) return slot.focusFieldId;
    return win::GetDlgCtrlID(win::GetFocus());
  }
  // The ids that have the keyboard after each of count presses of Tab.
  static std::vector<int> TabOrder(std::int32_t kind, int count) {
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
      win::headless::PressKey(win::VK_TAB);
      Pump();
      order.push_back(FocusId(kind));
    }
    return order;
  }
  // The field in edit of the open window of a kind, 0 for none.
  static std::int32_t FieldInEdit(std::int32_t kind) {
    const std::int32_t slot = FindWindowSlot(kind);
    return slot >= 0 ? AppWindows[slot].editFieldId : 0;
  }
};

}  // namespace datatest

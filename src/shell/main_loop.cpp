// The main loop (main_loop.h).
#include "shell/main_loop.h"

#include "core/failure.h"
#include "core/quit_flag.h"
#include "core/toolbox_windows.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "objects/currency_cache.h"
#include "setup/setup_windows.h"
#include "win/accelerators.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/mdi.h"
#include "win/messages.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/menu_bar.h"
#include "windows/window_table.h"

namespace {

// A key or mouse button let go: the input may have changed the current
// window or field, so the Edit and File items are brought up to date.
bool EndsAnInput(win::UINT message) {
  return message == win::WM_KEYUP || message == win::WM_SYSKEYUP || message == win::WM_LBUTTONUP ||
         message == win::WM_RBUTTONUP;
}

// Translates and dispatches the message unless an accelerator, the set-up
// dialog, the keyboard pre-translation or the front window's dialog
// handling takes it.
void HandleMessage(win::MSG* msg) {
  if (MdiClientWindow != nullptr && win::TranslateMDISysAccel(MdiClientWindow, msg)) return;
  if (FrameWindow != nullptr && win::TranslateAccelerator(FrameWindow, ProgramAccelerators, msg) != 0) return;
  if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), msg)) return;
  const std::int32_t result = PreTranslateAppMessage(msg);
  if (result == kKeySwallow) return;
  if (result == kKeyOfferToDialog) {
    win::HWND front = FrontWindow();
    const bool focusInside = FindWindowByHwnd(front) >= 0 && win::GetFocus() != nullptr && win::GetFocus() != front;
    if (focusInside && win::IsDialogMessage(front, msg)) {
      LastKey = 0;
      return;
    }
    LastKey = 1;
  }
  win::TranslateMessage(msg);
  if (msg->message == win::WM_CHAR && msg->wParam == '\t') msg->hwnd = win::GetParent(msg->hwnd);
  win::DispatchMessage(msg);
  if (EndsAnInput(msg->message)) UpdateMenuItemStates(IsProgramActive());
}

}  // namespace

int RunMainLoop() {
  SetKeyPreferenceReader(GetPreferenceFlag);
  win::MSG msg{};
  while (QuitFlag == 0) {
    const std::int32_t current = CurrentWindow;
    PreProcessMultiUserEvents();
    ProgramFailureFlag = 0;
    ProcessAppEvents();
    if (QuitFlag != 0) break;
    if (current >= 0 && current < WindowCount) CurrentWindow = current;
    const bool got = win::GetMessage(&msg, nullptr, 0, 0) > 0;
    if (got) HandleMessage(&msg);
    // The cached currency objects serve one pass of the loop.
    FlushCurrencyCache();
    if (!got) break;
  }
  // The frame's close posts the quit message with the exit code; take it
  // when the quit flag ended the loop first.
  win::MSG quit{};
  if (win::PeekMessage(&quit, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE)) return static_cast<int>(quit.wParam);
  return static_cast<int>(msg.wParam);
}

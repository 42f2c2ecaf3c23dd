// The wait notice (see wait_notice.h).
#include "windows/wait_notice.h"

#include "core/alerts.h"
#include "core/toolbox_windows.h"
#include "win/focus.h"
#include "win/painting.h"
#include "win/timers.h"
#include "windows/dialog_classes.h"
#include "windows/dialog_loop.h"
#include "windows/dialog_manager.h"
#include "windows/focus_navigation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kMessageItem = 1;

win::HWND notice = nullptr;
win::UINT_PTR timer = 0;
win::DWORD openedAt = 0;
win::HWND askingWindow = nullptr;  // the program window that opened the notice

void OnTimer(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) { WaitNotice_Close(); }

// While the notice is up it is the front window, so a field the asking
// window began to edit meanwhile could not take the keyboard, and the
// display's activation hands it back to the control that had it before.
// Once the notice is gone the keyboard goes to that field, while the
// asking window is still in front.
void GiveKeyboardToFieldInEdit() {
  const std::int32_t n = FindWindowByHwnd(askingWindow);
  askingWindow = nullptr;
  if (n < 0 || FrontWindow() != AppWindows[n].hwnd) return;
  const AppWindowSlot& slot = AppWindows[n];
  if (slot.editFieldId == 0 || slot.editHwnd == nullptr || win::IsWindowVisible(slot.editHwnd) == 0) return;
  SetCurrentField(n, kFocusKindField, slot.editHwnd, slot.editFieldId, 1);
}

}  // namespace

win::HWND WaitNotice_Open(const char* text, void (*place)(win::HWND)) {
  WaitNotice_Close();
  openedAt = win::GetTickCount();
  askingWindow = IsValidWindowNumber(CurrentWindow) ? AppWindows[CurrentWindow].hwnd : nullptr;
  win::HWND active = win::GetActiveWindow();
  win::HWND focus = win::GetFocus();
  notice = OpenDialogWindow(kWaitMessageDialogId, 0, false);
  if (notice == nullptr) return nullptr;
  if (win::HWND owner = win::GetParent(notice)) win::EnableWindow(owner, win::TRUE);
  SetDialogItemText(notice, kMessageItem, text);
  if (place != nullptr) place(notice);
  win::ShowWindow(notice, win::SW_SHOWNOACTIVATE);
  win::UpdateWindow(notice);
  if (active != nullptr && win::GetActiveWindow() != active) win::SetActiveWindow(active);
  if (focus != nullptr && win::IsWindow(focus)) win::SetFocus(focus);
  return notice;
}

void WaitNotice_CloseAfter(win::UINT minimumMs) {
  if (notice == nullptr) return;
  const win::DWORD shown = win::GetTickCount() - openedAt;
  const win::UINT left = shown >= minimumMs ? win::USER_TIMER_MINIMUM : static_cast<win::UINT>(minimumMs - shown);
  timer = win::SetTimer(nullptr, 0, left, OnTimer);
}

void WaitNotice_Close() {
  if (timer != 0) win::KillTimer(nullptr, timer);
  timer = 0;
  const bool open = notice != nullptr && win::IsWindow(notice);
  if (open) CloseModelessDialog(notice);
  notice = nullptr;
  if (open) GiveKeyboardToFieldInEdit();
}

win::HWND WaitNotice_Window() { return notice; }

// The wait notice (see wait_notice.h).
#include "windows/wait_notice.h"

#include "core/alerts.h"
#include "win/focus.h"
#include "win/painting.h"
#include "win/timers.h"
#include "windows/dialog_classes.h"
#include "windows/dialog_loop.h"
#include "windows/dialog_manager.h"

namespace {

constexpr std::int32_t kMessageItem = 1;

win::HWND notice = nullptr;
win::UINT_PTR timer = 0;
win::DWORD openedAt = 0;

void OnTimer(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) { WaitNotice_Close(); }

}  // namespace

win::HWND WaitNotice_Open(const char* text, void (*place)(win::HWND)) {
  WaitNotice_Close();
  openedAt = win::GetTickCount();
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
  if (notice != nullptr && win::IsWindow(notice)) CloseModelessDialog(notice);
  notice = nullptr;
}

win::HWND WaitNotice_Window() { return notice; }

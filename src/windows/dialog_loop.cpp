// Opening and running a modeless dialog as a question; see dialog_loop.h.
#include "windows/dialog_loop.h"

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "win/cursor.h"
#include "windows/dialog_manager.h"
#include "windows/posted_commands.h"

namespace {

bool alertKeysOn = false;

// Answers Return with item 1 and, with alert keys, Escape with item 2; the
// dialog is the current port meanwhile.
bool AlertKeyFilter(win::HWND dialog, const win::MSG* msg, std::int16_t* itemHit) {
  PortKey savedPort = nullptr;
  GetPort(&savedPort);
  SetPort(dialog);
  *itemHit = 0;
  PumpWindowMessagesWhileBusy();
  if (msg->message == win::WM_KEYDOWN || msg->message == win::WM_CHAR) {
    if (msg->wParam == 13) *itemHit = 1;
    if (alertKeysOn && msg->wParam == 27) *itemHit = 2;
  }
  SetPort(savedPort);
  return *itemHit != 0;
}

}  // namespace

win::HWND OpenDialogWindow(std::int32_t dialogId, std::int16_t defaultCount, bool show) {
  win::HWND dialog = OpenModelessDialog(dialogId);
  if (dialog == nullptr) return nullptr;
  SetDialogItemDefaultStyle(dialog, 1, defaultCount);
  if (show) win::ShowWindow(dialog, win::SW_SHOWNORMAL);
  return dialog;
}

void RunDialogLoop(bool alertKeys, std::int16_t* item) {
  win::HCURSOR savedCursor = GetCachedCursor();
  SetCursorCached(win::LoadCursor(nullptr, win::IDC_ARROW));
  bool savedKeys = alertKeysOn;
  alertKeysOn = alertKeys;
  ModelessDialogLoop(AlertKeyFilter, item);
  alertKeysOn = savedKeys;
  if (savedCursor != nullptr) SetCursorCached(savedCursor);
}

// Work that must not happen inside the code asking for it is posted: menu
// changes travel to the frame window as registered message 001 and are
// applied there in order; window-level work goes to the internal event
// queues. Child controls carry two properties the window procedures read,
// "TVVAL" (the value an owner-drawn control shows) and "BACKCOLOR" (its
// background brush). A few frame-window services sit here too: the message
// box from string resources and the front pop-up.
//
// Text changes wait in a pending list until applied, so that reading an
// item right after changing it gives the new text. The list grows as
// needed; it never overflows.
#pragma once

#include <cstdint>
#include <string>

#include "sys/cstring.h"
#include "win/window.h"

// The registered window messages 001 to 010, 0 until registered.
win::UINT AppMessage(int number);
// Registers the ten messages: appName followed by " 001" to " 008", then
// "ZORVTXY_ODBC 009" and "ZORIDA_RIDE 010"; false when one fails.
bool RegisterAppMessages(const char* appName);

// Menu change types of message 001.
enum MenuChangeType : std::int32_t {
  kMenuChangeText = 0,
  kMenuChangeCheck = 1,
  kMenuChangeEnable = 2,
  kMenuChangeDisable = 3,
  kMenuChangeRemove = 4,
  kMenuChangeInsert = 5,
  kMenuChangeDestroy = 6,
};

constexpr int kMenuChangeTextMax = 255;

void PostMenuItemTextChange(win::HMENU menu, std::int32_t position, const char* text);
void PostMenuItemCheck(win::HMENU menu, std::int32_t position, bool check);
void PostMenuItemEnable(win::HMENU menu, std::int32_t position);
void PostMenuItemDisable(win::HMENU menu, std::int32_t position);
void PostMenuItemRemove(win::HMENU menu, std::int32_t position, win::UINT flags);
void PostMenuItemInsert(win::HMENU menu, std::int32_t position, win::UINT flags, win::UINT id, const char* text);
void PostMenuDestroy(win::HMENU menu);

// The frame's handler of message 001; frees the change.
void ApplyMenuChange(std::int32_t type, win::LPARAM change);
// Applies every message 001 waiting for the frame, oldest first.
void ApplyPendingMenuChanges();
// The newest pending text for the item (position from 1), else its text.
sys::CString GetMenuItemTextPending(win::HMENU menu, std::int32_t position);
int GetMenuStringByPosition(win::HMENU menu, int index, char* text, int maxLength, win::UINT flags);
// 1 when the item at the position (from 0) of menu menuIndex of the menu
// bar's table is disabled, and when there is no such menu.
std::int32_t IsMenuItemDisabledAt(std::int32_t menuIndex, std::int32_t position);
// Number of text changes posted and not yet applied.
std::size_t PendingMenuTextCount();
// Drops every waiting change (tests and program end).
void DiscardPendingMenuChanges();

// Internal events.
void PostAppEventPair(std::int16_t queue, std::int32_t first, std::int32_t second);
void PostCloseWindowsOfKind(std::int32_t kind);
void PostOpenWindowOfKind(std::int32_t kind);
void PostRegistryCommand(std::int32_t kind, std::int32_t parameter);
void PostRecordToKind(std::int32_t kind, std::int32_t record);
void PostRefreshAndRecord(std::int32_t list, bool alsoOthers);
void PostOthersListUpdate(std::int32_t list);
void PostRefreshWindowsOfKind(std::int32_t kind);
void RequestEditField();

// Controls.
void SetControlDisplayValue(win::HWND control, std::int32_t value);
std::int32_t GetControlDisplayValue(win::HWND control);
void SetControlBackColour(win::HWND control, win::COLORREF colour);
// Is the brush one of the four shared background brushes?
bool IsSharedBackBrush(win::HANDLE brush);
void SwapMnemonicMarker(win::HWND control, bool activate);
bool ShowChildWindow(win::HWND control, bool show);
void SetTextIfChanged(win::HWND control, const sys::CString& newText, sys::CString* stored, std::int32_t list);
void FlashButton(win::HWND button);
void SetDialogItemDefaultStyle(win::HWND dialog, int item, std::int16_t flag);

// Frame-window services.
// While a company file is open shared and not held exclusively (the data
// layer installs the test), dispatches every waiting message 006, else 007,
// of the frame until neither waits.
void PumpWindowMessagesWhileBusy();
using SharedOpenTest = bool (*)();
void SetSharedOpenTest(SharedOpenTest test);
int MessageBoxFromStrings(win::HWND owner, win::UINT textId, win::UINT captionId, win::UINT style);
win::HWND FrontPopupWindow();
bool IsOwnThreadActive();
sys::CString GetWindowTextAsString(win::HWND window);

// Closing a window of the table through its kind's close procedure, which
// may refuse and keep the window open; the lookup pop-ups that served the
// closed window's kind close with it on a later pass. Activating a window
// brings back its field editor, Edit menu and scroll bars; deactivating
// disables them.
#pragma once

#include <cstdint>

#include "win/window.h"

// The kind for which the lookup pop-ups were last opened; -1 for none.
extern std::int32_t LookupOwnerKind;

// A refusal leaves the failure flag set and the window in front.
void CloseAppWindow(win::HWND hwnd);
// Takes the memory reserve again after a close freed memory.
void RestoreMemoryReserve();

// The window's activation (active non-zero) or deactivation (0).
void ActivateAppWindow(win::HWND hwnd, std::int32_t active);

// Asked when the accounts window (kind 16) is deactivated: true when the
// ledger-transfer window (kind 119) is due; it then opens on a later pass.
// Without a check installed it never is.
using LedgerReminderCheck = bool (*)();
void SetLedgerTransferReminderCheck(LedgerReminderCheck check);
// Told the kind of each program window once it has closed.
using WindowClosedNotice = void (*)(std::int32_t kind);
void SetWindowClosedNotice(WindowClosedNotice notice);

// The linked accounts window (window kind 4): the company's 24 linked
// account slots in four sections, one shown at a time (general ledger and
// banking, sales, purchases, payroll). Each slot shows its role, its
// account (typed as an account number, or chosen from the accounts' list
// through the lookup arrow beside it), a zoom arrow that opens the account,
// and the account's name; with accounts chosen by name the wider field
// shows and takes the name instead. The slots
// that a company may go without have a check box that switches them on and
// off. OK confirms the section once every slot in use holds a usable
// account; a confirmed section keeps its accounts set from then on.
// Every change is stored at once in its own update. The sales and purchases
// sections have a button that opens the side's default credit terms.
#pragma once

#include <cstdint>

#include "win/window.h"

constexpr std::int32_t kLinkedAccountsKind = 4;
constexpr int kLinkedAccountsOk = 1;
constexpr int kLinkedAccountsCancel = 2;

// Section and item -> slot, -1 for anything else.
std::int32_t LinkedAccountSlotOfItem(int section, int item);
// The section (1-4) and item of a slot (slot 3 is section 1 item 4).
int SectionOfSlot(std::int32_t slot);
int ItemOfSlot(std::int32_t slot);
// The control ids of a slot's account field and of its check box (0 when
// the slot has none) in a section.
int AccountFieldOf(int section, int item);
int CheckBoxOf(int section, int item);
bool IsSectionConfirmed(int section);
// The first slot of the section in use whose account is missing or
// unusable (the check alerts and sets the failure flag); -1 when none.
std::int32_t FindFirstMissingSlot(int section);
// Whether the account's record exists.
bool AccountExists(std::int32_t account);
// Puts the account into the slot in one update; false when refused.
bool SetSlotAccount(std::int32_t slot, std::int32_t account);

// The open-with-parameter procedure: opens the window at the slot's
// section with the slot's field current.
void OpenLinkedAccountsWindow(std::int32_t slot);
// Runs the close procedure; false when a confirmed section keeps it open.
bool CloseLinkedAccountsWindow();
win::HWND LinkedAccountsWindowHandle();
// The window's refresh and the taking of an account chosen in the list.
void RegisterLinkedAccountsProcedures();
// The section shown, 0 while the window is closed.
int GetLinkedAccountsSection();

// The opening balances list as the opening balances window and the
// accounts set-up page show it: a list of record list 236 (classification
// headings and detail accounts with their balances), a field holding the
// balance of the account chosen in the list, and the amount piled up in the
// historical balancing account. A balance is stored when the field is left
// or Return is pressed (which then moves on to the next account).
#pragma once

#include <cstdint>
#include <vector>

#include "win/window.h"

struct OpeningBalancePanel {
  win::HWND window = nullptr;
  int listId = 0;
  int fieldId = 0;
  int outOfBalanceId = 0;
  std::vector<std::int32_t> entries;
  std::int32_t current = 0;  // the account in the field, 0 for none
  bool filling = false;
};

// Adds the list, the field and the out-of-balance line to the window at
// the given place, in the Tab order list then field.
void OpeningBalancePanel_Create(OpeningBalancePanel& panel, win::HWND window, int firstId, int left, int top);
void OpeningBalancePanel_Show(OpeningBalancePanel& panel, bool shown);
// Rebuilds the rows from record list 236 and puts the first account (or
// the one shown before, while it is listed) into the field.
void OpeningBalancePanel_Fill(OpeningBalancePanel& panel);
// Puts the account of the row into the field (a heading row takes the
// account after it), storing the field's balance first.
bool OpeningBalancePanel_Choose(OpeningBalancePanel& panel, int row);
// Stores the field's text as the current account's balance; false (the
// field showing the stored balance again) when refused.
bool OpeningBalancePanel_Commit(OpeningBalancePanel& panel);
// Return in the field: stores it and moves to the next account.
void OpeningBalancePanel_Next(OpeningBalancePanel& panel);
// Shows the account's new balance in its row, in the field when it is the
// current account, and the new out-of-balance amount.
void OpeningBalancePanel_Redraw(OpeningBalancePanel& panel, std::int32_t account);
// A command of one of the panel's controls; false when it is not one.
bool OpeningBalancePanel_Command(OpeningBalancePanel& panel, int id, int notice);

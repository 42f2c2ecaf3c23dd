// The keyboard pre-translation of the windows of the table: before a key
// reaches a window it is offered here. A typed character the field's key
// filter refuses is dropped with a beep; Tab, Shift-Tab, Enter and the
// arrows commit the field in edit and move the focus (a refused value keeps
// the edit on its field); the page keys scroll the list that has the focus;
// Escape clicks the cancel button; operator keys in date and number entries
// step the date or open the date or calculator pop-up.
#pragma once

#include "win/window.h"

// True when the message was handled and must not be dispatched.
bool HandleFieldKey(const win::MSG& msg);

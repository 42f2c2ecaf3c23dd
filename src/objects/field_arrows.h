// The arrow button beside a text field that drops the field's choices: the
// arrow is the field right after the text field, its id the text field's id
// + 1. A click released on the arrow opens the text field's edit again
// (which also posts the choice-list command) and, when the field is empty
// and a default text is given, puts the default in and commits it; a click
// released elsewhere moves the focus to the arrow.
#pragma once

#include <cstdint>

// Tracks a click on the arrow of the text field at fieldIndex in the
// current window.
void ClickFieldArrow(std::int32_t fieldIndex, const char* defaultText);

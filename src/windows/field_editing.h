// Editing a field in place through the window's one EDIT control: starting
// the edit (the kind's field procedure loads the text), committing it (the
// text is checked by its input kind, then handed to the kind's field
// procedure, which may refuse it) and re-creating the EDIT control over the
// same field when the text is refused.
#pragma once

#include <cstdint>

constexpr std::int32_t kCommitField = 0;
constexpr std::int32_t kStartEdit = 1;

// Why the field in edit is being committed, set by the key handling before
// the commit: 11 Enter to the next field, 12 Tab, 13 Enter on the default
// button, 15 Shift+Tab; anything else a click or a command.
extern std::int32_t CommitCause;

// 1 when the edit went through and the failure flag was clear before the
// call; 0 otherwise (an invalid or refused text leaves the failure flag set
// and the user in the field, with a beep for an invalid text).
std::int32_t CommitFieldEdit(std::int32_t mode);
void ShowCurrentFieldEditor();
void DisableCurrentField();
// Keeps the field in edit in view and the EDIT control focused.
void RecheckFocusVisible();

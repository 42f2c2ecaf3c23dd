// Editing a field in place through the window's one EDIT control: starting
// the edit (the kind's field procedure loads the text), committing it (the
// text is checked by its input kind, then handed to the kind's field
// procedure, which may refuse it), re-creating the EDIT control over the
// same field when the text is refused, moving it onto another field, and
// handing text and pictures to the clipboard.
#pragma once

#include <cstdint>

#include "sys/cstring.h"
#include "win/window.h"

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
// Called by a kind's field procedure as an edit begins: the edit shows one
// "*" per character (a password). Each edit begins unmasked.
void MaskFieldEdit();
void DisableCurrentField();
// Keeps the field in edit in view and the EDIT control focused.
void RecheckFocusVisible();

// Commits the field in edit; when that fails, the failure flag's value;
// otherwise opens the edit on fieldId and answers as CommitFieldEdit.
std::int32_t SwitchEditField(std::int32_t fieldId);
// Makes the field at fieldIndex of the current window the field in edit
// (and the edit's host) without committing the one in edit.
void SetEditFieldFromColumn(std::int32_t fieldIndex);
// Moves the EDIT control onto fieldId (invalidate: repaint that field),
// keeping the text in edit; the focus follows when it is on the edit.
void MoveFieldEditor(std::int32_t fieldId, std::int32_t invalidate);
// Enlarges the rectangle of an edit over a growing field (taller for more
// than one line, wider, but inside a list cell's list) and invalidates it.
void ExpandEditorRect(win::RECT* rect);

// Puts text (at most 255 characters) on the clipboard for the first open
// window of windowKind; nothing when none is open.
void Clipboard_PutText(const char* text, std::int32_t windowKind);
// The last picture taken from or for the clipboard (a packed DIB block).
extern void* ScrapPicture;
// For a picture field, or a window with no field in edit: put 0 takes the
// clipboard's bitmap as the scrap picture, put 1 hands the scrap picture to
// the clipboard.
void ClipboardPicture(std::int32_t put);

// Enables (1) or disables (0) the Edit menu's cut, copy, paste and clear;
// disabling also disables Undo and the field's list of choices.
void SetEditCommandsEnabled(std::int32_t flag);
// A click in the current window's client area outside any control, at
// LastMousePosition: commits the field in edit and opens the clicked field.
void HandleFieldClick();

// Set while there is nothing to undo in the EDIT control (cleared when the
// user types or clicks in it); the form designer forces Undo on.
extern bool EditNothingToUndo;
extern bool EditUndoForced;
// The last mouse click in the current window, client coordinates.
extern win::POINT LastMousePosition;

// The shared EDIT control's own procedure: it takes note of typing and
// clicks (Undo), lets a paste in only when the field's key filter and
// length take it (blanks at both ends trimmed when the field takes no
// blank; a refused paste beeps), and puts the control's previous procedure back when it is
// destroyed.
win::LRESULT EditSubclassProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
void SubclassFieldEditor(win::HWND edit);

// What type-ahead completion asks of the record lists, which live above the
// window manager: whether the window completes at all, and the display
// text (by display kind) of the first record of a list whose text begins
// with the typed text (empty when none).
struct TypeAheadEnvironment {
  bool (*allowed)(std::int32_t window) = nullptr;
  sys::CString (*completion)(std::int32_t displayKind, std::int32_t listNumber, const sys::CString& typed) = nullptr;
};
void SetTypeAheadEnvironment(const TypeAheadEnvironment& environment);
// The completion that the field description 'Ints' resourceId gives the
// typed text: its display list and kind handed to the completion; empty for
// a missing, short or damaged description.
sys::CString FieldDescriptionCompletion(std::int32_t resourceId, const sys::CString& typed);
const TypeAheadEnvironment& GetTypeAheadEnvironment();
// After a character was typed into the EDIT control of window n: completes
// the text from the field's record list, the completion selected so that
// the next character replaces it. 0 when the window or the character does
// not complete, else 1.
std::int32_t TypeAheadComplete(char ch, std::int32_t n);

// The current item of each open window (a plain field edited through the
// shared EDIT control, a child control, or a cell of a list) and how Tab,
// Shift-Tab, Enter and the arrows move it; the default push button's style
// follows the focus. Also the small accessors over the edit state that the
// field editor and the window kinds use.
//
// Design notes.
//  Focus state per window: focusKind (0 field, 1 control, 2 list cell),
//  focusHwnd, focusFieldId (-1 for a control that is no field),
//  focusPosition (1-based focus-order position, 0 when not in the list) and
//  focusListIndex (1-based list control of the focused cell).
//  1. SetCurrentField is the only writer of these fields.
//  2. NavigationState is set by the key pre-translation before a key
//     reaches the window and put back to 0 once the key is handled; values
//     10 to 13 step forward, 14 and above backward.
//  3. Invalid window numbers give neutral answers (0, -1, none) and make
//     the setters do nothing.
#pragma once

#include <cstdint>

#include "core/keyboard_events.h"
#include "sys/cstring.h"
#include "win/window.h"

constexpr std::int32_t kNavigationNone = 0;
constexpr std::int32_t kNavigationForwardArrow = 10;
constexpr std::int32_t kNavigationEnter = 11;
constexpr std::int32_t kNavigationTab = 12;
constexpr std::int32_t kNavigationEnterAgain = 13;
constexpr std::int32_t kNavigationBackArrow = 14;
constexpr std::int32_t kNavigationShiftTab = 15;
constexpr std::int32_t kNavigationBracket = 17;

constexpr std::int32_t kFocusKindField = 0;
constexpr std::int32_t kFocusKindControl = 1;
constexpr std::int32_t kFocusKindListCell = 2;

extern std::int32_t NavigationState;

std::int32_t SetCurrentField(std::int32_t n, std::int32_t focusKind, win::HWND w, std::int32_t fieldId,
                             std::int32_t redraw);
std::int32_t FocusFieldInWindow(std::int32_t fieldId, std::int32_t redraw, std::int32_t n);
void FocusChildWindow(win::HWND child, std::int32_t redraw, std::int32_t n);
void SetFocusToFieldId(std::int32_t n, std::int32_t focusKind, std::int32_t controlId, std::int32_t fieldId,
                       std::int32_t redraw);
std::int32_t FocusKindOfChild(win::HWND child, std::int32_t n);
std::int32_t FocusKindOfField(std::int32_t fieldId, std::int32_t n);

// The child window of a focus-order control id (a list's cells are entered
// through the list's scroll bar, the id with the control bit); none when
// there is no such child.
win::HWND FocusOrderChild(std::int32_t controlId, std::int32_t n);

std::int32_t GetFocusOrderCount(std::int32_t n);
// (field id << 16) | (control id & 0xffff) of entry i: i < 0 the last entry,
// i beyond the end entry 0; 0xffff for an empty list.
std::uint32_t GetFocusOrderEntryPacked(std::int32_t i, std::int32_t n);
std::uint32_t StepFocusOrderIndex(std::int32_t* i, std::int32_t step, std::int32_t n);
std::int32_t FindFocusOrderIndexOfChild(win::HWND child, std::int32_t n);
std::int32_t FindFocusOrderIndexOfField(std::int32_t fieldId, std::int32_t n);

std::int32_t GetFocusFieldId(std::int32_t n);
win::HWND GetFocusWindow(std::int32_t n);
std::int32_t GetFocusKind(std::int32_t n);
std::int32_t GetFocusOrderIndex(std::int32_t n);
std::int32_t IsEditingInEditControl(std::int32_t n);
std::int32_t IsRadioButton(win::HWND w);

// Moves the current window's focus by the navigation state; answers the
// kind's reaction to the moved focus.
std::int32_t MoveFocusToNextField();
// How many focus moves have run, so that a key's handling can tell whether
// the end of an edit already moved the focus.
extern std::int32_t FocusMoveCount;
std::int32_t RedrawCurrentCellByKind(std::int32_t n, std::int32_t sameCell);
std::int32_t FindFieldIndexInCurrentWindow(std::int32_t fieldId);

// From the 0-based focus-order index, steps by +1 or -1 (wrapping) to the
// next entry that can take the focus and makes it current.
void MoveFocusInOrder(std::int32_t n, std::int32_t index, std::int32_t step);
// The kind's reaction after the focus of window n moved.
std::int32_t NotifyFocusMovedByKind(std::int32_t n);

// Edit state.
std::int32_t GetEditFieldId(std::int32_t n);
std::int32_t GetEditHostFieldId(std::int32_t n);
std::int32_t IsEditTextChanged(std::int32_t n);
sys::CString GetEditFieldText(std::int32_t n);
// The text in window n's edit control (not the shared edit text, even for
// the current window); empty when n is invalid or has no edit host.
sys::CString GetEditControlTextOfWindow(std::int32_t n);
std::int32_t IsFocusOnEditHost();
std::int32_t SetEditTextOfWindow(const sys::CString& text, std::int32_t n);
std::int32_t SetEditControlTextAndCommit(const sys::CString& text, std::int32_t commit, std::int32_t n);
void SetEditControlText(win::HWND edit, const char* text, std::int32_t selStart, std::int32_t selEnd);
void GetEditSelection(std::int32_t* start, std::int32_t* end, std::int32_t n);
// The EDIT text less its selection (mode 0), before it (-1) or after it (1).
sys::CString GetEditTextWithoutSelection(std::int32_t n, std::int32_t mode);
void RequestEditField(std::int32_t fieldId, std::int32_t hostFieldId);
void ReopenCurrentFieldEdit(std::int32_t fieldId);
std::int32_t MoveEditToClickableField(std::int32_t n, std::int32_t fieldId);
std::int32_t FindUsableClickableField(std::int32_t fieldId, std::int32_t n);

// The current kind's controller's answer to the key: 0 when the kind has no
// controller or it takes no keys.
std::int32_t PassKeyToController(const KeyEvent& key);
// F4 or Alt+Down on the focused pop-up field (not in edit) runs its click,
// which drops its list; 1 when it did. Space reaches the field's companion
// button, which clicks it.
std::int32_t DropFocusedPopupField(const KeyEvent& key);

// Whether the focused field in edit is a date or number entry, whose
// operator keys open the date or calculator pop-up.
std::int32_t IsOperatorKeyField();
// 1 when the key was an operator key and has been handled: in a date entry
// "+" and "-" step the date by a day; other operators open the pop-up.
std::int32_t HandleOperatorKey(const KeyEvent& key);

// The bounding box of the text centred in the rectangle, on the current
// port.
win::RECT MeasureCentredText(const win::RECT& rect, const char* text);
// The focus frame around a caption: the rectangle inset by 2 across and 4
// down, its bottom at bottom (2 lower when bold), the frame around the
// centred text (measured bold when bold), or around the whole rectangle
// inset by 1 when the text is empty.
void DrawFieldFrameWithText(const win::RECT& rect, std::int32_t bottom, const char* text, bool bold);

// What the business windows tell and ask the user about the window in front
// of them: a message naming the window, a conflict that closes it, a
// yes-or-no question, a refused entry; and the texts of the Edit menu's
// items 7 and 15 while a window is active. A refusal or a negative answer
// sets the failure flag, and the window messages do nothing while it is
// already set, so one failing step gives one message.
#pragma once

#include <cstdint>

class WindowController;

#include "gfx/gdi.h"
#include "sys/cstring.h"

constexpr std::int16_t kWindowMessageList = 20071;
constexpr std::int16_t kConfirmAlert = 211;
constexpr std::int16_t kWindowConfirmAlert = 312;
// The window flag of a window whose close was posted because of a conflict.
constexpr std::uint32_t kWindowClosedForConflict = 0x20;

void ShowWindowMessageText(const char* text, std::int32_t kind);
void ShowWindowMessage(std::int16_t list, std::int16_t item, std::int32_t kind);
// Shows the conflict (reason picks its explanation), then closes the window.
void ReportWindowRecordConflict(std::int16_t list, std::int16_t item, std::int32_t kind, std::int16_t reason);
// Closes the window, with a message first when reason is not 0; leaves the
// failure flag as it was.
void ShowOptionalWindowMessage(const char* text, std::int32_t kind, std::int16_t reason);
void ShowOptionalListMessage(std::int16_t list, std::int16_t item, std::int32_t kind, std::int16_t reason);

// Questions: the second button sets the failure flag.
void ConfirmFromList(std::int16_t list, std::int16_t item);
void ConfirmForCurrentWindow(bool withText);
// Before an entry window closes: the open edit is committed (dropped when
// the window closes for a conflict with another user's change), then an
// entry changed by then asks whether to close without saving (withText:
// a recorded entry's wording). False when the close must stop.
bool MayCloseEntryWindow(WindowController& window, const bool& changed, bool withText);
// After a close the user turned down: the window is left as it was, in edit
// on the field that has the focus; the failure flag is kept.
void ReopenEditAfterRefusedClose(WindowController& window);
void AlertInvalidEntry();

void SetEditMenuItemText(std::int16_t list, std::int16_t item);
void SetEditMenuItemTextDefault();
// Names the Edit menu's erase item with item `item` of string list `list`
// and enables it while there is a record to delete; otherwise the item takes
// its default text and is greyed. Answers 1 when there is one.
std::int32_t NameEraseMenuItem(bool present, std::int16_t list, std::int16_t item, sys::CString& text);
void ResetEditCommandText();

// The state of the Edit menu's item 15 for one window (0, 1 or 2) and the
// window item that shows it; the item is touched only when its id is above 0.
class EditCommandState {
 public:
  EditCommandState() : EditCommandState(0, 0) {}
  explicit EditCommandState(std::int16_t state) : EditCommandState(0, state) {}
  EditCommandState(std::int32_t itemId, std::int16_t state);
  ~EditCommandState();
  EditCommandState(const EditCommandState&) = delete;
  EditCommandState& operator=(const EditCommandState&) = delete;

  void Set(std::int16_t state);
  void Refresh() { Set(state_); }
  std::int16_t Get() const { return state_; }
  std::int32_t GetPrevious() const { return previous_; }
  bool IsState1() const { return state_ == 1; }

 private:
  std::int16_t state_ = 0;
  std::int32_t previous_ = -1;
  std::int32_t itemId_ = 0;
};

// Puts the prepared edit text into the current field, commits it and opens
// the edit again; the failure flag when it is set, else the second commit's
// result.
std::int32_t ReplaceFieldTextAndCommit();

// Shortens the text until it fits the rectangle's width in the current port,
// keeping its last character, then drops blanks before that character.
void TrimTextToWidth(sys::CString* text, const gdi::RECT& rect);

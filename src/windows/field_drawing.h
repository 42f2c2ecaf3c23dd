// Drawing a value into a field of the current window by the field's type:
// plain and banner texts, wrapped text boxes, pop-up fields, check boxes,
// arrow buttons, inset frames and box styles. Every routine draws in the
// current window's port and leaves the port's colours and text style as it
// found them. A hidden field, and the field that hosts the open edit, are
// never drawn over.
#pragma once

#include <cstdint>

#include "win/window.h"

// How DrawFieldTextByMode colours a text.
enum FieldTextMode : std::int32_t {
  kFieldTextPlain = 0,         // the port's colours and style
  kFieldTextButton = 1,        // button text on the button face
  kFieldTextDefaultSize = 2,   // the same, in the program's data font and size
  kFieldTextCaption = 3,       // data font and size, caption text on the active caption
};

void DrawFieldTextByMode(const char* text, const win::RECT& rect, std::int32_t alignment, std::int32_t mode);
// Whether field i of the current window may be drawn: it exists, is not
// hidden and does not host the edit control while an edit is open.
bool IsFieldDrawable(std::int32_t i);
// Draws text in field i with the field's alignment. Mode 1 keeps the button
// colours only for a clickable field that is not usable; otherwise it draws
// plain. A face other than 0 is set for the call.
void DrawFieldString(const char* text, std::int32_t i, std::int32_t mode, std::uint16_t face);
// Draws a value into field i by its type; text may be null (a clear check
// box, a raised arrow button, a field filled in its colour).
void FieldSetText(std::int32_t i, const char* text);
void FieldSetCheckText(std::int32_t i, bool on);

// Every visible arrow field (type 7) of the current window outside its
// lists, as the arrow button beside its text field: raised while enabled,
// greyed otherwise. Every window draws them as it is painted.
void DrawArrowFields();

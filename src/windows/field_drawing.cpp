// Drawing field values by field type (see field_drawing.h).
#include "windows/field_drawing.h"

#include <cstring>

#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "win/rects.h"
#include "win/sysmetrics.h"
#include "windows/control_drawing.h"
#include "windows/text_style.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

// Field types that FieldSetText tells apart.
constexpr std::int32_t kTextFieldType = 0;
constexpr std::int32_t kPopupFieldType = 3;
constexpr std::int32_t kLabelledTextFieldType = 5;
constexpr std::int32_t kCheckFieldType = 6;
constexpr std::int32_t kArrowFieldType = 7;
constexpr std::int32_t kInsetFieldType = 9;
constexpr std::int32_t kBannerFieldType = 10;
constexpr std::int32_t kFilledBoxFieldType = 11;
constexpr std::int32_t kSunkenBoxFieldType = 12;
constexpr std::int32_t kFocusTextFieldType = 13;
constexpr std::int32_t kTextBoxFieldType = 14;
constexpr std::int32_t kGroupTextFieldType = 16;

// The standard colours the modes draw in.
constexpr int kButtonTextColour = 2;
constexpr int kActiveCaptionColour = 5;
constexpr int kButtonFaceColour = 7;
constexpr int kCaptionTextColour = 8;

// Gives null when there is no current window or the index is out of range; otherwise the pointer
// leads into the slot's own field array.
const FieldEntry* CurrentField(std::int32_t i) {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr && i >= 0 && i < slot->fieldCount ? &slot->fields[i] : nullptr;
}

// Needs a current slot, which callers have because their field came from it.
bool IsFocusField(const FieldEntry& field) { return CurrentSlot()->focusFieldId == field.id; }

void DrawInsetFrameAround(const win::RECT& rect) {
  // A field at 10, 10, 50, 30 gets its frame at 7, 8, 53, 32.
  gdi::RECT outer{rect.left - 3, rect.top - 2, rect.right + 3, rect.bottom + 2};
  DrawInsetFrame(&outer, 1);
}

void FillInFieldColour(const FieldEntry& field) {
  gdi::COLORREF back = 0xFFFFFF;
  GetPortBackColour(&back);
  // A field without a colour of its own is erased in the port's present background, which is put
  // back afterwards in both cases.
  const gdi::COLORREF colour = (field.flags & kFieldHasColour) != 0 ? static_cast<gdi::COLORREF>(field.colour) : back;
  SetPortBackColour(&colour);
  EraseRect(&field.rect);
  SetPortBackColour(&back);
}

// A null text draws nothing at all, not even the inset frame. Only the text box type wraps; the
// others go through DrawFieldString and its button colour rule.
void DrawTextField(std::int32_t i, const FieldEntry& field, const char* text) {
  if (text == nullptr) return;
  if (FieldType(field) == kTextBoxFieldType) {
    if (!IsFieldDrawable(i)) return;
    gdi::RECT box = field.rect;
    DrawTextBox(text, static_cast<int>(std::strlen(text)), &box, gdi::DT_WORDBREAK);
  } else {
    DrawFieldString(text, i, kFieldTextButton, 0);
  }
  // The inset frame is added here only around a field that is not usable, and it comes after the
  // text.
  if (!IsFieldUsable(i, CurrentWindow) && (field.flags & kFieldInsetFrame) != 0) DrawInsetFrameAround(field.rect);
}

// The focus frame of a pop-up is drawn by inverting the two pixels around
// it: the band is cleared to the window's ground first, so that a pop-up
// drawn again shows the frame once, or not at all when it lost the focus.
void ClearFocusBand(const win::RECT& rect) {
  const AppWindowSlot* slot = CurrentSlot();
  const int ground = IsDialogStyleWindow(slot->hwnd) ? win::COLOR_BTNFACE : win::COLOR_WINDOW;
  const gdi::COLORREF colour = win::GetSysColor(ground);
  gdi::COLORREF back = 0xFFFFFF;
  GetPortBackColour(&back);
  SetPortBackColour(&colour);
  gdi::RECT band = rect;
  // Growing the rectangle clears the field's inside as well as the band, so this must run before
  // the pop-up's text is drawn.
  win::InflateRect(&band, 2, 2);
  EraseRect(&band);
  SetPortBackColour(&back);
}

void DrawPopupFieldText(std::int32_t i, const FieldEntry& field, const char* text) {
  if (text == nullptr || !IsFieldDrawable(i)) return;
  ClearFocusBand(field.rect);
  DrawPopupFieldDefault(&field.rect, text, 0);
  // The focus frame comes last because it inverts what is already on the port.
  if (IsFocusField(field)) DrawFieldFocus(&field.rect, FieldType(field));
}

}  // namespace

void DrawFieldTextByMode(const char* text, const win::RECT& rect, std::int32_t alignment, std::int32_t mode) {
  // Plain mode returns before the savers exist, so the caller's colours and style apply untouched.
  if (mode == kFieldTextPlain) {
    DrawTextJustified(text, alignment, &rect);
    return;
  }
  // These objects put the port's colours and style back when they go out of scope, which is why no
  // restoring call follows the drawing.
  PortColourSaver colours;
  TextStyle style;
  if (mode == kFieldTextCaption) {
    colours.SetColours(StandardColours[kCaptionTextColour], StandardColours[kActiveCaptionColour]);
  } else {
    colours.SetColours(StandardColours[kButtonTextColour], StandardColours[kButtonFaceColour]);
  }
  // Button mode changes only the colours and keeps the font already set in the port.
  if (mode == kFieldTextDefaultSize || mode == kFieldTextCaption) style.Set(DataFont.fontNumber, 0, DataFont.pointSize);
  DrawTextJustified(text, alignment, &rect);
}

bool IsFieldDrawable(std::int32_t i) {
  const FieldEntry* field = CurrentField(i);
  if (field == nullptr || (field->flags & kFieldHidden) != 0) return false;
  const AppWindowSlot* slot = CurrentSlot();
  // All three conditions are needed: once the edit is closed, the field that hosted it can be
  // drawn again.
  return !(slot->editFieldId != 0 && slot->editHwnd != nullptr && field->id == slot->editHostFieldId);
}

void DrawFieldString(const char* text, std::int32_t i, std::int32_t mode, std::uint16_t face) {
  if (text == nullptr || !IsFieldDrawable(i)) return;
  const FieldEntry& field = *CurrentField(i);
  // A clickable field that is usable falls back to plain text, as does one that is not clickable.
  if (mode == kFieldTextButton && !(IsFieldClickable(i, CurrentWindow) && !IsFieldUsable(i, CurrentWindow))) {
    mode = kFieldTextPlain;
  }
  TextStyle style;
  if (face != 0) style.SetFace(face);
  DrawFieldTextByMode(text, field.rect, GetFieldAlignment(i, CurrentWindow), mode);
}

// An index outside the current window, or a field type without a case here, draws nothing. For
// check and arrow fields only whether text is null counts, not its content.
void FieldSetText(std::int32_t i, const char* text) {
  const FieldEntry* found = CurrentField(i);
  if (found == nullptr) return;
  const FieldEntry& field = *found;
  const bool usable = IsFieldUsable(i, CurrentWindow);
  switch (FieldType(field)) {
    case kTextFieldType:
    case kGroupTextFieldType:
    case kTextBoxFieldType:
      DrawTextField(i, field, text);
      break;
    case kPopupFieldType:
      DrawPopupFieldText(i, field, text);
      break;
    case kLabelledTextFieldType:
      DrawFieldString(text, i, kFieldTextDefaultSize, 0);
      break;
    case kBannerFieldType:
      // Null asks for the empty banner, the field filled in its colour; any other text is drawn as
      // a caption.
      if (text != nullptr) {
        DrawFieldString(text, i, kFieldTextCaption, 0);
      } else if (IsFieldDrawable(i)) {
        FillInFieldColour(field);
      }
      break;
    case kFocusTextFieldType:
      // Unlike the labelled text type, this one draws only while usable, with the focus mark
      // placed before the text.
      if (!usable) break;
      if (IsFocusField(field)) DrawFieldFocus(&field.rect, FieldType(field));
      DrawFieldString(text, i, kFieldTextDefaultSize, 0);
      break;
    case kCheckFieldType:
      if (usable) DrawFieldHighlight(i, text != nullptr);
      break;
    case kArrowFieldType:
      if (usable) DrawPopupArrowButton(text != nullptr, &field.rect);
      break;
    case kInsetFieldType:
      if (IsFieldDrawable(i)) DrawInsetFrame(&field.rect, 1);
      break;
    case kFilledBoxFieldType:
      if (IsFieldDrawable(i)) FillRectInColour(&field.rect);
      break;
    case kSunkenBoxFieldType:
      if (IsFieldDrawable(i)) DrawSunkenFrame(&field.rect);
      break;
    default:
      break;
  }
}

// The "1" is just a non-null marker for check and arrow fields; a text field would show it as a
// character.
void FieldSetCheckText(std::int32_t i, bool on) { FieldSetText(i, on ? "1" : nullptr); }

void DrawArrowFields() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // Ids above kListCellIdBase are list cells and are left out here.
    if (field.id > kListCellIdBase || FieldType(field) != kArrowFieldType || (field.flags & kFieldHidden) != 0) {
      continue;
    }
    if ((field.flags & kFieldEnabled) != 0) {
      DrawPopupArrowButton(false, &field.rect);
    } else {
      DrawPopupArrowButtonGrey(false, &field.rect);
    }
  }
}

// The owner-drawn buttons and menu items of the content windows. A button's
// "PROCID" property is its drawing code: 654 a picture button, 668 a toggle
// button, any other code a framed button whose picture comes from the
// 'Ints' resource numbered code / 16 and whose text sits beside or below
// it. Menu items are drawn in the button font with the check mark and the
// highlight of the item last chosen.
#pragma once

#include <cstdint>

#include "win/messages.h"
#include "win/window.h"

constexpr std::int32_t kPictureButtonCode = 654;
constexpr std::int32_t kToggleButtonCode = 668;
constexpr std::int32_t kToggleOffPicture = 669;

// The menu item drawn highlighted; the last command id a content window
// received (-1 none).
extern std::int32_t HighlightedMenuItem;

// Codes whose focus rectangle sits inside the button and whose picture
// changes while the button is disabled.
bool IsFocusInsideButtonCode(std::int32_t code);
// The picture a coded button shows: 0 when its 'Ints' resource is missing
// or too short.
std::int32_t CodedButtonPicture(std::int32_t code, std::int32_t value, bool disabled);

void DrawToggleButton(const win::DRAWITEMSTRUCT* item);
void DrawPictureButton(const win::DRAWITEMSTRUCT* item);
// WM_DRAWITEM of a button or menu item of a content window of kind 'kind'.
void DrawOwnerItem(const win::DRAWITEMSTRUCT* item, std::int32_t kind);
// WM_MEASUREITEM of a menu item of a content window.
void MeasureOwnerMenuItem(win::HWND window, win::MEASUREITEMSTRUCT* item);

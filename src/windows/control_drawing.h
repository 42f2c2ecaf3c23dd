// The window manager's own controls, drawn on the current port: pop-up
// fields (a text with a drop-down arrow) whose choices come from a string
// list and are picked from a menu that pops up under the field, arrow
// buttons, bevel frames; the program's table of standard colours, the object
// that saves and restores the port's colours, rectangle conversions between
// client and screen coordinates, and a few bitmap routines (save-under,
// picture tiling).
//
// String-choice list: a memory block of a 16-bit count followed by the
// items as zero-terminated texts; items are numbered from 1.
#pragma once

#include <cstdint>

#include "gfx/gdi.h"
#include "sys/cstring.h"
#include "win/window.h"
#include "windows/dialog_manager.h"

// Colours.
constexpr int kStandardColourCount = 38;
constexpr int kColourBlack = 3;
constexpr int kColourHighlight = 6;
extern gdi::COLORREF StandardColours[kStandardColourCount];
// The colour of a chosen item; light grey until the program sets its own.
extern gdi::COLORREF SelectionColour;
void InitStandardColours();

constexpr gdi::COLORREF kLightGrey = 0xC0C0C0;
constexpr gdi::COLORREF kGrey = 0x808080;
constexpr gdi::COLORREF kNavy = 0x800000;

// Saves the port's text and background colours when made and puts them back
// when it ends (only when they were changed).
class PortColourSaver {
 public:
  PortColourSaver();
  ~PortColourSaver();
  PortColourSaver(const PortColourSaver&) = delete;
  PortColourSaver& operator=(const PortColourSaver&) = delete;
  void SetColours(const gdi::COLORREF& text, const gdi::COLORREF& background);
  void Restore();

 private:
  gdi::COLORREF savedText_ = 0, savedBackground_ = 0xFFFFFF;
  gdi::COLORREF text_ = 0, background_ = 0xFFFFFF;
};

// Rectangles.
void AppRect_Set(AppRect* rect, std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right);
void AppRect_Assign(const AppRect& from, AppRect* to);
void CopyEmptyString(char* buffer);
void MoveWindowToRect(win::HWND window, const win::RECT& rect);
bool ClientRectToScreen(win::HWND window, win::RECT* rect);
bool ClientRectToScreenOfCurrent(win::RECT* rect);
bool ScreenRectToClient(win::HWND window, win::RECT* rect);
bool ScreenRectToClientOfCurrent(win::RECT* rect);

// String-choice lists.
void* NewEmptyStringList();
void AppendStringToList(const char* text, void** list);
// The 'STR#' resource as a choice list; null when it is missing.
void* LoadStringListAsChoices(std::int32_t id);
std::int32_t PopupItemCount(const void* list);
// Empty for n <= 0, n beyond the count or a null list.
const char* GetPopupItemText(const void* list, std::int32_t n);
void CopyPopupItemText(char* buffer, const void* list, std::int32_t n);

// Drawing on the current port.
void DrawBevelFrame(const gdi::RECT* rect, bool pressed);
void DrawPopupArrow(const gdi::RECT* rect, bool pressed);
void DrawPopupArrowButton(bool pressed, const gdi::RECT* rect);
void DrawPopupArrowButtonGrey(bool pressed, const gdi::RECT* rect);
// Style 1: arrow only on a grey field; 2: arrow only; 3: nothing; 4: sunken;
// others: the raised field with its text and arrow box.
void DrawPopupField(const gdi::RECT* rect, const char* text, bool pressed, gdi::COLORREF textColour,
                    std::int32_t style);
void DrawPopupFieldDefault(const gdi::RECT* rect, const char* text, std::int32_t style);
void DrawPopupFieldChoice(std::int32_t fieldId, const void* list, std::int32_t n, std::int32_t style);
// An outline that a second drawing takes away again.
void DrawPatternOutline(gdi::HDC dc, const gdi::RECT* rect);
void ClipPortToRegion(gdi::HRGN region);

// Save-under: a copy of the port's pixels in the rectangle (right and bottom
// included), or null.
gdi::HBITMAP SaveRectBits(const gdi::RECT* rect);
void RestoreRectBits(const gdi::RECT* rect, gdi::HBITMAP bitmap);
void FreeRectBits(gdi::HBITMAP bitmap);

// Picture "PICT" n: its size (0 and 0 when missing), and tiled over a rectangle.
void GetPictureSize(std::int32_t n, gdi::SIZE* size);
void TilePicture(const gdi::RECT* rect, std::int32_t n);

// Pop-up choice tracking.
// The menu of a choice list: ids 1, 2, ... in list order, a new column every
// 20 items, the item at current (0-based) checked; in style 5 items marked
// unavailable are greyed.
win::HMENU BuildChoiceMenu(const void* list, std::int32_t current, std::int32_t style);
// The chosen item (0-based), or current when nothing was chosen.
std::int32_t TrackPopupList(const gdi::RECT* rect, const void* list, std::int32_t current, gdi::COLORREF textColour,
                            gdi::COLORREF selectionColour, gdi::COLORREF highlightColour, std::int32_t style);
std::int32_t PopupListSelectDefault(const gdi::RECT* rect, const void* list, std::int32_t current,
                                    std::int32_t style);
// 1 when the choice changed (stored in current, the rectangle invalidated
// unless style 3); 0 when it did not or the list is missing.
std::int32_t TrackPopupAtRect(const gdi::RECT* rect, std::int32_t listId, std::int32_t* current, std::int32_t style);
std::int32_t TrackFieldPopup(std::int32_t fieldIndex, std::int32_t listId, std::int32_t* current, std::int32_t style);
std::int32_t TrackFieldPopupOneBased(std::int32_t fieldIndex, std::int32_t listId, std::int32_t* current,
                                     std::int32_t style);

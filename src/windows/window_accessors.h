// Window table accessors: window kinds read and change the table of open
// windows through these, by window number (0 to count - 1, as the table
// index) and field or item index or id. None fails loudly: an invalid
// window number, index or id gives the neutral value (0, -1, false, an
// all-zero rectangle, or a neutral entry; a missing field counts as
// hidden), and a window record by an invalid number is a neutral entry
// (kind and window number -1, everything else zero).
#pragma once

#include <cstdint>

#include "windows/window_table.h"

bool IsValidWindowKind(std::int32_t kind);
bool IsValidWindowNumber(std::int32_t n);
AppWindowSlot* GetWindowRecord(std::int32_t n);
AppWindowSlot* GetCurrentWindowRecord();
std::int32_t GetWindowKind(std::int32_t n);
std::int32_t FindWindowNumberOfKind(std::int32_t kind);
void InvalidateWindowClient(std::int32_t n);
win::HWND FindChildWindowById(std::int32_t id, std::int32_t n);
// Shows or hides and enables or disables the child of the current window
// only where its state differs; with invalidate, a changed child is
// repainted. True when anything changed.
bool SetChildShownAndEnabled(win::HWND w, bool show, bool enable, bool invalidate);
bool HasChildWindowWithId(std::int32_t id, std::int32_t n);
std::int32_t GetControlId(win::HWND hwnd);
void SetWindowScreenRect(const win::RECT& rect, std::int32_t n);
void SetWindowScaledValue(double value, std::int32_t n);
// The area a window may be placed in: the work area for a dialog-class
// window, else the MDI client's client rectangle; the caption height is
// added to the bottom of either.
win::RECT FullScreenClientRect(win::HWND w);

// Fields.
std::int32_t FindFieldIndexById(std::int32_t id, std::int32_t n);
std::int32_t GetFieldCount(std::int32_t n);
std::int32_t GetFieldIdAt(std::int32_t i, std::int32_t n);
win::RECT GetFieldRect(std::int32_t i, std::int32_t n);
win::RECT GetFieldRectById(std::int32_t id, std::int32_t n);
std::int32_t GetFieldLinkKey(std::int32_t i, std::int32_t n);
std::int32_t GetWindowFieldValue(std::int32_t i, std::int32_t n);
std::int32_t GetWindowFieldValueById(std::int32_t id, std::int32_t n);
std::int32_t GetFieldType(std::int32_t i, std::int32_t n);
std::int32_t GetFieldTypeById(std::int32_t id, std::int32_t n);
std::int32_t GetFieldAlignment(std::int32_t i, std::int32_t n);
bool IsFieldClickable(std::int32_t i, std::int32_t n);
bool HasInsetFrame(std::int32_t i, std::int32_t n);
bool IsFieldChangedBit(std::int32_t i, std::int32_t n);
bool IsFieldGrowing(std::int32_t i, std::int32_t n);
bool IsFieldHidden(std::int32_t i, std::int32_t n);
bool IsFieldHiddenById(std::int32_t id, std::int32_t n);
bool IsFieldUsable(std::int32_t i, std::int32_t n);
bool IsFieldUsableById(std::int32_t id, std::int32_t n);
const FieldEntry& GetFieldEntry(std::int32_t i, std::int32_t n);
const FieldEntry& GetFieldEntryById(std::int32_t id, std::int32_t n);
bool IsFieldOfType(std::int32_t type, std::int32_t i, std::int32_t n);
bool HasFieldControl(std::int32_t i, std::int32_t n);
bool HasFieldControlById(std::int32_t id, std::int32_t n);
std::int32_t GetFieldControlId(std::int32_t i, std::int32_t n);
bool HasControlForId(std::int32_t id, std::int32_t n);
std::int32_t GetClickableControlId(std::int32_t id, std::int32_t n);

// Display items.
std::int32_t FindItemIndexById(std::int32_t id, std::int32_t n);
std::int32_t GetItemCount(std::int32_t n);
bool IsValidItemIndex(std::int32_t i, std::int32_t n);
const DisplayItemEntry& GetItemEntry(std::int32_t i, std::int32_t n);
std::int32_t GetItemId(std::int32_t i, std::int32_t n);
bool IsItemEnabled(std::int32_t i, std::int32_t n);
bool IsItemBanded(std::int32_t i, std::int32_t n);

// Changing fields.
void SetFieldEnabled(std::int32_t i, std::int32_t enable, std::int32_t redraw, std::int32_t value, std::int32_t n);
void SetFieldEnabledById(std::int32_t id, std::int32_t enable, std::int32_t redraw, std::int32_t n);
void SetFieldHidden(std::int32_t i, std::int32_t hidden, std::int32_t invalidate, std::int32_t n);
void SetFieldHiddenById(std::int32_t id, std::int32_t hidden, std::int32_t invalidate, std::int32_t n);
// A field hidden leaves both field regions; shown again, a framed field
// joins the frame region and a filled one gets its fill back.
void UpdateHiddenFieldRegions(const FieldEntry& field, std::int32_t n);
void SetEditTextChangedFlag(std::int32_t n);
void InvalidateFieldInWindow(std::int32_t id, std::int32_t n);
void InvalidateFieldAt(std::int32_t i, std::int32_t n);

// The check polygon of check-box field i (field type 6) of the current
// window: drawn (on) or erased in a 9 by 9 box (scaled) centred vertically,
// 4 units in from the side the field is aligned to. Other fields are left
// as they are.
void DrawFieldHighlight(std::int32_t i, bool on);

// Field state, the two field regions and invalidation: window kinds change
// a field's value word and enabled state, a display item's state, a field's
// colour, picture or place; these operations keep the window's frame and
// fill regions consistent and invalidate exactly what must be painted again.
//
// A field is drawn active when it is framed and either enabled or neither
// clickable nor of type 3. frameRegion is the union of the active framed
// fields, fillRegion the union of the filled fields less frameRegion.
#pragma once

#include <cstdint>
#include <functional>

#include "base/wintypes.h"

void SetFieldState(std::int32_t fieldIndex, std::int32_t value, std::int32_t enabled, std::int32_t redraw,
                   std::int32_t windowIndex);
void SetItemState(std::int32_t itemIndex, std::int32_t shown, std::int32_t banded, std::int32_t redraw);

// Invalidates a field's area (clipped to its list); 0 when nothing was.
std::int32_t InvalidateField(std::int32_t fieldIndex, std::int32_t margin, std::int32_t windowIndex);
std::int32_t InvalidateFieldById(std::int32_t fieldId, std::int32_t margin);
void InvalidateItem(std::int32_t itemIndex);
void InvalidateControl(std::int32_t controlId);
// Invalidates the rectangle in the window without erasing; nothing for an
// index outside the table.
void InvalidateWindowRect(const win::RECT& rect, std::int32_t windowIndex);
void MarkFieldChangedInKindWindow(std::int32_t kind, std::int32_t fieldId, std::int32_t margin);

void AddRectToFieldRegions(const win::RECT& rect, std::int32_t windowIndex);
std::int32_t RemoveRectFromFieldRegions(const win::RECT& rect, std::int32_t windowIndex);
// Takes a hidden field's rectangle out of both regions.
void ClearRectFromFieldRegions(const win::RECT& rect, std::int32_t windowIndex);
void RebuildFieldRegions();
// Runs the changes to the window's fields, then works its frame and fill
// regions out anew from all its fields. Meanwhile showing, hiding, enabling
// or disabling a field only invalidates its place: the regions the changes
// would move one field at a time are replaced by the rebuild.
void ChangeFieldsThenRebuildRegions(std::int32_t windowIndex, const std::function<void()>& changes);

// Moves a rectangle by the list's scroll offset (control 0 does nothing).
void ScrollOffsetOfControl(std::int32_t controlId, win::RECT* rect);

void SetFieldBottom(std::int32_t fieldIndex, std::int32_t bottom, std::int32_t right, win::RECT* change);
void MoveFieldTo(std::int32_t fieldIndex, std::int32_t top, std::int32_t left, win::RECT* change);
// The same for a control entry and, for the bottom, a display item (whose
// painted area counts for the change rectangle).
void SetControlBottom(std::int32_t controlIndex, std::int32_t bottom, std::int32_t right, win::RECT* change);
void MoveControlTo(std::int32_t controlIndex, std::int32_t top, std::int32_t left, win::RECT* change);
void SetItemBottom(std::int32_t itemIndex, std::int32_t bottom, std::int32_t right, win::RECT* change);
void MoveItemTo(std::int32_t itemIndex, std::int32_t top, std::int32_t left, win::RECT* change);
void FitFieldInsideField(std::int32_t frameId, std::int32_t textId, std::int32_t arrowId, std::int32_t thick);

void SetFieldColour(std::int32_t fieldId, std::uint32_t colour, std::int32_t redraw);
void ClearFieldColour(std::int32_t fieldId, std::int32_t redraw);
void SetFieldPicture(std::int32_t fieldId, std::int16_t picture, std::int32_t redraw);
void ClearFieldPicture(std::int32_t fieldId, std::int32_t redraw);
struct FieldEntry;
// Whether the field is framed and drawn active (it lies in frameRegion).
bool IsFieldDrawnActive(const FieldEntry& field);
// While the current window paints: erases every field that has a colour
// with that colour as background (the port's background without colour
// drawing), then draws each field's picture clipped to the field.
void FillFieldColours();
void DrawFieldPictures();

void AddWindowHotField(std::int32_t fieldId, std::int32_t windowIndex);
void ClearWindowHotFields(std::int32_t windowIndex);

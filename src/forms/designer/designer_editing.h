// Editing a layout in the form designer: the element list operations every
// change goes through, hit testing of canvas clicks, the handles of a
// selected element, moving the selection (with the band rows that follow
// a vertical move), resizing by a handle, line ends, creating elements with
// the tools and the arrow keys. The window tracks the mouse; these apply
// what the user did once the button is released.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/designer/designer_state.h"

// Edit commands of the arrow keys.
constexpr std::int32_t kDesignerKeyRight = 8;
constexpr std::int32_t kDesignerKeyLeft = 9;
constexpr std::int32_t kDesignerKeyDown = 10;
constexpr std::int32_t kDesignerKeyUp = 14;

// The smallest size a handle leaves an element, in thousandths of an inch.
constexpr std::int32_t kDesignerMinimumSize = 100;

// Inserted at the position (0 draws first): the changed mark set and a
// selected element counted.
void InsertElement(DesignerState* state, const FormElement& element, std::size_t position);
// Removed from the list, its blocks going with it.
void RemoveElement(DesignerState* state, std::size_t position);
void ClearSelection(DesignerState* state);
void InvalidateSelection(const DesignerState& state);
std::int32_t CountSelectedElements(const FormLayout& layout);
bool IsElementSelected(const FormElement& element);
// Neither inactive, hidden nor the background picture.
bool IsElementShown(const FormElement& element);

// The eight handles (side s) of a rectangle; index 0 is handle 1.
std::array<AppRect, 8> HandleRects(const AppRect& rect, std::int32_t side);
// The element under a layout point among the shown elements of the current
// variant, the first in position order; -1 for none.
std::int32_t HitElement(const DesignerState& state, std::int32_t x, std::int32_t y);
// The handle (1 to 8, a line's 1 start and 2 end) of a selected element
// under the point; 0 for none.
std::int32_t HitHandle(const DesignerState& state, const FormElement& element, std::int32_t x, std::int32_t y);

// What the window does after a canvas click.
enum class CanvasClickResult {
  kNothing,
  kDragSelection,     // follow the pointer, then MoveSelectionWithUndo
  kDragAfterHold,     // the same when the button is still down after a quarter second
  kResize,            // follow the handle, then ApplyResize
  kDragLineEnd,       // follow the line end, then ApplyLineEnd
  kOpenElementInfo,   // the info palette for the element
  kOpenElementDialog, // the element's properties dialog
  kOpenFormSetup,
};
struct CanvasClick {
  CanvasClickResult result = CanvasClickResult::kNothing;
  std::int32_t position = -1;
  std::int32_t handle = 0;
  double ratio = 0;
};
// A click of the select tool at a layout point; like every canvas click
// it starts a new undo history.
CanvasClick ClickCanvas(DesignerState* state, std::int32_t x, std::int32_t y, bool shift, bool doubleClick);

// Moves the selection by pixels, and the unselected elements of the current
// variant in the selection's line bands by its vertical part; refused
// whole (false) when a selected element would leave the sheet.
bool MoveSelection(DesignerState* state, std::int32_t dx, std::int32_t dy);
// The same between an undo snapshot before and after.
bool MoveSelectionWithUndo(DesignerState* state, std::int32_t dx, std::int32_t dy);
// The arrow keys' step in pixels: just over half a grid step while
// snapping, else 1.
std::int32_t ArrowKeyStep(const DesignerState& state);
// An arrow key's move of the selection; false for another command or no
// selection.
bool ArrowKeyMove(DesignerState* state, std::int32_t command);

// Fitted to the width-to-height ratio, the corner opposite the handle
// kept.
void FitPictureAspect(AppRect* rect, double ratio, std::int32_t handle);
// The width-to-height ratio of a picture element's bitmap; 0 without one.
double PictureAspectRatio(const FormElement& element);
// The rectangle with the handle's edges moved by dx and dy (layout units)
// within the resize limits; a picture's edge handle moves the adjacent
// edge by the same amount.
AppRect ResizedRect(const DesignerState& state, const FormElement& element, std::int32_t handle, std::int32_t dx,
                    std::int32_t dy);
// Resizes the element at the position by its handle, its line band
// following a vertical change, between undo snapshots.
void ApplyResize(DesignerState* state, std::int32_t position, std::int32_t handle, std::int32_t dx, std::int32_t dy,
                 double ratio);
// The line's moving end for the pointer: the line turns vertical when the
// pointer lies more than 45 degrees off the fixed end's row.
void LineEndForPointer(std::int32_t fixedX, std::int32_t fixedY, std::int32_t pointerX, std::int32_t pointerY,
                       std::int32_t* x, std::int32_t* y);
// Drags the line's end (endFlag) or start to the layout point; false when
// the line did not change.
bool ApplyLineEnd(DesignerState* state, std::int32_t position, bool endFlag, std::int32_t x, std::int32_t y);

// What a new element starts with.
struct NewElementDefaults {
  std::string text;                  // a text field's words
  std::int16_t font = 0;             // a text field's font number and size
  std::int16_t fontSize = 0;
  std::vector<std::uint8_t> picture; // a picture's packed bitmap
};
// Creates the tool's element at the layout point, selected, at position 0;
// snapshots stay suppressed until FinishCreatingElement. The window then
// draws a rectangle out by handle 4 and a line's end.
void CreateElement(DesignerState* state, std::int32_t tool, std::int32_t x, std::int32_t y,
                   const NewElementDefaults& defaults);
void FinishCreatingElement(DesignerState* state);

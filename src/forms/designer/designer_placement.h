// The placement rules of the form designer: every placed element is kept
// inside the form (it may reach past the form's right and bottom edges,
// never its left and top ones), on the sheet (0 to 20 inches from the
// sheet's top-left on both axes) and, while snapping is on, on the grid,
// whose origin is the form's top-left corner. Element rectangles are in
// thousandths of an inch from the form's top-left.
#pragma once

#include "forms/designer/designer_state.h"

// Taken to sheet coordinates: an element not smaller than the form fills
// it on that axis (to 90 short of its right or bottom edge); then one above
// or left of the form moves in, and one wholly below or right of it moves
// back until it touches the edge.
void KeepElementInForm(FormElement* element, const AppRect& form);
// Moved, keeping its size, so that its sheet position lies within 0 to
// 20000 on both axes.
void KeepElementOnSheet(FormElement* element, const AppRect& form);
// Its top-left moved to the nearest grid point (spacing in inches), then
// stepped by whole grid steps into the form: one pass down, right, up and
// left, so an element that cannot fit between grid points stops.
void SnapElementToGrid(FormElement* element, const AppRect& form, double spacing, bool metric);
void StepElementIntoForm(FormElement* element, const AppRect& form, double spacing);
// The three rules in turn; offset moves the element 250 right and down
// first (a pasted or inserted copy), noSnap leaves the grid out.
void ConstrainPlacedElement(const DesignerState& state, FormElement* element, bool offset, bool noSnap);
// The grid spacing in inches the state's grid index gives.
double DesignerGridSpacing(const DesignerState& state);
// True when the grid snaps elements.
bool DesignerSnaps(const DesignerState& state);
// True for the bands whose elements form the rows of a form's lines (1, 3
// and 4): they move, paste and insert together.
bool IsLineBand(std::uint32_t band);

// The form designer's commands on the selection as a whole: Select All,
// bringing it to the front or sending it to the back, Delete, Copy, Cut and
// Paste through the designer's clipboard, Undo, and inserting data fields
// chosen from the form type's field list, and filling the selected fields
// with a colour. Each change is one undo step.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/designer/designer_state.h"
#include "gfx/gdi.h"

// Edit commands of the designer's field-edit procedure.
constexpr std::int32_t kDesignerCommandUndo = 2;
constexpr std::int32_t kDesignerCommandCut = 3;
constexpr std::int32_t kDesignerCommandCopy = 4;
constexpr std::int32_t kDesignerCommandPaste = 5;
constexpr std::int32_t kDesignerCommandClear = 6;
constexpr std::int32_t kDesignerCommandDelete = 7;

// Selects every shown element of the current variant.
void SelectAllElements(DesignerState* state);
// The selected elements moved to the end (front) or the start (back) of the
// drawing order, keeping their order among themselves.
void BringSelectionToFront(DesignerState* state);
void SendSelectionToBack(DesignerState* state);
void DeleteSelection(DesignerState* state);
// The selected elements copied to the clipboard; false (the clipboard
// emptied, the failure shown) when memory is short.
bool CopySelection(DesignerState* state);
bool CutSelection(DesignerState* state);
// The clipboard's elements in place of the selection, selected, in the
// current variant, moved a quarter inch and kept in the form; data fields
// the form type does not offer are left out. False when memory was short.
bool PasteClipboard(DesignerState* state);
// The field list's entries at the 1-based positions, placed one under
// another from the first selected element (or the form's corner).
void InsertChosenFields(DesignerState* state, const std::vector<std::int32_t>& positions);
// The fill colour the fill-colour command starts from: the first selected
// data or text field's of the variant shown, else white.
gdi::COLORREF SelectionFillColour(const DesignerState& state);
// Every selected data or text field of the variant shown takes the fill
// colour, as one undo step; false when none did.
bool FillSelection(DesignerState* state, gdi::COLORREF colour);
// The variant shown and edited; the selection is cleared when it changes.
bool SelectDesignerVariant(DesignerState* state, std::int16_t variant);
// An edit command (Undo to Delete, or an arrow key); false when it did
// nothing.
bool DesignerEditCommand(DesignerState* state, std::int32_t command);

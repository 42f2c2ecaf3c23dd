// The designer's one-step undo: a snapshot of the layout is taken before
// and after every change, so the copy before the last change and the copy
// after it are kept. Undo puts the copy before back and takes a snapshot
// of it after, so Undo and Undo again alternate between the two states.
#pragma once

#include <cstdint>

#include "forms/designer/designer_state.h"

constexpr std::int16_t kDesignerMessageList = 4020;
constexpr std::int16_t kDesignerUndoFailedItem = 2;
constexpr std::int16_t kDesignerClipboardFailedItem = 3;

// True when a block of the size may be copied: the memory reserve is
// there and the free memory less the reserve's size holds it.
bool DesignerCanCopyBlock(std::size_t size);

// Before a change (before set) the old copies go; after one the current
// copy becomes the previous one. Then the current copy is taken of the
// layout. Nothing while snapshots are suppressed. A copy that fails drops
// the current copy and says so.
void TakeUndoSnapshot(DesignerState* state, bool before);
// The current copy taken anew of the layout, the previous one kept: a
// change that Undo takes back together with the changes before it.
void RefreshUndoSnapshot(DesignerState* state);
// Both copies dropped; Undo unavailable.
void ResetDesignerUndo(DesignerState* state);
// The layout replaced by the previous copy; false when there is none.
bool DesignerUndo(DesignerState* state);
// The changed mark set exactly when the layout, selection aside, differs
// from the one loaded or last saved.
void UpdateChangedMark(DesignerState* state);
// True when Undo has a copy to go back to.
bool DesignerCanUndo(const DesignerState& state);

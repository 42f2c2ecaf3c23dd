// The designer's one-step undo (designer_undo.h).
#include "forms/designer/designer_undo.h"

#include "core/alerts.h"
#include "core/memory.h"
#include "data/disk_space.h"
#include "forms/designer/designer_canvas.h"

namespace {

// Keeps two copies of the layout for undo and derives the changed mark from a third, the saved
// one. A change is bracketed by TakeUndoSnapshot(before) and TakeUndoSnapshot(after), which leaves
// the old layout in undoPrevious and the new one in undoCurrent. DesignerUndo moves the previous
// copy back and shifts the copies again. Each block of the layout is tested against the free
// memory on its own before a copy is made.
bool CanCopyLayout(const FormLayout& layout) {
  if (!DesignerCanCopyBlock(layout.elements.size() * kFormElementSize)) return false;
  for (const FormElement& element : layout.elements) {
    if (!element.picture.empty() && !DesignerCanCopyBlock(element.picture.size())) return false;
    if (element.text && !DesignerCanCopyBlock(element.text->size() + 1)) return false;
  }
  return true;
}

std::int32_t CountSelected(const FormLayout& layout) {
  std::int32_t count = 0;
  for (const FormElement& element : layout.elements) count += (element.flags & kFormFlagSelected) != 0 ? 1 : 0;
  return count;
}

// True when the layouts are the same but for the selected bits of the
// first.
bool SameButSelection(FormLayout* layout, const FormLayout& saved) {
  // Layouts of different length are settled here, before the flags of the first are touched.
  if (layout->elements.size() != saved.elements.size()) return false;
  std::vector<std::uint32_t> flags;
  flags.reserve(layout->elements.size());
  for (FormElement& element : layout->elements) {
    flags.push_back(element.flags);
    element.flags &= ~kFormFlagSelected;
  }
  const bool same = *layout == saved;
  // The selection is put back before returning, because the layout passed in is the one still
  // being edited.
  for (std::size_t i = 0; i < flags.size(); ++i) layout->elements[i].flags = flags[i];
  return same;
}

}  // namespace

void UpdateChangedMark(DesignerState* state) {
  if (state->layout && state->savedLayout) state->changed = !SameButSelection(&*state->layout, *state->savedLayout);
}

bool DesignerCanCopyBlock(std::size_t size) {
  return MemoryReserveExists() && AvailableVirtualMemory() - kMemoryReserveSize >= static_cast<double>(size);
}

void TakeUndoSnapshot(DesignerState* state, bool before) {
  if (state->snapshotsSuppressed != 0) return;
  if (before) {
    // With no previous copy, Undo stays unavailable until the snapshot after the change.
    state->undoPrevious.reset();
  } else {
    state->undoPrevious = std::move(state->undoCurrent);
  }
  // A moved-from optional still counts as holding a value, so it is reset; a failed copy then
  // leaves it empty.
  state->undoCurrent.reset();
  if (state->layout && CanCopyLayout(*state->layout)) {
    state->undoCurrent = *state->layout;
  } else if (state->layout) {
    AlertFromStringList(kDesignerMessageList, kDesignerUndoFailedItem);
  }
  state->undoUnavailable = !state->undoPrevious.has_value();
  if (!before) UpdateChangedMark(state);
}

void RefreshUndoSnapshot(DesignerState* state) {
  if (state->snapshotsSuppressed == 0 && state->layout && state->undoCurrent && CanCopyLayout(*state->layout)) {
    state->undoCurrent = *state->layout;
  }
  UpdateChangedMark(state);
}

void ResetDesignerUndo(DesignerState* state) {
  state->undoCurrent.reset();
  state->undoPrevious.reset();
  state->undoUnavailable = true;
}

bool DesignerCanUndo(const DesignerState& state) { return state.undoPrevious.has_value(); }

bool DesignerUndo(DesignerState* state) {
  if (!state->undoPrevious) return false;
  state->layout = std::move(state->undoPrevious);
  state->undoPrevious.reset();
  InvalidateDesignerCanvas(*state);
  // With A before the change and B after it, the copies are previous A and current B. This call
  // makes them previous B and current A, so the next Undo returns to B.
  TakeUndoSnapshot(state, false);
  // The restored copy brings its own selected bits, so the count is taken from them again.
  state->selectionCount = CountSelected(*state->layout);
  return true;
}

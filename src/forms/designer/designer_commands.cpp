// The form designer's commands (designer_commands.h).
#include "forms/designer/designer_commands.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/alerts.h"
#include "core/memory.h"
#include "data/disk_space.h"
#include "forms/designer/designer_canvas.h"
#include "forms/designer/designer_editing.h"
#include "forms/designer/designer_placement.h"
#include "forms/designer/designer_undo.h"
#include "forms/standard_layouts.h"

namespace {

constexpr std::int32_t kPlacedOffset = 250;
constexpr std::int32_t kCascadeRight = 90;
constexpr std::int32_t kCascadeDown = 180;

bool HasOwnBlocks(const FormElement& element) {
  return (element.picture.empty() || DesignerCanCopyBlock(element.picture.size())) &&
         (!element.text || DesignerCanCopyBlock(element.text->size() + 1));
}

// The rows of the line bands pasted or inserted elements go on: the top
// and bottom a band's element ends at once moved by the placing offset.
using BandRows = std::map<std::uint32_t, AppRect>;

BandRows NoteBandRows(const DesignerState& state, bool withInactive) {
  BandRows rows;
  for (const FormElement& element : state.layout->elements) {
    const std::uint32_t band = FormElementBand(element);
    if (!IsLineBand(band) || element.variant != state.currentVariant) continue;
    if (!withInactive && (element.flags & kFormFlagInactive) != 0) continue;
    rows.emplace(band, element.rect);
  }
  return rows;
}

void PlaceOnBandRow(BandRows* rows, FormElement* element) {
  const std::uint32_t band = FormElementBand(*element);
  auto row = rows->find(band);
  if (row == rows->end()) {
    AppRect noted = element->rect;
    noted.top += kPlacedOffset;
    noted.bottom += kPlacedOffset;
    (*rows)[band] = noted;
    return;
  }
  element->rect.top = row->second.top - kPlacedOffset;
  element->rect.bottom = row->second.bottom - kPlacedOffset;
}

bool TakesFill(const DesignerState& state, const FormElement& element) {
  const std::uint32_t kind = FormElementKind(element);
  return IsElementSelected(element) && element.variant == state.currentVariant &&
         (kind == kFormElementData || kind == kFormElementText);
}

// The selected elements moved as a block to the front or back, keeping
// their order and the others'.
void MoveSelectionInOrder(DesignerState* state, bool toFront) {
  std::vector<FormElement> elements = state->layout->elements;
  std::stable_partition(elements.begin(), elements.end(), [toFront](const FormElement& element) {
    return IsElementSelected(element) != toFront;
  });
  if (elements == state->layout->elements) return;
  TakeUndoSnapshot(state, true);
  state->layout->elements = std::move(elements);
  InvalidateSelection(*state);
  state->changed = true;
  TakeUndoSnapshot(state, false);
}

}  // namespace

void SelectAllElements(DesignerState* state) {
  if (!state->layout) return;
  for (FormElement& element : state->layout->elements) {
    if (element.variant != state->currentVariant || !IsElementShown(element) || IsElementSelected(element)) continue;
    element.flags |= kFormFlagSelected;
    ++state->selectionCount;
    InvalidateDesignerElement(*state, element);
  }
}

void BringSelectionToFront(DesignerState* state) {
  if (state->layout && state->selectionCount > 0) MoveSelectionInOrder(state, true);
}

void SendSelectionToBack(DesignerState* state) {
  if (state->layout && state->selectionCount > 0) MoveSelectionInOrder(state, false);
}

void DeleteSelection(DesignerState* state) {
  if (!state->layout || state->selectionCount <= 0) return;
  TakeUndoSnapshot(state, true);
  for (std::size_t i = state->layout->elements.size(); i-- > 0;) {
    if (IsElementSelected(state->layout->elements[i])) RemoveElement(state, i);
  }
  TakeUndoSnapshot(state, false);
}

bool CopySelection(DesignerState* state) {
  if (!MemoryReserveExists()) {
    AlertFromStringList(kDesignerMessageList, kDesignerClipboardFailedItem);
    return false;
  }
  if (!state->layout || state->selectionCount <= 0) return true;
  std::vector<FormElement>& clipboard = DesignerClipboard();
  clipboard.clear();
  const double wanted = static_cast<double>(kFormElementSize) * state->selectionCount;
  bool copied = wanted <= AvailableVirtualMemory() - kMemoryReserveSize;
  for (const FormElement& element : state->layout->elements) {
    if (!copied) break;
    if (!IsElementSelected(element)) continue;
    copied = HasOwnBlocks(element);
    clipboard.push_back(element);
    if (FormElementKind(element) == kFormElementText && (element.flags & kFormFlagOwnText) != 0) {
      clipboard.back().item = 0;
    }
  }
  if (copied) return true;
  clipboard.clear();
  AlertFromStringList(kDesignerMessageList, kDesignerClipboardFailedItem);
  return false;
}

bool CutSelection(DesignerState* state) {
  if (!CopySelection(state)) return false;
  DeleteSelection(state);
  return true;
}

bool PasteClipboard(DesignerState* state) {
  if (!MemoryReserveExists()) {
    AlertFromStringList(kDesignerMessageList, kDesignerClipboardFailedItem);
    return false;
  }
  const std::vector<FormElement>& clipboard = DesignerClipboard();
  if (!state->layout || clipboard.empty()) return true;
  TakeUndoSnapshot(state, true);
  ++state->snapshotsSuppressed;
  DeleteSelection(state);
  BandRows rows = NoteBandRows(*state, true);
  bool failed = false;
  for (std::size_t i = clipboard.size(); i-- > 0;) {
    FormElement element = clipboard[i];
    const std::uint32_t kind = FormElementKind(element);
    if ((kind == kFormElementData || kind == kFormElementBarcode) &&
        !FieldListHasField(state->fieldList, element.item, element.flags)) {
      continue;
    }
    if (!HasOwnBlocks(element)) {
      failed = true;
      continue;
    }
    element.variant = state->currentVariant;
    const bool onRow = IsLineBand(FormElementBand(element));
    if (onRow) PlaceOnBandRow(&rows, &element);
    ConstrainPlacedElement(*state, &element, true, onRow);
    InsertElement(state, element, 0);
  }
  --state->snapshotsSuppressed;
  TakeUndoSnapshot(state, false);
  if (failed) AlertFromStringList(kDesignerMessageList, kDesignerClipboardFailedItem);
  return !failed;
}

void InsertChosenFields(DesignerState* state, const std::vector<std::int32_t>& positions) {
  if (!state->layout) return;
  AppRect base{0, 0, 0, 0};
  for (const FormElement& element : state->layout->elements) {
    if (IsElementSelected(element)) {
      base = element.rect;
      break;
    }
  }
  BandRows rows = NoteBandRows(*state, false);
  InvalidateSelection(*state);
  ClearSelection(state);
  TakeUndoSnapshot(state, true);
  ++state->snapshotsSuppressed;
  const auto fieldCount = static_cast<std::int32_t>(state->fieldList.size());
  std::vector<std::int32_t> chosen = positions;
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  for (const std::int32_t p : chosen) {
    if (p < 1 || p > fieldCount) continue;
    FormElement element = state->fieldList[static_cast<std::size_t>(p - 1)];
    if (element.variant != state->currentVariant) continue;
    element.flags = (element.flags | kFormFlagSelected) & ~kFormFlagInactive;
    element.borderColour = 0;
    element.fillColour = kWhite;
    const bool onRow = IsLineBand(FormElementBand(element));
    if (onRow) {
      PlaceOnBandRow(&rows, &element);
    } else {
      const std::int32_t width = element.rect.right - element.rect.left;
      const std::int32_t height = element.rect.bottom - element.rect.top;
      base.left += kCascadeRight;
      base.top += kCascadeDown;
      element.rect = AppRect{base.left, base.top, base.left + width, base.top + height};
    }
    ConstrainPlacedElement(*state, &element, true, onRow);
    if (HasOwnBlocks(element)) InsertElement(state, element, 0);
  }
  --state->snapshotsSuppressed;
  TakeUndoSnapshot(state, false);
}

gdi::COLORREF SelectionFillColour(const DesignerState& state) {
  if (!state.layout) return kWhite;
  for (const FormElement& element : state.layout->elements) {
    if (TakesFill(state, element)) return element.fillColour;
  }
  return kWhite;
}

bool FillSelection(DesignerState* state, gdi::COLORREF colour) {
  if (!state->layout) return false;
  const auto takes = [state](const FormElement& element) { return TakesFill(*state, element); };
  if (std::none_of(state->layout->elements.begin(), state->layout->elements.end(), takes)) return false;
  TakeUndoSnapshot(state, true);
  for (FormElement& element : state->layout->elements) {
    if (!takes(element)) continue;
    element.fillColour = colour;
    if ((element.flags & kFormFlagHidden) == 0) InvalidateDesignerElement(*state, element);
  }
  TakeUndoSnapshot(state, false);
  UpdateChangedMark(state);
  return true;
}

bool SelectDesignerVariant(DesignerState* state, std::int16_t variant) {
  if (variant == state->currentVariant) return false;
  state->currentVariant = variant;
  InvalidateDesignerCanvas(*state);
  ClearSelection(state);
  return true;
}

bool DesignerEditCommand(DesignerState* state, std::int32_t command) {
  switch (command) {
    case kDesignerCommandUndo:
      return DesignerUndo(state);
    case kDesignerCommandCut:
      return CutSelection(state);
    case kDesignerCommandCopy:
      return CopySelection(state);
    case kDesignerCommandPaste:
      return PasteClipboard(state);
    case kDesignerCommandClear:
    case kDesignerCommandDelete:
      DeleteSelection(state);
      return true;
    default:
      return ArrowKeyMove(state, command);
  }
}

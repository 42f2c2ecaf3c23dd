// Field state, regions and invalidation (see field_state.h).
#include "windows/field_state.h"

#include "core/checked_calls.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/memory.h"
#include "core/pictures.h"
#include <algorithm>
#include <vector>

#include "win/painting.h"
#include "win/rects.h"
#include "windows/window_table.h"

namespace {

// The window whose regions are rebuilt once its fields' changes are done.
std::int32_t windowRebuildingRegions = -1;

// The field type whose focus frame is drawn outside the field (pop-ups).
constexpr std::int32_t kPopupFieldFocusType = 3;

bool IsFieldOfWindow(std::int32_t fieldIndex, std::int32_t windowIndex) {
  return IsOpenWindowIndex(windowIndex) && fieldIndex >= 0 && fieldIndex < AppWindows[windowIndex].fieldCount;
}

// The item's painted area reaches beyond its rectangle by this much.
std::int32_t ItemExtraWidth(const DisplayItemEntry& item) {
  // Without the decoration flag nothing is added, whatever the item's type.
  if ((item.flags & kItemDecoration) == 0) return 0;
  switch (ItemType(item)) {
    case 2: return 3;
    case 0:
    case 1:
    case 6:
    case 24: return 1;
    default: return 0;
  }
}

void Extend(win::RECT* change, const win::RECT& r);

// Sets the rectangle's bottom, then its right edge; each change extends the
// change rectangle by the span between the old and the new edge, across the
// rectangle grown by the painted extra.
void SetRectBottom(win::RECT* r, std::int32_t bottom, std::int32_t right, std::int32_t extra, win::RECT* change) {
  // The bottom goes first, so the strip for the right edge already spans the new height. For
  // {10,10,50,30} with extra 1, a new bottom of 40 adds {10,30,51,41}; a new right of 60 then adds
  // {50,10,61,41}.
  if (r->bottom != bottom) {
    Extend(change, win::RECT{r->left, std::min(r->bottom, bottom), r->right + extra, std::max(r->bottom, bottom) + extra});
    r->bottom = bottom;
  }
  if (r->right != right) {
    Extend(change, win::RECT{std::min(r->right, right), r->top, std::max(r->right, right) + extra, r->bottom + extra});
    r->right = right;
  }
}

void Extend(win::RECT* change, const win::RECT& r) {
  // An empty change rectangle is replaced, not united, so a caller can start from all zeros
  // without dragging the point (0,0) into the result.
  if (change->right <= change->left || change->bottom <= change->top) {
    *change = r;
    return;
  }
  if (r.left < change->left) change->left = r.left;
  if (r.top < change->top) change->top = r.top;
  if (r.right > change->right) change->right = r.right;
  if (r.bottom > change->bottom) change->bottom = r.bottom;
}

// Moves the rectangle into its list and clips it there; false when nothing
// of it shows. A field inside a scrolled area moves with it (scrolls); list
// cells are the list's visible rows and stay where they are.
bool ClipToContainer(std::int32_t containerId, std::int32_t windowIndex, bool scrolls, win::RECT* rect) {
  if (containerId == 0) return true;
  const AppWindowSlot& slot = AppWindows[windowIndex];
  // Container ids come with or without the control base added; both forms are brought to the one
  // stored in the control table.
  std::int32_t id = containerId < kControlIdBase ? containerId + kControlIdBase : containerId;
  for (std::int32_t i = 0; i < slot.controlCount; ++i) {
    if (slot.controls[i].id != id) continue;
    if (scrolls) {
      // ScrollOffsetOfControl looks the control up in the current window, so the window in
      // question is made current for the call.
      std::int32_t saved = CurrentWindow;
      CurrentWindow = windowIndex;
      ScrollOffsetOfControl(containerId, rect);
      CurrentWindow = saved;
    }
    win::RECT clipped;
    // On false the rectangle is not clipped but may already have been scrolled, so callers must
    // drop it.
    return win::IntersectRect(&clipped, rect, &slot.controls[i].rect) != 0 && (*rect = clipped, true);
  }
  // A container that is not among the window's controls doesn't clip: the rectangle counts as
  // visible unchanged.
  return true;
}

// Searches the current window and compares the id cut to 16 bits, as ids are stored. The first
// match wins; -1 means no window or no such field, which the colour and picture setters take as
// nothing to do.
std::int32_t FieldIndexById(std::int32_t fieldId) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return -1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    if (slot->fields[i].id == static_cast<std::int16_t>(fieldId)) return i;
  }
  return -1;
}

}  // namespace

void InvalidateWindowRect(const win::RECT& rect, std::int32_t windowIndex) {
  if (!IsOpenWindowIndex(windowIndex)) return;
  // FALSE leaves the background unerased when the area is repainted.
  win::InvalidateRect(AppWindows[windowIndex].hwnd, &rect, win::FALSE);
}

void SetFieldState(std::int32_t fieldIndex, std::int32_t value, std::int32_t enabled, std::int32_t redraw,
                   std::int32_t windowIndex) {
  if (!IsFieldOfWindow(fieldIndex, windowIndex)) return;
  AppWindowSlot& slot = AppWindows[windowIndex];
  FieldEntry& field = slot.fields[fieldIndex];
  bool wasEnabled = (field.flags & kFieldEnabled) != 0;
  bool nowEnabled = (enabled & 1) != 0;
  // Nothing is marked or invalidated when both value and enabled state stay the same, so repeated
  // calls are cheap. Just the lowest bit of enabled counts.
  if (field.value == value && wasEnabled == nowEnabled) return;
  bool enabledChanges = wasEnabled != nowEnabled;
  // A change of enabled state on a clickable or type 7 field repaints a wider border than a mere
  // change of value.
  std::int32_t margin =
      enabledChanges && ((field.flags & kFieldClickable) != 0 || FieldType(field) == 7) ? 1 : 0;
  field.value = value;
  // These are the fields for which IsFieldDrawnActive depends on the enabled flag, so their
  // rectangle has to enter or leave the frame region together with it.
  bool moveRegions = enabledChanges && ((field.flags & kFieldClickable) != 0 || FieldType(field) == 3) &&
                     (field.flags & kFieldFramed) != 0;
  win::RECT kept = field.rect;
  // The flag must change before the regions do: RemoveRectFromFieldRegions puts back every shown
  // field that still counts as active, and with the old flag this field would go straight back
  // into the frame region.
  if (nowEnabled) {
    field.flags |= kFieldEnabled;
  } else {
    field.flags &= ~kFieldEnabled;
  }
  // With redraw 0 this step is skipped, but when the regions move, the region functions below
  // still invalidate the field's plain rectangle.
  if (redraw != 0) InvalidateField(fieldIndex, margin, windowIndex);
  if (moveRegions) {
    if (nowEnabled) {
      AddRectToFieldRegions(kept, windowIndex);
    } else {
      RemoveRectFromFieldRegions(kept, windowIndex);
    }
  }
  slot.fieldsChanged = 1;
  slot.fields[fieldIndex].flags |= kFieldChanged;
}

void SetItemState(std::int32_t itemIndex, std::int32_t shown, std::int32_t banded, std::int32_t redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || itemIndex < 0 || itemIndex >= slot->itemCount) return;
  DisplayItemEntry& item = slot->items[itemIndex];
  // Both bits are cleared and set afresh, so a caller has to pass both states even to change one.
  // The new flags are stored even when redraw is 0.
  std::uint32_t flags = item.flags & ~(kItemShown | kItemBanded);
  if (shown & 1) flags |= kItemShown;
  if (banded & 1) flags |= kItemBanded;
  bool changed = flags != item.flags;
  item.flags = flags;
  if (changed && redraw != 0) InvalidateItem(itemIndex);
}

std::int32_t InvalidateField(std::int32_t fieldIndex, std::int32_t margin, std::int32_t windowIndex) {
  if (!IsFieldOfWindow(fieldIndex, windowIndex)) return 0;
  const FieldEntry& field = AppWindows[windowIndex].fields[fieldIndex];
  win::RECT r = field.rect;
  // A field {10,10,50,30} gives {10,9,51,31}. Margin 1 grows that by 3 at the sides and 2 above
  // and below, to {7,7,54,33}.
  r.top -= 1;
  r.right += 1;
  r.bottom += 1;
  // A pop-up field's focus frame lies two pixels outside it.
  if (FieldType(field) == kPopupFieldFocusType) win::InflateRect(&r, 3, 3);
  if (margin != 0) win::InflateRect(&r, margin + 2, margin + 1);
  // Ids above the list cell base belong to list cells, which don't scroll. When the container
  // hides the field completely, nothing is invalidated and the result is 0.
  if (!ClipToContainer(field.containerId, windowIndex, field.id <= kListCellIdBase, &r)) return 0;
  InvalidateWindowRect(r, windowIndex);
  return 1;
}

std::int32_t InvalidateFieldById(std::int32_t fieldId, std::int32_t margin) {
  return InvalidateField(FindFieldIndex(fieldId), margin, CurrentWindow);
}

void InvalidateItem(std::int32_t itemIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || itemIndex < 0 || itemIndex >= slot->itemCount) return;
  const DisplayItemEntry& item = slot->items[itemIndex];
  win::RECT r = item.rect;
  std::int32_t extra = ItemExtraWidth(item);
  r.right += extra;
  r.bottom += extra;
  // Such an item needs just its two lowest pixel rows repainted. The bottom already includes the
  // extra, so an item bottom of 30 becomes 31 and the top 29.
  if ((item.flags & kItemDecoration) != 0 && ItemType(item) == 24 && item.id == 0) r.top = r.bottom - 2;
  if (!ClipToContainer(item.containerId, CurrentWindow, true, &r)) return;
  InvalidateWindowRect(r, CurrentWindow);
}

void InvalidateControl(std::int32_t controlId) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  InvalidateWindowRect(slot->controls[FindControlIndex(controlId, CurrentWindow)].rect, CurrentWindow);
}

void MarkFieldChangedInKindWindow(std::int32_t kind, std::int32_t fieldId, std::int32_t margin) {
  std::int32_t index = FindWindowSlot(kind);
  if (index == -1) return;
  std::int32_t saved = CurrentWindow;
  // FindFieldIndex takes no window, so the kind's window has to be current before the field is
  // looked up. Window and port are put back at the end.
  CurrentWindow = index;
  SelectWindowPort(index);
  std::int32_t field = FindFieldIndex(fieldId);
  InvalidateField(field, margin, index);
  AppWindows[index].fieldsChanged = 1;
  AppWindows[index].fields[field].flags |= kFieldChanged;
  CurrentWindow = saved;
  SelectWindowPort(saved);
}

namespace {

// Fields may share a place (a page's field over another page's): where a
// rectangle left the regions, the shown fields that meet it go back in,
// framed ones to the frame region and filled ones to the fill region.
void RestoreSharedFieldRegions(const win::RECT& rect, std::int32_t windowIndex) {
  AppWindowSlot& slot = AppWindows[windowIndex];
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const FieldEntry& field = slot.fields[i];
    // Stopping here instead of skipping relies on the list cells standing after the ordinary
    // fields in the table.
    if (field.id > kListCellIdBase) break;
    win::RECT meet{};
    if ((field.flags & kFieldHidden) != 0 || !win::IntersectRect(&meet, &field.rect, &rect)) continue;
    gdi::HRGN overlap = CreateRectRgnIndirectChecked(&meet);
    if (IsFieldDrawnActive(field)) {
      // An active field's area is added to the frame region and taken out of the fill region,
      // which keeps the two from overlapping.
      CombineRgnChecked(slot.frameRegion, slot.frameRegion, overlap, gdi::RGN_OR);
      CombineRgnChecked(slot.fillRegion, slot.fillRegion, overlap, gdi::RGN_DIFF);
    } else if ((field.flags & kFieldFilled) != 0) {
      // A filled field gets just the part that no frame covers, so an active field handled earlier
      // in the loop keeps its area.
      CombineRgnChecked(overlap, overlap, slot.frameRegion, gdi::RGN_DIFF);
      CombineRgnChecked(slot.fillRegion, slot.fillRegion, overlap, gdi::RGN_OR);
    }
    gdi::DeleteObject(overlap);
  }
}

}  // namespace

void AddRectToFieldRegions(const win::RECT& rect, std::int32_t windowIndex) {
  if (!IsOpenWindowIndex(windowIndex)) return;
  AppWindowSlot& slot = AppWindows[windowIndex];
  InvalidateWindowRect(rect, windowIndex);
  // While ChangeFieldsThenRebuildRegions works on this window, the area is invalidated but the
  // region work is left to the rebuild at its end.
  if (windowIndex == windowRebuildingRegions) return;
  gdi::HRGN add = CreateRectRgnIndirectChecked(&rect);
  CombineRgnChecked(slot.frameRegion, slot.frameRegion, add, gdi::RGN_OR);
  CombineRgnChecked(slot.fillRegion, slot.fillRegion, add, gdi::RGN_DIFF);
  // CombineRgn copies the area into its target, so the temporary region is still ours to delete.
  gdi::DeleteObject(add);
}

// Hands the framed part of the rectangle over to the fill region, then lets other fields in the
// same place claim their share again. The result is 1 when some of the rectangle was framed, and 0
// during a batch of changes, where the regions aren't consulted.
std::int32_t RemoveRectFromFieldRegions(const win::RECT& rect, std::int32_t windowIndex) {
  if (!IsOpenWindowIndex(windowIndex)) return 0;
  AppWindowSlot& slot = AppWindows[windowIndex];
  InvalidateWindowRect(rect, windowIndex);
  if (windowIndex == windowRebuildingRegions) return 0;
  gdi::HRGN common = CreateRectRgnIndirectChecked(&rect);
  // Just the part that really lies in the frame region is moved, so area that was never framed
  // doesn't turn into fill.
  std::int32_t met = CombineRgnChecked(common, common, slot.frameRegion, gdi::RGN_AND) != gdi::NULLREGION;
  if (met) {
    CombineRgnChecked(slot.frameRegion, slot.frameRegion, common, gdi::RGN_DIFF);
    CombineRgnChecked(slot.fillRegion, slot.fillRegion, common, gdi::RGN_OR);
  }
  gdi::DeleteObject(common);
  RestoreSharedFieldRegions(rect, windowIndex);
  return met;
}

// Takes the rectangle out of both regions, where RemoveRectFromFieldRegions would turn the framed
// part into fill. Other shown fields that meet it are then put back.
void ClearRectFromFieldRegions(const win::RECT& rect, std::int32_t windowIndex) {
  if (!IsOpenWindowIndex(windowIndex)) return;
  AppWindowSlot& slot = AppWindows[windowIndex];
  InvalidateWindowRect(rect, windowIndex);
  if (windowIndex == windowRebuildingRegions) return;
  gdi::HRGN gone = CreateRectRgnIndirectChecked(&rect);
  CombineRgnChecked(slot.frameRegion, slot.frameRegion, gone, gdi::RGN_DIFF);
  CombineRgnChecked(slot.fillRegion, slot.fillRegion, gone, gdi::RGN_DIFF);
  gdi::DeleteObject(gone);
  RestoreSharedFieldRegions(rect, windowIndex);
}

// Computes both regions of the current window from its field table alone, without regard to their
// former content, so it also works when the window has none yet.
void RebuildFieldRegions() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  std::vector<win::RECT> framed, filled;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id > kListCellIdBase) break;
    if ((field.flags & kFieldHidden) != 0) continue;
    if (IsFieldDrawnActive(field)) framed.push_back(field.rect);
    // A field may be in both lists; taking the frame out of the fill below gives the frame
    // precedence and keeps the regions apart.
    if (field.flags & kFieldFilled) filled.push_back(field.rect);
  }
  gdi::HRGN frame = CreateUnionRgnChecked(framed);
  gdi::HRGN fill = CreateUnionRgnChecked(filled);
  CombineRgnChecked(fill, fill, frame, gdi::RGN_DIFF);
  if (slot->frameRegion != nullptr) gdi::DeleteObject(slot->frameRegion);
  if (slot->fillRegion != nullptr) gdi::DeleteObject(slot->fillRegion);
  slot->frameRegion = frame;
  slot->fillRegion = fill;
}

// Runs the changes with the region updates for this window held back, then rebuilds its regions
// once. The previous window number is kept and restored, so that after a nested call the outer
// batch is still in force.
void ChangeFieldsThenRebuildRegions(std::int32_t windowIndex, const std::function<void()>& changes) {
  const std::int32_t rebuilding = windowRebuildingRegions;
  windowRebuildingRegions = windowIndex;
  changes();
  windowRebuildingRegions = rebuilding;
  const std::int32_t current = CurrentWindow;
  // RebuildFieldRegions works on the current window, so the changed one is made current for it,
  // without selecting its port.
  CurrentWindow = windowIndex;
  RebuildFieldRegions();
  CurrentWindow = current;
}

// Shifts the rectangle by the scroll position of a control in the current window. An id of 0
// stands for no container and leaves the rectangle alone.
void ScrollOffsetOfControl(std::int32_t controlId, win::RECT* rect) {
  if (controlId == 0) return;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const ControlEntry& control = slot->controls[FindControlIndex(controlId, CurrentWindow)];
  // A step of 0 means there is no scrolling to apply, and it would be a division by zero below.
  if (control.scrollStep == 0) return;
  // Multiplying first loses less to integer division: row height 15, first row 3 and step 2 give
  // 45 / 2 = 22, whereas dividing first would give 21.
  std::int32_t offset = control.rowHeight * control.firstRow / control.scrollStep;
  // Controls whose id leaves 2 on division by 8 scroll sideways, the others up and down.
  if (control.id % 8 == 2) {
    win::OffsetRect(rect, -offset, 0);
  } else {
    win::OffsetRect(rect, 0, -offset);
  }
}

// Resizes the field in the table without invalidating or touching the regions; the affected area
// is collected in change for the caller to use after a series of such calls.
void SetFieldBottom(std::int32_t fieldIndex, std::int32_t bottom, std::int32_t right, win::RECT* change) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return;
  SetRectBottom(&slot->fields[fieldIndex].rect, bottom, right, 0, change);
}

// Keeps the field's size. The top comes before the left in the parameters. Both the old and the
// new place go into change, since the old one has to be repainted too.
void MoveFieldTo(std::int32_t fieldIndex, std::int32_t top, std::int32_t left, win::RECT* change) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return;
  win::RECT& r = slot->fields[fieldIndex].rect;
  Extend(change, r);
  win::OffsetRect(&r, left - r.left, top - r.top);
  Extend(change, r);
}

void SetControlBottom(std::int32_t controlIndex, std::int32_t bottom, std::int32_t right, win::RECT* change) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || controlIndex < 0 || controlIndex >= slot->controlCount) return;
  SetRectBottom(&slot->controls[controlIndex].rect, bottom, right, 0, change);
}

void MoveControlTo(std::int32_t controlIndex, std::int32_t top, std::int32_t left, win::RECT* change) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || controlIndex < 0 || controlIndex >= slot->controlCount) return;
  win::RECT& r = slot->controls[controlIndex].rect;
  Extend(change, r);
  win::OffsetRect(&r, left - r.left, top - r.top);
  Extend(change, r);
}

void SetItemBottom(std::int32_t itemIndex, std::int32_t bottom, std::int32_t right, win::RECT* change) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || itemIndex < 0 || itemIndex >= slot->itemCount) return;
  DisplayItemEntry& item = slot->items[itemIndex];
  // The painted extra widens the collected area, not the item's stored rectangle.
  SetRectBottom(&item.rect, bottom, right, ItemExtraWidth(item), change);
}

void MoveItemTo(std::int32_t itemIndex, std::int32_t top, std::int32_t left, win::RECT* change) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || itemIndex < 0 || itemIndex >= slot->itemCount) return;
  DisplayItemEntry& item = slot->items[itemIndex];
  std::int32_t extra = ItemExtraWidth(item);
  // The painted rectangle is a separate copy, so that the extra enters the change area at both
  // places while the item keeps its own size.
  win::RECT painted = item.rect;
  painted.right += extra;
  painted.bottom += extra;
  Extend(change, painted);
  win::OffsetRect(&item.rect, left - item.rect.left, top - item.rect.top);
  // Uses the copy's own corner: item.rect has already moved, so an offset taken from it would be
  // zero.
  win::OffsetRect(&painted, left - painted.left, top - painted.top);
  Extend(change, painted);
}

void FitFieldInsideField(std::int32_t frameId, std::int32_t textId, std::int32_t arrowId, std::int32_t thick) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  // The distance kept from the frame's edges: 2 for a thick frame, otherwise 1.
  std::int32_t d = thick != 0 ? 2 : 1;
  win::RECT frame = slot->fields[FindFieldIndex(frameId)].rect;
  std::int32_t textIndex = FindFieldIndex(textId);
  FieldEntry& text = slot->fields[textIndex];
  std::int32_t wasEnabled = (text.flags & kFieldEnabled) != 0 ? 1 : 0;
  // Disabling the text field first takes its old rectangle out of the frame region, where its
  // enabled state matters there. The closing call enables it again with the new rectangle, so the
  // regions follow the move. A field that was disabled passes through both calls unchanged.
  SetFieldState(textIndex, text.value, 0, 0, CurrentWindow);
  FieldEntry& arrow = slot->fields[FindFieldIndex(arrowId)];
  text.rect.top = frame.top + d;
  text.rect.bottom = frame.bottom - d;
  text.rect.left = frame.left + d + 1;
  arrow.rect.top = frame.top + d;
  arrow.rect.bottom = frame.bottom - d;
  arrow.rect.right = frame.right - d;
  // Makes the arrow field as wide as it is high. A thin frame {100,50,200,70} gives the arrow
  // {181,51,199,69}, 18 by 18, and the text {102,51,179,69}.
  arrow.rect.left = frame.right - d - (frame.bottom - frame.top - 2 * d);
  text.rect.right = arrow.rect.left - 2;
  SetFieldState(textIndex, text.value, wasEnabled, 0, CurrentWindow);
}

void SetFieldColour(std::int32_t fieldId, std::uint32_t colour, std::int32_t redraw) {
  std::int32_t index = FieldIndexById(fieldId);
  if (index == -1) return;
  FieldEntry& field = CurrentSlot()->fields[index];
  // Compared before the flag and colour are overwritten. A field without a colour counts as
  // changed even if the stored value happens to be equal.
  bool changed = (field.flags & kFieldHasColour) == 0 || field.colour != colour;
  field.flags |= kFieldHasColour;
  field.colour = colour;
  if (changed && redraw != 0) InvalidateField(index, 0, CurrentWindow);
}

void ClearFieldColour(std::int32_t fieldId, std::int32_t redraw) {
  std::int32_t index = FieldIndexById(fieldId);
  if (index == -1) return;
  CurrentSlot()->fields[index].flags &= ~kFieldHasColour;
  // Repaints on request even when the field had no colour, unlike SetFieldColour, which compares
  // first.
  if (redraw != 0) InvalidateField(index, 0, CurrentWindow);
}

void SetFieldPicture(std::int32_t fieldId, std::int16_t picture, std::int32_t redraw) {
  std::int32_t index = FieldIndexById(fieldId);
  if (index == -1) return;
  FieldEntry& field = CurrentSlot()->fields[index];
  // As with the colour, the old flag and number must be compared before they are replaced.
  bool changed = (field.flags & kFieldHasPicture) == 0 || field.picture != picture;
  field.flags |= kFieldHasPicture;
  field.picture = picture;
  if (changed && redraw != 0) InvalidateField(index, 0, CurrentWindow);
}

void ClearFieldPicture(std::int32_t fieldId, std::int32_t redraw) {
  std::int32_t index = FieldIndexById(fieldId);
  if (index == -1) return;
  CurrentSlot()->fields[index].flags &= ~kFieldHasPicture;
  if (redraw != 0) InvalidateField(index, 0, CurrentWindow);
}

// A framed field that is clickable or of type 3 counts as active just while enabled; other framed
// fields count whether enabled or not. The region functions use this to choose frame or fill, so a
// change here has to be matched by the moveRegions test in SetFieldState.
bool IsFieldDrawnActive(const FieldEntry& field) {
  if ((field.flags & kFieldFramed) == 0) return false;
  bool clickableLike = (field.flags & kFieldClickable) != 0 || FieldType(field) == 3;
  return (field.flags & kFieldEnabled) != 0 || !clickableLike;
}

void FillFieldColours() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  // Starts as white, so there is a defined colour to work with and restore even if the call
  // doesn't set one.
  gdi::COLORREF back = 0xFFFFFF;
  GetPortBackColour(&back);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHasColour) == 0 || (field.flags & kFieldHidden) != 0) continue;
    // Without colour drawing the field is erased in the port's own background, so its colour
    // doesn't show.
    const gdi::COLORREF colour = ColourDrawing ? static_cast<gdi::COLORREF>(field.colour) : back;
    SetPortBackColour(&colour);
    EraseRect(&field.rect);
  }
  SetPortBackColour(&back);
}

void DrawFieldPictures() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  gdi::HDC dc = CurrentPortDC();
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHasPicture) == 0 || field.picture == 0 || (field.flags & kFieldHidden) != 0) continue;
    // The clip can only shrink by intersection, so the state is saved and restored around each
    // picture; otherwise the second field would be clipped to the first one's rectangle too.
    // Without a device context the clipping is skipped.
    const int saved = dc != nullptr ? SaveDCState(dc) : 0;
    if (dc != nullptr) IntersectClipRectWith(dc, &field.rect);
    DrawPicture(0, field.picture, &field.rect, false);
    if (dc != nullptr) RestoreDCState(dc, saved);
  }
}

// Appends the id to the window's list without looking for duplicates. The number of entries isn't
// stored but follows from the handle's size, two bytes each: 6 bytes mean 3 ids.
void AddWindowHotField(std::int32_t fieldId, std::int32_t windowIndex) {
  if (!IsOpenWindowIndex(windowIndex)) return;
  AppWindowSlot& slot = AppWindows[windowIndex];
  std::int32_t count = slot.hotFields == nullptr ? 0 : GetHandleSize(slot.hotFields) / 2;
  if (slot.hotFields == nullptr) {
    slot.hotFields = static_cast<std::int16_t*>(NewHandle(2));
  } else {
    // Takes the address of the pointer, since growing the block may move it. The old count is then
    // the index of the new last entry.
    SetHandleSize(&slot.hotFields, 2 * (count + 1));
  }
  slot.hotFields[count] = static_cast<std::int16_t>(fieldId);
}

void ClearWindowHotFields(std::int32_t windowIndex) {
  if (!IsOpenWindowIndex(windowIndex)) return;
  // Resets the hovered field together with the list, so that it doesn't refer to a hot field that
  // is gone.
  AppWindows[windowIndex].hoverField = -1;
  DisposeAndClear(&AppWindows[windowIndex].hotFields);
}

// Editing a layout in the form designer (designer_editing.h).
#include "forms/designer/designer_editing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "forms/designer/designer_canvas.h"
#include "forms/designer/designer_geometry.h"
#include "forms/designer/designer_placement.h"
#include "forms/designer/designer_undo.h"
#include "forms/form_rects.h"
#include "services/packed_dib.h"

namespace {

constexpr double kQuarterTurnHalf = 0.78539815;
constexpr std::int32_t kNewTextHalfWidth = 500;
constexpr std::int32_t kNewTextHalfHeight = 100;
constexpr std::int32_t kNewPictureHalfSize = 250;

std::vector<FormElement>& Elements(DesignerState* state) { return state->layout->elements; }

bool IsPicture(const FormElement& element) { return FormElementKind(element) == kFormElementPicture; }

// A rectangle with its left and top edges moved out so it is at least the
// size on both axes.
AppRect AtLeast(AppRect rect, std::int32_t size) {
  rect.left = std::min(rect.left, rect.right - size);
  rect.top = std::min(rect.top, rect.bottom - size);
  return rect;
}

bool Holds(const AppRect& rect, std::int32_t x, std::int32_t y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The pen width + 2 pixels, in layout units, a line's hit area reaches
// beyond it.
std::int32_t LineReach(const DesignerState& state, const FormElement& line) {
  return PixelsToLayoutX(state, line.font + 2);
}

// A line's hit area: at least its pen + 1 pixels thick, then enlarged.
AppRect LineHitRect(const DesignerState& state, const FormElement& line) {
  AppRect rect = line.rect;
  const std::int32_t thickness = PixelsToLayoutX(state, line.font + 1);
  if (rect.top == rect.bottom) rect.bottom = rect.top + thickness;
  if (rect.left == rect.right) rect.right = rect.left + thickness;
  const std::int32_t reach = LineReach(state, line);
  return AppRect{rect.left - reach, rect.top - reach, rect.right + reach, rect.bottom + reach};
}

std::int32_t HandleSide(const DesignerState& state, const FormElement& element) {
  const std::int32_t k = FormElementKind(element) == kFormElementRectangle ? element.font : 1;
  return PixelsToLayoutX(state, 2 * k + 2);
}

AppRect ElementHitRect(const DesignerState& state, const FormElement& element) {
  if (FormElementKind(element) == kFormElementLine) return LineHitRect(state, element);
  if (IsElementSelected(element)) return AtLeast(element.rect, HandleSide(state, element));
  return AtLeast(element.rect, PixelsToLayoutX(state, 4));
}

bool TakesPartInClicks(const DesignerState& state, const FormElement& element) {
  return IsElementShown(element) && element.variant == state.currentVariant;
}

void SetSelected(DesignerState* state, FormElement* element, bool selected) {
  if (IsElementSelected(*element) == selected) return;
  element->flags = selected ? element->flags | kFormFlagSelected : element->flags & ~kFormFlagSelected;
  state->selectionCount += selected ? 1 : -1;
  InvalidateDesignerElement(*state, *element);
}

// True when the rectangle moved by (dx, dy) keeps its sheet position
// within 0 to 20000.
bool StaysOnSheet(const AppRect& form, const AppRect& rect, std::int32_t dx, std::int32_t dy) {
  const std::int32_t left = form.left + std::min(rect.left, rect.right) + dx;
  const std::int32_t right = form.left + std::max(rect.left, rect.right) + dx;
  const std::int32_t top = form.top + std::min(rect.top, rect.bottom) + dy;
  const std::int32_t bottom = form.top + std::max(rect.top, rect.bottom) + dy;
  return left >= 0 && right <= kDesignerSheetLimit && top >= 0 && bottom <= kDesignerSheetLimit;
}

void MoveAndPlace(DesignerState* state, FormElement* element, std::int32_t dx, std::int32_t dy) {
  InvalidateDesignerElement(*state, *element);
  AppRect_Offset(&element->rect, dx, dy);
  ConstrainPlacedElement(*state, element, false, false);
  InvalidateDesignerElement(*state, *element);
  state->changed = true;
}

// The handle's edges moved: corners move two edges, edge handles one, and
// a picture's edge handle the adjacent edge too.
void MoveHandleEdges(AppRect* rect, std::int32_t handle, std::int32_t dx, std::int32_t dy, bool picture) {
  switch (handle) {
    case 1: rect->left += dx; rect->top += dy; break;
    case 2: rect->right += dx; rect->top += dy; break;
    case 3: rect->left += dx; rect->bottom += dy; break;
    case 4: rect->right += dx; rect->bottom += dy; break;
    case 5: rect->top += dy; if (picture) rect->left += dy; break;
    case 6: rect->right += dx; if (picture) rect->bottom += dx; break;
    case 7: rect->left += dx; if (picture) rect->top += dx; break;
    case 8: rect->bottom += dy; if (picture) rect->right += dy; break;
    default: break;
  }
}

// The moved edges kept 100 from the opposite edge, on the sheet and, as
// every placed element, not before the form's left or top edge.
void KeepResizeLimits(AppRect* rect, const AppRect& before, const AppRect& form) {
  const std::int32_t minX = 0;
  // The sheet's far edges as seen from the form's corner, never before its
  // near ones (a damaged form may lie past the sheet).
  const std::int32_t maxX = std::max(minX, std::min(kDesignerSheetLimit, kDesignerSheetLimit - form.left));
  const std::int32_t minY = 0;
  const std::int32_t maxY = std::max(minY, std::min(kDesignerSheetLimit, kDesignerSheetLimit - form.top));
  if (rect->left != before.left) rect->left = std::clamp(rect->left, minX, std::max(minX, rect->right - kDesignerMinimumSize));
  if (rect->right != before.right) rect->right = std::clamp(rect->right, std::min(maxX, rect->left + kDesignerMinimumSize), maxX);
  if (rect->top != before.top) rect->top = std::clamp(rect->top, minY, std::max(minY, rect->bottom - kDesignerMinimumSize));
  if (rect->bottom != before.bottom) rect->bottom = std::clamp(rect->bottom, std::min(maxY, rect->top + kDesignerMinimumSize), maxY);
}

void SetEditingDone(DesignerState* state) {
  state->snapshotsSuppressed = std::max(0, state->snapshotsSuppressed - 1);
}

}  // namespace

bool IsElementSelected(const FormElement& element) { return (element.flags & kFormFlagSelected) != 0; }

bool IsElementShown(const FormElement& element) {
  return (element.flags & (kFormFlagInactive | kFormFlagHidden | kFormFlagBackground)) == 0;
}

std::int32_t CountSelectedElements(const FormLayout& layout) {
  return static_cast<std::int32_t>(std::count_if(layout.elements.begin(), layout.elements.end(),
                                                 [](const FormElement& element) { return IsElementSelected(element); }));
}

void InsertElement(DesignerState* state, const FormElement& element, std::size_t position) {
  std::vector<FormElement>& elements = Elements(state);
  position = std::min(position, elements.size());
  elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(position), element);
  InvalidateDesignerElement(*state, element);
  state->changed = true;
  if (IsElementSelected(element)) ++state->selectionCount;
}

void RemoveElement(DesignerState* state, std::size_t position) {
  std::vector<FormElement>& elements = Elements(state);
  if (position >= elements.size()) return;
  InvalidateDesignerElement(*state, elements[position]);
  if (IsElementSelected(elements[position])) --state->selectionCount;
  elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(position));
  state->changed = true;
}

void ClearSelection(DesignerState* state) {
  if (state->layout) {
    for (FormElement& element : Elements(state)) element.flags &= ~kFormFlagSelected;
  }
  state->selectionCount = 0;
}

void InvalidateSelection(const DesignerState& state) {
  if (!state.layout) return;
  for (const FormElement& element : state.layout->elements) {
    if (IsElementSelected(element)) InvalidateDesignerElement(state, element);
  }
}

std::array<AppRect, 8> HandleRects(const AppRect& rect, std::int32_t s) {
  const std::int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  const std::int32_t midX = (l + r) / 2 - s / 2;
  const std::int32_t midY = (t + b) / 2 - s / 2;
  const bool wide = r - l > 3 * s;
  const bool tall = b - t > 3 * s;
  return {AppRect{l, t, l + s, t + s},
          AppRect{r - s, t, r, t + s},
          AppRect{l, b - s, l + s, b},
          AppRect{r - s, b - s, r, b},
          wide ? AppRect{midX, t, midX + s, t + s} : AppRect{l, t, r, t + s},
          tall ? AppRect{r - s, midY, r, midY + s} : AppRect{r - s, t, r, b},
          tall ? AppRect{l, midY, l + s, midY + s} : AppRect{l, t, l + s, b},
          wide ? AppRect{midX, b - s, midX + s, b} : AppRect{l, b - s, r, b}};
}

std::int32_t HitElement(const DesignerState& state, std::int32_t x, std::int32_t y) {
  if (!state.layout) return -1;
  const std::vector<FormElement>& elements = state.layout->elements;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (TakesPartInClicks(state, elements[i]) && Holds(ElementHitRect(state, elements[i]), x, y)) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

std::int32_t HitHandle(const DesignerState& state, const FormElement& element, std::int32_t x, std::int32_t y) {
  if (FormElementKind(element) == kFormElementLine) {
    const AppRect area = LineHitRect(state, element);
    const std::int32_t side = 2 * LineReach(state, element);
    if (Holds(AppRect{area.left, area.top, area.left + side, area.top + side}, x, y)) return 1;
    if (Holds(AppRect{area.right - side, area.bottom - side, area.right, area.bottom}, x, y)) return 2;
    return 0;
  }
  const std::array<AppRect, 8> handles = HandleRects(AtLeast(element.rect, HandleSide(state, element)),
                                                     HandleSide(state, element));
  for (const std::int32_t handle : {8, 5, 6, 7, 4, 1, 2, 3}) {
    if (Holds(handles[static_cast<std::size_t>(handle - 1)], x, y)) return handle;
  }
  return 0;
}

CanvasClick ClickCanvas(DesignerState* state, std::int32_t x, std::int32_t y, bool shift, bool doubleClick) {
  CanvasClick click;
  ResetDesignerUndo(state);
  if (!state->layout) return click;
  const std::int32_t hit = HitElement(*state, x, y);
  if (hit < 0) {
    if (shift) return click;
    if (state->selectionCount > 0) {
      InvalidateSelection(*state);
      ClearSelection(state);
    } else if (doubleClick && Holds(AppRect{0, 0, RectWidth(state->layout->form, false),
                                            RectHeight(state->layout->form, false)}, x, y)) {
      click.result = CanvasClickResult::kOpenFormSetup;
    }
    return click;
  }
  FormElement& element = Elements(state)[static_cast<std::size_t>(hit)];
  click.position = hit;
  if (shift) {
    SetSelected(state, &element, !IsElementSelected(element));
    return click;
  }
  if (!IsElementSelected(element)) {
    InvalidateSelection(*state);
    ClearSelection(state);
    SetSelected(state, &element, true);
    click.result = CanvasClickResult::kDragAfterHold;
    return click;
  }
  const std::uint32_t kind = FormElementKind(element);
  if (doubleClick) {
    const bool named = kind == kFormElementData || kind == kFormElementText || kind == kFormElementBarcode;
    click.result = named ? CanvasClickResult::kOpenElementInfo : CanvasClickResult::kOpenElementDialog;
    return click;
  }
  click.handle = HitHandle(*state, element, x, y);
  if (click.handle == 0) {
    click.result = CanvasClickResult::kDragSelection;
  } else if (kind == kFormElementLine) {
    click.result = CanvasClickResult::kDragLineEnd;
  } else {
    click.result = CanvasClickResult::kResize;
    click.ratio = PictureAspectRatio(element);
  }
  return click;
}

bool MoveSelection(DesignerState* state, std::int32_t dx, std::int32_t dy) {
  if (!state->layout) return false;
  const std::int32_t layoutDx = PixelsToLayoutX(*state, dx);
  const std::int32_t layoutDy = PixelsToLayoutY(*state, dy);
  const AppRect form = state->layout->form;
  bool bands[16] = {};
  for (const FormElement& element : Elements(state)) {
    if (!IsElementSelected(element)) continue;
    if (!StaysOnSheet(form, element.rect, layoutDx, layoutDy)) return false;
    const std::uint32_t band = FormElementBand(element);
    if ((layoutDy != 0 || DesignerSnaps(*state)) && IsLineBand(band)) bands[band] = true;
  }
  for (FormElement& element : Elements(state)) {
    if (IsElementSelected(element)) {
      MoveAndPlace(state, &element, layoutDx, layoutDy);
    } else if (element.variant == state->currentVariant && bands[FormElementBand(element)]) {
      MoveAndPlace(state, &element, 0, layoutDy);
    }
  }
  return true;
}

bool MoveSelectionWithUndo(DesignerState* state, std::int32_t dx, std::int32_t dy) {
  TakeUndoSnapshot(state, true);
  const bool moved = MoveSelection(state, dx, dy);
  TakeUndoSnapshot(state, false);
  return moved;
}

std::int32_t ArrowKeyStep(const DesignerState& state) {
  const double gridStep = DesignerSnaps(state) ? state.ppiX * DesignerGridSpacing(state) : 1.0;
  return static_cast<std::int32_t>(gridStep / 2 + 1);
}

bool ArrowKeyMove(DesignerState* state, std::int32_t command) {
  const std::int32_t step = ArrowKeyStep(*state);
  std::int32_t dx = 0, dy = 0;
  switch (command) {
    case kDesignerKeyRight: dx = step; break;
    case kDesignerKeyLeft: dx = -step; break;
    case kDesignerKeyDown: dy = step; break;
    case kDesignerKeyUp: dy = -step; break;
    default: return false;
  }
  if (state->selectionCount <= 0) return false;
  if (state->undoUnavailable) {
    TakeUndoSnapshot(state, true);
    TakeUndoSnapshot(state, false);
  }
  const bool moved = MoveSelection(state, dx, dy);
  // Undo takes the whole series of arrow moves back, and Undo again
  // brings the last of them.
  RefreshUndoSnapshot(state);
  return moved;
}

void FitPictureAspect(AppRect* rect, double ratio, std::int32_t handle) {
  if (ratio == 0 || handle < 1 || handle > 8) return;
  std::int32_t width = rect->right - rect->left;
  std::int32_t height = rect->bottom - rect->top;
  if (width / ratio <= height) {
    height = static_cast<std::int32_t>(width / ratio);
  } else {
    width = static_cast<std::int32_t>(ratio * height);
  }
  const bool keepsLeft = handle == 2 || handle == 4 || handle == 6 || handle == 8;
  const bool keepsTop = handle == 3 || handle == 4 || handle == 6 || handle == 8;
  if (keepsLeft) {
    rect->right = rect->left + width;
  } else {
    rect->left = rect->right - width;
  }
  if (keepsTop) {
    rect->bottom = rect->top + height;
  } else {
    rect->top = rect->bottom - height;
  }
}

double PictureAspectRatio(const FormElement& element) {
  PackedDibLayout dib;
  if (!IsPicture(element) || element.picture.empty() ||
      !PackedDibLayoutOf(element.picture.data(), element.picture.size(), &dib) || dib.height == 0) {
    return 0;
  }
  return static_cast<double>(dib.width) / std::abs(dib.height);
}

AppRect ResizedRect(const DesignerState& state, const FormElement& element, std::int32_t handle, std::int32_t dx,
                    std::int32_t dy) {
  AppRect rect = element.rect;
  MoveHandleEdges(&rect, handle, dx, dy, IsPicture(element));
  KeepResizeLimits(&rect, element.rect, state.layout ? state.layout->form : AppRect{0, 0, 0, 0});
  return rect;
}

void ApplyResize(DesignerState* state, std::int32_t position, std::int32_t handle, std::int32_t dx, std::int32_t dy,
                 double ratio) {
  if (!state->layout || position < 0 || static_cast<std::size_t>(position) >= Elements(state).size()) return;
  TakeUndoSnapshot(state, true);
  FormElement& dragged = Elements(state)[static_cast<std::size_t>(position)];
  InvalidateDesignerElement(*state, dragged);
  const AppRect before = dragged.rect;
  dragged.rect = ResizedRect(*state, dragged, handle, dx, dy);
  const bool movesTop = handle == 1 || handle == 2 || handle == 5;
  const std::int32_t bandDy = movesTop ? dragged.rect.top - before.top : dragged.rect.bottom - before.bottom;
  FitPictureAspect(&dragged.rect, ratio, handle);
  InvalidateDesignerElement(*state, dragged);
  const std::uint32_t band = FormElementBand(dragged);
  if (IsLineBand(band) && dy != 0) {
    for (std::size_t i = 0; i < Elements(state).size(); ++i) {
      FormElement& element = Elements(state)[i];
      if (static_cast<std::int32_t>(i) == position || element.variant != state->currentVariant ||
          FormElementBand(element) != band) {
        continue;
      }
      InvalidateDesignerElement(*state, element);
      element.rect = ResizedRect(*state, element, handle, 0, bandDy);
      InvalidateDesignerElement(*state, element);
    }
  }
  state->changed = true;
  TakeUndoSnapshot(state, false);
}

void LineEndForPointer(std::int32_t fixedX, std::int32_t fixedY, std::int32_t pointerX, std::int32_t pointerY,
                       std::int32_t* x, std::int32_t* y) {
  const double angle = std::atan2(std::abs(pointerY - fixedY), std::abs(pointerX - fixedX));
  const bool vertical = angle > kQuarterTurnHalf;
  *x = vertical ? fixedX : pointerX;
  *y = vertical ? pointerY : fixedY;
}

bool ApplyLineEnd(DesignerState* state, std::int32_t position, bool endFlag, std::int32_t x, std::int32_t y) {
  if (!state->layout || position < 0 || static_cast<std::size_t>(position) >= Elements(state).size()) return false;
  FormElement& line = Elements(state)[static_cast<std::size_t>(position)];
  const AppRect form = state->layout->form;
  x = std::clamp(x, 0, std::max(0, std::min(kDesignerSheetLimit, kDesignerSheetLimit - form.left)));
  y = std::clamp(y, 0, std::max(0, std::min(kDesignerSheetLimit, kDesignerSheetLimit - form.top)));
  const std::int32_t fixedX = endFlag ? line.rect.left : line.rect.right;
  const std::int32_t fixedY = endFlag ? line.rect.top : line.rect.bottom;
  std::int32_t movedX = 0, movedY = 0;
  LineEndForPointer(fixedX, fixedY, x, y, &movedX, &movedY);
  AppRect rect{std::min(fixedX, movedX), std::min(fixedY, movedY), std::max(fixedX, movedX),
               std::max(fixedY, movedY)};
  if (!AppRect_Differs(rect, line.rect)) return false;
  TakeUndoSnapshot(state, true);
  InvalidateDesignerElement(*state, line);
  line.rect = rect;
  InvalidateDesignerElement(*state, line);
  state->changed = true;
  TakeUndoSnapshot(state, false);
  return true;
}

void CreateElement(DesignerState* state, std::int32_t tool, std::int32_t x, std::int32_t y,
                   const NewElementDefaults& defaults) {
  if (!state->layout || tool < kDesignerToolText || tool > kDesignerToolLine) return;
  TakeUndoSnapshot(state, true);
  InvalidateSelection(*state);
  ClearSelection(state);
  FormElement element;
  element.rect = AppRect{x, y, x, y};
  element.borderWidth = 0;
  element.fillColour = 0;
  switch (tool) {
    case kDesignerToolText:
      SetFormElementKind(&element, kFormElementText);
      element.flags |= kFormFlagOwnText;
      element.borderWidth = 1;
      element.fillColour = kWhite;
      element.text = defaults.text;
      element.font = defaults.font;
      element.fontSize = defaults.fontSize;
      element.rect = AppRect{x - kNewTextHalfWidth, y - kNewTextHalfHeight, x + kNewTextHalfWidth,
                             y + kNewTextHalfHeight};
      break;
    case kDesignerToolPicture:
      SetFormElementKind(&element, kFormElementPicture);
      element.picture = defaults.picture;
      element.rect = AppRect{x - kNewPictureHalfSize, y - kNewPictureHalfSize, x + kNewPictureHalfSize,
                             y + kNewPictureHalfSize};
      FitPictureAspect(&element.rect, PictureAspectRatio(element), 4);
      break;
    default:
      SetFormElementKind(&element, tool == kDesignerToolRectangle ? kFormElementRectangle : kFormElementLine);
      element.font = 1;
      break;
  }
  element.flags |= kFormFlagSelected;
  element.variant = state->currentVariant;
  ConstrainPlacedElement(*state, &element, false, false);
  ++state->snapshotsSuppressed;
  InsertElement(state, element, 0);
}

void FinishCreatingElement(DesignerState* state) {
  SetEditingDone(state);
  TakeUndoSnapshot(state, false);
  state->currentTool = kDesignerToolSelect;
}

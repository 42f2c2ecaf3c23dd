// The form designer window (form_designer_window.h).
#include "forms/designer/form_designer_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/pictures.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "forms/designer/designer_canvas.h"
#include "forms/designer/designer_commands.h"
#include "forms/designer/designer_editing.h"
#include "forms/designer/designer_file.h"
#include "forms/designer/designer_geometry.h"
#include "forms/designer/designer_placement.h"
#include "forms/batch_window.h"
#include "forms/designer/designer_request.h"
#include "forms/designer/designer_undo.h"
#include "forms/designer/element_dialogs.h"
#include "forms/designer/clipboard_dib.h"
#include "forms/designer/element_font.h"
#include "forms/designer/element_properties.h"
#include "forms/designer/form_choices.h"
#include "forms/designer/form_setup_window.h"
#include "forms/designer/info_palette_window.h"
#include "forms/designer/insert_fields_dialog.h"
#include "forms/designer/save_form_as_window.h"
#include "forms/form_geometry.h"
#include "forms/form_preview_window.h"
#include "objects/batch_selection.h"
#include "objects/context_menus.h"
#include "objects/window_messages.h"
#include "services/packed_dib.h"
#include "setup/default_fonts_window.h"
#include "win/input.h"
#include "win/painting.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kCanvasField = 1;
constexpr std::int32_t kFirstToolField = 3;
constexpr std::int32_t kLastToolField = 7;
constexpr std::int32_t kVariantField = 16;
constexpr std::int32_t kHorizontalRuler = 102;
constexpr std::int32_t kVerticalRuler = 103;
constexpr std::int32_t kDoneButton = 1;
constexpr std::int32_t kSaveAsButton = 3;
constexpr std::int32_t kSaveButton = 4;
constexpr std::int32_t kInsertFieldsButton = 5;
constexpr std::int32_t kUndoButton = 10;
constexpr std::int32_t kFrontButton = 11;
constexpr std::int32_t kBackButton = 12;
constexpr std::int32_t kFormSetupButton = 13;
constexpr std::int32_t kPreviewButton = 14;
constexpr std::int32_t kFontButton = 15;
constexpr std::int32_t kProcOpen = 16;
constexpr std::int32_t kProcEditMenuItem = 11;
constexpr std::int32_t kProcFieldEdit = 9;
constexpr std::int32_t kEditField = 199;
constexpr std::int32_t kInputWithoutEditControl = 8;

constexpr std::int32_t kChooserKind = 200;

constexpr std::int16_t kToolPictures = 65;  // 'Ints': the pictures of tool fields 3 to 7
constexpr std::int16_t kVariantNames = 700;
constexpr std::int16_t kFieldNames = 4011;
constexpr std::int16_t kDesignerOpenItem = 7;
constexpr std::int16_t kNewTextItem = 8;
constexpr std::int16_t kNewPictureItem = 19;
constexpr std::int16_t kSaveChangesAlert = 4120;
constexpr std::int16_t kFormTypeNames = 4014;
constexpr std::int16_t kDesignerTitleTexts = 4017;
constexpr std::int16_t kTitleWordsItem = 1;
constexpr std::int16_t kShowGridPreference = 968;
constexpr std::int16_t kSnapToGridPreference = 969;
constexpr std::int32_t kHoldTicks = 250;  // a quarter second before a held click drags
constexpr std::int32_t kPageSteps = 8;    // Page Up and Page Down scroll two inches

constexpr gdi::COLORREF kCanvasBack = 0x00A0A0A0;
constexpr gdi::COLORREF kLightGrey = 0x00C0C0C0;
constexpr gdi::COLORREF kGridColour = 0x00E0D8D0;
constexpr gdi::COLORREF kToolFace = 0x00F0F0F0;

FormDesignerWindow* Controller() {
  WindowController** slot = KindControllerSlot(kFormDesignerKind);
  if (*slot == nullptr) *slot = new FormDesignerWindow();
  return static_cast<FormDesignerWindow*>(*slot);
}

DesignerState& State() { return TheDesigner(); }

bool Inside(const gdi::RECT& rect, gdi::POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// A pen of the width and colour selected into the port's context for the
// drawing's lifetime.
class PenScope {
 public:
  PenScope(gdi::HDC dc, int width, gdi::COLORREF colour)
      : dc_(dc), pen_(gdi::CreatePen(0, std::max(1, width), colour)), old_(gdi::SelectObject(dc, pen_)) {}
  ~PenScope() {
    gdi::SelectObject(dc_, old_);
    gdi::DeleteObject(pen_);
  }
  PenScope(const PenScope&) = delete;
  PenScope& operator=(const PenScope&) = delete;

 private:
  gdi::HDC dc_;
  gdi::HPEN pen_;
  gdi::HGDIOBJ old_;
};

void Fill(gdi::HDC dc, const gdi::RECT& rect, gdi::COLORREF colour) {
  gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
  gdi::FillRect(dc, &rect, brush);
  gdi::DeleteObject(brush);
}

void Frame(gdi::HDC dc, const gdi::RECT& rect, int width, gdi::COLORREF colour) {
  PenScope pen(dc, width, colour);
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_BRUSH));
  gdi::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  gdi::SelectObject(dc, oldBrush);
}

void Line(gdi::HDC dc, int x1, int y1, int x2, int y2, int width, gdi::COLORREF colour) {
  PenScope pen(dc, width, colour);
  gdi::MoveToEx(dc, x1, y1, nullptr);
  gdi::LineTo(dc, x2, y2);
}

gdi::RECT PixelRect(const DesignerState& state, const AppRect& rect) {
  const AppRect pixels = LayoutRectToPixels(state, rect);
  return gdi::RECT{std::min(pixels.left, pixels.right), std::min(pixels.top, pixels.bottom),
                   std::max(pixels.left, pixels.right), std::max(pixels.top, pixels.bottom)};
}

std::string ElementWords(const FormElement& element) {
  if (FormElementKind(element) == kFormElementText) return element.text.value_or("");
  return GetIndString(kFieldNames, static_cast<std::int16_t>(element.item)).c_str();
}

void DrawPicture(gdi::HDC dc, const FormElement& element, const gdi::RECT& rect) {
  PackedDibLayout dib;
  if (element.picture.empty() || !PackedDibLayoutOf(element.picture.data(), element.picture.size(), &dib)) {
    Frame(dc, rect, 1, 0);
    Line(dc, rect.left, rect.top, rect.right, rect.bottom, 1, 0);
    return;
  }
  gdi::StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, dib.width,
                     std::abs(dib.height), element.picture.data() + dib.bitsOffset,
                     reinterpret_cast<const gdi::BITMAPINFO*>(element.picture.data()), gdi::DIB_RGB_COLORS,
                     gdi::SRCCOPY);
}

void DrawBorders(gdi::HDC dc, const FormElement& element, const gdi::RECT& rect) {
  const int pen = element.borderWidth + (IsElementSelected(element) ? 1 : 0);
  const std::uint32_t sides = kFormFlagBorderLeft | kFormFlagBorderRight | kFormFlagBorderTop | kFormFlagBorderBottom;
  if ((element.flags & kFormFlagRounded) != 0) {
    PenScope scope(dc, pen, element.borderColour);
    gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_BRUSH));
    gdi::RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, 20, 20);
    gdi::SelectObject(dc, oldBrush);
  } else if ((element.flags & sides) == sides) {
    Frame(dc, rect, pen, element.borderColour);
  } else {
    if ((element.flags & kFormFlagBorderLeft) != 0) Line(dc, rect.left, rect.top, rect.left, rect.bottom, pen, element.borderColour);
    if ((element.flags & kFormFlagBorderRight) != 0) Line(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom, pen, element.borderColour);
    if ((element.flags & kFormFlagBorderTop) != 0) Line(dc, rect.left, rect.top, rect.right, rect.top, pen, element.borderColour);
    if ((element.flags & kFormFlagBorderBottom) != 0) Line(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, pen, element.borderColour);
  }
}

void DrawHandles(gdi::HDC dc, const DesignerState& state, const FormElement& element) {
  const std::uint32_t kind = FormElementKind(element);
  if (kind == kFormElementLine) {
    const AppRect p = LayoutRectToPixels(state, element.rect);
    const int reach = element.font + 2;
    Frame(dc, gdi::RECT{p.left - reach, p.top - reach, p.left + reach, p.top + reach}, 1, 0);
    Frame(dc, gdi::RECT{p.right - reach, p.bottom - reach, p.right + reach, p.bottom + reach}, 1, 0);
    return;
  }
  const gdi::RECT rect = PixelRect(state, element.rect);
  const int side = kind == kFormElementRectangle ? 2 * (element.font + 1) : 4;
  Frame(dc, rect, 1, 0);
  for (const AppRect& handle : HandleRects(AppRect{rect.left, rect.top, rect.right, rect.bottom}, side)) {
    Frame(dc, gdi::RECT{handle.left, handle.top, handle.right, handle.bottom}, 2, 0);
  }
}

void DrawDesignerElement(gdi::HDC dc, const DesignerState& state, const FormElement& element) {
  const gdi::RECT rect = PixelRect(state, element.rect);
  const std::uint32_t kind = FormElementKind(element);
  switch (kind) {
    case kFormElementPicture:
      DrawPicture(dc, element, rect);
      break;
    case kFormElementRectangle:
      Frame(dc, rect, element.font, element.borderColour);
      break;
    case kFormElementLine: {
      const AppRect p = LayoutRectToPixels(state, element.rect);
      Line(dc, p.left, p.top, p.right, p.bottom, element.font + (IsElementSelected(element) ? 1 : 0), element.borderColour);
      break;
    }
    default: {
      if (element.fillColour != kWhite) Fill(dc, rect, element.fillColour);
      SetTextStyle(DataFont.fontNumber, static_cast<std::uint16_t>(element.fontStyle),
                   element.fontSize > 0 ? element.fontSize : DataFont.pointSize);
      gdi::SetTextColor(dc, element.textColour);
      gdi::SetBkMode(dc, gdi::TRANSPARENT);
      const std::string words = ElementWords(element);
      gdi::RECT inside = rect;
      const std::uint32_t justification = FormElementJustification(element);
      const gdi::UINT align = justification == kFormJustifyCentre ? gdi::DT_CENTER
                              : justification == kFormJustifyLeft ? gdi::DT_LEFT
                                                                   : gdi::DT_RIGHT;
      gdi::DrawText(dc, words.c_str(), static_cast<int>(words.size()), &inside,
                    align | (justification == kFormJustifyDecimal ? gdi::DT_SINGLELINE : gdi::DT_WORDBREAK));
      DrawBorders(dc, element, rect);
      if (!IsElementSelected(element) && IsZeroOrFive(static_cast<std::int32_t>(kind))) Frame(dc, rect, 1, kLightGrey);
      break;
    }
  }
  if (element.variant != state.currentVariant) {
    for (int y = rect.top; y < rect.bottom; y += 2) Line(dc, rect.left, y, rect.right, y, 1, kLightGrey);
  }
  if (IsElementSelected(element)) DrawHandles(dc, state, element);
}

bool DrawnOnCanvas(const DesignerState& state, const FormElement& element) {
  return IsElementShown(element) && (element.variant == 0 || element.variant == state.currentVariant);
}

// Whether anything the element draws can fall in the area: its pixel
// rectangle widened past its widest pen, border and handles.
bool ReachesArea(const DesignerState& state, const FormElement& element, const gdi::RECT& area) {
  const std::uint32_t kind = FormElementKind(element);
  const int pen = kind == kFormElementLine || kind == kFormElementRectangle ? element.font : element.borderWidth;
  const int margin = 2 * (std::max(0, pen) + 1) + 4;
  const gdi::RECT r = PixelRect(state, element.rect);
  return r.left - margin < area.right && r.right + margin > area.left && r.top - margin < area.bottom &&
         r.bottom + margin > area.top;
}

void DrawGrid(gdi::HDC dc, const DesignerState& state, const gdi::RECT& form) {
  const double spacing = DesignerGridSpacing(state);
  if (!state.grid.show || spacing <= 0) return;
  const int stepX = std::max(2, RoundHalfAwayFromZero(state.ppiX * spacing));
  const int stepY = std::max(2, RoundHalfAwayFromZero(state.ppiY * spacing));
  for (int x = form.left + stepX; x < form.right; x += stepX) Line(dc, x, form.top, x, form.bottom, 1, kGridColour);
  for (int y = form.top + stepY; y < form.bottom; y += stepY) Line(dc, form.left, y, form.right, y, 1, kGridColour);
}

void DrawCanvas(gdi::HDC dc, const DesignerState& state, const gdi::RECT& canvas) {
  const int saved = SaveDCState(dc);
  gdi::IntersectClipRect(dc, canvas.left, canvas.top, canvas.right, canvas.bottom);
  Fill(dc, canvas, kCanvasBack);
  const AppRect& sheetForm = state.layout->form;
  const gdi::RECT form = PixelRect(state, AppRect{0, 0, sheetForm.right - sheetForm.left, sheetForm.bottom - sheetForm.top});
  Fill(dc, form, kWhite);
  Frame(dc, form, 1, 0);
  Line(dc, form.left + 3, form.bottom + 1, form.right + 1, form.bottom + 1, 3, 0);
  Line(dc, form.right + 1, form.top + 3, form.right + 1, form.bottom + 1, 3, 0);
  DrawGrid(dc, state, form);
  // Only what reaches the area being painted is drawn: the rest would be
  // clipped away.
  gdi::RECT painted{};
  gdi::GetClipBox(dc, &painted);
  for (const std::uint32_t band : {kFormBandFirst, kFormBandBody, kFormBandLines, kFormBandVoucherLines, kFormBandKept,
                                   kFormBandFoot}) {
    for (const FormElement& element : state.layout->elements) {
      if (FormElementBand(element) == band && DrawnOnCanvas(state, element) && ReachesArea(state, element, painted))
        DrawDesignerElement(dc, state, element);
    }
  }
  RestoreDCState(dc, saved);
}

// Inch (or centimetre) marks along one ruler, numbered.
void DrawRuler(gdi::HDC dc, const gdi::RECT& ruler, bool across, const DesignerState& state) {
  if (gdi::RectVisible(dc, &ruler) == 0) return;  // not being painted: a canvas redraw
  Fill(dc, ruler, kWhite);
  Frame(dc, ruler, 1, 0);
  const bool metric = state.grid.metric;
  const double unit = (across ? state.ppiX : state.ppiY) / (metric ? 2.54 : 1.0);
  const int divisions = metric ? 5 : 8;
  const int origin = across ? LayoutXToPixels(state, 0) : LayoutYToPixels(state, 0);
  const int saved = SaveDCState(dc);
  gdi::IntersectClipRect(dc, ruler.left, ruler.top, ruler.right, ruler.bottom);
  SetTextStyle(DataFont.fontNumber, 0, 7);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  for (int n = 0; n < (metric ? 54 : 21); ++n) {
    for (int j = 0; j < divisions; ++j) {
      const int at = origin + RoundHalfAwayFromZero(unit * (n + static_cast<double>(j) / divisions));
      const int length = j == 0 ? 12 : metric ? 1 : (j % 2 == 1 ? 1 : j == 4 ? 6 : 3);
      if (across) {
        Line(dc, at, ruler.bottom - length, at, ruler.bottom, 1, 0);
      } else {
        Line(dc, ruler.right - length, at, ruler.right, at, 1, 0);
      }
    }
    const std::string label = std::to_string(n);
    const int base = origin + RoundHalfAwayFromZero(unit * n);
    if (across) {
      gdi::TextOut(dc, base + 4, ruler.top + 1, label.c_str(), static_cast<int>(label.size()));
    } else {
      gdi::TextOut(dc, ruler.left + 1, base + 4, label.c_str(), static_cast<int>(label.size()));
    }
  }
  RestoreDCState(dc, saved);
}

// A tool field: the tool's picture centred on the tools' face, inverted
// for the current tool.
void DrawToolField(gdi::HDC dc, std::int32_t own, std::int32_t tool, std::int32_t picture, bool current) {
  const gdi::RECT rect = GetFieldRectById(kFirstToolField + tool, own);
  if (gdi::RectVisible(dc, &rect) == 0) return;
  Fill(dc, rect, kToolFace);
  Frame(dc, rect, 1, 0);
  const gdi::RECT inclusive{rect.left + 1, rect.top + 1, rect.right - 2, rect.bottom - 2};
  DrawPictureCentred(picture, 0, &inclusive);
  if (!current) return;
  const gdi::RECT inside{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  gdi::InvertRect(dc, &inside);
}

void Invalidate(std::int32_t own, std::int32_t field) {
  const gdi::RECT rect = GetFieldRectById(field, own);
  win::InvalidateRect(AppWindows[own].hwnd, &rect, win::TRUE);
}

// The grid as the company's preferences, the user's grid spacing and the
// system's measurement setting have it. Form Setup changes them while the
// designer is open, so each click, key and drawing reads them afresh.
void ReadGridSettings(DesignerState* state) {
  state->grid.show = GetPreferenceFlag(kShowGridPreference) != 0;
  state->grid.snap = GetPreferenceFlag(kSnapToGridPreference) != 0;
  state->grid.metric = UsesMetric() != 0;
  state->grid.index = LoadDesignerGridIndex();
}

// The program's picture a new picture element starts with, as a packed
// bitmap; empty when the resource is missing or holds no bitmap.
std::vector<std::uint8_t> NewElementPicture() {
  void* block = LoadBitmapResourceCopy(nullptr, GetIndString(kDesignerMessageList, kNewPictureItem).c_str());
  if (block == nullptr) return {};
  std::vector<std::uint8_t> picture =
      CopyPackedDib(static_cast<const std::uint8_t*>(block), static_cast<std::size_t>(GetHandleSize(block)));
  DisposeHandle(block);
  return picture;
}

// The form type's name, the title's own words and the layout's name, as
// "Service Invoice Layout - Our Invoice"; without the name when the
// designer was asked for the form type's standard layout by no name.
std::string DesignerTitle(std::int32_t formType, const FormLayoutEntry& entry) {
  std::string title = GetIndString(kFormTypeNames, static_cast<std::int16_t>(formType + 1)).c_str();
  title += GetIndString(kDesignerTitleTexts, kTitleWordsItem).c_str();
  return entry.name.empty() ? title : title + " - " + entry.name;
}

// Back to the window the designer was opened from. The batch filter window
// comes back on the group of the form type designed, unless a batch window
// of another group is open.
void ReturnToCaller() {
  FormDesignerRequest& request = CurrentDesignerRequest();
  const std::int32_t returning = request.returningWindow;
  request.returningWindow = 0;
  if (returning == kReturnToChooser) PostAppEvent(kOpenKindQueue, kChooserKind);
  if (returning != kReturnToBatchPrinting) return;
  const std::int32_t group = FormGroupOfType(request.formType);
  BatchSelection& selection = CurrentBatchSelection();
  if (FindWindowSlot(kFormsBatchWindowKind) < 0) selection.formGroup = group;
  if (selection.formGroup == group) PostAppEvent(kOpenKindQueue, kFormsBatchFilterKind);
}

}  // namespace

FormDesignerWindow::FormDesignerWindow() : WindowController(kFormDesignerKind) {}

std::int32_t FormDesignerWindow::OnOpen() {
  FormDesignerRequest& request = CurrentDesignerRequest();
  DesignerState& state = State();
  const bool wasOpen = ControllerWindowIndex() != -1;
  if (wasOpen && !request.reopenAfterSave) {
    AlertFromStringList(kDesignerMessageList, kDesignerOpenItem);
    return 0;
  }
  request.reopenAfterSave = false;
  if (!wasOpen && WindowController::OnOpen() == 0) return 0;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  std::int16_t ppiX = 0, ppiY = 0;
  ScreenPixelsPerInch(&ppiX, &ppiY);
  UsableScreenScale(ppiX, ppiY, &state.ppiX, &state.ppiY);
  ResetDesignerUndo(&state);
  ClearSelection(&state);
  if (!LoadDesignerLayout(&state, request)) {
    state.layout.reset();
    ReturnToCaller();
    PostClose();
    return 0;
  }
  ReadGridSettings(&state);
  // The window edits without an edit control, so the Edit menu's commands
  // come to its field-edit procedure.
  AppWindows[own].editFieldId = kEditField;
  AppWindows[own].editInputKind = kInputWithoutEditControl;
  scrollAcross_ = scrollDown_ = 0;
  PlaceCanvas();
  SetTitle(DesignerTitle(state.formType, state.entry).c_str());
  UpdateButtons();
  InvalidateWindowClient(own);
  return 1;
}

std::int32_t FormDesignerWindow::OnClose() {
  DesignerState& state = State();
  if (state.changed) {
    ConfirmForCurrentWindow(false);
    if (ProgramFailureFlag != 0) return 0;
  }
  ResetDesignerUndo(&state);
  state.layout.reset();
  state.savedLayout.reset();
  state.fieldList.clear();
  state.canvasWindow = nullptr;
  state.changed = false;
  ReturnToCaller();
  return WindowController::OnClose();
}

void FormDesignerWindow::PlaceCanvas() {
  DesignerState& state = State();
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const gdi::RECT canvas = GetFieldRectById(kCanvasField, own);
  state.canvasWindow = AppWindows[own].hwnd;
  state.canvasRect = AppRect{canvas.left, canvas.top, canvas.right, canvas.bottom};
  ComputeDesignerOffsets(&state, canvas.left, DesignerScrollStep(state.ppiX), scrollAcross_, canvas.top,
                         DesignerScrollStep(state.ppiY), scrollDown_);
}

void FormDesignerWindow::Scroll(std::int32_t stepsAcross, std::int32_t stepsDown) {
  DesignerState& state = State();
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1 || !DesignerHasLayout(state)) return;
  // The sheet's twenty inches less what the canvas shows, in steps.
  const std::int32_t stepX = DesignerScrollStep(state.ppiX), stepY = DesignerScrollStep(state.ppiY);
  const std::int32_t lastAcross =
      std::max(0, (kDesignerSheetLimit / 1000 * state.ppiX - (state.canvasRect.right - state.canvasRect.left)) / stepX + 1);
  const std::int32_t lastDown =
      std::max(0, (kDesignerSheetLimit / 1000 * state.ppiY - (state.canvasRect.bottom - state.canvasRect.top)) / stepY + 1);
  scrollAcross_ = std::clamp(scrollAcross_ + stepsAcross, 0, lastAcross);
  scrollDown_ = std::clamp(scrollDown_ + stepsDown, 0, lastDown);
  PlaceCanvas();
  InvalidateWindowClient(own);
}

void FormDesignerWindow::UpdateButtons() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const DesignerState& state = State();
  if (win::HWND undo = FindChildWindowById(kUndoButton, own)) win::EnableWindow(undo, DesignerCanUndo(state));
  for (const std::int32_t id : {kFrontButton, kBackButton, kFontButton}) {
    if (win::HWND button = FindChildWindowById(id, own)) win::EnableWindow(button, state.selectionCount > 0);
  }
}

void FormDesignerWindow::ChooseTool(std::int32_t tool) {
  DesignerState& state = State();
  const std::int32_t own = ControllerWindowIndex();
  if (tool == state.currentTool || own == -1) return;
  Invalidate(own, kFirstToolField + state.currentTool);
  Invalidate(own, kFirstToolField + tool);
  state.currentTool = tool;
}

namespace {

// Outlines drawn inverted over the canvas while the mouse is tracked, so
// that drawing them again takes them away.
class TrackedOutlines {
 public:
  explicit TrackedOutlines(const DesignerState& state) : dc_(GetPortDC(&release_)) {
    if (dc_ == nullptr) return;
    saved_ = SaveDCState(dc_);
    gdi::IntersectClipRect(dc_, state.canvasRect.left + 2, state.canvasRect.top + 2, state.canvasRect.right,
                           state.canvasRect.bottom);
    gdi::SetROP2(dc_, gdi::R2_NOT);
    gdi::SelectObject(dc_, gdi::GetStockObject(gdi::NULL_BRUSH));
  }
  ~TrackedOutlines() {
    if (dc_ == nullptr) return;
    RestoreDCState(dc_, saved_);
    if (release_) ReleasePortDC(dc_);
  }
  TrackedOutlines(const TrackedOutlines&) = delete;
  TrackedOutlines& operator=(const TrackedOutlines&) = delete;

  void Frames(const std::vector<AppRect>& rects) {
    if (dc_ == nullptr) return;
    for (const AppRect& r : rects) gdi::Rectangle(dc_, r.left, r.top, r.right, r.bottom);
  }
  void Segment(gdi::POINT from, gdi::POINT to) {
    if (dc_ == nullptr) return;
    gdi::MoveToEx(dc_, from.x, from.y, nullptr);
    gdi::LineTo(dc_, to.x, to.y);
  }

 private:
  bool release_ = false;
  gdi::HDC dc_;
  int saved_ = 0;
};

std::vector<AppRect> SelectionOutlines(const DesignerState& state) {
  std::vector<AppRect> outlines;
  for (const FormElement& element : state.layout->elements) {
    if (!IsElementSelected(element)) continue;
    const gdi::RECT r = PixelRect(state, element.rect);
    outlines.push_back(AppRect{r.left, r.top, std::max(r.right, r.left + 1), std::max(r.bottom, r.top + 1)});
  }
  return outlines;
}

// The sheet in canvas pixels: the form's top-left to twenty inches on.
AppRect SheetPixels(const DesignerState& state) {
  const AppRect& form = state.layout->form;
  return AppRect{LayoutXToPixels(state, -form.left), LayoutYToPixels(state, -form.top),
                 LayoutXToPixels(state, kDesignerSheetLimit - form.left),
                 LayoutYToPixels(state, kDesignerSheetLimit - form.top)};
}

// The outline of the element resized by the pointer's movement.
std::vector<AppRect> ResizeOutline(const DesignerState& state, std::int32_t position, std::int32_t handle,
                                   gdi::POINT moved) {
  const FormElement& element = state.layout->elements[static_cast<std::size_t>(position)];
  const AppRect rect = ResizedRect(state, element, handle, PixelsToLayoutX(state, moved.x), PixelsToLayoutY(state, moved.y));
  const gdi::RECT r = PixelRect(state, rect);
  return {AppRect{r.left, r.top, r.right, r.bottom}};
}

// Follows the pointer until the button is released, showing the drag's
// outlines; answers the movement the outlines made.
gdi::POINT FollowPointer(const DesignerState& state, CanvasClickResult result, std::int32_t position,
                         std::int32_t handle, gdi::POINT start, gdi::POINT* now) {
  TrackedOutlines shown(state);
  gdi::POINT moved{0, 0};
  std::vector<AppRect> outlines;
  if (result == CanvasClickResult::kDragSelection || result == CanvasClickResult::kDragAfterHold) {
    outlines = SelectionOutlines(state);
  } else if (result == CanvasClickResult::kResize) {
    outlines = ResizeOutline(state, position, handle, moved);
  }
  const AppRect bounds = SheetPixels(state);
  const AppRect line = LayoutRectToPixels(state, state.layout->elements[static_cast<std::size_t>(position)].rect);
  const gdi::POINT fixed = handle == 2 ? gdi::POINT{line.left, line.top} : gdi::POINT{line.right, line.bottom};
  auto draw = [&]() {
    if (result == CanvasClickResult::kDragLineEnd) {
      shown.Segment(fixed, *now);
    } else {
      shown.Frames(outlines);
    }
  };
  draw();
  MousePoint& last = DesignerMousePoint();
  MousePoint_Set(&last, *now);
  while (StillDown()) {
    gdi::POINT at{};
    GetMouse(&at);
    if (!MousePoint_Differs(last, at)) continue;
    draw();
    std::int32_t dx = at.x - start.x - moved.x, dy = at.y - start.y - moved.y;
    if (result == CanvasClickResult::kResize || result == CanvasClickResult::kDragLineEnd) {
      moved = gdi::POINT{at.x - start.x, at.y - start.y};
      if (result == CanvasClickResult::kResize) outlines = ResizeOutline(state, position, handle, moved);
    } else if (ClampOutlineMove(&dx, &dy, bounds, &outlines)) {
      moved.x += dx;
      moved.y += dy;
    }
    MousePoint_Assign(&last, at);
    *now = at;
    draw();
  }
  draw();
  GetMouse(now);
  MousePoint_Assign(&last, *now);
  return moved;
}

}  // namespace

void FormDesignerWindow::Track(std::int32_t result, std::int32_t position, std::int32_t handle, double ratio,
                               gdi::POINT start) {
  DesignerState& state = State();
  gdi::POINT now = start;
  if (result == static_cast<std::int32_t>(CanvasClickResult::kDragAfterHold)) {
    const win::DWORD until = win::GetTickCount() + kHoldTicks;
    while (StillDown() && win::GetTickCount() < until) GetMouse(&now);
    if (!StillDown()) return;
  }
  const gdi::POINT moved = FollowPointer(state, static_cast<CanvasClickResult>(result), position, handle, start, &now);
  const gdi::RECT canvas{state.canvasRect.left, state.canvasRect.top, state.canvasRect.right, state.canvasRect.bottom};
  if (!Inside(canvas, now) || (moved.x == 0 && moved.y == 0 && now.x == start.x && now.y == start.y)) return;
  const std::int32_t dx = moved.x, dy = moved.y;
  switch (static_cast<CanvasClickResult>(result)) {
    case CanvasClickResult::kDragSelection:
    case CanvasClickResult::kDragAfterHold:
      MoveSelectionWithUndo(&state, dx, dy);
      break;
    case CanvasClickResult::kResize:
      ApplyResize(&state, position, handle, PixelsToLayoutX(state, now.x - start.x), PixelsToLayoutY(state, now.y - start.y),
                  ratio);
      break;
    case CanvasClickResult::kDragLineEnd: {
      std::int32_t x = 0, y = 0;
      PixelsToLayoutPoint(state, now.x, now.y, &x, &y);
      ApplyLineEnd(&state, position, handle == 2, x, y);
      break;
    }
    default: break;
  }
}

void FormDesignerWindow::ClickCanvasAt(gdi::POINT point) {
  DesignerState& state = State();
  ReadGridSettings(&state);
  std::int32_t x = 0, y = 0;
  PixelsToLayoutPoint(state, point.x, point.y, &x, &y);
  const bool doubleClick = IsSecondClickOnField(kCanvasField) != 0;
  if (state.currentTool != kDesignerToolSelect) {
    ResetDesignerUndo(&state);
    NewElementDefaults defaults;
    defaults.text = GetIndString(kDesignerMessageList, kNewTextItem).c_str();
    const FontSetting formsFont = GetFormsFontSetting();
    defaults.font = formsFont.fontIndex;
    defaults.fontSize = formsFont.size;
    const std::int32_t tool = state.currentTool;
    if (tool == kDesignerToolPicture) defaults.picture = NewElementPicture();
    CreateElement(&state, tool, x, y, defaults);
    if (tool == kDesignerToolRectangle) Track(static_cast<std::int32_t>(CanvasClickResult::kResize), 0, 4, 0, point);
    if (tool == kDesignerToolLine) Track(static_cast<std::int32_t>(CanvasClickResult::kDragLineEnd), 0, 2, 0, point);
    const std::int32_t own = ControllerWindowIndex();
    Invalidate(own, kFirstToolField + tool);
    Invalidate(own, kFirstToolField);
    FinishCreatingElement(&state);
    InvalidateDesignerCanvas(state);
    return;
  }
  const bool shift = (win::GetKeyState(win::VK_SHIFT) & 0x8000) != 0;
  const CanvasClick click = ClickCanvas(&state, x, y, shift, doubleClick);
  switch (click.result) {
    case CanvasClickResult::kOpenElementInfo:
      PostAppEvent(kOpenKindForValueQueue, kInfoPaletteKind, click.position);
      break;
    case CanvasClickResult::kOpenElementDialog:
      EditElement(click.position);
      break;
    case CanvasClickResult::kOpenFormSetup:
      OpenSetup();
      break;
    case CanvasClickResult::kNothing:
      break;
    default:
      Track(static_cast<std::int32_t>(click.result), click.position, click.handle, click.ratio, point);
      break;
  }
  InvalidateDesignerCanvas(state);
}

std::int32_t FormDesignerWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1 || !DesignerHasLayout(State())) return 0;
  const std::int32_t id = GetFieldIdAt(fieldIndex, own);
  if (id == kCanvasField) {
    gdi::POINT point{};
    GetMouse(&point);
    ClickCanvasAt(point);
  } else if (id >= kFirstToolField && id <= kLastToolField) {
    ChooseTool(id - kFirstToolField);
  } else if (id == kVariantField && !State().variantPopupDisabled) {
    const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kVariantNames, State().currentVariant + 1);
    if (chosen > 0 && SelectDesignerVariant(&State(), static_cast<std::int16_t>(chosen - 1))) Invalidate(own, kVariantField);
  } else {
    return 0;
  }
  UpdateButtons();
  return 1;
}

void FormDesignerWindow::EditElement(std::int32_t index) {
  DesignerState& state = State();
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1 || index < 0 || index >= static_cast<std::int32_t>(state.layout->elements.size())) return;
  const FormElement posted = state.layout->elements[static_cast<std::size_t>(index)];
  TakeUndoSnapshot(&state, true);
  if (EditElementProperties(ElementDialogOwner(), &*state.layout, index, posted) == ElementEditResult::kApplied) {
    TakeUndoSnapshot(&state, false);
    UpdateChangedMark(&state);
  }
  InvalidateDesignerCanvas(state);
}

void FormDesignerWindow::ApplyInfo(std::int32_t index, const InfoPaletteWork& work, bool accept) {
  DesignerState& state = State();
  if (!DesignerHasLayout(state)) return;
  TakeUndoSnapshot(&state, true);
  if (ApplyInfoPalette(&*state.layout, index, work, accept, state.currentVariant) == ElementEditResult::kApplied) {
    TakeUndoSnapshot(&state, false);
    UpdateChangedMark(&state);
  }
  InvalidateDesignerCanvas(state);
  UpdateButtons();
}

void ApplyDesignerInfoPalette(std::int32_t index, const InfoPaletteWork& work, bool accept) {
  if (Controller()->ControllerWindowIndex() != -1) Controller()->ApplyInfo(index, work, accept);
}

// Form Setup works on a copy of the layout; what its OK changes comes back
// as one undo step.
void FormDesignerWindow::OpenSetup() {
  const DesignerState& state = State();
  if (!state.layout) return;
  OpenFormSetup(state.formType, *state.layout, [](const FormLayout& changed) {
    DesignerState& designer = State();
    if (!designer.layout) return;
    TakeUndoSnapshot(&designer, true);
    *designer.layout = changed;
    designer.selectionCount = CountSelectedElements(*designer.layout);
    TakeUndoSnapshot(&designer, false);
    UpdateChangedMark(&designer);
    InvalidateDesignerCanvas(designer);
    Controller()->UpdateButtons();
  });
}

void FormDesignerWindow::ChooseFont() {
  DesignerState& state = State();
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  TakeUndoSnapshot(&state, true);
  if (FormDesigner_ChooseElementFont(AppWindows[own].hwnd, &*state.layout, state.currentVariant)) {
    TakeUndoSnapshot(&state, false);
    UpdateChangedMark(&state);
  }
}

// The field chosen in Insert Fields goes in selected, below and right of
// the first selected element (or near the form's corner), as one undo step.
void FormDesignerWindow::InsertFields() {
  DesignerState& state = State();
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1 || ProgramFailureFlag != 0 || !DesignerHasLayout(state)) return;
  const std::int32_t position = ChooseFieldToInsert(AppWindows[own].hwnd, state.fieldList, state.currentVariant);
  if (position == 0) return;
  InsertChosenFields(&state, {position});
  UpdateChangedMark(&state);
}

void FormDesignerWindow::FillSelectedFields() {
  DesignerState& state = State();
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1 || !DesignerHasLayout(state)) return;
  FillSelection(&state, ChooseFormColor(AppWindows[own].hwnd, SelectionFillColour(state)));
  UpdateButtons();
}

void FormDesignerWindow::SaveAs() {
  const DesignerState& state = State();
  OpenSaveFormAs(state.formType, *state.layout, state.entry);
}

bool FormDesignerWindow::Save() {
  DesignerState& state = State();
  if (state.layoutSource != kLayoutSourceCustom) {
    SaveAs();
    return false;
  }
  return SaveDesignerLayoutInPlace(&state);
}

void FormDesignerWindow::Done() {
  DesignerState& state = State();
  if (state.changed) {
    const std::int16_t answer = AlertKind2(kSaveChangesAlert);
    if (answer == 3) return;
    if (answer == 1) {
      // A standard layout is saved under a name of the user's; the designer stays.
      if (state.layoutSource != kLayoutSourceCustom) {
        SaveAs();
        return;
      }
      if (!SaveDesignerLayoutInPlace(&state)) return;
    }
    state.changed = false;
  }
  PostClose();
}

std::int32_t FormDesignerWindow::OnItemHit(win::HWND control) {
  DesignerState& state = State();
  switch (GetControlId(control)) {
    case kDoneButton: Done(); break;
    case kSaveAsButton: SaveAs(); break;
    case kPreviewButton:
      if (state.layout) FormPreview_ShowLayout(state.formType, *state.layout);
      break;
    case kSaveButton: Save(); break;
    case kInsertFieldsButton: InsertFields(); break;
    case kUndoButton: DesignerUndo(&state); break;
    case kFrontButton: BringSelectionToFront(&state); break;
    case kBackButton: SendSelectionToBack(&state); break;
    case kFormSetupButton: OpenSetup(); break;
    case kFontButton: ChooseFont(); break;
    default: return WindowController::OnItemHit(control);
  }
  InvalidateDesignerCanvas(state);
  UpdateButtons();
  return 1;
}

std::int32_t FormDesignerWindow::OnKey(KeyEvent key) {
  DesignerState& state = State();
  std::int32_t command = 0;
  switch (key.character - kKeyNoCharacter) {
    case win::VK_RIGHT: command = kDesignerKeyRight; break;
    case win::VK_LEFT: command = kDesignerKeyLeft; break;
    case win::VK_DOWN: command = kDesignerKeyDown; break;
    case win::VK_UP: command = kDesignerKeyUp; break;
    case win::VK_DELETE: command = kDesignerCommandDelete; break;
    default: break;
  }
  const bool across = (win::GetKeyState(win::VK_CONTROL) & 0x8000) != 0;
  if (key.character - kKeyNoCharacter == win::VK_NEXT || key.character - kKeyNoCharacter == win::VK_PRIOR) {
    const std::int32_t steps = key.character - kKeyNoCharacter == win::VK_NEXT ? kPageSteps : -kPageSteps;
    Scroll(across ? steps : 0, across ? 0 : steps);
    return 1;
  }
  if (key.character == '\b') command = kDesignerCommandDelete;
  if (command == 0 || !DesignerHasLayout(state)) return 0;
  ReadGridSettings(&state);
  DesignerEditCommand(&state, command);
  InvalidateDesignerCanvas(state);
  UpdateButtons();
  return 1;
}

std::int32_t FormDesignerWindow::OnSelectAll(std::int32_t flag) {
  if (flag != 0 || !DesignerHasLayout(State())) return 0;
  SelectAllElements(&State());
  UpdateButtons();
  return 1;
}

std::int32_t FormDesignerWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  DesignerState& state = State();
  if (own == -1 || !DesignerHasLayout(state)) return 0;
  ReadGridSettings(&state);
  gdi::HDC dc = CurrentPortDC();
  if (dc == nullptr) return 0;
  gdi::COLORREF text = 0, back = 0;
  SavePortColours(&text, &back);
  SetTextStyle(LabelFont.fontNumber, 0, LabelFont.pointSize);
  const std::vector<std::int16_t> pictures = LoadCountedInt16List("Ints", kToolPictures);
  for (std::int32_t tool = kDesignerToolSelect; tool <= kDesignerToolLine; ++tool) {
    const std::int32_t picture = static_cast<std::size_t>(tool) < pictures.size() ? pictures[static_cast<std::size_t>(tool)] : 0;
    DrawToolField(dc, own, tool, picture, tool == state.currentTool);
  }
  if (!state.variantPopupDisabled) {
    const gdi::RECT variant = GetFieldRectById(kVariantField, own);
    DrawPopupFieldDefault(&variant, GetIndString(kVariantNames, state.currentVariant + 1).c_str(), 0);
  }
  DrawRuler(dc, GetFieldRectById(kHorizontalRuler, own), true, state);
  DrawRuler(dc, GetFieldRectById(kVerticalRuler, own), false, state);
  const gdi::RECT canvas = GetFieldRectById(kCanvasField, own);
  Frame(dc, gdi::RECT{canvas.left - 1, canvas.top - 1, canvas.right + 1, canvas.bottom + 1}, 1, 0);
  DrawCanvas(dc, state, canvas);
  SetPortColours(text, back);
  return 1;
}

void FormDesignerWindow::EditMenuCommand(std::int32_t command) {
  DesignerState& state = State();
  if (!DesignerHasLayout(state) || command < kDesignerCommandUndo || command > kDesignerCommandClear) return;
  DesignerEditCommand(&state, command);
  InvalidateDesignerCanvas(state);
  UpdateButtons();
}

void FormDesignerWindow::DeleteForm() {
  if (!DeleteDesignerLayoutFile(&State())) return;
  PostClose();
}

void RegisterFormDesignerWindow() {
  SetDesignerFillColourCommand([] { Controller()->FillSelectedFields(); });
  RegisterKindProc(kProcOpen, kFormDesignerKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(kProcFieldEdit, kFormDesignerKind, [](std::int32_t command) { Controller()->EditMenuCommand(command); });
  // Edit-menu item 7 deletes a custom layout's file.
  RegisterKindProc(kProcEditMenuItem, kFormDesignerKind, [](std::int32_t setUp) {
    if (setUp == 0) {
      Controller()->DeleteForm();
    } else if (State().layoutSource == kLayoutSourceCustom) {
      SetEditMenuItemText(kDesignerMessageList, kDesignerDeleteFormItem);
    } else {
      SetEditMenuItemTextDefault();
    }
  });
}

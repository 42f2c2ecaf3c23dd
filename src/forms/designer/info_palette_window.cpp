// The designer's info palette window (info_palette_window.h).
#include "forms/designer/info_palette_window.h"

#include <algorithm>
#include <string>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/pictures.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "win/painting.h"
#include "forms/designer/customize_form_chooser.h"
#include "forms/designer/designer_window_parts.h"
#include "forms/designer/designer_state.h"
#include "forms/designer/form_designer_window.h"
#include "forms/designer/element_properties.h"
#include "forms/designer/text_format_dialog.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Runs the palette window in which one element of the designer's layout is edited on two pages,
// one for text, position and size and one for the border. OpenWith takes a working copy of the
// element, and typed values, clicks and dialogs then change work_ while the layout stays as it is.
// The page in work_ decides which fields and controls are shown and which clicks count. Painting
// reads the working copy, so a change shows once its field is redrawn. Confirm and Cancel both
// hand index_ and work_ to the designer and then close the window.
constexpr std::int16_t kProcOpenWith = 1;
constexpr std::int16_t kFieldNames = 4011;
constexpr std::int16_t kBorderWidths = 1063;
constexpr std::int32_t kMeasureDigits = 6;
// One more than the unsigned limit, which leaves room for the minus sign.
constexpr std::int32_t kSignedMeasureDigits = 7;
constexpr std::int32_t kMeasureDecimals = 3;
constexpr std::int32_t kTextLines = 6;  // what field 6 shows at once
// RoundRect takes the width and height of the corner's ellipse, so 20 gives a corner radius of 10.
constexpr std::int32_t kRoundedCorner = 20;
constexpr std::int32_t kMeasurePictureBase = 4019;  // field 11's picture is 4030

// The controller is created on first use and kept in the kind's slot, so later calls reach the
// same object and its work_.
InfoPaletteWindow* Controller() {
  WindowController** slot = KindControllerSlot(kInfoPaletteKind);
  if (*slot == nullptr) *slot = new InfoPaletteWindow();
  return static_cast<InfoPaletteWindow*>(*slot);
}

// The range test relies on the ids of top, left, height and width following one another with no
// other field between them.
bool IsMeasureField(std::int32_t id) { return id >= kPaletteTop && id <= kPaletteWidth; }

// An id that is not a measure field falls through to the width, so callers test IsMeasureField or
// exclude the text field first.
PaletteMeasure MeasureOf(std::int32_t id) {
  switch (id) {
    case kPaletteTop: return PaletteMeasure::kTop;
    case kPaletteLeft: return PaletteMeasure::kLeft;
    case kPaletteHeight: return PaletteMeasure::kHeight;
    default: return PaletteMeasure::kWidth;
  }
}

bool IsTextElement(const FormElement& element) { return FormElementKind(element) == kFormElementText; }

// With no layout the form counts as placed at the paper's corner, so offsets are then measured
// from 0.
AppRect DesignerForm() {
  const DesignerState& designer = TheDesigner();
  return designer.layout ? designer.layout->form : AppRect{0, 0, 0, 0};
}

// A text element is captioned with its own text, empty when it has none; other elements take their
// name from the list, with the element's item as the position.
sys::CString ElementCaption(const FormElement& element) {
  if (IsTextElement(element)) return sys::CString(element.text.value_or(std::string()).c_str());
  return GetIndString(kFieldNames, static_cast<std::int16_t>(element.item));
}

// A text broken into lines at its words and its own line ends.
void DrawWrapped(const sys::CString& text, gdi::RECT* rect) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  gdi::DrawText(dc, text.c_str(), -1, rect, gdi::DT_LEFT | gdi::DT_WORDBREAK);
  // The drawing context is given back only when GetPortDC said so through release.
  if (release) ReleasePortDC(dc);
}

}  // namespace

InfoPaletteWindow::InfoPaletteWindow() : WindowController(kInfoPaletteKind, kPaletteText, kPaletteWidth, 0) {}

std::int32_t InfoPaletteWindow::OpenWith(std::int32_t index) {
  // Read before the base class opens the window, since afterwards the index no longer tells
  // whether the palette was already there. A palette that was open keeps its element and its
  // unsaved edits, and the new index is ignored.
  const bool wasOpen = ControllerWindowIndex() != -1;
  if (WindowController::OnOpen() == 0 || wasOpen) return 0;
  const DesignerState& designer = TheDesigner();
  // The window exists by now, so an index outside the layout has to close it again rather than
  // just return.
  if (!designer.layout || index < 0 || index >= static_cast<std::int32_t>(designer.layout->elements.size())) {
    PostClose();
    return 0;
  }
  index_ = index;
  work_ = BeginInfoPalette(designer.layout->elements[static_cast<std::size_t>(index)]);
  if (win::HWND name = FindChildWindowById(kPaletteSizeTab, ControllerWindowIndex()))
    win::SetWindowText(name, GetIndString(kInfoPaletteTexts, 1).c_str());
  if (win::HWND name = FindChildWindowById(kPaletteBorderTab, ControllerWindowIndex()))
    win::SetWindowText(name, GetIndString(kInfoPaletteTexts, 2).c_str());
  SelectPage(kInfoPaletteSizePage);
  return 1;
}

void InfoPaletteWindow::SelectPage(std::int32_t page) {
  // The page is stored first because ShowPageControls and the painting read it from work_.
  work_.page = page;
  SelectRadio(page);
  ShowPageControls();
  RepaintWindowClient(ControllerWindowIndex());
  // Typing starts in the text of a text element, or in the top of another kind, whose text field
  // is disabled. The border page has no typed field, so 0 is passed there.
  if (page == kInfoPaletteSizePage)
    BeginEditField(IsTextElement(work_.working) ? kPaletteText : kPaletteTop);
  else
    BeginEditField(0);
}

void InfoPaletteWindow::ShowPageControls() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const bool sizePage = work_.page == kInfoPaletteSizePage;
  const bool text = IsTextElement(work_.working);
  // On the size page either the name or the text field is on, never both. The border page turns on
  // just the border width and the sample.
  const struct {
    std::int32_t id;
    bool enabled;
  } fields[] = {{kPaletteName, !text && sizePage},
                {kPaletteText, text && sizePage},
                {kPaletteTop, sizePage},
                {kPaletteLeft, sizePage},
                {kPaletteHeight, sizePage},
                {kPaletteWidth, sizePage},
                {kPaletteTopPicture, sizePage},
                {kPaletteTopPicture + 1, sizePage},
                {kPaletteTopPicture + 2, sizePage},
                {kPaletteWidthPicture, sizePage},
                {kPaletteBorderWidth, !sizePage},
                {kPaletteSample, !sizePage}};
  // The other page's fields are hidden as well, so none shows through.
  for (const auto& f : fields) {
    SetFieldEnabledById(f.id, f.enabled ? 1 : 0, 1, own);
    SetFieldHiddenById(f.id, f.enabled ? 0 : 1, 1, own);
  }
  AppWindowSlot& slot = AppWindows[own];
  for (std::int32_t i = 0; i < slot.itemCount; ++i) {
    const std::int32_t id = slot.items[i].id;
    // An item whose id has no enabled row in the table is switched off, so a new field needs a row
    // there to appear on either page.
    const bool shown = std::any_of(std::begin(fields), std::end(fields),
                                   [id](const auto& f) { return f.id == id && f.enabled; });
    SetItemState(i, shown ? 1 : 0, 0, 1);
  }
  const struct {
    std::int32_t id;
    std::uint32_t bit;
  } boxes[] = {{kPaletteBorderLeft, kFormFlagBorderLeft},
               {kPaletteBorderRight, kFormFlagBorderRight},
               {kPaletteBorderTop, kFormFlagBorderTop},
               {kPaletteBorderBottom, kFormFlagBorderBottom},
               {kPaletteRounded, kFormFlagRounded}};
  for (const auto& b : boxes) {
    win::HWND h = FindChildWindowById(b.id, own);
    if (h == nullptr) continue;
    win::ShowWindow(h, sizePage ? win::SW_HIDE : win::SW_SHOW);
    // The check marks are set afresh from the flags, as one click can change several: turning on
    // the rounded box also ticks all four sides.
    win::SendMessage(h, win::BM_SETCHECK, (work_.working.flags & b.bit) != 0 ? 1 : 0, 0);
  }
  for (const auto& [id, shown] : {std::pair{kPaletteProperties, sizePage}, std::pair{kPaletteFillColour, sizePage},
                                  std::pair{kPaletteBorderColour, !sizePage}})
    if (win::HWND h = FindChildWindowById(id, own)) win::ShowWindow(h, shown ? win::SW_SHOW : win::SW_HIDE);
}

sys::CString InfoPaletteWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kPaletteText) return sys::CString(work_.working.text.value_or(std::string()).c_str());
  if (IsMeasureField(fieldId))
    return FormatMeasurement(PaletteMeasureValue(work_.working, MeasureOf(fieldId)), kMeasureDecimals);
  // The name field gets no text here; OnPaintExtra draws it from ElementCaption.
  return sys::CString();
}

std::int32_t InfoPaletteWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field != kPaletteText && !IsMeasureField(field)) return 0;
  text = FieldText(field);
  ClearKeyFilter();
  const AppRect form = DesignerForm();
  // A minus sign is allowed only where the form rectangle starts away from the paper's edge. With
  // the form's top at 500, a top of -200 is still on the paper at 300; with the form at 0, any
  // negative top would be off it.
  if (field == kPaletteText)
    AllowMultilineTextKeys(kTextLines);
  else if ((field == kPaletteTop && form.top != 0) || (field == kPaletteLeft && form.left != 0))
    AllowNumberKeys(kSignedMeasureDigits, kMeasureDecimals, true);
  else
    AllowNumberKeys(kMeasureDigits, kMeasureDecimals, false);
  return WindowController::OnFieldEditBegin(text);
}

bool InfoPaletteWindow::TakeTyped(std::int32_t fieldId, const std::string& typed) {
  if (fieldId == kPaletteText) {
    SetPaletteText(&work_, typed);
    return true;
  }
  const std::int32_t value = ParseMeasurement(ParseDouble(typed.c_str(), kMeasureDecimals));
  // An unchanged value is accepted before the page test, so leaving a field without altering it
  // raises no message even when the element does not fit the page.
  if (value == PaletteMeasureValue(work_.working, MeasureOf(fieldId))) return true;
  if (!SetPaletteMeasure(&work_, DesignerForm(), MeasureOf(fieldId), value)) {
    ReportMeasurementTooLarge();
    return false;
  }
  return true;
}

std::int32_t InfoPaletteWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field != kPaletteText && !IsMeasureField(field)) return WindowController::OnFieldEditEnd(failed);
  sys::CString typed = EditString;
  // Only measurements are trimmed, since spaces and line ends at the edges of a text belong to it.
  // The trimming works on a copy and leaves EditString alone.
  if (field != kPaletteText) TrimString(typed, false);
  // A refused value returns before the base class ends the edit, and the working copy still holds
  // the old measurement.
  if (!TakeTyped(field, typed.c_str())) return 0;
  InvalidateFieldInWindow(field, ControllerWindowIndex());
  return WindowController::OnFieldEditEnd(failed);
}

void InfoPaletteWindow::ToggleBorder(std::uint32_t bit) {
  TogglePaletteBorder(&work_, bit);
  // All the boxes are refreshed, not just the one clicked, because the rounded bit and the sides
  // affect each other.
  ShowPageControls();
  InvalidateFieldInWindow(kPaletteSample, ControllerWindowIndex());
}

void InfoPaletteWindow::PickBorderWidth(std::int32_t fieldIndex) {
  std::vector<std::string> widths;
  // The list has no stored count: reading stops at the first empty text, so an empty entry in the
  // middle would hide those after it.
  for (std::int16_t item = 1;; ++item) {
    const sys::CString text = GetIndString(kBorderWidths, item);
    if (text.GetLength() == 0) break;
    widths.emplace_back(text.c_str());
  }
  char* list = NewChoiceList(widths);
  const gdi::RECT rect = CurrentSlot()->fields[fieldIndex].rect;
  // Widths count from 1 and popup rows from 0, hence the -1 here and the +1 below: width 3 is row
  // 2, and picking row 2 stores 3 again.
  const std::int32_t picked = TrackPopupList(&rect, list, work_.working.borderWidth - 1, 0, 0, 0, 0);
  // Disposed of before the result is tested, so the list is also freed when nothing was picked.
  DisposeAndClear(&list);
  if (picked < 0 || picked >= static_cast<std::int32_t>(widths.size())) return;
  work_.working.borderWidth = static_cast<std::int16_t>(picked + 1);
  RepaintWindowClient(ControllerWindowIndex());
}

std::int32_t InfoPaletteWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const FieldEntry& field = slot->fields[fieldIndex];
  if ((field.flags & kFieldEnabled) == 0) return 0;
  if (field.id == kPaletteBorderWidth) {
    // The field being edited must be accepted before the popup opens; if it is refused, the click
    // still counts as handled but no list appears.
    if (CommitCurrentField(1) != 0) PickBorderWidth(fieldIndex);
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

bool InfoPaletteWindow::Confirm() {
  // A refused field keeps the palette open with nothing applied, and false tells the caller so.
  if (CommitCurrentField(1) == 0) return false;
  ApplyDesignerInfoPalette(index_, work_, true);
  PostClose();
  return true;
}

void InfoPaletteWindow::Cancel() {
  // The result is not tested, unlike in Confirm, so a value that would be refused cannot keep the
  // palette open.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  ApplyDesignerInfoPalette(index_, work_, false);
  PostClose();
}

std::int32_t InfoPaletteWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  const std::int32_t own = ControllerWindowIndex();
  const bool sizePage = work_.page == kInfoPaletteSizePage;
  if (id == kPaletteSizeTab || id == kPaletteBorderTab) {
    // The tab ids serve as page numbers, so they must stay equal to the page constants. A click on
    // the current tab does nothing, and a refused field holds the palette on its page.
    if (id != work_.page && CommitCurrentField(1) != 0) SelectPage(id);
    return 1;
  }
  // The border controls act on their own page only; on the size page their ids go on to the base
  // class.
  if (!sizePage) {
    switch (id) {
      case kPaletteBorderLeft: ToggleBorder(kFormFlagBorderLeft); return 1;
      case kPaletteBorderRight: ToggleBorder(kFormFlagBorderRight); return 1;
      case kPaletteBorderTop: ToggleBorder(kFormFlagBorderTop); return 1;
      case kPaletteBorderBottom: ToggleBorder(kFormFlagBorderBottom); return 1;
      case kPaletteRounded: ToggleBorder(kFormFlagRounded); return 1;
      case kPaletteBorderColour:
        work_.working.borderColour = ChooseFormColor(ElementDialogOwner(), work_.working.borderColour);
        InvalidateFieldInWindow(kPaletteSample, own);
        return 1;
      default: break;
    }
  }
  switch (id) {
    case kPaletteProperties: {
      // The typed field is committed first so the dialog starts from current values. The layout is
      // tested because the palette can outlive it.
      if (!sizePage || CommitCurrentField(1) == 0 || !TheDesigner().layout) return 1;
      TextFormatValues values = TextFormatValuesOf(*TheDesigner().layout, work_.working);
      // The format goes into the working copy, and only when the dialog returns true, so it
      // reaches the layout with OK like the other edits.
      if (TextFormatDialog(ElementDialogOwner(), &values)) TakeTextFormat(values, &work_.working);
      return 1;
    }
    case kPaletteFillColour:
      // Nothing is redrawn, as the palette does not show the fill colour.
      if (sizePage) work_.working.fillColour = ChooseFormColor(ElementDialogOwner(), work_.working.fillColour);
      return 1;
    case kPaletteCancelButton: Cancel(); return 1;
    case kPaletteOkButton:
      ProgramFailureFlag = 0;
      Confirm();
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

// The caption in a box drawn with the element's border: a rounded frame, or
// a line along each side that has one.
void InfoPaletteWindow::DrawSample(std::int32_t own) {
  if (!WindowFieldEnabled(own, kPaletteSample)) return;
  const gdi::RECT field = GetFieldRectById(kPaletteSample, own);
  EraseRect(&field);
  const std::int32_t pen = work_.working.borderWidth;
  // A pen draws centred on its line, so the box is drawn in by the pen's full width to keep thick
  // borders inside the field: a field starting at 100 with pen 4 puts the line at 104, covering
  // roughly 102 to 106, and the caption at 108.
  const gdi::RECT box{field.left + pen, field.top + pen, field.right - pen, field.bottom - pen};
  gdi::RECT inside{box.left + 4, box.top + 4, box.right - 4, box.bottom - 4};
  DrawWrapped(ElementCaption(work_.working), &inside);
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  gdi::HPEN border = gdi::CreatePen(gdi::PS_SOLID, pen, work_.working.borderColour);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, border);
  // RoundRect fills its inside with the selected brush, so without the null brush it would paint
  // over the caption drawn just before.
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_BRUSH));
  const std::uint32_t flags = work_.working.flags;
  if ((flags & kFormFlagRounded) != 0) {
    gdi::RoundRect(dc, box.left, box.top, box.right, box.bottom, kRoundedCorner, kRoundedCorner);
  } else {
    const struct {
      std::uint32_t bit;
      int x0, y0, x1, y1;
    } sides[] = {{kFormFlagBorderLeft, box.left, box.top, box.left, box.bottom},
                 {kFormFlagBorderRight, box.right, box.top, box.right, box.bottom},
                 {kFormFlagBorderTop, box.left, box.top, box.right, box.top},
                 {kFormFlagBorderBottom, box.left, box.bottom, box.right, box.bottom}};
    for (const auto& s : sides) {
      if ((flags & s.bit) == 0) continue;
      gdi::MoveToEx(dc, s.x0, s.y0, nullptr);
      gdi::LineTo(dc, s.x1, s.y1);
    }
  }
  // The old brush and pen go back before the border pen is deleted, because a pen still selected
  // into a drawing context must not be deleted.
  gdi::SelectObject(dc, oldBrush);
  gdi::SelectObject(dc, oldPen);
  gdi::DeleteObject(border);
  if (release) ReleasePortDC(dc);
}

// The pictures of top, left, height and width, each stretched into its
// field.
void InfoPaletteWindow::DrawMeasurePictures(std::int32_t own) {
  for (std::int32_t field = kPaletteTopPicture; field <= kPaletteWidthPicture; ++field) {
    // Fields and pictures run in step, each next field taking the next picture number: field 12
    // takes 4031.
    if (WindowFieldEnabled(own, field)) DrawNumberedPictureInField(own, field, kMeasurePictureBase + field);
  }
}

std::int32_t InfoPaletteWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kPaletteName, kPaletteText, kPaletteTop, kPaletteLeft, kPaletteHeight, kPaletteWidth}) {
    // The field being edited is skipped so that its stored text is not drawn over what is being
    // typed.
    if (AppWindows[own].editFieldId == field || !WindowFieldEnabled(own, field)) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    if (field == kPaletteText) {
      DrawWrapped(FieldText(field), &inset);
      continue;
    }
    const sys::CString text = field == kPaletteName ? ElementCaption(work_.working) : FieldText(field);
    DrawTextJustified(text, IsMeasureField(field) ? kJustifyRight : kJustifyLeft, &inset);
  }
  if (WindowFieldEnabled(own, kPaletteBorderWidth)) {
    const gdi::RECT rect = GetFieldRectById(kPaletteBorderWidth, own);
    // The width itself is the list position, counted from 1 as in PickBorderWidth.
    DrawPopupFieldDefault(&rect, GetIndString(kBorderWidths, work_.working.borderWidth).c_str(), 0);
  }
  DrawMeasurePictures(own);
  DrawSample(own);
  return 1;
}

void RegisterInfoPaletteWindow() {
  // The number passed to this procedure is the element's index in the layout; OpenWith's result is
  // dropped, so the caller does not learn whether the palette opened.
  RegisterKindProc(kProcOpenWith, kInfoPaletteKind, [](std::int32_t index) { Controller()->OpenWith(index); });
}

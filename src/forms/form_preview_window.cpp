/*
 * Runs the preview window around one shared state: what to show, the zoom and the frames last
 * computed. Opening measures the printer, records the pages through the print code in preview
 * mode, computes the frames and then sets the scroll ranges, which need both the page count and
 * the frames. A new zoom repeats only the last two steps, while a print set-up measures and
 * records again as well. Painting replays the recorded pages into copies of the stored frames. A
 * stored request and a sample layout replace each other, so one of them at most is shown.
 */
#include "forms/form_preview_window.h"

#include <cstdlib>
#include <memory>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "forms/form_preview_play.h"
#include "forms/form_printing.h"
#include "services/printing_manager.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "win/rects.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kPrintProcedureTable = 19;
constexpr std::int32_t kShadowWidth = 2;
constexpr gdi::COLORREF kPageEdge = 0x000000;
constexpr gdi::COLORREF kPrintableEdge = 0xC0C0C0;
constexpr gdi::COLORREF kPaper = 0xFFFFFF;
constexpr std::int32_t kZoomLength = 10;

// The arguments for PrintFormForRecordFull, kept until they are needed. FormPreview_SetRequest
// fills them by position, so the order of these fields must match its list.
struct StoredRequest {
  std::int32_t formType = kNoStoredForm;
  std::int32_t record = 0;
  std::int32_t layoutSource = kLayoutSourceUnchosen;
  std::int32_t cataloguePosition = 0;
  std::int32_t copies = 1;
  std::int32_t followOnCopies = 0;
  std::int32_t secondFollowOnCopies = 0;
  // Form type 0 is a real form, so an empty request needs a value below it.
  static constexpr std::int32_t kNoStoredForm = -1;
};

// Lasts as long as the program: OnClose clears the sample and the request, but the zoom is still
// there at the next opening.
struct PreviewState {
  StoredRequest request;
  // The designer's layout shown with sample texts; none for a record.
  std::unique_ptr<FormLayout> sample;
  std::int32_t sampleFormType = 0;
  double zoom = 1.0;
  // The first page's frames before scrolling, in the coordinates of the preview area.
  FormPreviewFrames frames;
};

PreviewState& State() {
  static PreviewState state;
  return state;
}

bool ShowsRecord() { return !State().sample && State().request.formType != StoredRequest::kNoStoredForm; }

// A sample has no record that could vanish and counts as existing; an empty request counts as
// gone.
bool ShownRecordExists() {
  if (State().sample) return true;
  const StoredRequest& r = State().request;
  return r.formType != StoredRequest::kNoStoredForm && FormRecordExists(r.formType, r.record);
}

// Gives 0 when there is no drawing context, which FormPreview_Frames answers with its fallback
// resolution.
std::int32_t ScreenDpi(bool across) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  const std::int32_t dpi = dc != nullptr ? gdi::GetDeviceCaps(dc, across ? gdi::LOGPIXELSX : gdi::LOGPIXELSY) : 0;
  if (release) ReleasePortDC(dc);
  return dpi;
}

// Null without a current window or without the list in it, so callers need a default. The pointer
// leads into the window slot's own controls and is looked up again for each use.
const ControlEntry* PreviewList(std::int32_t controlId) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t index = slot == nullptr ? -1 : FindListControlIndex(controlId, CurrentWindow);
  return index < 0 ? nullptr : &slot->controls[index];
}

// The pixels the pages are scrolled by: a list's first row times its row
// height.
std::int32_t ScrolledBy(std::int32_t controlId) {
  const ControlEntry* list = PreviewList(controlId);
  return list == nullptr ? 0 : list->firstRow * list->rowHeight;
}

// At least 1, because the scroll ranges are divided by it.
std::int32_t StepOf(std::int32_t controlId) {
  const ControlEntry* list = PreviewList(controlId);
  return list == nullptr || list->rowHeight <= 0 ? 1 : list->rowHeight;
}

gdi::RECT PreviewArea() {
  const ControlEntry* list = PreviewList(kPreviewPagesList);
  return list == nullptr ? gdi::RECT{} : list->rect;
}

// Depends on the printer's geometry, the screen, the zoom and the list's rectangle, so it has to
// run again when one of them changes.
void ComputeFrames(bool redraw) {
  const gdi::RECT area = PreviewArea();
  const FormPreviewFrames frames =
      FormPreview_Frames(CurrentPageGeometry(), ScreenDpi(true), ScreenDpi(false), State().zoom, area.left, area.top);
  // Compared before the stored frames are replaced, so that the same zoom typed again causes no
  // redraw.
  const bool changed = !win::EqualRect(&frames.page, &State().frames.page) ||
                       !win::EqualRect(&frames.printable, &State().frames.printable);
  State().frames = frames;
  if (redraw && changed && CurrentWindow >= 0) InvalidateWindowClient(CurrentWindow);
}

// Needs the pages recorded and the frames computed beforehand, since the range down is built from
// both.
void SetScrollRanges() {
  const FormPreviewFrames& frames = State().frames;
  const ControlEntry* down = PreviewList(kPreviewPagesList);
  const ControlEntry* across = PreviewList(kPreviewAcrossList);
  const std::int32_t rows = FormPreview_VerticalRange(frames, FormPreview_PageCount(), StepOf(kPreviewPagesList));
  const std::int32_t columns = FormPreview_HorizontalRange(frames, StepOf(kPreviewAcrossList));
  // A list whose count is already right is left alone.
  if (down != nullptr && down->rowCount != rows) SetControlData(kPreviewPagesList, rows);
  if (across != nullptr && across->rowCount != columns) SetControlData(kPreviewAcrossList, columns);
}

// The print in preview mode: the stored record's forms, or the designer's
// layout with its sample texts.
void RecordPages() {
  // The print draws into the same list that this empties, so the old pages have to go first.
  FormPreview_ForgetPages();
  FormPrint_SetPreview();
  if (State().sample) {
    FormPrint_RecordSample(State().sampleFormType, *State().sample);
  } else if (ShowsRecord()) {
    const StoredRequest& r = State().request;
    PrintFormForRecordFull(r.formType, r.record, r.layoutSource, r.cataloguePosition, r.copies, r.followOnCopies,
                           r.secondFollowOnCopies, 0);
  }
  // Left on, this switch would make the next real print record pages instead of printing them.
  FormPrint_ClearPreview();
  // Recording can fail or be cancelled at the paper question. The flag is cleared so that the
  // window stays usable, if need be without pages.
  ProgramFailureFlag = 0;
  if (CurrentWindow >= 0) InvalidateWindowClient(CurrentWindow);
}

void ShowPrintButton() {
  if (win::HWND print = FindChildWindowById(kFormPreviewPrintButton, CurrentWindow)) {
    win::ShowWindow(print, ShowsRecord() ? win::SW_SHOW : win::SW_HIDE);
  }
}

void DrawShadow(gdi::HDC dc, const gdi::RECT& page) {
  gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, kShadowWidth, kPageEdge);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
  // One line along the bottom and up the right side, just outside the page; both ends start 2
  // pixels in, which makes it look like a shadow.
  gdi::MoveToEx(dc, page.left + kShadowWidth, page.bottom + 1, nullptr);
  gdi::LineTo(dc, page.right + 1, page.bottom + 1);
  gdi::LineTo(dc, page.right + 1, page.top + kShadowWidth);
  // A pen cannot be deleted while it is selected, so the old one goes back first.
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(pen);
}

void FrameWith(gdi::HDC dc, const gdi::RECT& rect, gdi::COLORREF colour) {
  gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
  gdi::FrameRect(dc, &rect, brush);
  gdi::DeleteObject(brush);
}

// Every recorded page in its frame, scrolled, one under another.
void PlayPages(gdi::HDC dc) {
  const FormPreviewFrames& frames = State().frames;
  // Frames are empty until ComputeFrames has run, and a paint before that draws no page.
  if (win::IsRectEmpty(&frames.page)) return;
  const gdi::RECT area = PreviewArea();
  gdi::RECT page = frames.page;
  gdi::RECT printable = frames.printable;
  // The lists scroll the pages, so a first row of 3 at a row height of 16 moves every page 48
  // pixels up.
  const std::int32_t dx = -ScrolledBy(kPreviewAcrossList);
  const std::int32_t dy = -ScrolledBy(kPreviewPagesList);
  win::OffsetRect(&page, dx, dy);
  win::OffsetRect(&printable, dx, dy);
  const PictureList& pages = FormPreviewPages();
  for (std::int32_t n = 0; n < pages.count; ++n) {
    const int saved = gdi::SaveDC(dc);
    // Keeps a page that is scrolled partly out of view from drawing over the window's other
    // controls.
    gdi::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    gdi::HBRUSH paper = gdi::CreateSolidBrush(kPaper);
    gdi::FillRect(dc, &page, paper);
    gdi::DeleteObject(paper);
    FrameWith(dc, page, kPageEdge);
    DrawShadow(dc, page);
    // Narrows the clip further, so that the picture cannot spill into the page's unprintable
    // margin.
    gdi::IntersectClipRect(dc, printable.left, printable.top, printable.right, printable.bottom);
    // A missing picture still leaves its blank sheet in place, and the pages below keep their
    // positions.
    if (pages.pictures[n] != nullptr) PlayPictureScaled(dc, *pages.pictures[n], printable);
    gdi::RestoreDC(dc, saved);
    // The grey frame comes after the picture, so that the form cannot cover it, and under a fresh
    // clip to the whole area.
    const int framed = gdi::SaveDC(dc);
    gdi::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    FrameWith(dc, printable, kPrintableEdge);
    gdi::RestoreDC(dc, framed);
    // At a page height of 528 and a gap of 25 the next page starts 553 pixels lower.
    win::OffsetRect(&page, 0, frames.PageHeight() + frames.gap);
    win::OffsetRect(&printable, 0, frames.PageHeight() + frames.gap);
  }
}

class FormPreviewWindow : public WindowController {
 public:
  FormPreviewWindow() : WindowController(kFormPreviewKind) {}

  std::int32_t OnOpen() override {
    const std::int32_t opened = WindowController::OnOpen();
    if (ProgramFailureFlag != 0 || FindWindowSlot(kFormPreviewKind) < 0) return opened;
    // The list and button lookups below go through CurrentWindow, so it must be set before them.
    CurrentWindow = FindWindowSlot(kFormPreviewKind);
    ShowPrintButton();
    FormPreview_ForgetPages();
    GetPageSize();
    if (GetPrintError() != 0) {
      // The close is posted to the queue, so the window is not taken down in the middle of its own
      // opening.
      PostAppEvent(kCloseKindQueue, kFormPreviewKind, 0);
      return 0;
    }
    // Emptied so that a paint arriving before the new frames are computed does not use those of
    // the last opening.
    State().frames = {};
    RecordPages();
    // No redraw is asked for here, since RecordPages has just invalidated the window.
    ComputeFrames(false);
    SetScrollRanges();
    return opened;
  }

  std::int32_t OnClose() override {
    // The open field is committed while the state still stands; a failure raised by that is
    // cleared on the next line, so it does not outlast the window.
    CommitCurrentField(0);
    ProgramFailureFlag = 0;
    FormPreview_ForgetPages();
    State().sample.reset();
    State().request = {};
    return WindowController::OnClose();
  }

  sys::CString FieldText(std::int32_t fieldId) override {
    if (fieldId == kPreviewZoomField) return FormPreview_ZoomText(State().zoom).c_str();
    return WindowController::FieldText(fieldId);
  }

  std::int32_t OnFieldEditBegin(sys::CString& text) override {
    const AppWindowSlot* slot = CurrentSlot();
    if (slot != nullptr && slot->editFieldId == kPreviewZoomField) {
      AllowTextKeys(kZoomLength);
      // Editing starts from the text the field shows, percent sign included; TakeZoom copes with
      // the sign.
      EditString = FormPreview_ZoomText(State().zoom).c_str();
      text = EditString;
    }
    return WindowController::OnFieldEditBegin(text);
  }

  std::int32_t OnFieldEditEnd(std::int32_t failed) override {
    const AppWindowSlot* slot = CurrentSlot();
    // TakeZoom stands last because it applies the zoom as it tests it: it must run only for the
    // zoom field and only when nothing has failed before.
    if (slot != nullptr && slot->editFieldId == kPreviewZoomField && failed == 0 && ProgramFailureFlag == 0 &&
        !TakeZoom(EditString)) {
      AlertFromStringList(kPreviewTexts, kZoomTooLargeItem);
      // A refused entry gives way to the zoom still in force, and the failure flag tells the
      // caller that the edit did not succeed.
      EditString = FormPreview_ZoomText(State().zoom).c_str();
      ProgramFailureFlag = 1;
      return 0;
    }
    return WindowController::OnFieldEditEnd(failed);
  }

  std::int32_t OnPaintExtra(std::int32_t queryOnly) override {
    // A query wants only the answer that there is something to paint, so nothing is drawn.
    if (queryOnly != 0) return 1;
    bool release = false;
    gdi::HDC dc = GetPortDC(&release);
    if (dc != nullptr) PlayPages(dc);
    if (release) ReleasePortDC(dc);
    return 1;
  }

  // A scroll moved the pages: the whole preview is drawn again.
  std::int32_t LoadList(std::int32_t) override {
    if (CurrentWindow >= 0) InvalidateWindowClient(CurrentWindow);
    return 1;
  }

  std::int32_t OnItemHit(win::HWND control) override {
    switch (GetControlId(control)) {
      case kFormPreviewPrintButton: Print(); return 1;
      case kFormPreviewSetupButton: SetUpPrinter(); return 1;
      case kCloseButtonId: PostClose(); return 1;
      default: return WindowController::OnItemHit(control);
    }
  }

  std::int32_t OnPrint() override {
    Print();
    return 1;
  }

 private:
  bool TakeZoom(const sys::CString& typed) {
    double zoom = 0;
    // Reading stops at the first character that is not part of a number: "150%" gives 150, and
    // "abc" gives 0, which is refused.
    if (!FormPreview_TakeZoom(std::atof(typed.c_str()), &zoom)) return false;
    State().zoom = zoom;
    ComputeFrames(true);
    SetScrollRanges();
    return true;
  }

  void SetUpPrinter() {
    // Looked up before the dialog, since the pages are recorded from the record again afterwards.
    if (!ShownRecordExists()) {
      AlertFromStringList(kPreviewTexts, kRecordGoneItem);
      return;
    }
    // A cancelled dialog leaves the pages and frames as they were.
    if (!RunPrintDialog()) return;
    // Comes before both recording and framing, which read the page geometry it refreshes.
    GetPageSize();
    RecordPages();
    ComputeFrames(true);
    SetScrollRanges();
  }

  // The stored record printed for real; the preview closes once it has.
  void Print() {
    if (!ShowsRecord()) return;
    if (!ShownRecordExists()) {
      AlertFromStringList(kPreviewTexts, kRecordGoneItem);
      return;
    }
    const StoredRequest r = State().request;
    // Goes to the real destination, because RecordPages switches preview mode off as soon as it
    // has recorded.
    PrintFormForRecordFull(r.formType, r.record, r.layoutSource, r.cataloguePosition, r.copies, r.followOnCopies,
                           r.secondFollowOnCopies, 0);
    ProgramFailureFlag = 0;
    PostClose();
  }
};

FormPreviewWindow* Controller() {
  WindowController** slot = KindControllerSlot(kFormPreviewKind);
  // Built on first use and then kept in the registry's slot for this kind. The cast below relies
  // on nothing else filling that slot.
  if (*slot == nullptr) *slot = new FormPreviewWindow();
  return static_cast<FormPreviewWindow*>(*slot);
}

}  // namespace

void FormPreview_SetRequest(std::int32_t formType, std::int32_t record, std::int32_t layoutSource,
                            std::int32_t cataloguePosition, std::int32_t copies, std::int32_t followOnCopies,
                            std::int32_t secondFollowOnCopies) {
  // A sample left in place would win over the request, since RecordPages looks at it first.
  State().sample.reset();
  State().request = {formType, record, layoutSource, cataloguePosition, copies, followOnCopies, secondFollowOnCopies};
}

void FormPreview_ShowLayout(std::int32_t formType, const FormLayout& layout) {
  State().request = {};
  // Copied because the window opens later from the event queue, when the caller's layout may be
  // gone.
  State().sample = std::make_unique<FormLayout>(layout);
  State().sampleFormType = formType;
  PostAppEvent(kOpenKindQueue, kFormPreviewKind, 0);
}

std::int32_t FormPreview_PageCount() { return FormPreviewPages().count; }

double FormPreview_Zoom() { return State().zoom; }

const FormPreviewFrames& FormPreview_CurrentFrames() { return State().frames; }

void RegisterFormPreviewWindow() {
  // Both procedures fetch the controller when they are called, so registering creates none.
  RegisterKindProc(16, kFormPreviewKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(kPrintProcedureTable, kFormPreviewKind, [](std::int32_t) { Controller()->OnPrint(); });
}

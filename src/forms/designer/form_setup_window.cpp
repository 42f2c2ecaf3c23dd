// The form setup window (form_setup_window.h).
#include "forms/designer/form_setup_window.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "win/painting.h"
#include "services/packed_dib.h"
#include "data/preferences.h"
#include "forms/designer/customize_form_chooser.h"
#include "forms/designer/designer_request.h"
#include "forms/designer/form_choices.h"
#include "forms/designer/designer_window_parts.h"
#include "forms/designer/element_dialogs.h"
#include "forms/form_render.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kProcOpen = 16;
constexpr std::int16_t kTitleItem = 64;
constexpr std::int16_t kFormTypeNameBase = 9;
constexpr std::int16_t kUnknownPaperItem = 59;
constexpr std::int16_t kPaperSizeItem = 60;
constexpr std::int16_t kCentimetresItem = 61;
constexpr std::int16_t kInchesItem = 62;
constexpr std::int16_t kNoFormsItem = 63;
constexpr std::int16_t kRemovePictureItem = 65;
constexpr std::int16_t kNoPictureItem = 66;
constexpr std::int32_t kCountDigits = 2;
constexpr std::int32_t kMeasureDigits = 6;
constexpr std::int32_t kMeasureDecimals = 3;
constexpr std::int32_t kMeasurePictureBase = 3979;  // field 51's picture is 4030

struct FormSetupRequest {
  std::int32_t formType = 0;
  FormLayout layout;
  FormSetupConfirmed confirmed;
};

FormSetupRequest& Request() {
  static FormSetupRequest request;
  return request;
}

FormSetupWindow* Controller() {
  WindowController** slot = KindControllerSlot(kFormSetupKind);
  if (*slot == nullptr) *slot = new FormSetupWindow();
  return static_cast<FormSetupWindow*>(*slot);
}

bool IsCountField(std::int32_t id) { return id >= kSetupFormsDown && id <= kSetupLabelColumns; }
bool IsMeasureField(std::int32_t id) { return id >= kSetupTop && id <= kSetupWidth; }

FormMeasure MeasureOf(std::int32_t id) {
  switch (id) {
    case kSetupTop: return FormMeasure::kTop;
    case kSetupLeft: return FormMeasure::kLeft;
    case kSetupHeight: return FormMeasure::kHeight;
    default: return FormMeasure::kWidth;
  }
}

std::int32_t MeasureValue(const AppRect& form, std::int32_t id) {
  switch (id) {
    case kSetupTop: return form.top;
    case kSetupLeft: return form.left;
    case kSetupHeight: return form.bottom - form.top;
    default: return form.right - form.left;
  }
}

sys::CString SetupText(std::int16_t item) { return GetIndString(kFormSetupTexts, item); }

std::int16_t GridSpacingList() { return UsesMetric() != 0 ? kMetricGridSpacings : kInchGridSpacings; }

void RepaintDesigner() { RepaintWindowClient(FindWindowSlot(kFormDesignerKind)); }

std::vector<std::string> ListTexts(std::int16_t list) {
  std::vector<std::string> texts;
  for (std::int16_t item = 1;; ++item) {
    const sys::CString text = GetIndString(list, item);
    if (text.GetLength() == 0) break;
    texts.emplace_back(text.c_str());
  }
  return texts;
}

// A length of the paper-size table in the measurement's unit, up to three
// decimals without trailing zeros.
sys::CString PaperLength(std::int32_t thousandths) {
  const double inches = thousandths / 1000.0;
  return FormatGroupedNumberTrimmed(UsesMetric() != 0 ? inches * 2.54 : inches, kMeasureDecimals);
}

void DrawDib(gdi::HDC dc, const std::vector<std::uint8_t>& dib, const gdi::RECT& box) {
  PackedDibLayout layout;
  if (!PackedDibLayoutOf(dib.data(), dib.size(), &layout)) return;
  gdi::StretchDIBits(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0, layout.width,
                     std::abs(layout.height), dib.data() + layout.bitsOffset,
                     reinterpret_cast<const gdi::BITMAPINFO*>(dib.data()), gdi::DIB_RGB_COLORS, gdi::SRCCOPY);
}

}  // namespace

bool IsLabelFormType(std::int32_t formType) { return (formType >= 8 && formType <= 11) || formType == 17; }

sys::CString PaperSizeText(const std::vector<PaperSize>& papers, std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(papers.size())) return SetupText(kUnknownPaperItem);
  const PaperSize& paper = papers[static_cast<std::size_t>(index)];
  sys::CString text = NewListStringParams2(kFormSetupTexts, kPaperSizeItem, PaperLength(paper.width).c_str(),
                                           PaperLength(paper.height).c_str(), "", "");
  text += SetupText(UsesMetric() != 0 ? kCentimetresItem : kInchesItem);
  return text;
}

FormSetupWindow::FormSetupWindow() : WindowController(kFormSetupKind, kSetupFormsDown, kSetupWidth, 0) {}

std::int32_t FormSetupWindow::OnOpen() {
  const bool wasOpen = ControllerWindowIndex() != -1;
  if (WindowController::OnOpen() == 0 || wasOpen) return 0;
  papers_ = LoadPaperSizeTable();
  if (papers_.empty()) {
    PostClose();
    return 0;
  }
  const FormSetupRequest& request = Request();
  const sys::CString name = SetupText(static_cast<std::int16_t>(request.formType + kFormTypeNameBase));
  SetTitle(NewListStringParams2(kFormSetupTexts, kTitleItem, name.c_str(), "", "", "").c_str());
  work_ = BeginFormSetup(request.layout);
  gridShownAtOpening_ = GetPreferenceFlag(kPrefShowGrid);
  gridSnapAtOpening_ = GetPreferenceFlag(kPrefSnapToGrid);
  SelectPage(page_);
  return 1;
}

void FormSetupWindow::SelectPage(std::int32_t page) {
  page_ = page;
  SelectRadio(page_);
  ShowPageControls();
  RepaintWindowClient(ControllerWindowIndex());
  if (page_ == kSetupLayoutPage)
    BeginEditField(IsLabelFormType(Request().formType) ? kSetupLabelRows : kSetupFormsDown);
  else
    BeginEditField(0);
}

void FormSetupWindow::ShowPageControls() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const bool layoutPage = page_ == kSetupLayoutPage;
  const bool labels = IsLabelFormType(Request().formType);
  const struct {
    std::int32_t id;
    bool enabled;
  } fields[] = {{kSetupFormsDown, layoutPage && !labels},
                {kSetupLabelRows, layoutPage && labels},
                {kSetupLabelColumns, layoutPage && labels},
                {kSetupTop, layoutPage},
                {kSetupLeft, layoutPage},
                {kSetupHeight, layoutPage},
                {kSetupWidth, layoutPage},
                {kSetupPaper, layoutPage},
                {kSetupPlacement, !layoutPage},
                {kSetupPreview, !layoutPage},
                {kSetupGridSpacing, !layoutPage},
                {kSetupTopPicture, false},
                {kSetupTopPicture + 1, false},
                {kSetupTopPicture + 2, false},
                {kSetupWidthPicture, false}};
  for (const auto& f : fields) SetFieldEnabledById(f.id, f.enabled ? 1 : 0, 1, own);
  // Labels carry the id of the field they name; 100 and up the page's own.
  AppWindowSlot& slot = AppWindows[own];
  for (std::int32_t i = 0; i < slot.itemCount; ++i) {
    const std::int32_t id = slot.items[i].id;
    const bool shown = std::any_of(std::begin(fields), std::end(fields),
                                   [id](const auto& f) { return f.id == id && f.enabled; });
    SetItemState(i, shown ? 1 : 0, 0, 1);
  }
  const bool picture = !work_.chosenPicture.empty();
  const struct {
    std::int32_t id;
    bool shown;
  } controls[] = {{kSetupChoosePicture, !layoutPage && !picture},
                  {kSetupRemovePicture, !layoutPage && picture},
                  {kSetupShowGrid, !layoutPage},
                  {kSetupSnapToGrid, !layoutPage}};
  for (const auto& c : controls)
    if (win::HWND h = FindChildWindowById(c.id, own)) win::ShowWindow(h, c.shown ? win::SW_SHOW : win::SW_HIDE);
  for (const auto& [id, number] : {std::pair{kSetupShowGrid, kPrefShowGrid}, std::pair{kSetupSnapToGrid, kPrefSnapToGrid}})
    if (win::HWND h = FindChildWindowById(id, own)) win::SendMessage(h, win::BM_SETCHECK, GetPreferenceFlag(number), 0);
}

sys::CString FormSetupWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kSetupFormsDown || fieldId == kSetupLabelRows) return IntToString(work_.header.formsDown);
  if (fieldId == kSetupLabelColumns) return IntToString(work_.header.formsAcross);
  if (IsMeasureField(fieldId)) return FormatMeasurement(MeasureValue(work_.header.form, fieldId), kMeasureDecimals);
  return sys::CString();
}

std::int32_t FormSetupWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t field = slot->editFieldId;
  if (!IsCountField(field) && !IsMeasureField(field)) return 0;
  text = FieldText(field);
  ClearKeyFilter();
  if (IsCountField(field))
    AllowNumberKeys(kCountDigits, 0, false);
  else
    AllowNumberKeys(kMeasureDigits, kMeasureDecimals, false);
  return WindowController::OnFieldEditBegin(text);
}

bool FormSetupWindow::TakeTyped(std::int32_t fieldId, const std::string& typed) {
  if (IsCountField(fieldId)) {
    const std::int32_t count = std::atoi(typed.c_str());
    const bool taken = fieldId == kSetupLabelColumns ? SetFormsAcross(&work_, count) : SetFormsDown(&work_, count);
    if (!taken) {
      AlertFromStringList(kFormSetupTexts, kNoFormsItem);
      ProgramFailureFlag = 1;
    }
    return taken;
  }
  const std::int32_t value = ParseMeasurement(ParseDouble(typed.c_str(), kMeasureDecimals));
  if (value == MeasureValue(work_.header.form, fieldId)) return true;
  if (!SetWorkMeasurement(&work_, Request().layout, MeasureOf(fieldId), value)) {
    ReportMeasurementTooLarge();
    return false;
  }
  return true;
}

std::int32_t FormSetupWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (!IsCountField(field) && !IsMeasureField(field)) return WindowController::OnFieldEditEnd(failed);
  sys::CString typed = EditString;
  TrimString(typed, false);
  if (!TakeTyped(field, typed.c_str())) return 0;
  InvalidateFieldInWindow(field, ControllerWindowIndex());
  return WindowController::OnFieldEditEnd(failed);
}

void FormSetupWindow::ChoosePlacement(std::int16_t placement) {
  work_.chosenPlacement = placement;
  RepaintWindowClient(ControllerWindowIndex());
}

void FormSetupWindow::ChoosePicture(std::vector<std::uint8_t> picture) {
  work_.chosenPicture = std::move(picture);
  ShowPageControls();
  RepaintWindowClient(ControllerWindowIndex());
}

void FormSetupWindow::ChooseGridSpacing(std::int16_t index) {
  if (!SaveDesignerGridIndex(index)) return;
  InvalidateFieldInWindow(kSetupGridSpacing, ControllerWindowIndex());
  RepaintDesigner();
}

void FormSetupWindow::PickPaper(std::int32_t fieldIndex) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < papers_.size(); ++k) {
    sys::CString name = GetIndString(kPaperSizeNames, static_cast<std::int16_t>(k + 1));
    name += " ";
    name += PaperSizeText(papers_, static_cast<std::int32_t>(k));
    names.emplace_back(name.c_str());
  }
  char* list = NewChoiceList(names);
  const gdi::RECT rect = CurrentSlot()->fields[fieldIndex].rect;
  const std::int32_t picked = TrackPopupList(&rect, list, work_.header.paperSize, 0, 0, 0, 0);
  DisposeAndClear(&list);
  if (picked < 0 || picked >= static_cast<std::int32_t>(papers_.size()) || picked == work_.header.paperSize) return;
  work_.header.paperSize = static_cast<std::int16_t>(picked);
  InvalidateFieldInWindow(kSetupPaper, ControllerWindowIndex());
}

void FormSetupWindow::PickPlacement(std::int32_t fieldIndex) {
  char* list = NewChoiceList(ListTexts(kPicturePlacementList));
  const gdi::RECT rect = CurrentSlot()->fields[fieldIndex].rect;
  const std::int32_t picked = TrackPopupList(&rect, list, work_.chosenPlacement, 0, 0, 0, 0);
  DisposeAndClear(&list);
  if (picked >= kFormPictureNatural && picked <= kFormPictureStretched) ChoosePlacement(static_cast<std::int16_t>(picked));
}

void FormSetupWindow::PickGridSpacing(std::int32_t fieldIndex) {
  const std::vector<std::string> spacings = ListTexts(GridSpacingList());
  char* list = NewChoiceList(spacings);
  const gdi::RECT rect = CurrentSlot()->fields[fieldIndex].rect;
  const std::int32_t picked = TrackPopupList(&rect, list, LoadDesignerGridIndex(), 0, 0, 0, 0);
  DisposeAndClear(&list);
  if (picked >= 0 && picked < static_cast<std::int32_t>(spacings.size())) ChooseGridSpacing(static_cast<std::int16_t>(picked));
}

std::int32_t FormSetupWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const FieldEntry& field = slot->fields[fieldIndex];
  if ((field.flags & kFieldEnabled) == 0) return 0;
  if (field.id == kSetupPaper || field.id == kSetupPlacement || field.id == kSetupGridSpacing) {
    if (CommitCurrentField(1) == 0) return 1;
    if (field.id == kSetupPaper)
      PickPaper(fieldIndex);
    else if (field.id == kSetupPlacement)
      PickPlacement(fieldIndex);
    else
      PickGridSpacing(fieldIndex);
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

void FormSetupWindow::FlipPreference(std::int16_t number, std::int32_t controlId) {
  SetPreferenceFlag(number, GetPreferenceFlag(number) != 0 ? 0 : 1);
  if (win::HWND h = FindChildWindowById(controlId, ControllerWindowIndex()))
    win::SendMessage(h, win::BM_SETCHECK, GetPreferenceFlag(number), 0);
  RepaintDesigner();
}

bool FormSetupWindow::Confirm() {
  if (CommitCurrentField(1) == 0) return false;
  FormSetupRequest& request = Request();
  FormLayout changed = request.layout;
  if (ConfirmFormSetup(work_, &changed) && request.confirmed) request.confirmed(changed);
  PostClose();
  return true;
}

void FormSetupWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  SetPreferenceFlag(kPrefShowGrid, gridShownAtOpening_);
  SetPreferenceFlag(kPrefSnapToGrid, gridSnapAtOpening_);
  RepaintDesigner();
  PostClose();
}

std::int32_t FormSetupWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  switch (id) {
    case kSetupLayoutPage:
    case kSetupPicturePage:
      if (id != page_ && CommitCurrentField(1) != 0) SelectPage(id);
      return 1;
    case kSetupChoosePicture:
      if (std::vector<std::uint8_t> picture = ChosenPictureFile(); !picture.empty()) ChoosePicture(std::move(picture));
      return 1;
    case kSetupRemovePicture:
      if (!work_.chosenPicture.empty() && AskQuestionFromList(kFormSetupTexts, kRemovePictureItem, 0, 1))
        ChoosePicture({});
      return 1;
    case kSetupShowGrid: FlipPreference(kPrefShowGrid, id); return 1;
    case kSetupSnapToGrid: FlipPreference(kPrefSnapToGrid, id); return 1;
    case kSetupCancelButton: Cancel(); return 1;
    case kSetupOkButton:
      ProgramFailureFlag = 0;
      Confirm();
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

void FormSetupWindow::DrawPopup(std::int32_t own, std::int32_t fieldId, const sys::CString& text) {
  if (!WindowFieldEnabled(own, fieldId)) return;
  const gdi::RECT rect = GetFieldRectById(fieldId, own);
  DrawPopupFieldDefault(&rect, text.c_str(), 0);
}

// The form at the preview's scale inside field 17, with the chosen picture
// drawn by its placement and clipped to the form's frame.
void FormSetupWindow::DrawPreview(std::int32_t own) {
  if (!WindowFieldEnabled(own, kSetupPreview)) return;
  const gdi::RECT field = GetFieldRectById(kSetupPreview, own);
  EraseRect(&field);
  FrameRect(&field);
  const gdi::RECT inside{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
  if (work_.chosenPicture.empty()) {
    gdi::RECT middle{inside.left, (inside.top + inside.bottom) / 2 - 8, inside.right, (inside.top + inside.bottom) / 2 + 8};
    DrawTextJustified(SetupText(kNoPictureItem), kJustifyCentre, &middle);
    return;
  }
  const AppRect& form = work_.header.form;
  const double scale = BackgroundPreviewScale(form, inside.right - inside.left, inside.bottom - inside.top);
  const gdi::RECT frame{inside.left, inside.top, inside.left + static_cast<std::int32_t>((form.right - form.left) / scale),
                        inside.top + static_cast<std::int32_t>((form.bottom - form.top) / scale)};
  FrameRect(&frame);
  std::int32_t width = 0, height = 0;
  if (!PictureSize(work_.chosenPicture, &width, &height)) return;
  const gdi::RECT clip{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
  const auto w = std::max<std::int32_t>(1, static_cast<std::int32_t>(width / scale));
  const auto h = std::max<std::int32_t>(1, static_cast<std::int32_t>(height / scale));
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  const int saved = gdi::SaveDC(dc);
  gdi::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  switch (work_.chosenPlacement) {
    case kFormPictureCentred: {
      const std::int32_t left = (clip.left + clip.right - w) / 2, top = (clip.top + clip.bottom - h) / 2;
      DrawDib(dc, work_.chosenPicture, {left, top, left + w, top + h});
      break;
    }
    case kFormPictureTiled:
      for (const gdi::RECT& tile : BackgroundTiles(clip, width, height, scale))
        DrawDib(dc, work_.chosenPicture, tile);
      break;
    case kFormPictureStretched: DrawDib(dc, work_.chosenPicture, clip); break;
    default: DrawDib(dc, work_.chosenPicture, {clip.left, clip.top, clip.left + w, clip.top + h}); break;
  }
  gdi::RestoreDC(dc, saved);
  if (release) ReleasePortDC(dc);
}

std::int32_t FormSetupWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field = kSetupFormsDown; field <= kSetupWidth; ++field) {
    if (AppWindows[own].editFieldId == field || !WindowFieldEnabled(own, field)) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), IsCountField(field) ? kJustifyLeft : kJustifyRight, &inset);
  }
  sys::CString paper = GetIndString(kPaperSizeNames, static_cast<std::int16_t>(work_.header.paperSize + 1));
  paper += " ";
  paper += PaperSizeText(papers_, work_.header.paperSize);
  DrawPopup(own, kSetupPaper, paper);
  DrawPopup(own, kSetupPlacement, GetIndString(kPicturePlacementList, static_cast<std::int16_t>(work_.chosenPlacement + 1)));
  DrawPopup(own, kSetupGridSpacing, GetIndString(GridSpacingList(), static_cast<std::int16_t>(LoadDesignerGridIndex() + 1)));
  DrawPreview(own);
  if (page_ == kSetupLayoutPage) {
    for (std::int32_t field = kSetupTopPicture; field <= kSetupWidthPicture; ++field)
      DrawNumberedPictureInField(own, field, kMeasurePictureBase + field);
  }
  return 1;
}

void OpenFormSetup(std::int32_t formType, const FormLayout& layout, FormSetupConfirmed confirmed) {
  Request() = FormSetupRequest{formType, layout, std::move(confirmed)};
  PostAppEvent(kOpenKindQueue, kFormSetupKind, 0);
}

void RegisterFormSetupWindow() {
  RegisterKindProc(kProcOpen, kFormSetupKind, [](std::int32_t) { Controller()->OnOpen(); });
}

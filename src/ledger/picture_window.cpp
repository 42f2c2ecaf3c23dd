// The picture window (see picture_window.h).
#include "ledger/picture_window.h"

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/file_dialogs.h"
#include "core/string_lists.h"
#include "data/file_spec.h"
#include "data/path_text.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/record_pictures.h"
#include "services/image_holder.h"
#include "win/controls.h"
#include "win/painting.h"
#include "win/rects.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kPictureField = 1;
constexpr std::int32_t kSizeField = 2;
constexpr std::int16_t kOpenTitle = 299;
constexpr std::int16_t kImageFilters = 166;
constexpr std::int16_t kNotAnImage = 9;
constexpr std::int16_t kNotPlainName = 10;

}  // namespace

// The sign of owner tells the record type: 12 is item 12 and -12 is card 12. Zero names no record
// and opens nothing.
std::int32_t PictureWindow::OnOpenWithRecord(std::int32_t owner, std::int32_t doOpen) {
  if (doOpen == 0 || owner == 0) return 0;
  if (WindowController::OnOpen() == 0) return 0;
  recordType_ = owner > 0 ? kRecordTypeItem : kRecordTypeCard;
  recordId_ = owner > 0 ? owner : -owner;
  storedName_ = StoredPictureName(recordType_, recordId_);
  storedPath_ = PicturePath(storedName_);
  // A stored name that yields no path is reported and then treated as no picture, so the window
  // opens with nothing chosen. The name in the record is still there until OK.
  if (!storedName_.empty() && storedPath_.empty()) {
    AlertListStringParams(kPictureTexts, kNotPlainName, storedName_.c_str(), "", "", "");
  }
  chosenName_ = storedPath_.empty() ? std::string() : storedName_;
  // The chosen pair is what the window shows and edits, while storedPath_ stays as it was for
  // Store to compare with.
  chosenPath_ = storedPath_;
  UpdateRemoveButton();
  Redraw();
  return 1;
}

void PictureWindow::UpdateRemoveButton() {
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  if (win::HWND remove = FindChildWindowById(kRemoveButton, own)) win::EnableWindow(remove, chosenName_.empty() ? 0 : 1);
}

void PictureWindow::Redraw() {
  const std::int32_t own = ControllerWindowIndex();
  if (own >= 0) win::InvalidateRect(AppWindows[own].contentHwnd, nullptr, 1);
}

// The file is loaded only to prove that it is an image, and the loaded copy is dropped on return.
// When that fails, the earlier choice stays in place.
bool PictureWindow::ChooseFile(const std::string& path) {
  ImageHolder image;
  if (!ImageHolder_Load(&image, path.c_str())) {
    AlertFromStringList(kPictureTexts, kNotAnImage);
    return false;
  }
  chosenPath_ = path;
  chosenName_ = FileNamePart(path.c_str()).c_str();
  UpdateRemoveButton();
  Redraw();
  return true;
}

// Clears only the choice in the window; the record keeps its name until Store writes the empty
// one.
void PictureWindow::Remove() {
  chosenName_.clear();
  chosenPath_.clear();
  UpdateRemoveButton();
  Redraw();
}

// The copy into the pictures folder happens before the update, since a
// file is no part of the company file's transaction; the name is stored
// only when the folder holds the file.
bool PictureWindow::Store() {
  // The same path, apart from upper and lower case, means nothing to copy or write, and counts as
  // success. An emptied choice skips this test and the copy, and goes on to store an empty name.
  if (!chosenName_.empty() && sys::CString(chosenPath_.c_str()).CompareNoCase(storedPath_.c_str()) == 0) return true;
  if (!chosenName_.empty() && !CopyPictureIntoFolder(chosenPath_, chosenName_)) return false;
  if (BeginUpdate() == 0) return false;
  const bool stored = StorePictureName(recordType_, recordId_, chosenName_);
  // Ends the update whether or not the name was stored; the result is passed on afterwards.
  EndUpdate();
  return stored;
}

std::int32_t PictureWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kOkButton:
      // The window closes only after a successful store; otherwise it stays open with the choice
      // kept.
      if (Store()) PostAppEvent(kCloseKindQueue, kPictureWindowKind);
      Redraw();
      return 1;
    case kCancelButton: PostAppEvent(kCloseKindQueue, kPictureWindowKind); return 1;
    case kRemoveButton: Remove(); return 1;
    case kChooseButton: {
      // Cleared before the dialog so that an older failure is not taken for one of the dialog's,
      // and again afterwards so that one raised here does not reach later code.
      ProgramFailureFlag = 0;
      FileSpec chosen;
      ShowOpenFileDialog(kOpenTitle, &chosen, kImageFilters, 0);
      if (ProgramFailureFlag == 0 && !chosen.GetPath().IsEmpty()) ChooseFile(chosen.GetPath().c_str());
      ProgramFailureFlag = 0;
      return 1;
    }
    default: return WindowController::OnItemHit(control);
  }
}

// Loads the chosen file anew at each painting, as no image is held between calls. If it cannot be
// loaded the frame stays empty, but the size text is still drawn.
std::int32_t PictureWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return 1;
  win::RECT area = GetFieldRectById(kPictureField, own);
  DrawInsetFrame(&area, 2);
  win::InflateRect(&area, -4, -4);
  ImageHolder image;
  if (!chosenPath_.empty() && ImageHolder_Load(&image, chosenPath_.c_str())) {
    bool release = false;
    gdi::HDC dc = GetPortDC(&release);
    ImageHolder_Draw(image, dc, area);
    // GetPortDC tells through release whether this call has to give the device context back.
    if (release) ReleasePortDC(dc);
  }
  win::RECT size = GetFieldRectById(kSizeField, own);
  DrawTextJustified(PictureSizeText(chosenPath_).c_str(), 0, &size);
  return 1;
}

// The controller outlives the window and is used again, so the record and the choice are reset.
// The stored name and path are set anew by the next OnOpenWithRecord.
std::int32_t PictureWindow::OnClose() {
  recordType_ = 0;
  recordId_ = 0;
  chosenName_.clear();
  chosenPath_.clear();
  return WindowController::OnClose();
}

namespace {

// Makes the controller on first use. The cast relies on this kind's slot holding nothing but a
// PictureWindow.
PictureWindow* PictureController() {
  WindowController** slot = KindControllerSlot(kPictureWindowKind);
  if (*slot == nullptr) *slot = new PictureWindow();
  return static_cast<PictureWindow*>(*slot);
}

}  // namespace

void RegisterPictureWindowProcedures() {
  RegisterKindProc(1, kPictureWindowKind, [](std::int32_t owner) { PictureController()->OnOpenWithRecord(owner, 1); });
}

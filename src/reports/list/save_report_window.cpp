// The save report window (save_report_window.h).
#include "reports/list/save_report_window.h"

#include <filesystem>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "reports/engine/report_catalog.h"
#include "reports/list/report_commands.h"
#include "reports/list/saved_custom_reports.h"
#include "sys/paths.h"
#include "windows/field_key_filters.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kAllowedItem = 3;
constexpr std::int16_t kAllowedFirstItem = 4;
constexpr std::int16_t kEmptyNameItem = 5;
constexpr std::int16_t kRefusedFirstItem = 6;
constexpr std::int16_t kReplaceItem = 12;
constexpr std::int32_t kNameLength = 27;
constexpr std::int32_t kDescriptionLines = 6;
constexpr std::size_t kDescriptionLength = 255;
constexpr const char* kExtension = ".rpt";

std::string FolderText(std::int16_t item) { return GetIndString(kCustomReportFolderList, item).c_str(); }

// The message a typed file name is refused with: an empty one, or one whose
// first character may not start a file name; 0 when it is taken.
std::int16_t RefusalOfName(const std::string& name) {
  if (name.empty()) return kEmptyNameItem;
  if (FolderText(kAllowedFirstItem).find(name[0]) == std::string::npos) return kRefusedFirstItem;
  return 0;
}

// The report the next opening of the window saves.
std::int32_t requestedReport = -1;

SaveReportWindow* Controller() {
  WindowController** slot = KindControllerSlot(kSaveReportKind);
  if (*slot == nullptr) *slot = new SaveReportWindow();
  return static_cast<SaveReportWindow*>(*slot);
}

}  // namespace

SaveReportWindow::SaveReportWindow() : WindowController(kSaveReportKind, kSaveNameField, kSaveDescriptionField, 0) {}

std::int32_t SaveReportWindow::OnOpenWithRecord(std::int32_t catalogIndex, std::int32_t /*doOpen*/) {
  if (!IsValidCatalogIndex(catalogIndex) || WindowController::OnOpen() == 0) return 0;
  catalogIndex_ = catalogIndex;
  ProposedSaveTexts(catalogIndex, &name_, &description_);
  InvalidateWindowClient(ControllerWindowIndex());
  BeginEditField(kSaveNameField);
  return 1;
}

sys::CString SaveReportWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kSaveNameField: return name_.c_str();
    case kSaveDescriptionField: return description_.c_str();
    default: return sys::CString();
  }
}

std::int32_t SaveReportWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field != kSaveNameField && field != kSaveDescriptionField) return 0;
  text = FieldText(field);
  ClearKeyFilter();
  if (field == kSaveNameField) {
    AllowCodeKeys(FolderText(kAllowedItem).c_str(), kNameLength, false);
  } else {
    AllowMultilineTextKeys(kDescriptionLines);
  }
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t SaveReportWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  sys::CString typed = EditString;
  TrimString(typed, false);
  const std::string text = typed.c_str();
  if (slot->editFieldId == kSaveNameField) {
    if (const std::int16_t refusal = RefusalOfName(text)) {
      AlertFromStringList(kCustomReportFolderList, refusal);
      ProgramFailureFlag = 1;
      return 0;
    }
    name_ = text;
  } else if (slot->editFieldId == kSaveDescriptionField) {
    description_ = text.substr(0, kDescriptionLength);
  }
  InvalidateFieldInWindow(slot->editFieldId, ControllerWindowIndex());
  return WindowController::OnFieldEditEnd(failed);
}

void SaveReportWindow::Save() {
  if (CommitCurrentField(1) == 0) return;
  const std::string fileName = name_.substr(0, kNameLength) + kExtension;
  const std::string path = GetCustomReportPath(fileName);
  if (path.empty()) return;
  std::error_code error;
  if (std::filesystem::exists(sys::NativePath(path.c_str()).c_str(), error) &&
      !AskQuestionFromList(kCustomReportFolderList, kReplaceItem, 0, 1)) {
    ProgramFailureFlag = 0;
    BeginEditField(kSaveNameField);
    return;
  }
  SaveReportToCustomFile(catalogIndex_, fileName, description_);
  ProgramFailureFlag = 0;
  PostClose();
}

std::int32_t SaveReportWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kOkButtonId:
      ProgramFailureFlag = 0;
      Save();
      return 1;
    case kSaveCancelButton:
      PostClose();
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t SaveReportWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kSaveNameField, kSaveDescriptionField}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    if (field == kSaveDescriptionField) {
      DrawTextBox(description_.c_str(), static_cast<int>(description_.size()), &inset, gdi::DT_LEFT | gdi::DT_WORDBREAK);
    } else {
      DrawTextJustified(FieldText(field), 0, &inset);
    }
  }
  return 1;
}

void OpenSaveReportWindow(std::int32_t catalogIndex) {
  requestedReport = catalogIndex;
  PostAppEvent(kOpenKindQueue, kSaveReportKind, 0);
}

void RegisterSaveReportWindow() {
  RegisterKindProc(16, kSaveReportKind, [](std::int32_t) { Controller()->OnOpenWithRecord(requestedReport, 1); });
}

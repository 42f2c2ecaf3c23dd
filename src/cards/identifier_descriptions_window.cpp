// The identifiers window: letters drawn right-aligned, descriptions edited
// in place.
#include "cards/identifier_descriptions_window.h"

#include <string>

#include "cards/identifier_descriptions.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "data/company_record.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Shows the letters A to Z beside the company's descriptions and lets the descriptions be edited
// in place. Beginning an edit loads the stored text into EditString; ending it stores a changed
// text through SetIdentifierDescription and repaints that field. FieldText supplies both the edit
// and the painting, so the two start from the same stored data. The window keeps no copy of the
// descriptions.
bool IsDescriptionField(std::int32_t id) {
  return id >= kFirstDescriptionField && id < kFirstDescriptionField + kIdentifierCount;
}

bool IsLetterField(std::int32_t id) { return id >= kFirstLetterField && id < kFirstLetterField + kIdentifierCount; }

}  // namespace

IdentifierDescriptionsWindow::IdentifierDescriptionsWindow()
    : WindowController(kIdentifierDescriptionsKind, kFirstDescriptionField, 0, 0) {}

std::int32_t IdentifierDescriptionsWindow::OnOpenWithRecord(std::int32_t n, std::int32_t /*doOpen*/) {
  const bool open = ControllerWindowIndex() != -1;
  // The fields belong to the company information record, which makes them
  // usable.
  if (!open) SetRecordKey(0, GetCompanyInfoRecord());
  if (!open && WindowController::OnOpen() == 0) return 0;
  // A number outside 1 to 26 falls back to the first description.
  if (!open) BeginEditField(IsDescriptionField(n) ? n : kFirstDescriptionField);
  return 1;
}

sys::CString IdentifierDescriptionsWindow::FieldText(std::int32_t fieldId) {
  // Description fields are numbered from 1, so the field id serves as the description number.
  if (IsDescriptionField(fieldId)) return GetIdentifierDescription(fieldId).c_str();
  // Field 27 gives A, field 28 gives B and field 52 gives Z.
  if (IsLetterField(fieldId)) return std::string(1, static_cast<char>('A' + fieldId - kFirstLetterField)).c_str();
  return sys::CString();
}

std::int32_t IdentifierDescriptionsWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || !IsDescriptionField(slot->editFieldId) || ProgramFailureFlag != 0) return 0;
  EditString = FieldText(slot->editFieldId);
  AllowTextKeys(kIdentifierDescriptionLength);
  editing_ = 1;
  return 1;
}

std::int32_t IdentifierDescriptionsWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  // An unchanged text is not stored, which spares an update and the notification after it. When
  // storing fails, 0 is returned before the base class is asked to end the edit.
  if (IsDescriptionField(field) && EditString != FieldText(field)) {
    if (!SetIdentifierDescription(field, EditString.c_str())) return 0;
    InvalidateFieldInWindow(field, ControllerWindowIndex());
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t IdentifierDescriptionsWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force,
                                                            std::int32_t /*recordId*/) {
  return WindowController::UpdateFieldEnable(fieldIndex, force, GetCompanyInfoRecord());
}

std::int32_t IdentifierDescriptionsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  for (std::int32_t i = 0; i < kIdentifierCount; ++i) {
    for (std::int32_t field : {kFirstLetterField + i, kFirstDescriptionField + i}) {
      // The field being edited is skipped because FieldText gives the stored text, not what is
      // being typed; a field the window does not have is skipped too.
      if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
      const bool letter = IsLetterField(field);
      SetTextStyle(DataFont.fontNumber, letter ? 1 : 0, DataFont.pointSize);
      const gdi::RECT rect = GetFieldRectById(field, own);
      const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
      DrawTextJustified(FieldText(field), letter ? 2 : 0, &inset);
    }
  }
  return 1;
}

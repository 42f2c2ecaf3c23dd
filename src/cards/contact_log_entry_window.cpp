// The contact log entry window. An entry with nothing but its date is not
// stored: recording it just clears the window.
#include "cards/contact_log_entry_window.h"

#include <string>

#include "cards/card_services.h"
#include "cards/contact_log_window.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/port_text_style.h"
#include "objects/card_updates.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "windows/field_key_filters.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kTextLength = 255;
constexpr std::int32_t kDateLength = 10;
constexpr std::int32_t kTimeLength = 6;
constexpr std::int32_t kNotesLines = 6;
constexpr std::int32_t kEditFields[] = {kEntryDateField, kEntryContactField, kEntryNotesField, kEntryTimeField,
                                        kEntryRecontactField};

std::string DateText(std::int32_t day) { return day != 0 ? std::string(FormatDate(day, 0).c_str()) : std::string(); }

// A typed date: 0 for an empty text, false for one that is no date.
bool ReadDate(const sys::CString& typed, std::int32_t* day) {
  sys::CString text = typed;
  text.Trim();
  if (text.IsEmpty()) {
    *day = 0;
    return true;
  }
  if (ParseDate(text, 0) == 0) return false;
  *day = ParsedDayNumber;
  return true;
}

// The card of the next opening, set by OpenContactLogEntry.
std::int32_t requestedCard = 0;

bool IsEditField(std::int32_t field) {
  for (std::int32_t f : kEditFields) {
    if (f == field) return true;
  }
  return false;
}

}  // namespace

ContactLogEntryWindow::ContactLogEntryWindow()
    : WindowController(kContactLogEntryWindowKind, kEntryDateField, 0, kRecordTypeContactLog) {}

void OpenContactLogEntry(std::int32_t card, std::int32_t entry) {
  requestedCard = card;
  PostAppEvent(kOpenKindForValueQueue, kContactLogEntryWindowKind, entry);
}

std::int32_t ContactLogEntryWindow::OnOpenWithRecord(std::int32_t entry, std::int32_t /*doOpen*/) {
  const std::int32_t card = requestedCard;
  ContactLogEntry stored;
  if (entry > 0 && (!ContactLog_Load(entry, &stored) || stored.card != card)) return 0;
  if (card <= 0 || Card_GetFullName(card).IsEmpty()) return 0;
  if (FindWindowNumberOfKind(kContactLogEntryWindowKind) == -1 && WindowController::OnOpen() == 0) return 0;
  if (entry <= 0) {
    ResetForNew(card);
    return 1;
  }
  edited_ = stored;
  loaded_ = stored;
  InvalidateWindowClient(ControllerWindowIndex());
  BeginEditField(kEntryDateField);
  return 1;
}

void ContactLogEntryWindow::ResetForNew(std::int32_t card) {
  loaded_ = ContactLogEntry{};
  edited_ = ContactLogEntry{};
  edited_.card = card;
  edited_.date = TodayDayNumber;
  InvalidateWindowClient(ControllerWindowIndex());
  BeginEditField(kEntryDateField);
}

sys::CString ContactLogEntryWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kEntryCardField: return Card_GetFullName(edited_.card);
    case kEntryContactField: return edited_.contact.c_str();
    case kEntryDateField: return DateText(edited_.date).c_str();
    case kEntryNotesField: return edited_.notes.c_str();
    case kEntryTimeField: return edited_.minutes != 0 ? sys::CString(FormatMinutesAsHoursText(edited_.minutes).c_str()) : sys::CString();
    case kEntryRecontactField: return DateText(edited_.recontact).c_str();
    default: return sys::CString();
  }
}

std::int32_t ContactLogEntryWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || !IsEditField(slot->editFieldId) || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  EditString = FieldText(field);
  if (field == kEntryNotesField) {
    AllowMultilineTextKeys(kNotesLines);
  } else {
    AllowTextKeys(field == kEntryContactField ? kTextLength : field == kEntryTimeField ? kTimeLength : kDateLength);
  }
  editing_ = 1;
  return 1;
}

bool ContactLogEntryWindow::StoreField(std::int32_t field, const sys::CString& text) {
  switch (field) {
    case kEntryContactField: edited_.contact = std::string(text.c_str()).substr(0, kTextLength); return true;
    case kEntryNotesField: edited_.notes = std::string(text.c_str()).substr(0, kTextLength); return true;
    case kEntryDateField: return ReadDate(text, &edited_.date);
    case kEntryRecontactField: return ReadDate(text, &edited_.recontact);
    case kEntryTimeField: return ParseElapsedTime(text.c_str(), &edited_.minutes, true);
    default: return true;
  }
}

std::int32_t ContactLogEntryWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  if (!StoreField(slot->editFieldId, EditString)) {
    ProgramFailureFlag = 0;
    return 0;
  }
  InvalidateFieldInWindow(slot->editFieldId, ControllerWindowIndex());
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t ContactLogEntryWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  if (GetControlId(control) != kOkButtonId) return WindowController::OnItemHit(control);
  if (CommitCurrentField(1) == 0) return 1;
  const bool stored = edited_.id != 0;
  const bool anything = stored || edited_.minutes != 0 || edited_.recontact != 0 || !edited_.notes.empty() ||
                        !edited_.contact.empty();
  if (anything && !ContactLog_Record(&edited_, loaded_)) {
    ProgramFailureFlag = 0;
    BeginEditField(kEntryDateField);
    return 1;
  }
  if (auto* log = static_cast<ContactLogWindow*>(GetKindController(kContactLogWindowKind))) log->Rebuild();
  if (stored) {
    PostClose();
  } else {
    ResetForNew(edited_.card);
  }
  return 1;
}

std::int32_t ContactLogEntryWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kEntryCardField, kEntryContactField, kEntryDateField, kEntryNotesField, kEntryTimeField,
                             kEntryRecontactField}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    // The notes read from the top of their box, line by line.
    if (field == kEntryNotesField) {
      DrawTextInLines(FieldText(field).c_str(), &inset, 0, true);
    } else {
      DrawTextJustified(FieldText(field), 0, &inset);
    }
  }
  return 1;
}

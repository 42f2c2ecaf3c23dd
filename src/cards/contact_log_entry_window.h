// The contact log entry window (kind 42): a contact-log entry of one card,
// new or stored, typed as a copy (date, contact, notes, time spent as
// hours:minutes and the date to make contact again) and recorded with
// Record. Recording a new entry clears the window for the card's next one;
// recording a stored entry closes it.
#pragma once

#include <cstdint>

#include "cards/contact_log.h"
#include "windows/window_controller.h"

constexpr std::int32_t kContactLogEntryWindowKind = 42;
constexpr std::int32_t kEntryCardField = 2;
constexpr std::int32_t kEntryContactField = 4;
constexpr std::int32_t kEntryDateField = 5;
constexpr std::int32_t kEntryNotesField = 6;
constexpr std::int32_t kEntryTimeField = 7;
constexpr std::int32_t kEntryRecontactField = 8;

// Opens the entry window on a stored entry of the card, or on a new one
// when entry is 0.
void OpenContactLogEntry(std::int32_t card, std::int32_t entry);

class ContactLogEntryWindow : public WindowController {
 public:
  ContactLogEntryWindow();
  // Opens on the entry (0 for a new one) of the card OpenContactLogEntry
  // named.
  std::int32_t OnOpenWithRecord(std::int32_t entry, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  const ContactLogEntry& Edited() const { return edited_; }

 private:
  void ResetForNew(std::int32_t card);
  bool StoreField(std::int32_t field, const sys::CString& text);

  ContactLogEntry edited_;
  ContactLogEntry loaded_;
};

// The contact log entry window (kind 42): a new contact-log entry of one
// card, typed as a copy (date, contact, notes, time spent and the date to
// make contact again) and recorded with Record, which clears the window
// for the card's next entry.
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

class ContactLogEntryWindow : public WindowController {
 public:
  ContactLogEntryWindow();
  std::int32_t OnOpenWithRecord(std::int32_t card, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  const ContactLogEntry& Edited() const { return edited_; }

 private:
  void ResetForNew(std::int32_t card);
  bool StoreField(std::int32_t field, const sys::CString& text);

  ContactLogEntry edited_;
};

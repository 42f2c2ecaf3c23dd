// The date entry pop-up (kind 227): the date the To Do List's action
// records its transactions on, the session date when it opens (field 100).
// OK (0x4001) accepts a date the fiscal year and the company's locks allow,
// asking about one after today, closes and runs the action of the To Do
// List's tab, but only while the To Do List is still open; Cancel (0x4002)
// closes and runs nothing.
#pragma once

#include <cstdint>

#include "core/field_text.h"
#include "windows/window_controller.h"

constexpr std::int32_t kDateEntryPopupKind = 227;

class DateEntryPopup : public WindowController {
 public:
  DateEntryPopup();
  // Opens with the date being typed.
  std::int32_t OnOpen() override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t UpdateAllFields(std::int32_t /*flag*/) override { return 1; }

  // OK: true when the date was accepted and the pop-up closes.
  bool Confirm();
};

void RegisterDateEntryPopupClass();

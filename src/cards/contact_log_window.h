// The contact log window (kind 43): the contact-log entries of one card,
// oldest first, with the card's name and kind above them; New opens the
// entry window for a new entry of the card, Card Information the card.
// It is reached from the Contact Log page of the card window.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kContactLogWindowKind = 43;
constexpr std::int32_t kContactLogCardField = 2;
constexpr std::int32_t kContactLogKindField = 4;
constexpr std::int32_t kContactLogCardInfoButton = 0x4000 + 14;

class ContactLogWindow : public WindowController {
 public:
  ContactLogWindow();
  std::int32_t OnOpenWithRecord(std::int32_t card, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  std::int32_t Card() const { return card_; }

 private:
  void DrawRows();

  std::int32_t card_ = 0;
};

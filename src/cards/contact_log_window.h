// The contact log window (kind 43): the contact-log entries of one card
// (record list 23, by date), with the card's name, which can be typed or
// chosen from the cards' lookup list, and its kind above them. A click
// selects an entry; a double click or Open opens it in the entry window,
// New opens that window for a new entry, Edit > Delete deletes the
// selected entry and Card Information opens the card.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int32_t kContactLogWindowKind = 43;
constexpr std::int32_t kContactLogCardField = 2;
constexpr std::int32_t kContactLogKindField = 4;
constexpr std::int32_t kContactLogCardInfoButton = 0x4000 + 14;
constexpr std::int32_t kContactLogColumns = 5;

class ContactLogWindow : public ListWindowController {
 public:
  ContactLogWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t card, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t OpenSelected() override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  // Edit > Delete: deletes the selected entry.
  std::int32_t Revert() override;
  // Prints the contact log report of the card (of every card without one),
  // its dates widened to take in the latest of the entries shown.
  std::int32_t OnPrint() override;
  sys::CString FieldText(std::int32_t fieldId) override;

  std::int32_t Card() const { return card_; }
  // Shows the entries of another card (0 for none).
  void TakeCard(std::int32_t card);
  // Builds the entries again and shows them.
  void Rebuild();

 private:
  void FixRowLayout();

  std::int32_t card_ = 0;
};

// Recurring transactions for several cards (kind 215): copies of the
// template selected in the recurring transactions list, one for each card
// chosen, each under its own name. A general journal or transfer money
// template takes no card and is copied once under a new name.
//
// One card: the copy is named in field 4 (at most 30 characters, proposed
// as the template's name and "Copy") and opens in its transaction window
// to be used. Several cards (picked in the card field's lookup list, which
// then shows "Several cards"): each copy is named from the base name of
// field 5 (at most 15 characters), "-" and the card's name, and none opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows/window_controller.h"

constexpr std::int32_t kRecurringCardsKind = 215;
constexpr std::int16_t kRecurringCardsTexts = 3910;
constexpr std::int32_t kCardsFrameField = 1;
constexpr std::int32_t kCardsCardField = 2;
constexpr std::int32_t kCardsArrowField = 3;
constexpr std::int32_t kCardsNameField = 4;
constexpr std::int32_t kCardsBaseNameField = 5;
constexpr std::int32_t kCardsCreateButton = 0x4001;
constexpr std::int32_t kCardsLookupButton = 0x4003;
constexpr std::int32_t kCardsCancelButton = 0x4002;
// The recurring list's button that opens this window.
constexpr std::int32_t kRecurringCopyButton = 0x400E;

// Whether a template (signed id) is made for a card: every source kind but
// the general journal (19) and transfer money (206).
bool RecurringTemplateTakesCard(std::int32_t signedId);
// The proposed name of a single copy: the template's name, cut so that a
// space and the suffix still fit in 30 characters, then both.
std::string RecurringCopyName(const std::string& templateName, const std::string& suffix);
// The name of the copy for one of several cards: the base name (at most
// 15 characters), "-" and the card's name.
std::string RecurringCopyNameForCard(const std::string& baseName, const std::string& cardName);

// Makes the copies, each in an update of its own: for each card (at least
// once; no card for a template that takes none) a new template under the
// name (names[i], or the only name) with the template's schedule, its last
// use cleared and its uses all given back. Gives the signed ids made; a
// card whose copy fails is skipped.
std::vector<std::int32_t> CopyRecurringTemplate(std::int32_t signedId, const std::vector<std::int32_t>& cards,
                                                const std::vector<std::string>& names);

class RecurringCardsWindow : public WindowController {
 public:
  RecurringCardsWindow();
  // Opens for the template (signed id) selected in the recurring list.
  std::int32_t OnOpenWithRecord(std::int32_t signedId, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // Create: the copies for the chosen cards; false when a sale or purchase
  // template has no card chosen, or nothing was made.
  bool Create();
  // The cards chosen (as the lookup list hands them back).
  void ChooseCards(const std::vector<std::int32_t>& cards);
  const std::vector<std::int32_t>& Cards() const { return cards_; }
  const std::string& Name() const { return name_; }
  const std::string& BaseName() const { return baseName_; }

 private:
  void ShowNaming();
  void TakeCards(const std::vector<std::int32_t>& cards);
  void OpenCardList();

  std::int32_t template_ = 0;
  bool takesCard_ = false;
  std::vector<std::int32_t> cards_;
  std::string name_;
  std::string baseName_;
};

// Opens the window for the template (signed id) selected in the recurring
// transactions list.
void OpenRecurringCards(std::int32_t signedId);
void RegisterRecurringCardsProcedures();

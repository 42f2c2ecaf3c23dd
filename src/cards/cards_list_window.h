// The cards list (kind 41): the cards of record list 22 by name with their
// card ID and type, a tab pop-up (all cards or one card type), the search
// text and its field, and New, Open, Combine, Filter (the filter window),
// Print (the card list report of the cards shown), Mail Merge (the
// selected card into a word-processor template, card_merge.h; offered,
// as each selection changes, while a card is selected and a word
// processor can merge) and Close.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int32_t kCardsListWindowKind = 41;
constexpr std::int32_t kCardsSearchField = 2;
constexpr std::int32_t kCardsTabField = 9;
constexpr std::int32_t kCardsSearchFieldPopup = 10;
constexpr std::int32_t kCardsCountField = 3;
constexpr std::int32_t kCombineButton = 16392;
constexpr std::int32_t kFilterButton = 16401;
constexpr std::int32_t kCardsMailMergeButton = 16403;
constexpr std::int32_t kCardsListColumns = 3;

class CardsListWindow : public ListWindowController {
 public:
  CardsListWindow();
  std::int32_t OnOpenWithRecord(std::int32_t tab, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPrint() override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OpenSelected() override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  // The whole row shows the selection.
  ColumnRange SelectionBand() override { return {0, LastColumn()}; }
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  bool SelectRecord(std::int32_t id) override;

  // Takes the search text as typed so far and rebuilds the rows.
  void Search(const char* text);
  void ChooseTab(std::int32_t tab);
  // Builds the rows again and shows them, whichever window is current.
  void Rebuild();

 private:
  void CombineSelected();
  void OfferMailMerge();

  // The merge template list is open for the selected card.
  bool mergeAsked_ = false;
};

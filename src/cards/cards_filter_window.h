// The cards list filter window (kind 180): which card type the cards list
// shows and which of those cards it keeps, by identifier letters, by the
// contact log (last contact before a date, a follow-up due by a date) and
// by a range of ZIP codes of the first address, and for one card type by
// the entries of its three custom lists. It edits a copy; OK checks
// the range, stores the filter for the rest of the run and shows the cards
// list on the chosen card type. The cards list's Filter button opens it.
#pragma once

#include <cstdint>
#include <string>

#include "windows/window_controller.h"

constexpr std::int32_t kCardsFilterWindowKind = 180;
constexpr std::int32_t kFilterLastContactField = 2;
constexpr std::int32_t kFilterFollowUpField = 3;
constexpr std::int32_t kFilterIdentifiersField = 4;
constexpr std::int32_t kFilterPostcodeFromField = 5;
constexpr std::int32_t kFilterPostcodeToField = 6;
constexpr std::int32_t kFilterCustomListNameField = 7;  // 7 to 9
constexpr std::int32_t kFilterCustomListField = 10;     // 10 to 12
constexpr std::int32_t kFilterCardTypeField = 16;

class CardsFilterWindow : public WindowController {
 public:
  CardsFilterWindow();
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  // The custom list fields are usable for one card type; the others
  // always, as the window edits no record.
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // The card-type pop-up's choice: 0 all cards, 1 to 4 one card type.
  void ChooseCardType(std::int32_t type);
  std::int32_t CustomListEntry(std::int32_t k) const { return entries_[k]; }

 private:
  bool StoreField(std::int32_t field, const sys::CString& text);
  void BeginCustomListEdit(std::int32_t field);
  bool StoreCustomListEntry(std::int32_t field, const sys::CString& text);
  bool Accept();

  std::int32_t type_ = 0;
  std::uint32_t identifiers_ = 0;
  std::int32_t lastContactBefore_ = 0;
  std::int32_t followUpBy_ = 0;
  std::string postcodeFrom_;
  std::string postcodeTo_;
  std::int32_t entries_[3] = {0, 0, 0};
};

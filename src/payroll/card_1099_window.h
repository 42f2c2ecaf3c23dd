// The card 1099 details window (kind 28): one vendor's 1099 before its form
// prints, as a list of the 1099 slots 'Ints' 1213 names (their names and
// descriptions in string lists 1212 and 1211), each with its amount or, for
// slots 14 and 15, its text. A typed amount is kept as the slot's
// adjustment, so the slot then gives exactly what was typed, and an
// adjusted slot carries a mark. Above the list the vendor's tax ID (string
// 7 of the card's text record), name and address; four check boxes (21 to
// 24) set the 1099 record's marks. Remove Adjustments brings every slot back
// to the amount the card tracks.
//
// Cells (fields 4001 on, four to a row): 0 the slot, 1 what it holds, 2 the
// amount or text, 3 the mark of an adjusted slot.
#pragma once

#include <cstdint>
#include <vector>

#include "payroll/line_grid_window.h"

constexpr std::int32_t kCard1099Kind = 28;
constexpr std::int32_t kCard1099TaxIdField = 1;
constexpr std::int32_t kCard1099NameField = 4;
constexpr std::int32_t kCard1099AddressField = 5;
constexpr std::int32_t kCard1099FirstMarkBox = 21;  // marks 1 to 4: 21 to 24
constexpr std::int32_t kCard1099CardButton = 0;
constexpr std::int32_t kCard1099RemoveButton = 2;
constexpr std::int32_t kCard1099Columns = 4;
constexpr std::int32_t kCard1099ValueColumn = 2;
constexpr std::int32_t kCard1099MarkColumn = 3;

class Card1099Window : public LineGridWindow {
 public:
  Card1099Window();
  std::int32_t OnOpenWithRecord(std::int32_t card, std::int32_t doOpen) override;
  std::int32_t OnRefresh() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnClose() override;

  std::int32_t Card() const { return card_; }
  const std::vector<std::int16_t>& Slots() const { return slots_; }
  sys::CString CellText(std::int32_t row, std::int32_t column) const override;
  bool IsCellEditable(std::int32_t row, std::int32_t column) const override;
  void RemoveAdjustments();
  void ToggleMark(std::int32_t box);

 protected:
  bool IsLineFilled(std::int32_t row) const override { return SlotOfRow(row) != 0; }
  std::int32_t CellJustification(std::int32_t column) const override;

 private:
  std::int32_t SlotOfRow(std::int32_t row) const;
  void ShowMarks();
  std::int32_t card_ = 0;
  std::vector<std::int16_t> slots_;
};

// Opens the window on the vendor's 1099, making the 1099 record when the
// vendor has none; the vendor already shown changes nothing.
void ShowCard1099Window(std::int32_t card);
void RegisterCard1099Window();

// The group lists opened from the account group analysis window: kind 204
// puts each account into group 1, 2 or 3 by its three check columns; kind
// 205 puts the accounts of record list 278 into group 4 or those of list
// 277 into group 5 by its one check column. Every change writes the
// account's group word, marks the account changed and asks the analysis
// window to compute again.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int16_t kGroupListRecords = 279;
constexpr std::int16_t kBankGroupRecords = 278;
constexpr std::int16_t kOtherGroupRecords = 277;
constexpr std::int16_t kGroupListTexts = 15800;
constexpr std::int16_t kPairListTexts = 15900;
constexpr std::int16_t kGroupQuestionAlert = 646;

// The square, centred in a check cell, that its tick is drawn in.
win::RECT InsetCheckRect(const win::RECT& cell);

// Draws every visible row when the window paints; 1 (the window paints
// its rows) when only asked.
std::int32_t PaintListRows(ListWindowController& list, std::int32_t queryOnly);

// Kind 204. Columns: 0 name, 1 balance, 2-4 the checks of groups 1-3.
class AccountGroupList : public ListWindowController {
 public:
  AccountGroupList();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t /*listNumber*/, std::int32_t /*doOpen*/) override { return OnOpen(); }
  std::int32_t IsCheckColumn(std::int32_t column) override { return column >= 2 && column <= 4 ? 1 : 0; }
  std::int32_t MarkColumn() override { return 0; }
  std::int32_t IgnoresDoubleClick(std::int32_t /*column*/) override { return 1; }
  std::int32_t IsCellChecked(std::int32_t recordId, std::int32_t cellId) override;
  std::int32_t SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) override;
  // The shared cell control and the Erase command do nothing here.
  std::int32_t OnButtonHit(std::int32_t id) override;
  std::int32_t Revert() override { return 1; }
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override { return PaintListRows(*this, queryOnly); }
  void DrawCheck(win::RECT rect, std::int32_t checked, std::int32_t a, std::int32_t b) override {
    WindowController::DrawCheck(InsetCheckRect(rect), checked, a, b);
  }
  // The text of a column that is not a check column.
  static sys::CString CellText(std::int32_t account, std::int32_t column);

 private:
  bool opening_ = false;
};

// Kind 205, opened for record list 278 (group 4) or 277 (group 5).
// Columns: 0 the group's check, 1 name, 2 type, 3 balance. The toggle
// button ticks every account of the list into its group or clears them.
class AccountGroupPairList : public ListWindowController {
 public:
  AccountGroupPairList();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t listNumber, std::int32_t doOpen) override;
  std::int32_t IsCheckColumn(std::int32_t column) override { return column == 0 ? 1 : 0; }
  std::int32_t MarkColumn() override { return 1; }
  std::int32_t IgnoresDoubleClick(std::int32_t /*column*/) override { return 1; }
  std::int32_t IsCellChecked(std::int32_t recordId, std::int32_t cellId) override;
  std::int32_t SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) override;
  // The shared cell control toggles the focused row's check; Erase does
  // nothing.
  std::int32_t OnButtonHit(std::int32_t id) override;
  std::int32_t Revert() override { return 1; }
  // 1 ticks every account of the list into its group, asking once before
  // taking accounts out of groups 1 to 3; 0 clears the list's group.
  void OnEditStateChanged(std::int32_t state) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override { return PaintListRows(*this, queryOnly); }
  void DrawCheck(win::RECT rect, std::int32_t checked, std::int32_t a, std::int32_t b) override {
    WindowController::DrawCheck(InsetCheckRect(rect), checked, a, b);
  }
  std::int16_t Group() const { return group_; }
  static sys::CString CellText(std::int32_t account, std::int32_t column);

 private:
  std::int16_t group_ = 4;
  bool opening_ = false;
};

std::int16_t AccountGroupOf(std::int32_t account);

void RegisterAccountGroupListClasses();

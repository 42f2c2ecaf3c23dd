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
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override { return PaintListRows(*this, queryOnly); }

 private:
  bool opening_ = false;
};

// Kind 205, opened for record list 278 (group 4) or 277 (group 5).
// Columns: 0 the group's check, 1 name, 2 type, 3 balance.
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
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override { return PaintListRows(*this, queryOnly); }
  std::int16_t Group() const { return group_; }

 private:
  std::int16_t group_ = 4;
  bool opening_ = false;
};

std::int16_t AccountGroupOf(std::int32_t account);

void RegisterAccountGroupListClasses();

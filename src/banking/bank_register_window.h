// The bank register (kind 1): the posted lines of one bank or credit-card
// account between two dates (list 238), each with its date, journal code,
// ID number, memo, the other account of its transaction, the amount as a
// withdrawal or a deposit, and the running balance after it. Above the
// list the account (field 6 by number, its name in 10, its balance in 14)
// and the dates (17 from, 18 to); a double click on a line opens its
// transaction; Close (button 3) closes. Typing a new transaction into the
// register waits for the payments windows.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"
#include "objects/list_window_controller.h"

constexpr std::int32_t kBankRegisterKind = 1;
constexpr std::int32_t kRegisterAccountField = 6;
constexpr std::int32_t kRegisterFromField = 17;
constexpr std::int32_t kRegisterToField = 18;
constexpr std::int32_t kRegisterCloseButton = 3;

class BankRegisterWindow : public ListWindowController {
 public:
  BankRegisterWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t account, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OpenSelected() override;
  std::int32_t MarkColumn() override { return kMemoColumn; }
  void DrawRows(std::int32_t first, std::int32_t last) override;

  // What a field above the list shows, and a row's cell.
  sys::CString ShownText(std::int32_t fieldId);
  sys::CString CellText(std::int32_t line, std::int32_t column);
  // The account's balance before the first listed line.
  double OpeningBalance() const { return openingBalance_; }

  static constexpr std::int32_t kColumns = 12;
  static constexpr std::int32_t kMemoColumn = 5;

 private:
  void SetAccount(std::int32_t account);
  void Rebuild();
  void RedrawWindow();
  // The opening balance and the balance after each listed line, summed
  // once when the list is built so that drawing a row reads its balance.
  void ComputeBalances();

  bool opening_ = false;
  std::int32_t account_ = 0;
  DayNumber from_ = 0;
  std::int32_t fromFlag_ = 0;
  DayNumber to_ = 0;
  std::int32_t toFlag_ = 0;
  double openingBalance_ = 0;
  std::vector<double> balanceAfter_;
};

void RegisterBankRegisterClass();

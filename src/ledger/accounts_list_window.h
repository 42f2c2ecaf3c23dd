// The accounts list (window kind 107): the chart of accounts as an indented
// list in record list 72, one tab per classification and one for every
// classification, with each account's number, name, type and balance. From
// it an account is opened or created in the account information window
// (kind 16) and moved, with everything below it, a level up or down; Print
// prints the account list report.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int32_t kAccountsListKind = 107;
constexpr std::int16_t kAccountsListRecords = 72;
constexpr std::int16_t kAccountsListTexts = 1090;
constexpr std::int32_t kLevelDownButton = 5;
constexpr std::int32_t kLevelUpButton = 6;
constexpr std::int32_t kBudgetsButton = 7;
constexpr std::int32_t kCombineButton = 22;

// The tab's radio button: 10 to 16 for tabs 0 to 6, 18 and 19 for 8 and 9.
std::int32_t AccountsTabButton(std::int32_t tab);
// Fills record list 72 from the current tab (the list's build case).
void BuildAccountsList(std::int16_t n);
// The current tab (0 every classification, t classification t - 1).
std::int32_t AccountsListTab();

class AccountsListWindow : public ListWindowController {
 public:
  AccountsListWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return OnOpen(); }
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // Prints the account list report: every account to level 4.
  std::int32_t OnPrint() override;
  std::int32_t RefreshList(std::int32_t flag) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  // The text a row's cell shows: number, name, type or balance; empty for
  // the mark column and rows without an account.
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t MarkColumn() override { return 4; }
  // The selected account's whole row band.
  ColumnRange SelectionBand() override { return {0, 4}; }
  // The Edit menu's erase command does nothing here.
  std::int32_t Revert() override { return 1; }
  // Coming to the front, and when told the chart changed, the list is
  // built again from the current tab.
  std::int32_t WantsActivateNotice() override { return 1; }
  void OnActivateNotice() override { Rebuild(); }
  std::int32_t OnRefresh() override {
    Rebuild();
    return 1;
  }
  // Every cell of a row selects its account; a double click opens it.
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }

  // Switches to a tab and rebuilds the list; false for a tab not offered.
  bool SelectTab(std::int32_t tab);
  void Rebuild();
  // Moves the selected account (and its subtree) a level down (+1) or up.
  bool MoveSelected(int direction);

 private:
  void UpdateLevelButtons();
};

void RegisterAccountsListProcedures();

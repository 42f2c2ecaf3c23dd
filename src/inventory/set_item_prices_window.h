// The Set Item Prices window (kind 37): the items that are sold (record
// list 2), each with a check mark when selected, its number and name, its
// cost per selling unit on the chosen basis (radio buttons 2, average
// cost, and 3, purchase or last cost) and its price, the only cell typed
// in. Five cells a row from 4001 over list control 9. A click in a row's
// mark toggles its selection, and a press held over several rows gives
// each the clicked row's new state; button 11 toggles the current row's
// item, button 5 selects all or none. While the row of the item whose
// price is in edit is scrolled out of view, the edit waits on field 199
// out of sight; typing or moving brings the row back. Button 0
// opens the price calculation dialog (kind 15), whose OK reprices all
// items or the selected ones; 1 closes; 4 prints the item prices report at
// the chosen cost basis.
#pragma once

#include <cstdint>
#include <vector>

#include "inventory/item_prices.h"
#include "windows/window_controller.h"

constexpr std::int32_t kSetItemPricesWindowKind = 37;
constexpr std::int32_t kPriceColumns = 5;
constexpr std::int32_t kPriceColumnMark = 0;
constexpr std::int32_t kPriceColumnCost = 3;
constexpr std::int32_t kPriceColumnPrice = 4;
constexpr std::int32_t kPricesCalculateButton = 0;
constexpr std::int32_t kPricesCloseButton = 1;
constexpr std::int32_t kPricesAverageRadio = 2;
constexpr std::int32_t kPricesPurchaseRadio = 3;
constexpr std::int32_t kPricesPrintButton = 4;
constexpr std::int32_t kPricesSelectAllButton = 5;
constexpr std::int32_t kPricesToggleButton = 11;
constexpr std::int32_t kOutOfViewPriceField = 199;

// The calculation settings and the basis the dialog hands over; they last
// while the program runs.
PriceCalculation& CurrentPriceCalculation();
struct PriceCalculationChoice {
  bool averageCost = true;
  bool applyToAll = false;
};
PriceCalculationChoice& CurrentPriceChoice();

class SetItemPricesWindow : public WindowController {
 public:
  SetItemPricesWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  // Prints the item prices report with the cost on the window's basis.
  std::int32_t OnPrint() override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t OnFocusOutOfView() override;
  std::int32_t OutOfViewEditField() override { return kOutOfViewPriceField; }
  std::int32_t AcceptsKeys(std::int32_t) override { return 1; }
  std::int32_t OnKey(KeyEvent key) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;

  sys::CString ShownText(std::int32_t fieldId) const;
  std::int32_t RowCount() const;
  std::int32_t ItemOfRow(std::int32_t row) const;
  bool EditPrice(std::int32_t row);
  bool IsSelected(std::int32_t item) const;
  void SetSelected(std::int32_t item, bool selected);
  void ToggleSelected(std::int32_t item);
  std::int32_t CurrentItem() const { return currentItem_; }
  void SelectAllOrNone();
  void ChooseBasis(bool averageCost);
  // Reprices all items or the selected ones as the dialog chose; false
  // when there was nothing to reprice.
  bool ApplyCalculation();
  const std::vector<std::int32_t>& Selection() const { return selection_; }

 private:
  void RefreshRows(bool redraw = true);
  std::int32_t RowOfItem(std::int32_t item) const;
  bool IsPriceEditOpen() const;
  // Puts the open price edit on the current item's price cell, or on the
  // holder field when its row is out of view.
  void PlacePriceEdit();

  std::vector<std::int32_t> selection_;
  bool averageCost_ = true;
  std::int32_t currentItem_ = 0;
};

void RegisterSetItemPricesClass();

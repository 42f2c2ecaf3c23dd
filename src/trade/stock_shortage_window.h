// The stock shortage window (kind 91): the items a sale being recorded
// would take below what is on hand, per location, as the inventory
// projection found them, and for each whether to build it, order it or
// leave it. Rows of eight cells from 4001 over list control 9: item number,
// item name (one location), quantity short in selling units, the build,
// order and leave choices, then item name and location code (several
// locations). A choice cell is clicked, not typed; build is offered only
// for an item with a recipe and order only for one with a supplier.
//
// One action button shows: 20 hands the items to build to Auto-Build
// while some item is to be built, else 10 starts a purchase order in the
// purchases window for the items to order (those of the first one's
// supplier), else 0 puts the short quantities on back order on the sale.
// Buttons 3, 4 and 5 choose for the current row; 2 cancels. The window
// closes after an action.
#pragma once

#include <cstdint>
#include <vector>

#include "inventory/auto_build_window.h"
#include "trade/inventory_projection.h"
#include "trade/sales_window.h"
#include "windows/window_controller.h"

constexpr std::int32_t kStockShortageKind = 91;
constexpr std::int32_t kShortageColumns = 8;

enum ShortageColumn : std::int32_t {
  kShortageNumber = 0,
  kShortageName = 1,
  kShortageQuantity = 2,
  kShortageBuild = 3,
  kShortageOrder = 4,
  kShortageLeave = 5,
  kShortageNameBeside = 6,
  kShortageLocation = 7,
};

struct ShortItemRow {
  double quantityShort = 0;  // in items
  std::int32_t item = 0;
  std::int32_t location = 0;
  std::int32_t unitCount = 1;  // items per selling unit
  bool buildable = false;
  bool hasSupplier = false;
  std::int32_t choice = kShortageLeave;
};

// The units to order of an item short by itemsShort, bought in units of
// perBuyingUnit items with a minimum order of minimum units: the least
// thousandths of a unit that cover the shortfall, raised to a whole number
// of minimum orders. Unit counts and minimums of 0 or less count as 1.
double StockShortage_OrderQuantity(double itemsShort, double perBuyingUnit, double minimum);

// The shortfalls as rows, each with its default choice: build an item with
// a recipe, else order one with a supplier, else leave it.
std::vector<ShortItemRow> StockShortage_Rows(const std::vector<StockShortfall>& shortfalls);
// The action button the choices show: 20 build, 10 order, 0 back order.
std::int32_t StockShortage_ActionButton(const std::vector<ShortItemRow>& rows);
// The purchase of the rows marked order whose item the first one's
// supplier sells; *supplier receives that supplier (0 when none).
std::vector<ReorderEntry> StockShortage_OrderEntries(const std::vector<ShortItemRow>& rows, std::int32_t* supplier);
// The back orders the rows give the sale: every row's shortfall.
std::vector<BackorderEntry> StockShortage_Backorders(const std::vector<ShortItemRow>& rows);
// The rows marked build as the auto-build window takes them: the quantity
// short, the item and its location.
std::vector<BuildListEntry> StockShortage_BuildEntries(const std::vector<ShortItemRow>& rows);

class StockShortageWindow : public WindowController {
 public:
  StockShortageWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;

  const std::vector<ShortItemRow>& Rows() const { return rows_; }
  sys::CString ShownText(std::int32_t fieldId) const;
  // Makes the choice (a ShortageColumn of the three) the row's only one.
  void Choose(std::int32_t row, std::int32_t choice);
  // The action of the button shown; false when there was nothing to do.
  bool Act();

 private:
  bool ChoiceEnabled(const ShortItemRow& row, std::int32_t choice) const;
  bool ColumnShown(std::int32_t column) const;
  void RefreshRows();
  void RefreshButtons();
  sys::CString CellText(std::int32_t row, std::int32_t column) const;

  std::vector<ShortItemRow> rows_;
  std::int32_t currentRow_ = -1;
  bool severalLocations_ = false;
};

void RegisterStockShortageClass();

// What the Items Register shows: the inventory journal lines dated between
// two dates (record list 259), of every item or of one chosen item, and in
// the one-item view the item's running quantity and value after each
// line, starting from its figures before the start date. The register's
// choices outlive its window until the next company file is opened.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"
#include "objects/item_as_of_date.h"

constexpr std::int16_t kItemsRegisterList = 259;
constexpr std::int32_t kRegisterAllItems = 0;
constexpr std::int32_t kRegisterOneItem = 1;

struct ItemsRegisterState {
  std::int32_t view = kRegisterAllItems;
  std::int32_t item = 0;
  std::int32_t selectedLine = 0;
  DayNumber start = 0;
  bool startYearEnd = false;
  DayNumber end = 0;
  bool endYearEnd = false;
  bool warningArmed = false;
  double openingQuantity = 0;
  double openingValue = 0;
  // Dates a report handed over, taken when the window next opens for an
  // item.
  bool reportDatesPending = false;
  DayNumber reportStart = 0;
  bool reportStartYearEnd = false;
  DayNumber reportEnd = 0;
  bool reportEndYearEnd = false;
};

ItemsRegisterState& RegisterState();
// The start of a session: all items, from the first of the month of the
// day to the day.
void ItemsRegister_ResetSession(DayNumber today);
// Keeps a report's dates for the next opening of the window for an item.
void ItemsRegister_SetReportDates(DayNumber start, bool startYearEnd, DayNumber end, bool endYearEnd);
// The case of list 259: the lines of the view's items dated from the start
// to the end date, by date; nothing when the end comes before the start or
// the one-item view has no item.
void AppendItemsRegisterLines(std::int16_t n);
void InstallItemsRegisterList();

// A line's quantity (3 decimals) and signed amount (2 decimals).
struct RegisterLine {
  DayNumber date = 0;
  bool yearEnd = false;
  double quantity = 0;
  double amount = 0;
  std::int32_t item = 0;
};
bool ItemsRegister_ReadLine(std::int32_t line, RegisterLine* out);

// Whether the running columns are shown: the one-item view with an item,
// the start date not before the company's earliest entry date.
bool ItemsRegister_RunningShown();
// Stores the item's figures before the start date when they changed; true
// when they did.
bool ItemsRegister_UpdateOpeningBalances();
// The running quantity and value after each line of list 259, from the
// opening figures.
std::vector<ItemQuantityValue> ItemsRegister_RunningTotals();
// Adds to the totals of the first lines those of the lines after them, up
// to the row: the rows drawn first need only the lines above them.
void ItemsRegister_ExtendRunningTotals(std::vector<ItemQuantityValue>* totals, std::int32_t row);

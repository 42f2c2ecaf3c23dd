// The item importer (import kind 2): one record of an items import file
// creates an inventory item or, when the user chose to update existing
// records, adds to the item with the same number. An import only ever adds
// the bought, sold and inventoried settings, never removes one; each
// setting needs its accounts, and values of a setting the item does not
// have are dropped with a warning. Every refusal or remark is the record's
// status code.
//
// Design notes
// - Fields (the 'Ints' field list of kind 2): 1 number, 2 name, 3 bought,
//   4 sold, 5 inventoried, 6 asset, 7 income and 8 cost account, 9 picture
//   file, 10 description, 11 item-details option, 12-14 custom lists, 15-17
//   custom fields, 18 supplier, 19 supplier's item number, 20 tax when
//   bought, 21 buying unit, 22 items per buying unit, 23 reorder quantity,
//   24 restock level, 25 selling price, 26 selling unit, 27 tax when sold,
//   28 selling-details option, 30 items per selling unit, 31-35 quantity
//   breaks, 36-65 the prices of levels A-F by break row, 66 inactive, 67
//   standard cost, 68 selling and 69 receiving location.
// - A yes/no field means yes whenever it holds any text.
// - An item that is sold and inventoried needs a cost account: without one
//   the record keeps the item not sold (new items) or refuses the setting
//   it lacks (existing items), so no such item is ever written.
#pragma once

#include <cstdint>

constexpr std::int32_t kItemImportKind = 2;

// Imports the current record; the item's id, 0 when none was written.
std::int32_t ImportItemRecord();
void ImportItemRecordOfRun();

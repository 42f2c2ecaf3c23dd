// The inventory adjustment importer of delimited files: reads one
// adjustment (the records up to an empty record or the end of the file,
// one adjustment line each), checks every field, and records the
// adjustment through the Adjust Inventory recording in one update of its
// own. A refusal on any record refuses the whole adjustment, which then
// writes nothing; the adjustment is logged once with its most serious
// status code.
//
// Design notes
// - Fields: 1 journal number, 2 date, 3 memo, 4 item number, 5 location
//   code, 6 quantity, 7 unit cost, 8 amount, 9 account number, 10 job, 11
//   line memo, 12 category. The number, date, memo and category come from
//   the first record that gives them.
// - Category: while categories are tracked the one named goes onto every
//   journal line. One that cannot be taken refuses the adjustment (-281)
//   only while categories are required, when a missing one refuses it too
//   (-171); otherwise it is left out (458 not found, 460 not tracked).
// - Quantity, unit cost and amount: two of them give the third; an amount
//   that disagrees with quantity times unit cost keeps the amount and
//   gives the unit cost again (838).
// - Stock: each line is checked against the item's on-hand quantity and
//   value together with the adjustment's earlier lines of the same item,
//   so that two lines that each fit but together do not are refused here
//   rather than by the recording.
// - A line without a value change needs no account; one with a value
//   change and no account is refused (-278).
#pragma once

#include <cstdint>

constexpr std::int32_t kInventoryAdjustmentImportKind = 27;

// Imports the adjustment at the reader's position; -1 when it was refused,
// else 0.
std::int32_t ImportInventoryAdjustments();
void ImportInventoryAdjustmentRecord();

// Billing activity slips (record type 32) through time-billing sales. Each
// billing of a slip is a slip billing record (type 33, kind 60) naming the
// slip, the sale and the units and amount it billed; the slip keeps running
// totals of what was billed and its status, recomputed by the slip record's
// rule whenever a billing changes them. Billings made while a sale is
// entered carry the pending mark of the signed-on user (the negated user
// id) instead of a sale until the sale is recorded or given up.
//
// The billing table of the time-billing sale being entered is rows of
// kBillingRowSize bytes: units to bill now (f64 at 0), adjustment units to
// add (8), amount to bill now (16), adjustment amount to add (24), the slip
// (32-bit at kBillingRowSlip). A slip without a row in the table bills
// nothing. Every operation runs in an update of its own; when one cannot be
// opened nothing changes.
#pragma once

#include <cstdint>

#include "timebilling/activity_slip_record.h"

// The table of the sale being entered; rows null (or count 0 with rows)
// as it stands. An absent table is a null pointer to this.
struct SlipBillingTable {
  std::uint8_t* rows = nullptr;
  std::int32_t count = 0;
};

// The signed-on user's pending mark.
std::int32_t SlipBillings_PendingMark();

// Bills the slip for the sale being entered: through its row of the table
// (what the row bills now, and a pending billing record when units or
// amount are billed; the row's four values become 0), or, without a table,
// everything left on the slip (no billing record).
void ActivitySlip_Bill(std::int32_t slip, SlipBillingTable* table);
// Gives the signed-on user's pending billings to the recorded sale.
void SlipBillings_AssignToSale(std::int32_t sale);
// The reversal of a time-billing sale takes back what the sale billed: a
// pending billing of the negated units and amount for each of its
// billings, and the slips' billed totals lowered by them.
void SlipBillings_Reverse(std::int32_t sale);
// Deletes the billings of the sale or pending mark; unless keepSlips, each
// slip first gets back what its billing took.
void SlipBillings_Remove(std::int32_t saleOrMark, bool keepSlips);

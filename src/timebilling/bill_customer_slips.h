// Billing one customer's open activity slips onto a time-billing sale: a
// row for each slip shown, holding what to bill now and by how much to
// adjust what is left, in units and in money; the rules that keep the two
// in step as either is typed; the column totals; and the sale lines the
// rows become, one for each slip or one for each group of slips of the
// same activity, job, rate and tax code.
//
// Values are rounded to 2 decimals; a group's price to 4. A row's tax is
// its bill amount at the effective rate of its tax code, to the cent (none
// for a missing code).
#pragma once

#include <cstdint>
#include <vector>

#include "objects/sale_purchase_document.h"
#include "timebilling/slip_line_text.h"

// The window that bills a customer's slips.
constexpr std::int32_t kBillCustomerSlipsKind = 157;

struct SlipBillRow {
  double billUnits = 0;
  double adjustUnits = 0;
  double billAmount = 0;
  double adjustAmount = 0;
  double tax = 0;
  std::int32_t slip = 0;
  std::int32_t taxCode = 1;
};

// Which of a customer's slips the window shows: those of one status
// (open or billed), of every employee or one, of every job or one, in
// date order or by job number.
struct SlipBillFilter {
  std::int16_t status = 0;
  std::int32_t customer = 0;
  bool oneEmployee = false;
  std::int32_t employee = 0;
  bool oneJob = false;
  std::int32_t job = 0;
  bool byJob = false;
};
std::vector<std::int32_t> BillSlips_ListSlips(const SlipBillFilter& filter);

// What the rows need of a slip; readable is false for a missing slip.
struct SlipBillFacts {
  bool readable = false;
  double rate = 0;
  double unitsLeft = 0;
  double amountLeft = 0;
};
SlipBillFacts BillSlips_Facts(std::int32_t slip);

// The tax code of a row: the customer's when the slip's activity has a
// tax code above 1, else 1.
std::int32_t BillSlips_RowTaxCode(std::int32_t slip, std::int32_t customer);

// Rows for the slips in their order: a slip that had a row keeps its
// values, a new one starts from nothing with its tax code.
std::vector<SlipBillRow> BillSlips_RebuildRows(const std::vector<std::int32_t>& slips,
                                               const std::vector<SlipBillRow>& before, std::int32_t customer);

// Editing a row, in units (true) or money (false).
// Starting to edit the bill value of a row that bills nothing fills it
// with what is left plus the adjustment.
void BillSlips_BeginBill(SlipBillRow* row, const SlipBillFacts& slip, bool units);
void BillSlips_CommitBill(SlipBillRow* row, const SlipBillFacts& slip, double typed, bool units);
void BillSlips_CommitAdjust(SlipBillRow* row, const SlipBillFacts& slip, double typed, bool units);
// Every row bills all that is left (no adjustment), or nothing.
void BillSlips_SelectAll(std::vector<SlipBillRow>* rows);
void BillSlips_ClearAll(std::vector<SlipBillRow>* rows);
// Each row's tax recomputed from its bill amount.
void BillSlips_ComputeTaxes(std::vector<SlipBillRow>* rows);

// The totals of the open slips' columns: left, bill, adjust, what stays
// after billing (left - bill + adjust) and, in money only, the tax.
struct SlipBillTotals {
  double left = 0;
  double bill = 0;
  double adjust = 0;
  double stays = 0;
  double tax = 0;
};
SlipBillTotals BillSlips_OpenTotals(const std::vector<SlipBillRow>& rows, bool units);
// The totals of billed slips: units (or amount), adjustment and billed,
// of the hourly activities' slips and of the others (money only).
struct BilledSlipTotals {
  double hourly[3] = {};
  double other[3] = {};
};
BilledSlipTotals BillSlips_BilledTotals(const std::vector<std::int32_t>& slips, bool units);

// Rows that bill nothing but adjust write their adjustment to the slip.
void BillSlips_ApplyAdjustOnlyRows(std::vector<SlipBillRow>* rows);
// Appends the lines of the rows that bill something to the customer's
// sale (posting to the activity's income account) and marks their slips billed; the sale's owner then recomputes its
// tax summary and totals. Slips that cannot be read or belong to another
// card are skipped. Gives the number of lines added.
std::int32_t BillSlips_AppendLines(SalePurchaseDocument* sale, std::vector<SlipBillRow>* rows,
                                   const SlipLineTextOptions& options);

// What the payroll tax window shows of a payroll tax and the one thing it
// changes. A tax's flag word gives its filing-status scheme (bits 2-5:
// which of statuses 0 to 4 it offers) and whether its bracket rows of every
// period are shown (bit 6) or only the monthly ones. A status shows the
// tax's bracket rows of that status and its first allowance row of that
// status or of every status (a yearly or monthly row ends the search).
// The liability account is that of the tax's own category, made on demand;
// a category nothing uses, still on the default liability account, goes
// again when the window lets the tax go.
#pragma once

#include <cstdint>
#include <vector>

constexpr std::int32_t kTaxStatusCount = 5;

// The statuses (0 to 4) the scheme of bits 2-5 offers, as bits 0 to 4.
std::uint32_t TaxStatusesOffered(std::int32_t tax);
// The status of the tax's first bracket row, else of its first allowance
// row; 0 without rows.
std::int16_t TaxInitialStatus(std::int32_t tax);
// The bracket rows the status shows, in index order.
std::vector<std::int32_t> TaxBracketRows(std::int32_t tax, std::int16_t status);
// The allowance row the status shows; 0 for none.
std::int32_t TaxAllowanceRow(std::int32_t tax, std::int16_t status);
// How many periods a year a period code stands for: 1 weekly 52, 2 every
// other week 26, 3 twice a month 24, 4 monthly 12, any other 1.
double TaxPeriodsPerYear(std::int16_t period);
double TaxRowValue(std::int32_t row, int n);  // n 0 to 4: offsets 16 to 48
std::int16_t TaxRowPeriod(std::int32_t row);

// The liability account of the tax's category; linked account 23 while it
// has none.
std::int32_t PayrollTax_LiabilityAccount(std::int32_t tax);
// Gives the tax its category when it has none; 0 when it cannot. Inside
// an update.
std::int32_t PayrollTax_EnsureCategory(std::int32_t tax);
// Stores the account in the tax's category, made first when missing, in
// one update; false when the update is refused.
bool PayrollTax_StoreLiabilityAccount(std::int32_t tax, std::int32_t account);
// Lets the tax go: its category is deleted when nothing uses it, in one
// update, so that the tax never names a deleted category.
void PayrollTax_ReleaseCategory(std::int32_t tax);

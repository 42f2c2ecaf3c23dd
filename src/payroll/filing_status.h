// Filing statuses. Each payroll tax carries the number f of its
// filing-status list (bits 2-5 of its flag word, set when the tax tables
// are loaded from the statuses its rows use): 0 no status, 1 S and M, 2 S,
// M and H, 3 S, M and X, 4 S, M, H and X. String list 564 + f names the
// statuses in that order; an item's first letter is the status letter of
// the tax rows ("O" reading "X"). An employee keeps a status index per
// withholding level; under list 3 the index of X is stored as 3, so that a
// stored 0 to 3 means S, M, H, X under every list.
#pragma once

#include <cstdint>

constexpr std::int16_t kFilingStatusListBase = 564;

// The tax's filing-status list number; 0 when there is no tax.
std::int32_t PayrollTax_GetStatusList(std::int32_t tax);
// The status letter the withholding reads for a stored index under list f:
// a blank for list 0; 0 when the list has no item for the index. An index
// of 2 or more reads as 1 under list 1, and 3 reads as 2 under lists 2 and 3.
char FilingStatusLetter(std::int32_t list, std::int16_t stored);

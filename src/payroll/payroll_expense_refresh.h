// An employer expense that follows a tax of the tax tables: the company's
// social security, Medicare and third expense categories follow FSOC, FMED
// and FUTA, and an expense linked to a state follows the state's
// unemployment (mode 2) or disability (mode 3) tax, the code made of the
// state's code and a suffix of string list 560. The expense takes the
// wage base and rate of the tax's first bracket row (0 and 0 without one;
// an expense in mode 1 or above keeps its own rate) and the maximum of
// rate × wage base / 100. Inside an update.
#pragma once

#include <cstdint>

void PayrollCategory_RefreshFromTaxTable(std::int32_t category);

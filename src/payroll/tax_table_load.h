// Storing the payroll tax tables read from the tax-table file. The file is
// read and checked whole first (tax_table_file.h); only a file that passes
// is stored, in one update, so a refused file changes nothing. Each tax of
// the file gets its payroll tax record (kind 34), found by its code or made,
// with its name, flag word, table code and resident and work switches
// written only where they differ, and its rows replaced by the file's. The
// table date and the loaded flag (set-up bit 793) are written last.
#pragma once

#include <cstdint>
#include <string_view>

#include "payroll/tax_table_file.h"

// Reads, checks and stores the tax tables of the file's bytes under the
// key; the fault that refused it, or kNone when they were stored. Opens its
// own update.
TaxTableFault LoadTaxTableFileBytes(std::string_view file, std::string_view key);
// Stores checked contents. Inside the caller's update.
void StoreTaxTables(const TaxTableContents& contents);
// The filing-status list number a tax ends with: from its by-status flag
// (1 for yes, else 0), raised by the status letter of each of its rows.
std::int32_t TaxTableStatusList(const TaxTableTax& tax);

// Loading the payroll tax-table file beside the program (named by string
// list 6030 item 10, enciphered under item 40) into the company file: the
// file is found (a path over 260 characters counts as no file), read whole
// and checked whole, all with the company file held exclusively; only a
// file that passes writes anything, in one update: the state records of
// list 550 when there are none, the taxes and rows, the expenses that
// follow a loaded tax when payroll is in use, the table date and the
// loaded flag. Then, with payroll in use, each employee's taxes are brought
// in step through the hook the card file installs.
#pragma once

#include <string>

// The file's path; empty when the path would pass 260 characters.
std::string TaxTableFilePath();
// The whole file; false when there is none (not quiet: alert 2142 offers
// to choose one) or it is over 4 MB.
bool ReadPayrollTaxTableFile(bool quiet, std::string* bytes);
// True when the tables were loaded; a refused file shows its step's alert
// and changes nothing.
bool LoadPayrollTaxTables();
// Tells the user the date of the tables now in the company file.
void TellTaxTablesLoaded();
// Whether the file's table date is later than the loaded tables' date;
// false when there is no readable file.
bool IsNewerTaxTableFileAvailable();

// Run after a load while payroll is in use, inside the exclusive access:
// each employee's tax references checked and tax categories rebuilt.
using TaxTablesLoadedHook = void (*)();
void SetTaxTablesLoadedHook(TaxTablesLoadedHook hook);

// Finding payroll taxes and reading what they and the state records hold
// beside their code (record type 23; the layout is in
// objects/payroll_taxes.h). A code is four characters, blank-padded; a
// shorter text is padded before it is matched.
#pragma once

#include <cstdint>

#include "objects/payroll_taxes.h"
#include "sys/cstring.h"

// The payroll tax (kind 34) whose code the text gives; 0 when none.
std::int32_t PayrollTax_FindByCode(const char* code);
// The same among the taxes that may be an employee's first tax (list 48)
// or second tax (list 49).
std::int32_t FindFirstTaxByCode(const char* code);
std::int32_t FindSecondTaxByCode(const char* code);

// A tax's flag word (bits 0-1 area, 2-5 the filing-status list, 6 annual
// rows); 0 when there is no such record.
std::uint32_t PayrollTax_GetFlagWord(std::int32_t tax);
// A tax's or state's name; empty when there is no such record.
sys::CString PayrollTax_GetText(std::int32_t tax);
// A tax's companion code, the tax that applies together with it.
sys::CString PayrollTax_GetCompanionCode(std::int32_t tax);
// A state record's two identification texts.
sys::CString StateRecord_GetIdText1(std::int32_t state);
sys::CString StateRecord_GetIdText2(std::int32_t state);

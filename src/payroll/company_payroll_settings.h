// The company's payroll settings kept in the company information record: a
// selector (an item of string list 17501 from 0), four amounts, a
// percentage, two identification texts (strings 14 and 15 of the record's
// second text record) and the payroll categories they cover (id list 228).
// Each setter writes only a value that differs, inside its own update.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::int16_t CompanyPayroll_GetSelector();
void CompanyPayroll_SetSelector(std::int16_t selector);
// Amount n, 1 to 4.
double CompanyPayroll_GetAmount(int n);
void CompanyPayroll_SetAmount(int n, double amount);
double CompanyPayroll_GetPercentage();
void CompanyPayroll_SetPercentage(double percentage);
// Identification text n, 1 or 2.
std::string CompanyPayroll_GetIdText(int n);
void CompanyPayroll_SetIdText(int n, const std::string& text);
std::vector<std::int32_t> LoadCompanyIdList228();
void CompanyPayroll_SetCategoryList(const std::vector<std::int32_t>& ids);

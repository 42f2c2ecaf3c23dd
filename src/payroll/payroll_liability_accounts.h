// The payable account a new payroll tax category or employer tax expense
// starts with: the company's own account for that kind of liability (social
// security and Medicare, state withholding, unemployment) when its chart of
// accounts has one of the number the resources give, else the linked
// payroll liabilities account. Federal income tax, the earned income credit and
// the calculated expenses always take the linked account.
#pragma once

#include <cstdint>
#include <string>

// By the tax's four-character code.
std::int32_t TaxPayableAccount(const std::string& code);
// By the expense's mode.
std::int32_t ExpensePayableAccount(std::uint32_t mode);

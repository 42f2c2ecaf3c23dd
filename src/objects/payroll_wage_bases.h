// The wages a tax is charged on. Every tax category carries a wage-base
// number 0 to 7 (flag bits 16 to 19); eight base categories (tax categories
// made by name, string list 558) stand for the bases. A wage posted to an
// employee's history is carried into the wage bases (selector 2) of the
// employee's tax categories (the employee's list 75), the company's FUTA
// category and the work state's unemployment and disability categories,
// except those bases whose category is in the wage's exemption list (72); a
// deduction takes its amount off the bases its list 72 names.
#pragma once

#include <cstdint>

// Base number 3 and 4 also feed the company's Medicare and social security
// categories; with mode 1 base 4 also feeds selector 3.
void PostWageBase(std::int32_t employeeId, std::int32_t taxCategoryId, double amount, std::int32_t month,
                  std::int32_t base, std::int32_t mode);
// The wage-base postings that follow an amount posted to a wage (type code
// 38) or a deduction (39) of an employee; other kinds post none.
void PostLinkedWageBases(std::int32_t employeeId, std::int32_t categoryId, std::int16_t typeCode, double amount,
                         std::int32_t month);
// The tax category (type code 40, made by name) named by item n + 1 of
// string list 558; 0 when none.
std::int32_t FindDefaultType40Category(std::int32_t n);

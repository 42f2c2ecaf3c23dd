// Payment references and scan lines of invoices and statements: the
// reference joins the company's biller code, an invoice number and a
// weighted check digit; the scan line holds the reference and the amount
// due in cents. The biller code itself must pass the Luhn test
// (ISO/IEC 7812-1).
#pragma once

#include <cstdint>
#include <string>

// The weighted mod-10 check digit of a digit text, the weights aligned so
// that the last character takes the last weight; each product's digits are
// summed, and the sum's digits again. 0 for the empty text, -1 when a
// character is not a digit.
std::int32_t CheckDigit_Weighted(const std::string& digits, const std::int32_t* weights, std::int32_t count);
bool LuhnIsValid(const std::string& digits);
// The check digit of a reference without it (weights 7, 3, 1 from the right).
std::int32_t PaymentReference_CheckDigit(const std::string& reference);
// A reference with its check digit verifies.
bool PaymentReference_IsValid(const std::string& reference);

// Exactly 8 characters that pass the Luhn test.
bool IsUsableBillerCode(const std::string& code);
// The biller code (padded with zeros to 8, its first 8 kept), the document
// number without its leading zeros (its first 8 kept) and the check digit.
std::string PaymentReference_Make(const std::string& billerCode, const std::string& number);
// "7490", the reference padded with zeros to 17, and the amount in cents
// padded to 7 (the first 17 and 7 characters kept).
std::string PaymentScanLine_Make(const std::string& billerCode, const std::string& number, double amount);

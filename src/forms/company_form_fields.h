// Computed form fields that ignore the record: the company's texts and name
// block, the print run's date range, and working values written as counts in
// parentheses.
#pragma once

#include <cstdint>
#include <string>

#include "forms/field_text_limit.h"
#include "objects/document_numbers.h"

// Text n of the company's general text record.
template <std::int16_t N>
void CompanyTextField(std::int32_t /*id*/, char* out) {
  WriteFormFieldText(Company_GetText(N), out);
}

// Company text 5 split for the boxes of a form: its first nine characters
// (26421), and of the rest the four that begin at its first digit, or its
// first four when it has no digit (26422). A shorter text gives what it holds.
std::string CompanyTextFirstPart(const std::string& text);
std::string CompanyTextDigitsPart(const std::string& text);
void CompanyTextFirstPartField(std::int32_t id, char* out);   // 26421
void CompanyTextDigitsPartField(std::int32_t id, char* out);  // 26422
// The company's name, then on a new line company text 1.
void CompanyNameBlockField(std::int32_t id, char* out);       // 25820

// The text the forms batch keeps for its print run: the company's name.
void BatchRunTextField(std::int32_t id, char* out);           // 27161
// Today's date, the one new transactions take.
void CurrentDateField(std::int32_t id, char* out);            // 25204
// The form texts' item 4.
void FormTextFourField(std::int32_t id, char* out);           // 25396
void RunRangeStartField(std::int32_t id, char* out);          // 25399
void RunRangeEndField(std::int32_t id, char* out);            // 25560
// "(" working value 0 or 1 as a whole number ")".
void FirstValueInParenthesesField(std::int32_t id, char* out);   // 26963
void SecondValueInParenthesesField(std::int32_t id, char* out);  // 26964

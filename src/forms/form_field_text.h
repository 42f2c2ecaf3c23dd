// The text a data field prints: the stored value fetched through the report
// field dictionary, formatted by the field's format code. Numbers of
// exactly 0 print nothing unless the element asks to print zero.
#pragma once

#include <cstdint>
#include <string>

// The text of the value (a 256-byte buffer of the field's stored form) for
// a field of the format code and decimals; currency is the record's.
std::string FormatFormFieldValue(const std::uint8_t* value, std::int32_t format, std::int32_t decimals,
                                 std::int32_t formType, std::int32_t currency, bool printZero);
// The text of the dictionary's field for the record; empty for a field the
// dictionary does not hold.
std::string FormFieldText(std::int32_t record, std::int32_t fieldId, std::int32_t formType, std::int32_t currency,
                          bool printZero);
// True for the format codes whose value is a text.
bool IsTextFieldFormat(std::int32_t format);

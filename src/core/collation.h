// The character collation table: one signed 16-bit sort weight per byte
// value, the order in which the program compares texts. It is built at
// start-up and when a company file is created; the data-access layer
// replaces it with the company file's own sequence when a file opens.
#pragma once

#include <cstdint>

constexpr std::int32_t kCollationTableSize = 256;

// The table, a memory block of 256 weights; null until built.
extern std::int16_t* CollationTable;

// Sorts the byte values 1 to 254 by the locale's text order, equal ones
// keeping byte order, and makes each byte's weight its position; 0 and 255
// keep their places.
void BuildCollationTable();
void DisposeCollationTable();

// -1, 0 or 1: the upper-cased texts compared by weight, position by position
// up to the shorter one's terminator, so that a prefix compares lower.
std::int32_t CompareNoCase(const char* a, const char* b);

// The locale's order of two texts: case-insensitive Windows-1252 order first,
// lowercase before uppercase, then byte order.
std::int32_t CompareLocaleText(const char* a, const char* b);

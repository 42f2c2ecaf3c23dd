// The company's descriptions of the 26 card identifiers A to Z: strings 1
// to 26 of a text record whose id the company information record holds.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t kIdentifierCount = 26;
constexpr std::int32_t kIdentifierDescriptionLength = 31;

// Description n (1 = A ... 26 = Z); empty when there is none.
std::string GetIdentifierDescription(std::int32_t n);
// Stores description n, trimmed and cut to 31 characters, in an update of
// its own; the text record is made when needed. False when the update
// could not begin or n is out of range.
bool SetIdentifierDescription(std::int32_t n, const char* text);

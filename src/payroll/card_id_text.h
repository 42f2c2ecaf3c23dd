// The identification number a card keeps as string 7 of its text record:
// an employee's social security number, a vendor's taxpayer ID.
#pragma once

#include <cstdint>
#include <string>

// Stores a changed text in its own update and marks the record field given;
// false when unchanged or not stored.
bool Card_StoreIdText(std::int32_t card, const std::string& text, std::int32_t changedField);

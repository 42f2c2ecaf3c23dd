// The (item, location) pairs of the item-by-location reports: a table that
// the report list of the pairs fills and numbers from 1, and the fields
// that read a pair through its number: its item, its location, the
// location's code and name and the item's quantity there. The report run
// frees the table when it ends.
#pragma once

#include <cstdint>

void ItemLocationPairs_Free();
// Appends a pair and gives its number (1 for the first).
std::int32_t ItemLocationPairs_Append(std::int32_t item, std::int32_t location);
std::int32_t ItemLocationPairs_Count();
// The pair of the number; false (and 0, 0) outside 1..count.
bool ItemLocationPairs_At(std::int32_t number, std::int32_t* item, std::int32_t* location);

// Field routines over a pair number, and over a location id.
void PairItemField(std::int32_t number, char* out);
void PairLocationField(std::int32_t number, char* out);
void PairQuantityField(std::int32_t number, char* out);
void LocationCodeOfIdField(std::int32_t location, char* out);
void LocationNameOfIdField(std::int32_t location, char* out);

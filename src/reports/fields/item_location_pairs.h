// The (item, location) pairs of the item-by-location reports: a table that
// the report list of the pairs fills and numbers from 1, and the fields
// that read a pair through its number: its item, its location, the
// location's code and name and the item's quantity there. The report run
// frees the table when it ends.
#pragma once

#include <cstdint>

#include "reports/fields/record_image.h"
#include "sys/cstring.h"

void ItemLocationPairs_Free();
// Appends a pair and gives its number (1 for the first).
std::int32_t ItemLocationPairs_Append(std::int32_t item, std::int32_t location);
std::int32_t ItemLocationPairs_Count();
// The pair of the number; false (and 0, 0) outside 1..count.
bool ItemLocationPairs_At(std::int32_t number, std::int32_t* item, std::int32_t* location);

// Field routines over a pair number (0 for a number outside the table), and
// over a location id.
void PairItemField(std::int32_t number, char* out);
void PairLocationField(std::int32_t number, char* out);
void PairQuantityField(std::int32_t number, char* out);
void LocationCodeOfIdField(std::int32_t location, char* out);
void LocationNameOfIdField(std::int32_t location, char* out);

// The members of a pair by its number. Without a pair list the item field
// gives the row value itself, the location and split fields 0, and the
// text fields leave the caller's buffer as it is.
void PairItemOrRowField(std::int32_t number, char* out);
void PairLocationOrNoneField(std::int32_t number, char* out);
// The location when the report splits by location, else the item.
void PairSplitRecordField(std::int32_t number, char* out);
void PairItemNumberField(std::int32_t number, char* out);
void PairItemNameField(std::int32_t number, char* out);
void PairLocationCodeField(std::int32_t number, char* out);
void PairLocationNameField(std::int32_t number, char* out);
// String 2 to 5 of the pair item's text record; the name of its custom
// list 1 to 3 entry.
sys::CString PairItemText(std::int32_t number, std::int16_t string);
sys::CString PairItemListEntryName(std::int32_t number, std::int32_t list);

template <std::int16_t String>
void PairItemTextField(std::int32_t number, char* out) {
  if (ItemLocationPairs_Count() > 0) WriteTextValue(PairItemText(number, String), out);
}

template <std::int32_t List>
void PairItemListEntryField(std::int32_t number, char* out) {
  if (ItemLocationPairs_Count() > 0) WriteTextValue(PairItemListEntryName(number, List), out);
}

// Computed form fields of the quantities on sale and purchase lines: the
// quantities signed as the form shows them, the quantity still to move in
// items, and the working value 0 that a packing slip or an item form totals
// or fills with the quantity on hand at the line's location.
#pragma once

#include <cstdint>

void SignedLineQuantityField(std::int32_t id, char* out);          // 25343
void SignedLineSecondQuantityField(std::int32_t id, char* out);    // 27217
void LineItemsToMoveField(std::int32_t id, char* out);       // 25452
void LineItemsToMoveTurnedField(std::int32_t id, char* out); // 25453
void LineItemsToMoveAddedField(std::int32_t id, char* out);  // 25455
void LineOnHandAtLocationField(std::int32_t id, char* out);  // 25456

// Before each record's form: the working values go to 0 and the item and
// location whose quantity on hand working value 0 holds are forgotten, so
// that the next form's first line looks its own up again.
void ClearFormWorkingValues();

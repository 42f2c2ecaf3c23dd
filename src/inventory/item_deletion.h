// Deleting the item the item window shows. The checks refuse while stock,
// value, locations, recipes, journal, sale, purchase or recurring lines,
// or an open adjustment still use the item, each with its message of
// string list 1600; history is deleted only after its question. The
// deletion removes the recipe, the history of all three codes, the text
// record and the item, and announces it.
#pragma once

#include <cstdint>

// Runs the checks on the window's item; false (failure flag set) when
// refused or a question was answered with its second button.
bool ItemInformation_CheckDelete();
// Deletes the window's item and its dependents inside the caller's update
// and forgets it in the window state.
void ItemInformation_DeleteItem();
// The delete command: checks, then deletes in one update; true when the
// item is gone.
bool ItemInformation_DeleteCommand();

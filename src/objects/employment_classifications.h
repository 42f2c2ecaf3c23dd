// Employment classifications: named list entries (record type 20, kind
// 209) in the company's third name-ordered chain, which record list 284
// shows; an employee card names its classification at offset 396. A name
// is unique as spelt (letter case counts) and may run to 255 characters.
// The changes run inside the caller's update; a refusal shows item 6 of
// list 16150 and sets the failure flag.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int16_t kClassificationKind = 209;
constexpr std::int16_t kClassificationsList = 284;
constexpr std::int16_t kClassificationTexts = 16150;
constexpr int kClassificationMaxName = 255;

sys::CString Classification_GetName(std::int32_t classification);
// The classification spelt exactly so; 0 when none.
std::int32_t NamedList_FindByName(const char* name);
// A new classification in its place in the chain; 0 for an empty name.
std::int32_t NamedList_Create(const char* name);
// As NamedList_Create, refused when the name is taken.
std::int32_t NamedList_CreateUnique(const char* name);
// Renames and moves the classification to its new place; refused when any
// classification, itself included, is spelt so.
bool NamedList_Rename(const char* name, std::int32_t classification);
// Asks about each employee card naming the classification; false when one
// question was answered by cancelling.
bool NamedList_CheckUnused(std::int32_t classification);
// Takes the classification out of the chain and off every employee card,
// and deletes it.
void NamedList_Delete(std::int32_t classification);
// The name typed into a classification's window, trimmed: renames the
// shown classification when it differs (letter case counts), or without
// one makes a new one and shows it; an empty text changes nothing. In its
// own update: when the update is refused nothing is written and the failure
// flag is set.
bool Classification_TakeTypedName(std::int32_t* shown, const char* typed);
// In its own update: a classification no longer there refreshes the list;
// otherwise it is deleted when every question about its cards is answered
// by going on.
void NamedList_DeleteChecked(std::int32_t classification);

// The activities importer (import kind 3): one record of an activities
// file creates an activity or, when the user chose to update existing
// records, changes the given fields of the activity with the same
// identifier, keeping the activity's field rules. Every refusal or remark
// is the record's status code.
//
// Design notes
// - Fields: 1 identifier, 2 name, 3 description, 4 use-description mark,
//   5 not-hourly mark, 6 not-chargeable mark, 7 rate source letter (E, C,
//   A), 8 rate, 9 income account number, 10 taxed (the run's yes and no
//   words), 11 unit, 12 inactive (anything but N) (the 'Ints' field list
//   of kind 3).
// - An existing activity keeps its hourly and chargeable flags.
// - A unit is kept only by an activity by unit; an hourly one takes the
//   hour text, and one by unit without a unit field stays without a unit.
#pragma once

#include <cstdint>

constexpr std::int32_t kActivityImportKind = 3;

// Imports the current record; the activity's id, 0 when none was written.
std::int32_t ImportActivityRecord();
void ImportActivityRecordOfRun();

// The activity slips importer (import kind 4): one record of a slips file
// makes one new activity slip of an employee or vendor card, written by the
// slip writer every slip goes through. Every refusal or remark is the
// record's status code.
//
// Design notes
// - Fields (the 'Ints' field list 5054): 1 and 2 the card's last and first
//   names, 3 slip ID, 4 date, 5 activity ID, 6 and 7 the customer's names,
//   8 units, 9 rate, 10 job, 11 notes, 12 adjustment amount, 13 adjustment
//   units, 14 billed amount, 15 billed units, 16 and 17 start and stop
//   times, 18 wage category name, 19 the card's card ID, 20 its record id.
// - The card is found by record id, else card ID, else name; every other
//   identification given must agree with it. By name one employee card is
//   taken before one vendor card.
// - A time of day is kept on the slips' time base; a stop before the start
//   ran past midnight.
#pragma once

#include <cstdint>

constexpr std::int32_t kSlipImportKind = 4;

// Imports the current record; the slip's id, 0 when none was written.
std::int32_t ImportSlipRecord();
void ImportSlipRecordOfRun();

// The account importer: reads one record of an accounts import file and
// creates the account it names or, when the user chose to update existing
// records, changes the given fields of the account with that number. Every
// refusal or remark is the record's status code; a refused record changes
// nothing.
//
// Design notes
// - Fields: 1 number, 2 name, 3 header flag, 4 opening balance, 5 account
//   type as text, 6 next cheque number, 7 tax code, 10 inactive flag, 11
//   header flag as a letter, 13 bank flag as a letter, 23 cash-flow
//   classification, 24 header option (the 'Ints' field list of kind 1).
// - A number is one classification digit and four digits; a separator
//   after the first digit is dropped and a short number is padded with
//   zeros on the right ("1-1100", "11100" and "1110" are all 1-1100).
// - An existing account keeps its header or detail state: a record that
//   asks to switch it is noted (warning 19) and the rest is applied.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int32_t kAccountImportKind = 1;

// The classification (0 to 8) and four-digit number of an account number
// text; 0 or the (negative) status code of the refusal.
std::int32_t ParseImportAccountNumber(const sys::CString& text, std::int16_t* classification,
                                      std::int32_t* number);

// Imports the current record; the id of the account created or updated, 0
// when none.
std::int32_t ImportAccounts();
void ImportAccountRecord();
